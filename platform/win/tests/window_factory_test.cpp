/*
 * Tests the backend choice, the window creation and the scan-code mapping. The first test hides
 * the displays from the environment and expects headless windows. The other two are built only
 * with SDL2: one compares a key table, the other drives a real SDL window through showing, drawing
 * and messages. The tests change process-wide environment variables, so each puts the old values
 * back.
 */
#include "platform/win/window_factory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#if AIRHOST_HAVE_SDL2
#include <SDL.h>

#include "platform/win/sdl_window.h"
#endif

namespace plat::win {
namespace {

// Sets or clears an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // The text is copied because a later setenv or unsetenv may invalidate the pointer that
        // getenv returned.
        if (had_) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; the tests pass string
    // literals.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(WindowFactory, HeadlessNeverStartsSdl) {
    EXPECT_EQ(chooseBackend(true), BackendWindow::Backend::kHeadless);
    {
        ScopedEnv display("DISPLAY", nullptr);
        // Set to an empty text rather than cleared: a variable that is present but empty must
        // count as no display too.
        ScopedEnv wayland("WAYLAND_DISPLAY", "");
        EXPECT_EQ(chooseBackend(false), BackendWindow::Backend::kHeadless);
        WindowOptions o;
        o.width = 320;
        o.height = 200;
        o.title = "Test";
        auto w = createWindow(o);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->backend(), BackendWindow::Backend::kHeadless);
        EXPECT_EQ(w->clientWidth(), 320);
        // The cast is valid only for the headless backend, where createWindow makes a
        // HeadlessWindow.
        EXPECT_EQ(static_cast<HeadlessWindow*>(w.get())->title(), "Test");
    }
    WindowOptions headless;
    headless.headless = true;
    EXPECT_EQ(createWindow(headless)->backend(), BackendWindow::Backend::kHeadless);
    EXPECT_FALSE(sdlVideoStarted());
}

#if AIRHOST_HAVE_SDL2
TEST(WindowFactory, SdlScanCodesMapToKeyCodes) {
    // Keys with the 0xE0 prefix carry their set-1 code with 0x80 added: Enter is 0x1C, so keypad
    // Enter is 0x1C | 0x80 = 0x9C. Keys without a mapping give 0.
    struct Case {
        int scancode;
        int code;
    } cases[] = {
        {SDL_SCANCODE_A, 0x1E},     {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},     {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_F1, 0x3B},    {SDL_SCANCODE_F10, 0x44},       {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F15, 0x66},   {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_RALT, 0xB8},      {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_KP_7, 0x47},  {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_UNKNOWN, 0},  {SDL_SCANCODE_F24, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(keyCodeFromSdlScancode(c.scancode), c.code) << c.scancode;
}

// Checks the SDL2 window: through the factory where a display exists (scripts/xvfb-smoke provides
// one), else directly on SDL's offscreen video driver, which needs no display.
TEST(WindowFactory, SdlWindowSmoke) {
    const bool onDisplay = chooseBackend(false) == BackendWindow::Backend::kSdl;
    const char* previousDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = previousDriver != nullptr ? previousDriver : "";
    if (!onDisplay) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions o;
    o.width = 160;
    o.height = 120;
    std::unique_ptr<BackendWindow> w;
    if (onDisplay)
        w = createWindow(o);
    else
        w = SdlWindow::create("smoke", o.width, o.height);
    // Restored before the assertions below, because a failing ASSERT leaves the function at once
    // and would skip it.
    if (!onDisplay) {
        if (previousDriver != nullptr)
            setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    ASSERT_TRUE(w);
    ASSERT_EQ(w->backend(), BackendWindow::Backend::kSdl);
    w->showWindow(kShowNormal);
    EXPECT_GT(w->systemMetric(kMetricScreenWidth), 0);
    uint32_t pixels[64 * 48];
    for (uint32_t& p : pixels) p = 0x00336699;
    // The pitch is in bytes: 64 pixels of 4 bytes make 256 per row.
    w->presentFrame(Frame{pixels, 64, 48, 64 * 4});
    EXPECT_EQ(w->lastFrame().width, 64);
    w->postMessage(kMsgUser, 1, 2);
    Message m;
    bool sawPosted = false;
    // Other messages may come before the posted one, so the queue is drained for up to 50 rounds
    // until it turns up.
    for (int i = 0; i < 50 && !sawPosted; ++i) {
        while (w->peekMessage(&m, true)) sawPosted = sawPosted || m.id == kMsgUser;
    }
    EXPECT_TRUE(sawPosted);
    w->showCursor(false);
    w->showCursor(true);
    // The window must be gone before the check, which expects SDL's video to end with it.
    w.reset();
    EXPECT_FALSE(sdlVideoStarted());
}
#endif

}  // namespace
}  // namespace plat::win
