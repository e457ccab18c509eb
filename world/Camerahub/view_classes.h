// The twelve view classes. Views that ride with the object (ride_views.cpp): FIXED (cockpit and
// fixed offsets, free look by controls or head tracker, snap views on modifier keys), PADLOCK
// (toward the object's target), SHOULDER (behind and above, in a frame between heading and flight
// path), WEAPON (riding the object, toward what it reports or along its path), EJECT (thrown up
// from the player's object). Views away from it (orbit_views.cpp): TRACKING (orbiting), TACTICAL
// (object and target on one line), TARGET (the target seen from the object's side); and
// (free_views.cpp) FLYBY (waiting beside the path), TOWER (from the nearest tower), FREE (steered by
// the controls) and MOVING (launched from the current camera, coasting to a stop).
#pragma once

#include <cstring>

#include "world/Camerahub/view_base.h"

// Small vector steps the view classes' files share; each file takes the ones it uses into its
// unnamed namespace by name.
namespace viewmath {

inline void copy3(float out[3], const float in[3]) { std::memcpy(out, in, 3 * sizeof(float)); }

// a - b, as a float vector.
inline Vec3 minus(const DVec3& a, const DVec3& b) {
    return Vec3{static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y), static_cast<float>(a.z - b.z)};
}

// a and b at most the distance apart.
inline bool withinDistance(const DVec3& a, const DVec3& b, float distance) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz <= static_cast<double>(distance) * distance;
}

}  // namespace viewmath

class FixedView final : public ViewBase {
public:
    using ViewBase::ViewBase;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) override;
    int32_t cycleFocus(int32_t step) override;
    int32_t isValid() override;
    void update(float dt) override;
    int32_t handleControl(int32_t control) override;
    void showCockpit(int32_t flag) override { showCockpitOf(flag); }
    int32_t snapBack() override;

    const float* lookAngles() const { return lookAngles_; }
    int32_t trackerDrives() const { return trackerDrives_; }

private:
    void readTracker();
    void trackerOrControls(float pitch, float yaw, float dt);

    float lookAngles_[3] = {};
    int32_t trackerPresent_[2] = {};
    int32_t trackerDrives_ = 0;
    int32_t lastTrackerYaw_ = 0;
    int32_t lastTrackerPitch_ = 0;
    float lastYawControl_ = 0.0f;
    float lastPitchControl_ = 0.0f;
    float trackerTimer_ = 0.0f;
};

// The target choice of PADLOCK, TACTICAL and TARGET views: the order part's target object or
// mission target with the record's Target flag, else the kept target object or the first object of
// the ObjectTo query.
class TargetingView : public ViewBase {
public:
    using ViewBase::ViewBase;
    ObjectHandle targetObject() const { return targetObject_; }
    int32_t targetId() const { return targetId_; }

protected:
    bool chooseTarget(AIOrderPart* orders);
    // The target's position this frame: its motion state, or the mission target's position.
    bool targetPosition(DVec3& out) const;
    // The radius of a target object, msnGetTargetRadius of a mission target, 0 without a target.
    float targetSize() const;
    bool hasTarget() const { return targetObject_ != kNoObject || targetId_ != -1; }

    ObjectHandle targetObject_ = kNoObject;
    int32_t targetId_ = -1;
};

class PadlockView final : public TargetingView {
public:
    using TargetingView::TargetingView;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) override;
    int32_t cycleFocus(int32_t) override { return 0; }
    int32_t isValid() override;
    void update(float dt) override;
    int32_t handleControl(int32_t control) override;
    void showCockpit(int32_t flag) override { showCockpitOf(flag); }

private:
    float lookAngles_[3] = {};
    int32_t returnView_ = -1;
};

class ShoulderView final : public ViewBase {
public:
    using ViewBase::ViewBase;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) override;
    int32_t cycleFocus(int32_t step) override { return stepFocus(step); }
    int32_t isValid() override { return snapHeld() && alive(focusObject_) ? 1 : 0; }
    void update(float dt) override;
    int32_t handleControl(int32_t control) override { return sharedControl(control); }
    void showCockpit(int32_t) override { showCockpitOf(0); }

    // The reference frame's heading, pitch and roll of the last update.
    const float* referenceAngles() const { return reference_; }

private:
    void placeCamera(const ObjectPose& object);

    float restAngles_[3] = {};
    float lookAngles_[3] = {};
    float radius_ = 0.0f;
    float resetTimer_ = 0.0f;
    float reference_[3] = {};
};

class WeaponView final : public ViewBase {
public:
    using ViewBase::ViewBase;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) override;
    int32_t cycleFocus(int32_t step) override;
    int32_t isValid() override;
    void update(float dt) override;
    int32_t handleControl(int32_t control) override { return sharedControl(control); }
    void showCockpit(int32_t flag) override { showCockpitOf(flag); }

private:
    void placeCamera(const ObjectPose& object);
};

// MOVING_VIEW's reset and reselect; every control taken; always valid.
class EjectView final : public ViewBase {
public:
    using ViewBase::ViewBase;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) override;
    int32_t cycleFocus(int32_t) override { return 0; }
    int32_t isValid() override { return 1; }
    void update(float dt) override;
    int32_t handleControl(int32_t) override { return 1; }
};

class TrackingView final : public ViewBase {
public:
    using ViewBase::ViewBase;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) override;
    int32_t cycleFocus(int32_t step) override { return stepFocus(step); }
    int32_t isValid() override;
    void update(float dt) override;
    int32_t handleControl(int32_t control) override;

    float distance() const { return distance_; }
    const float* orbitAngles() const { return orbitAngles_; }

private:
    float orbitAngles_[3] = {};
    float distance_ = 0.0f;
    DVec3 objectPosition_{};
    float objectAngles_[3] = {};
};

// TACTICAL_VIEW; TARGET_VIEW derives from it (their reset, reselect, validity and target choice).
class TacticalView : public TargetingView {
public:
    using TargetingView::TargetingView;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) override;
    int32_t cycleFocus(int32_t) override { return 0; }
    int32_t isValid() override;
    void update(float dt) override;
    int32_t handleControl(int32_t control) override;
    void showCockpit(int32_t flag) override { showCockpitOf(flag); }

    float distance() const { return distance_; }

protected:
    // The common start of an activation: the target, the focus and its pose; false refuses.
    bool begin(ObjectHandle focus, ViewBase* previous, ObjectPose& object);
    virtual void jumpTo(const ObjectPose& object);

    float lineAngles_[3] = {};
    float distance_ = 0.0f;
    DVec3 targetPoint_{};
    DVec3 objectPoint_{};
};

class TargetView final : public TacticalView {
public:
    using TacticalView::TacticalView;
    void update(float dt) override;
    int32_t handleControl(int32_t control) override;
    void showCockpit(int32_t) override {}

protected:
    void jumpTo(const ObjectPose& object) override;
};

// FLYBY_VIEW; TOWER_VIEW derives from it with its own placement and update.
class FlybyView : public ViewBase {
public:
    using ViewBase::ViewBase;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) override;
    int32_t cycleFocus(int32_t step) override;
    int32_t isValid() override;
    void update(float dt) override;
    int32_t handleControl(int32_t control) override { return sharedControl(control); }

    float side() const { return side_; }

protected:
    virtual void place(const ObjectPose& object);
    void zoomAndFov(float dt);

    float side_ = -1.0f;
};

class TowerView final : public FlybyView {
public:
    using FlybyView::FlybyView;
    void reset() override;
    void update(float dt) override;

protected:
    void place(const ObjectPose& object) override;
};

class FreeView final : public ViewBase {
public:
    using ViewBase::ViewBase;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle, int32_t reset, ViewBase* previous) override {
        return activate(reset, previous);
    }
    int32_t cycleFocus(int32_t) override { return 0; }
    int32_t isValid() override { return snapHeld() ? 1 : 0; }
    void update(float dt) override;
    int32_t handleControl(int32_t control) override;
};

class MovingView final : public ViewBase {
public:
    using ViewBase::ViewBase;
    void reset() override;
    void reselect() override;
    int32_t activate(int32_t reset, ViewBase* previous) override;
    int32_t activateOnObject(ObjectHandle, int32_t reset, ViewBase* previous) override {
        return activate(reset, previous);
    }
    int32_t cycleFocus(int32_t) override { return 0; }
    int32_t isValid() override { return snapHeld() ? 1 : 0; }
    void update(float dt) override;
    int32_t handleControl(int32_t) override { return 1; }
};
