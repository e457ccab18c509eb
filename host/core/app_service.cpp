/*
 * Keeps the process's one application state: its main window, whether it is active or windowed,
 * and the callbacks registered for window messages. The free functions at the end act on the same
 * object that applicationService() returns. The order is start, attachWindow, pumping, stop. Both
 * pumps take messages from the window and pass them to handle, which runs the matching callbacks
 * before the window's own dispatch. Without a window, the calls that show, move or activate it
 * return at once.
 */
#include "host/core/app_service.h"

#include <cstring>

#include "platform/os/sync.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

ApplicationService g_app;

// Message and function must both be equal, so one function may serve several messages and one
// message several functions.
int matchCallback(const void* data, const void* key) {
    const auto* a = static_cast<const AppMessageCallbackRecord*>(data);
    const auto* b = static_cast<const AppMessageCallbackRecord*>(key);
    return a->messageId == b->messageId && a->callback == b->callback;
}

}  // namespace

ApplicationService& applicationService() { return g_app; }

// True for the quit message only, and only after callbacks and window have had it: the caller
// decides what quitting means.
bool ApplicationService::handle(const plat::win::Message& message) {
    for (ListNode* n = callbacks.first(); n; n = n->next) {
        auto* r = static_cast<AppMessageCallbackRecord*>(n->data);
        if (r && r->messageId == message.id && r->callback) r->callback(message.wParam, message.lParam);
    }
    if (window) window->dispatchMessage(message);
    return message.id == plat::win::kMsgQuit;
}

// Returns 0 once quit is handled, otherwise 1. The observer runs first, even with no window.
int ApplicationService::appProcessMessages() {
    if (pumpObserver) pumpObserver(pumpContext);
    if (window == nullptr) return 1;
    plat::win::Message message;
    for (;;) {
        // Read anew for each message, since a callback may change it. Active, the loop ends when
        // the queue is empty; inactive, it waits in getMessage, so the caller stands still until
        // activation, quit or a failure.
        if (active) {
            if (!window->peekMessage(&message, true)) break;
        } else if (window->getMessage(&message) < 0) {
            break;  // nothing can come any more
        }
        if (handle(message)) return 0;
    }
    return 1;
}

void ApplicationService::pumpWaiting() {
    plat::win::Message message;
    while (window && window->peekMessage(&message, true)) {
        if (handle(message)) {
            // Taken off the queue here, the quit would be lost to appProcessMessages, so it is
            // posted again with its exit code. The return matters too: another pass would fetch
            // the same quit again.
            window->postQuitMessage(static_cast<int>(message.wParam));  // left for the main pump
            return;
        }
    }
}

int ApplicationService::appIsActive() { return active; }

void ApplicationService::appSetActive(int flag) {
    if (window == nullptr) return;
    if (flag) {
        appBringToForeground();
        if (!windowed) appShowCursor(0);
    } else {
        if (!windowed) appMinimize();
        appShowCursor(1);
    }
    // Set last, so callbacks run by appBringToForeground's pumping still see the old state.
    active = flag ? 1 : 0;
}

const char* ApplicationService::appGetApplicationDirectory() { return applicationDirectory; }

void ApplicationService::appSetWindowed(int flag) { windowed = flag; }

int ApplicationService::appIsWindowed() { return windowed; }

void ApplicationService::appBringToForeground() {
    if (window == nullptr) return;
    // A window system may refuse the focus for good: the tries are bounded.
    for (int tries = 0; tries < kForegroundTries && !window->isForeground(); ++tries) {
        window->setForeground();
        plat::os::sleepMs(foregroundSleepMs);
        // Lets the messages that the focus request caused be handled before isForeground is asked
        // again.
        pumpWaiting();
    }
    window->showWindow(windowed ? plat::win::kShowNormal : plat::win::kShowMaximized);
    window->updateWindow();
}

void ApplicationService::appSetWindowPosition(int x, int y, int width, int height) {
    if (window == nullptr) return;
    window->setWindowPosition(x, y, width, height,
                              plat::win::kPosTopMost | plat::win::kPosShow | plat::win::kPosFrameChanged);
}

void ApplicationService::appGetWindowRect(WindowRect* rect) {
    if (rect == nullptr) return;
    plat::win::Rect r;
    if (window) window->getWindowRect(&r);
    *rect = WindowRect{r.left, r.top, r.right, r.bottom};
}

void ApplicationService::appMinimize() {
    if (window) window->showWindow(plat::win::kShowMinimized);
}

void ApplicationService::appRestoreWindow() {
    if (window == nullptr) return;
    // savedRect holds edges as they were at attachWindow, so the size is their difference: left
    // 100 and right 740 give a width of 640.
    window->setWindowPosition(savedRect.left, savedRect.top, savedRect.right - savedRect.left,
                              savedRect.bottom - savedRect.top,
                              plat::win::kPosTopMost | plat::win::kPosShow | plat::win::kPosFrameChanged);
    appBringToForeground();
}

void ApplicationService::appShowCursor(int show) {
    if (window == nullptr) return;
    if (show) {
        window->setCursor(startCursor);
        // showCursor returns a running count, and the cursor shows from 0 up. From -3 the calls
        // return -2, -1 and 0, then stop; hiding from 1 takes two calls, to -1. Earlier unpaired
        // calls therefore do not matter.
        while (window->showCursor(true) < 0) {
        }
    } else {
        window->setCursor(plat::win::kCursorNone);
        while (window->showCursor(false) >= 0) {
        }
    }
}

void ApplicationService::appSetName(const char* text) {
    strCopy(name, text, sizeof name);
    nameSet = 1;
}

int ApplicationService::appHasName() { return nameSet; }

WindowHandle ApplicationService::appGetWindowHandle() { return windowHandle; }

InstanceHandle ApplicationService::appGetInstanceHandle() { return instanceHandle; }

const WindowRect* ApplicationService::appGetWindowRectRecord() { return rectRecord; }

void ApplicationService::appAddMessageCallback(uint32_t messageId, AppMessageCallback callback) {
    AppMessageCallbackRecord key{messageId, callback};
    if (callbacks.count() > 0 && callbacks.listFind(matchCallback, &key)) {
        dbgPrint("Duplicate message callback! MsgID = %d", static_cast<int>(messageId));
        return;
    }
    // The list holds only a pointer, so the key on the stack is copied into a record that lives
    // until removal or stop. If the append fails, nothing else would free it.
    auto* r = static_cast<AppMessageCallbackRecord*>(modAlloc(sizeof(AppMessageCallbackRecord)));
    if (r == nullptr) return;
    *r = key;
    if (!callbacks.listAppend(r)) modFree(r);
}

void ApplicationService::appRemoveMessageCallback(uint32_t messageId, AppMessageCallback callback) {
    AppMessageCallbackRecord key{messageId, callback};
    callbacks.listRewind();  // the first equal pair
    if (callbacks.count() == 0 || !callbacks.listFind(matchCallback, &key)) return;
    // Freed while listFind's match is still the current entry; after the removal the list no
    // longer leads to it.
    modFree(callbacks.currentData());
    callbacks.listRemoveCurrent();
}

void ApplicationService::start() {
    active = 0;
    windowed = 0;
    nameSet = 0;
    name[0] = 0;
    window = nullptr;
    windowHandle = nullptr;
    instanceHandle = nullptr;
    rectRecord = nullptr;
    startCursor = plat::win::kCursorArrow;
    savedRect = WindowRect{};
    // Records the directory current at this moment, so a later change of directory does not alter
    // what appGetApplicationDirectory returns.
    pathGetCurrentDirectory(applicationDirectory, sizeof applicationDirectory);
}

void ApplicationService::attachWindow(plat::win::Window* mainWindow, const WindowRect* rect) {
    window = mainWindow;
    windowHandle = mainWindow;
    instanceHandle = mainWindow;  // the input layer reaches the window's devices through it
    // Kept as a pointer, not copied: the caller's rectangle must outlive its use through
    // appGetWindowRectRecord.
    rectRecord = rect;
    if (mainWindow) {
        startCursor = mainWindow->getCursor();
        plat::win::Rect r;
        mainWindow->getWindowRect(&r);
        savedRect = WindowRect{r.left, r.top, r.right, r.bottom};
    }
}

// Withdraws only the handles given out to others; window stays, so messages are still pumped until
// stop.
void ApplicationService::clearHandles() {
    windowHandle = nullptr;
    instanceHandle = nullptr;
}

void ApplicationService::stop() {
    window = nullptr;
    clearHandles();
    // The records go before listClear, which drops the nodes that point to them.
    for (ListNode* n = callbacks.first(); n; n = n->next) modFree(n->data);
    callbacks.listClear();
}

void appServiceStart() { g_app.start(); }

void appServiceAttachWindow(plat::win::Window* window, const WindowRect* rectRecord) {
    g_app.attachWindow(window, rectRecord);
}

void appServiceClearHandles() { g_app.clearHandles(); }

void appServiceStop() { g_app.stop(); }
