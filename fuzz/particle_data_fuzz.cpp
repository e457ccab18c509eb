// The particle data file and a file of its additional effects folder, cut at a "--8<--" line, loaded
// at effects detail 0, 1 and 2 through the recording graphics double; every emitter and effect type
// then started (once and kept alive), the pools stepped and drawn. Whatever the files hold, the
// meshes' counts stay within their buffers, the rings within the pools, and an unload gives every
// mesh and texture back.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/os/file.h"
#include "support/interfaces/render_mesh.h"
#include "testing/noop_services.h"
#include "testing/recording_gfx.h"
#include "testing/recording_mesh.h"
#include "world/Sparkfx/particle_system.h"

namespace {

// A camera at the origin looking north, 100 pixels to the metre, for the ribbons' projections.
class FlatCamera final : public testkit::NoopCamera {
public:
    // The projection is linear, with no division by the distance, so a point beside or behind the
    // camera still gives finite numbers. The second component passes through as the depth, and
    // height is negated because screen y grows downwards: (2, 10, 1) becomes (200, 10, -100).
    void cameraProject(float out[3], const float relative[3]) override {
        out[0] = relative[0] * 100.0f;
        out[1] = relative[1];
        out[2] = -relative[2] * 100.0f;
    }
};

// Needs a successful load first, since the type counts bound its loops. The mesh checks come after
// the sixth frame and see the buffers as the last draw left them.
void run(ParticleSystem& ps, testkit::RecordingGfx& gfx) {
    const double eye[3] = {0.0, -20.0, 5.0};
    const float north[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float moving[3] = {30.0f, 0.0f, 0.0f};
    ps.ptsSetCameraPosition(eye);
    ps.ptsSetCameraOrientation(north);
    ps.ptsSetCameraVelocity(moving);
    ps.ptsSetWind(moving);
    // Places 0 to 3 hold emitters and 4 to 7 effects, hence the limit of four types in both loops
    // below. The same handles are passed again on every frame, while the start position moves 3
    // along x each time.
    EffectHandle kept[8];
    for (EffectHandle& h : kept) h = kNoEffect;
    for (int frame = 0; frame < 6; ++frame) {
        EffectStartRecord r{};
        r.position[0] = frame * 3.0;
        r.position[2] = 2.0;
        r.velocity[1] = 40.0f;
        r.angles[1] = 0.3f * frame;
        r.scale = 1.0f;
        for (int32_t t = 0; t < ps.emitterTypeCount() && t < 4; ++t)
            ps.ptsStartEmitter(&kept[t], t, &r, 0.0f);
        for (int32_t t = 0; t < ps.effectTypeCount() && t < 4; ++t)
            ps.ptsStartEffect(&kept[4 + t], t, &r, 0.0f);
        // These handles are dropped at once, so nothing here can start the same instance again.
        // The first four types of each kind therefore get a second instance beside the kept one.
        if (frame == 0) {
            for (int32_t t = 0; t < ps.emitterTypeCount() && t < 32; ++t) {
                EffectHandle once = kNoEffect;
                ps.ptsStartEmitter(&once, t, &r, 0.5f);
            }
            for (int32_t t = 0; t < ps.effectTypeCount() && t < 32; ++t) {
                EffectHandle once = kNoEffect;
                ps.ptsStartEffect(&once, t, &r, 0.0f);
            }
        }
        // The steps are 0.08, 0.16, 0.24, 0, 0.40 and 0.48: uneven, with one update in which no
        // time passes.
        ps.ptsUpdate(frame == 3 ? 0.0f : 0.08f * static_cast<float>(frame + 1));
        ps.ptsRender();
    }
    fuzz::fuzzCheck(ps.liveEmitters() <= ps.maxEmitters(), "more emitters than the pool");
    for (const auto& mesh : gfx.meshes) {
        if (mesh->released) continue;
        const RenderMesh& rec = mesh->record;
        fuzz::fuzzCheck(rec.vertexCount >= 0 && rec.vertexCount <= mesh->vertexCapacity,
                        "vertices past the buffer");
        fuzz::fuzzCheck(rec.indexCount >= 0 && rec.indexCount <= mesh->indexCapacity,
                        "indices past the buffer");
        // The kind is tested in the loop condition, so a strip's indices are not looked at. For
        // other kinds, 4 vertices allow 3 as the highest index.
        for (int i = 0; rec.kind != kMeshKindStrip && i < rec.indexCount; ++i)
            fuzz::fuzzCheck(rec.indices[i] < rec.vertexCount, "an index past the vertices");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    fuzz::writeScratchFile("Sparkfx.ini", parts[0]);
    plat::os::makeDir("Effects");
    // An input without a second part writes an empty file, so that the extra effects of an earlier
    // input are not read again.
    fuzz::writeScratchFile("Effects/Extra.ini", parts.size() < 2 ? std::string_view() : parts[1]);
    testkit::RecordingGfx gfx;
    gfx.makeMeshes = true;
    gfx.makeLights = true;
    gfx.readMaterials = true;
    FlatCamera camera;
    gfx.camera = &camera;
    ParticleSystem ps;
    ps.useGraphics(&gfx);
    ps.start();
    for (int32_t detail : {0, 1, 2}) {
        // A load that fails skips its checks, but the next detail is still tried. No unload comes
        // between two loads, so each one also has to cope with what the previous one left.
        if (ps.ptsLoadSparkfxData("Sparkfx.ini", detail) != 1) continue;
        fuzz::fuzzCheck(ps.maxParticlesPerEmitter() >= 1 &&
                            ps.maxParticlesPerEmitter() <= kMaxParticlesPerEmitter,
                        "a ring the meshes cannot hold");
        // Widened before multiplying: 70000 emitters of 70000 particles would overflow 32 bits.
        fuzz::fuzzCheck(int64_t{ps.maxEmitters()} * ps.largestParticleCount() <= kMaxRingSlots,
                        "more ring slots than a flight holds");
        run(ps, gfx);
        gfx.calls.clear();
        gfx.lightsAdded.clear();
    }
    // Runs even if every load failed, and before the stop, so the two counts below measure the
    // unload alone.
    ps.ptsUnloadSparkfxData();
    fuzz::fuzzCheck(gfx.liveMeshes() == 0, "a mesh kept after the unload");
    fuzz::fuzzCheck(gfx.liveTextures() == 0, "a texture kept after the unload");
    ps.stop();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string main = fuzz::sourceFile("data/game/Sparkfx.ini");
    const std::string extra = fuzz::sourceFile("data/game/Effects/Heavy.ini");
    seeds.emplace_back("sample.ini", main + std::string(fuzz::kPartSeparator) + extra);
    // Small ones: the sample's first emitter and effect with its materials, and a file of limits.
    const size_t smoke = main.find("[EmitterType001]"), fire = main.find("[EmitterType003]");
    // A marker that is not found gives npos, which substr would reject with an exception as a
    // start, so this seed is left out unless all four are there.
    const size_t materials = main.find("[SmokeMaterial]"), effects = main.find("; --- Effects");
    if (smoke != std::string::npos && fire != std::string::npos && materials != std::string::npos &&
        effects != std::string::npos)
        seeds.emplace_back("one_emitter.ini", "[Sparkfx]\r\nMaxEffects=4\r\n" +
                                                  main.substr(smoke, fire - smoke) +
                                                  main.substr(materials, effects - materials) +
                                                  "[EffectType001]\r\nName=Smoke\r\nElement[01].ElementType="
                                                  "HOLD_EMITTER\r\nElement[01].ElementName=SmokePuff\r\n");
    seeds.emplace_back("limits.ini",
                       "[Sparkfx]\r\nMaxParticlesPerEmitter=9000\r\nMaxEmitters=-4\r\nMaxEffects="
                       "70000\r\nAdditionalEffectsFolder=Effects\r\n" +
                           std::string(fuzz::kPartSeparator) + extra);
}
