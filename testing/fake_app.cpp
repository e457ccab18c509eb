/*
 * Runs the message pump over the borrowed headless window, or reports success at once without one,
 * and appends window calls to a text log.
 */
#include "testing/fake_app.h"

#include "platform/win/headless_window.h"
#include "platform/win/messages.h"

namespace testkit {

FakeApp::FakeApp(plat::win::HeadlessWindow* window)
    : active(window ? 0 : 1), windowHandle(window), instanceHandle(window), window_(window) {}

int FakeApp::appProcessMessages() {
    if (window_ == nullptr) return 1;
    plat::win::Message m;
    while (window_->peekMessage(&m, true)) {
        // Set before the dispatch, so a handler that asks for the active state sees the new one.
        if (m.id == plat::win::kMsgActivate) active = m.wParam != 0 ? 1 : 0;
        window_->dispatchMessage(m);
        // Quit is still dispatched, then ends the round, leaving later messages queued.
        if (m.id == plat::win::kMsgQuit) return 0;
    }
    return 1;
}

void FakeApp::appBringToForeground() {
    calls += "F ";
    if (window_ != nullptr) window_->setForeground();
}

void FakeApp::appSetWindowPosition(int x, int y, int width, int height) {
    calls += "P" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
             std::to_string(height) + " ";
}

}  // namespace testkit
