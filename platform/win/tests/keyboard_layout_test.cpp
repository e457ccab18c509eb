/*
 * Pins the en-US keyboard layout to literal tables: which virtual key and name a key code has, and
 * what text it types under each set of modifiers. Text is obtained in two steps, first virtualKey
 * for the code and then translate with both, because translate rejects a pair that does not belong
 * together. The last test goes the other way, from virtual key back to code, over all 256 codes.
 */
#include "platform/win/keyboard_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace plat::win {
namespace {

std::string typed(uint32_t code, uint32_t modifiers) {
    const KeyboardLayout& l = currentKeyboardLayout();
    // The buffer starts as "xx" so that a missing terminator shows. If translate returned 0
    // without writing, out would still have length 2 and the count check would fail.
    char out[8] = {'x', 'x', 0};
    int n = l.translate(l.virtualKey(code), code, modifiers, out, sizeof(out));
    EXPECT_EQ(n, static_cast<int>(std::string(out).size())) << code;
    return out;
}

// What one key code must give. Keys that type nothing have empty plain and shifted texts, and
// codes without a key also have kVkNone and an empty name.
struct KeyCase {
    uint32_t code;
    uint32_t vk;
    const char* name;
    const char* plain;
    const char* shifted;
};

TEST(KeyboardLayout, KeysOfTheUsLayout) {
    // Function keys are consecutive as virtual keys but not as codes: F10 is 0x44 and F11 is 0x57.
    // The numeric-pad keys listed type the same with Shift, and 0x35 and 0xB5 both type "/" under
    // different virtual keys.
    const KeyCase cases[] = {
        {0x1E, 'A', "A", "a", "A"},
        {0x2C, 'Z', "Z", "z", "Z"},
        {0x15, 'Y', "Y", "y", "Y"},
        {0x31, 'N', "N", "n", "N"},
        {0x24, 'J', "J", "j", "J"},
        {0x1F, 'S', "S", "s", "S"},
        {0x18, 'O', "O", "o", "O"},
        {0x02, '1', "1", "1", "!"},
        {0x0B, '0', "0", "0", ")"},
        {0x07, '6', "6", "6", "^"},
        {0x0C, kVkMinus, "-", "-", "_"},
        {0x28, kVkApostrophe, "'", "'", "\""},
        {0x29, kVkGrave, "`", "`", "~"},
        {0x2B, kVkBackslash, "\\", "\\", "|"},
        {0x35, kVkSlash, "/", "/", "?"},
        {0x39, kVkSpace, "Space", " ", " "},
        {0x37, kVkMultiply, "Num *", "*", "*"},
        {0x47, kVkNumpad0 + 7, "Num 7", "7", "7"},
        {0xB5, kVkDivide, "Num /", "/", "/"},
        {0x3B, kVkF1, "F1", "", ""},
        {0x44, kVkF1 + 9, "F10", "", ""},
        {0x57, kVkF1 + 10, "F11", "", ""},
        {0x58, kVkF1 + 11, "F12", "", ""},
        {0x66, kVkF1 + 14, "F15", "", ""},
        {0x2A, kVkLeftShift, "Left Shift", "", ""},
        {0x9D, kVkRightControl, "Right Ctrl", "", ""},
        {0xC8, kVkUp, "Up", "", ""},
        {0xD3, kVkDelete, "Delete", "", ""},
        {0x00, kVkNone, "", "", ""},
        {0x54, kVkNone, "", "", ""},
        {0xFF, kVkNone, "", "", ""},
    };
    const KeyboardLayout& l = currentKeyboardLayout();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(l.virtualKey(c.code), c.vk);
        EXPECT_STREQ(l.keyName(c.code), c.name);
        EXPECT_EQ(typed(c.code, 0), c.plain);
        EXPECT_EQ(typed(c.code, kModifierShift), c.shifted);
        EXPECT_EQ(typed(c.code, kModifierAlt), c.plain);  // Alt alone changes nothing
    }
    // Codes of 256 and above get the same answers as a code without a key.
    EXPECT_EQ(l.virtualKey(256), kVkNone);
    EXPECT_STREQ(l.keyName(999), "");
}

TEST(KeyboardLayout, ControlCharactersAndNonPrintingKeys) {
    // Ctrl maps the character the key would type to its ASCII control code, the low five bits: A
    // gives 1, and "^" (0x5E) gives 30. Shift matters where it changes that character, so Ctrl+6
    // types nothing but Ctrl+Shift+6 does. Ctrl+Alt types nothing.
    struct Case {
        uint32_t code;
        uint32_t modifiers;
        int expected;  // -1: nothing typed
    } cases[] = {
        {0x1E, kModifierCtrl, 1},                    // Ctrl+A
        {0x2C, kModifierCtrl | kModifierShift, 26},  // Ctrl+Shift+Z
        {0x1A, kModifierCtrl, 27},                   // Ctrl+[
        {0x2B, kModifierCtrl, 28},                   // Ctrl+backslash
        {0x07, kModifierCtrl | kModifierShift, 30},  // Ctrl+^
        {0x07, kModifierCtrl, -1},                   // Ctrl+6
        {0x0C, kModifierCtrl | kModifierShift, 31},  // Ctrl+_
        {0x1C, kModifierCtrl, 10},                   // Ctrl+Enter
        {0x0E, kModifierCtrl, 127},                  // Ctrl+Backspace
        {0x02, kModifierCtrl, -1},                   // Ctrl+1
        {0x1E, kModifierCtrl | kModifierAlt, -1},    // Ctrl+Alt+A
        {0x1C, 0, 13},                               // Enter
        {0x9C, 0, 13},                               // numeric-pad Enter
        {0x01, 0, 27},                               // Escape
        {0x0E, 0, 8},                                // Backspace
        {0x0F, kModifierShift, 9},                   // Shift+Tab
        {0xC7, 0, -1},                               // Home
    };
    const KeyboardLayout& l = currentKeyboardLayout();
    for (const Case& c : cases) {
        char out[4] = {};
        int n = l.translate(l.virtualKey(c.code), c.code, c.modifiers, out, sizeof(out));
        EXPECT_EQ(n, c.expected < 0 ? 0 : 1) << c.code << " " << c.modifiers;
        if (c.expected >= 0) {
            EXPECT_EQ(static_cast<unsigned char>(out[0]), c.expected) << c.code;
        }
    }
    // A virtual key that is not the key code's own types nothing; a small buffer still counts.
    char out[1] = {'x'};
    EXPECT_EQ(l.translate('B', 0x1E, 0, out, sizeof(out)), 0);
    // The buffer held 'x', so this shows that the terminator is written even when nothing is
    // typed.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(l.translate('A', 0x1E, 0, out, sizeof(out)), 1);
    // One byte has room for the terminator only. The result 1 counts the character typed, not the
    // one stored, so a caller must compare it with the buffer size.
    EXPECT_EQ(out[0], 0);
}

TEST(KeyboardLayout, VirtualKeyBackToKeyCodeAndNames) {
    const KeyboardLayout& l = currentKeyboardLayout();
    int keys = 0;
    for (uint32_t code = 0; code < 256; ++code) {
        uint32_t vk = l.virtualKey(code);
        if (vk == kVkNone) continue;
        ++keys;
        // Enter and numeric-pad Enter share their virtual key: the lower code wins.
        EXPECT_EQ(l.keyCode(vk), code == 0x9C ? 0x1Cu : code) << code;
        EXPECT_STRNE(l.keyName(code), "") << code;
    }
    // keyCount counts key codes and not distinct virtual keys, so both Enter keys are included.
    EXPECT_EQ(keys, l.keyCount());
    EXPECT_EQ(l.keyCode(kVkNone), 0u);
    char small[5];
    // Unlike translate, this returns the length stored: five bytes hold "Left" and the terminator
    // out of "Left Shift".
    EXPECT_EQ(l.keyNameText(0x2A, small, sizeof(small)), 4);
    EXPECT_STREQ(small, "Left");
    EXPECT_EQ(l.keyNameText(0x2A, small, 0), 0);
    // Each call must return the same object, not a fresh copy.
    EXPECT_EQ(&currentKeyboardLayout(), &l);
    EXPECT_STREQ(l.name(), "en-US");
}

}  // namespace
}  // namespace plat::win
