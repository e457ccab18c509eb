// Control texts both ways: any text read and written again is stable, and any descriptor a binding
// may hold reads back as itself.
#include <cstring>
#include <string>

#include "devices/controltext/control_text.h"
#include "fuzz/fuzz_target.h"

namespace {

std::string toText(const ControlDescriptor& c) {
    char out[kControlTextSize];
    controlToText(&c, out, sizeof out);
    fuzz::fuzzCheck(std::strlen(out) < sizeof out, "a control text overran its buffer");
    return out;
}

ControlDescriptor fromText(const std::string& text) {
    ControlDescriptor c{};
    textToControl(&c, text.c_str());
    return c;
}

bool same(const ControlDescriptor& a, const ControlDescriptor& b) {
    return a.type == b.type && a.device == b.device && a.code == b.code && a.flags == b.flags;
}

// The flags and device a descriptor gets from its own text: the modifier bits, then 1 for keys and
// buttons, the direction for hats; a device only for controller elements.
bool canonical(const ControlDescriptor& c) {
    int32_t low = 0;
    switch (c.type) {
    case kControlKey:
    case kControlMouseButton:
    case kControlJoystickButton: low = 1; break;
    case kControlJoystickHat: low = c.flags & kControlLowBitsMask; break;
    default: break;
    }
    const bool controller =
        c.type == kControlJoystickAxis || c.type == kControlJoystickButton || c.type == kControlJoystickHat;
    return c.flags == ((c.flags & (kModifierAlt | kModifierCtrl | kModifierShift)) | low) &&
           (controller || c.device == 0);
}

int32_t readInt(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    // The input as a text.
    const std::string text(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    const std::string once = toText(fromText(text));
    fuzz::fuzzCheck(toText(fromText(once)) == once, "a written control text reads back as another control");
    // The first 16 bytes as a descriptor.
    if (size >= 16) {
        const ControlDescriptor c{readInt(data), readInt(data + 4), readInt(data + 8), readInt(data + 12)};
        const std::string written = toText(c);
        if (controlIsBindable(&c))
            fuzz::fuzzCheck(controlTextHolds(&c) != 0, "a bindable control has no text");
        // (Elements without a name are written as their head alone, which need not read back.)
        if (controlIsBindable(&c) && canonical(c))
            fuzz::fuzzCheck(same(fromText(written), c), "a control does not read back from its text");
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    for (const char* text : {"ALT+CTRL+SHIFT+F1", "CTRL+ALT+F1", "0x5A", "MOUSE_BUTTON02", "MOUSE_WHEEL",
                             "JOYSTICK02_POV01_UPRIGHT", "JOYSTICK01_SLIDER", "TRACKIR_Z-AXIS",
                             "SHIFT+JOYSTICK01_POV01_UP", "JOYSTICK99_BUTTON99", "NUMPADENTER"})
        seeds.emplace_back(std::string("text_") + text, text);
    auto descriptor = [](int32_t type, int32_t device, int32_t code, int32_t flags) {
        std::string bytes;
        for (int32_t v : {type, device, code, flags})
            for (int b = 0; b < 4; ++b) bytes += static_cast<char>(static_cast<uint32_t>(v) >> (8 * b));
        return bytes;
    };
    seeds.emplace_back("descriptor_hat", descriptor(6, 3, 1, 0x12));
    seeds.emplace_back("descriptor_button", descriptor(5, 98, 31, 0x41));
    seeds.emplace_back("descriptor_key", descriptor(1, 0, 0x1C, 0x21));
}
