// Surface blits (same size, colour-keyed, stretched; 16 and 32 bits), flip with presentation, and
// text output through a surface's device context.
#include <benchmark/benchmark.h>

#include "platform/gdi/device_context.h"
#include "platform/sd7/display.h"

namespace {

using namespace plat::sd7;

// Builds the surfaces and runs one drawing call per timed iteration, with set-up and release
// outside the loop. Scene serves the blit and text benchmarks: it fills and keys the source once,
// and the loops then draw into dst. The flip benchmark makes its own display, because it needs
// exclusive mode and a primary surface with a back buffer.
struct Scene {
    explicit Scene(int bits) {
        createDisplay(&display);
        display->setCooperativeLevel(nullptr, kCoopNormal);
        src = make(640, 480, bits);
        half = make(320, 240, bits);
        dst = make(640, 480, bits);
        SurfaceDesc d;
        src->lock(nullptr, &d, kLockWait);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Rows are stepped by pitch, which is in bytes, so the address is worked out on
                // uint8_t before the cast to the pixel type.
                auto* row = static_cast<uint8_t*>(d.surface) + static_cast<size_t>(y) * d.pitch;
                // A third of the 8 x 8 tiles get the key colour: at y = 0, x = 0 and x = 24 are
                // keyed, x = 8 is not and holds 248. The other pixels reach at most 639 * 31 + 479
                // = 20288, below 0xF81F (63519), so none of them matches the key by chance.
                const uint32_t v = ((x / 8 + y / 8) % 3 == 0) ? 0xF81F : static_cast<uint32_t>(x * 31 + y);
                if (bits == 16)
                    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
                else
                    reinterpret_cast<uint32_t*>(row)[x] = v;
            }
        src->unlock(nullptr);
        const ColorKey key{0xF81F, 0xF81F};
        src->setColorKey(kColorKeySrcBlt, &key);
    }
    // The surfaces go before the display that created them.
    ~Scene() {
        src->release();
        half->release();
        dst->release();
        display->release();
    }
    Surface* make(int w, int h, int bits) {
        SurfaceDesc d;
        // The flags name the fields filled in below; a field added here needs its flag too.
        d.flags = kSdCaps | kSdWidth | kSdHeight | kSdPixelFormat;
        d.caps = kCapsOffscreenPlain | kCapsVideoMemory;
        d.width = w;
        d.height = h;
        d.pixelFormat = bits == 16 ? kFormatR5G6B5 : kFormatX8R8G8B8;
        Surface* s = nullptr;
        display->createSurface(d, &s);
        return s;
    }
    Display* display = nullptr;
    Surface* src = nullptr;
    Surface* half = nullptr;
    Surface* dst = nullptr;
};

// Arg 0: bits per pixel; arg 1: 0 plain copy, 1 colour-keyed, 2 stretched 320x240 -> 640x480.
void BM_Blit640x480(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const int kind = static_cast<int>(state.range(1));
    for (auto _ : state) {
        if (kind == 0) scene.dst->bltFast(0, 0, scene.src, nullptr, kBltFastWait);
        if (kind == 1) scene.dst->blt(nullptr, scene.src, nullptr, kBltKeySrc | kBltWait, nullptr);
        if (kind == 2) scene.dst->blt(nullptr, scene.half, nullptr, kBltWait, nullptr);
    }
    // Every kind covers the whole target, so an iteration counts 307,200 pixels, including those
    // the colour key leaves out.
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Blit640x480)->ArgsProduct({{16, 32}, {0, 1, 2}})->ArgNames({"bits", "kind"});

// A full-screen flip: exchange and conversion of the front buffer to the presented picture.
void BM_Flip640x480(benchmark::State& state) {
    // The list holds exactly the mode that setDisplayMode asks for below, at the same depth.
    setSupportedModes({{640, 480, static_cast<int>(state.range(0))}});
    Display* display = nullptr;
    createDisplay(&display);
    display->setCooperativeLevel(nullptr, kCoopExclusive | kCoopFullscreen);
    display->setDisplayMode(640, 480, static_cast<int>(state.range(0)), 0, 0);
    SurfaceDesc d;
    d.flags = kSdCaps | kSdBackBufferCount;
    d.caps = kCapsPrimarySurface | kCapsFlip | kCapsComplex;
    d.backBufferCount = 1;
    Surface* front = nullptr;
    display->createSurface(d, &front);
    for (auto _ : state) front->flip(nullptr, kFlipWait);
    // Only the front surface is released here; the back buffer was made along with it by the one
    // createSurface call.
    front->release();
    display->release();
}
BENCHMARK(BM_Flip640x480)->Arg(16)->Arg(32)->ArgNames({"bits"});

// A 40-character line of antialiased text through a 16-bit surface's device context.
void BM_TextOut(benchmark::State& state) {
    Scene scene(16);
    plat::gdi::LogFont lf;
    lf.height = 16;
    lf.faceName = "Arial";
    lf.quality = plat::gdi::kAntialiasedQuality;
    plat::gdi::Font* font = plat::gdi::createFont(lf);
    plat::gdi::DeviceContext* dc = nullptr;
    scene.dst->getDC(&dc);
    dc->selectObject(font);
    dc->setBkMode(plat::gdi::kTransparent);
    for (auto _ : state) dc->textOut(10, 10, "The quick brown fox jumps over the lazy", -1);
    // The context is given back before the font is deleted, since the font is still selected into
    // it.
    scene.dst->releaseDC(dc);
    plat::gdi::deleteObject(font);
}
BENCHMARK(BM_TextOut);

}  // namespace
