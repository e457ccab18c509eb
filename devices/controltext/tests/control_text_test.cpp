/*
 * Checks the control text conversions against fixed tables in both directions, then by round trips
 * over whole ranges of elements, and last at the limits of binding and of two-digit numbers. The
 * helpers wrap one conversion each, so a round trip is a text call followed by a parse call.
 * Descriptors are written as type, device, code and flags; in the flags 0x10 is SHIFT, 0x20 is
 * CTRL and 0x40 is ALT, and the low bits hold 1 for keys and buttons or the direction for a hat.
 * The tests share no state.
 */
#include "devices/controltext/control_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Compares all four fields, so a wrong flag or a leftover device fails a test even when type and
// code agree.
bool operator==(const ControlDescriptor& a, const ControlDescriptor& b) {
    return a.type == b.type && a.device == b.device && a.code == b.code && a.flags == b.flags;
}

std::string text(const ControlDescriptor& c) {
    char out[kControlTextSize];
    return controlToText(&c, out, sizeof out);
}

ControlDescriptor parse(const char* t) {
    // Starts from values no expected result contains, so a field the parser forgets to fill shows
    // up as -9.
    ControlDescriptor c{-9, -9, -9, -9};
    textToControl(&c, t);
    return c;
}

std::string show(const ControlDescriptor& c) {
    return "{" + std::to_string(c.type) + ", " + std::to_string(c.device) + ", " + std::to_string(c.code) +
           ", 0x" + std::to_string(c.flags) + "}";
}

TEST(ControlTextTest, TextsGiveDescriptors) {
    struct Case {
        const char* text;
        ControlDescriptor expected;
    };
    // The first row adds up as 0x40 + 0x20 + 0x10 + 1 = 0x71. In the last row the number saturates
    // at INT32_MAX and loses 1 for the index, and the fixed skip lands among the remaining digits,
    // so the element is no known name and becomes axis 7.
    const Case cases[] = {
        {"alt+ctrl+shift+f1", {1, 0, 59, 0x71}},
        {"CTRL+ALT+F1", {0, 0, 0, 0x20}},  // out of order: "ALT+F1" names no key
        {"SHIFT+Q", {1, 0, 16, 0x11}},
        {"0x5A", {1, 0, 90, 1}},
        {"0XFF", {1, 0, 255, 1}},
        {"0x00", {1, 0, 0, 1}},
        {"NUMPADENTER", {1, 0, 156, 1}},
        {"F1X", {0, 0, 0, 0}},  // the whole text must equal a row
        {"", {0, 0, 0, 0}},
        {"MOUSE_BUTTON02", {3, 0, 1, 1}},
        {"MOUSE_X-AXIS", {2, 0, 0, 0}},
        {"CTRL+MOUSE_Y-AXIS", {2, 0, 1, 0x20}},
        {"MOUSE_WHEEL", {2, 0, 2, 0}},
        {"JOYSTICK02_POV01_UPRIGHT", {6, 1, 0, 2}},
        {"SHIFT+JOYSTICK01_POV01_UP", {6, 0, 0, 0x11}},
        {"JOYSTICK01_POV04_UPLEFT", {6, 0, 3, 8}},
        {"JOYSTICK01_SLIDER", {4, 0, 7, 0}},
        {"JOYSTICK03_Z-ROTATION", {4, 2, 5, 0}},
        {"JOYSTICK01_BUTTON32", {5, 0, 31, 1}},
        {"TRACKIR_Z-AXIS", {7, 0, 0, 0}},
        {"TRACKIR_Y-AXIS", {7, 0, 1, 0}},
        // Numbers that are missing or 00 would name element -1; a hat needs a direction.
        {"MOUSE_BUTTON00", {0, 0, 0, 0}},
        {"ALT+MOUSE_BUTTON", {0, 0, 0, 0x40}},
        {"JOYSTICK01_BUTTON00", {0, 0, 0, 0}},
        {"JOYSTICK00_X-AXIS", {0, 0, 0, 0}},
        {"JOYSTICK01_POV00_UP", {0, 0, 0, 0}},
        {"JOYSTICK02_POV01_CENTER", {0, 0, 0, 0}},
        // Short texts: the fixed skips stop at the end of the text.
        {"MOUSE", {2, 0, 2, 0}},
        {"MOUSE_BUTTON", {0, 0, 0, 0}},
        {"TRACKIR", {7, 0, 0, 0}},
        {"JOYSTICK", {0, 0, 0, 0}},
        {"JOYSTICK1", {4, 0, 7, 0}},
        {"JOYSTICK01_POV01", {0, 0, 0, 0}},
        {"JOYSTICK01_POV01_", {0, 0, 0, 0}},
        {"JOYSTICK99999999999999_BUTTON01", {4, INT32_MAX - 1, 7, 0}},  // saturates, no overflow
    };
    for (const Case& c : cases) {
        ControlDescriptor got = parse(c.text);
        EXPECT_TRUE(got == c.expected) << c.text << " gave " << show(got);
    }
    // A null output gives null back, while a null text reads like an empty one and still fills the
    // descriptor.
    EXPECT_EQ(textToControl(nullptr, "F1"), nullptr);
    EXPECT_TRUE(parse(nullptr) == (ControlDescriptor{0, 0, 0, 0}));
}

TEST(ControlTextTest, DescriptorsGiveTexts) {
    struct Case {
        ControlDescriptor control;
        const char* expected;
    };
    // These rows include codes one past a list's end, such as mouse axis 3 and joystick axis 8,
    // which print the head alone. Direction 9 has no name either, so its hat prints without the
    // underscore.
    const Case cases[] = {
        {{1, 0, 59, 0x71}, "ALT+CTRL+SHIFT+F1"},
        {{1, 0, 84, 0x41}, "ALT+0x54"},
        {{1, 0, 0, 1}, "0x00"},
        {{1, 0, 256, 0x10}, "SHIFT+"},  // no such row
        {{1, 0, -1, 1}, ""},
        {{2, 0, 2, 0}, "MOUSE_Z-AXIS"},
        {{2, 0, 3, 0}, "MOUSE_"},
        {{3, 0, 0, 1}, "MOUSE_BUTTON01"},
        {{4, 0, 6, 0}, "JOYSTICK01_U-AXIS"},
        {{4, 1, 8, 0}, "JOYSTICK02_"},
        {{5, 0, 2, 1}, "JOYSTICK01_BUTTON03"},
        {{6, 0, 0, 8}, "JOYSTICK01_POV01_UPLEFT"},
        {{6, 0, 0, 0x20}, "CTRL+JOYSTICK01_POV01"},
        {{6, 0, 1, 9}, "JOYSTICK01_POV02"},
        {{7, 0, 0, 0}, "TRACKIR_X-AXIS"},
        {{7, 0, 2, 0}, "TRACKIR_"},
        {{0, 0, 0, 0x40}, "ALT+"},
        {{8, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.control), c.expected) << show(c.control);

    // The text is cut to the buffer and always terminated.
    char small[6] = "xxxxx";
    // Flags 0x71 carry all three modifiers, so the full text starts "ALT+CTRL+SHIFT+"; six bytes
    // hold its first five characters and the terminator.
    ControlDescriptor hat{6, 0, 0, 0x71};
    EXPECT_STREQ(controlToText(&hat, small, sizeof small), "ALT+C");
    // The buffer still holds "ALT+C" here, so this also shows that a null descriptor empties it.
    EXPECT_STREQ(controlToText(nullptr, small, sizeof small), "");
    EXPECT_EQ(controlToText(&hat, nullptr, 8), nullptr);
}

TEST(ControlTextTest, EveryKeyCodeRoundTrips) {
    int named = 0;
    for (int32_t code = 0; code < 256; ++code) {
        const char* name = controlKeyName(code);
        ASSERT_NE(name, nullptr);
        EXPECT_LE(std::strlen(name), 15u);
        // A row starting with "0x" counts as unnamed and must be exactly the hex form of its own
        // code.
        if (std::strncmp(name, "0x", 2) != 0) {
            ++named;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", code);
            EXPECT_STREQ(name, hex);
        }
        // No modifier, each one alone, and all three together.
        for (int32_t modifiers : {0, 0x10, 0x20, 0x40, 0x70}) {
            // The reader sets the low bit for keys, so the descriptor needs it too, or the
            // comparison would fail.
            ControlDescriptor key{1, 0, code, modifiers | 1};
            std::string t = text(key);
            EXPECT_TRUE(parse(t.c_str()) == key) << t;
        }
    }
    // Changes whenever a key name is added or removed; the other 135 rows are hex forms.
    EXPECT_EQ(named, 121);
    EXPECT_STREQ(controlKeyName(57), "SPACE");
    EXPECT_STREQ(controlKeyName(221), "APPS");
    EXPECT_EQ(controlKeyName(-1), nullptr);
    EXPECT_EQ(controlKeyName(256), nullptr);
}

TEST(ControlTextTest, EveryDeviceFormRoundTrips) {
    // Collects 891 forms: for each of three modifier sets, 9 mouse and tracker elements and 72
    // joystick elements on each of four controllers.
    std::vector<ControlDescriptor> forms;
    for (int32_t m : {0, 0x10, 0x60}) {
        for (int32_t code = 0; code < 3; ++code) forms.push_back({2, 0, code, m});
        // Buttons get the low bit 1 and axes do not, matching what the parser stores.
        for (int32_t code = 0; code < 4; ++code) forms.push_back({3, 0, code, m | 1});
        for (int32_t code = 0; code < 2; ++code) forms.push_back({7, 0, code, m});
        // 98 is the highest index two digits can hold, written as "JOYSTICK99".
        for (int32_t device : {0, 1, 15, 98}) {
            for (int32_t code = 0; code < 8; ++code) forms.push_back({4, device, code, m});
            for (int32_t code = 0; code < 32; ++code) forms.push_back({5, device, code, m | 1});
            for (int32_t code = 0; code < 4; ++code)
                for (int32_t direction = 1; direction <= 8; ++direction)
                    forms.push_back({6, device, code, m | direction});
        }
    }
    for (const ControlDescriptor& c : forms) {
        // The loops above repeat the ranges of controlIsBindable, so narrowing a range there fails
        // here.
        EXPECT_TRUE(controlIsBindable(&c)) << show(c);
        std::string t = text(c);
        ControlDescriptor back = parse(t.c_str());
        EXPECT_TRUE(back == c) << t << " gave " << show(back);
        std::string lower = t;
        // The cast is needed because tolower is undefined for negative char values.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(parse(lower.c_str()) == c) << lower;
    }
}

TEST(ControlTextTest, OnlyElementsThatExistCanBeBound) {
    // Most rows sit just outside one limit. Hat flags 0x10 hold a modifier but no direction, and 9
    // is one past the last direction.
    const ControlDescriptor refused[] = {
        {0, 0, 0, 0},    {8, 0, 0, 0}, {1, 0, -1, 1}, {1, 0, 256, 1}, {2, 0, 3, 0},  {3, 0, -1, 1},
        {3, 0, 4, 1},    {4, 0, 8, 0}, {4, -1, 0, 0}, {5, 0, 32, 1},  {5, -1, 0, 1}, {6, 0, 4, 1},
        {6, 0, 0, 0x10}, {6, 0, 0, 9}, {7, 0, 2, 0},  {7, 0, -1, 0},  {5, 99, 0, 1}, {4, 99, 0, 0},
    };
    for (const ControlDescriptor& c : refused) EXPECT_FALSE(controlIsBindable(&c)) << show(c);
    EXPECT_FALSE(controlIsBindable(nullptr));
    // A text may name an element past the device's range: the codec keeps it, binding refuses it.
    ControlDescriptor far = parse("JOYSTICK01_BUTTON99");
    // The text's 99 is index 98, above the 32 buttons a binding accepts.
    EXPECT_EQ(far.code, 98);
    EXPECT_FALSE(controlIsBindable(&far));
}

TEST(ControlTextTest, NumbersTheTextCannotHoldGiveThePrefixAlone) {
    // Controller 99 would be "JOYSTICK100_...", which reads back as another control; INT32_MAX
    // would overflow the + 1 of the numbers counted from 1.
    const ControlDescriptor refused[] = {
        {4, 99, 0, 0x40},     {5, 99, 0, 1},        {6, 99, 0, 1},
        {5, 0, 99, 1},        {6, 0, 99, 1},        {3, 0, 99, 1},
        {4, INT32_MAX, 0, 0}, {5, 0, INT32_MAX, 1}, {6, INT32_MAX, INT32_MAX, 1},
        {3, 0, INT32_MAX, 1}, {5, -1, 0, 1},        {5, 0, INT32_MIN, 1},
    };
    for (const ControlDescriptor& c : refused) {
        EXPECT_FALSE(controlTextHolds(&c)) << show(c);
        // Of these rows just the first carries ALT, which shows that modifiers survive when the
        // numbers are refused.
        EXPECT_EQ(text(c), c.flags & 0x40 ? "ALT+" : "") << show(c);
    }
    // Index 98 in device, button and hat is written as 99, the last value that must still read
    // back unchanged.
    const ControlDescriptor highest[] = {{5, 98, 98, 1}, {6, 98, 98, 3}, {3, 0, 98, 1}, {4, 98, 7, 0}};
    for (const ControlDescriptor& c : highest) {
        ASSERT_TRUE(controlTextHolds(&c)) << show(c);
        EXPECT_TRUE(parse(text(c).c_str()) == c) << text(c);
    }
    EXPECT_EQ(text({5, 98, 98, 1}), "JOYSTICK99_BUTTON99");
}

}  // namespace
