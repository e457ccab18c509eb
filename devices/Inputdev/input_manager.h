// The input manager behind INP: the keyboard, the mouse, the game controllers and the head
// tracker, read through the input-device layer and the tracker client once per frame. It keeps the
// state of every element, sends changes to the installed event functions and answers queries by
// control descriptor.
//
// The module keeps one instance; its start needs the window's instance handle (to create the input
// object) and window handle (cooperative levels, the tracker's window). The application's active
// state comes from APP through the module globals.
#pragma once

#include <cstdint>
#include <memory>

#include "devices/Inputdev/input_rules.h"
#include "devices/controltext/control_text.h"
#include "platform/id8/id8_types.h"
#include "support/interfaces/inp.h"
#include "support/pointer_array.h"
#include "support/reentrant_lock.h"

namespace plat::id8 {
class Device;
class Input;
}  // namespace plat::id8
namespace plat::tracker {
class Client;
}

namespace inputdev {

// The profile number this program registers with the head tracker.
constexpr int16_t kTrackerProfile = 2207;
// Axis-movement thresholds.
constexpr int32_t kMouseThreshold = 10;
constexpr int32_t kJoystickThreshold = 3000;
constexpr int32_t kTrackerThreshold = 168;
// Records read per device and frame.
constexpr uint32_t kBufferRecords = 256;

// Axis-mask bits by controller axis code 0..7.
constexpr uint32_t kAxisBits[8] = {0x1, 0x2, 0x4, 0x10, 0x20, 0x40, 0x100, 0x200};

struct KeyboardPart {
    plat::id8::Device* device = nullptr;
    InputEventFunction event = nullptr;
    uint8_t keys[256] = {};
};

struct MousePart {
    plat::id8::Device* device = nullptr;
    InputEventFunction axisEvent = nullptr;
    InputEventFunction event = nullptr;
    int32_t swapped = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t position[3] = {};  // x, y, wheel
    uint8_t buttons[4] = {};
    AxisMotion motion[3];
    int32_t threshold = kMouseThreshold;
    int32_t firstPoll = 0;
    int32_t axisCount = 0;
    int32_t buttonCount = 0;
};

// One enumerated controller.
struct JoystickRecord {
    int32_t index = 0;
    int32_t valid = 0;
    plat::id8::Device* device = nullptr;  // null once its set-up failed
    InputEventFunction axisEvent = nullptr;
    InputEventFunction event = nullptr;
    int32_t axes[8] = {};      // X, Y, Z, X/Y/Z rotation, slider 1, slider 2
    int32_t hats[4] = {};      // directions 0..8
    uint8_t buttons[32] = {};  // 0 or 1
    AxisMotion motion[8];
    int32_t thresholds[8] = {};
    int32_t firstPoll = 0;
    uint32_t axisMask = 0;
    int32_t buttonCount = 0;
    int32_t hatCount = 0;
    uint32_t sliderOffsets[2] = {};
    int32_t sliderCount = 0;
};

struct TrackerPart {
    std::unique_ptr<plat::tracker::Client> client;
    int32_t present = 0;
    int32_t value[2] = {};  // x (yaw), y (pitch)
    InputEventFunction axisEvent = nullptr;
    AxisMotion motion[2];
    int32_t threshold = kTrackerThreshold;
};

class InputManager final : public InpInterface {
public:
    InputManager();
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Module start: the input object and the devices, then the head tracker named by the tracker
    // settings file (none when the file names none).
    void start(void* instanceHandle, void* windowHandle, const char* trackerSettings);
    // Module exit: every device unacquired and released, the tracker shut down.
    void exit();

    int inpIsInitialized() override;
    int inpInitialize(int acquire) override;
    void inpSetAxisEventCallback(InputEventFunction function) override;
    void inpSetEventCallback(InputEventFunction function) override;
    int inpGetControlValue(const ControlDescriptor* control) override;
    int inpIsControlAvailable(const ControlDescriptor* control) override;
    const char* inpControlToText(const ControlDescriptor* control) override;
    int inpGetControlName(const ControlDescriptor* control, char* out, int size) override;
    int inpGetElementName(const ControlDescriptor* control, char* out, int size) override;
    ControlDescriptor* inpTextToControl(ControlDescriptor* out, const char* text) override;
    void inpUpdate() override;
    void inpFlushInput() override;
    int inpHasKeyboard() override;
    int inpIsKeyDown(int keyCode) override;
    int inpHasMouse() override;
    void inpSetMouseArea(const int rect[4]) override;
    int* inpGetMousePosition(int out[2]) override;
    void inpSetMousePosition(const int position[2]) override;
    int* inpGetMouseHalfArea(int out[2]) override;
    void inpCenterMouse() override;
    int inpGetMouseAxis(int axis) override;
    int inpGetMouseButton(int button) override;
    int inpGetNumJoysticks() override;
    int inpIsJoystickEnabled(int joystick) override;
    void inpEnableJoystick(int joystick, int valid) override;
    int* inpGetJoystickXY(int out[2], int joystick) override;
    int inpGetJoystickAxis(int joystick, int axis) override;
    int inpGetJoystickButton(int joystick, int button) override;
    int inpGetJoystickPOV(int joystick, int hat) override;
    void inpSetJoystickAxisRange(int joystick, int axis, int min, int max) override;
    void inpSetJoystickDeadZone(int joystick, int axis, int value) override;
    void inpSetJoystickSaturation(int joystick, int axis, int value) override;
    int inpHasTrackIR() override;
    int inpGetTrackIRValue(int axis) override;

    // For force feedback, which the module registers next to INP: the input object (null when it
    // could not be created) and a controller's device (null outside the list or when its set-up
    // failed).
    plat::id8::Input* inputObject() const { return input_; }
    plat::id8::Device* controllerDevice(int joystick) const;

private:
    // Set-up (input_manager.cpp).
    void setUpKeyboard();
    void setUpMouse();
    void setUpControllers();
    void setUpTracker(const char* trackerSettings);
    int addController(const plat::id8::DeviceInstance& instance);
    void setUpJoystick(JoystickRecord& record);
    static int enumControllerCallback(const plat::id8::DeviceInstance& instance, void* context);
    static int enumAxisCallback(const plat::id8::ObjectInstance& object, void* context);
    void acquireAll(bool acquire);
    void flushKeyboard();
    void flushMouse();
    // The record of an index, null outside the list.
    JoystickRecord* record(int joystick) const;
    // The record when it is valid and still has its device, else null.
    JoystickRecord* usable(int joystick) const;
    // Releases an axis's device and sets one of its properties; false when the axis has no
    // object on the device.
    bool setAxisProperty(int joystick, int axis, uint32_t property, int32_t a, int32_t b);

    // Per-frame poll (input_poll.cpp).
    void pollKeyboard();
    void pollMouse();
    void pollJoystick(JoystickRecord& record);
    void pollTracker();
    int32_t heldModifiers() const { return modifierBits(keyboard_.keys); }
    static void send(InputEventFunction function, int32_t type, int32_t device, int32_t code, int32_t state);
    void runAxisRule(InputEventFunction function, AxisMotion& motion, int32_t value, int32_t threshold,
                     int32_t type, int32_t device, int32_t code);

    // Queries (input_queries.cpp): whether a control file may bind the element (keys and the two
    // tracker axes always); whether it exists on a device at hand and can be read; its value.
    int available(const ControlDescriptor& control) const;
    int readable(const ControlDescriptor& control) const;
    int value(const ControlDescriptor& control) const;

    int32_t initialized_ = 0;
    int32_t acquired_ = 0;
    plat::id8::Input* input_ = nullptr;
    void* window_ = nullptr;
    KeyboardPart keyboard_;
    MousePart mouse_;
    PointerArray joysticks_;  // JoystickRecord*, in enumeration order
    TrackerPart tracker_;
    ReentrantLock lock_;
    char text_[kControlTextSize] = {};
};

}  // namespace inputdev
