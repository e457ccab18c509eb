// The view manager, registered as VMG by the Camerahub module: the views of a flight built from the
// view list file, switching between them, their controls (bound to the manager's control callback),
// the per-frame update and the camera of the current view. Game thread only; no locks.
//
// It acquires OBJ, CTL, WLD, GFX, MSN and INP at start. Each one may be missing: the manager then
// leaves out what it gives (objects to show, controls, clamping to the world and its centre, the
// field-of-view limits, mission targets and towers, the head tracker) and logs that once.
#pragma once

#include <cstdint>

#include "support/interfaces/vmg.h"
#include "support/list.h"
#include "support/pointer_array.h"
#include "world/Camerahub/view_records.h"

class CtlInterface;
class GfxInterface;
class InpInterface;
class MsnInterface;
class ObjInterface;
class WldInterface;
class ViewBase;
struct CameraParams;

// The interfaces the views use; any may be null.
struct ViewServices {
    ObjInterface* obj = nullptr;
    CtlInterface* ctl = nullptr;
    WldInterface* wld = nullptr;
    GfxInterface* gfx = nullptr;
    MsnInterface* msn = nullptr;
    InpInterface* inp = nullptr;
};

class ViewManager final : public VmgInterface {
public:
    ViewManager();
    ~ViewManager();
    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;

    // Module start: no views, enabled, the six interfaces acquired (unless bound by useServices).
    void start();
    // Module exit: the views freed as by an unload, the acquired interfaces released.
    void stop();
    // Binds services of the caller's (tests, benchmarks, fuzzing) in place of acquiring them.
    void useServices(const ViewServices& services);

    int32_t vmgLoadViewData(const char* fileName) override;
    void vmgUnloadViewData() override;
    int32_t vmgFindView(const char* name) override;
    int32_t vmgGetCurrentView() override { return currentIndex_; }
    int32_t vmgSetView(int32_t index, int32_t argument) override;
    int32_t vmgSetViewObjects(int32_t index, ObjectHandle focusObject, int32_t reset) override;
    void vmgHandleControl(int32_t control) override;
    int32_t vmgIsViewControl(int32_t control) override;
    void vmgSetEnabled(int32_t flag) override { enabled_ = flag; }
    int32_t vmgGetEnabled() override { return enabled_; }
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
    float vmgGetViewFOV() override { return vmgGetViewFOVByIndex(currentIndex_); }
    ObjectHandle vmgGetViewObject() override { return vmgGetViewObjectByIndex(currentIndex_); }
    void vmgGetViewPosition(double out[3]) override { vmgGetViewPositionByIndex(currentIndex_, out); }
    float* vmgGetViewVelocity(float out[3]) override;
    void vmgGetViewMatrix(float out[9]) override { vmgGetViewMatrixByIndex(currentIndex_, out); }
    void vmgGetViewAngles(float out[3]) override { vmgGetViewAnglesByIndex(currentIndex_, out); }
    void vmgSetViewPosition(const double position[3]) override;
    void vmgSetViewVelocity(const float velocity[3]) override;
    void vmgSetViewMatrix(const float matrix[9]) override;
    void vmgSetViewAngles(const float angles[3]) override;
    void vmgReserved(int32_t, int32_t) override {}

    // What the views use.
    const ViewServices& services() const { return services_; }
    // This frame's graphics camera parameters (taken by vmgUpdate); null without a camera.
    const CameraParams* cameraParams() const { return cameraParams_; }
    // A SnapView view other than `except` whose goto control is the control; -1 when none (or
    // while the manager is disabled).
    int32_t findSnapView(int32_t control, const ViewBase* except) const;

    // For tests and benchmarks.
    int32_t viewCount() const { return views_.count(); }
    ViewBase* view(int32_t index) const;
    const ViewList& viewList() const { return list_; }

private:
    void freeViews();
    void buildViews();
    void bindControl(int32_t control);
    void unbindControls();
    void makeCurrent(ViewBase* view, int32_t index);
    static void controlCallback(int32_t id, int32_t state, intptr_t userValue);

    PointerArray views_;
    int32_t enabled_ = 1;
    int32_t currentIndex_ = -1;
    ViewBase* current_ = nullptr;
    List updateAlways_;
    ViewList list_;
    ViewServices services_;
    bool acquired_ = false;  // the services came from the interface manager
    const CameraParams* cameraParams_ = nullptr;
    // The controls bound to the callback (each once).
    int32_t* bound_ = nullptr;
    int32_t boundCount_ = 0;
    int32_t boundCapacity_ = 0;
};

// The module's manager (the object registered as VMG).
ViewManager& viewManager();
