// The input-device layer: the input object (device enumeration and creation) and its devices
// (keyboard, mouse, joysticks) with their states, buffered data, properties and acquisition.
//
// Devices read the raw input events of the window (the window given to setCooperativeLevel; until
// then the window behind the instance handle). All calls belong on the thread that pumps the
// window's messages. The window must outlive the devices.
#pragma once

#include "platform/id8/id8_types.h"

namespace plat::win {
class Window;
}

namespace plat::id8 {

class Device;

using EnumDevicesCallback = int (*)(const DeviceInstance& device, void* context);
using EnumObjectsCallback = int (*)(const ObjectInstance& object, void* context);

class Input {
public:
    // Lists the devices of a class (keyboard, then mouse, then the controllers in the window's
    // order) until the callback answers kEnumStop.
    Result enumDevices(uint32_t deviceClass, EnumDevicesCallback callback, void* context, uint32_t flags);
    // Creates the device of an instance id (kSysKeyboard, kSysMouse, joystickInstance(i)).
    Result createDevice(uint32_t instanceId, Device** out);
    // kOk when attached, kNoEffect when known but not attached, kErrDeviceNotFound otherwise.
    Result getDeviceStatus(uint32_t instanceId);
    uint32_t addRef();
    uint32_t release();

    // For the devices.
    win::Window* window() const { return window_; }
    uint32_t nextSequence() { return ++sequence_; }

private:
    friend Result createInput(void* instanceHandle, uint32_t version, Input** out);
    explicit Input(win::Window* window) : window_(window) {}
    ~Input() = default;

    win::Window* window_;
    uint32_t refs_ = 1;
    uint32_t sequence_ = 0;
};

// Creates the input object. The instance handle is the host's window handle (see window.h);
// the version must be kVersion.
Result createInput(void* instanceHandle, uint32_t version, Input** out);

class Device {
public:
    virtual Result getCapabilities(Capabilities* out) = 0;
    // Lists the device's objects (axes, buttons or keys, hats) of the filter until kEnumStop.
    virtual Result enumObjects(EnumObjectsCallback callback, void* context, uint32_t filter) = 0;
    // The object at a data offset.
    virtual Result getObjectInfo(ObjectInstance* out, uint32_t offset) = 0;
    virtual Result getDeviceInfo(DeviceInstance* out) = 0;
    // The standard format of the device's kind; not while acquired.
    virtual Result setDataFormat(uint32_t format) = 0;
    // Exactly one of exclusive / non-exclusive and of foreground / background; a window handle is
    // required. Exclusive background use of the keyboard or mouse is not offered. Not while acquired.
    virtual Result setCooperativeLevel(void* window, uint32_t flags) = 0;
    virtual Result setProperty(uint32_t property, uint32_t how, uint32_t object, int32_t value) = 0;
    virtual Result getProperty(uint32_t property, uint32_t how, uint32_t object, int32_t* value) = 0;
    virtual Result setRangeProperty(uint32_t how, uint32_t object, int32_t min, int32_t max) = 0;
    virtual Result getRangeProperty(uint32_t how, uint32_t object, int32_t* min, int32_t* max) = 0;
    // Starts reading (kNoEffect when already acquired). A foreground device needs the window in front.
    virtual Result acquire() = 0;
    virtual Result unacquire() = 0;
    // Brings a polled device's state up to date (the window's message pump already did).
    virtual Result poll() = 0;
    // Copies the state (size: 256 keyboard, 16 mouse, 80 joystick).
    virtual Result getDeviceState(uint32_t size, void* out) = 0;
    // Takes up to *count buffered records (out null: discards them); *count becomes the number
    // taken. kDataPeek leaves them in the buffer. kBufferOverflow when records were lost before.
    virtual Result getDeviceData(DeviceObjectData* out, uint32_t* count, uint32_t flags) = 0;
    virtual uint32_t addRef() = 0;
    // Drops a reference; the last one unacquires the device, leaves the window and frees it.
    virtual uint32_t release() = 0;

protected:
    ~Device() = default;
};

}  // namespace plat::id8
