// The system keyboard: 256 key states by key code (set-1 scan code, 0x80 for 0xE0 keys).
#include <cstring>

#include "platform/id8/device_base.h"
#include "platform/win/keyboard_layout.h"

namespace plat::id8 {
namespace {

// One number serves as event code, object offset, instance and index into the state: the A key is
// 0x1E in all four, so no table is needed between them.
class KeyboardDevice final : public DeviceBase {
public:
    explicit KeyboardDevice(Input* input) : DeviceBase(input, keyboardInstance()) {}

private:
    void fillCapabilities(Capabilities* out) const override {
        out->buttons = static_cast<uint32_t>(win::currentKeyboardLayout().keyCount());
    }

    void listObjects(std::vector<ObjectInstance>& out) const override {
        const win::KeyboardLayout& layout = win::currentKeyboardLayout();
        for (uint32_t code = 0; code < 256; ++code) {
            // Codes without a key in the layout are left out, so an object's place in the list is
            // not its offset.
            if (layout.virtualKey(code) == win::kVkNone) continue;
            ObjectInstance o;
            o.kind = kObjKey;
            o.offset = code;
            o.filter = kObjButtons;
            o.instance = code;
            copyName(o.name, sizeof(o.name), layout.keyName(code));
            out.push_back(o);
        }
    }

    // Writes 256 bytes whatever the layout, so the buffer must be that large.
    void writeState(void* out) override {
        auto* bytes = static_cast<uint8_t*>(out);
        for (int i = 0; i < 256; ++i) bytes[i] = keys_[i] ? kPressed : 0;
    }

    // Does not ask whether the device is acquired: a key pressed in the background still updates
    // keys_ and shows in the state after the next acquire().
    void handleRaw(const win::RawInputEvent& event) override {
        if (event.kind != win::RawInputEvent::kKey || event.code < 0 || event.code > 255) return;
        const bool down = event.value != 0;
        if (keys_[event.code] == down) return;  // auto-repeat: no change
        keys_[event.code] = down;
        record(static_cast<uint32_t>(event.code), down ? kPressed : 0, event.timeMs);
    }

    // Code 0 stands for the keyboard in a loss event; there is only one, so the device index is
    // not compared.
    bool lostEventIsMine(const win::RawInputEvent& event) const override { return event.code == 0; }

    bool keys_[256] = {};
};

}  // namespace

DeviceInstance keyboardInstance() {
    DeviceInstance d;
    d.instanceId = kSysKeyboard;
    d.type = kTypeKeyboard;
    copyName(d.instanceName, sizeof(d.instanceName), "Keyboard");
    copyName(d.productName, sizeof(d.productName), "Keyboard");
    return d;
}

DeviceBase* newKeyboardDevice(Input* input) { return new KeyboardDevice(input); }

}  // namespace plat::id8
