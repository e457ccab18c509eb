// The window object behind a window handle. The host's window backend (headless or SDL2) creates it;
// modules receive it as an opaque, pointer-sized window handle (through APP) and reach it only
// through these virtual operations, so every module talks to the host's one window although each
// module links its own copy of the platform libraries.
//
// The instance handle that the host hands out next to the window handle is the same object's
// address: layers that are created with the instance handle alone (the input-device object and its
// controller list) reach the window's devices through it.
#pragma once

#include <cstdint>

#include "platform/win/messages.h"

namespace plat::ad8 {
class AudioOutput;
}

namespace plat::win {

class HapticDevice;

// A picture in X8R8G8B8 (0x00RRGGBB per pixel), rows pitchBytes apart.
struct Frame {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchBytes = 0;
};

// Raw device events as the window backend sees them; input devices listen to them.
struct RawInputEvent {
    enum Kind : int32_t {
        kKey = 1,            // code: set-1 scan code (0xE0-prefixed keys: code | 0x80); value 1 down, 0 up
        kMouseMove = 2,      // code: axis 0 x, 1 y; value: relative movement in pixels
        kMouseButton = 3,    // code: button 0..3; value 1 down, 0 up
        kMouseWheel = 4,     // value: wheel movement (120 per notch)
        kMousePosition = 5,  // code: x, value: y (absolute client position)
        kJoyAxis = 6,        // device: controller index; code: axis 0..7; value -32768..32767
        kJoyButton = 7,      // device; code: button; value 1 down, 0 up
        kJoyHat = 8,         // device; code: hat; value: hundredths of a degree, or -1 centred
        kJoyAdded = 9,       // device
        kJoyRemoved = 10,    // device
        kFocus = 11,         // value 1: the window became the foreground window, 0: it lost that place
        kDeviceLost = 12,    // code: 0 keyboard, 1 mouse, 2 controller (device: its index); the device
                             // was taken away (as by another program); it can be acquired again
    };
    int32_t kind = 0;
    int32_t device = 0;
    int32_t code = 0;
    int32_t value = 0;
    uint32_t timeMs = 0;
};

class InputListener {
public:
    virtual void onRawInput(const RawInputEvent& event) = 0;

protected:
    ~InputListener() = default;
};

// A window or screen rectangle (right and bottom exclusive).
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Commands of showWindow.
enum ShowCommand : int32_t {
    kShowHide = 0,
    kShowNormal = 1,     // visible, neither minimised nor maximised
    kShowMaximized = 2,  // visible and covering the screen
    kShowMinimized = 3,
    kShowRestore = 4,  // visible, back to the placement before minimising
};

// Flags of setWindowPosition.
enum PositionFlags : uint32_t {
    kPosTopMost = 0x1,       // keep the window above other windows
    kPosShow = 0x2,          // show the window as well
    kPosFrameChanged = 0x4,  // the frame style changed: redraw it
    kPosNoMove = 0x8,        // keep the position
    kPosNoSize = 0x10,       // keep the size
};

// Queries of systemMetric.
enum SystemMetric : int32_t {
    kMetricScreenWidth = 0,
    kMetricScreenHeight = 1,
    kMetricSwapButtons = 2,   // 1 when the primary and secondary mouse buttons are swapped
    kMetricMouseButtons = 3,  // number of mouse buttons, 0 without a mouse
};

// Cursor shapes (0: no cursor).
using CursorHandle = uintptr_t;
constexpr CursorHandle kCursorNone = 0;
constexpr CursorHandle kCursorArrow = 1;
constexpr CursorHandle kCursorWait = 2;

// One game controller the window backend knows about (its index is its place in the list; a
// controller that is unplugged keeps its place, marked not attached).
struct ControllerInfo {
    char name[128] = {};
    int32_t axes = 0;       // 0..8: X, Y, Z, X rotation, Y rotation, Z rotation, slider 1, slider 2
    int32_t buttons = 0;    // 0..32
    int32_t hats = 0;       // 0..4
    int32_t nativeId = -1;  // the backend's own id of the device (SDL joystick instance), -1 none
    bool attached = false;
    bool forceFeedback = false;
};

class Window {
public:
    // Shows a picture in the window's client area (scaled when sizes differ). Headless backends keep it.
    virtual void presentFrame(const Frame& frame) = 0;
    // Input listeners get every raw event the backend reads, in order, on the thread that pumps messages.
    virtual void addInputListener(InputListener* listener) = 0;
    virtual void removeInputListener(InputListener* listener) = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;

    // The operations below have plain defaults (a window in front, no messages, no controllers), so
    // a small stand-in window of a test needs only the five above; the backends implement them all.

    // --- Message queue (the host's application service pumps it) ---
    // The window procedure that dispatchMessage and sendMessage call (null: defaultWindowProc).
    virtual void setWindowProc(WindowProc /*proc*/, void* /*context*/) {}
    // Takes (remove) or looks at the next message without waiting; false when none is waiting.
    // A pass of peeks that ends with an empty queue is one round of the message pump: the next
    // peek reads the devices (or the input script) again.
    virtual bool peekMessage(Message* /*out*/, bool /*remove*/) { return false; }
    // Waits for the next message: 1 for a message, 0 for the quit message (also handed out),
    // -1 when no message can come any more (error).
    virtual int getMessage(Message* /*out*/) { return -1; }
    // Hands a message to the window procedure; its result.
    virtual intptr_t dispatchMessage(const Message& /*message*/) { return 0; }
    // Calls the window procedure at once.
    virtual intptr_t sendMessage(uint32_t /*id*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) { return 0; }
    // Appends a message to the queue (any thread); false when the queue is full.
    virtual bool postMessage(uint32_t /*id*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) { return false; }
    // Appends the quit message with the exit code as wParam.
    virtual void postQuitMessage(int /*exitCode*/) {}
    // What a message does without a window procedure of the program: close posts the quit
    // message (exit code 0); everything else is ignored (result 0).
    virtual intptr_t defaultWindowProc(const Message& /*message*/) { return 0; }

    // --- Activation ---
    virtual bool isForeground() const { return true; }
    // Asks to make the window the foreground window with the keyboard focus. The backend may
    // refuse (false); when granted, the activation message follows through the queue.
    virtual bool setForeground() { return true; }

    // --- Placement ---
    // Returns whether the window was visible before.
    virtual bool showWindow(ShowCommand /*command*/) { return true; }
    virtual bool isVisible() const { return true; }
    virtual bool isMinimized() const { return false; }
    virtual bool isMaximized() const { return false; }
    // Places the window (screen coordinates of its outer rectangle).
    virtual bool setWindowPosition(int /*x*/, int /*y*/, int /*width*/, int /*height*/, uint32_t /*flags*/) {
        return false;
    }
    virtual bool isTopMost() const { return false; }
    virtual void getWindowRect(Rect* out) const {
        if (out != nullptr) *out = Rect{0, 0, clientWidth(), clientHeight()};
    }
    // The client area: (0, 0, client width, client height).
    virtual void getClientRect(Rect* out) const {
        if (out != nullptr) *out = Rect{0, 0, clientWidth(), clientHeight()};
    }
    // Paints at once (the paint message goes to the window procedure).
    virtual void updateWindow() {}
    virtual void setTitle(const char* /*text*/) {}

    // --- Cursor ---
    // Raises (show) or lowers the display count; the cursor is seen while the count is 0 or more.
    // Returns the new count.
    virtual int showCursor(bool show) { return show ? 0 : -1; }
    // Sets the cursor shape (kCursorNone removes it); returns the previous shape.
    virtual CursorHandle setCursor(CursorHandle /*cursor*/) { return kCursorArrow; }
    virtual CursorHandle getCursor() const { return kCursorArrow; }
    // The cursor position in screen coordinates.
    virtual bool setCursorPosition(int /*x*/, int /*y*/) { return false; }
    virtual bool getCursorPosition(int* /*x*/, int* /*y*/) const { return false; }

    // --- System ---
    virtual int systemMetric(SystemMetric metric) const {
        return metric == kMetricScreenWidth    ? clientWidth()
               : metric == kMetricScreenHeight ? clientHeight()
                                               : 0;
    }
    // The clock of message and raw event times, in milliseconds.
    virtual uint32_t timeMs() const { return 0; }

    // --- Game controllers ---
    virtual int controllerCount() const { return 0; }
    virtual bool controllerInfo(int /*index*/, ControllerInfo* /*out*/) const { return false; }
    // The force-feedback motors of an attached controller that has them (platform/win/haptics.h);
    // null otherwise. The caller releases the device.
    virtual HapticDevice* openHaptic(int /*controller*/) { return nullptr; }

    // --- Sound ---
    // Where the sound layer of a module plays its mix: the host's audio output (SDL2 audio, or a
    // silent one on the real clock), or a test's recording output. Null: the sound layer keeps a
    // silent output of its own.
    virtual plat::ad8::AudioOutput* audioOutput() { return nullptr; }

protected:
    ~Window() = default;
};

// A window handle is the window object's address.
inline Window* windowFromHandle(void* handle) { return static_cast<Window*>(handle); }
inline void* windowHandle(Window* window) { return window; }

}  // namespace plat::win
