// INP: the input manager. Reads the keyboard, the mouse, the game controllers and the head
// tracker once per frame, keeps the state of every element, sends changes as input messages to
// the installed event functions and answers queries by control descriptor.
#pragma once

#include <cstdint>

#include "support/interfaces/input_records.h"

// An event function receives a message that is valid during the call; its result is ignored.
// Event functions run inside inpUpdate with the input manager's lock held, so they may call INP.
using InputEventFunction = int (*)(const InputMessage* message);

// Operations in slot order.
class InpInterface {
public:
    virtual int inpIsInitialized() = 0;
    // Sets the initialised flag and acquires (1) or releases (0) every device.
    virtual int inpInitialize(int acquire) = 0;
    // Axis-movement messages (mouse, controllers, head tracker); null: none are produced.
    virtual void inpSetAxisEventCallback(InputEventFunction function) = 0;
    // Key, mouse-button, controller-button and hat messages.
    virtual void inpSetEventCallback(InputEventFunction function) = 0;
    // The element's current value; 0 unless the descriptor's modifiers are exactly those held.
    virtual int inpGetControlValue(const ControlDescriptor* control) = 0;
    virtual int inpIsControlAvailable(const ControlDescriptor* control) = 0;
    // The text form, in one buffer that the next call overwrites.
    virtual const char* inpControlToText(const ControlDescriptor* control) = 0;
    // The device's display name, cut to size and terminated; 1 on success.
    virtual int inpGetControlName(const ControlDescriptor* control, char* out, int size) = 0;
    // The element's display name, cut to size and terminated; 1 on success.
    virtual int inpGetElementName(const ControlDescriptor* control, char* out, int size) = 0;
    virtual ControlDescriptor* inpTextToControl(ControlDescriptor* out, const char* text) = 0;
    // The per-frame poll.
    virtual void inpUpdate() = 0;
    // Discards buffered input and resets the state of every device.
    virtual void inpFlushInput() = 0;
    virtual int inpHasKeyboard() = 0;
    virtual int inpIsKeyDown(int keyCode) = 0;
    virtual int inpHasMouse() = 0;
    // left, top, right, bottom; the position is not moved.
    virtual void inpSetMouseArea(const int rect[4]) = 0;
    virtual int* inpGetMousePosition(int out[2]) = 0;
    virtual void inpSetMousePosition(const int position[2]) = 0;
    virtual int* inpGetMouseHalfArea(int out[2]) = 0;
    virtual void inpCenterMouse() = 0;
    // 0 x, 1 y, 2 wheel.
    virtual int inpGetMouseAxis(int axis) = 0;
    virtual int inpGetMouseButton(int button) = 0;
    virtual int inpGetNumJoysticks() = 0;
    virtual int inpIsJoystickEnabled(int joystick) = 0;
    virtual void inpEnableJoystick(int joystick, int valid) = 0;
    virtual int* inpGetJoystickXY(int out[2], int joystick) = 0;
    virtual int inpGetJoystickAxis(int joystick, int axis) = 0;
    virtual int inpGetJoystickButton(int joystick, int button) = 0;
    // The hat's direction 0 (centred) to 8.
    virtual int inpGetJoystickPOV(int joystick, int hat) = 0;
    virtual void inpSetJoystickAxisRange(int joystick, int axis, int min, int max) = 0;
    // Dead zone and saturation in units of 0..10000.
    virtual void inpSetJoystickDeadZone(int joystick, int axis, int value) = 0;
    virtual void inpSetJoystickSaturation(int joystick, int axis, int value) = 0;
    virtual int inpHasTrackIR() = 0;
    // 0 x (yaw), 1 y (pitch).
    virtual int inpGetTrackIRValue(int axis) = 0;

protected:
    ~InpInterface() = default;
};
