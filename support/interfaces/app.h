// APP: the application window service of the host. Modules read the window handle, the instance
// handle and the window rectangle from it when they start.
#pragma once

#include <cstdint>

// Screen rectangle: left, top, right, bottom as four int32.
struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Window and instance handles are pointer-sized; a window handle is the window object's address.
using WindowHandle = void*;
using InstanceHandle = void*;

// A message callback gets the message's two parameters.
using AppMessageCallback = void (*)(uintptr_t wParam, intptr_t lParam);

// Operations in slot order.
class AppInterface {
public:
    // The message pump: 0 once the quit message was seen, else 1.
    virtual int appProcessMessages() = 0;
    virtual int appIsActive() = 0;
    virtual void appSetActive(int active) = 0;
    virtual const char* appGetApplicationDirectory() = 0;
    virtual void appSetWindowed(int windowed) = 0;
    virtual int appIsWindowed() = 0;
    virtual void appBringToForeground() = 0;
    virtual void appSetWindowPosition(int x, int y, int width, int height) = 0;
    virtual void appGetWindowRect(WindowRect* rect) = 0;
    virtual void appMinimize() = 0;
    virtual void appRestoreWindow() = 0;
    virtual void appShowCursor(int show) = 0;
    virtual void appSetName(const char* name) = 0;
    virtual int appHasName() = 0;
    virtual WindowHandle appGetWindowHandle() = 0;
    virtual InstanceHandle appGetInstanceHandle() = 0;
    // The host's window rectangle record; modules copy it when they start.
    virtual const WindowRect* appGetWindowRectRecord() = 0;
    virtual void appEmpty17() = 0;
    virtual void appEmpty18() = 0;
    virtual void appAddMessageCallback(uint32_t messageId, AppMessageCallback callback) = 0;
    virtual void appRemoveMessageCallback(uint32_t messageId, AppMessageCallback callback) = 0;

protected:
    ~AppInterface() = default;
};
