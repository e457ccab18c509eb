/*
 * Keeps a list of views in memory and answers the camera calls from it. Both calls that switch
 * views log their line and then go through activate, and the calls without an index pass `current`
 * on to their ByIndex counterparts. An index is resolved by view(), which gives null outside the
 * list, so getters fall back to defaults and setters change nothing. Setters log before that
 * check, so a call with a bad index still shows up in the lines.
 */
#include "testing/recording_vmg.h"

#include <cstring>

#include "support/strings.h"
#include "testing/call_text.h"

namespace testkit {

namespace {

constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

// The new view does not become current by being added. Appending can move the stored views, so a
// pointer taken from camera() earlier must not be used after this.
int32_t RecordingVmg::addView(const std::string& name) {
    View v;
    v.name = name;
    v.camera = CameraState{};
    std::memcpy(v.camera.orientation, kIdentity, sizeof kIdentity);
    v.camera.fieldOfView = kDefaultViewFieldOfView;
    // vmgGetViewObjectByIndex also answers -1 for a missing view, so a caller cannot tell that
    // case from a view without a focus object.
    v.camera.focusObject = -1;
    views.push_back(v);
    return static_cast<int32_t>(views.size()) - 1;
}

RecordingVmg::View* RecordingVmg::view(int32_t index) {
    // The lower bound is needed in normal use: `current` is -1 while no view is active and is
    // passed in here as it is.
    return index >= 0 && index < static_cast<int32_t>(views.size()) ? &views[index] : nullptr;
}

CameraState* RecordingVmg::camera() {
    View* v = view(current);
    return v ? &v->camera : nullptr;
}

int32_t RecordingVmg::vmgLoadViewData(const char* fileName) {
    call("vmgLoadViewData " + callText(fileName));
    // No file is read and the views stay as they are; the test picks the answer.
    return loadResult;
}

void RecordingVmg::vmgUnloadViewData() {
    call("vmgUnloadViewData");
    views.clear();
    // Reset together with the list: a leftover index 0 would make the next view added current
    // without any vmgSetView.
    current = -1;
}

int32_t RecordingVmg::vmgFindView(const char* name) {
    call("vmgFindView " + callText(name));
    for (size_t i = 0; i < views.size(); ++i)
        if (strEqual(views[i].name.c_str(), name, 0)) return static_cast<int32_t>(i);
    return -1;
}

// Both writes come after the check, so a refused or unknown view leaves the old one current and
// its focus object unchanged. The focus object is passed by pointer so that null can mean "keep
// it", while any value, -1 included, can still be set.
int32_t RecordingVmg::activate(int32_t index, const int32_t* focusObject) {
    View* v = view(index);
    if (v == nullptr || v->refuses) return 0;
    if (focusObject) v->camera.focusObject = *focusObject;
    current = index;
    return 1;
}

int32_t RecordingVmg::vmgSetView(int32_t index, int32_t argument) {
    call("vmgSetView " + std::to_string(index) + " " + std::to_string(argument));
    return activate(index, nullptr);
}

int32_t RecordingVmg::vmgSetViewObjects(int32_t index, ObjectHandle focusObject, int32_t reset) {
    call("vmgSetViewObjects " + std::to_string(index) + " " + std::to_string(focusObject) + " " +
         std::to_string(reset));
    return activate(index, &focusObject);
}

void RecordingVmg::vmgHandleControl(int32_t control) { call("vmgHandleControl " + std::to_string(control)); }

int32_t RecordingVmg::vmgIsViewControl(int32_t control) {
    // -1 marks a view that has no goto control, so without this check a query for -1 would match
    // such views.
    if (control == -1) return 0;
    for (const View& v : views)
        if (v.gotoControl == control) return 1;
    return 0;
}

void RecordingVmg::vmgSetEnabled(int32_t flag) {
    call("vmgSetEnabled " + std::to_string(flag));
    enabled = flag;
}

void RecordingVmg::vmgUpdate(float dt) { call("vmgUpdate " + callNumber(dt)); }

int32_t RecordingVmg::vmgIsInsideView() {
    View* v = view(current);
    return v ? v->insideView : 0;
}

void RecordingVmg::vmgSetShowCockpit(int32_t flag) { call("vmgSetShowCockpit " + std::to_string(flag)); }

float RecordingVmg::vmgGetViewFOVByIndex(int32_t index) {
    View* v = view(index);
    return v ? v->camera.fieldOfView : kDefaultViewFieldOfView;
}

ObjectHandle RecordingVmg::vmgGetViewObjectByIndex(int32_t index) {
    View* v = view(index);
    return v ? v->camera.focusObject : -1;
}

void RecordingVmg::vmgGetViewPositionByIndex(int32_t index, double out[3]) {
    // Counted before the null check, so a call without an output buffer counts too. With no
    // current view, index -1 equals `current` and is counted as well.
    if (index == current) ++positionReads;
    if (out == nullptr) return;
    View* v = view(index);
    std::memcpy(out, v ? v->camera.position : worldCenter, 3 * sizeof(double));
}

void RecordingVmg::vmgGetViewVelocityByIndex(int32_t index, float out[3]) {
    if (index == current) ++velocityReads;
    if (out == nullptr) return;
    View* v = view(index);
    if (v)
        std::memcpy(out, v->camera.velocity, 3 * sizeof(float));
    else
        out[0] = out[1] = out[2] = 0.0f;
}

void RecordingVmg::vmgGetViewMatrixByIndex(int32_t index, float out[9]) {
    if (index == current) ++matrixReads;
    if (out == nullptr) return;
    View* v = view(index);
    std::memcpy(out, v ? v->camera.orientation : kIdentity, 9 * sizeof(float));
}

void RecordingVmg::vmgGetViewAnglesByIndex(int32_t index, float out[3]) {
    if (out == nullptr) return;
    View* v = view(index);
    if (v)
        std::memcpy(out, v->camera.angles, 3 * sizeof(float));
    else
        out[0] = out[1] = out[2] = 0.0f;
}

void RecordingVmg::vmgSetViewPositionByIndex(int32_t index, const double position[3]) {
    // The form without an index ends up here, so both write the same line name followed by the
    // index; without a current view that index is -1.
    call("vmgSetViewPosition " + std::to_string(index) + " " + callVector(position));
    if (View* v = view(index); v && position) std::memcpy(v->camera.position, position, 3 * sizeof(double));
}

void RecordingVmg::vmgSetViewVelocityByIndex(int32_t index, const float velocity[3]) {
    call("vmgSetViewVelocity " + std::to_string(index) + " " + callVector(velocity));
    if (View* v = view(index); v && velocity) std::memcpy(v->camera.velocity, velocity, 3 * sizeof(float));
}

void RecordingVmg::vmgSetViewMatrixByIndex(int32_t index, const float matrix[9]) {
    call("vmgSetViewMatrix " + std::to_string(index) + " " + callVector(matrix, 9));
    if (View* v = view(index); v && matrix) std::memcpy(v->camera.orientation, matrix, 9 * sizeof(float));
}

// Angles and orientation are stored apart: setting one does not change the other, so a test that
// needs them to agree sets both.
void RecordingVmg::vmgSetViewAnglesByIndex(int32_t index, const float angles[3]) {
    call("vmgSetViewAngles " + std::to_string(index) + " " + callVector(angles));
    if (View* v = view(index); v && angles) std::memcpy(v->camera.angles, angles, 3 * sizeof(float));
}

float* RecordingVmg::vmgGetViewVelocity(float out[3]) {
    vmgGetViewVelocityByIndex(current, out);
    return out;
}

void RecordingVmg::vmgSetViewPosition(const double position[3]) {
    vmgSetViewPositionByIndex(current, position);
}
void RecordingVmg::vmgSetViewVelocity(const float velocity[3]) {
    vmgSetViewVelocityByIndex(current, velocity);
}
void RecordingVmg::vmgSetViewMatrix(const float matrix[9]) { vmgSetViewMatrixByIndex(current, matrix); }
void RecordingVmg::vmgSetViewAngles(const float angles[3]) { vmgSetViewAnglesByIndex(current, angles); }

std::vector<std::string> RecordingVmg::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    // A plain prefix test: "vmgSetView" also picks up vmgSetViewObjects and vmgSetViewPosition
    // lines. End the prefix with a space to get one operation alone.
    for (const std::string& line : calls)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

}  // namespace testkit
