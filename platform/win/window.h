// The window object behind a window handle. The host's window backend (headless or SDL2) creates it;
// modules receive it as an opaque, pointer-sized window handle (through APP) and reach it only
// through these virtual operations, so every module talks to the host's one window although each
// module links its own copy of the platform libraries.
#pragma once

#include <cstdint>

namespace plat::win {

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
        kKey = 1,          // code: set-1 scan code (0xE0-prefixed keys: code | 0x80); value 1 down, 0 up
        kMouseMove = 2,    // code: axis 0 x, 1 y; value: relative movement in pixels
        kMouseButton = 3,  // code: button 0..3; value 1 down, 0 up
        kMouseWheel = 4,   // value: wheel movement (120 per notch)
        kMousePosition = 5,  // code: x, value: y (absolute client position)
        kJoyAxis = 6,      // device: controller index; code: axis 0..7; value -32768..32767
        kJoyButton = 7,    // device; code: button; value 1 down, 0 up
        kJoyHat = 8,       // device; code: hat; value: hundredths of a degree, or -1 centred
        kJoyAdded = 9,     // device
        kJoyRemoved = 10,  // device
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

class Window {
public:
    // Shows a picture in the window's client area (scaled when sizes differ). Headless backends keep it.
    virtual void presentFrame(const Frame& frame) = 0;
    // Input listeners get every raw event the backend reads, in order, on the thread that pumps messages.
    virtual void addInputListener(InputListener* listener) = 0;
    virtual void removeInputListener(InputListener* listener) = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;

protected:
    ~Window() = default;
};

// A window handle is the window object's address.
inline Window* windowFromHandle(void* handle) { return static_cast<Window*>(handle); }

}  // namespace plat::win
