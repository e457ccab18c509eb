// Window messages: the record the queue holds, the message ids and the layout of their parameters.
#pragma once

#include <cstdint>

namespace plat::win {

struct Message {
    void* window = nullptr;  // the window handle
    uint32_t id = 0;         // a MessageId, or kMsgUser and above for the program's own
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t timeMs = 0;  // the window's clock when the message was queued
};

// The window procedure: (context given with it, message) -> result.
using WindowProc = intptr_t (*)(void* context, const Message& message);

enum MessageId : uint32_t {
    kMsgNull = 0,
    kMsgQuit = 1,           // wParam: exit code; ends the message pump
    kMsgClose = 2,          // the user asked to close the window
    kMsgActivate = 3,       // wParam 1: the window became the active (foreground) window; 0: it lost that
    kMsgSetFocus = 4,       // the window got the keyboard focus
    kMsgKillFocus = 5,      // the window lost the keyboard focus
    kMsgShow = 6,           // wParam 1 shown, 0 hidden
    kMsgMove = 7,           // lParam: packed screen position of the window
    kMsgSize = 8,           // wParam: SizeKind; lParam: packed client width and height
    kMsgPaint = 9,          // the client area needs drawing
    kMsgKeyDown = 16,       // wParam: virtual key; lParam: key code (set-1 scan code, 0x80 for 0xE0 keys)
                            // | kKeyRepeatBit when the key was already down
    kMsgKeyUp = 17,         // wParam: virtual key; lParam: key code
    kMsgChar = 18,          // wParam: the character typed (Windows-1252); lParam: key code
    kMsgMouseMove = 32,     // wParam: held buttons (bit n: button n); lParam: packed client position
    kMsgButtonDown = 33,    // wParam: button 0 left, 1 right, 2 middle, 3 fourth; lParam: packed position
    kMsgButtonUp = 34,      // as kMsgButtonDown
    kMsgMouseWheel = 35,    // wParam: wheel movement as a signed value (120 per notch); lParam: position
    kMsgDeviceChange = 48,  // wParam: controller index; lParam: 1 attached, 0 removed
    kMsgUser = 0x400,       // first id for the program's own messages
};

// kMsgSize kinds.
enum SizeKind : uintptr_t { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

constexpr intptr_t kKeyRepeatBit = 0x10000;

// Two signed 16-bit coordinates in one parameter (x low, y high).
inline intptr_t packPoint(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}
inline int pointX(intptr_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF); }
inline int pointY(intptr_t lParam) {
    return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
}
inline intptr_t keyCodeOf(intptr_t lParam) { return lParam & 0xFF; }

}  // namespace plat::win
