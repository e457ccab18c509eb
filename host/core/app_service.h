// APP: what the modules need of the host's main window: its handles, the active flag, the message
// pump, placement, the cursor and message callbacks.
#pragma once

#include <cstdint>

#include "support/interfaces/app.h"
#include "support/list.h"

namespace plat::win {
class Window;
struct Message;
}  // namespace plat::win

struct AppMessageCallbackRecord {
    uint32_t messageId;
    AppMessageCallback callback;
};

class ApplicationService final : public AppInterface {
public:
    int appProcessMessages() override;
    int appIsActive() override;
    void appSetActive(int active) override;
    const char* appGetApplicationDirectory() override;
    void appSetWindowed(int windowed) override;
    int appIsWindowed() override;
    void appBringToForeground() override;
    void appSetWindowPosition(int x, int y, int width, int height) override;
    void appGetWindowRect(WindowRect* rect) override;
    void appMinimize() override;
    void appRestoreWindow() override;
    void appShowCursor(int show) override;
    void appSetName(const char* name) override;
    int appHasName() override;
    WindowHandle appGetWindowHandle() override;
    InstanceHandle appGetInstanceHandle() override;
    const WindowRect* appGetWindowRectRecord() override;
    void appEmpty17() override {}
    void appEmpty18() override {}
    void appAddMessageCallback(uint32_t messageId, AppMessageCallback callback) override;
    void appRemoveMessageCallback(uint32_t messageId, AppMessageCallback callback) override;

    // Host-only: a function called at the start of every appProcessMessages (the host counts frames
    // with it: every frame of the menus and of a flight pumps messages once).
    using PumpObserver = void (*)(void* context);
    void setPumpObserver(PumpObserver observer, void* context) {
        pumpObserver = observer;
        pumpContext = context;
    }
    int callbackCount() const { return callbacks.count(); }

    // Host-side operations (appServiceStart, appServiceAttachWindow, appServiceClearHandles,
    // appServiceStop).
    void start();
    void attachWindow(plat::win::Window* mainWindow, const WindowRect* rect);
    void clearHandles();
    void stop();

    // How often appBringToForeground asks for the foreground before it gives up, and how long it
    // waits between asks (tests set 0).
    static constexpr int kForegroundTries = 10;
    uint32_t foregroundSleepMs = 100;

private:
    // Handles one message: callbacks, then the window procedure. True for the quit message.
    bool handle(const plat::win::Message& message);
    // Handles what is waiting without waiting for more (the foreground loop uses it).
    void pumpWaiting();

    PumpObserver pumpObserver = nullptr;
    void* pumpContext = nullptr;
    int32_t active = 0;
    int32_t windowed = 0;
    int32_t nameSet = 0;
    char name[260] = {};
    plat::win::Window* window = nullptr;
    WindowHandle windowHandle = nullptr;
    InstanceHandle instanceHandle = nullptr;
    const WindowRect* rectRecord = nullptr;
    char applicationDirectory[260] = {};
    uintptr_t startCursor = 1;
    WindowRect savedRect;
    List callbacks;
};

ApplicationService& applicationService();
// Host-side initialisation: flags 0, no window, no callbacks; start-up cursor and folder kept.
void appServiceStart();
// Attaches the host's main window and the record of its rectangle (kept up to date by the host).
void appServiceAttachWindow(plat::win::Window* window, const WindowRect* rectRecord);
// The window and instance handles answer null from now on (the host's shut-down clears them before
// the modules go); the window stays attached for the message pump.
void appServiceClearHandles();
// Host-side unregistration work: handles cleared, callbacks dropped.
void appServiceStop();
