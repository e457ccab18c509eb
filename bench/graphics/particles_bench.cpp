// The particle system (world/Sparkfx) with 64 emitters kept alive, each with a full ring of 256
// live particles (16,384): one ptsUpdate of a 0.02 s step (the keep-alive starts of the frame
// included: each emitter spreads its two new particles along the path it was moved), and one
// ptsRender building the camera-facing sprites of every particle into the emitters' meshes (bounds
// and queueing on mesh doubles that draw nothing). Targets on one core: update under 1 ms, render
// under 1.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "host/core/file_manager.h"
#include "host/core/random_table.h"
#include "platform/os/file.h"
#include "support/ini_file.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "testing/noop_services.h"
#include "testing/recording_mesh.h"
#include "testing/temp_dir.h"
#include "world/Sparkfx/particle_system.h"

namespace {

constexpr int kEmitters = 64;
constexpr float kStep = 0.02f;

// Meshes that keep their buffers and draw nothing, materials read from their sections, a camera.
class BenchGfx final : public testkit::NoopGfx {
public:
    DynamicMesh* gfxCreateMesh(int vertexCount, int indexCount, int vertexFormat) override {
        return new testkit::RecordingMesh(vertexCount, indexCount, vertexFormat);
    }
    void gfxReleaseMesh(DynamicMesh** mesh) override {
        if (mesh == nullptr) return;
        delete *mesh;
        *mesh = nullptr;
    }
    int gfxLoadMaterial(MaterialDefinition* material, IniFile* ini, const char* section) override {
        return mtlReadMaterial(material, ini, section);
    }
    CameraObject* gfxGetCamera() override { return &camera; }
    testkit::NoopCamera camera;
};

const char* const kData =
    "[Sparkfx]\r\nMaxParticlesPerEmitter=256\r\nMaxEmitters=64\r\n"
    "[EmitterType001]\r\nName=Exhaust\r\nParticleUpdateType=SIMPLE_POINT\r\nParticleRenderType=SPRITE\r\n"
    "ParticleLifeTime=2.6\r\nParticleDragFactor=0.5\r\nParticleWeight=-1\r\nParticleRandomness=0.02\r\n"
    "ParticleWindFactor=1\r\nParticleColorTableType=LINEAR\r\nParticleColorStart=0.5,0.5,0.5,0.8\r\n"
    "ParticleColorEnd=0.7,0.7,0.7,0\r\nParticleSizeTableType=LINEAR\r\nParticleSizeStart=1\r\n"
    "ParticleSizeEnd=6\r\nTextureMaterial=Smoke\r\nEmissionType=POINT_EMITTER\r\nMaxVisibleDistance=20000\r\n"
    "EmissionRate=0.01\r\nEmissionVelocity=0,0,2\r\n"
    "[Smoke]\r\nBlendOp=BLEND_SRC_ALPHA\r\nUseLightLevel=TRUE\r\nNumTextureStages=1\r\n"
    "TextureStage[01].TextureName=Smoke.tga\r\n";

class FullPools {
public:
    FullPools() {
        previous_ = plat::os::getCurrentDir();
        plat::os::setCurrentDir(dir_.path().c_str());
        fileManagerStart();
        moduleGlobals().fmg = &fileManager();
        randomTableStart();
        moduleGlobals().rnd = &randomTable();
        dir_.write("Bench.ini", kData);
        ps.useGraphics(&gfx);
        ps.start();
        ok = ps.ptsLoadSparkfxData("Bench.ini", 2) == 1 && ps.maxEmitters() == kEmitters;
        const double eye[3] = {0.0, -400.0, 100.0};
        const float view[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const float wind[3] = {3.0f, 1.0f, 0.0f};
        ps.ptsSetCameraPosition(eye);
        ps.ptsSetCameraOrientation(view);
        ps.ptsSetWind(wind);
        for (EffectHandle& h : handles) h = kNoEffect;
        // Three seconds: every ring full.
        for (int i = 0; i < 150; ++i) frame();
    }
    ~FullPools() {
        ps.stop();
        fileManagerStop();
        moduleGlobals().fmg = nullptr;
        moduleGlobals().rnd = nullptr;
        plat::os::setCurrentDir(previous_.c_str());
    }
    // The frame's keep-alive starts (each emitter moved along its own circle) and the step.
    void frame() {
        time_ += kStep;
        for (int i = 0; i < kEmitters; ++i) {
            EffectStartRecord r{};
            const double a = time_ * 0.5 + i * 0.1;
            r.position[0] = (i % 8) * 40.0 + 10.0 * std::cos(a);
            r.position[1] = (i / 8) * 40.0 + 10.0 * std::sin(a);
            r.position[2] = 100.0;
            r.velocity[0] = 30.0f;
            r.scale = 1.0f;
            ps.ptsStartEmitter(&handles[i], 0, &r, 0.0f);
        }
        ps.ptsUpdate(kStep);
    }

    BenchGfx gfx;
    ParticleSystem ps;
    EffectHandle handles[kEmitters];
    bool ok = false;

private:
    testkit::TempDir dir_;
    std::string previous_;
    double time_ = 0.0;
};

void BM_ParticlesUpdate(benchmark::State& state) {
    FullPools pools;
    if (!pools.ok) return state.SkipWithError("the particle data does not load");
    for (auto _ : state) pools.frame();
    state.counters["live"] = pools.ps.liveParticles();
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesRender(benchmark::State& state) {
    FullPools pools;
    if (!pools.ok) return state.SkipWithError("the particle data does not load");
    for (auto _ : state) pools.ps.ptsRender();
    state.counters["live"] = pools.ps.liveParticles();
}
BENCHMARK(BM_ParticlesRender)->Unit(benchmark::kMicrosecond);

}  // namespace
