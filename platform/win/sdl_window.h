// The SDL2 window: a real window on the display. Presented frames are scaled to the client area;
// SDL's keyboard, mouse, window and joystick events become window messages and raw input events.
// Only built when SDL2 is found; only created when a display exists (see window_factory.h).
#pragma once

#include <memory>
#include <vector>

#include "platform/win/backend_window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _SDL_Joystick;
union SDL_Event;

namespace plat::win {

class SdlWindow final : public BackendWindow {
public:
    // Starts SDL's video and joystick parts and creates the (hidden) window; null on failure.
    static std::unique_ptr<SdlWindow> create(const char* title, int width, int height);
    ~SdlWindow() override;

    Backend backend() const override { return Backend::kSdl; }

    int clientWidth() const override;
    int clientHeight() const override;
    bool setForeground() override;
    bool showWindow(ShowCommand command) override;
    bool isVisible() const override;
    bool isMinimized() const override;
    bool isMaximized() const override;
    // The rectangle is the client area's (the window manager adds its frame outside it).
    bool setWindowPosition(int x, int y, int width, int height, uint32_t flags) override;
    bool isTopMost() const override { return topMost_; }
    void getWindowRect(Rect* out) const override;
    void getClientRect(Rect* out) const override;
    void updateWindow() override;
    void setTitle(const char* text) override;
    bool setCursorPosition(int x, int y) override;
    int systemMetric(SystemMetric metric) const override;
    uint32_t timeMs() const override;
    HapticDevice* openHaptic(int controller) override;

protected:
    void readInput() override;
    bool waitInput() override;
    void showFrame(const Frame& frame) override;
    void cursorChanged() override;

private:
    SdlWindow() = default;
    void handle(const SDL_Event& event);
    void openJoystick(int deviceIndex, bool announce);
    void closeJoystick(int32_t instanceId);
    int slotOf(int32_t instanceId) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool topMost_ = false;
    bool closeSent_ = false;
    bool focusWanted_ = false;               // the focus was asked for before the window could take it
    uint32_t focusAskedMs_ = 0;              // when (SDL ticks) the first pump after asking for it ran
    bool focusCounting_ = false;             // that pump has run: the retries' time counts from it
    bool focusEventSeen_ = false;            // the display has given or taken the focus at least once
    uint32_t focusRetriedMs_ = 0;            // when it was last asked for again
    bool haptics_ = false;                   // SDL's haptic part started
    std::vector<_SDL_Joystick*> joysticks_;  // by controller slot (null when detached)
};

// The set-1 key code (0x80 for 0xE0 keys) of an SDL scan code; 0 for keys without one.
int keyCodeFromSdlScancode(int scancode);

}  // namespace plat::win
