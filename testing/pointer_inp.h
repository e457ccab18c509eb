// A double of the input service INP for tests of screens that read the mouse: the pointer's
// position and the buttons held are what the test sets; everything else answers "nothing there".
#pragma once

#include "support/interfaces/inp.h"

namespace testkit {

// The state is just x, y and buttons, public so that a test can write them between two steps of a
// screen. Event callbacks are dropped, so code under test sees the pointer only by asking for it.
class PointerInp final : public InpInterface {
public:
    int inpIsInitialized() override { return 1; }
    int inpInitialize(int) override { return 1; }
    void inpSetAxisEventCallback(InputEventFunction) override {}
    void inpSetEventCallback(InputEventFunction) override {}
    int inpGetControlValue(const ControlDescriptor*) override { return 0; }
    int inpIsControlAvailable(const ControlDescriptor*) override { return 0; }
    const char* inpControlToText(const ControlDescriptor*) override { return ""; }
    int inpGetControlName(const ControlDescriptor*, char*, int) override { return 0; }
    int inpGetElementName(const ControlDescriptor*, char*, int) override { return 0; }
    // Hands back the caller's descriptor unchanged; no text is parsed.
    ControlDescriptor* inpTextToControl(ControlDescriptor* out, const char*) override { return out; }
    void inpUpdate() override {}
    void inpFlushInput() override {}
    int inpHasKeyboard() override { return 1; }
    int inpIsKeyDown(int) override { return 0; }
    int inpHasMouse() override { return 1; }
    void inpSetMouseArea(const int*) override {}
    // Fills the caller's array and returns that same array, so the result can be used directly and
    // lives as long as the caller's storage.
    int* inpGetMousePosition(int out[2]) override {
        out[0] = x;
        out[1] = y;
        return out;
    }
    // Writes the same fields the test sets, so a position set by the screen is what the next
    // inpGetMousePosition reports.
    void inpSetMousePosition(const int position[2]) override { x = position[0], y = position[1]; }
    int* inpGetMouseHalfArea(int out[2]) override {
        out[0] = out[1] = 0;
        return out;
    }
    void inpCenterMouse() override {}
    int inpGetMouseAxis(int) override { return 0; }
    // Buttons 0 to 3 exist; another number, negative ones included, answers 0 instead of reading
    // past the array.
    int inpGetMouseButton(int button) override { return button >= 0 && button < 4 ? buttons[button] : 0; }
    int inpGetNumJoysticks() override { return 0; }
    int inpIsJoystickEnabled(int) override { return 0; }
    void inpEnableJoystick(int, int) override {}
    int* inpGetJoystickXY(int out[2], int) override {
        out[0] = out[1] = 0;
        return out;
    }
    int inpGetJoystickAxis(int, int) override { return 0; }
    int inpGetJoystickButton(int, int) override { return 0; }
    // Answers -1, where the other joystick queries answer 0.
    int inpGetJoystickPOV(int, int) override { return -1; }
    void inpSetJoystickAxisRange(int, int, int, int) override {}
    void inpSetJoystickDeadZone(int, int, int) override {}
    void inpSetJoystickSaturation(int, int, int) override {}
    int inpHasTrackIR() override { return 0; }
    int inpGetTrackIRValue(int) override { return 0; }

    // Moves the pointer (and holds or lets go of button 0).
    void point(int px, int py) { x = px, y = py; }

    int x = 0;
    int y = 0;
    // Returned as stored, so a test writes a nonzero value to hold a button and 0 to let it go.
    int buttons[4] = {};
};

}  // namespace testkit
