// The views placed beside the object's path or left to themselves: FLYBY, TOWER, FREE and MOVING.
#include <cmath>
#include <cstring>

#include "support/interfaces/msn.h"
#include "world/Camerahub/view_classes.h"
#include "world/Camerahub/view_manager.h"

namespace {

// Runs four cameras that take a place of their own instead of holding a set distance. Two need a
// focus object: they stand at a point and turn toward it on update, one of them moving on when the
// object gets too far away. The other two clear the focus, start from the manager's current
// position and angles, and then move by control input or by a starting velocity. Wherever a camera
// is placed or moved, targetPosition_ is set equal to position_, so no distance is left to travel
// between them.
constexpr int32_t kTowerTargetKinds = 512;  // the mission target kinds a tower camera stands on

using viewmath::copy3;

using viewmath::withinDistance;

}  // namespace

// --- FLYBY_VIEW

// The camera waits beside the path ahead: MinObjectDistance to the side it waits on next and
// MaxObjectDistance - MinObjectDistance ahead, in the object's frame; the next pass is on the other
// side.
void FlybyView::place(const ObjectPose& object) {
    const ViewClass& c = *viewClass_;
    Vec3 offset;
    // The transposed product turns the object-frame offset into world axes. With distances 50 and
    // 400 and side_ at -1 the offset is (-50, 350, 0), about 354 long; that is inside
    // MaxObjectDistance, so update() does not place the camera again at once.
    matTransposeMultiplyVector(
        offset, object.orientation,
        Vec3{c.minObjectDistance * side_, c.maxObjectDistance - c.minObjectDistance, 0.0f});
    position_ =
        DVec3{object.position.x + offset.x, object.position.y + offset.y, object.position.z + offset.z};
    targetPosition_ = position_;
    // Flipped only after use, so each call of place(), from whichever method, counts as one pass.
    side_ = -side_;
    lookAt(object.position);
}

void FlybyView::reset() {
    ViewBase::reset();
    // The first pass after a reset is on the negative x side, the second on the positive.
    side_ = -1.0f;
}

void FlybyView::reselect() {
    ObjectPose object;
    // Selecting the view again starts a new pass on the other side; without a pose the camera and
    // side_ stay as they are.
    if (pose(focusObject_, object)) place(object);
}

int32_t FlybyView::activate(int32_t reset, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    const ObjectHandle focus = standardFocus();
    return focus == kNoObject ? 0 : activateOnObject(focus, reset, previous);
}

int32_t FlybyView::activateOnObject(ObjectHandle focus, int32_t, ViewBase* previous) {
    ObjectPose object;
    // The group is tested here too, as this method can be entered without activate(). Both tests
    // come before any member is changed, so a refusal leaves the view untouched.
    if (!groupAllows(previous) || !pose(focus, object)) return 0;
    focusObject_ = focus;
    limitsInEffect();
    rememberSnap(previous);
    place(object);
    velocity_ = Vec3{};
    // With kRememberFOV the view's own last value stays. Either way the target is set equal to it,
    // so fovTransition() starts with nothing to close.
    if (!has(kRememberFOV)) fov_ = viewClass_->fov;
    targetFov_ = fov_;
    lostTime_ = 0.0f;
    return 1;
}

int32_t FlybyView::cycleFocus(int32_t step) {
    if (!stepFocus(step)) return 0;
    ObjectPose object;
    // The focus has already changed by now. If the new object has no pose the camera stays put and
    // the step still counts as done, with lostTime_ counted from zero.
    if (pose(focusObject_, object)) place(object);
    lostTime_ = 0.0f;
    return 1;
}

int32_t FlybyView::isValid() { return snapHeld() && aliveOrGrace() ? 1 : 0; }

void FlybyView::zoomAndFov(float dt) {
    // Zoom acts on the field of view alone; without kZoomFOV the input has no effect, since
    // place() fixes the distance. An input of 1 with zoomScale 0.5 and dt 0.02 lowers the target
    // by 0.01.
    if (has(kZoomFOV)) targetFov_ -= dt * continuousZoom() * viewClass_->zoomScale;
    fovTransition(dt);
}

void FlybyView::update(float dt) {
    ObjectPose object;
    if (focusObject_ == kNoObject || !pose(focusObject_, object)) {
        // Position and aim stay as they were while the time without a pose adds up.
        lostTime_ += dt;
    } else if (withinDistance(object.position, position_, viewClass_->maxObjectDistance)) {
        lookAt(object.position);
    } else {
        place(object);
    }
    zoomAndFov(dt);
}

// --- TOWER_VIEW

// On the nearest tower to the object, raised by PositionOffsets along the world axes; without a
// tower the camera stays where it is.
void TowerView::place(const ObjectPose& object) {
    MsnInterface* msn = manager_.services().msn;
    const double at[3] = {object.position.x, object.position.y, object.position.z};
    double tower[3];
    // A result of -1 means no tower was found; tower[] is read only past this test because nothing
    // else initialises it.
    if (msn != nullptr && msn->msnFindNearestTarget(kTowerTargetKinds, at, tower) != -1) {
        const float* o = record_->positionOffsets;
        position_ = DVec3{tower[0] + o[0], tower[1] + o[1], tower[2] + o[2]};
    }
    targetPosition_ = position_;
    lookAt(object.position);
}

void TowerView::reset() { ViewBase::reset(); }

// Turns toward the object but does not look for a nearer tower; a new place comes only from
// place().
void TowerView::update(float dt) {
    ObjectPose object;
    if (focusObject_ == kNoObject || !pose(focusObject_, object))
        lostTime_ += dt;
    else
        lookAt(object.position);
    zoomAndFov(dt);
}

// --- FREE_VIEW

int32_t FreeView::activate(int32_t, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    focusObject_ = kNoObject;
    limitsInEffect();
    rememberSnap(previous);
    double p[3];
    // Position and angles are taken from the manager, so the camera starts from the view now
    // shown.
    manager_.vmgGetViewPosition(p);
    manager_.vmgGetViewAngles(angles_);
    position_ = DVec3{p[0], p[1], p[2]};
    targetPosition_ = position_;
    // The view starts without roll; this must come before the orientation is built from the
    // angles.
    angles_[kRoll] = 0.0f;
    orientationFromAngles();
    velocity_ = Vec3{};
    if (!has(kRememberFOV)) fov_ = viewClass_->fov;
    return 1;
}

void FreeView::update(float dt) {
    const ViewClass& c = *viewClass_;
    limitsInEffect();
    const DVec3 start = position_;
    // Pitch input is subtracted while heading and roll are added: input 0.5 with panScale 2 and dt
    // 0.02 lowers pitch by 0.02.
    angles_[kPitch] =
        clampToLimits(kPitch, kLimitPitch, angles_[kPitch] - dt * rangedValue(c.pitchControl) * c.panScale);
    angles_[kHeading] =
        clampToLimits(kHeading, kLimitYaw, angles_[kHeading] + dt * rangedValue(c.yawControl) * c.panScale);
    angles_[kRoll] =
        clampToLimits(kRoll, kLimitRoll, angles_[kRoll] + dt * rangedValue(c.rollControl) * c.panScale);
    // Rebuilt before the zoom, so that a move along forward follows this update's angles.
    orientationFromAngles();
    const float zoom = dt * continuousZoom() * c.zoomScale;
    if (has(kZoomFOV)) {
        // Held within the class's bounds: a field of view at or below 0 would turn the picture over.
        fov_ = mathClamp(c.minFov, c.maxFov, fov_ - zoom);
    } else {
        const Vec3& f = orientation_.forward;
        position_ = DVec3{position_.x + f.x * zoom, position_.y + f.y * zoom, position_.z + f.z * zoom};
    }
    targetPosition_ = position_;
    // Taken from the distance really covered, so it is zero when the zoom changes only the field
    // of view.
    velocity_ = velocityOver(start, position_, dt);
}

int32_t FreeView::handleControl(int32_t control) {
    const ViewClass& c = *viewClass_;
    // An unassigned control is -1, so without the first test an input of -1 would match a class
    // that has no zoom control.
    if (control == -1 || (control != c.zoomControl && control != c.zoomOutControl) || !has(kStepZoom))
        return 0;
    // One press is a whole zoomScale, not scaled by time. If both directions share a control,
    // zooming in wins.
    const float step = control == c.zoomControl ? c.zoomScale : -c.zoomScale;
    if (has(kZoomFOV)) {
        fov_ = mathClamp(c.minFov, c.maxFov, fov_ - step);
    } else {
        const Vec3& f = orientation_.forward;
        position_ = DVec3{position_.x + f.x * step, position_.y + f.y * step, position_.z + f.z * step};
        targetPosition_ = position_;
    }
    return 1;
}

// --- MOVING_VIEW

void MovingView::reset() { ViewBase::reset(); }

void MovingView::reselect() {
    copy3(targetAngles_, record_->angleOffsets);
    targetFov_ = viewClass_->fov;
}

int32_t MovingView::activate(int32_t, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    const ViewClass& c = *viewClass_;
    focusObject_ = kNoObject;
    limitsInEffect();
    rememberSnap(previous);
    double p[3];
    manager_.vmgGetViewPosition(p);
    manager_.vmgGetViewAngles(angles_);
    // Here kRememberFOV takes over the manager's current field of view, where FreeView keeps its
    // own last one.
    const float fov = has(kRememberFOV) ? manager_.vmgGetViewFOV() : c.fov;
    position_ = DVec3{p[0], p[1], p[2]};
    targetPosition_ = position_;
    angles_[kRoll] = 0.0f;
    orientationFromAngles();
    const float* v = record_->initialVelocity;
    // InitialVelocity is given in the camera's frame, so the orientation must be built first; (0,
    // 10, 0) becomes 10 along the view direction.
    matTransposeMultiplyVector(velocity_, orientation_, Vec3{v[0], v[1], v[2]});
    fov_ = fov;
    speed_ = c.minSpeed;
    std::memcpy(angleRates_, c.angleRates, sizeof angleRates_);
    return 1;
}

void MovingView::update(float dt) {
    position_.x += velocity_.x * dt;
    position_.y += velocity_.y * dt;
    position_.z += velocity_.z * dt;
    targetPosition_ = position_;
    // Drag applies after the move: with dragFactor 0.1 a speed of 10 moves the camera this time
    // and 9 is left for the next update.
    vecScale(velocity_, 1.0f - record_->dragFactor, velocity_);
}
