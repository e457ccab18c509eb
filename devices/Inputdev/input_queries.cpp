// Queries by control descriptor: availability, value and the display names of devices and
// elements. Codes and controller indices from control files are checked before they index
// anything: a value is read only from an element that exists on a device at hand.
#include <cstdio>

#include "devices/Inputdev/input_manager.h"
#include "platform/id8/input.h"
#include "support/strings.h"

namespace inputdev {

using namespace plat::id8;

namespace {

bool inRange(int32_t value, int32_t count) { return value >= 0 && value < count; }

// Returns 1, the success result of the name queries, so that they can return the call directly.
int copyOut(char* out, int size, const char* text) {
    strCopy(out, text, size);
    return 1;
}

}  // namespace

int InputManager::available(const ControlDescriptor& c) const {
    // A key is always there, and so are the two tracker axes, with or without the device: a control
    // file may bind them on any machine. The other elements must exist on a device at hand.
    switch (c.type) {
    case kControlKey: return 1;
    case kControlTrackerAxis: return inRange(c.code, 2);
    default: return readable(c);
    }
}

// The guard for value: a nonzero result means that the device is there and the code fits its
// array. Keyboard, mouse and tracker are settled in the first switch; the remaining types go on to
// the controller list, where an unknown type ends as 0.
int InputManager::readable(const ControlDescriptor& c) const {
    switch (c.type) {
    case kControlKey: return keyboard_.device != nullptr && inRange(c.code, 256);
    case kControlMouseAxis:
        // The count reported for the mouse narrows the range further: with two axes, code 2 (the
        // wheel) is not readable.
        return mouse_.device != nullptr && inRange(c.code, 3) && c.code < mouse_.axisCount;
    case kControlMouseButton: return mouse_.device != nullptr && inRange(c.code, mouse_.buttonCount);
    case kControlTrackerAxis: return tracker_.present && inRange(c.code, 2);
    default: break;
    }
    const JoystickRecord* r = usable(c.device);
    if (r == nullptr) return 0;
    switch (c.type) {
    // The range check must stand first, since the code indexes kAxisBits. Code 3, the X rotation,
    // tests bit 0x10.
    case kControlJoystickAxis: return inRange(c.code, 8) && (r->axisMask & kAxisBits[c.code]) != 0;
    case kControlJoystickButton: return inRange(c.code, r->buttonCount);
    case kControlJoystickHat: {
        // A hat descriptor stands for one direction of the hat, carried in the low bits of its
        // flags. The centred position 0 cannot be asked for.
        const int32_t direction = c.flags & kControlLowBitsMask;
        return inRange(c.code, r->hatCount) && direction >= kHatUp && direction <= kHatUpLeft;
    }
    default: return 0;
    }
}

// Relies on readable for each index and for the controller record, which is why the record is used
// below without a null check. An unreadable element gives 0, the same as one at rest.
int InputManager::value(const ControlDescriptor& c) const {
    if (!readable(c)) return 0;
    switch (c.type) {
    case kControlKey: return keyboard_.keys[c.code];
    case kControlMouseAxis: return mouse_.position[c.code];
    case kControlMouseButton: return mouse_.buttons[c.code];
    case kControlTrackerAxis: return tracker_.value[c.code];
    default: break;
    }
    const JoystickRecord* r = usable(c.device);
    switch (c.type) {
    case kControlJoystickAxis: return r->axes[c.code];
    case kControlJoystickButton: return r->buttons[c.code];
    // Only the exact direction counts: a descriptor for up (1) gives 0 while the hat points
    // up-right (2).
    case kControlJoystickHat: return r->hats[c.code] == (c.flags & kControlLowBitsMask) ? 1 : 0;
    default: return 0;
    }
}

int InputManager::inpGetControlValue(const ControlDescriptor* control) {
    LockScope scope(lock_);
    if (control == nullptr) return 0;
    // The modifiers the descriptor names must be exactly those held.
    if ((control->flags & kModifierMask) != heldModifiers()) return 0;
    return value(*control);
}

int InputManager::inpIsControlAvailable(const ControlDescriptor* control) {
    LockScope scope(lock_);
    return control != nullptr ? available(*control) : 0;
}

int InputManager::inpGetControlName(const ControlDescriptor* control, char* out, int size) {
    if (control == nullptr || out == nullptr || size <= 0) return 0;
    Device* device = nullptr;
    switch (control->type) {
    case kControlKey: device = keyboard_.device; break;
    case kControlMouseAxis:
    case kControlMouseButton: device = mouse_.device; break;
    case kControlJoystickAxis:
    case kControlJoystickButton:
    case kControlJoystickHat: {
        // Looks the controller up with record, not usable, so a controller that is switched off
        // can still be named as long as it has its device.
        const JoystickRecord* r = record(control->device);
        device = r != nullptr ? r->device : nullptr;
        break;
    }
    case kControlTrackerAxis: return tracker_.present ? copyOut(out, size, "NaturalPoint") : 0;
    default: return 0;
    }
    DeviceInstance info;
    if (device == nullptr || failed(device->getDeviceInfo(&info))) return 0;
    // Depends on the order of the type values: the key and mouse types lie below
    // kControlJoystickAxis. The tracker has already returned above.
    if (control->type < kControlJoystickAxis) return copyOut(out, size, info.productName);
    int32_t id = 0;
    if (failed(device->getProperty(kPropJoystickId, kHowDevice, 0, &id))) return 0;
    char text[sizeof info.productName + 16];
    // The number tells controllers with the same product name apart. It is shown from 1, so id 0
    // gives "Name [1]".
    std::snprintf(text, sizeof text, "%s [%d]", info.productName, id + 1);
    return copyOut(out, size, text);
}

int InputManager::inpGetElementName(const ControlDescriptor* control, char* out, int size) {
    if (control == nullptr || out == nullptr || size <= 0) return 0;
    const int32_t code = control->code;
    Device* device = nullptr;
    uint32_t offset = 0;
    switch (control->type) {
    case kControlKey:
        if (!inRange(code, 256)) return 0;
        device = keyboard_.device;
        offset = static_cast<uint32_t>(code);
        break;
    case kControlMouseAxis:
    case kControlMouseButton:
        // Checks against the fixed layout of the mouse data, not the counts of the device at hand.
        // An element the device lacks is found out by getObjectInfo below.
        if (!inRange(code, control->type == kControlMouseAxis ? 3 : 4)) return 0;
        device = mouse_.device;
        // The device knows its elements by their offset in the data layout: axes take four bytes
        // each, buttons one. Axis code 2 becomes kMouseX + 8, button code 2 becomes kMouseButton0
        // + 2.
        offset = control->type == kControlMouseAxis ? kMouseX + 4 * static_cast<uint32_t>(code)
                                                    : kMouseButton0 + static_cast<uint32_t>(code);
        break;
    case kControlJoystickAxis:
    case kControlJoystickButton:
    case kControlJoystickHat: {
        const int32_t count = control->type == kControlJoystickAxis     ? 8
                              : control->type == kControlJoystickButton ? 32
                                                                        : 4;
        const JoystickRecord* r = record(control->device);
        if (r == nullptr || !inRange(code, count)) return 0;
        device = r->device;
        const auto c = static_cast<uint32_t>(code);
        // As with the mouse, but hats also take four bytes each: hat 1 lies at kJoyPov0 + 4.
        offset = control->type == kControlJoystickAxis     ? kJoyX + 4 * c
                 : control->type == kControlJoystickButton ? kJoyButton0 + c
                                                           : kJoyPov0 + 4 * c;
        break;
    }
    case kControlTrackerAxis: return tracker_.present ? copyOut(out, size, "TrackIR") : 0;
    default: return 0;
    }
    ObjectInstance object;
    if (device == nullptr || failed(device->getObjectInfo(&object, offset))) return 0;
    // The eight spare bytes hold the angle suffix of a hat, at most ":315".
    char text[sizeof object.name + 8];
    strCopy(text, object.name, sizeof text);
    const int32_t direction = control->flags & kControlLowBitsMask;
    if (control->type == kControlJoystickHat && direction >= kHatUp && direction <= kHatUpLeft) {
        char angle[8];
        // Directions count clockwise from up in steps of 45 degrees: 1 gives ":0", 3 gives ":90"
        // and 8 gives ":315". A hat descriptor without a direction keeps the plain element name.
        std::snprintf(angle, sizeof angle, ":%d", (direction - 1) * 45);
        strAppend(text, angle, sizeof text);
    }
    return copyOut(out, size, text);
}

}  // namespace inputdev
