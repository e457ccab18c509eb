// The base of every view: the camera it hands out, the targets the camera moves toward, and the
// mechanics the view classes share (activation with its group rule, the focus choice, jump or
// continue, snap memory, validity, the limits in effect, the angle, position and field-of-view
// transitions, zoom and cycle controls, look rotation). Operations are in the order of the view
// table; the classes (view_classes.h) give activation, cycling, validity, update and controls.
//
// Angles are (pitch, heading, roll) in radians, heading from north toward east; orientations are
// rows right, forward, up in world axes. The focus object is read through its parts only (motion
// state, view, order, vehicle, collision and information parts), so that any object type serves.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"
#include "support/module_new.h"
#include "support/vector_math.h"
#include "world/Camerahub/view_records.h"

class ViewManager;
class MotionState;
class ViewPart;
class AIOrderPart;

// What a view reads of an object's motion state in one go.
struct ObjectPose {
    DVec3 position;
    Vec3 velocity;
    Matrix3 orientation;
};

class ViewBase : public ModuleObject {
public:
    explicit ViewBase(ViewManager& manager) : manager_(manager) {}
    virtual ~ViewBase() = default;
    ViewBase(const ViewBase&) = delete;
    ViewBase& operator=(const ViewBase&) = delete;

    virtual void init(ViewRecord* record, int32_t id);
    virtual void reset();
    virtual void reselect() {}
    int32_t getId() const { return id_; }
    float getFov() const { return fov_; }
    ObjectHandle getFocusObject() const { return focusObject_; }
    void getPosition(double out[3]) const;
    void getVelocity(float out[3]) const;
    void getOrientation(float out[9]) const;
    void getAngles(float out[3]) const;
    void setPosition(const double p[3]);
    void setVelocity(const float v[3]);
    // The angles follow (heading atan2(f.x, f.y), pitch asin(f.z), roll -atan2(r.z, u.z)).
    void setOrientation(const float m[9]);
    // The orientation follows (matFromAngles).
    void setAngles(const float a[3]);
    // Keeps the target position, then the position, inside the world volume.
    void clampToWorld();
    virtual int32_t activate(int32_t reset, ViewBase* previous) = 0;
    virtual int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) = 0;
    virtual int32_t cycleFocus(int32_t step) = 0;
    virtual int32_t isValid() = 0;
    virtual void update(float dt) = 0;
    // 1 when the view took the control.
    virtual int32_t handleControl(int32_t control) = 0;
    int32_t isInsideView() const { return viewClass_->insideView; }
    virtual void showCockpit(int32_t) {}
    virtual int32_t snapBack();
    int32_t gotoDefaultView();
    int32_t isGotoControl(int32_t control) const { return control == record_->gotoControl ? 1 : 0; }
    int32_t hasName(const char* name) const;
    int32_t isSnapView() const { return (viewClass_->flags & kSnapView) ? 1 : 0; }
    int32_t getRememberedView() const { return rememberedView_; }

    const ViewRecord& record() const { return *record_; }
    const ViewClass& viewClass() const { return *viewClass_; }
    float lostTime() const { return lostTime_; }
    float speed() const { return speed_; }
    float targetFov() const { return targetFov_; }

protected:
    bool has(uint32_t classFlag) const { return (viewClass_->flags & classFlag) != 0; }
    bool recordHas(uint32_t recordFlag) const { return (record_->flags & recordFlag) != 0; }
    bool sameGroup(const ViewBase* other) const {
        return other != nullptr && other->viewClass_->groupId == viewClass_->groupId;
    }

    // Activation mechanics.
    bool groupAllows(const ViewBase* previous) const;
    ObjectHandle chooseFocus();
    ObjectHandle standardFocus();  // the focus choice of the standard activation
    void rememberSnap(const ViewBase* previous);
    bool jumps(int32_t reset, const ViewBase* previous) const;
    void jump();
    void continueFromCamera();
    void limitsInEffect();

    // Transitions.
    void turnAngles(float angles[3], const float target[3], float dt);
    void movePosition(float dt);
    void fovTransition(float dt);
    float clampToLimits(int axis, uint32_t limitFlag, float value) const;

    // Controls.
    bool controlHeld(int32_t control) const;
    float rangedValue(int32_t control) const;
    // Zoom presses: -1 not a zoom control; else 1 when taken (StepZoom), targetFov changed with
    // ZoomFOV; `distance` (null: none) moves by ZoomScale without ZoomFOV.
    int32_t zoomPress(int32_t control, float* distance);
    // Continuous zoom (ZoomControl without StepZoom): the value, 0 when there is none.
    float continuousZoom() const;
    int32_t cyclePress(int32_t control);
    int32_t sharedControl(int32_t control);
    bool snapHeld() const;
    int32_t stepFocus(int32_t step);

    // The focus object and its parts.
    bool alive(ObjectHandle handle) const;
    bool pose(ObjectHandle handle, ObjectPose& out) const;
    ViewPart* viewPart(ObjectHandle handle) const;
    AIOrderPart* orderPart(ObjectHandle handle) const;
    float radiusOf(ObjectHandle handle) const;
    // The eye frame of an inside view (or, with anyView, of any view) whose object has a view part,
    // else the identity.
    Matrix3 eyeFrame(ObjectHandle handle, bool anyView = false) const;
    // Valid while the focus object is alive; once it is gone the focus is -1 and the view stays valid
    // while lostTime is not above ResetTime.
    bool aliveOrGrace();
    // FIXED, PADLOCK and EJECT: the eye position of an inside view with a view part, else the
    // object's position + PositionOffsets in its frame + the camera's forward row x OffsetDistance.
    void cameraTargetPosition(const ObjectPose& object);
    // The look triple turned into an orientation on the frame (with the eye frame when asked).
    void lookRotation(const float look[3], const Matrix3& frame, const Matrix3& eye);
    // The camera angles toward the point, roll 0; the orientation follows.
    void lookAt(const DVec3& point);
    void orientationFromAngles();
    void anglesFromOrientation();
    // Distance bounds of TRACKING, TACTICAL and TARGET views for an object of size s.
    void boundDistance(float& distance, float size) const;
    void orbitSpeedFloor(float distance);
    void showCockpitOf(int32_t value);

    ViewManager& manager_;
    ViewRecord* record_ = nullptr;
    ViewClass* viewClass_ = nullptr;
    int32_t id_ = -1;
    int32_t rememberedView_ = -1;
    ObjectHandle focusObject_ = kNoObject;
    float lostTime_ = 0.0f;
    DVec3 position_{};
    Matrix3 orientation_{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float angles_[3] = {};
    float fov_ = 45.0f;
    float speed_ = 0.0f;
    float angleRates_[3] = {};
    Vec3 velocity_{};
    DVec3 targetPosition_{};
    float targetAngles_[3] = {};
    float targetFov_ = 45.0f;
    float targetSpeed_ = 0.0f;
    float maxAngles_[3] = {};
    float minAngles_[3] = {};
};

// Angle helpers shared by the views.
// (pitch, heading, roll) read from an orientation as setOrientation reads it; asin's argument is
// held to [-1, 1].
void anglesOfMatrix(const Matrix3& m, float out[3]);
// (pitch, heading, 0) of a direction.
void anglesOfDirection(const Vec3& d, float out[3]);
// The camera rows expressed in the object's rows.
Matrix3 relativeTo(const Matrix3& camera, const Matrix3& object);
// Velocity from a change of position over dt; zero for a dt that is not above 0.
Vec3 velocityOver(const DVec3& from, const DVec3& to, float dt);

// Makes the view object of a class's type; null for CHASE_VIEW, an unknown type or no memory.
ViewBase* createView(int32_t viewType, ViewManager& manager);
