/*
 * Turns a bound input into display text and records which control map an option file uses. The
 * display text is put together from the device and element names, which the input manager looks
 * up, with the modifier prefix between them. Output buffers are emptied before the lookups, so no
 * old text survives a failed one.
 */
#include "menus/capturekit/binding_text.h"

#include <string>

#include "support/ini_file.h"
#include "support/interfaces/inp.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kNameSize = 128;

}  // namespace

void bindingModifierPrefix(InpInterface* inp, int32_t state, char* out, int size) {
    if (out == nullptr || size <= 0) return;
    out[0] = '\0';
    if (inp == nullptr) return;
    static constexpr struct {
        int32_t bit;
        int32_t key;
    } kModifiers[] = {{kModifierShift, 42}, {kModifierCtrl, 29}, {kModifierAlt, 56}};
    std::string prefix;
    // Table order sets the prefix order, whatever order the keys went down in: a state of 0x30
    // gives the Shift name, then the Ctrl name. A key whose name lookup fails is left out along
    // with its "+".
    for (const auto& m : kModifiers) {
        if ((state & m.bit) == 0) continue;
        const ControlDescriptor key{kControlKey, 0, m.key, 0};
        char name[kNameSize] = {};
        if (inp->inpGetElementName(&key, name, kNameSize)) prefix += std::string(name) + "+";
    }
    strCopy(out, prefix.c_str(), size);
}

int bindingInputNames(InpInterface* inp, const ControlDescriptor& input, int maskHatDirection, char* device,
                      char* element, int size) {
    device[0] = element[0] = '\0';
    if (inp == nullptr) return 0;
    // The hat's low flag bits are cleared in a copy, so the caller's binding keeps its direction.
    ControlDescriptor named = input;
    if (maskHatDirection && named.type == kControlJoystickHat) named.flags &= ~kControlLowBitsMask;
    return inp->inpGetControlName(&named, device, size) && inp->inpGetElementName(&named, element, size);
}

int bindingInputText(InpInterface* inp, const ControlDescriptor* input, char* out, int size) {
    if (out == nullptr || size <= 0) return 0;
    out[0] = '\0';
    char device[kNameSize], element[kNameSize], prefix[3 * kNameSize];
    if (input == nullptr || !bindingInputNames(inp, *input, 0, device, element, kNameSize)) return 0;
    bindingModifierPrefix(inp, input->flags, prefix, sizeof prefix);
    const std::string text = std::string(device) + ": " + prefix + element;
    strCopy(out, text.c_str(), size);
    return 1;
}

void bindingStoreMapName(IniFile* options, const char* section, const char* mapName) {
    if (options == nullptr || mapName == nullptr) return;
    char stored[260] = {};
    options->iniGetString(section, "Bindings", "", stored, sizeof stored);
    char storedName[260];
    pathStripExtension(stored, storedName, sizeof storedName);
    char file[260];
    pathSetDefaultExtension(mapName, "INI", file, sizeof file);
    char mapBase[260];
    pathStripExtension(file, mapBase, sizeof mapBase);
    // Both names are compared without their extensions: with "Custom.ini" stored and "Custom"
    // passed in, file is "Custom.INI", both bases are "Custom" and nothing is written.
    if (stored[0] != 0 && strEqual(storedName, mapBase, 0)) return;
    options->iniSetString(section, "Bindings", file);
}
