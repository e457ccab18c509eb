/*
 * Keeps a list of named controls in memory and answers the control map's calls from it. A
 * control's id is its index in that list, and the private control() turns an id into an entry or
 * null, which is how unknown ids are turned away. Calls that change or look up bindings mostly
 * leave a line through record, while polls such as ctlGetRangedValue leave none, so countOf finds
 * nothing for them.
 */
#include "testing/scripted_ctl.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/strings.h"

namespace testkit {

namespace {

std::string textOf(const char* s) { return s != nullptr ? s : "(null)"; }

// Cuts the text to fit and still ends it with a zero: "Rudder" into a size of 4 gives "Rud". A
// null buffer or a size below 1 writes nothing.
void copyOut(const std::string& value, char* out, int32_t size) {
    if (out == nullptr || size <= 0) return;
    const size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, value.data(), n);
    out[n] = 0;
}

}  // namespace

ScriptedCtl::ScriptedCtl(std::vector<std::string> controlNames) {
    for (std::string& name : controlNames) controls.push_back(Control{std::move(name)});
}

// The pointer goes into the vector, so it must not be kept across a call that adds or removes
// controls.
ScriptedCtl::Control* ScriptedCtl::control(int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(controls.size()) ? &controls[static_cast<size_t>(id)]
                                                                 : nullptr;
}

bool ScriptedCtl::fire(int32_t id, int32_t state) {
    Control* c = control(id);
    if (c == nullptr || c->handler == nullptr) return false;
    // The active flag is not consulted, so a handler runs even while the control map is switched
    // off.
    c->handler(id, state, c->userValue);
    return true;
}

int32_t ScriptedCtl::countOf(const std::string& operation) const {
    return static_cast<int32_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // The name must end where the line ends or at a space: "ctlSetControlTarget" counts
        // "ctlSetControlTarget 2", but "ctlSetControl" does not.
        return c.compare(0, operation.size(), operation) == 0 &&
               (c.size() == operation.size() || c[operation.size()] == ' ');
    }));
}

void ScriptedCtl::ctlSetControlFolder(const char* value) {
    record("ctlSetControlFolder " + textOf(value));
    folder = strIsEmpty(value) ? ".\\" : value;
}

void ScriptedCtl::ctlGetControlFolder(char* out, int32_t size) { copyOut(folder, out, size); }

int ScriptedCtl::ctlLoadBindings(const char* file, int reserve) {
    record("ctlLoadBindings " + textOf(file) + " " + std::to_string(reserve));
    return 1;
}

void ScriptedCtl::ctlClearBindings() {
    record("ctlClearBindings");
    // The controls themselves go, not just their handlers, so ids handed out earlier match nothing
    // until controls are added again.
    controls.clear();
    rangedValues.clear();
}

int ScriptedCtl::ctlSaveBindings(const char* file) {
    record("ctlSaveBindings " + textOf(file));
    return 1;
}

void ScriptedCtl::ctlActivate(int on) {
    record("ctlActivate " + std::to_string(on));
    active = on != 0;
}

int32_t ScriptedCtl::ctlGetControlForInput(const ControlDescriptor*) { return -1; }

int32_t ScriptedCtl::ctlFindControl(const char* name) {
    record("ctlFindControl " + textOf(name));
    // With duplicate names the lowest id wins.
    for (size_t i = 0; i < controls.size(); ++i)
        if (strEqual(controls[i].name.c_str(), name, 0)) return static_cast<int32_t>(i);
    return -1;
}

void ScriptedCtl::ctlSetControlTarget(int32_t id, ControlHandler handler, intptr_t userValue) {
    record("ctlSetControlTarget " + std::to_string(id));
    if (Control* c = control(id)) {
        c->handler = handler;
        c->userValue = userValue;
    }
}

void ScriptedCtl::ctlSetControlTargetByName(const char* name, ControlHandler handler, intptr_t userValue) {
    // Leaves two lines in calls, the find and the set, and none under its own name. An unknown
    // name becomes -1, which binds nothing.
    ctlSetControlTarget(ctlFindControl(name), handler, userValue);
}

void ScriptedCtl::ctlProcessInput(const InputMessage* message) {
    record("ctlProcessInput");
    if (message != nullptr) processed.push_back(*message);
}

int ScriptedCtl::ctlIsControlActive(int32_t id) {
    Control* c = control(id);
    // Reads 0 for every control until ctlActivate or the test sets the map's own active flag,
    // which starts at 0.
    return active && c != nullptr ? c->active : 0;
}

float ScriptedCtl::ctlGetRangedValue(int32_t axisControl) {
    auto it = rangedValues.find(axisControl);
    return active && it != rangedValues.end() ? it->second : 0.0f;
}

void ScriptedCtl::ctlUpdate(float) {
    record("ctlUpdate");
    if (onUpdate) onUpdate();
}

void ScriptedCtl::ctlSetKeyRepeat(float rate, float delay) {
    record("ctlSetKeyRepeat " + std::to_string(rate) + " " + std::to_string(delay));
}

void ScriptedCtl::ctlSetTextMode(int on) { textMode = on != 0; }

void ScriptedCtl::ctlGetText(char* out, int32_t size) { copyOut(text, out, size); }

void ScriptedCtl::ctlSetInputHook(ControlHandler hook) {
    record("ctlSetInputHook");
    inputHook = hook;
}

void ScriptedCtl::ctlAddListener(int32_t keyCode, ControlHandler) {
    record("ctlAddListener " + std::to_string(keyCode));
}

void ScriptedCtl::ctlRemoveListener(int32_t keyCode, ControlHandler) {
    record("ctlRemoveListener " + std::to_string(keyCode));
}

int ScriptedCtl::ctlGetRangedParams(int32_t, RangedControlParams*) { return 0; }
int ScriptedCtl::ctlSetRangedParams(int32_t, const RangedControlParams*) { return 0; }
void ScriptedCtl::ctlSetRangedSaturation(int32_t, int32_t) {}
void ScriptedCtl::ctlSetRangedDeadZone(int32_t, int32_t) {}
int ScriptedCtl::ctlIsInputBound(const ControlDescriptor*) { return 0; }
int ScriptedCtl::ctlAddBinding(int32_t id, const ControlDescriptor*) {
    return control(id) != nullptr ? 1 : 0;
}
void ScriptedCtl::ctlRemoveBindings(int32_t, const ControlDescriptor*) {}

int32_t ScriptedCtl::ctlAddControl(const char* name) {
    const int32_t found = ctlFindControl(name);
    // A known name gives back its id and adds no second entry; with three controls held, a new
    // name gets id 3.
    if (found >= 0 || name == nullptr) return found;
    controls.push_back(Control{name});
    return static_cast<int32_t>(controls.size()) - 1;
}

void ScriptedCtl::ctlRemoveControl(int32_t id) {
    // Later controls move down one id: after removing 1, the former 2 answers as 1. The keys of
    // rangedValues and boundInputs do not move with them.
    if (control(id) != nullptr) controls.erase(controls.begin() + id);
}

const char* ScriptedCtl::ctlGetControlName(int32_t id) {
    Control* c = control(id);
    // The text belongs to the control, so it is good only while that entry stays in place and
    // keeps its name.
    return c != nullptr ? c->name.c_str() : nullptr;
}

const ControlDescriptor* ScriptedCtl::ctlGetBoundInput(int32_t id) {
    auto it = boundInputs.find(id);
    return it != boundInputs.end() ? &it->second : nullptr;
}
void ScriptedCtl::ctlAddRangedControl(const RangedControlParams*) {}
int ScriptedCtl::ctlEnableTrackIR(int) { return 0; }
int ScriptedCtl::ctlIsTrackIREnabled(int32_t) { return 0; }

int ScriptedCtl::ctlGetControlTarget(int32_t id, ControlHandler* handler, intptr_t* userValue) {
    record("ctlGetControlTarget " + std::to_string(id));
    const Control* c = control(id);
    // An unknown id leaves both outputs untouched; either output may be null when the caller wants
    // just the other.
    if (c == nullptr) return 0;
    if (handler != nullptr) *handler = c->handler;
    if (userValue != nullptr) *userValue = c->userValue;
    return 1;
}

}  // namespace testkit
