// Shared pieces of the display module's tests: picture files written by the tests, and a display
// manager started on the test's module globals over the shared core bring-up, with the APP double of
// testing/fake_app.h and the recording window of testing/recording_window.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/Surfacedev/display_manager.h"
#include "devices/Surfacedev/text_render.h"
#include "devices/Surfacedev/text_surface.h"
#include "graphics/imagefile/fmg_image_files.h"
#include "graphics/imagefile/image.h"
#include "platform/d3d9/adapter_profile.h"
#include "platform/sd7/display.h"
#include "platform/win/window.h"
#include "support/interfaces/app.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/recording_window.h"

namespace dsptest {

using RecordingWindow = testkit::RecordingWindow;

// Red as 0x00RRGGBB.
inline constexpr uint32_t kRed = 0xFF0000;

// A 24-bit BMP of width x height whose colour comes from a function of (x, y) (0x00RRGGBB),
// written through the file manager.
inline bool writeBmp24(const char* name, int width, int height,
                       const std::function<uint32_t(int, int)>& color) {
    Image* image = bmpImageCreate(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->pixels() + y * image->rowPitch() + x * 3;
            const uint32_t c = color(x, y);
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c >> 16);
        }
    FmgImageFiles files;
    const bool ok = image->save(files, name) == 1;
    image->release();
    return ok;
}

inline uint32_t solid(uint32_t c, int, int) { return c; }

// A display manager on this test's module globals, which are the host's of the shared bring-up
// with a recording APP over a recording window; the display layer's backend settings are restored
// afterwards.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDesktop = plat::sd7::desktopMode();
        savedModes = plat::sd7::supportedModes();
        plat::sd7::setDesktopMode({1024, 768, 32});
        plat::sd7::setSupportedModes({{640, 480, 16}, {640, 480, 32}, {320, 200, 32}});
        app.windowHandle = plat::win::windowHandle(&window);
        app.instanceHandle = app.windowHandle;
        app.rect = WindowRect{0, 0, 320, 200};
        moduleGlobals().windowHandle = app.windowHandle;
    }
    void TearDown() override {
        if (started) manager.stop();
        plat::sd7::setDesktopMode(savedDesktop);
        plat::sd7::setSupportedModes(savedModes);
    }
    void start() {
        ASSERT_EQ(manager.start(), 1);
        started = true;
    }
    // Starts and sets a mode: windowed (the window's client size) or full screen.
    void startWithMode(int width, int height, int bits = 32) {
        start();
        DisplayMode mode{bits, width, height};
        ASSERT_EQ(manager.dspSetDisplayMode(&mode), 1);
    }
    // dspUpdate calls of 17 ms: every call composes a frame.
    void frames(int count) {
        for (int i = 0; i < count; ++i) manager.dspUpdate(17);
    }
    bool logged(const std::string& line) const { return log.contains(line); }

    testkit::FakeApp app;
    RecordingWindow window;
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    testkit::CoreLog& log = core.log;
    testkit::TempDir& dir = core.dir;
    DisplayManager manager;
    plat::sd7::DisplayModeInfo savedDesktop;
    std::vector<plat::sd7::DisplayModeInfo> savedModes;
    bool started = false;
};

// The pixel of a bitmap surface as 0x00RRGGBB; 0xDEADBEEF (no colour) for a place outside it or a
// surface without pixels.
inline uint32_t colorAt(DspBitmapSurface* surface, int x, int y) {
    int width = 0, height = 0;
    surface->getSize(&width, &height);
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xDEADBEEF;
    int pitch = 0;
    auto* pixels = static_cast<uint8_t*>(surface->lockPixels(&pitch));
    if (pixels == nullptr) return 0xDEADBEEF;
    const int bytes = surface->getBitsPerPixel() / 8;
    uint32_t pixel = 0;
    for (int i = 0; i < bytes; ++i)
        pixel |= static_cast<uint32_t>(pixels[y * pitch + x * bytes + i]) << (8 * i);
    surface->unlockPixels();
    return surface->pixelToColor(pixel);
}

}  // namespace dsptest
