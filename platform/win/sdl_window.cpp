#include "platform/win/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/os/text_codec.h"
#include "platform/win/sdl_haptics.h"

namespace plat::win {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
// How long after the window asked for the focus it asks again while it has not got it.
constexpr uint32_t kFocusRetryMs = 10000;

int hatHundredths(Uint8 value) {
    switch (value) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return -1;
    }
}

int mouseButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
    }
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const char* title, int width, int height) {
    // Controllers are read whatever window has the focus; the input layer applies its own rules.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) return nullptr;
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // Force feedback is optional: without SDL's haptic part no controller reports motors.
    w->haptics_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    std::string utf8 = plat::os::cp1252ToUtf8(title ? title : "");
    w->window_ = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (w->window_ == nullptr) return nullptr;  // the destructor ends the subsystems
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (w->renderer_ == nullptr) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (w->renderer_ == nullptr) return nullptr;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    w->setCursorState(x, y);
    // Controllers present now are known before the first round, so an input layer started before
    // the message pump finds them.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) w->openJoystick(i, false);
    return w;
}

SdlWindow::~SdlWindow() {
    for (SDL_Joystick* j : joysticks_) {
        if (j != nullptr) SDL_JoystickClose(j);
    }
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (haptics_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    SDL_QuitSubSystem(kSubsystems);
    // SDL's own global state (its D-Bus connection among others) goes once no part of it is in use.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int SdlWindow::slotOf(int32_t instanceId) const {
    for (size_t i = 0; i < joysticks_.size(); ++i) {
        if (joysticks_[i] != nullptr && SDL_JoystickInstanceID(joysticks_[i]) == instanceId)
            return static_cast<int>(i);
    }
    return -1;
}

void SdlWindow::openJoystick(int deviceIndex, bool announce) {
    if (slotOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) return;  // already open
    SDL_Joystick* j = SDL_JoystickOpen(deviceIndex);
    if (j == nullptr) return;
    // A free slot of an unplugged controller is used again; otherwise the list grows.
    size_t slot = 0;
    while (slot < joysticks_.size() && joysticks_[slot] != nullptr) ++slot;
    if (slot == joysticks_.size()) joysticks_.push_back(nullptr);
    joysticks_[slot] = j;
    ControllerInfo info;
    const char* name = SDL_JoystickName(j);
    std::string text = plat::os::utf8ToCp1252(name ? name : "Joystick");
    std::strncpy(info.name, text.c_str(), sizeof(info.name) - 1);
    info.axes = std::min(SDL_JoystickNumAxes(j), 8);
    info.buttons = std::min(SDL_JoystickNumButtons(j), 32);
    info.hats = std::min(SDL_JoystickNumHats(j), 4);
    info.nativeId = SDL_JoystickInstanceID(j);
    info.forceFeedback = haptics_ && SDL_JoystickIsHaptic(j) == SDL_TRUE;
    info.attached = true;
    attachController(static_cast<int>(slot), info, announce);
    // Report where the axes stand now; the events only tell changes.
    for (int a = 0; a < info.axes; ++a) {
        RawInputEvent e;
        e.kind = RawInputEvent::kJoyAxis;
        e.device = static_cast<int32_t>(slot);
        e.code = a;
        e.value = SDL_JoystickGetAxis(j, a);
        deliverInput(e);
    }
}

void SdlWindow::closeJoystick(int32_t instanceId) {
    int slot = slotOf(instanceId);
    if (slot < 0) return;
    SDL_JoystickClose(joysticks_[static_cast<size_t>(slot)]);
    joysticks_[static_cast<size_t>(slot)] = nullptr;
    detachController(slot);
}

HapticDevice* SdlWindow::openHaptic(int controller) {
    if (!haptics_ || controller < 0 || static_cast<size_t>(controller) >= joysticks_.size()) return nullptr;
    return openSdlHaptic(joysticks_[static_cast<size_t>(controller)]);
}

int SdlWindow::clientWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int SdlWindow::clientHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

bool SdlWindow::setForeground() {
    // The window manager decides; the focus event that follows makes the window the foreground one.
    // A window not yet mapped on the display cannot take the focus: the request is made once more
    // when the window is first exposed (on a display without a window manager nobody else gives it).
    focusWanted_ = !isForeground();
    focusCounting_ = false;
    focusRetriedMs_ = SDL_GetTicks();
    SDL_RaiseWindow(window_);
    return SDL_SetWindowInputFocus(window_) == 0 || isForeground();
}

bool SdlWindow::showWindow(ShowCommand command) {
    const bool was = isVisible();
    switch (command) {
    case kShowHide: SDL_HideWindow(window_); break;
    case kShowNormal:
    case kShowRestore:
        SDL_ShowWindow(window_);
        SDL_RestoreWindow(window_);
        break;
    case kShowMaximized:
        SDL_ShowWindow(window_);
        SDL_MaximizeWindow(window_);
        break;
    case kShowMinimized: SDL_MinimizeWindow(window_); break;
    default: break;
    }
    return was;
}

bool SdlWindow::isVisible() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }
bool SdlWindow::isMinimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
bool SdlWindow::isMaximized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

bool SdlWindow::setWindowPosition(int x, int y, int width, int height, uint32_t flags) {
    if (!(flags & kPosNoSize) && (width <= 0 || height <= 0)) return false;
    if (isMaximized() || isMinimized()) SDL_RestoreWindow(window_);
    if (!(flags & kPosNoMove)) SDL_SetWindowPosition(window_, x, y);
    if (!(flags & kPosNoSize)) SDL_SetWindowSize(window_, width, height);
    if (flags & kPosTopMost) {
        SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
        topMost_ = true;
    }
    if (flags & kPosShow) SDL_ShowWindow(window_);
    if (flags & kPosFrameChanged) enqueue(kMsgPaint, 0, 0);
    return true;
}

void SdlWindow::getWindowRect(Rect* out) const {
    if (out == nullptr) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    *out = Rect{x, y, x + w, y + h};
}

void SdlWindow::getClientRect(Rect* out) const {
    if (out != nullptr) *out = Rect{0, 0, clientWidth(), clientHeight()};
}

void SdlWindow::updateWindow() {
    sendMessage(kMsgPaint, 0, 0);
    Frame f = lastFrame();
    if (f.width > 0) showFrame(f);
}

void SdlWindow::setTitle(const char* text) {
    std::string utf8 = plat::os::cp1252ToUtf8(text ? text : "");
    SDL_SetWindowTitle(window_, utf8.c_str());
}

bool SdlWindow::setCursorPosition(int x, int y) {
    if (SDL_WarpMouseGlobal(x, y) != 0) return false;
    setCursorState(x, y);
    return true;
}

int SdlWindow::systemMetric(SystemMetric metric) const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    bool haveMode = SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0;
    switch (metric) {
    case kMetricScreenWidth: return haveMode ? mode.w : clientWidth();
    case kMetricScreenHeight: return haveMode ? mode.h : clientHeight();
    case kMetricSwapButtons: return 0;
    case kMetricMouseButtons: return 4;
    default: return 0;
    }
}

uint32_t SdlWindow::timeMs() const { return SDL_GetTicks(); }

void SdlWindow::readInput() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    // On a display without a window manager the window takes the focus only once the display shows
    // it, which a busy machine can delay past its first exposure: the request is made again every
    // tenth of a second until the focus comes, for a few seconds of pumping. They count from the
    // first pump after the request: a program that loads for long before it pumps (a flight on a
    // busy machine) would otherwise give up unpumped, stay inactive and wait for input for ever.
    if (!focusWanted_) return;
    const uint32_t now = SDL_GetTicks();
    if (!focusCounting_) {
        focusCounting_ = true;
        focusAskedMs_ = now;
    }
    if (isForeground() || now - focusAskedMs_ > kFocusRetryMs) {
        focusWanted_ = false;
        // A display that never answered (a virtual one without a window manager that never showed
        // the window) would leave the application inactive, waiting for input that cannot come: the
        // window shown to the foreground at start is taken to be there, as a window brought to the
        // foreground is at once on the system the game was made for.
        if (!isForeground() && !focusEventSeen_) setForegroundState(true);
    } else if (now - focusRetriedMs_ >= 100) {
        focusRetriedMs_ = now;
        SDL_SetWindowInputFocus(window_);
    }
}

bool SdlWindow::waitInput() {
    // Returns after an event arrived or a short while, so messages posted by other threads are seen.
    SDL_WaitEventTimeout(nullptr, 10);
    return true;
}

void SdlWindow::showFrame(const Frame& frame) {
    if (texture_ == nullptr || textureWidth_ != frame.width || textureHeight_ != frame.height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     frame.width, frame.height);
        if (texture_ == nullptr) return;
        textureWidth_ = frame.width;
        textureHeight_ = frame.height;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.pitchBytes);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlWindow::cursorChanged() {
    // A hidden cursor (the game reads the mouse itself) lets the mouse move on past the screen edges.
    SDL_ShowCursor(cursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetRelativeMouseMode(cursorVisible() ? SDL_FALSE : SDL_TRUE);
}

void SdlWindow::handle(const SDL_Event& event) {
    RawInputEvent raw;
    raw.timeMs = event.common.timestamp;
    switch (event.type) {
    case SDL_QUIT:
        // Also sent after the window's own close event: one close message is enough.
        if (!closeSent_) enqueue(kMsgClose, 0, 0);
        closeSent_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focusEventSeen_ = true;
            setForegroundState(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focusEventSeen_ = true;
            setForegroundState(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (!closeSent_) enqueue(kMsgClose, 0, 0);
            closeSent_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            enqueue(kMsgSize, isMaximized() ? kSizeMaximized : kSizeRestored,
                    packPoint(event.window.data1, event.window.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED: enqueue(kMsgSize, kSizeMinimized, 0); break;
        case SDL_WINDOWEVENT_MOVED:
            enqueue(kMsgMove, 0, packPoint(event.window.data1, event.window.data2));
            break;
        case SDL_WINDOWEVENT_SHOWN: enqueue(kMsgShow, 1, 0); break;
        case SDL_WINDOWEVENT_HIDDEN: enqueue(kMsgShow, 0, 0); break;
        case SDL_WINDOWEVENT_EXPOSED: {
            if (focusWanted_ && !isForeground()) SDL_SetWindowInputFocus(window_);
            enqueue(kMsgPaint, 0, 0);
            Frame f = lastFrame();
            if (f.width > 0) showFrame(f);
            break;
        }
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int code = keyCodeFromSdlScancode(event.key.keysym.scancode);
        if (code == 0) break;
        raw.kind = RawInputEvent::kKey;
        raw.code = code;
        raw.value = event.type == SDL_KEYDOWN ? 1 : 0;
        deliverInput(raw);
        break;
    }
    case SDL_MOUSEMOTION:
        raw.kind = RawInputEvent::kMouseMove;
        if (event.motion.xrel != 0) {
            raw.code = 0;
            raw.value = event.motion.xrel;
            deliverInput(raw);
        }
        if (event.motion.yrel != 0) {
            raw.code = 1;
            raw.value = event.motion.yrel;
            deliverInput(raw);
        }
        raw.kind = RawInputEvent::kMousePosition;
        raw.code = event.motion.x;
        raw.value = event.motion.y;
        deliverInput(raw);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = mouseButton(event.button.button);
        if (button < 0) break;
        raw.kind = RawInputEvent::kMouseButton;
        raw.code = button;
        raw.value = event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        deliverInput(raw);
        break;
    }
    case SDL_MOUSEWHEEL:
        raw.kind = RawInputEvent::kMouseWheel;
        raw.value = event.wheel.y * 120 * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        if (raw.value != 0) deliverInput(raw);
        break;
    case SDL_JOYDEVICEADDED: openJoystick(event.jdevice.which, true); break;
    case SDL_JOYDEVICEREMOVED: closeJoystick(event.jdevice.which); break;
    case SDL_JOYAXISMOTION:
        raw.device = slotOf(event.jaxis.which);
        if (raw.device < 0 || event.jaxis.axis >= 8) break;
        raw.kind = RawInputEvent::kJoyAxis;
        raw.code = event.jaxis.axis;
        raw.value = event.jaxis.value;
        deliverInput(raw);
        break;
    case SDL_JOYHATMOTION:
        raw.device = slotOf(event.jhat.which);
        if (raw.device < 0 || event.jhat.hat >= 4) break;
        raw.kind = RawInputEvent::kJoyHat;
        raw.code = event.jhat.hat;
        raw.value = hatHundredths(event.jhat.value);
        deliverInput(raw);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        raw.device = slotOf(event.jbutton.which);
        if (raw.device < 0 || event.jbutton.button >= 32) break;
        raw.kind = RawInputEvent::kJoyButton;
        raw.code = event.jbutton.button;
        raw.value = event.type == SDL_JOYBUTTONDOWN ? 1 : 0;
        deliverInput(raw);
        break;
    default: break;
    }
}

}  // namespace plat::win
