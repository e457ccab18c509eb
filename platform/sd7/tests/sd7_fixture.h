// Shared pieces of the display tests: the recording window of testing/, backend settings restored
// after each test, and pixel access through lock/unlock.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sd7/display.h"
#include "testing/recording_window.h"

namespace sd7test {

using namespace plat::sd7;

using RecordingWindow = testkit::RecordingWindow;

// Gives each test a new display on a known backend: an 800 x 600 desktop at 32 bits and four
// supported modes. Only the display is released for the test; surfaces, clippers and gamma
// controls are the test's own to release.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These settings live outside the display and would outlast the test, so they are saved
        // before being replaced.
        savedDesktop_ = desktopMode();
        savedModes_ = supportedModes();
        setDesktopMode({800, 600, 32});
        setSupportedModes({{640, 480, 16}, {640, 480, 32}, {800, 600, 16}, {1024, 768, 16}});
        ASSERT_EQ(createDisplay(&display), kOk);
    }
    void TearDown() override {
        // Null when creation failed or when the test has released the display itself.
        if (display != nullptr) display->release();
        setDesktopMode(savedDesktop_);
        setSupportedModes(savedModes_);
    }

    // An off-screen surface of the given depth (16 or 32).
    Surface* offscreen(int width, int height, int bits, uint32_t memory = kCapsVideoMemory) {
        SurfaceDesc d;
        d.flags = kSdCaps | kSdWidth | kSdHeight | kSdPixelFormat;
        d.caps = kCapsOffscreenPlain | memory;
        d.width = width;
        d.height = height;
        d.pixelFormat = bits == 16 ? kFormatR5G6B5 : kFormatX8R8G8B8;
        Surface* s = nullptr;
        EXPECT_EQ(display->createSurface(d, &s), kOk);
        return s;
    }

    // Gives no size, so the display's mode decides it. A flipping primary gets one back buffer and
    // needs the exclusive level.
    Surface* primary(bool flipping) {
        SurfaceDesc d;
        d.flags = kSdCaps | (flipping ? kSdBackBufferCount : 0);
        d.caps = kCapsPrimarySurface | (flipping ? kCapsFlip | kCapsComplex : 0);
        d.backBufferCount = flipping ? 1 : 0;
        Surface* s = nullptr;
        EXPECT_EQ(display->createSurface(d, &s), kOk);
        return s;
    }

    // Locks read-only so that reading the primary presents no frame. A 16-bit pixel fills just two
    // bytes of v, which is why v starts at 0.
    static uint32_t get(Surface* s, int x, int y) {
        SurfaceDesc d;
        EXPECT_EQ(s->lock(nullptr, &d, kLockWait | kLockReadOnly), kOk);
        uint32_t v = 0;
        const auto* row = static_cast<const uint8_t*>(d.surface) + static_cast<size_t>(y) * d.pitch;
        std::memcpy(&v, row + static_cast<size_t>(x) * (d.pixelFormat.bitCount / 8),
                    d.pixelFormat.bitCount / 8);
        EXPECT_EQ(s->unlock(nullptr), kOk);
        return v;
    }

    // Locks for writing, so a put on a windowed primary presents a frame.
    static void put(Surface* s, int x, int y, uint32_t v) {
        SurfaceDesc d;
        ASSERT_EQ(s->lock(nullptr, &d, kLockWait), kOk);
        auto* row = static_cast<uint8_t*>(d.surface) + static_cast<size_t>(y) * d.pitch;
        std::memcpy(row + static_cast<size_t>(x) * (d.pixelFormat.bitCount / 8), &v,
                    d.pixelFormat.bitCount / 8);
        ASSERT_EQ(s->unlock(nullptr), kOk);
    }

    // A null r fills the whole surface. The result is returned unchecked, so that tests can expect
    // failures such as a lost surface.
    static Result fill(Surface* s, const Rect* r, uint32_t pixel) {
        BltFx fx;
        fx.fillColor = pixel;
        return s->blt(r, nullptr, nullptr, kBltColorFill | kBltWait, &fx);
    }

    Display* display = nullptr;

private:
    DisplayModeInfo savedDesktop_;
    std::vector<DisplayModeInfo> savedModes_;
};

}  // namespace sd7test
