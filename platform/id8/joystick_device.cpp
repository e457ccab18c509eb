// A game controller of the window's list: up to eight axes with range, dead zone and saturation,
// four hats and 32 buttons in the 80-byte joystick state.
#include <cmath>
#include <cstdio>

#include "platform/id8/device_base.h"

namespace plat::id8 {
namespace {

// Indexed by axis number, like kAxisNames below. The last two axes share one kind, so listObjects
// starts their instance numbers again at 0.
constexpr uint32_t kAxisKinds[8] = {kObjXAxis,  kObjYAxis,  kObjZAxis,  kObjRxAxis,
                                    kObjRyAxis, kObjRzAxis, kObjSlider, kObjSlider};
constexpr const char* kAxisNames[8] = {"X Axis",     "Y Axis",     "Z Axis", "X Rotation",
                                       "Y Rotation", "Z Rotation", "Slider", "Slider 2"};

// deadZone and saturation are in ten-thousandths of the travel from the centre to one end, the
// unit of part in scaleAxis. By default the end of the range is reached only at full travel.
struct AxisSettings {
    int32_t min = 0;
    int32_t max = 65535;
    int32_t deadZone = 0;
    int32_t saturation = 10000;
};

// A raw value (-32768..32767, centred at 0) through dead zone and saturation into the range.
int32_t scaleAxis(int32_t raw, const AxisSettings& s) {
    // The negative side has one step more, so each side has its own divisor and both ends come out
    // at exactly -1 and 1.
    const double unit = raw >= 0 ? raw / 32767.0 : raw / 32768.0;
    const double part = std::fabs(unit) * 10000.0;
    double t = 0.0;
    if (part <= s.deadZone) {
        t = 0.0;
    } else if (part >= s.saturation) {
        t = 1.0;
    } else {
        // Reached only with deadZone < part < saturation, so the divisor is above zero even if the
        // two settings are equal or swapped. With dead zone 2000 and saturation 9000, part 5500
        // gives 3500 / 7000 = 0.5, which is 500 in a range of -1000..1000.
        t = (part - s.deadZone) / (s.saturation - s.deadZone);
    }
    if (unit < 0) t = -t;
    // Widened to double first, since min + max or max - min can exceed 32 bits. In the default
    // range the centre is 32767.5, so an axis at rest reads 32768 after rounding.
    const double centre = (static_cast<double>(s.min) + s.max) / 2.0;
    const double half = (static_cast<double>(s.max) - s.min) / 2.0;
    double v = std::round(centre + t * half);
    if (v < s.min) v = s.min;
    if (v > s.max) v = s.max;
    return static_cast<int32_t>(v);
}

// Events update raw_, hats_ and buttons_ and go on to record(); writeState builds a whole state
// from the same fields. Axes are stored unscaled, so a new range or dead zone applies to the next
// state read without a new event, while a record holds the value as scaled when its event came.
class JoystickDevice final : public DeviceBase {
public:
    JoystickDevice(Input* input, int index, const win::ControllerInfo& info)
        : DeviceBase(input, controllerInstance(index, info)), index_(index), info_(info) {
        // Zero is a direction a hat can report, so hats left at 0 would seem pushed.
        for (uint32_t& p : hats_) p = kPovCentred;
    }

private:
    void fillCapabilities(Capabilities* out) const override {
        out->axes = static_cast<uint32_t>(info_.axes);
        out->buttons = static_cast<uint32_t>(info_.buttons);
        out->povs = static_cast<uint32_t>(info_.hats);
        if (info_.forceFeedback) out->flags |= kCapsForceFeedback;
    }

    void listObjects(std::vector<ObjectInstance>& out) const override {
        for (int a = 0; a < info_.axes; ++a) {
            ObjectInstance o;
            o.kind = kAxisKinds[a];
            // Four bytes per axis, so axis 6, the first slider, is at 24. handleRaw records with
            // the same offsets and axesOf turns them back into indexes.
            o.offset = static_cast<uint32_t>(a) * 4;
            o.filter = kObjAxes;
            o.instance = a < 6 ? static_cast<uint32_t>(a) : static_cast<uint32_t>(a - 6);
            copyName(o.name, sizeof(o.name), kAxisNames[a]);
            out.push_back(o);
        }
        for (int h = 0; h < info_.hats; ++h) {
            ObjectInstance o;
            o.kind = kObjPov;
            o.offset = kJoyPov0 + static_cast<uint32_t>(h) * 4;
            o.filter = kObjPovs;
            o.instance = static_cast<uint32_t>(h);
            if (h == 0)
                copyName(o.name, sizeof(o.name), "Hat Switch");
            else
                std::snprintf(o.name, sizeof(o.name), "Hat Switch %d", h + 1);
            out.push_back(o);
        }
        for (int b = 0; b < info_.buttons; ++b) {
            ObjectInstance o;
            o.kind = kObjButton;
            o.offset = kJoyButton0 + static_cast<uint32_t>(b);
            o.filter = kObjButtons;
            o.instance = static_cast<uint32_t>(b);
            std::snprintf(o.name, sizeof(o.name), "Button %d", b + 1);
            out.push_back(o);
        }
    }

    void writeState(void* out) override {
        auto* state = static_cast<JoystickState*>(out);
        *state = JoystickState{};
        int32_t axes[8] = {};
        // Axes the controller lacks stay at 0, not at the centre of their range.
        for (int a = 0; a < info_.axes; ++a) axes[a] = scaleAxis(raw_[a], axes_[a]);
        state->x = axes[0];
        state->y = axes[1];
        state->z = axes[2];
        state->rx = axes[3];
        state->ry = axes[4];
        state->rz = axes[5];
        state->sliders[0] = axes[6];
        state->sliders[1] = axes[7];
        for (int h = 0; h < 4; ++h) state->povs[h] = h < info_.hats ? hats_[h] : kPovCentred;
        for (int b = 0; b < info_.buttons; ++b) state->buttons[b] = buttons_[b] ? kPressed : 0;
    }

    void handleRaw(const win::RawInputEvent& event) override {
        using K = win::RawInputEvent;
        if (event.device != index_) return;
        switch (event.kind) {
        case K::kJoyAxis:
            if (event.code < 0 || event.code >= info_.axes) return;
            // Held to the limits scaleAxis divides by: 40000 becomes 32767. Unlike buttons and
            // hats, an axis is recorded even when its value has not changed.
            raw_[event.code] = event.value < -32768 ? -32768 : event.value > 32767 ? 32767 : event.value;
            record(static_cast<uint32_t>(event.code) * 4,
                   static_cast<uint32_t>(scaleAxis(raw_[event.code], axes_[event.code])), event.timeMs);
            break;
        case K::kJoyButton: {
            if (event.code < 0 || event.code >= info_.buttons) return;
            const bool down = event.value != 0;
            if (buttons_[event.code] == down) return;
            buttons_[event.code] = down;
            record(kJoyButton0 + static_cast<uint32_t>(event.code), down ? kPressed : 0, event.timeMs);
            break;
        }
        case K::kJoyHat: {
            if (event.code < 0 || event.code >= info_.hats) return;
            // A negative value means centred; others wrap at a full turn, so 36000 becomes 0 and
            // 45000 becomes 9000.
            const uint32_t value = event.value < 0 ? kPovCentred : static_cast<uint32_t>(event.value % 36000);
            if (hats_[event.code] == value) return;
            hats_[event.code] = value;
            record(kJoyPov0 + static_cast<uint32_t>(event.code) * 4, value, event.timeMs);
            break;
        }
        case K::kJoyRemoved:
            attached_ = false;
            lose();
            break;
        case K::kJoyAdded: {
            // Plugged in again at the same place: the controller's description may have changed.
            win::ControllerInfo info;
            // If the window gives no description, the former one stays.
            if (window()->controllerInfo(index_, &info)) info_ = info;
            attached_ = true;
            break;
        }
        default: break;
        }
    }

    bool attached() const override { return attached_; }
    bool polled() const override { return true; }

    // The code tells the kind of device that was lost: 0 keyboard, 1 mouse, 2 controller. Only
    // controllers need the index as well.
    bool lostEventIsMine(const win::RawInputEvent& event) const override {
        return event.code == 2 && event.device == index_;
    }

    // Which axes a property names: all of them (whole device) or the one at the offset.
    Result axesOf(uint32_t how, uint32_t object, int& first, int& last) const {
        if (how == kHowDevice) {
            if (object != 0) return kErrInvalidParam;
            first = 0;
            // All eight, even those the controller lacks, so the settings are in place if a replug
            // brings more axes.
            last = 7;
            return kOk;
        }
        if (how != kHowByOffset) return kErrInvalidParam;
        // The offset must be the start of an axis that is present: with four axes, 12 gives axis
        // 3, 6 falls inside an axis and 16 lies past the last.
        if (object % 4 != 0 || object / 4 >= static_cast<uint32_t>(info_.axes)) return kErrObjectNotFound;
        first = last = static_cast<int>(object / 4);
        return kOk;
    }

    // Only the range uses b. An unsupported property returns in the first pass, before any setting
    // has changed.
    Result setAxisProperty(uint32_t property, uint32_t how, uint32_t object, int32_t a, int32_t b) override {
        int first = 0, last = 0;
        Result r = axesOf(how, object, first, last);
        if (failed(r)) return r;
        for (int i = first; i <= last; ++i) {
            if (property == kPropRange) {
                axes_[i].min = a;
                axes_[i].max = b;
            } else if (property == kPropDeadZone) {
                axes_[i].deadZone = a;
            } else if (property == kPropSaturation) {
                axes_[i].saturation = a;
            } else {
                return kErrUnsupported;
            }
        }
        return kOk;
    }

    Result getAxisProperty(uint32_t property, uint32_t how, uint32_t object, int32_t* a,
                           int32_t* b) override {
        // Answered before axesOf, since the number belongs to the device as a whole and an axis
        // offset must be refused.
        if (property == kPropJoystickId) {
            if (how != kHowDevice || object != 0) return kErrInvalidParam;
            *a = index_;
            return kOk;
        }
        int first = 0, last = 0;
        Result r = axesOf(how, object, first, last);
        if (failed(r)) return r;
        // For the whole device this is axis 0, even if the axes have been given different
        // settings.
        const AxisSettings& s = axes_[first];
        switch (property) {
        case kPropRange:
            *a = s.min;
            *b = s.max;
            return kOk;
        case kPropDeadZone: *a = s.deadZone; return kOk;
        case kPropSaturation: *a = s.saturation; return kOk;
        default: return kErrUnsupported;
        }
    }

    int index_;
    // Its counts bound the loops over the fixed arrays, so they must not exceed 8 axes, 4 hats and
    // 32 buttons.
    win::ControllerInfo info_;
    bool attached_ = true;
    int32_t raw_[8] = {};
    uint32_t hats_[4];
    bool buttons_[32] = {};
    AxisSettings axes_[8];
};

}  // namespace

DeviceInstance controllerInstance(int index, const win::ControllerInfo& info) {
    DeviceInstance d;
    d.instanceId = joystickInstance(index);
    d.type = kTypeJoystick;
    copyName(d.instanceName, sizeof(d.instanceName), info.name);
    copyName(d.productName, sizeof(d.productName), info.name);
    d.controllerIndex = index;
    d.nativeId = info.nativeId;
    return d;
}

// Returns nullptr when the window cannot describe a controller at this index, so the caller must
// check.
DeviceBase* newJoystickDevice(Input* input, int index) {
    win::ControllerInfo info;
    if (!input->window()->controllerInfo(index, &info)) return nullptr;
    return new JoystickDevice(input, index, info);
}

}  // namespace plat::id8
