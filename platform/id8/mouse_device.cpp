// The system mouse: relative X, Y and wheel, four buttons.
#include <algorithm>

#include "platform/id8/device_base.h"

namespace plat::id8 {
namespace {

// Four entries, matching the upper limit in buttonCount(), which bounds the index in listObjects.
constexpr const char* kButtonNames[4] = {"Left Button", "Right Button", "Middle Button", "Button 4"};

// Buttons are kept as levels, movement as a sum since the last state read. Each movement is also
// recorded by itself, so the buffer and the state can be read independently.
class MouseDevice final : public DeviceBase {
public:
    explicit MouseDevice(Input* input) : DeviceBase(input, mouseInstance()) {}

private:
    uint32_t buttonCount() const {
        // A mouse with five buttons counts as four, the number the state has room for; a negative
        // answer counts as none.
        return static_cast<uint32_t>(std::clamp(window()->systemMetric(win::kMetricMouseButtons), 0, 4));
    }

    void fillCapabilities(Capabilities* out) const override {
        out->axes = 3;
        out->buttons = buttonCount();
    }

    void listObjects(std::vector<ObjectInstance>& out) const override {
        const struct {
            uint32_t kind;
            uint32_t offset;
            const char* name;
        } axes[3] = {
            {kObjXAxis, kMouseX, "X Axis"}, {kObjYAxis, kMouseY, "Y Axis"}, {kObjZAxis, kMouseZ, "Wheel"}};
        for (uint32_t i = 0; i < 3; ++i) {
            ObjectInstance o;
            o.kind = axes[i].kind;
            o.offset = axes[i].offset;
            o.filter = kObjAxes;
            o.instance = i;
            copyName(o.name, sizeof(o.name), axes[i].name);
            out.push_back(o);
        }
        for (uint32_t b = 0; b < buttonCount(); ++b) {
            ObjectInstance o;
            o.kind = kObjButton;
            o.offset = kMouseButton0 + b;
            o.filter = kObjButtons;
            o.instance = b;
            copyName(o.name, sizeof(o.name), kButtonNames[b]);
            out.push_back(o);
        }
    }

    // Reading has a side effect: the sums start again at 0, so a second read straight after gives
    // no movement, while held buttons still read as pressed.
    void writeState(void* out) override {
        auto* state = static_cast<MouseState*>(out);
        state->x = moved_[0];
        state->y = moved_[1];
        state->z = moved_[2];
        for (int b = 0; b < 4; ++b) state->buttons[b] = buttons_[b] ? kPressed : 0;
        moved_[0] = moved_[1] = moved_[2] = 0;
    }

    // Movement left from before the acquisition must not appear in the first state read.
    void onAcquire() override { moved_[0] = moved_[1] = moved_[2] = 0; }

    void move(int axis, int32_t delta, uint32_t timeMs) {
        // Movement counts only while acquired. Buttons have no such check in handleRaw, so their
        // levels stay right in between.
        if (!acquired()) return;
        moved_[axis] += delta;
        // The record holds the single step, not the sum: moves of 5 and 2 give two records, 5 and
        // 2, but 7 in the state. A negative step keeps its bits through the cast, and a reader
        // casts it back to int32_t.
        record(static_cast<uint32_t>(axis) * 4, static_cast<uint32_t>(delta), timeMs);
    }

    void handleRaw(const win::RawInputEvent& event) override {
        using K = win::RawInputEvent;
        switch (event.kind) {
        case K::kMouseMove:
            // Code 0 is X and 1 is Y; the wheel comes as its own event kind and uses slot 2.
            if (event.code == 0 || event.code == 1) move(event.code, event.value, event.timeMs);
            break;
        case K::kMouseWheel: move(2, event.value, event.timeMs); break;
        case K::kMouseButton: {
            if (event.code < 0 || event.code > 3) return;
            const bool down = event.value != 0;
            // Only changes are recorded, so a repeated press leaves no second record.
            if (buttons_[event.code] == down) return;
            buttons_[event.code] = down;
            record(kMouseButton0 + static_cast<uint32_t>(event.code), down ? kPressed : 0, event.timeMs);
            break;
        }
        default: break;
        }
    }

    bool lostEventIsMine(const win::RawInputEvent& event) const override { return event.code == 1; }

    int32_t moved_[3] = {};
    bool buttons_[4] = {};
};

}  // namespace

DeviceInstance mouseInstance() {
    DeviceInstance d;
    d.instanceId = kSysMouse;
    d.type = kTypeMouse;
    copyName(d.instanceName, sizeof(d.instanceName), "Mouse");
    copyName(d.productName, sizeof(d.productName), "Mouse");
    return d;
}

DeviceBase* newMouseDevice(Input* input) { return new MouseDevice(input); }

}  // namespace plat::id8
