// The part every device shares: cooperative level, data format, acquisition and loss, the buffer of
// changes and the object list. The kinds of device fill in their state and objects.
#pragma once

#include <deque>
#include <vector>

#include "platform/id8/input.h"
#include "platform/win/window.h"

namespace plat::id8 {

class DeviceBase : public Device, private win::InputListener {
public:
    DeviceBase(Input* input, const DeviceInstance& instance);
    virtual ~DeviceBase();
    DeviceBase(const DeviceBase&) = delete;
    DeviceBase& operator=(const DeviceBase&) = delete;

    Result getCapabilities(Capabilities* out) override;
    Result enumObjects(EnumObjectsCallback callback, void* context, uint32_t filter) override;
    Result getObjectInfo(ObjectInstance* out, uint32_t offset) override;
    Result getDeviceInfo(DeviceInstance* out) override;
    Result setDataFormat(uint32_t format) override;
    Result setCooperativeLevel(void* window, uint32_t flags) override;
    Result setProperty(uint32_t property, uint32_t how, uint32_t object, int32_t value) override;
    Result getProperty(uint32_t property, uint32_t how, uint32_t object, int32_t* value) override;
    Result setRangeProperty(uint32_t how, uint32_t object, int32_t min, int32_t max) override;
    Result getRangeProperty(uint32_t how, uint32_t object, int32_t* min, int32_t* max) override;
    Result acquire() override;
    Result unacquire() override;
    Result poll() override;
    Result getDeviceState(uint32_t size, void* out) override;
    Result getDeviceData(DeviceObjectData* out, uint32_t* count, uint32_t flags) override;
    uint32_t addRef() override;
    uint32_t release() override;

protected:
    // Kind-specific parts.
    virtual void fillCapabilities(Capabilities* out) const = 0;
    virtual void listObjects(std::vector<ObjectInstance>& out) const = 0;
    virtual void writeState(void* out) = 0;
    virtual void handleRaw(const win::RawInputEvent& event) = 0;
    virtual bool attached() const { return true; }
    virtual bool polled() const { return false; }
    virtual void onAcquire() {}
    // Axis properties (joysticks); the others answer kErrUnsupported.
    virtual Result setAxisProperty(uint32_t property, uint32_t how, uint32_t object, int32_t a, int32_t b);
    virtual Result getAxisProperty(uint32_t property, uint32_t how, uint32_t object, int32_t* a, int32_t* b);
    // The loss event names this device.
    virtual bool lostEventIsMine(const win::RawInputEvent& event) const = 0;

    // Records a change while acquired with a buffer.
    void record(uint32_t offset, uint32_t data, uint32_t timeMs);
    // The device is taken away while acquired: reads answer kErrInputLost until it is acquired again.
    void lose();
    bool acquired() const { return acquired_; }
    win::Window* window() const { return window_; }
    const DeviceInstance& instance() const { return instance_; }

private:
    void onRawInput(const win::RawInputEvent& event) override;
    Result readable() const;

    Input* input_;
    DeviceInstance instance_;
    win::Window* window_;
    uint32_t refs_ = 1;
    uint32_t format_ = 0;
    uint32_t cooperative_ = kCoopNonExclusive | kCoopBackground;
    bool acquired_ = false;
    bool lost_ = false;
    uint32_t bufferSize_ = 0;
    bool overflow_ = false;
    std::deque<DeviceObjectData> buffer_;
};

// The kinds of device (keyboard_device.cpp, mouse_device.cpp, joystick_device.cpp) and their
// descriptions.
DeviceInstance keyboardInstance();
DeviceInstance mouseInstance();
DeviceInstance controllerInstance(int index, const win::ControllerInfo& info);
DeviceBase* newKeyboardDevice(Input* input);
DeviceBase* newMouseDevice(Input* input);
DeviceBase* newJoystickDevice(Input* input, int index);

// Copies a name into a fixed buffer, cut and terminated.
void copyName(char* out, size_t size, const char* text);

}  // namespace plat::id8
