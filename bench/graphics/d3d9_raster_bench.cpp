// The software rasterizer: fill rate of full-screen layers at 1024x768 (textured and depth-tested,
// alpha-blended) and the time of a 100k-triangle lit mesh, on 1, 2, 4 and 8 threads and on all of them.
// Arguments: rasterizer threads (0 = one per processor); kernels: 1 the reference (baseline/AVX2)
// pixel loops, 0 the fastest this processor has (the same pictures either way). The scenes are those of
// raster_cases.h, which d3d9_raster_peer_bench.cpp draws on Mesa's llvmpipe.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/graphics/raster_cases.h"
#include "platform/d3d9/adapter_profile.h"
#include "platform/d3d9/d3d9.h"
#include "platform/os/sync.h"

namespace {

using namespace plat::d3d9;
using namespace rastercases;

// Draws fixed scenes through the D3D9 interface and times each frame until its pixels are done. A
// rig applies the case's thread count and kernel choice, creates the device, and keeps the buffers
// and textures a scene makes until its destructor. Each benchmark builds its rig, uploads geometry
// and texture, sets the states once, then loops over begin, clear, draw, end and a wait for the
// queued work. The thread and kernel settings live outside the rig, so cases must not overlap.
struct Rig {
    Object* object = nullptr;
    Device* device = nullptr;
    std::vector<Unknown*> owned;

    explicit Rig(const benchmark::State& state) {
        setRasterThreadCount(static_cast<int>(state.range(0)));
        setRasterReferenceKernels(state.range(1) != 0);
        object = Direct3DCreate9(kSdkVersion);
        PresentParameters pp;
        pp.backBufferWidth = kWidth, pp.backBufferHeight = kHeight, pp.backBufferFormat = kFmtX8R8G8B8;
        pp.enableAutoDepthStencil = 1, pp.autoDepthStencilFormat = kFmtD24S8;
        object->CreateDevice(0, kDevTypeHal, nullptr, kCreateSoftwareVertexProcessing, &pp, &device);
    }
    // Unbinds the stream, indices and texture first, because a D3D9 device holds its own
    // references to what is bound. The owned resources go next, then the device, and last the
    // object that created it.
    ~Rig() {
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetTexture(0, nullptr);
        for (Unknown* u : owned) u->Release();
        device->Release();
        object->Release();
        // Puts the shared settings back to their defaults, one thread per processor and the
        // fastest kernels, so a case does not pass its choice on to the next.
        setRasterThreadCount(0);
        setRasterReferenceKernels(false);
    }
    // Copies the vertices raw and uses sizeof(T) as the stride, so the layout of T must match the
    // fields and order that fvf names. The buffer stays bound to stream 0, and the reference from
    // its creation is dropped by the destructor.
    template <class T>
    void vertices(const std::vector<T>& v, uint32_t fvf) {
        VertexBuffer* vb = nullptr;
        device->CreateVertexBuffer(static_cast<uint32_t>(v.size() * sizeof(T)), 0, fvf, kPoolDefault, &vb,
                                   nullptr);
        void* p;
        vb->Lock(0, 0, &p, kLockDiscard);
        std::memcpy(p, v.data(), v.size() * sizeof(T));
        vb->Unlock();
        device->SetStreamSource(0, vb, 0, sizeof(T));
        device->SetFVF(fvf);
        owned.push_back(vb);
    }
    // Asking for 0 levels gives the full mip chain in D3D9, down to 1x1. Each level is filled from
    // its own x and y rather than scaled down from the level above.
    void texture(bool alpha) {
        Texture* t = nullptr;
        device->CreateTexture(kTextureSize, kTextureSize, 0, 0, kFmtA8R8G8B8, kPoolManaged, &t, nullptr);
        for (uint32_t l = 0; l < t->GetLevelCount(); ++l) {
            SurfaceDesc d;
            t->GetLevelDesc(l, &d);
            LockedRect r;
            t->LockRect(l, &r, nullptr, 0);
            // The pitch is in bytes and may be larger than the width times 4, so the row is found
            // with byte arithmetic before the pointer is treated as 32-bit pixels.
            for (uint32_t y = 0; y < d.height; ++y)
                for (uint32_t x = 0; x < d.width; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x] =
                        texel(x, y, alpha);
            t->UnlockRect(l);
        }
        device->SetTexture(0, t);
        owned.push_back(t);
    }
    // Carries out the queued work (a lock of the back buffer waits for it).
    void finish() {
        // GetBackBuffer hands out a reference, which the Release below gives back on each call.
        Surface* bb = nullptr;
        device->GetBackBuffer(0, 0, 0, &bb);
        LockedRect r;
        bb->LockRect(&r, nullptr, kLockReadOnly);
        benchmark::DoNotOptimize(r.bits);
        bb->UnlockRect();
        bb->Release();
    }
};

// Member order follows the D3D9 layout for the flags given in fillLayers: position with rhw,
// diffuse, specular, one texture coordinate pair. That makes 16 + 8 + 8 = 32 bytes with no
// padding.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

void fillLayers(benchmark::State& state, bool blended, uint32_t filter) {
    Rig rig(state);
    std::vector<ScreenVertex> v;
    // An rhw of 1 goes with coordinates already in screen space, so no transform applies and
    // texturing has no perspective. Specular is 0.
    for (const LayerCorner& c : layerCorners(blended)) v.push_back({c.x, c.y, c.z, 1, c.color, 0, c.u, c.v});
    rig.vertices(v, kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1);
    rig.texture(blended);
    Device* d = rig.device;
    d->SetRenderState(kRsLighting, 0);
    d->SetRenderState(kRsCullMode, kCullNone);
    d->SetRenderState(kRsZEnable, 1);
    // With depth writes off, the blended layers are all tested against the cleared depth and do
    // not hide one another.
    d->SetRenderState(kRsZWriteEnable, blended ? 0 : 1);
    d->SetRenderState(kRsAlphaBlendEnable, blended ? 1 : 0);
    // The blend factors are set in both cases but take effect only while alpha blending is
    // enabled.
    d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    d->SetTextureStageState(0, kTssColorOp, kTopModulate);
    d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    d->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    d->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    d->SetSamplerState(0, kSampMagFilter, filter);
    d->SetSamplerState(0, kSampMinFilter, filter);
    for (auto _ : state) {
        d->BeginScene();
        // Only depth is cleared. Blended layers therefore mix with the colours the previous frame
        // left in the target.
        d->Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0);
        // Each layer is a strip of four vertices of its own: layer 2 starts at vertex 8 and draws
        // two triangles from vertices 8 to 11.
        for (int i = 0; i < kLayers; ++i) d->DrawPrimitive(kPtTriangleStrip, static_cast<uint32_t>(4 * i), 2);
        d->EndScene();
        // Waiting inside the loop charges the rasterizing to the frame that queued it; without it
        // the loop could time little more than the queueing.
        rig.finish();
    }
    // Counts each layer as a full screen, 1024 * 768 = 786,432 pixels, whether or not a pixel
    // passes the depth test. The rate counter divides the total by the elapsed time.
    const double pixels = double(kWidth) * kHeight * kLayers * state.iterations();
    state.counters["Mpixel/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
    state.counters["threads"] = rasterThreadCount();
}

void BM_FillTexturedDepthTested(benchmark::State& state) { fillLayers(state, false, kTexfLinear); }
void BM_FillTexturedDepthTestedPoint(benchmark::State& state) { fillLayers(state, false, kTexfPoint); }
void BM_FillAlphaBlended(benchmark::State& state) { fillLayers(state, true, kTexfLinear); }

void BM_LitMesh100k(benchmark::State& state) {
    Rig rig(state);
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx32;
    litMesh(v, idx32);
    rig.vertices(v, kFvfXyz | kFvfNormal | kFvfTex1);
    IndexBuffer* ib = nullptr;
    rig.device->CreateIndexBuffer(static_cast<uint32_t>(idx32.size() * 4), 0, kFmtIndex32, kPoolDefault, &ib,
                                  nullptr);
    void* p;
    ib->Lock(0, 0, &p, kLockDiscard);
    std::memcpy(p, idx32.data(), idx32.size() * 4);
    ib->Unlock();
    // Bound for the draw and also put in the owned list; the destructor unbinds the indices before
    // it releases them.
    rig.device->SetIndices(ib);
    rig.owned.push_back(ib);
    rig.texture(false);
    Device* d = rig.device;
    Matrix proj;
    meshProjection(proj.m);
    d->SetTransform(kTsProjection, &proj);
    Matrix world;
    for (int i = 0; i < 4; ++i) world.m[i][i] = 1;
    // D3D9 multiplies row vectors, so the translation sits in the fourth row. This moves the mesh
    // along z, away from a camera at the origin, as no view transform is set.
    world.m[3][2] = kMeshDistance;
    d->SetTransform(kTsWorld, &world);
    Light l;
    l.type = kLightDirectional;
    l.diffuse = {1, 1, 1, 1};
    l.direction = {kLightDirection[0], kLightDirection[1], kLightDirection[2]};
    d->SetLight(0, &l);
    d->LightEnable(0, 1);
    Material m;
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {kMaterialAmbient, kMaterialAmbient, kMaterialAmbient, 1};
    d->SetMaterial(&m);
    // In D3D9 lighting this is multiplied by the material's ambient colour, so faces turned away
    // from the light are not simply black.
    d->SetRenderState(kRsAmbient, kSceneAmbient);
    d->SetRenderState(kRsCullMode, kCullNone);
    d->SetSamplerState(0, kSampMagFilter, kTexfLinear);
    d->SetSamplerState(0, kSampMinFilter, kTexfLinear);
    // Linear filtering between levels reads two mip levels for a pixel, which is why texture() has
    // to fill the whole chain.
    d->SetSamplerState(0, kSampMipFilter, kTexfLinear);
    // Two triangles for each cell of the grid. The same number sizes the draw call and the rate
    // below, so it must agree with the index list from litMesh.
    const uint32_t triangles = kGrid * kGrid * 2;
    for (auto _ : state) {
        d->BeginScene();
        d->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0);
        d->DrawIndexedPrimitive(kPtTriangleList, 0, 0, static_cast<uint32_t>(v.size()), 0, triangles);
        d->EndScene();
        rig.finish();
    }
    state.counters["Mtri/s"] =
        benchmark::Counter(double(triangles) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
    state.counters["threads"] = rasterThreadCount();
}

// Scaling shows per thread count (0 = one per processor); the reference loops run on one thread.
// On a shared machine the fastest repetition is the steadiest figure: with
// --benchmark_repetitions=N each case also reports its minimum.
void rasterArgs(benchmark::internal::Benchmark* b) {
    // The names label the two arguments in the order the rig reads them, range(0) and then
    // range(1). Each benchmark gets six cases: five thread counts with the fast kernels and one
    // reference run.
    b->ArgNames({"threads", "reference"});
    for (int threads : {1, 2, 4, 8, 0}) b->Args({threads, 0});
    b->Args({1, 1});
    // CPU time is the whole process's (every worker's): on a loaded machine it is what to set
    // beside llvmpipe's peer_cpu_ms.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    b->ComputeStatistics("min",
                         [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
BENCHMARK(BM_FillTexturedDepthTested)->Apply(rasterArgs);
BENCHMARK(BM_FillTexturedDepthTestedPoint)->Apply(rasterArgs);
BENCHMARK(BM_FillAlphaBlended)->Apply(rasterArgs);
BENCHMARK(BM_LitMesh100k)->Apply(rasterArgs);

}  // namespace
