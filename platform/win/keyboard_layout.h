// The keyboard layout: key code (set-1 scan code, 0x80 for 0xE0 keys) -> virtual key -> characters,
// and the display names of the keys. One layout exists: US English (every letter the language
// builds ask for, Y, N, J, S and O, is a plain letter key of it).
#pragma once

#include <cstdint>

#include "support/interfaces/input_records.h"  // the modifier bits of translate: a message's state bits

namespace plat::win {

// Virtual keys: letters and digits are their upper-case ASCII codes; the keys that type a control
// character use that character; the rest are this layer's own numbers.
enum VirtualKey : uint32_t {
    kVkNone = 0,
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVk0 = 0x30,  // '0' .. '9'
    kVkA = 0x41,  // 'A' .. 'Z'
    kVkLeftShift = 0x80,
    kVkRightShift,
    kVkLeftControl,
    kVkRightControl,
    kVkLeftAlt,
    kVkRightAlt,
    kVkLeftWin,
    kVkRightWin,
    kVkApps,
    kVkCapsLock,
    kVkNumLock,
    kVkScrollLock,
    kVkPause,
    kVkPrintScreen,
    kVkInsert = 0x90,
    kVkDelete,
    kVkHome,
    kVkEnd,
    kVkPageUp,
    kVkPageDown,
    kVkLeft,
    kVkUp,
    kVkRight,
    kVkDown,
    kVkNumpad0 = 0xA0,  // .. kVkNumpad0 + 9
    kVkMultiply = 0xAA,
    kVkAdd,
    kVkSubtract,
    kVkDecimal,
    kVkDivide,
    kVkNumpadEquals,
    kVkF1 = 0xC0,  // .. kVkF1 + 14 (F15)
    kVkMinus = 0xD0,
    kVkEquals,
    kVkLeftBracket,
    kVkRightBracket,
    kVkSemicolon,
    kVkApostrophe,
    kVkGrave,
    kVkBackslash,
    kVkComma,
    kVkPeriod,
    kVkSlash,
    kVkExtraBackslash,  // the additional key left of Z on 102-key keyboards
};

class KeyboardLayout {
public:
    // The virtual key of a key code 0..255; kVkNone for codes without a key.
    uint32_t virtualKey(uint32_t keyCode) const;
    // The first key code (lowest) that gives the virtual key; 0 when none does.
    uint32_t keyCode(uint32_t virtualKey) const;
    // The characters the key types with the modifiers held, terminated in out when size > 0.
    // Returns their count (0: the key types nothing). Shift selects the shifted character; Control
    // gives the control characters (letters 1..26, "[" 27, "\" 28, "]" 29, Shift+6 30, Shift+- 31,
    // Return 10, Backspace 127, Space 32) and nothing for other keys; Control with Alt types nothing;
    // Alt alone does not change the character. Numeric-pad keys type their digits (Num Lock on).
    int translate(uint32_t virtualKey, uint32_t keyCode, uint32_t modifiers, char* out, int size) const;
    // The key's display name ("Escape", "A", "Left Shift", "Num 7", "F1"); "" for codes without a key.
    const char* keyName(uint32_t keyCode) const;
    // Copies the key name cut to size (always terminated); returns the characters copied.
    int keyNameText(uint32_t keyCode, char* out, int size) const;
    // The layout's name ("en-US").
    const char* name() const;
    // Number of key codes that have a key.
    int keyCount() const;
};

// The current layout (the same object for every call).
const KeyboardLayout& currentKeyboardLayout();

}  // namespace plat::win
