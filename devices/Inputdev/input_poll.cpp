// The per-frame poll: keyboard, mouse, controllers and head tracker, in this order.
#include "devices/Inputdev/input_manager.h"
#include "platform/id8/input.h"
#include "platform/tracker/tracker.h"
#include "support/interfaces/app.h"
#include "support/module_globals.h"

namespace inputdev {

using namespace plat::id8;

namespace {

// The device was taken away or is not acquired: it has to be acquired again.
bool lostInput(Result r) { return r == kErrInputLost || r == kErrNotAcquired; }

// Without a registered APP interface the program counts as inactive, so inpUpdate keeps the
// devices released.
bool applicationActive() {
    AppInterface* app = moduleGlobals().app;
    return app != nullptr && app->appIsActive() != 0;
}

}  // namespace

// The message lives on the stack, so the pointer handed to the event function is good only until
// that function returns. An element without an installed function is dropped here, which spares
// the button, key and hat polls a null check.
void InputManager::send(InputEventFunction function, int32_t type, int32_t device, int32_t code,
                        int32_t state) {
    if (function == nullptr) return;
    const InputMessage message{type, device, code, state};
    function(&message);
}

// Turns the answer of axisMovement into an event: 1 (movement starts) and 0 (movement ends) are
// sent as the low part of the state beside the held modifiers, and -1 sends nothing. With Shift
// held, the start of a movement arrives as kModifierShift | 1.
void InputManager::runAxisRule(InputEventFunction function, AxisMotion& motion, int32_t value,
                               int32_t threshold, int32_t type, int32_t device, int32_t code) {
    const int change = axisMovement(motion, value, threshold);
    if (change >= 0) send(function, type, device, code, heldModifiers() | change);
}

void InputManager::inpUpdate() {
    // The lock stays held while the event functions run inside the polls. A function that calls a
    // locking query from the same thread enters the lock again, while other threads wait for the
    // whole update.
    LockScope scope(lock_);
    if (!initialized_) return;
    if (!applicationActive()) {
        // Runs on each update while the program is inactive. Clearing acquired_ makes the first
        // active update acquire the devices again before it reads them.
        acquireAll(false);
        acquired_ = 0;
        return;
    }
    if (!acquired_) {
        acquireAll(true);
        acquired_ = 1;
    }
    // The keyboard goes first because the later polls take their modifier bits from
    // keyboard_.keys. A Shift pressed since the last frame thus already counts for this frame's
    // mouse, controller and tracker events.
    if (keyboard_.device != nullptr) pollKeyboard();
    if (mouse_.device != nullptr) pollMouse();
    for (int32_t i = 0; i < joysticks_.count(); ++i) {
        if (JoystickRecord* r = usable(i)) pollJoystick(*r);
    }
    if (tracker_.present) pollTracker();
}

void InputManager::pollKeyboard() {
    DeviceObjectData data[kBufferRecords];
    // Goes in as the capacity of data and comes back as the number of records read, so it must be
    // set again before each read.
    uint32_t count = kBufferRecords;
    Result r = keyboard_.device->getDeviceData(data, &count, 0);
    if (lostInput(r)) {
        dbgPrint("...Keyboard Device is lost, attempting to re-aquire...");
        r = keyboard_.device->acquire();
        if (failed(r)) dbgPrint("...failed to re-acquire Keyboard Device! <HRESULT: %d>", r);
        // Returns even when the device was acquired again; its records are read from the next
        // update on.
        return;
    }
    if (failed(r)) {
        dbgPrint("Failed to get device data from Keyboard Device! <HRESULT: %d>", r);
        return;
    }
    for (uint32_t i = 0; i < count && i < kBufferRecords; ++i) {
        const uint32_t code = data[i].offset;
        // The offset of a keyboard record is the key code, and keys has 256 entries.
        if (code > 255) continue;
        const uint8_t pressed = (data[i].data & kPressed) != 0 ? 1 : 0;
        // Only a change of state is reported, so a second press record without a release between
        // them sends nothing.
        if (pressed == keyboard_.keys[code]) continue;
        keyboard_.keys[code] = pressed;
        // The new state is already stored, so a modifier key would otherwise report itself.
        // Pressing left Shift with Ctrl held sends kModifierCtrl | 1, without the Shift bit;
        // pressing a letter key with Shift held sends kModifierShift | 1.
        const int32_t modifiers = heldModifiers() & ~ownModifierBit(static_cast<int>(code));
        send(keyboard_.event, kControlKey, 0, static_cast<int32_t>(code), modifiers | pressed);
    }
}

void InputManager::pollMouse() {
    DeviceObjectData data[kBufferRecords];
    uint32_t count = kBufferRecords;
    Result r = mouse_.device->getDeviceData(data, &count, 0);
    if (lostInput(r)) {
        dbgPrint("...Mouse Device is lost, attempting to re-acquire...");
        r = mouse_.device->acquire();
        if (failed(r)) dbgPrint("...failed to re-acquire Mouse Device! <HRESULT: %d>", r);
        return;
    }
    if (failed(r)) {
        dbgPrint("Failed to get device data from Mouse Device! <HRESULT: %d>", r);
        return;
    }
    for (uint32_t i = 0; i < count && i < kBufferRecords; ++i) {
        const uint32_t offset = data[i].offset;
        const auto delta = static_cast<int32_t>(data[i].data);
        if (offset == kMouseX || offset == kMouseY || offset == kMouseZ) {
            // The axis offsets lie four bytes apart, so the division gives the index into
            // position: 0 for x, 1 for y, 2 for the wheel.
            int32_t& axis = mouse_.position[offset / 4];
            // Mouse records carry relative movement, which is summed into a position. Saturation
            // keeps a long run of wheel steps from overflowing, since the wheel is not held inside
            // the area.
            axis = saturatingAdd(axis, delta);
            continue;
        }
        if (offset < kMouseButton0 || offset > kMouseButton0 + 3) continue;
        uint32_t button = offset - kMouseButton0;
        // The exclusive or exchanges buttons 0 and 1 and comes before the comparison, so buttons,
        // the events and the queries share the swapped numbering. Buttons 2 and 3 keep their
        // numbers.
        if (mouse_.swapped && button < 2) button ^= 1;
        const uint8_t pressed = (data[i].data & kPressed) != 0 ? 1 : 0;
        if (pressed == mouse_.buttons[button]) continue;
        mouse_.buttons[button] = pressed;
        send(mouse_.event, kControlMouseButton, 0, static_cast<int32_t>(button), heldModifiers() | pressed);
    }
    // Held inside the area (written out: the area may be given with left > right).
    int32_t* p = mouse_.position;
    // The order of the checks decides a reversed area: with left 100 and right 0, an x of 50 is
    // first raised to 100 and then lowered to 0, so the right edge wins. Likewise the bottom edge
    // wins in y.
    if (p[0] < mouse_.left) p[0] = mouse_.left;
    if (p[0] > mouse_.right) p[0] = mouse_.right;
    if (p[1] < mouse_.top) p[1] = mouse_.top;
    if (p[1] > mouse_.bottom) p[1] = mouse_.bottom;
    // Leaving here keeps firstPoll set, so the starting values are taken on the first poll that
    // has an axis function to report to.
    if (mouse_.axisEvent == nullptr) return;
    for (int32_t axis = 0; axis < 3; ++axis) {
        // The first poll only records where the axis stands. Otherwise a cursor at x = 400
        // compared with a last value of 0 would exceed the threshold and report a movement nobody
        // made.
        if (mouse_.firstPoll)
            mouse_.motion[axis].last = p[axis];
        else
            runAxisRule(mouse_.axisEvent, mouse_.motion[axis], p[axis], mouse_.threshold, kControlMouseAxis,
                        0, axis);
    }
    mouse_.firstPoll = 0;
}

// Compares a snapshot of the whole controller with the one kept from the previous poll, so a
// button pressed and released between two polls goes unnoticed. A lost device, whether poll or
// getDeviceState reports it, ends at the acquire at the bottom; other failures are logged and
// leave the record unchanged.
void InputManager::pollJoystick(JoystickRecord& record) {
    Device* device = record.device;
    Result r = device->poll();
    if (succeeded(r)) {
        JoystickState state;
        r = device->getDeviceState(sizeof state, &state);
        if (succeeded(r)) {
            const int32_t modifiers = heldModifiers();
            uint8_t buttons[32];
            for (int32_t b = 0; b < 32; ++b) buttons[b] = (state.buttons[b] & kPressed) != 0 ? 1 : 0;
            // Events go out before the record is updated below, so an event function that queries
            // this controller still gets the values of the previous poll. The new state is in the
            // message.
            for (int32_t b = 0; b < record.buttonCount; ++b) {
                if (buttons[b] != record.buttons[b])
                    send(record.event, kControlJoystickButton, record.index, b, modifiers | buttons[b]);
            }
            int32_t hats[4];
            for (int32_t h = 0; h < 4; ++h) hats[h] = hatDirection(state.povs[h]);
            for (int32_t h = 0; h < record.hatCount; ++h) {
                // The state carries the new direction, with 0 for a return to the centre. A hat
                // that goes straight from up (1) to right (3) sends one event with 3, not a
                // release and a press.
                if (hats[h] != record.hats[h])
                    send(record.event, kControlJoystickHat, record.index, h, modifiers | hats[h]);
            }
            const int32_t axes[8] = {state.x,  state.y,  state.z,          state.rx,
                                     state.ry, state.rz, state.sliders[0], state.sliders[1]};
            if (record.axisEvent != nullptr) {
                for (int32_t a = 0; a < 8; ++a) {
                    if (record.firstPoll)
                        record.motion[a].last = axes[a];
                    else
                        runAxisRule(record.axisEvent, record.motion[a], axes[a], record.thresholds[a],
                                    kControlJoystickAxis, record.index, a);
                }
                record.firstPoll = 0;
            }
            // The snapshot is stored whole, including elements beyond the controller's counts, and
            // with or without event functions, because the queries read from it.
            for (int32_t a = 0; a < 8; ++a) record.axes[a] = axes[a];
            for (int32_t h = 0; h < 4; ++h) record.hats[h] = hats[h];
            for (int32_t b = 0; b < 32; ++b) record.buttons[b] = buttons[b];
            return;
        }
        if (!lostInput(r)) {
            dbgPrint("Failed to get device status from Joystick Device %d! <HRESULT: %d>", record.index, r);
            return;
        }
    } else if (!lostInput(r)) {
        dbgPrint("Unable to poll Joystick Device %d! <HRESULT: %d>", record.index, r);
        return;
    }
    dbgPrint("...Joystick Device %d is lost!, attempting to re-aquire...", record.index);
    r = device->acquire();
    if (failed(r)) dbgPrint("...failed to re-acquire Joystick Device %d! <HRESULT: %d>", record.index, r);
}

void InputManager::pollTracker() {
    plat::tracker::DataFrame frame;
    // Without a new frame the last values stay readable and no axis event is sent, not even the
    // end of a movement.
    if (tracker_.client->getData(&frame) != plat::tracker::kOk) return;
    // The sign is reversed before the fraction is cut off: a yaw of 12.7 is kept as -12.
    tracker_.value[0] = truncateToInt32(-frame.yaw);
    tracker_.value[1] = truncateToInt32(-frame.pitch);
    for (int32_t axis = 0; axis < 2; ++axis) {
        AxisMotion& motion = tracker_.motion[axis];
        const int32_t v = tracker_.value[axis];
        // The rule of axisMovement written out, so that the last value also follows large changes
        // while no axis function is installed; a function installed later is not told of old
        // travel. With a threshold of 168 and a last value of 0, a value of 200 starts a movement,
        // 210 on the next poll ends it, and 215 after that sends nothing.
        const bool moved = axisDistance(motion.last, v) > tracker_.threshold;
        // Must come before moving is changed below: the poll that ends a movement also takes over
        // its value.
        if (moved || motion.moving) motion.last = v;
        if (tracker_.axisEvent == nullptr) continue;
        if (moved) {
            motion.moving = 1;
            send(tracker_.axisEvent, kControlTrackerAxis, 0, axis, heldModifiers() | 1);
        } else if (motion.moving) {
            motion.moving = 0;
            send(tracker_.axisEvent, kControlTrackerAxis, 0, axis, heldModifiers());
        }
    }
}

}  // namespace inputdev
