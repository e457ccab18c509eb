// Standinviews: the view manager VMG with one view, behind the focus object. Any view name finds
// it (index 0), it is never an inside view and takes no controls; each update places its camera
// 30 m behind and 8 m above the focus object, looking along the object's axes, and moving with it.
// Without a focus object, or when the object hands out no motion state, the camera stays where it
// was.
#include <cmath>
#include <cstring>

#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/vmg.h"
#include "support/module_entry.h"

namespace {

constexpr float kBehind = 30.0f;
constexpr float kAbove = 8.0f;
constexpr float kFieldOfView = 60.0f;

// Callers and follow() share one camera_: the setters write into it, and follow() overwrites
// position, velocity, orientation and angles whenever the focus object yields a motion state, so a
// value set by hand lasts only until then. The unsuffixed methods act on index 0.
class StandinViews final : public VmgInterface {
public:
    int32_t vmgLoadViewData(const char*) override { return 1; }
    // Only the focus is dropped. camera_ keeps its last values, because follow() returns early
    // without a focus object.
    void vmgUnloadViewData() override { focus_ = kNoObject; }
    int32_t vmgFindView(const char*) override { return 0; }
    int32_t vmgGetCurrentView() override { return 0; }
    int32_t vmgSetView(int32_t index, int32_t) override { return index == 0 ? 1 : 0; }
    // Following at once means the getters already give the new object's camera before the next
    // vmgUpdate. Passing kNoObject clears the focus and leaves the camera in place.
    int32_t vmgSetViewObjects(int32_t index, ObjectHandle focusObject, int32_t) override {
        if (index != 0) return 0;
        focus_ = focusObject;
        follow();
        return 1;
    }
    void vmgHandleControl(int32_t) override {}
    int32_t vmgIsViewControl(int32_t) override { return 0; }
    // The flag is only stored for vmgGetEnabled; vmgUpdate moves the camera whatever its value.
    void vmgSetEnabled(int32_t flag) override { enabled_ = flag; }
    int32_t vmgGetEnabled() override { return enabled_; }
    void vmgUpdate(float) override { follow(); }
    int32_t vmgIsInsideView() override { return 0; }
    void vmgSetShowCockpit(int32_t) override {}

    float vmgGetViewFOVByIndex(int32_t index) override {
        return index == 0 ? kFieldOfView : kDefaultViewFieldOfView;
    }
    ObjectHandle vmgGetViewObjectByIndex(int32_t index) override { return index == 0 ? focus_ : kNoObject; }
    // at() returns a copy for any index, so out is filled even for an index other than 0, then
    // with the fallback position.
    void vmgGetViewPositionByIndex(int32_t index, double out[3]) override {
        const CameraState c = at(index);
        std::memcpy(out, c.position, sizeof c.position);
    }
    void vmgGetViewVelocityByIndex(int32_t index, float out[3]) override {
        const CameraState c = at(index);
        std::memcpy(out, c.velocity, sizeof c.velocity);
    }
    void vmgGetViewMatrixByIndex(int32_t index, float out[9]) override {
        const CameraState c = at(index);
        std::memcpy(out, c.orientation, sizeof c.orientation);
    }
    void vmgGetViewAnglesByIndex(int32_t index, float out[3]) override {
        const CameraState c = at(index);
        std::memcpy(out, c.angles, sizeof c.angles);
    }
    void vmgSetViewPositionByIndex(int32_t index, const double position[3]) override {
        if (index == 0) std::memcpy(camera_.position, position, sizeof camera_.position);
    }
    void vmgSetViewVelocityByIndex(int32_t index, const float velocity[3]) override {
        if (index == 0) std::memcpy(camera_.velocity, velocity, sizeof camera_.velocity);
    }
    // Orientation and angles describe the same attitude twice, so setting either one recomputes
    // the other.
    void vmgSetViewMatrixByIndex(int32_t index, const float matrix[9]) override {
        if (index != 0) return;
        std::memcpy(camera_.orientation, matrix, sizeof camera_.orientation);
        anglesFromMatrix();
    }
    void vmgSetViewAnglesByIndex(int32_t index, const float angles[3]) override {
        if (index != 0) return;
        std::memcpy(camera_.angles, angles, sizeof camera_.angles);
        Matrix3 m;
        // The array holds pitch, heading, roll, but matFromAngles is given heading first, hence
        // the order 1, 0, 2.
        matFromAngles(m, angles[1], angles[0], angles[2]);
        std::memcpy(camera_.orientation, &m, sizeof camera_.orientation);
    }

    float vmgGetViewFOV() override { return vmgGetViewFOVByIndex(0); }
    ObjectHandle vmgGetViewObject() override { return focus_; }
    void vmgGetViewPosition(double out[3]) override { vmgGetViewPositionByIndex(0, out); }
    float* vmgGetViewVelocity(float out[3]) override {
        vmgGetViewVelocityByIndex(0, out);
        return out;
    }
    void vmgGetViewMatrix(float out[9]) override { vmgGetViewMatrixByIndex(0, out); }
    void vmgGetViewAngles(float out[3]) override { vmgGetViewAnglesByIndex(0, out); }
    void vmgSetViewPosition(const double position[3]) override { vmgSetViewPositionByIndex(0, position); }
    void vmgSetViewVelocity(const float velocity[3]) override { vmgSetViewVelocityByIndex(0, velocity); }
    void vmgSetViewMatrix(const float matrix[9]) override { vmgSetViewMatrixByIndex(0, matrix); }
    void vmgSetViewAngles(const float angles[3]) override { vmgSetViewAnglesByIndex(0, angles); }
    void vmgReserved(int32_t, int32_t) override {}

    // Leaves obj alone. The identity matrix goes with the zero angles of a fresh CameraState:
    // forward along world y, up along z.
    void reset() {
        camera_ = CameraState{};
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(camera_.orientation, identity, sizeof identity);
        camera_.fieldOfView = kFieldOfView;
        camera_.focusObject = kNoObject;
        focus_ = kNoObject;
        enabled_ = 1;
    }

    ObjInterface* obj = nullptr;

private:
    // The camera of an index: the view's for 0, the fallbacks (world centre, identity, still) else.
    CameraState at(int32_t index) const {
        if (index == 0) return camera_;
        CameraState none{};
        none.orientation[0] = none.orientation[4] = none.orientation[8] = 1.0f;
        none.fieldOfView = kDefaultViewFieldOfView;
        none.focusObject = kNoObject;
        return none;
    }

    // Recomputes the whole camera from the object's present motion, with no smoothing and no use
    // of the time step, so repeated calls without movement give the same result.
    void follow() {
        camera_.focusObject = focus_;
        // The camera's focusObject is already updated here, even when the position is then left as
        // it was.
        if (obj == nullptr || focus_ == kNoObject) return;
        // The call's return value is not looked at, so a pointer still null afterwards is the sign
        // that the object has no motion state.
        MotionState* motion = nullptr;
        obj->objGetObjectInterface(focus_, kInterfaceMotionState, reinterpret_cast<void**>(&motion));
        if (motion == nullptr) return;
        DVec3 p;
        Vec3 v;
        Matrix3 m;
        motion->getPosition(&p);
        motion->getVelocity(&v);
        motion->getOrientation(&m);
        // The offset runs along the object's own axes, so the camera pitches and rolls with it.
        // For an object at (100, 200, 300) with forward (1, 0, 0) and up (0, 0, 1), x is 100 - 30
        // = 70, y stays 200 and z is 300 + 8 = 308.
        camera_.position[0] = p.x - m.forward.x * kBehind + m.up.x * kAbove;
        camera_.position[1] = p.y - m.forward.y * kBehind + m.up.y * kAbove;
        camera_.position[2] = p.z - m.forward.z * kBehind + m.up.z * kAbove;
        camera_.velocity[0] = v.x;
        camera_.velocity[1] = v.y;
        camera_.velocity[2] = v.z;
        // Relies on Matrix3 being nine packed floats in the row order right, forward, up, which
        // anglesFromMatrix reads by index.
        std::memcpy(camera_.orientation, &m, sizeof camera_.orientation);
        anglesFromMatrix();
    }

    // Pitch from the forward row's height, heading atan2 (x, y) from the world y axis, roll from the
    // right row's height.
    void anglesFromMatrix() {
        const float* r = camera_.orientation;
        // Rounding can push the component slightly past 1, for which asin would return NaN.
        const float fz = r[5] < -1.0f ? -1.0f : (r[5] > 1.0f ? 1.0f : r[5]);
        camera_.angles[0] = std::asin(fz);
        // A forward row of (1, 0, 0) gives atan2(1, 0), about 1.5708, a heading along +x. With
        // forward straight up or down both arguments are 0 and the heading no longer says anything
        // about the attitude.
        camera_.angles[1] = std::atan2(r[3], r[4]);
        // Positive when the right side is low: a right row of (0, 0, -1) with an up row level
        // gives atan2(1, 0), a quarter turn.
        camera_.angles[2] = std::atan2(-r[2], r[8]);
    }

    CameraState camera_{};
    ObjectHandle focus_ = kNoObject;
    int32_t enabled_ = 1;
};

StandinViews g_views;

// The state is reset before OBJ is requested, so nothing from an earlier run is left when
// following begins. If obj stays null, follow() leaves the camera at its reset values.
void start() {
    g_views.reset();
    imGet(moduleGlobals().im, "OBJ", &g_views.obj);
}

void stop() {
    if (g_views.obj != nullptr) imRelease(moduleGlobals().im, "OBJ", &g_views.obj);
}

const ServiceModule kModule{"Standinviews", "VMG", static_cast<VmgInterface*>(&g_views), nullptr, nullptr,
                            start,          stop};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
