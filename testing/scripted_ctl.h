// A double of the control map CTL for tests of code that binds and reads controls (the object
// manager, vehicles, the flight engine): named controls with their handlers, active states and
// ranged values that a test sets, and a fire() that calls a control's handler as a bound key would.
// Every call is written down in `calls` ("ctlFindControl Fire", "ctlSetControlTarget 2" ...).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/interfaces/ctl.h"

namespace testkit {

class ScriptedCtl final : public CtlInterface {
public:
    // The controls the double knows, ids in this order.
    explicit ScriptedCtl(std::vector<std::string> controlNames = {});

    void ctlSetControlFolder(const char* folder) override;
    void ctlGetControlFolder(char* out, int32_t size) override;
    int ctlLoadBindings(const char* file, int reserve) override;
    void ctlClearBindings() override;
    int ctlSaveBindings(const char* file) override;
    void ctlActivate(int on) override;
    int32_t ctlGetControlForInput(const ControlDescriptor* input) override;
    int32_t ctlFindControl(const char* name) override;
    void ctlSetControlTarget(int32_t id, ControlHandler handler, intptr_t userValue) override;
    void ctlSetControlTargetByName(const char* name, ControlHandler handler, intptr_t userValue) override;
    void ctlProcessInput(const InputMessage* message) override;
    int ctlIsControlActive(int32_t id) override;
    float ctlGetRangedValue(int32_t axisControl) override;
    void ctlUpdate(float frameTime) override;
    void ctlSetKeyRepeat(float rate, float delay) override;
    void ctlSetTextMode(int on) override;
    int ctlIsTextMode() override { return textMode; }
    void ctlClearText() override { text.clear(); }
    void ctlSetText(const char* value) override { text = value != nullptr ? value : ""; }
    void ctlGetText(char* out, int32_t size) override;
    void ctlSetInputHook(ControlHandler hook) override;
    void ctlAddListener(int32_t keyCode, ControlHandler listener) override;
    void ctlRemoveListener(int32_t keyCode, ControlHandler listener) override;
    int ctlGetRangedParams(int32_t axisControl, RangedControlParams* out) override;
    int ctlSetRangedParams(int32_t axisControl, const RangedControlParams* params) override;
    void ctlSetRangedSaturation(int32_t axisControl, int32_t percent) override;
    void ctlSetRangedDeadZone(int32_t axisControl, int32_t percent) override;
    int ctlIsInputBound(const ControlDescriptor* input) override;
    int ctlAddBinding(int32_t id, const ControlDescriptor* input) override;
    void ctlRemoveBindings(int32_t id, const ControlDescriptor* input) override;
    int32_t ctlGetNumControls() override { return static_cast<int32_t>(controls.size()); }
    int32_t ctlAddControl(const char* name) override;
    void ctlRemoveControl(int32_t id) override;
    const char* ctlGetControlName(int32_t id) override;
    const ControlDescriptor* ctlGetBoundInput(int32_t id) override;
    void ctlAddRangedControl(const RangedControlParams* params) override;
    int ctlEnableTrackIR(int on) override;
    int ctlIsTrackIREnabled(int32_t axisControl) override;
    int ctlGetControlTarget(int32_t id, ControlHandler* handler, intptr_t* userValue) override;

    struct Control {
        std::string name;
        ControlHandler handler = nullptr;
        intptr_t userValue = 0;
        int active = 0;
    };

    // Calls the control's handler with (id, state, its user value), as a fired binding does; false
    // when the control has no handler.
    bool fire(int32_t id, int32_t state = 1);
    int32_t countOf(const std::string& operation) const;

    std::vector<Control> controls;
    std::map<int32_t, float> rangedValues;             // by axis control id
    std::map<int32_t, ControlDescriptor> boundInputs;  // ctlGetBoundInput answers, by control id
    std::vector<InputMessage> processed;               // ctlProcessInput, in order
    ControlHandler inputHook = nullptr;                // the last ctlSetInputHook
    // Called by every ctlUpdate (after its line), as the poll of bound inputs would fire controls.
    std::function<void()> onUpdate;
    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    void record(std::string line) {
        if (journal != nullptr) journal->push_back(line);
        calls.push_back(std::move(line));
    }
    std::string folder = ".\\";
    std::string text;
    int active = 0;
    int textMode = 0;

private:
    Control* control(int32_t id);
};

}  // namespace testkit
