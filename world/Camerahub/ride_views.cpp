// The views that ride with the object: FIXED, PADLOCK, SHOULDER, WEAPON and EJECT.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/interfaces/inp.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "world/Camerahub/view_classes.h"
#include "world/Camerahub/view_manager.h"

namespace {

// With these two scales a tracker value of 1000 means about 0.096 radians (5.5 degrees) of pitch
// and about 0.181 radians (10.4 degrees) of yaw.
constexpr float kTrackerPitchScale = 0.00009587965f;  // radians per unit of the tracker's axis 1
constexpr float kTrackerYawScale = 0.000181106f;      // radians per unit of axis 0
constexpr float kControlJump = 200.0f;                // a control change that takes the look over
constexpr float kTrackerHold = 0.5f;                  // seconds before the tracker may take it back
constexpr int32_t kTrackerMove = 168;                 // a tracker move that takes it back
constexpr float kRestDistance = 800.0f;               // the shoulder camera's rest point ahead
constexpr float kEjectLift = 10.0f;                   // m/s upward at ejection
constexpr float kEjectKeep = 0.9f;                    // share of the velocity kept per update

using viewmath::copy3;

using viewmath::minus;

using viewmath::withinDistance;

}  // namespace

// --- FIXED_VIEW

void FixedView::readTracker() {
    // Clearing both entries first leaves the tracker marked absent when the flag is off or there
    // is no input service.
    trackerPresent_[0] = trackerPresent_[1] = 0;
    InpInterface* inp = manager_.services().inp;
    if (has(kTrackIRUseAbsolutePos) && inp != nullptr) {
        trackerPresent_[0] = inp->inpHasTrackIR();
        trackerPresent_[1] = inp->inpHasTrackIR();
    }
}

// Look and target angles start out equal, so the first updates have nothing to turn through.
// readTracker() has to run before trackerDrives_ is worked out, because that line reads the
// presence it stores.
void FixedView::reset() {
    ViewBase::reset();
    copy3(lookAngles_, record_->angleOffsets);
    copy3(targetAngles_, record_->angleOffsets);
    readTracker();
    trackerDrives_ = trackerPresent_[0] != 0 || trackerPresent_[1] != 0 ? 1 : 0;
    lastTrackerYaw_ = lastTrackerPitch_ = 0;
    lastYawControl_ = lastPitchControl_ = 0.0f;
    trackerTimer_ = 0.0f;
}

// Unlike reset(), this leaves lookAngles_ alone and sets just the targets, so update() turns the
// view back to its rest angles and moves the field of view there over time.
void FixedView::reselect() {
    copy3(targetAngles_, record_->angleOffsets);
    readTracker();
    trackerDrives_ = trackerPresent_[0] != 0 || trackerPresent_[1] != 0 ? 1 : 0;
    lastTrackerYaw_ = lastTrackerPitch_ = 0;
    lastYawControl_ = lastPitchControl_ = 0.0f;
    trackerTimer_ = 0.0f;
    targetFov_ = viewClass_->fov;
}

int32_t FixedView::activate(int32_t reset, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    const ObjectHandle focus = standardFocus();
    return focus == kNoObject ? 0 : activateOnObject(focus, reset, previous);
}

// Both refusals come before the first member is written, so a failed activation leaves the view as
// it was. The tracker is not queried here: trackerDrives_ is worked out from the presence that
// reset() or reselect() last stored.
int32_t FixedView::activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) {
    ObjectPose object;
    if (!groupAllows(previous) || !pose(focus, object)) return 0;
    focusObject_ = focus;
    lastTrackerYaw_ = lastTrackerPitch_ = 0;
    lastYawControl_ = lastPitchControl_ = 0.0f;
    trackerTimer_ = 0.0f;
    trackerDrives_ = trackerPresent_[0] != 0 || trackerPresent_[1] != 0 ? 1 : 0;
    limitsInEffect();
    rememberSnap(previous);
    if (jumps(reset, previous)) {
        // orientation_ is in world terms while lookAngles_ are relative to the object, hence the
        // conversion through relativeTo(). A remembered look therefore starts from where the view
        // last pointed, seen from the object's present attitude.
        if (has(kRememberAngle))
            anglesOfMatrix(relativeTo(orientation_, object.orientation), lookAngles_);
        else
            copy3(lookAngles_, record_->angleOffsets);
        targetFov_ = has(kRememberFOV) ? fov_ : viewClass_->fov;
        targetSpeed_ = viewClass_->minSpeed;
        // Target equals look after a jump, so the view does not begin to turn by itself.
        copy3(targetAngles_, lookAngles_);
        cameraTargetPosition(object);
        jump();
    } else {
        continueFromCamera();
        // The look angles are taken again from orientation_ once continueFromCamera() has run, and
        // update() turns from them toward targetAngles_. Those targets are kept from earlier use,
        // except after a snap view, when the record's rest angles replace them.
        anglesOfMatrix(relativeTo(orientation_, object.orientation), lookAngles_);
        if (previous != nullptr && previous->isSnapView()) copy3(targetAngles_, record_->angleOffsets);
    }
    return 1;
}

int32_t FixedView::cycleFocus(int32_t step) {
    if (record_->cycleNextControl == -1 && record_->cyclePrevControl == -1) return 0;
    return stepFocus(step);
}

// A snap view has to pass snapHeld() as well as having a living focus object; either one failing
// makes the view invalid.
int32_t FixedView::isValid() { return snapHeld() && alive(focusObject_) ? 1 : 0; }

// Who sets the look: the controls take it over when either jumps by more than 200; the tracker takes
// it back after half a second once it has moved by more than 168 on either axis.
void FixedView::trackerOrControls(float pitch, float yaw, float dt) {
    // With no tracker there is nothing to arbitrate, and trackerDrives_ stays as activation left
    // it, at 0.
    if (trackerPresent_[0] == 0 && trackerPresent_[1] == 0) return;
    // update() stores the last control values just while the controls drive, so during tracker use
    // they stay frozen and a slow movement adds up. From a stored 0, a pitch of 150 changes
    // nothing, but 201 hands the look to the controls, and the same update then stores 201.
    if (std::fabs(pitch - lastPitchControl_) > kControlJump ||
        std::fabs(yaw - lastYawControl_) > kControlJump) {
        trackerDrives_ = 0;
        trackerTimer_ = 0.0f;
        return;
    }
    if (trackerDrives_) return;
    // The timer runs while the controls drive, and another jump of more than 200 between updates
    // sets it back to 0. At 0.1 seconds per update the tracker is therefore out of the running for
    // about half a second after the last abrupt stick movement.
    trackerTimer_ += dt;
    InpInterface* inp = manager_.services().inp;
    if (trackerTimer_ <= kTrackerHold || inp == nullptr) return;
    const int32_t axisYaw = inp->inpGetTrackIRValue(0), axisPitch = inp->inpGetTrackIRValue(1);
    // The comparison is with the values stored when the tracker last drove, or 0 after an
    // activation, so it measures the whole movement since then and not the change from one update
    // to the next. A difference of exactly 168 is not enough.
    if (std::abs(axisYaw - lastTrackerYaw_) > kTrackerMove ||
        std::abs(axisPitch - lastTrackerPitch_) > kTrackerMove)
        trackerDrives_ = 1;
}

void FixedView::update(float dt) {
    ObjectPose object;
    if (!pose(focusObject_, object)) return;
    const ViewClass& c = *viewClass_;
    limitsInEffect();
    if (has(kSnapView)) {
        // The target is rebuilt from the rest angles at each update, so letting go of a modifier
        // brings the view back without further state. Held modifiers add up: up and right together
        // give a diagonal look. All four are added, so the direction comes from the sign of the
        // record's angles.
        copy3(targetAngles_, record_->angleOffsets);
        const int32_t* m = record_->modifierControls;
        const float* a = record_->modifierAngles;
        if (controlHeld(m[kModifierUp])) targetAngles_[kPitch] += a[kModifierUp];
        if (controlHeld(m[kModifierDown])) targetAngles_[kPitch] += a[kModifierDown];
        if (controlHeld(m[kModifierRight])) targetAngles_[kHeading] += a[kModifierRight];
        if (controlHeld(m[kModifierLeft])) targetAngles_[kHeading] += a[kModifierLeft];
    } else {
        const float pitch = rangedValue(c.pitchControl), yaw = rangedValue(c.yawControl);
        // This must come before the axes are handled, since it compares the new control values
        // with the stored ones that the code below overwrites.
        trackerOrControls(pitch, yaw, dt);
        InpInterface* inp = manager_.services().inp;
        const bool tracker = trackerDrives_ != 0 && inp != nullptr;
        if (c.pitchControl != -1) {
            if (tracker) {
                lastTrackerPitch_ = inp->inpGetTrackIRValue(1);
                // The tracker sets the angle outright, while a control changes it at a rate. With
                // a panScale of 0.002, a pitch control of 500 held for 0.05 seconds lowers the
                // target by 0.05 radians, and centring the control leaves it there.
                targetAngles_[kPitch] = static_cast<float>(lastTrackerPitch_) * kTrackerPitchScale;
            } else {
                targetAngles_[kPitch] -= dt * pitch * c.panScale;
                lastPitchControl_ = pitch;
            }
            // The limited value is stored back as the target, so the next update's change starts
            // from within the limits.
            targetAngles_[kPitch] = clampToLimits(kPitch, kLimitPitch, targetAngles_[kPitch]);
        }
        if (c.yawControl != -1) {
            if (tracker) {
                lastTrackerYaw_ = inp->inpGetTrackIRValue(0);
                targetAngles_[kHeading] = static_cast<float>(lastTrackerYaw_) * kTrackerYawScale;
            } else {
                targetAngles_[kHeading] += dt * yaw * c.panScale;
                lastYawControl_ = yaw;
            }
            targetAngles_[kHeading] = clampToLimits(kHeading, kLimitYaw, targetAngles_[kHeading]);
        }
        // Roll has no tracker axis and is driven by its control even while the tracker holds pitch
        // and yaw.
        if (c.rollControl != -1)
            targetAngles_[kRoll] = clampToLimits(
                kRoll, kLimitRoll, targetAngles_[kRoll] + dt * rangedValue(c.rollControl) * c.panScale);
    }
    // The order matters from here on: the look is turned first, then made into an orientation on
    // top of the object's, and the position and field of view move last, toward targets that have
    // been brought up to date.
    turnAngles(lookAngles_, targetAngles_, dt);
    lookRotation(lookAngles_, object.orientation, eyeFrame(focusObject_));
    if (has(kZoomFOV)) targetFov_ -= dt * continuousZoom() * c.zoomScale;
    cameraTargetPosition(object);
    movePosition(dt);
    fovTransition(dt);
    velocity_ = object.velocity;
}

int32_t FixedView::handleControl(int32_t control) {
    // A zoomPress() result of -1 means that the control is not a zoom control; anything else is
    // the final answer.
    const int32_t zoom = zoomPress(control, nullptr);
    if (zoom != -1) return zoom;
    if (cyclePress(control) == 1) return 1;
    // Modifiers of a snap view are reported as handled though nothing is done here, because
    // update() reads their held state itself. The test for -1 keeps an unset control from matching
    // an unset modifier.
    if (has(kSnapView) && control != -1)
        for (int32_t m : record_->modifierControls)
            if (m == control) return 1;
    return 0;
}

// A held modifier whose control is another snap view's goto control moves on to that view; else the
// view returns to the one it was entered from.
int32_t FixedView::snapBack() {
    if (!has(kSnapView)) return 0;
    // The order of the modifiers decides when several are held: the first one that leads to
    // another snap view wins. Passing this view to the search lets it be told apart from the
    // others. With no such modifier and no remembered view the result is 0.
    for (int32_t m : record_->modifierControls) {
        if (!controlHeld(m)) continue;
        const int32_t other = manager_.findSnapView(m, this);
        if (other != -1) return manager_.vmgSetView(other, 0);
    }
    return rememberedView_ != -1 ? manager_.vmgSetView(rememberedView_, 0) : 0;
}

// --- the target choice of PADLOCK, TACTICAL and TARGET views

bool TargetingView::chooseTarget(AIOrderPart* orders) {
    // The old target is saved because both members are cleared before anything can fail, so a
    // false result leaves no target behind. At most one of the two is set afterwards: an object
    // handle, or a mission target id when there is no object.
    const ObjectHandle previous = targetObject_;
    targetObject_ = kNoObject;
    targetId_ = -1;
    if (orders == nullptr) return false;
    // With this flag the target follows the orders alone, and the previous target plays no part.
    if (recordHas(kViewTarget)) {
        targetObject_ = orders->getTargetID();
        if (targetObject_ == kNoObject) targetId_ = orders->getPlayerTargetID();
        return hasTarget();
    }
    // A living target is kept, so repeated calls from isValid() do not make the view hop between
    // objects. The search by the record's objectTo runs once the old target is gone.
    if (alive(previous)) {
        targetObject_ = previous;
        return true;
    }
    ObjInterface* obj = manager_.services().obj;
    const ObjectHandle found =
        obj != nullptr ? obj->objFindObject(kNoObject, 1, &record_->objectTo) : kNoObject;
    if (!alive(found)) return false;
    targetObject_ = found;
    return true;
}

// On failure out is left untouched. An object target without a pose fails at once, while a target
// known by its id gets its position from the mission service.
bool TargetingView::targetPosition(DVec3& out) const {
    if (targetObject_ != kNoObject) {
        ObjectPose target;
        if (!pose(targetObject_, target)) return false;
        out = target.position;
        return true;
    }
    MsnInterface* msn = manager_.services().msn;
    if (targetId_ == -1 || msn == nullptr) return false;
    double p[3];
    if (msn->msnGetTargetPosition(targetId_, p) != 1) return false;
    out = DVec3{p[0], p[1], p[2]};
    return true;
}

float TargetingView::targetSize() const {
    if (targetObject_ != kNoObject) return radiusOf(targetObject_);
    MsnInterface* msn = manager_.services().msn;
    if (targetId_ == -1 || msn == nullptr) return 0.0f;
    const float r = msn->msnGetTargetRadius(targetId_);
    // A radius that is infinite or not a number becomes 0, so callers can calculate with the
    // result.
    return std::isfinite(r) ? r : 0.0f;
}

// --- PADLOCK_VIEW

void PadlockView::reset() {
    ViewBase::reset();
    targetObject_ = kNoObject;
    targetId_ = -1;
    copy3(lookAngles_, record_->angleOffsets);
    copy3(targetAngles_, record_->angleOffsets);
}

// The angles need no reset here, since update() derives them from the target's position.
void PadlockView::reselect() { targetFov_ = viewClass_->fov; }

int32_t PadlockView::activate(int32_t reset, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    const ObjectHandle focus = standardFocus();
    return focus == kNoObject ? 0 : activateOnObject(focus, reset, previous);
}

int32_t PadlockView::activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) {
    // Clearing the target first means chooseTarget() finds no previous one to keep and chooses
    // afresh. It also means that a refused activation leaves the view without a target.
    targetObject_ = kNoObject;
    targetId_ = -1;
    if (!groupAllows(previous)) return 0;
    ObjectPose object;
    if (!chooseTarget(orderPart(focus)) || !pose(focus, object)) return 0;
    focusObject_ = focus;
    limitsInEffect();
    rememberSnap(previous);
    // A toggle view remembers where to return when its own goto control is pressed again. Snap
    // views are left out because they last just while held; the value -1 makes handleControl() use
    // the class's default view.
    returnView_ =
        recordHas(kViewToggle) && sameGroup(previous) && !previous->isSnapView() ? previous->getId() : -1;
    if (jumps(reset, previous)) {
        if (has(kRememberAngle))
            anglesOfDirection(relativeTo(orientation_, object.orientation).forward, lookAngles_);
        else
            copy3(lookAngles_, record_->angleOffsets);
        targetFov_ = has(kRememberFOV) ? fov_ : viewClass_->fov;
        targetSpeed_ = viewClass_->minSpeed;
        copy3(targetAngles_, lookAngles_);
        cameraTargetPosition(object);
        jump();
    } else {
        continueFromCamera();
        anglesOfDirection(relativeTo(orientation_, object.orientation).forward, lookAngles_);
        copy3(targetAngles_, lookAngles_);
    }
    return 1;
}

int32_t PadlockView::isValid() {
    // This check also does work: chooseTarget() renews the target that update() then aims at. The
    // && order means the target is not touched once the snap control is released or the focus
    // object is dead.
    return snapHeld() && alive(focusObject_) && chooseTarget(orderPart(focusObject_)) ? 1 : 0;
}

void PadlockView::update(float dt) {
    ObjectPose object;
    if (!pose(focusObject_, object)) return;
    limitsInEffect();
    DVec3 target;
    if (targetPosition(target)) {
        Vec3 body;
        // The line to the target is turned into the object's own axes, so the angles match
        // lookAngles_, which lookRotation() applies on top of the object's orientation. If the
        // target has no position, the last target angles stay and the view holds its direction
        // relative to the object.
        matMultiplyVector(body, minus(target, object.position), object.orientation);
        anglesOfDirection(body, targetAngles_);
    }
    turnAngles(lookAngles_, targetAngles_, dt);
    lookRotation(lookAngles_, object.orientation, eyeFrame(focusObject_));
    if (has(kZoomFOV)) targetFov_ -= dt * continuousZoom() * viewClass_->zoomScale;
    cameraTargetPosition(object);
    movePosition(dt);
    fovTransition(dt);
    velocity_ = object.velocity;
}

int32_t PadlockView::handleControl(int32_t control) {
    const int32_t zoom = zoomPress(control, nullptr);
    if (zoom != -1) return zoom;
    if (control != -1 && control == record_->gotoControl && recordHas(kViewToggle)) {
        // The press counts as handled whatever vmgSetView() returns.
        manager_.vmgSetView(returnView_ != -1 ? returnView_ : viewClass_->defaultView, 0);
        return 1;
    }
    return cyclePress(control) == 1 ? 1 : 0;
}

// --- SHOULDER_VIEW

void ShoulderView::reset() {
    ViewBase::reset();
    copy3(lookAngles_, record_->angleOffsets);
}

void ShoulderView::reselect() {
    copy3(lookAngles_, record_->angleOffsets);
    targetFov_ = viewClass_->fov;
}

int32_t ShoulderView::activate(int32_t reset, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    const ObjectHandle focus = standardFocus();
    return focus == kNoObject ? 0 : activateOnObject(focus, reset, previous);
}

int32_t ShoulderView::activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) {
    ObjectPose object;
    if (!groupAllows(previous) || !pose(focus, object)) return 0;
    const ViewClass& c = *viewClass_;
    focusObject_ = focus;
    limitsInEffect();
    rememberSnap(previous);
    // radius_ has to be set before placeCamera() runs, which uses it for the least distance behind
    // the object.
    radius_ = radiusOf(focus);
    const float* o = record_->positionOffsets;
    // The rest angles aim from the camera's resting place at a point 800 ahead of the object. With
    // a radius of 10, an offsetDistance of 5 and zero offsets the camera rests at y = -20, and the
    // direction is (0, 820, 0). A camera raised by 3 gets z = -3 and looks slightly down.
    const Vec3 offset{o[0], o[1] - (radius_ * 1.5f + c.offsetDistance), o[2]};
    anglesOfDirection(Vec3{-offset.x, kRestDistance - offset.y, -offset.z}, restAngles_);

    const bool jumping = jumps(reset, previous);
    double camera[3];
    manager_.vmgGetViewPosition(camera);
    const DVec3 from{camera[0], camera[1], camera[2]};
    // There are three starting looks: the view's own last angles if it remembers them; the rest
    // angles on a jump, near the object or when no control could turn the look; otherwise the
    // direction from the present camera to the object, so a distant camera starts out facing it.
    if (has(kRememberAngle))
        copy3(lookAngles_, angles_);
    else if (jumping || withinDistance(object.position, from, c.maxObjectDistance) ||
             (c.pitchControl == -1 && c.yawControl == -1 && c.rollControl == -1))
        copy3(lookAngles_, restAngles_);
    else
        anglesOfDirection(minus(object.position, from), lookAngles_);
    targetFov_ = has(kRememberFOV) ? fov_ : c.fov;
    targetSpeed_ = c.minSpeed;
    if (jumping) {
        // The steps depend on each other: the angles give the orientation, placeCamera() rotates
        // the offset by that orientation, and jump() comes once the target position is known.
        copy3(targetAngles_, lookAngles_);
        copy3(angles_, targetAngles_);
        orientationFromAngles();
        placeCamera(object);
        jump();
    } else {
        continueFromCamera();
    }
    return 1;
}

void ShoulderView::placeCamera(const ObjectPose& object) {
    const float* o = record_->positionOffsets;
    // The camera stays at least 1.1 radii behind the object's centre. With a radius of 10, an
    // offset of -5 becomes -11 while -30 is kept. The offset is turned by the camera's orientation
    // and not the object's, so the camera swings around the object as the look turns.
    Vec3 offset{o[0], mathMin(o[1], -1.1f * radius_), o[2]};
    matTransposeMultiplyVector(offset, orientation_, offset);
    if (has(kAddObjectVelocity)) {
        VehiclePart* vehicle = nullptr;
        if (ObjInterface* obj = manager_.services().obj)
            obj->objGetObjectInterface(focusObject_, kInterfaceVehicle, reinterpret_cast<void**>(&vehicle));
        // Objects without a vehicle part keep the plain offset.
        if (vehicle != nullptr) {
            Vec3 b;
            vehicle->getBodyVelocity(&b);
            Vec3 lag;
            // Speed pushes the camera back against the motion in the object's own axes. A body
            // velocity of (0, 200, 10) gives a lag of (0, -10, -1), so the object seems to pull
            // ahead as it gains speed. Sideways motion is ignored.
            matTransposeMultiplyVector(lag, object.orientation, Vec3{0.0f, -0.05f * b.y, -0.1f * b.z});
            vecAdd(offset, offset, lag);
        }
    }
    targetPosition_ =
        DVec3{object.position.x + offset.x, object.position.y + offset.y, object.position.z + offset.z};
}

void ShoulderView::update(float dt) {
    ObjectPose object;
    if (!pose(focusObject_, object)) return;
    const ViewClass& c = *viewClass_;
    limitsInEffect();
    velocity_ = object.velocity;

    // The reference frame: between the object's heading and pitch and those of its flight path,
    // by the speed, with a share of the roll. The path's heading is taken the short way round from
    // the object's.
    float own[3];
    anglesOfMatrix(object.orientation, own);
    const float roll = mathWrapAngle(own[kRoll]);
    const Vec3& v = object.velocity;
    const float horizontal = std::sqrt(v.x * v.x + v.y * v.y);
    const float pathHeading = mathUnwrapAngle(std::atan2(v.x, v.y), own[kHeading]);
    const float pathPitch = std::atan2(v.z, horizontal);
    const float s = vecLength(v);
    // The flight path counts for nothing up to a speed of 10, half at 60 and fully from 110. At
    // low speed the direction of the velocity says little, and following it would make the view
    // swing about.
    const float w = s <= 10.0f ? 0.0f : (s >= 110.0f ? 1.0f : (s - 10.0f) * 0.01f);
    // Using the sine of the roll bounds its effect and makes it vanish in inverted flight. A bank
    // of 90 degrees shifts the heading by 0.25 radians and tilts the frame by 0.5.
    reference_[kHeading] = (1.0f - w) * own[kHeading] + w * pathHeading + 0.25f * std::sin(roll);
    // The blended pitch is halved, so the view follows climbs and dives in part: with w = 0.5, an
    // own pitch of 0.4 and a path pitch of 0.2 the result is 0.15.
    reference_[kPitch] = ((1.0f - w) * own[kPitch] + w * pathPitch) * 0.5f;
    reference_[kRoll] = 0.5f * std::sin(roll);
    Matrix3 frame;
    matFromAngles(frame, reference_[kHeading], reference_[kPitch], reference_[kRoll]);

    bool moved = false;
    const struct {
        int32_t control;
        int axis;
        uint32_t limit;
        float sign;
    } axes[] = {{c.pitchControl, kPitch, kLimitPitch, -1.0f},
                {c.yawControl, kHeading, kLimitYaw, 1.0f},
                {c.rollControl, kRoll, kLimitRoll, 1.0f}};
    for (const auto& a : axes) {
        const float value = rangedValue(a.control);
        // Written as a negated comparison, this also skips a value that is not a number, which
        // would otherwise spoil the target angle for good.
        if (!(std::fabs(value) > kGeometryEpsilon)) continue;
        targetAngles_[a.axis] =
            clampToLimits(a.axis, a.limit, targetAngles_[a.axis] + a.sign * dt * value * c.panScale);
        resetTimer_ = c.resetTime;
        moved = true;
    }
    if (has(kZoomFOV)) {
        const float zoom = continuousZoom();
        if (std::fabs(zoom) > kGeometryEpsilon) {
            targetFov_ -= dt * zoom * c.zoomScale;
            resetTimer_ = c.resetTime;
            moved = true;
        }
    }
    float turnTime = dt;
    // Without input the timer runs down, and from then on each such update aims at the rest angles
    // and the class's field of view. resetRate scales the time given to turnAngles(), so at 0.5
    // the return is half as fast as dt alone would make it. New input restarts the wait.
    if (!moved && has(kResetAngles)) {
        resetTimer_ -= dt;
        if (resetTimer_ <= 0.0f) {
            resetTimer_ = 0.0f;
            copy3(targetAngles_, record_->angleOffsets);
            targetFov_ = c.fov;
            turnTime = dt * c.resetRate;
        }
    }
    turnAngles(lookAngles_, targetAngles_, turnTime);
    // The identity matrix stands in the place of an eye frame, so the look is applied directly to
    // the smoothed reference frame and not to the object's own attitude.
    lookRotation(lookAngles_, frame, Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    placeCamera(object);
    movePosition(dt);
    fovTransition(dt);
}

// --- WEAPON_VIEW

void WeaponView::reset() {
    ViewBase::reset();
    copy3(targetAngles_, record_->angleOffsets);
}

void WeaponView::reselect() {
    copy3(targetAngles_, record_->angleOffsets);
    targetFov_ = viewClass_->fov;
}

int32_t WeaponView::activate(int32_t reset, ViewBase* previous) {
    if (!groupAllows(previous)) return 0;
    const ObjectHandle focus = standardFocus();
    return focus == kNoObject ? 0 : activateOnObject(focus, reset, previous);
}

void WeaponView::placeCamera(const ObjectPose& object) {
    const float* o = record_->positionOffsets;
    Vec3 offset;
    // The offset and the distance along the view both follow the camera's orientation, which must
    // therefore be up to date before this is called. An offsetDistance of -20 puts the camera 20
    // behind the offset point, looking past it.
    matTransposeMultiplyVector(offset, orientation_, Vec3{o[0], o[1], o[2]});
    const float d = viewClass_->offsetDistance;
    targetPosition_ = DVec3{object.position.x + offset.x + orientation_.forward.x * d,
                            object.position.y + offset.y + orientation_.forward.y * d,
                            object.position.z + offset.z + orientation_.forward.z * d};
}

int32_t WeaponView::activateOnObject(ObjectHandle focus, int32_t reset, ViewBase* previous) {
    ObjectPose object;
    if (!groupAllows(previous) || !pose(focus, object)) return 0;
    focusObject_ = focus;
    limitsInEffect();
    rememberSnap(previous);
    if (jumps(reset, previous)) {
        targetFov_ = has(kRememberFOV) ? fov_ : viewClass_->fov;
        targetSpeed_ = viewClass_->minSpeed;
        // Level along the object's nose, pitched by the offset.
        matFromDirection(orientation_, object.orientation.forward);
        matRotateAboutRow1(orientation_, orientation_, record_->angleOffsets[kPitch]);
        placeCamera(object);
        anglesOfMatrix(orientation_, targetAngles_);
        jump();
    } else {
        continueFromCamera();
        if (previous != nullptr && previous->isSnapView()) copy3(targetAngles_, record_->angleOffsets);
    }
    // update() adds to this time while the focus has no pose, so a new activation has to start the
    // count again.
    lostTime_ = 0.0f;
    return 1;
}

int32_t WeaponView::cycleFocus(int32_t step) {
    if (record_->cycleNextControl == -1 && record_->cyclePrevControl == -1) return 0;
    return stepFocus(step);
}

// Where the fixed view asks alive(), this one asks aliveOrGrace(), and update() has a branch for a
// focus that no longer has a pose.
int32_t WeaponView::isValid() { return snapHeld() && aliveOrGrace() ? 1 : 0; }

void WeaponView::update(float dt) {
    const ViewClass& c = *viewClass_;
    ObjectPose object;
    if (focusObject_ == kNoObject || !pose(focusObject_, object)) {
        // With the object gone the camera is left where it is, at zero velocity, while zooming and
        // the field of view carry on below.
        lostTime_ += dt;
        velocity_ = Vec3{};
    } else {
        limitsInEffect();
        // Toward the object the focus reports (its value 0), else along its path.
        ObjectInfo* info = nullptr;
        if (ObjInterface* obj = manager_.services().obj)
            obj->objGetObjectInterface(focusObject_, kInterfaceObjectInfo, reinterpret_cast<void**>(&info));
        const ObjectHandle seen = info != nullptr ? info->getProperty(0) : kNoObject;
        ObjectPose other;
        if (seen != kNoObject && pose(seen, other))
            anglesOfDirection(minus(other.position, targetPosition_), targetAngles_);
        else
            anglesOfDirection(object.velocity, targetAngles_);
        // The pitch offset is added to freshly derived angles at each update, so it does not pile
        // up.
        targetAngles_[kPitch] += record_->angleOffsets[kPitch];
        turnAngles(angles_, targetAngles_, dt);
        orientationFromAngles();
        placeCamera(object);
        movePosition(dt);
        velocity_ = object.velocity;
    }
    if (has(kZoomFOV)) targetFov_ -= dt * continuousZoom() * c.zoomScale;
    fovTransition(dt);
}

// --- EJECT_VIEW

void EjectView::reset() { ViewBase::reset(); }

void EjectView::reselect() {
    copy3(targetAngles_, record_->angleOffsets);
    targetFov_ = viewClass_->fov;
}

int32_t EjectView::activate(int32_t reset, ViewBase* previous) {
    ObjInterface* obj = manager_.services().obj;
    return activateOnObject(obj != nullptr ? obj->objGetPlayerObject() : kNoObject, reset, previous);
}

// The unnamed reset argument has no effect: this view places its camera directly in either case
// and never continues from the previous one.
int32_t EjectView::activateOnObject(ObjectHandle focus, int32_t, ViewBase* previous) {
    if (focus == kNoObject) return 0;
    focusObject_ = focus;
    limitsInEffect();
    rememberSnap(previous);
    ObjectPose object;
    // A focus without a pose still counts as activated, but the camera's position, orientation and
    // velocity are not set here.
    if (!pose(focus, object)) return 1;
    targetFov_ = viewClass_->fov;
    targetSpeed_ = viewClass_->minSpeed;
    matMultiply(orientation_, object.orientation, eyeFrame(focus, true));
    anglesFromOrientation();
    cameraTargetPosition(object);
    // The lift goes along the object's own up axis. In level flight at (0, 100, 0) the camera
    // leaves with (0, 100, 10); from an inverted object it leaves downward.
    const Vec3& up = object.orientation.up;
    velocity_ = Vec3{object.velocity.x + up.x * kEjectLift, object.velocity.y + up.y * kEjectLift,
                     object.velocity.z + up.z * kEjectLift};
    position_ = targetPosition_;
    fov_ = targetFov_;
    return 1;
}

void EjectView::update(float dt) {
    position_.x += velocity_.x * dt;
    position_.y += velocity_.y * dt;
    position_.z += velocity_.z * dt;
    vecScale(velocity_, kEjectKeep, velocity_);
}
