// The graphics engine's screen drawing on the software stand-in at 1024 x 768: one frame of a
// cleared background, 200 blended rectangles, 100 images and 20 lines of 60 characters of text,
// begin to present, with one rasterizer thread and with eight. Beside it the primitive batcher's own
// cost: 2,000 quads a frame over a rasterizer that does nothing (items per second are quads).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/batcher/primitive_batcher.h"
#include "graphics/devices/device_list.h"
#include "graphics/devices/texture_list.h"
#include "graphics/engine/gfx_engine.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "platform/d3d9/adapter_profile.h"
#include "support/text_style.h"
#include "testing/headless_device.h"
#include "testing/recording_rasterizer.h"

namespace {

// The tests' headless screen, with room for the benchmark's larger scenes.
DeviceSettings screen(int width, int height) {
    DeviceSettings s = testkit::headlessDeviceSettings(width, height);
    // Matches the index capacity given to the batcher in the quad benchmark below.
    s.maxIndices = 12288;
    s.textureListSize = 64;
    s.modelListSize = 16;
    s.maxModelsPerScene = 64;
    return s;
}

void gfxScreenFrame(benchmark::State& state) {
    plat::d3d9::setRasterThreadCount(static_cast<int>(state.range(0)));
    // The module state is global, so it is reset before the engine starts and again once the
    // engine's scope has closed; a later benchmark then begins from defaults.
    gfxModuleState() = GfxModuleState();
    {
        GfxEngine engine;
        engine.engineModuleStart();
        const DeviceSettings s = screen(1024, 768);
        const EngineSettings e{0, 0, 0, 2, 1};
        if (!engine.gfxInitialize(&s, &e)) {
            state.SkipWithError("no device");
            return;
        }
        const int texture = engine.gfxCreateTexture(64, 32, 1);
        void* pixels = nullptr;
        if (engine.gfxLockTexture(texture, &pixels)) {
            auto* p = static_cast<uint32_t*>(pixels);
            // The product wraps at 32 bits and the shift leaves 24 bits of varied colour under a
            // fixed alpha of 0x80. For i = 1, 0x9E3779B1 becomes 0x9E3779 and the pixel
            // 0x809E3779.
            for (int i = 0; i < 64 * 64; ++i)
                p[i] = 0x80000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
            engine.gfxUnlockTexture(texture, &pixels);
        }
        TextFontSettings font{};
        std::snprintf(font.fontName, sizeof font.fontName, "Arial");
        font.size = 12;
        engine.gfxSelectFont(engine.gfxCreateFont(&font));
        const ColorRGBA white{1, 1, 1, 1}, blue{0.2f, 0.3f, 0.9f, 0.5f};
        engine.gfxSetTextColor(&white);
        const std::string line(60, 'M');
        for (auto _ : state) {
            engine.gfxBeginScene();
            engine.gfxClearBackground();
            for (int i = 0; i < 200; ++i) {
                // Scatters the rectangles without random numbers, so each run draws the same
                // picture. For i = 30 the corner is (210, 190) and the opposite one (330, 250).
                // The largest corner, 899 + 120 by 699 + 60, still lies inside 1024 x 768, so none
                // is clipped.
                const int a[2] = {(i * 37) % 900, (i * 53) % 700}, b[2] = {a[0] + 120, a[1] + 60};
                engine.gfxFillRectangle(a, b, &blue);
            }
            // The same scheme keeps the 64-pixel images on screen: at most 959 + 64 across and 699
            // + 64 down.
            for (int i = 0; i < 100; ++i)
                engine.gfxDrawImage((i * 71) % 960, (i * 29) % 700, 64, 64, texture, 1);
            engine.gfxBeginText();
            // Lines start 30 pixels apart, from y = 20 to y = 590.
            for (int i = 0; i < 20; ++i) engine.gfxDrawText(line.c_str(), 10, 20 + 30 * i, 0, kTextAlignLeft);
            engine.gfxEndText();
            engine.gfxEndScene();
            engine.gfxPresent();
        }
        state.counters["threads"] = static_cast<double>(plat::d3d9::rasterThreadCount());
        engine.gfxShutdown();
    }
    gfxModuleState() = GfxModuleState();
    plat::d3d9::setRasterThreadCount(0);
}
BENCHMARK(gfxScreenFrame)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void primitiveBatcherQuads(benchmark::State& state) {
    gfxModuleState() = GfxModuleState();
    testkit::RecordingRasterizer raster;
    // With recording off the double does not store the calls, which would add to the batcher's
    // time.
    raster.recording = false;
    // The global state now points at a local object. The batcher's inner scope ends while it is
    // still valid, and the reset at the end clears the pointer before the rasterizer is destroyed.
    gfxModuleState().rasterizer = &raster;
    gfxModuleState().inScene = 1;
    {
        PrimitiveBatcher batcher;
        batcher.batchSetup(4096, 12288);
        PrimitiveVertex quad[4] = {};
        for (auto _ : state) {
            batcher.batchBegin(kPrimitiveBatchTriangles);
            for (int i = 0; i < 2000; ++i) {
                // One coordinate changes per quad and each quad is its own call, so the cost of
                // 2,000 separate calls is in the figure.
                quad[0].position[0] = static_cast<float>(i);
                batcher.batchAddQuads(1, quad);
            }
            batcher.batchEnd();
            benchmark::DoNotOptimize(batcher.vertexCount());
        }
        state.SetItemsProcessed(state.iterations() * 2000);
    }
    gfxModuleState() = GfxModuleState();
}
BENCHMARK(primitiveBatcherQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
