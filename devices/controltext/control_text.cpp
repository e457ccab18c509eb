/*
 * Converts control descriptors to text and back, and decides which of them a binding may hold.
 * Both directions use the same key table and name lists, so an axis name's index is its code and a
 * hat name's index plus 1 is its direction; reordering a list changes what stored texts mean.
 * Reading strips the modifiers and then hands the rest to the mouse or joystick parser or searches
 * the key table. Writing first asks controlTextHolds whether the numbers fit. The functions share
 * constant tables and no changing state, so they can be called in any order.
 */
#include "devices/controltext/control_text.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/win/key_names.h"

namespace {

constexpr int kKeyNameSize = 16;  // at most 15 characters and the terminator
using KeyTable = std::array<std::array<char, kKeyNameSize>, 256>;

// Runs at compile time: every row first gets its hex form, then the named keys replace theirs. A
// key code outside the table would stop the build, since a constant expression cannot index past
// an array.
constexpr KeyTable buildKeyTable() {
    KeyTable table{};
    constexpr char kHex[] = "0123456789ABCDEF";
    for (int code = 0; code < 256; ++code) {
        auto& row = table[static_cast<size_t>(code)];
        row[0] = '0';
        row[1] = 'x';
        // The high and low four bits pick one digit each: code 90 is 5 and 10, giving "0x5A".
        row[2] = kHex[code >> 4];
        row[3] = kHex[code & 15];
    }
    for (const plat::win::KeyCodeName& key : plat::win::kKeyCodeNames) {
        auto& row = table[static_cast<size_t>(key.code)];
        // The hex form must be cleared first, or a shorter name would keep its tail: "F1" written
        // over "0x3B" would read "F13B".
        row = {};
        for (int i = 0; key.name[i] != 0 && i < kKeyNameSize - 1; ++i)
            row[static_cast<size_t>(i)] = key.name[i];
    }
    return table;
}

constexpr KeyTable kKeyTable = buildKeyTable();

constexpr const char* kMouseAxes[] = {"X-AXIS", "Y-AXIS", "Z-AXIS"};
constexpr const char* kJoystickAxes[] = {"X-AXIS",     "Y-AXIS",     "Z-AXIS", "X-ROTATION",
                                         "Y-ROTATION", "Z-ROTATION", "U-AXIS", "V-AXIS"};
constexpr const char* kTrackerAxes[] = {"X-AXIS", "Y-AXIS"};
// Directions 1..8.
constexpr const char* kHatDirections[] = {"UP",   "UPRIGHT",  "RIGHT", "DOWNRIGHT",
                                          "DOWN", "DOWNLEFT", "LEFT",  "UPLEFT"};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Letter case ignored; "starts with" compares the prefix's characters only.
bool startsWith(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (upper(*text) != upper(*prefix)) return false;  // also stops at the text's end
    return true;
}

bool equalsText(const char* text, const char* name) {
    // Indexing at the name's length stays inside the text, because startsWith has already matched
    // that many characters.
    return startsWith(text, name) && text[strlen(name)] == 0;
}

// Steps over n characters, never past the terminator.
const char* skip(const char* text, size_t n) {
    while (n-- > 0 && *text) ++text;
    return text;
}

// The leading decimal digits as a number; 0 when there are none. Saturates instead of overflowing.
int32_t leadingNumber(const char* text) {
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Capping after each digit keeps the next multiplication far inside 64 bits, however many
        // digits follow.
        if (value > INT32_MAX) value = INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// Index of the name in the list that equals the text, or -1.
template <size_t N>
int32_t findName(const char* text, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (equalsText(text, names[i])) return static_cast<int32_t>(i);
    return -1;
}

template <size_t N>
const char* nameAt(int32_t index, const char* const (&names)[N]) {
    // The sign is tested before the cast. The empty string lets the writer print the element's
    // head without a name.
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "";
}

void set(ControlDescriptor* out, int32_t type, int32_t device, int32_t code, int32_t flags) {
    *out = ControlDescriptor{type, device, code, flags};
}

void parseMouse(ControlDescriptor* out, const char* rest, int32_t modifiers) {
    rest = skip(rest, 6);  // "MOUSE_"
    if (startsWith(rest, "BUTTON")) {
        // "BUTTON02" gives 2 - 1 = 1; a missing number counts as 0 and gives -1, which is refused
        // below. Accepted buttons carry 1 in the low bits of the flags, as keys do.
        int32_t button = leadingNumber(rest + 6) - 1;
        if (button >= 0) return set(out, kControlMouseButton, 0, button, modifiers | 1);
        return set(out, kControlNone, 0, 0, modifiers);
    }
    // Text that is neither X-AXIS nor Y-AXIS becomes axis 2, so "MOUSE_WHEEL" and a bare "MOUSE"
    // both read as the Z axis.
    int32_t axis = equalsText(rest, "X-AXIS") ? 0 : equalsText(rest, "Y-AXIS") ? 1 : 2;
    set(out, kControlMouseAxis, 0, axis, modifiers);
}

void parseJoystick(ControlDescriptor* out, const char* rest, int32_t modifiers) {
    rest = skip(rest, 8);  // "JOYSTICK"
    // The number takes all leading digits, but the element is looked for exactly three characters
    // on. "JOYSTICK02_POV01_UPRIGHT" gives device 1 and element "POV01_UPRIGHT"; "JOYSTICK1" gives
    // device 0 and an empty element.
    int32_t device = leadingNumber(rest) - 1;
    const char* element = skip(rest, 3);  // two digits and "_"
    set(out, kControlNone, 0, 0, modifiers);
    // The descriptor already holds type none with the modifiers, so the early returns leave a
    // complete result.
    if (device < 0) return;
    if (startsWith(element, "BUTTON")) {
        int32_t button = leadingNumber(element + 6) - 1;
        if (button >= 0) set(out, kControlJoystickButton, device, button, modifiers | 1);
        return;
    }
    if (!startsWith(element, "POV")) {
        // A name not in the list becomes axis 7, the same as V-AXIS; "JOYSTICK01_SLIDER" reads
        // this way.
        int32_t axis = findName(element, kJoystickAxes);
        set(out, kControlJoystickAxis, device, axis >= 0 && axis < 7 ? axis : 7, modifiers);
        return;
    }
    int32_t hat = leadingNumber(element + 3) - 1;
    // An unknown name gives -1 + 1 = 0, which the next test refuses, while UPRIGHT at index 1
    // gives direction 2. The direction is stored in the low bits of the flags, beside the
    // modifiers.
    int32_t direction = findName(skip(element + 3, 3), kHatDirections) + 1;  // two digits and "_"
    if (hat >= 0 && direction > 0) set(out, kControlJoystickHat, device, hat, modifiers | direction);
}

}  // namespace

const char* controlKeyName(int32_t code) {
    return code >= 0 && code < 256 ? kKeyTable[static_cast<size_t>(code)].data() : nullptr;
}

int controlTextHolds(const ControlDescriptor* control) {
    if (control == nullptr) return 0;
    // Widened before adding, so that index INT32_MAX becomes 2147483648 and fails the limit
    // instead of overflowing.
    const int64_t device = static_cast<int64_t>(control->device) + 1;
    const int64_t number = static_cast<int64_t>(control->code) + 1;
    switch (control->type) {
    // The tests cover just the numbers that get written: a mouse button's text has no device, and
    // a joystick axis is written by name, so its code is not tested.
    case kControlMouseButton: return number >= 1 && number <= kControlTextMaxNumber;
    case kControlJoystickAxis: return device >= 1 && device <= kControlTextMaxNumber;
    case kControlJoystickButton:
    case kControlJoystickHat:
        return device >= 1 && device <= kControlTextMaxNumber && number >= 1 &&
               number <= kControlTextMaxNumber;
    default: return 1;
    }
}

char* controlToText(const ControlDescriptor* control, char* out, int size) {
    if (out == nullptr || size <= 0) return out;
    *out = 0;
    if (control == nullptr) return out;
    const int32_t flags = control->flags;
    // Exactly fits the longest prefix: "ALT+CTRL+SHIFT+" is 15 characters plus the terminator.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%s%s%s", flags & kModifierAlt ? "ALT+" : "",
                  flags & kModifierCtrl ? "CTRL+" : "", flags & kModifierShift ? "SHIFT+" : "");
    const size_t n = static_cast<size_t>(size);
    const int32_t code = control->code;
    // Numbers are written counted from 1, computed in 64 bits so that no field can overflow. The
    // reader takes two digits for a controller (and a hat) number: a descriptor whose number the text
    // cannot hold would read back as another control, so it gets the prefix alone, as type 0 does.
    const int64_t device = static_cast<int64_t>(control->device) + 1;
    const int64_t number = static_cast<int64_t>(code) + 1;
    if (!controlTextHolds(control)) {
        std::snprintf(out, n, "%s", prefix);
        return out;
    }
    switch (control->type) {
    case kControlKey: {
        const char* name = controlKeyName(code);
        std::snprintf(out, n, "%s%s", prefix, name ? name : "");
        break;
    }
    case kControlMouseAxis: std::snprintf(out, n, "%sMOUSE_%s", prefix, nameAt(code, kMouseAxes)); break;
    case kControlMouseButton:
        std::snprintf(out, n, "%sMOUSE_BUTTON%02lld", prefix, static_cast<long long>(number));
        break;
    case kControlJoystickAxis:
        std::snprintf(out, n, "%sJOYSTICK%02lld_%s", prefix, static_cast<long long>(device),
                      nameAt(code, kJoystickAxes));
        break;
    case kControlJoystickButton:
        std::snprintf(out, n, "%sJOYSTICK%02lld_BUTTON%02lld", prefix, static_cast<long long>(device),
                      static_cast<long long>(number));
        break;
    case kControlJoystickHat: {
        // Without a direction the index is -1 and the name is empty; the underscore is then left
        // out too.
        const char* direction = nameAt((flags & kControlLowBitsMask) - 1, kHatDirections);
        std::snprintf(out, n, "%sJOYSTICK%02lld_POV%02lld%s%s", prefix, static_cast<long long>(device),
                      static_cast<long long>(number), *direction ? "_" : "", direction);
        break;
    }
    case kControlTrackerAxis:
        std::snprintf(out, n, "%sTRACKIR_%s", prefix, nameAt(code, kTrackerAxes));
        break;
    default: std::snprintf(out, n, "%s", prefix); break;
    }
    return out;
}

ControlDescriptor* textToControl(ControlDescriptor* out, const char* text) {
    if (out == nullptr) return nullptr;
    const char* rest = text ? text : "";
    int32_t modifiers = 0;
    // Fixed order: a prefix out of order stays part of the element text.
    constexpr struct {
        const char* text;
        int32_t bit;
    } kPrefixes[] = {{"ALT+", kModifierAlt}, {"CTRL+", kModifierCtrl}, {"SHIFT+", kModifierShift}};
    // Each prefix is tried once, so "CTRL+ALT+F1" loses "CTRL+" and leaves "ALT+F1", which matches
    // no key.
    for (const auto& prefix : kPrefixes) {
        if (startsWith(rest, prefix.text)) {
            rest += strlen(prefix.text);
            modifiers |= prefix.bit;
        }
    }

    if (startsWith(rest, "MOUSE")) {
        parseMouse(out, rest, modifiers);
    } else if (startsWith(rest, "TRACKIR")) {
        set(out, kControlTrackerAxis, 0, equalsText(skip(rest, 8), "Y-AXIS") ? 1 : 0, modifiers);
    } else if (startsWith(rest, "JOYSTICK")) {
        parseJoystick(out, rest, modifiers);
    } else {
        set(out, kControlNone, 0, 0, modifiers);
        // The lowest matching code wins, so table rows must differ for keys to read back. A named
        // key is found by its name alone, since its hex form is no longer in the table.
        for (int32_t code = 0; code < 256; ++code) {
            if (equalsText(rest, kKeyTable[static_cast<size_t>(code)].data())) {
                set(out, kControlKey, 0, code, modifiers | 1);
                break;
            }
        }
    }
    return out;
}

int controlIsBindable(const ControlDescriptor* control) {
    if (control == nullptr) return 0;
    // Number of codes the type accepts, from 0 up. These ranges are narrower than the text form's:
    // button 98 can be written and read, but not bound.
    int32_t count = 0;
    switch (control->type) {
    case kControlKey: count = 256; break;
    case kControlMouseAxis: count = 3; break;
    case kControlMouseButton: count = 4; break;
    case kControlJoystickAxis: count = 8; break;
    case kControlJoystickButton: count = 32; break;
    case kControlJoystickHat: count = 4; break;
    case kControlTrackerAxis: count = 2; break;
    default: return 0;
    }
    // The device is tested for all types, including keys and mouse elements, whose text does not
    // show it.
    if (control->code < 0 || control->code >= count || control->device < 0 ||
        control->device >= kControlTextMaxNumber)
        return 0;
    if (control->type == kControlJoystickHat) {
        int32_t direction = control->flags & kControlLowBitsMask;
        if (direction < kHatUp || direction > kHatUpLeft) return 0;
    }
    return 1;
}
