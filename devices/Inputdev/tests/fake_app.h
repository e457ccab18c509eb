// A small APP for tests and benchmarks: the application service over a headless window. Its
// message pump runs one round of the window's queue and follows the activation messages, as the
// host's window procedure does through appSetActive.
#pragma once

#include <string>

#include "platform/win/headless_window.h"
#include "support/interfaces/app.h"

namespace inputdev::testing {

class FakeApp final : public AppInterface {
public:
    // window null: an application without a window (null handles).
    explicit FakeApp(plat::win::HeadlessWindow* window) : window_(window) {}

    int appProcessMessages() override {
        if (window_ == nullptr) return 1;
        plat::win::Message m;
        while (window_->peekMessage(&m, true)) {
            if (m.id == plat::win::kMsgActivate) active_ = m.wParam != 0;
            window_->dispatchMessage(m);
            if (m.id == plat::win::kMsgQuit) return 0;
        }
        return 1;
    }
    int appIsActive() override { return active_; }
    void appSetActive(int active) override { active_ = active != 0; }
    const char* appGetApplicationDirectory() override { return directory_.c_str(); }
    void appSetWindowed(int windowed) override { windowed_ = windowed; }
    int appIsWindowed() override { return windowed_; }
    void appBringToForeground() override {
        if (window_ != nullptr) window_->setForeground();
    }
    void appSetWindowPosition(int, int, int, int) override {}
    void appGetWindowRect(WindowRect* rect) override {
        if (rect != nullptr) *rect = rect_;
    }
    void appMinimize() override {}
    void appRestoreWindow() override {}
    void appShowCursor(int) override {}
    void appSetName(const char*) override {}
    int appHasName() override { return 0; }
    WindowHandle appGetWindowHandle() override { return window_; }
    InstanceHandle appGetInstanceHandle() override { return window_; }
    const WindowRect* appGetWindowRectRecord() override { return &rect_; }
    void appEmpty17() override {}
    void appEmpty18() override {}
    void appAddMessageCallback(uint32_t, AppMessageCallback) override {}
    void appRemoveMessageCallback(uint32_t, AppMessageCallback) override {}

private:
    plat::win::HeadlessWindow* window_;
    int active_ = 0;
    int windowed_ = 1;
    WindowRect rect_{0, 0, 640, 480};
    std::string directory_ = ".";
};

}  // namespace inputdev::testing
