// A double of the view manager VMG for the tests of the modules that read the camera or switch
// views: the views are records a test lists (name, camera, inside-view value, goto control), a view
// becomes current through vmgSetView or vmgSetViewObjects (or by setting `current`), the getters
// answer the current view's camera or the manager's fallbacks without one (world centre, zero
// velocity, identity, 45 degrees, no object), and every call other than a getter is written down
// as a line ("vmgSetView 2 0", "vmgUpdate 0.1").
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/vmg.h"

namespace testkit {

class RecordingVmg final : public VmgInterface {
public:
    struct View {
        std::string name;
        CameraState camera;
        int32_t insideView = 0;
        int32_t gotoControl = -1;
        bool refuses = false;  // activation fails
    };

    // Appends a view at the origin looking north (identity orientation, 45 degrees); its index.
    int32_t addView(const std::string& name);
    // The current view's camera; null without one.
    CameraState* camera();

    int32_t vmgLoadViewData(const char* fileName) override;
    void vmgUnloadViewData() override;
    int32_t vmgFindView(const char* name) override;
    int32_t vmgGetCurrentView() override { return current; }
    int32_t vmgSetView(int32_t index, int32_t argument) override;
    int32_t vmgSetViewObjects(int32_t index, ObjectHandle focusObject, int32_t reset) override;
    void vmgHandleControl(int32_t control) override;
    int32_t vmgIsViewControl(int32_t control) override;
    void vmgSetEnabled(int32_t flag) override;
    int32_t vmgGetEnabled() override { return enabled; }
    void vmgUpdate(float dt) override;
    int32_t vmgIsInsideView() override;
    void vmgSetShowCockpit(int32_t flag) override;
    float vmgGetViewFOVByIndex(int32_t index) override;
    ObjectHandle vmgGetViewObjectByIndex(int32_t index) override;
    void vmgGetViewPositionByIndex(int32_t index, double out[3]) override;
    void vmgGetViewVelocityByIndex(int32_t index, float out[3]) override;
    void vmgGetViewMatrixByIndex(int32_t index, float out[9]) override;
    void vmgGetViewAnglesByIndex(int32_t index, float out[3]) override;
    void vmgSetViewPositionByIndex(int32_t index, const double position[3]) override;
    void vmgSetViewVelocityByIndex(int32_t index, const float velocity[3]) override;
    void vmgSetViewMatrixByIndex(int32_t index, const float matrix[9]) override;
    void vmgSetViewAnglesByIndex(int32_t index, const float angles[3]) override;
    float vmgGetViewFOV() override { return vmgGetViewFOVByIndex(current); }
    ObjectHandle vmgGetViewObject() override { return vmgGetViewObjectByIndex(current); }
    void vmgGetViewPosition(double out[3]) override { vmgGetViewPositionByIndex(current, out); }
    float* vmgGetViewVelocity(float out[3]) override;
    void vmgGetViewMatrix(float out[9]) override { vmgGetViewMatrixByIndex(current, out); }
    void vmgGetViewAngles(float out[3]) override { vmgGetViewAnglesByIndex(current, out); }
    void vmgSetViewPosition(const double position[3]) override;
    void vmgSetViewVelocity(const float velocity[3]) override;
    void vmgSetViewMatrix(const float matrix[9]) override;
    void vmgSetViewAngles(const float angles[3]) override;
    void vmgReserved(int32_t, int32_t) override {}

    // Lines of the calls whose name starts with the prefix ("" for all), in order.
    std::vector<std::string> callsOf(const std::string& prefix) const;

    std::vector<View> views;
    int32_t current = -1;
    int32_t enabled = 1;
    int32_t loadResult = 1;
    double worldCenter[3] = {0.0, 0.0, 0.0};
    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    // How many times each getter of the current camera was asked (position, matrix, velocity).
    int positionReads = 0;
    int matrixReads = 0;
    int velocityReads = 0;

private:
    View* view(int32_t index);
    // Makes the view current (with a new focus object when given): 1; 0 when it refuses or is outside.
    int32_t activate(int32_t index, const int32_t* focusObject);
    void call(const std::string& line) {
        if (journal != nullptr) journal->emplace_back(line);
        calls.emplace_back(line);
    }
};

}  // namespace testkit
