// CTL: the control map (module Bindings). Named game controls bound to keys, buttons, axes and hats;
// handlers called when a binding fires; ranged controls that give one control a continuous value
// from an axis and from increase, decrease and centre controls; and the in-flight text entry (chat
// line), which takes the key messages while text mode is on.
//
// A control's id is its index in the control list. Ranged controls are named by the id of their
// axis control (the control their AxisControl key names; -1 for the one without an axis). An id
// that names no control is ignored (0, -1 or null results).
#pragma once

#include <cstdint>

#include "support/interfaces/input_records.h"

// A control's handler (control id, state & 15, the user value given with it); also the input hook
// (control id, state & 15, 0) and a key listener (key code, 0, 0). The user value is pointer-sized:
// callers hand in the address of a record of their own.
using ControlHandler = void (*)(int32_t id, int32_t state, intptr_t userValue);

// The parameters of a ranged control, in the order of the control map file's keys.
struct RangedControlParams {
    int32_t axisControl;  // AxisControl: the id of the control whose first binding drives the value
    int32_t limitValue;   // LimitValue: keep the value within minimum .. maximum
    float defaultValue;   // DefaultValue
    float maxValue;       // MaxValue
    float minValue;       // MinValue
    float deadZone;       // DeadZone, percent 0..100
    float saturation;     // Saturation, percent 0..100
    int32_t reverseJoystick;
    float mouseScale;
    float selfCenterRate;
    int32_t useMouseRate;
    int32_t reverseMouse;
    int32_t useTrackIR;
    int32_t allowKeyControl;
    int32_t increaseControl;  // ids, -1 none
    int32_t decreaseControl;
    int32_t centerControl;
    float keyControlRate;
};
static_assert(sizeof(RangedControlParams) == 72);

// Operations in slot order.
class CtlInterface {
public:
    // An empty or null folder gives ".\".
    virtual void ctlSetControlFolder(const char* folder) = 0;
    virtual void ctlGetControlFolder(char* out, int32_t size) = 0;
    // Reads a control map file of the control-map folder and adds it to the map; 1 on success, 0 when
    // it is missing. With reserve, the control list gets room for the first set's controls and grows
    // no further.
    virtual int ctlLoadBindings(const char* file, int reserve) = 0;
    // Removes every control, ranged control and listener.
    virtual void ctlClearBindings() = 0;
    // Writes the map as a control map file of the control-map folder; 1 written, 0 not (logged).
    virtual int ctlSaveBindings(const char* file) = 0;
    // On: the control map becomes the input manager's event function; off: it stops being one.
    virtual void ctlActivate(int on) = 0;
    // The lowest id with a binding equal to the descriptor, -1 for none.
    virtual int32_t ctlGetControlForInput(const ControlDescriptor* input) = 0;
    virtual int32_t ctlFindControl(const char* name) = 0;
    virtual void ctlSetControlTarget(int32_t id, ControlHandler handler, intptr_t userValue) = 0;
    virtual void ctlSetControlTargetByName(const char* name, ControlHandler handler, intptr_t userValue) = 0;
    // The dispatcher of the input messages.
    virtual void ctlProcessInput(const InputMessage* message) = 0;
    // While active: 0 in text mode for a control with a character-key binding; otherwise the first
    // non-zero value among its bindings, or 0.
    virtual int ctlIsControlActive(int32_t id) = 0;
    // The value of the ranged control of that axis control while active; 0 otherwise.
    virtual float ctlGetRangedValue(int32_t axisControl) = 0;
    // The per-frame step: the input manager's poll, then the ranged controls and the key repeat.
    virtual void ctlUpdate(float frameTime) = 0;
    // Key repeat of the text entry, in seconds.
    virtual void ctlSetKeyRepeat(float rate, float delay) = 0;
    virtual void ctlSetTextMode(int on) = 0;
    virtual int ctlIsTextMode() = 0;
    virtual void ctlClearText() = 0;
    // At most 254 characters; null empties the text.
    virtual void ctlSetText(const char* text) = 0;
    virtual void ctlGetText(char* out, int32_t size) = 0;
    // Called after a bound control fired; null removes it.
    virtual void ctlSetInputHook(ControlHandler hook) = 0;
    // A function called on the release of a key.
    virtual void ctlAddListener(int32_t keyCode, ControlHandler listener) = 0;
    virtual void ctlRemoveListener(int32_t keyCode, ControlHandler listener) = 0;
    // 1 when the axis control has a ranged control.
    virtual int ctlGetRangedParams(int32_t axisControl, RangedControlParams* out) = 0;
    virtual int ctlSetRangedParams(int32_t axisControl, const RangedControlParams* params) = 0;
    // -1: every ranged control.
    virtual void ctlSetRangedSaturation(int32_t axisControl, int32_t percent) = 0;
    virtual void ctlSetRangedDeadZone(int32_t axisControl, int32_t percent) = 0;
    virtual int ctlIsInputBound(const ControlDescriptor* input) = 0;
    // 1 when the id is valid (an equal binding is not added twice).
    virtual int ctlAddBinding(int32_t id, const ControlDescriptor* input) = 0;
    // Removes every binding equal to the descriptor, or all with null.
    virtual void ctlRemoveBindings(int32_t id, const ControlDescriptor* input) = 0;
    virtual int32_t ctlGetNumControls() = 0;
    // The id of the control of that name, created when absent; -1 on failure.
    virtual int32_t ctlAddControl(const char* name) = 0;
    // Later controls' ids drop by one.
    virtual void ctlRemoveControl(int32_t id) = 0;
    virtual const char* ctlGetControlName(int32_t id) = 0;
    // The first binding, null when none.
    virtual const ControlDescriptor* ctlGetBoundInput(int32_t id) = 0;
    virtual void ctlAddRangedControl(const RangedControlParams* params) = 0;
    // On: the head tracker is used when present (the answer); off: 0.
    virtual int ctlEnableTrackIR(int on) = 0;
    virtual int ctlIsTrackIREnabled(int32_t axisControl) = 0;
    // The control's handler and user value (either out may be null): 1; 0 for an id that names no
    // control, the outs untouched. A module that bound controls asks it before it unbinds them, so
    // that it leaves a control another module has taken over since.
    virtual int ctlGetControlTarget(int32_t id, ControlHandler* handler, intptr_t* userValue) = 0;

protected:
    ~CtlInterface() = default;
};
