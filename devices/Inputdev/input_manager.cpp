/*
 * Opens the keyboard, the mouse, the attached game controllers and an optional head tracker, and
 * answers queries about their last known state. start() creates the devices and exit() releases
 * them; inpInitialize acquires or releases them as a group in between. A part that fails to open
 * is logged or left out, and its queries then give 0. Controllers are addressed by their position
 * in a list of records, and a record whose set-up failed stays there without a device so that the
 * numbers of the others hold. The queries read the stored state without taking the lock, while
 * flushing, acquiring, exit and setting callbacks take it.
 */
#include "devices/Inputdev/input_manager.h"

#include <new>

#include "platform/id8/input.h"
#include "platform/tracker/tracker.h"
#include "platform/win/window.h"
#include "support/module_globals.h"

namespace inputdev {

using namespace plat::id8;

namespace {

// With no record array the buffered events are dropped instead of copied out. The count equals the
// buffer size set on the keyboard and the mouse, so one call covers a full buffer.
void discardBuffer(Device* device) {
    uint32_t count = kBufferRecords;
    device->getDeviceData(nullptr, &count, 0);
}

}  // namespace

InputManager::InputManager() { lock_.init(5); }

InputManager::~InputManager() = default;

// --- Start and exit ---

void InputManager::start(void* instanceHandle, void* windowHandle, const char* trackerSettings) {
    // Stored first because the set-up steps below tie their devices to this window.
    window_ = windowHandle;
    const Result r = createInput(instanceHandle, kVersion, &input_);
    // Without the input object no device can be created, so the tracker is skipped as well and the
    // queries keep giving 0.
    if (failed(r) || input_ == nullptr) {
        dbgPrint("Unable to create Inputdev8 Object! <HRESULT: %d>", r);
        input_ = nullptr;
        return;
    }
    setUpKeyboard();
    setUpMouse();
    setUpControllers();
    setUpTracker(trackerSettings);
}

// The device reaches keyboard_ only after all its settings succeeded, so a non-null
// keyboard_.device means a fully set up keyboard.
void InputManager::setUpKeyboard() {
    Device* device = nullptr;
    Result r = input_->createDevice(kSysKeyboard, &device);
    if (failed(r)) {
        dbgPrint("Unable to create Inputdev Keyboard Device! <HRESULT: %d>", r);
        return;
    }
    const char* failure = nullptr;
    // The chain ends at the first step that fails, so r and failure describe the same step in the
    // log.
    if (failed(r = device->setDataFormat(kFormatKeyboard)))
        failure = "Unable to set Keyboard Device Data Format! <HRESULT: %d>";
    else if (failed(r = device->setCooperativeLevel(window_,
                                                    kCoopNonExclusive | kCoopForeground | kCoopNoWinKey)))
        failure = "Unable to set Keyboard Device Cooperative Level! <HRESULT: %d>";
    else if (failed(r = device->setProperty(kPropBufferSize, kHowDevice, 0, kBufferRecords)))
        failure = "Unable to set Keyboard Device Buffer size! <HRESULT: %d>";
    if (failure != nullptr) {
        dbgPrint(failure, r);
        device->release();
        return;
    }
    keyboard_.device = device;
    flushKeyboard();
}

void InputManager::setUpMouse() {
    Device* device = nullptr;
    Result r = input_->createDevice(kSysMouse, &device);
    if (failed(r)) {
        dbgPrint("Unable to create Inputdev Mouse Device! <HRESULT: %d>", r);
        return;
    }
    const char* failure = nullptr;
    if (failed(r = device->setDataFormat(kFormatMouse)))
        failure = "Unable to set Mouse Device Data Format! <HRESULT: %d>";
    else if (failed(r = device->setCooperativeLevel(window_, kCoopExclusive | kCoopForeground)))
        failure = "Unable to set Mouse Device Cooperative Level! <HRESULT: %d>";
    // The counts are read between the two groups of settings, so a later failure has to take them
    // back.
    if (failure == nullptr) {
        Capabilities caps;
        device->getCapabilities(&caps);
        mouse_.axisCount = static_cast<int32_t>(caps.axes);
        // At most 4 buttons are counted, and inpGetMouseButton uses this count as its limit: a
        // mouse with 8 buttons reports 4, and a query for button 5 gives 0.
        mouse_.buttonCount = static_cast<int32_t>(caps.buttons < 4 ? caps.buttons : 4);
        if (failed(r = device->setProperty(kPropBufferSize, kHowDevice, 0, kBufferRecords)))
            failure = "Unable to set Mouse Device Buffer size! <HRESULT: %d>";
    }
    if (failure != nullptr) {
        dbgPrint(failure, r);
        device->release();
        // The counts may already be set when the buffer size is refused; zeroing them makes every
        // button query give 0.
        mouse_.axisCount = mouse_.buttonCount = 0;
        return;
    }
    // The mouse is acquired right here, while the set-up of the keyboard and the controllers
    // leaves that to acquireAll.
    device->acquire();
    mouse_.device = device;
    plat::win::Window* window = plat::win::windowFromHandle(window_);
    mouse_.swapped = window->systemMetric(plat::win::kMetricSwapButtons) != 0 ? 1 : 0;
    mouse_.left = 0;
    mouse_.top = 0;
    // The area's edges are inclusive and start as the whole screen: a width of 1920 gives 0 to
    // 1919.
    mouse_.right = window->systemMetric(plat::win::kMetricScreenWidth) - 1;
    mouse_.bottom = window->systemMetric(plat::win::kMetricScreenHeight) - 1;
    mouse_.threshold = kMouseThreshold;
    // Comes after the area is set because it puts the position at the area's centre.
    flushMouse();
}

// The context is the manager that setUpControllers passed in; the return value tells the
// enumeration whether to go on.
int InputManager::enumControllerCallback(const DeviceInstance& instance, void* context) {
    return static_cast<InputManager*>(context)->addController(instance);
}

void InputManager::setUpControllers() {
    const Result r =
        input_->enumDevices(kClassGameController, enumControllerCallback, this, kEnumAttachedOnly);
    if (failed(r)) dbgPrint("Failed to enumlate Inputdev Joystick Device! <HRESULT: %d>", r);
}

// A controller that can't be created is skipped without using up a number, and the enumeration
// goes on. Running out of memory ends it, keeping the controllers found so far.
int InputManager::addController(const DeviceInstance& instance) {
    Device* device = nullptr;
    const Result r = input_->createDevice(instance.instanceId, &device);
    if (failed(r)) {
        dbgPrint("Failed to create Inputdev Joystick Device! <HRESULT: %d>", r);
        return kEnumContinue;
    }
    auto* record = new (std::nothrow) JoystickRecord;
    if (record == nullptr) {
        dbgPrint("Unable to create Joystick Data!");
        device->release();
        return kEnumStop;
    }
    // The count before the push is the position the record will get, and that position is the
    // joystick number in queries and descriptors.
    record->index = joysticks_.count();
    record->device = device;
    if (!joysticks_.arrPush(record)) {
        dbgPrint("Unable to append joystick data!");
        // Nothing else holds the record or its device yet, so both must go here.
        device->release();
        delete record;
        return kEnumStop;
    }
    // The result is not checked: a controller that fails its set-up keeps its place in the list,
    // marked as invalid.
    setUpJoystick(*record);
    return kEnumContinue;
}

// Builds the mask of axes the controller really has, one bit per axis 0 to 7. setAxisProperty
// refuses an axis whose bit is missing.
int InputManager::enumAxisCallback(const ObjectInstance& object, void* context) {
    auto* record = static_cast<JoystickRecord*>(context);
    switch (object.kind) {
    case kObjXAxis: record->axisMask |= kAxisBits[0]; break;
    case kObjYAxis: record->axisMask |= kAxisBits[1]; break;
    case kObjZAxis: record->axisMask |= kAxisBits[2]; break;
    case kObjRxAxis: record->axisMask |= kAxisBits[3]; break;
    case kObjRyAxis: record->axisMask |= kAxisBits[4]; break;
    case kObjRzAxis: record->axisMask |= kAxisBits[5]; break;
    case kObjSlider:
        // The first slider found becomes axis 6 and the second axis 7; further ones are ignored.
        // Their offsets are kept because setAxisProperty can't compute them from the axis number.
        if (record->sliderCount < 2) {
            record->axisMask |= kAxisBits[6 + record->sliderCount];
            record->sliderOffsets[record->sliderCount++] = object.offset;
        }
        break;
    default: break;
    }
    return kEnumContinue;
}

void InputManager::setUpJoystick(JoystickRecord& record) {
    Device* device = record.device;
    Result r = device->setDataFormat(kFormatJoystick);
    const char* failure = nullptr;
    if (failed(r))
        failure = "Unable to set Joystick Device %d Data Format! <HRESULT: %d>";
    else if (failed(r = device->setCooperativeLevel(window_, kCoopExclusive | kCoopForeground)))
        failure = "Unable to set Joystick Device %d Cooperative Level! <HRESULT: %d>";
    if (failure != nullptr) {
        dbgPrint(failure, record.index, r);
        device->release();
        record.device = nullptr;  // the record stays invalid and can never reach the device again
        return;
    }
    device->enumObjects(enumAxisCallback, &record, kObjAxes);
    Capabilities caps;
    device->getCapabilities(&caps);
    // The counts are capped at 32 buttons and 4 hats, and the button and hat queries use them as
    // limits.
    record.buttonCount = static_cast<int32_t>(caps.buttons < 32 ? caps.buttons : 32);
    record.hatCount = static_cast<int32_t>(caps.povs < 4 ? caps.povs : 4);
    // Applies to the whole device at once: each axis reports -10000 to 10000, with no dead zone
    // and full saturation, until the per-axis setters change it. The results are ignored, so a
    // controller that refuses one of these settings still becomes valid.
    device->setRangeProperty(kHowDevice, 0, -10000, 10000);
    device->setProperty(kPropDeadZone, kHowDevice, 0, 0);
    device->setProperty(kPropSaturation, kHowDevice, 0, 10000);
    for (int32_t& t : record.thresholds) t = kJoystickThreshold;
    // Set last, so that usable() hands out the record only after its set-up is complete.
    record.valid = 1;
}

void InputManager::setUpTracker(const char* trackerSettings) {
    tracker_.client = plat::tracker::Client::load(trackerSettings);
    // Without a client, present stays 0, and the other functions here test present before they
    // touch the client.
    if (tracker_.client == nullptr) return;
    tracker_.client->registerWindow(window_);
    tracker_.client->registerProfile(kTrackerProfile);
    tracker_.client->requestData(plat::tracker::kDataPitch | plat::tracker::kDataYaw);
    tracker_.threshold = kTrackerThreshold;
    tracker_.present = 1;
}

// Devices are unacquired and then released, and the input object that created them goes after
// them. The parts are reset at the end, so no released pointer remains and a second call finds
// nothing to release.
void InputManager::exit() {
    LockScope scope(lock_);
    for (Device* device : {keyboard_.device, mouse_.device}) {
        if (device == nullptr) continue;
        device->unacquire();
        device->release();
    }
    for (int32_t i = 0; i < joysticks_.count(); ++i) {
        auto* record = static_cast<JoystickRecord*>(joysticks_.item(i));
        // A controller whose set-up failed has already released its device, but its record still
        // has to be deleted.
        if (record->device != nullptr) {
            record->device->unacquire();
            record->device->release();
        }
        delete record;
    }
    // The list holds bare pointers; the loop above has already deleted what they point to.
    joysticks_.arrClear();
    // Must come before the reset below, which drops the client needed for this call.
    if (tracker_.present) tracker_.client->unregisterWindow();
    tracker_ = TrackerPart{};  // unloads the tracker library
    if (input_ != nullptr) input_->release();
    input_ = nullptr;
    keyboard_ = KeyboardPart{};
    mouse_ = MousePart{};
    initialized_ = acquired_ = 0;
    window_ = nullptr;
}

// --- Acquisition and flushing ---

void InputManager::acquireAll(bool acquire) {
    if (acquire) {
        if (keyboard_.device != nullptr) {
            keyboard_.device->acquire();
            // Flushed after acquiring, so that neither old key states nor buffered events from
            // before count as new input.
            flushKeyboard();
        }
        if (mouse_.device != nullptr) mouse_.device->acquire();
        for (int32_t i = 0; i < joysticks_.count(); ++i) {
            // Only enabled controllers are acquired, whereas the release below takes each one that
            // has a device. A controller disabled by inpEnableJoystick while acquired is therefore
            // still let go.
            if (JoystickRecord* r = usable(i)) r->device->acquire();
        }
        if (tracker_.present) {
            tracker_.client->stopCursor();
            tracker_.client->startDataTransmission();
        }
        return;
    }
    if (keyboard_.device != nullptr) keyboard_.device->unacquire();
    if (mouse_.device != nullptr) mouse_.device->unacquire();
    for (int32_t i = 0; i < joysticks_.count(); ++i) {
        JoystickRecord* r = record(i);
        if (r->device != nullptr) r->device->unacquire();
    }
    if (tracker_.present) {
        // The reverse of acquiring: the data stops first, then the tracker gets its cursor back.
        tracker_.client->stopDataTransmission();
        tracker_.client->startCursor();
    }
}

// Takes no lock itself; inpFlushInput and acquireAll call it with the lock already held. The key
// table is cleared even without a keyboard.
void InputManager::flushKeyboard() {
    if (keyboard_.device != nullptr) discardBuffer(keyboard_.device);
    for (uint8_t& k : keyboard_.keys) k = 0;
}

void InputManager::flushMouse() {
    if (mouse_.device != nullptr) discardBuffer(mouse_.device);
    for (uint8_t& b : mouse_.buttons) b = 0;
    for (AxisMotion& m : mouse_.motion) m.moving = 0;
    // The sum is made in 64 bits because two large edges could overflow 32. An area from 0 to 1919
    // gives 959.
    mouse_.position[0] = clampToInt32((static_cast<int64_t>(mouse_.left) + mouse_.right) / 2);
    mouse_.position[1] = clampToInt32((static_cast<int64_t>(mouse_.top) + mouse_.bottom) / 2);
    mouse_.position[2] = 0;
    mouse_.firstPoll = 1;
}

void InputManager::inpFlushInput() {
    LockScope scope(lock_);
    flushKeyboard();
    flushMouse();
    for (int32_t i = 0; i < joysticks_.count(); ++i) {
        // Uses record() and not usable(), so disabled controllers are cleared too and show no old
        // values when enabled again. No device is touched here.
        JoystickRecord* r = record(i);
        for (int32_t& a : r->axes) a = 0;
        for (int32_t& h : r->hats) h = 0;
        for (uint8_t& b : r->buttons) b = 0;
        for (AxisMotion& m : r->motion) m.moving = 0;
        r->firstPoll = 1;
    }
    tracker_.value[0] = tracker_.value[1] = 0;
    tracker_.motion[0] = tracker_.motion[1] = AxisMotion{};
}

// --- Simple operations ---

int InputManager::inpIsInitialized() { return initialized_; }

// Creates no devices, since start() has done that. It can be called again to switch: 0 releases
// everything, any other value acquires. It returns 1 even when there are no devices.
int InputManager::inpInitialize(int acquire) {
    LockScope scope(lock_);
    initialized_ = 1;
    acquired_ = acquire != 0 ? 1 : 0;
    acquireAll(acquired_ != 0);
    return 1;
}

// The pointer is copied into each controller record that exists now, so this has to follow
// start(); a call before it would reach no controllers. The keyboard has no axes and is left out.
void InputManager::inpSetAxisEventCallback(InputEventFunction function) {
    LockScope scope(lock_);
    mouse_.axisEvent = function;
    for (int32_t i = 0; i < joysticks_.count(); ++i) record(i)->axisEvent = function;
    tracker_.axisEvent = function;
}

// The tracker is left out here, as it gets only the axis callback.
void InputManager::inpSetEventCallback(InputEventFunction function) {
    LockScope scope(lock_);
    keyboard_.event = function;
    mouse_.event = function;
    for (int32_t i = 0; i < joysticks_.count(); ++i) record(i)->event = function;
}

const char* InputManager::inpControlToText(const ControlDescriptor* control) {
    // The text is written to the manager's own buffer, so the next call overwrites it; a caller
    // that needs it longer must copy it.
    return controlToText(control, text_, sizeof text_);
}

ControlDescriptor* InputManager::inpTextToControl(ControlDescriptor* out, const char* text) {
    return textToControl(out, text);
}

int InputManager::inpHasKeyboard() { return keyboard_.device != nullptr ? 1 : 0; }

int InputManager::inpIsKeyDown(int keyCode) {
    // Codes outside 0 to 255 read as not pressed instead of reaching past the key table.
    return keyCode >= 0 && keyCode <= 255 ? keyboard_.keys[keyCode] : 0;
}

int InputManager::inpHasMouse() { return mouse_.device != nullptr ? 1 : 0; }

// The order is left, top, right, bottom. The current position stays where it is, even if it now
// lies outside the area; inpCenterMouse brings it back in.
void InputManager::inpSetMouseArea(const int rect[4]) {
    if (rect == nullptr) return;
    mouse_.left = rect[0];
    mouse_.top = rect[1];
    mouse_.right = rect[2];
    mouse_.bottom = rect[3];
}

int* InputManager::inpGetMousePosition(int out[2]) {
    if (out == nullptr) return out;
    out[0] = mouse_.position[0];
    out[1] = mouse_.position[1];
    return out;
}

// The position is stored as given, without holding it to the mouse area, and the third axis goes
// back to 0.
void InputManager::inpSetMousePosition(const int position[2]) {
    if (position == nullptr) return;
    mouse_.position[0] = position[0];
    mouse_.position[1] = position[1];
    mouse_.position[2] = 0;
    mouse_.firstPoll = 1;
}

// Gives half the size of the area and not its centre: edges 100 and 300 give 100, while the centre
// is at 200. The difference is taken in 64 bits so that it can't overflow.
int* InputManager::inpGetMouseHalfArea(int out[2]) {
    if (out == nullptr) return out;
    out[0] = clampToInt32((static_cast<int64_t>(mouse_.right) - mouse_.left) / 2);
    out[1] = clampToInt32((static_cast<int64_t>(mouse_.bottom) - mouse_.top) / 2);
    return out;
}

// Moves to the same centre as flushMouse, but keeps the button states and the buffered events.
void InputManager::inpCenterMouse() {
    mouse_.position[0] = clampToInt32((static_cast<int64_t>(mouse_.left) + mouse_.right) / 2);
    mouse_.position[1] = clampToInt32((static_cast<int64_t>(mouse_.top) + mouse_.bottom) / 2);
    mouse_.position[2] = 0;
    mouse_.firstPoll = 1;
}

int InputManager::inpGetMouseAxis(int axis) { return axis >= 0 && axis <= 2 ? mouse_.position[axis] : 0; }

int InputManager::inpGetMouseButton(int button) {
    // buttonCount is 0 without a mouse, so every button then reads 0.
    return button >= 0 && button < mouse_.buttonCount ? mouse_.buttons[button] : 0;
}

// --- Controllers ---

JoystickRecord* InputManager::record(int joystick) const {
    // Functions that take a joystick number from outside test the result for null; the loops over
    // count() use it directly.
    return static_cast<JoystickRecord*>(joysticks_.item(joystick));
}

// The valid flag plays no part, so force feedback can still open a controller that is merely
// disabled.
plat::id8::Device* InputManager::controllerDevice(int joystick) const {
    JoystickRecord* r = record(joystick);
    return r != nullptr ? r->device : nullptr;
}

// The gate for the controller queries: a disabled or failed controller reads as 0 everywhere,
// although its record may still hold older values.
JoystickRecord* InputManager::usable(int joystick) const {
    JoystickRecord* r = record(joystick);
    return r != nullptr && r->valid && r->device != nullptr ? r : nullptr;
}

int InputManager::inpGetNumJoysticks() { return joysticks_.count(); }

int InputManager::inpIsJoystickEnabled(int joystick) {
    JoystickRecord* r = record(joystick);
    return r != nullptr ? r->valid : 0;
}

// Changes only the flag. Disabling neither releases nor unacquires the device, so the controller
// can be enabled again later.
void InputManager::inpEnableJoystick(int joystick, int valid) {
    JoystickRecord* r = record(joystick);
    if (r == nullptr) return;
    // A controller whose set-up failed has no device left to enable.
    r->valid = valid != 0 && r->device != nullptr ? 1 : 0;
}

int* InputManager::inpGetJoystickXY(int out[2], int joystick) {
    if (out == nullptr) return out;
    JoystickRecord* r = usable(joystick);
    out[0] = r != nullptr ? r->axes[0] : 0;
    out[1] = r != nullptr ? r->axes[1] : 0;
    return out;
}

int InputManager::inpGetJoystickAxis(int joystick, int axis) {
    JoystickRecord* r = usable(joystick);
    return r != nullptr && axis >= 0 && axis < 8 ? r->axes[axis] : 0;
}

int InputManager::inpGetJoystickButton(int joystick, int button) {
    JoystickRecord* r = usable(joystick);
    return r != nullptr && button >= 0 && button < r->buttonCount ? r->buttons[button] : 0;
}

int InputManager::inpGetJoystickPOV(int joystick, int hat) {
    JoystickRecord* r = usable(joystick);
    return r != nullptr && hat >= 0 && hat < r->hatCount ? r->hats[hat] : 0;
}

// Works on disabled controllers too, as it asks only for a device and for an axis that the
// enumeration found. False means that nothing was set.
bool InputManager::setAxisProperty(int joystick, int axis, uint32_t property, int32_t a, int32_t b) {
    JoystickRecord* r = record(joystick);
    if (r == nullptr || r->device == nullptr || axis < 0 || axis > 7 || !(r->axisMask & kAxisBits[axis]))
        return false;
    // The first six axes are consecutive 4-byte fields, so axis 5 lies at offset 20; axes 6 and 7
    // use the offsets recorded from the sliders.
    const uint32_t offset = axis < 6 ? static_cast<uint32_t>(axis) * 4 : r->sliderOffsets[axis - 6];
    r->device->unacquire();  // the next poll finds it released and acquires it again
    // Only the range takes two values; for other properties b is ignored.
    const Result result = property == kPropRange ? r->device->setRangeProperty(kHowByOffset, offset, a, b)
                                                 : r->device->setProperty(property, kHowByOffset, offset, a);
    return succeeded(result);
}

// The movement threshold follows the range at 5 percent of its width: -10000 to 10000 gives 1000.
// The width is computed in double because max - min could overflow an int. Success proves that the
// record exists and the axis is within 0 to 7, so the thresholds can be indexed without another
// test.
void InputManager::inpSetJoystickAxisRange(int joystick, int axis, int min, int max) {
    if (setAxisProperty(joystick, axis, kPropRange, min, max))
        record(joystick)->thresholds[axis] =
            clampToInt32(static_cast<int64_t>((static_cast<double>(max) - min) * 0.05));
}

// The result is dropped, so a missing axis or a refused value goes unreported; the same holds for
// the saturation below.
void InputManager::inpSetJoystickDeadZone(int joystick, int axis, int value) {
    setAxisProperty(joystick, axis, kPropDeadZone, value, 0);
}

void InputManager::inpSetJoystickSaturation(int joystick, int axis, int value) {
    setAxisProperty(joystick, axis, kPropSaturation, value, 0);
}

// --- Head tracker ---

int InputManager::inpHasTrackIR() { return tracker_.present; }

int InputManager::inpGetTrackIRValue(int axis) {
    // The tracker has two values, axes 0 and 1; any other axis, or no tracker, gives 0.
    return tracker_.present && axis >= 0 && axis <= 1 ? tracker_.value[axis] : 0;
}

}  // namespace inputdev
