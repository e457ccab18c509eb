/*
 * Creates the reference-counted input object, lists the devices of its window and builds them by
 * instance id. A controller id is an index into the window's list, looked up again on each call,
 * so it names a position rather than a particular piece of hardware. Devices hold their own
 * references to the input object, which deletes itself when the last one is dropped.
 */
#include "platform/id8/input.h"

#include "platform/id8/device_base.h"
#include "platform/win/window.h"

namespace plat::id8 {

Result createInput(void* instanceHandle, uint32_t version, Input** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = nullptr;
    if (version != kVersion) return kErrBadVersion;
    if (instanceHandle == nullptr) return kErrInvalidParam;
    *out = new Input(win::windowFromHandle(instanceHandle));
    return kOk;
}

uint32_t Input::addRef() { return ++refs_; }

uint32_t Input::release() {
    if (--refs_ > 0) return refs_;
    delete this;
    return 0;
}

Result Input::enumDevices(uint32_t deviceClass, EnumDevicesCallback callback, void* context, uint32_t flags) {
    if (callback == nullptr || deviceClass > kClassGameController ||
        (flags & ~(kEnumAttachedOnly | kEnumForceFeedback)) != 0)
        return kErrInvalidParam;
    const bool forceFeedbackOnly = flags & kEnumForceFeedback;
    // A force feedback request leaves out keyboard and mouse, so with either of their classes
    // nothing is listed and the answer is still kOk.
    if (!forceFeedbackOnly) {
        if ((deviceClass == kClassAll || deviceClass == kClassKeyboard) &&
            callback(keyboardInstance(), context) == kEnumStop)
            return kOk;
        if ((deviceClass == kClassAll || deviceClass == kClassPointer) &&
            callback(mouseInstance(), context) == kEnumStop)
            return kOk;
    }
    if (deviceClass != kClassAll && deviceClass != kClassGameController) return kOk;
    for (int i = 0; i < window_->controllerCount(); ++i) {
        win::ControllerInfo info;
        if (!window_->controllerInfo(i, &info)) continue;
        if ((flags & kEnumAttachedOnly) && !info.attached) continue;
        if (forceFeedbackOnly && !info.forceFeedback) continue;
        // Skipped controllers still count in i: if 0 is detached and 1 attached, kEnumAttachedOnly
        // reports index 1.
        if (callback(controllerInstance(i, info), context) == kEnumStop) break;
    }
    return kOk;
}

Result Input::createDevice(uint32_t instanceId, Device** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = nullptr;
    DeviceBase* device = nullptr;
    if (instanceId == kSysKeyboard) {
        device = newKeyboardDevice(this);
    } else if (instanceId == kSysMouse) {
        device = newMouseDevice(this);
    } else if (instanceId >= kJoystickBase &&
               instanceId - kJoystickBase < static_cast<uint32_t>(window_->controllerCount())) {
        win::ControllerInfo info;
        // The range test above compares with the base first, as the unsigned subtraction would
        // wrap. With 3 controllers, 0x00020002 gives index 2 and 0x00020003 is refused.
        const int index = static_cast<int>(instanceId - kJoystickBase);
        if (window_->controllerInfo(index, &info) && info.attached) device = newJoystickDevice(this, index);
    }
    if (device == nullptr) return kErrDeviceNotFound;
    *out = device;
    return kOk;
}

// kNoEffect counts as success, so succeeded() is also true for a detached controller; compare with
// kOk to learn whether it is attached.
Result Input::getDeviceStatus(uint32_t instanceId) {
    if (instanceId == kSysKeyboard || instanceId == kSysMouse) return kOk;
    win::ControllerInfo info;
    if (instanceId >= kJoystickBase &&
        window_->controllerInfo(static_cast<int>(instanceId - kJoystickBase), &info))
        return info.attached ? kOk : kNoEffect;
    return kErrDeviceNotFound;
}

}  // namespace plat::id8
