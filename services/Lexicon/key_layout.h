// The keyboard layout the text manager reads key messages through: key code (set-1 scan code,
// 0x80 added for extended keys) -> virtual key -> characters. A small table of functions, so that
// the layout behind it can be exchanged without touching the text manager.
#pragma once

#include <cstdint>

struct KeyboardLayoutFunctions {
    // The virtual key of a key code 0..255: letters and digits are their upper-case ASCII codes;
    // 0 for a code whose key types nothing.
    uint32_t (*virtualKey)(uint32_t keyCode);
    // The characters the key types with the modifier bits held (0x10 shift, 0x20 control, 0x40
    // alt), terminated in out when size > 0; returns their count (0 when the key types nothing).
    int (*translate)(uint32_t virtualKey, uint32_t keyCode, uint32_t modifiers, char* out, int size);
};

// The layout the text manager uses: the window layer's keyboard layout.
const KeyboardLayoutFunctions& lexiconKeyboardLayout();
