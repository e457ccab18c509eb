/*
 * Looks keys up in a fixed US English table, turning a key code into its virtual key, typed
 * character and display name. The entries are listed compactly and spread on first use into 256
 * rows indexed by key code, so lookups by code are a single index and only the search from virtual
 * key back to code walks the rows. Codes without a key keep a default row, which yields kVkNone,
 * an empty name and no character. The layout object holds no state of its own here: its methods
 * read the one shared table, which doesn't change once built.
 */
#include "platform/win/keyboard_layout.h"

#include <array>
#include <cstring>

namespace plat::win {
namespace {

// One slot of the lookup table, indexed by key code. The defaults describe a code without a key;
// the name defaults to an empty string rather than null, so keyNameText can measure it without a
// check.
struct KeyRow {
    uint32_t vk = kVkNone;
    const char* name = "";
    char normal = 0;   // character typed without Shift (0: none)
    char shifted = 0;  // character typed with Shift (0: none)
};

// A source entry for the table: the fields of KeyRow preceded by the key code. The initialisers of
// kUsKeys are positional, so the field order here must match theirs.
struct KeyDef {
    uint8_t code;
    uint32_t vk;
    const char* name;
    char normal;
    char shifted;
};

// The US English keyboard.
constexpr KeyDef kUsKeys[] = {
    {0x01, kVkEscape, "Escape", 27, 27},
    {0x02, '1', "1", '1', '!'},
    {0x03, '2', "2", '2', '@'},
    {0x04, '3', "3", '3', '#'},
    {0x05, '4', "4", '4', '$'},
    {0x06, '5', "5", '5', '%'},
    {0x07, '6', "6", '6', '^'},
    {0x08, '7', "7", '7', '&'},
    {0x09, '8', "8", '8', '*'},
    {0x0A, '9', "9", '9', '('},
    {0x0B, '0', "0", '0', ')'},
    {0x0C, kVkMinus, "-", '-', '_'},
    {0x0D, kVkEquals, "=", '=', '+'},
    {0x0E, kVkBack, "Backspace", 8, 8},
    {0x0F, kVkTab, "Tab", 9, 9},
    {0x10, 'Q', "Q", 'q', 'Q'},
    {0x11, 'W', "W", 'w', 'W'},
    {0x12, 'E', "E", 'e', 'E'},
    {0x13, 'R', "R", 'r', 'R'},
    {0x14, 'T', "T", 't', 'T'},
    {0x15, 'Y', "Y", 'y', 'Y'},
    {0x16, 'U', "U", 'u', 'U'},
    {0x17, 'I', "I", 'i', 'I'},
    {0x18, 'O', "O", 'o', 'O'},
    {0x19, 'P', "P", 'p', 'P'},
    {0x1A, kVkLeftBracket, "[", '[', '{'},
    {0x1B, kVkRightBracket, "]", ']', '}'},
    {0x1C, kVkReturn, "Enter", 13, 13},
    {0x1D, kVkLeftControl, "Left Ctrl", 0, 0},
    {0x1E, 'A', "A", 'a', 'A'},
    {0x1F, 'S', "S", 's', 'S'},
    {0x20, 'D', "D", 'd', 'D'},
    {0x21, 'F', "F", 'f', 'F'},
    {0x22, 'G', "G", 'g', 'G'},
    {0x23, 'H', "H", 'h', 'H'},
    {0x24, 'J', "J", 'j', 'J'},
    {0x25, 'K', "K", 'k', 'K'},
    {0x26, 'L', "L", 'l', 'L'},
    {0x27, kVkSemicolon, ";", ';', ':'},
    {0x28, kVkApostrophe, "'", '\'', '"'},
    {0x29, kVkGrave, "`", '`', '~'},
    {0x2A, kVkLeftShift, "Left Shift", 0, 0},
    {0x2B, kVkBackslash, "\\", '\\', '|'},
    {0x2C, 'Z', "Z", 'z', 'Z'},
    {0x2D, 'X', "X", 'x', 'X'},
    {0x2E, 'C', "C", 'c', 'C'},
    {0x2F, 'V', "V", 'v', 'V'},
    {0x30, 'B', "B", 'b', 'B'},
    {0x31, 'N', "N", 'n', 'N'},
    {0x32, 'M', "M", 'm', 'M'},
    {0x33, kVkComma, ",", ',', '<'},
    {0x34, kVkPeriod, ".", '.', '>'},
    {0x35, kVkSlash, "/", '/', '?'},
    {0x36, kVkRightShift, "Right Shift", 0, 0},
    {0x37, kVkMultiply, "Num *", '*', '*'},
    {0x38, kVkLeftAlt, "Left Alt", 0, 0},
    {0x39, kVkSpace, "Space", ' ', ' '},
    {0x3A, kVkCapsLock, "Caps Lock", 0, 0},
    {0x3B, kVkF1 + 0, "F1", 0, 0},
    {0x3C, kVkF1 + 1, "F2", 0, 0},
    {0x3D, kVkF1 + 2, "F3", 0, 0},
    {0x3E, kVkF1 + 3, "F4", 0, 0},
    {0x3F, kVkF1 + 4, "F5", 0, 0},
    {0x40, kVkF1 + 5, "F6", 0, 0},
    {0x41, kVkF1 + 6, "F7", 0, 0},
    {0x42, kVkF1 + 7, "F8", 0, 0},
    {0x43, kVkF1 + 8, "F9", 0, 0},
    {0x44, kVkF1 + 9, "F10", 0, 0},
    {0x45, kVkNumLock, "Num Lock", 0, 0},
    {0x46, kVkScrollLock, "Scroll Lock", 0, 0},
    {0x47, kVkNumpad0 + 7, "Num 7", '7', '7'},
    {0x48, kVkNumpad0 + 8, "Num 8", '8', '8'},
    {0x49, kVkNumpad0 + 9, "Num 9", '9', '9'},
    {0x4A, kVkSubtract, "Num -", '-', '-'},
    {0x4B, kVkNumpad0 + 4, "Num 4", '4', '4'},
    {0x4C, kVkNumpad0 + 5, "Num 5", '5', '5'},
    {0x4D, kVkNumpad0 + 6, "Num 6", '6', '6'},
    {0x4E, kVkAdd, "Num +", '+', '+'},
    {0x4F, kVkNumpad0 + 1, "Num 1", '1', '1'},
    {0x50, kVkNumpad0 + 2, "Num 2", '2', '2'},
    {0x51, kVkNumpad0 + 3, "Num 3", '3', '3'},
    {0x52, kVkNumpad0 + 0, "Num 0", '0', '0'},
    {0x53, kVkDecimal, "Num .", '.', '.'},
    {0x56, kVkExtraBackslash, "\\ (102)", '\\', '|'},
    {0x57, kVkF1 + 10, "F11", 0, 0},
    {0x58, kVkF1 + 11, "F12", 0, 0},
    {0x64, kVkF1 + 12, "F13", 0, 0},
    {0x65, kVkF1 + 13, "F14", 0, 0},
    {0x66, kVkF1 + 14, "F15", 0, 0},
    {0x8D, kVkNumpadEquals, "Num =", '=', '='},
    {0x9C, kVkReturn, "Num Enter", 13, 13},
    {0x9D, kVkRightControl, "Right Ctrl", 0, 0},
    {0xB5, kVkDivide, "Num /", '/', '/'},
    {0xB7, kVkPrintScreen, "Print Screen", 0, 0},
    {0xB8, kVkRightAlt, "Right Alt", 0, 0},
    {0xC5, kVkPause, "Pause", 0, 0},
    {0xC7, kVkHome, "Home", 0, 0},
    {0xC8, kVkUp, "Up", 0, 0},
    {0xC9, kVkPageUp, "Page Up", 0, 0},
    {0xCB, kVkLeft, "Left", 0, 0},
    {0xCD, kVkRight, "Right", 0, 0},
    {0xCF, kVkEnd, "End", 0, 0},
    {0xD0, kVkDown, "Down", 0, 0},
    {0xD1, kVkPageDown, "Page Down", 0, 0},
    {0xD2, kVkInsert, "Insert", 0, 0},
    {0xD3, kVkDelete, "Delete", 0, 0},
    {0xDB, kVkLeftWin, "Left Windows", 0, 0},
    {0xDC, kVkRightWin, "Right Windows", 0, 0},
    {0xDD, kVkApps, "Application", 0, 0},
};

// Expands kUsKeys into rows addressed by key code. The count goes up once per entry, so it equals
// the number of keys only while each code is listed once; a repeated code would overwrite its
// earlier row and still be counted.
struct Table {
    std::array<KeyRow, 256> rows{};
    int count = 0;
    Table() {
        for (const KeyDef& def : kUsKeys) {
            rows[def.code] = KeyRow{def.vk, def.name, def.normal, def.shifted};
            ++count;
        }
    }
};

// Built on the first call and kept until the program ends, so references to its rows stay valid
// between calls.
const Table& table() {
    static const Table kTable;
    return kTable;
}

// The character Control makes of a key, or -1 for none.
int controlCharacter(const KeyRow& row, bool shift) {
    // Shift makes no difference to letters: C gives 'C' - 'A' + 1 = 3 either way.
    if (row.vk >= 'A' && row.vk <= 'Z') return static_cast<int>(row.vk - 'A' + 1);
    switch (row.vk) {
    // From here Shift decides: the brackets and backslashes give a control character only without
    // it, 6 and minus only with it.
    case kVkLeftBracket: return shift ? -1 : 27;
    case kVkBackslash:
    case kVkExtraBackslash: return shift ? -1 : 28;
    case kVkRightBracket: return shift ? -1 : 29;
    case '6': return shift ? 30 : -1;
    case kVkMinus: return shift ? 31 : -1;
    // Differs from the plain key: Enter types 13 by itself but 10 with Control, and Backspace 8
    // but 127.
    case kVkReturn: return 10;
    case kVkBack: return 127;
    case kVkSpace: return ' ';
    default: return -1;
    }
}

}  // namespace

uint32_t KeyboardLayout::virtualKey(uint32_t keyCode) const {
    return keyCode < 256 ? table().rows[keyCode].vk : kVkNone;
}

// Walks the rows upwards, so the lowest code wins when two keys share a virtual key: kVkReturn
// gives 0x1C (Enter), never 0x9C (Num Enter). No key has code 0, which leaves 0 free to mean that
// nothing was found.
uint32_t KeyboardLayout::keyCode(uint32_t virtualKey) const {
    if (virtualKey == kVkNone) return 0;
    for (uint32_t code = 0; code < 256; ++code) {
        if (table().rows[code].vk == virtualKey) return code;
    }
    return 0;
}

int KeyboardLayout::translate(uint32_t virtualKey, uint32_t keyCode, uint32_t modifiers, char* out,
                              int size) const {
    // Terminated up front so that every early return leaves an empty string; with size 0 the
    // buffer isn't touched.
    if (size > 0) out[0] = 0;
    if (keyCode >= 256) return 0;
    const KeyRow& row = table().rows[keyCode];
    // Both arguments must name the same key: code 0x1E types only together with virtual key 'A',
    // and a mismatched pair types nothing.
    if (row.vk == kVkNone || row.vk != virtualKey) return 0;
    const bool shift = (modifiers & kModifierShift) != 0;
    // Stays -1 when nothing is typed, which covers Control with Alt, keys without a character and
    // Control on keys it doesn't change.
    int ch = -1;
    if (modifiers & kModifierCtrl) {
        if (!(modifiers & kModifierAlt)) ch = controlCharacter(row, shift);
    } else {
        const char c = shift ? row.shifted : row.normal;
        // The unsigned cast keeps a character above 127 from turning negative and being taken for
        // none.
        if (c != 0) ch = static_cast<unsigned char>(c);
    }
    if (ch < 0) return 0;
    // The character needs room for its terminator too. With a smaller size it isn't stored, but
    // the result is still 1, so the return value tells whether the key types, not whether out was
    // filled.
    if (size > 1) {
        out[0] = static_cast<char>(ch);
        out[1] = 0;
    }
    return 1;
}

const char* KeyboardLayout::keyName(uint32_t keyCode) const {
    return keyCode < 256 ? table().rows[keyCode].name : "";
}

int KeyboardLayout::keyNameText(uint32_t keyCode, char* out, int size) const {
    if (out == nullptr || size <= 0) return 0;
    const char* name = keyName(keyCode);
    int n = static_cast<int>(std::strlen(name));
    // One byte is reserved for the terminator: "Left Shift" with size 5 is cut to 4 characters,
    // "Left".
    if (n > size - 1) n = size - 1;
    std::memcpy(out, name, static_cast<size_t>(n));
    out[n] = 0;
    return n;
}

const char* KeyboardLayout::name() const { return "en-US"; }

int KeyboardLayout::keyCount() const { return table().count; }

const KeyboardLayout& currentKeyboardLayout() {
    static const KeyboardLayout kLayout;
    return kLayout;
}

}  // namespace plat::win
