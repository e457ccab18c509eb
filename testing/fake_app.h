// A test double of the host's application service APP. Without a window it only answers fixed
// handles and a rectangle; over a headless window its message pump runs one round of the window's
// queue and follows the activation messages, as the host's window procedure does through
// appSetActive. The window calls the display and graphics layers make are written down in `calls`
// ("F " foreground, "Px,y,w,h " position, "R " restore, "Cn " cursor).
#pragma once

#include <string>

#include "support/interfaces/app.h"

namespace plat::win {
class HeadlessWindow;
}

namespace testkit {

class FakeApp final : public AppInterface {
public:
    // window null: an application without a window; the handles are then windowHandle and
    // instanceHandle as a test sets them (null by default).
    explicit FakeApp(plat::win::HeadlessWindow* window = nullptr);

    int appProcessMessages() override;
    int appIsActive() override { return active; }
    void appSetActive(int flag) override { active = flag != 0 ? 1 : 0; }
    const char* appGetApplicationDirectory() override { return directory.c_str(); }
    void appSetWindowed(int flag) override { windowed = flag; }
    int appIsWindowed() override { return windowed; }
    void appBringToForeground() override;
    void appSetWindowPosition(int x, int y, int width, int height) override;
    void appGetWindowRect(WindowRect* out) override {
        if (out != nullptr) *out = rect;
    }
    void appMinimize() override {}
    void appRestoreWindow() override { calls += "R "; }
    void appShowCursor(int show) override { calls += "C" + std::to_string(show) + " "; }
    void appSetName(const char*) override {}
    int appHasName() override { return 0; }
    WindowHandle appGetWindowHandle() override { return windowHandle; }
    InstanceHandle appGetInstanceHandle() override { return instanceHandle; }
    const WindowRect* appGetWindowRectRecord() override { return &rect; }
    void appEmpty17() override {}
    void appEmpty18() override {}
    void appAddMessageCallback(uint32_t, AppMessageCallback) override {}
    void appRemoveMessageCallback(uint32_t, AppMessageCallback) override {}

    int active;  // 0 over a window until it is activated, 1 without a window
    int windowed = 1;
    WindowHandle windowHandle;
    InstanceHandle instanceHandle;
    WindowRect rect{0, 0, 640, 480};
    std::string directory = ".\\";
    std::string calls;

private:
    plat::win::HeadlessWindow* window_;
};

}  // namespace testkit
