// The views that keep a distance from the object: TRACKING (orbiting it), TACTICAL (the object
// and its target on one line) and TARGET (the target seen from the object's side).
#include <cstring>

#include "support/interfaces/msn.h"
#include "world/Camerahub/view_classes.h"
#include "world/Camerahub/view_manager.h"

namespace {

using viewmath::copy3;

using viewmath::minus;

// Keeps cameras placed relative to an object, its target or the line between them. Activation
// either jumps, working out the complete placement first, or continues from the present camera.
// Each update then refreshes the points it can get, applies zoom, derives targetPosition_ and lets
// movePosition() and fovTransition() close the gap. That order matters, because both work toward
// goals set just before. When a pose cannot be had, the last known point stays in use.
DVec3 plus(const DVec3& a, const Vec3& b) { return DVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

using viewmath::withinDistance;

}  // namespace

// --- TRACKING_VIEW

void TrackingView::reset() {
    ViewBase::reset();
    // orbitAngles_ hold the direction from the camera's place to the object, angles_ where the
    // camera looks. Both start from the record, so orientation_ agrees with the orbit from the
    // outset.
    copy3(orbitAngles_, record_->angleOffsets);
    copy3(angles_, record_->angleOffsets);
    orientationFromAngles();
    distance_ = viewClass_->objectDistance;
}

void TrackingView::reselect() {
    // Only goals are restored; position_ and fov_ follow through the transitions in update().
    copy3(orbitAngles_, record_->angleOffsets);
    distance_ = viewClass_->objectDistance;
    targetFov_ = viewClass_->fov;
}

int32_t TrackingView::activate(int32_t reset, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    const ObjectHandle focus = standardFocus();
    return focus == kNoObject ? 0 : activateOnObject(focus, reset, previous);
}

int32_t TrackingView::activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) {
    if (!groupAllows(previous) || focus == kNoObject) return 0;
    const ViewClass& c = *viewClass_;
    focusObject_ = focus;
    limitsInEffect();
    rememberSnap(previous);
    ObjectPose object;
    // A missing pose does not refuse the view, it only limits what can be worked out below.
    const bool posed = pose(focus, object);
    const bool jumping = jumps(reset, previous);
    double camera[3];
    manager_.vmgGetViewPosition(camera);
    const DVec3 from{camera[0], camera[1], camera[2]};
    // The last case starts the orbit on the side the camera comes from: with the object at the
    // origin, the camera at (0, -500, 0) and MaxObjectDistance 300, the direction is (0, 500, 0)
    // and the camera closes in along it. With no pan control assigned the player could not turn
    // away from that angle, so the record's angles are used. The test of posed must stand before
    // withinDistance(), as object is not filled in otherwise.
    if (has(kRememberAngle))
        copy3(orbitAngles_, angles_);
    else if (jumping || !posed || withinDistance(object.position, from, c.maxObjectDistance) ||
             (c.pitchControl == -1 && c.yawControl == -1 && c.rollControl == -1))
        copy3(orbitAngles_, record_->angleOffsets);
    else
        anglesOfDirection(minus(object.position, from), orbitAngles_);
    if (!has(kRememberPosition)) distance_ = c.objectDistance;
    targetFov_ = has(kRememberFOV) ? fov_ : c.fov;
    targetSpeed_ = c.minSpeed;
    if (jumping) {
        copy3(targetAngles_, orbitAngles_);
        copy3(angles_, targetAngles_);
        orientationFromAngles();
        if (posed) {
            objectPosition_ = object.position;
            anglesOfMatrix(object.orientation, objectAngles_);
            // Forward comes from the orientation just rebuilt; stepping back along it by distance_
            // puts the object in the middle of the view.
            const Vec3& f = orientation_.forward;
            targetPosition_ = DVec3{objectPosition_.x - f.x * distance_, objectPosition_.y - f.y * distance_,
                                    objectPosition_.z - f.z * distance_};
        }
        jump();
    } else {
        continueFromCamera();
    }
    lostTime_ = 0.0f;
    return 1;
}

int32_t TrackingView::isValid() { return snapHeld() && aliveOrGrace() ? 1 : 0; }

void TrackingView::update(float dt) {
    const ViewClass& c = *viewClass_;
    limitsInEffect();
    // Kept from before the move, for the velocity worked out at the end.
    const DVec3 start = position_;
    ObjectPose object;
    // Only a missing focus counts as lost time here; a focus without a pose keeps the last
    // position and velocity.
    if (focusObject_ == kNoObject) {
        lostTime_ += dt;
        velocity_ = Vec3{};
    } else if (pose(focusObject_, object)) {
        objectPosition_ = object.position;
        anglesOfMatrix(object.orientation, objectAngles_);
        velocity_ = object.velocity;
    }
    orbitAngles_[kPitch] = clampToLimits(
        kPitch, kLimitPitch, orbitAngles_[kPitch] - dt * rangedValue(c.pitchControl) * c.panScale);
    orbitAngles_[kHeading] = clampToLimits(
        kHeading, kLimitYaw, orbitAngles_[kHeading] + dt * rangedValue(c.yawControl) * c.panScale);
    orbitAngles_[kRoll] =
        clampToLimits(kRoll, kLimitRoll, orbitAngles_[kRoll] + dt * rangedValue(c.rollControl) * c.panScale);
    // Added after the clamp, so the limits see this turn on the next update. A rate of 0.5 with dt
    // 0.02 adds 0.01.
    if (recordHas(kViewOrbit)) orbitAngles_[kHeading] += dt * c.angleRates[kHeading];
    matFromAngles(orientation_, orbitAngles_[kHeading], orbitAngles_[kPitch], orbitAngles_[kRoll]);

    // Positive zoom shortens the distance or narrows the view: input 1 with zoomScale 100 and dt
    // 0.02 gives 2.
    const float zoom = continuousZoom() * dt * c.zoomScale;
    if (has(kZoomFOV))
        targetFov_ -= zoom;
    else
        distance_ -= zoom;
    // Bounded after the zoom and before the position is derived, so the camera's goal respects the
    // object's radius.
    boundDistance(distance_, radiusOf(focusObject_));

    const Vec3& f = orientation_.forward;
    targetPosition_ = DVec3{objectPosition_.x - f.x * distance_, objectPosition_.y - f.y * distance_,
                            objectPosition_.z - f.z * distance_};
    DVec3 d;
    dvecSubtract(d, targetPosition_, position_);
    // Squared distance still to go, measured before the move. Without kSmoothPositionTransition it
    // is 0, which makes k below zero or zero and lets the camera turn at once.
    const float far = has(kSmoothPositionTransition) ? static_cast<float>(dvecLengthSquared(d)) : 0.0f;
    orbitSpeedFloor(distance_);
    movePosition(dt);
    fovTransition(dt);

    // Aimed from where the camera really is after the move, not from its goal, so the object stays
    // in view while the camera lags behind.
    anglesOfDirection(minus(objectPosition_, position_), targetAngles_);
    if (has(kTrackObjectPitch)) targetAngles_[kPitch] += objectAngles_[kPitch];
    if (has(kTrackObjectYaw)) targetAngles_[kHeading] += objectAngles_[kHeading];
    if (has(kTrackObjectRoll)) targetAngles_[kRoll] += objectAngles_[kRoll];
    // Far from its place the camera turns at rates that grow as it closes in; near it, at once.
    const float k = far - c.maxObjectDistance * c.maxObjectDistance;
    // Written as a negated test so that zero, which would be divided by below, and NaN both take
    // this branch.
    if (!(k > 0.0f)) {
        copy3(angles_, targetAngles_);
    } else {
        // With MaxObjectDistance 100, a camera 200 away has far 40000 and k 30000, so the rates
        // are multiplied by 1.33; at 110 away it is 12100 / 2100, about 5.8.
        for (int axis = 0; axis < 3; ++axis) angleRates_[axis] = c.angleRates[axis] * far / k;
        turnAngles(angles_, targetAngles_, dt);
        // During the approach the camera's own motion replaces the object's velocity set above.
        velocity_ = velocityOver(start, position_, dt);
    }
    orientationFromAngles();
}

int32_t TrackingView::handleControl(int32_t control) {
    const int32_t zoom = zoomPress(control, &distance_);
    // -1 means the control was not a zoom; any other answer is final, and only then is the control
    // tried for cycling the focus.
    if (zoom != -1) return zoom;
    return cyclePress(control) == 1 ? 1 : 0;
}

// --- TACTICAL_VIEW

void TacticalView::reset() {
    ViewBase::reset();
    // A target is either an object or a mission target's id; kNoObject together with -1 stands for
    // none.
    targetObject_ = kNoObject;
    targetId_ = -1;
    copy3(lineAngles_, record_->angleOffsets);
    copy3(targetAngles_, record_->angleOffsets);
    distance_ = viewClass_->objectDistance;
}

void TacticalView::reselect() {
    targetFov_ = viewClass_->fov;
    distance_ = viewClass_->objectDistance;
}

int32_t TacticalView::activate(int32_t reset, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    const ObjectHandle focus = standardFocus();
    return focus == kNoObject ? 0 : activateOnObject(focus, reset, previous);
}

bool TacticalView::begin(ObjectHandle focus, ViewBase* previous, ObjectPose& object) {
    // Cleared before the tests, so a refused activation also leaves the view without a target. The
    // focus is stored only once a target and a pose have been found.
    targetObject_ = kNoObject;
    targetId_ = -1;
    if (!groupAllows(previous)) return false;
    if (!chooseTarget(orderPart(focus)) || !pose(focus, object)) return false;
    focusObject_ = focus;
    limitsInEffect();
    rememberSnap(previous);
    return true;
}

int32_t TacticalView::activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) {
    ObjectPose object;
    if (!begin(focus, previous, object)) return 0;
    if (jumps(reset, previous)) {
        jumpTo(object);
    } else {
        continueFromCamera();
        // The line starts from the direction the camera already looks in, expressed in the
        // object's frame.
        anglesOfDirection(relativeTo(orientation_, object.orientation).forward, lineAngles_);
        copy3(targetAngles_, lineAngles_);
    }
    lostTime_ = 0.0f;
    return 1;
}

void TacticalView::jumpTo(const ObjectPose& object) {
    const ViewClass& c = *viewClass_;
    // orientation_ still holds the view's last direction here, so it must be read before it is
    // rebuilt from lineAngles_ below.
    if (has(kRememberAngle))
        anglesOfDirection(relativeTo(orientation_, object.orientation).forward, lineAngles_);
    else
        copy3(lineAngles_, record_->angleOffsets);
    distance_ = c.objectDistance;
    targetFov_ = has(kRememberFOV) ? fov_ : c.fov;
    targetSpeed_ = c.minSpeed;
    copy3(targetAngles_, lineAngles_);
    objectPoint_ = object.position;
    targetPosition(targetPoint_);
    matFromAngles(orientation_, lineAngles_[kHeading], lineAngles_[kPitch], lineAngles_[kRoll]);
    const float* o = record_->positionOffsets;
    Vec3 offset;
    matTransposeMultiplyVector(offset, orientation_, Vec3{o[0], o[1], o[2]});
    // The offsets are turned by the line's frame and applied at the near end: the target with
    // kViewReverse, otherwise the object.
    targetPosition_ = plus(recordHas(kViewReverse) ? targetPoint_ : objectPoint_, offset);
    jump();
}

// Valid while the object is alive (or within the grace time). A lost target (none, gone, or a
// mission target destroyed) is cleared and the view stays for ResetTime; after that, and in every
// other case, the view needs the target choice to succeed.
int32_t TacticalView::isValid() {
    if (!snapHeld() || !aliveOrGrace()) return 0;
    MsnInterface* msn = manager_.services().msn;
    const bool lost = !hasTarget() || (targetObject_ != kNoObject && !alive(targetObject_)) ||
                      (targetId_ != -1 && msn != nullptr && msn->msnGetTargetDamageLevel(targetId_) > 3);
    if (lost && lostTime_ <= viewClass_->resetTime) {
        // Clearing both makes the next call see no target again, so the wait goes on while
        // update() adds to lostTime_. With a ResetTime of 3 the view holds up to 3 and then has to
        // find a new target.
        targetObject_ = kNoObject;
        targetId_ = -1;
        return 1;
    }
    AIOrderPart* orders = orderPart(focusObject_);
    // A target in good order also comes through here, so the choice is made again on each such
    // call and the view ends if it fails.
    return focusObject_ != kNoObject && orders != nullptr && chooseTarget(orders) ? 1 : 0;
}

void TacticalView::update(float dt) {
    const ViewClass& c = *viewClass_;
    const bool reverse = recordHas(kViewReverse);
    // Set when the end of the line the camera stands at has a pose in this update; velocity_ is
    // then taken from that end.
    bool moving = false;
    ObjectPose object;
    if (focusObject_ == kNoObject || !pose(focusObject_, object)) {
        lostTime_ += dt;
    } else {
        objectPoint_ = object.position;
        if (!reverse) {
            velocity_ = object.velocity;
            moving = true;
        }
    }
    if (!hasTarget()) {
        lostTime_ += dt;
    } else {
        targetPosition(targetPoint_);
        ObjectPose target;
        if (reverse && targetObject_ != kNoObject && pose(targetObject_, target)) {
            velocity_ = target.velocity;
            moving = true;
        }
    }
    const DVec3& nearPoint = reverse ? targetPoint_ : objectPoint_;
    const DVec3& farPoint = reverse ? objectPoint_ : targetPoint_;
    // From the near end to the far end, so both lie one behind the other in the view; kViewReverse
    // swaps the ends and the rest of the method needs no other case.
    anglesOfDirection(minus(farPoint, nearPoint), lineAngles_);
    matFromAngles(orientation_, lineAngles_[kHeading], lineAngles_[kPitch], lineAngles_[kRoll]);

    const float zoom = continuousZoom() * dt * c.zoomScale;
    if (has(kZoomFOV))
        targetFov_ -= zoom;
    else
        distance_ -= zoom;
    if (moving) {
        // The bound uses the size of the far end, the one looked at. distance_ does not enter the
        // position here, which comes from PositionOffsets; it only feeds orbitSpeedFloor().
        boundDistance(distance_, reverse ? radiusOf(focusObject_) : targetSize());
        const float* o = record_->positionOffsets;
        Vec3 offset;
        // An offset of (0, -50, 0) puts the camera 50 behind the near end, whichever way the line
        // points.
        matTransposeMultiplyVector(offset, orientation_, Vec3{o[0], o[1], o[2]});
        targetPosition_ = plus(nearPoint, offset);
    } else {
        // A near end without a pose, such as a mission target known only by its id, leaves
        // targetPosition_ unchanged and gives no velocity to follow.
        velocity_ = Vec3{};
    }
    orbitSpeedFloor(distance_);
    movePosition(dt);
    fovTransition(dt);
    // Called after the move, so the aim is right from the camera's actual place even while it is
    // short of its goal.
    lookAt(farPoint);
}

int32_t TacticalView::handleControl(int32_t control) {
    // No distance is passed, since this view's place does not depend on distance_.
    const int32_t zoom = zoomPress(control, nullptr);
    if (zoom != -1) return zoom;
    // Leaves for the class's default view; the test for -1 keeps a record without a goto control
    // from matching an unassigned input.
    if (control != -1 && control == record_->gotoControl && recordHas(kViewToggle)) {
        manager_.vmgSetView(viewClass_->defaultView, 0);
        return 1;
    }
    return cyclePress(control) == 1 ? 1 : 0;
}

// --- TARGET_VIEW

void TargetView::jumpTo(const ObjectPose& object) {
    const ViewClass& c = *viewClass_;
    if (has(kRememberAngle))
        anglesOfDirection(relativeTo(orientation_, object.orientation).forward, lineAngles_);
    else
        copy3(lineAngles_, record_->angleOffsets);
    targetFov_ = has(kRememberFOV) ? fov_ : c.fov;
    targetSpeed_ = c.minSpeed;
    copy3(targetAngles_, lineAngles_);
    objectPoint_ = object.position;
    targetPosition(targetPoint_);
    // Builds the view from line angles in the object's frame, so it must run before forward is
    // read. distance_ is used as it stands, without a fresh copy of the class's value.
    lookRotation(lineAngles_, object.orientation, eyeFrame(focusObject_));
    const Vec3& f = orientation_.forward;
    targetPosition_ = DVec3{targetPoint_.x - f.x * distance_, targetPoint_.y - f.y * distance_,
                            targetPoint_.z - f.z * distance_};
    jump();
}

void TargetView::update(float dt) {
    const ViewClass& c = *viewClass_;
    // Without a target the last targetPoint_ stays in use, so the camera keeps its place around
    // that point.
    if (!hasTarget())
        lostTime_ += dt;
    else
        targetPosition(targetPoint_);
    ObjectPose object;
    if (focusObject_ == kNoObject || !pose(focusObject_, object)) {
        lostTime_ += dt;
        velocity_ = Vec3{};
    } else {
        objectPoint_ = object.position;
        velocity_ = object.velocity;
        Vec3 body;
        // Turns the world direction to the target into the object's frame, because lineAngles_ are
        // kept relative to the object.
        matMultiplyVector(body, minus(targetPoint_, objectPoint_), object.orientation);
        anglesOfDirection(body, targetAngles_);
        limitsInEffect();
        // The line turns toward the target over time instead of snapping to it, so the camera
        // swings round the target when the object or target moves quickly.
        turnAngles(lineAngles_, targetAngles_, dt);
        lookRotation(lineAngles_, object.orientation, eyeFrame(focusObject_));
    }
    const float zoom = continuousZoom() * dt * c.zoomScale;
    if (has(kZoomFOV))
        targetFov_ -= zoom;
    else
        distance_ -= zoom;
    // Runs even without an object pose: zoom still works then, along the last view direction.
    boundDistance(distance_, targetSize());
    const Vec3& f = orientation_.forward;
    targetPosition_ = DVec3{targetPoint_.x - f.x * distance_, targetPoint_.y - f.y * distance_,
                            targetPoint_.z - f.z * distance_};
    movePosition(dt);
    fovTransition(dt);
}

int32_t TargetView::handleControl(int32_t control) {
    // Steps distance_ directly, because here the camera's place is derived from it.
    const int32_t zoom = zoomPress(control, &distance_);
    if (zoom != -1) return zoom;
    return cyclePress(control) == 1 ? 1 : 0;
}
