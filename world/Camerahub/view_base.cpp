// The shared mechanics of the views.
#include "world/Camerahub/view_base.h"

#include <cmath>
#include <cstring>

#include "objects/aiming.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"
#include "support/strings.h"
#include "world/Camerahub/view_manager.h"

namespace {

// This is pi / 360: a full field of view of 60 degrees times this gives 0.5236, the 30 degrees on
// either side of the centre.
constexpr float kHalfDegreeInRadians = 0.008726646f;  // half of a degree of field of view, in radians
// The rows are right, forward and up, so the identity looks along +y with +z up.
constexpr Matrix3 kIdentity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Rounding can push a component of a unit vector slightly past 1, where asin would return a value
// that is not a number.
float clampUnit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

// A step that may be taken: not above 0 (or not a number) moves nothing.
float usableStep(float step) { return step > 0.0f && std::isfinite(step) ? step : 0.0f; }

}  // namespace

// The way back from matFromAngles. Heading is 0 along +y and grows toward +x, pitch is positive
// upward, and roll is negative when the right side is raised. When the matrix looks straight up or
// down, the arguments of both atan2 calls vanish, so heading and roll carry no useful information
// there.
void anglesOfMatrix(const Matrix3& m, float out[3]) {
    out[kHeading] = std::atan2(m.forward.x, m.forward.y);
    out[kPitch] = std::asin(clampUnit(m.forward.z));
    out[kRoll] = -std::atan2(m.right.z, m.up.z);
}

// The vector need not have unit length. (10, 10, 0) gives a heading of pi / 4 and a pitch of 0. A
// zero difference gives zero angles, and a direction alone says nothing about roll, so that is 0.
void anglesOfDirection(const Vec3& d, float out[3]) {
    out[kPitch] = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
    out[kHeading] = std::atan2(d.x, d.y);
    out[kRoll] = 0.0f;
}

// Each row of the result holds one camera axis measured along the object's right, forward and up.
// If both have the same orientation, the result is the identity.
Matrix3 relativeTo(const Matrix3& camera, const Matrix3& object) {
    Matrix3 r;
    matMultiplyVector(r.right, camera.right, object);
    matMultiplyVector(r.forward, camera.forward, object);
    matMultiplyVector(r.up, camera.up, object);
    return r;
}

Vec3 velocityOver(const DVec3& from, const DVec3& to, float dt) {
    // Written as a negation so that a dt that is not a number is caught together with zero and
    // negative ones; all of them count as standing still.
    if (!(dt > 0.0f)) return Vec3{0.0f, 0.0f, 0.0f};
    // The subtraction is done in double and narrowed afterwards, so small movements far from the
    // origin keep their precision. Moving 3 units in 0.1 s gives 30.
    return Vec3{static_cast<float>((to.x - from.x) / dt), static_cast<float>((to.y - from.y) / dt),
                static_cast<float>((to.z - from.z) / dt)};
}

// --- the operations of the base

void ViewBase::init(ViewRecord* record, int32_t id) {
    // The view keeps pointers to the record and its class and does not copy them, so both must
    // outlive the view. The other methods use them without a check, so init has to come first.
    record_ = record;
    viewClass_ = record->viewClass;
    id_ = id;
    // -1 stands for no view to go back to.
    rememberedView_ = -1;
}

// Puts the camera state and its targets back to the class's starting values. The remembered view
// is left alone, so a snap view can still go back after a reset.
void ViewBase::reset() {
    const ViewClass& c = *viewClass_;
    position_ = DVec3{};
    orientation_ = kIdentity;
    std::memset(angles_, 0, sizeof angles_);
    fov_ = c.fov;
    speed_ = c.minSpeed;
    std::memcpy(angleRates_, c.angleRates, sizeof angleRates_);
    velocity_ = Vec3{};
    targetPosition_ = DVec3{};
    std::memset(targetAngles_, 0, sizeof targetAngles_);
    targetFov_ = c.fov;
    targetSpeed_ = c.minSpeed;
    focusObject_ = kNoObject;
    lostTime_ = 0.0f;
}

void ViewBase::getPosition(double out[3]) const {
    out[0] = position_.x;
    out[1] = position_.y;
    out[2] = position_.z;
}

void ViewBase::getVelocity(float out[3]) const { std::memcpy(out, &velocity_, sizeof velocity_); }
void ViewBase::getOrientation(float out[9]) const { std::memcpy(out, &orientation_, sizeof orientation_); }
void ViewBase::getAngles(float out[3]) const { std::memcpy(out, angles_, sizeof angles_); }
void ViewBase::setPosition(const double p[3]) { position_ = DVec3{p[0], p[1], p[2]}; }
void ViewBase::setVelocity(const float v[3]) { velocity_ = Vec3{v[0], v[1], v[2]}; }

// angles_ and orientation_ describe the same rotation in two forms. Whoever writes one must
// recompute the other, as this setter and setAngles do, or later steps would work from two
// different directions.
void ViewBase::setOrientation(const float m[9]) {
    std::memcpy(&orientation_, m, sizeof orientation_);
    anglesFromOrientation();
}

void ViewBase::setAngles(const float a[3]) {
    std::memcpy(angles_, a, sizeof angles_);
    orientationFromAngles();
}

// The target is clamped as well as the position, because a target left outside the volume would
// draw the camera out again with the next movement. Without a world service nothing is limited.
void ViewBase::clampToWorld() {
    WldInterface* wld = manager_.services().wld;
    if (wld == nullptr) return;
    double p[3] = {targetPosition_.x, targetPosition_.y, targetPosition_.z};
    wld->wldClampToVolume(p);
    targetPosition_ = DVec3{p[0], p[1], p[2]};
    getPosition(p);
    wld->wldClampToVolume(p);
    position_ = DVec3{p[0], p[1], p[2]};
}

// Returns 0 and changes nothing if this is not a snap view or if it was entered with no view
// before it.
int32_t ViewBase::snapBack() {
    if (!has(kSnapView) || rememberedView_ == -1) return 0;
    return manager_.vmgSetView(rememberedView_, 0);
}

int32_t ViewBase::gotoDefaultView() {
    if (viewClass_->defaultView == -1) return 0;
    return manager_.vmgSetView(viewClass_->defaultView, 0);
}

int32_t ViewBase::hasName(const char* name) const { return strEqual(name, record_->name, 0); }

// --- activation

bool ViewBase::groupAllows(const ViewBase* previous) const {
    // With no previous view there is no group to compare, so the view is allowed.
    return previous == nullptr || has(kAllowFromDiffGroup) || sameGroup(previous);
}

ObjectHandle ViewBase::chooseFocus() {
    // A view that is updated always keeps the focus it already has instead of starting again from
    // the player.
    if (recordHas(kViewUpdateAlways) && focusObject_ != kNoObject) return focusObject_;
    ObjInterface* obj = manager_.services().obj;
    if (obj == nullptr) return kNoObject;
    ObjectHandle candidate = obj->objGetPlayerObject();
    GameObject* object = candidate != kNoObject ? obj->objGetObject(candidate) : nullptr;
    const ObjectFlags mask = record_->objectFrom.statusMask;
    // All bits of the mask must be set on the object, so a mask of 0 accepts any player object
    // that exists.
    if (object == nullptr || (object->getObjectFlags() & mask) != mask) candidate = kNoObject;
    if (viewClass_->focusObjectOnly) return candidate;
    if (candidate == kNoObject) return kNoObject;
    // The search looks past the handle it is given, as stepFocus relies on too. Starting one below
    // the player's handle therefore makes the player the first candidate, and others follow if it
    // does not fit the description.
    return obj->objFindObject(candidate - 1, 1, &record_->objectFrom);
}

ObjectHandle ViewBase::standardFocus() { return chooseFocus(); }

// Going from one snap view to another passes on the view remembered before them. From view 3 to
// snap view 7 and then to snap view 9, view 9 remembers 3, so letting go leads back to an ordinary
// view and not to 7.
void ViewBase::rememberSnap(const ViewBase* previous) {
    if (has(kSnapView) && previous != nullptr)
        rememberedView_ = previous->isSnapView() ? previous->getRememberedView() : previous->getId();
    else
        rememberedView_ = -1;
}

// Tells whether the camera cuts to its target or travels there. A reset forces the cut; otherwise
// the flag for a change within the group or between groups decides.
bool ViewBase::jumps(int32_t reset, const ViewBase* previous) const {
    if (reset != 0) return true;
    if (sameGroup(previous)) return has(kJumpToViewSameGroup);
    return has(kJumpToViewDiffGroup);
}

// The targets must be set before this call, since position, angles, field of view and speed are
// taken from them as they stand. The orientation is rebuilt after the angles are copied, so the
// two stay in step.
void ViewBase::jump() {
    position_ = targetPosition_;
    std::memcpy(angles_, targetAngles_, sizeof angles_);
    orientationFromAngles();
    fov_ = targetFov_;
    speed_ = targetSpeed_;
    std::memcpy(angleRates_, viewClass_->angleRates, sizeof angleRates_);
    velocity_ = Vec3{};
}

// The counterpart of jump: the view takes over the manager's current camera, and the smooth
// transitions lead from there to the targets. Speed begins at the class minimum, so movePosition
// has to build it up.
void ViewBase::continueFromCamera() {
    double p[3];
    manager_.vmgGetViewPosition(p);
    position_ = DVec3{p[0], p[1], p[2]};
    manager_.vmgGetViewAngles(angles_);
    orientationFromAngles();
    fov_ = manager_.vmgGetViewFOV();
    speed_ = viewClass_->minSpeed;
    std::memcpy(angleRates_, viewClass_->angleRates, sizeof angleRates_);
    velocity_ = Vec3{};
}

// Fills the working limits that clampToLimits, turnAngles and their helpers read, so it must run
// before them. The class values are copied afresh each time; without that, the margins taken off
// below would add up from call to call.
void ViewBase::limitsInEffect() {
    const ViewClass& c = *viewClass_;
    std::memcpy(maxAngles_, c.maxAngles, sizeof maxAngles_);
    std::memcpy(minAngles_, c.minAngles, sizeof minAngles_);
    if (!has(kLimitPitch) && !has(kLimitYaw)) return;
    // In an inside view the focus object's view part may replace the heading and pitch limits,
    // depending on the current angles. The roll limits stay those of the class.
    if (c.insideView)
        if (ViewPart* part = viewPart(focusObject_))
            part->getViewLimits(angles_, &maxAngles_[kHeading], &minAngles_[kHeading], &maxAngles_[kPitch],
                                &minAngles_[kPitch]);
    const CameraParams* camera = manager_.cameraParams();
    if (camera == nullptr || !std::isfinite(camera->fieldOfView)) return;
    const float h = camera->fieldOfView * kHalfDegreeInRadians;
    // The limits are drawn in by half the field of view, so the edge of the picture stays inside
    // them and not just its centre. With 60 degrees and heading limits of -1.5708 and 1.5708, the
    // centre may turn between -1.0472 and 1.0472.
    maxAngles_[kHeading] -= h;
    minAngles_[kHeading] += h;
    // An aspect ratio that is not above 0 gives no pitch margin rather than an infinite one.
    if (camera->aspect > 0.0f && std::isfinite(camera->aspect)) {
        // The vertical half angle is approximated by dividing by the aspect ratio: 0.5236 / (4 /
        // 3) = 0.3927.
        maxAngles_[kPitch] -= h / camera->aspect;
        minAngles_[kPitch] += h / camera->aspect;
    }
}

// --- transitions

float ViewBase::clampToLimits(int axis, uint32_t limitFlag, float value) const {
    if (!has(limitFlag)) return value;
    return mathClamp(minAngles_[axis], maxAngles_[axis], value);
}

namespace {

// One axis toward its target by at most the step: within the limits measured around their middle
// (the aim steps' rule), or the shorter way round.
void stepAxis(float& angle, float target, float step, bool limited, float minimum, float maximum) {
    // The yaw step serves for any axis: the angle is passed in as yaw, and the pitch beside it is
    // a dummy 0.
    AimAngles aim{0.0f, angle};
    if (limited)
        aimStepYaw(aim, target, step, minimum, maximum);
    else
        aimStepYawFree(aim, target, step);
    angle = aim.yaw;
}

// The remaining difference of an axis: within pi of the middle of the limits, the target clamped
// to them; or wrapped into -pi .. pi.
float axisError(float angle, float target, bool limited, float minimum, float maximum) {
    // From 3.0 to -3.0 the plain difference is -6.0, but wrapped it is 0.283, the short way across
    // pi.
    if (!limited) return mathWrapAngle(target - angle);
    const float middle = (minimum + maximum) * 0.5f;
    const float t = mathClamp(minimum, maximum, mathUnwrapAngle(target, middle));
    // Within limits the way must not cross the forbidden part. With limits of -2.5 and 2.5, going
    // from 2 to -2 gives -4, back through the middle, although the way across pi would be only
    // 2.283.
    return t - mathUnwrapAngle(angle, middle);
}

}  // namespace

void ViewBase::turnAngles(float angles[3], const float target[3], float dt) {
    // Without the smooth flag the target is taken over whole, and no limits are applied here.
    if (!has(kSmoothAngleTransition)) {
        std::memcpy(angles, target, 3 * sizeof(float));
        return;
    }
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    const bool limitPitch = has(kLimitPitch), limitYaw = has(kLimitYaw), limitRoll = has(kLimitRoll);
    const float ep =
        axisError(angles[kPitch], target[kPitch], limitPitch, minAngles_[kPitch], maxAngles_[kPitch]);
    const float eh =
        axisError(angles[kHeading], target[kHeading], limitYaw, minAngles_[kHeading], maxAngles_[kHeading]);
    float sp = usableStep(dt * angleRates_[kPitch]);
    float sh = usableStep(dt * angleRates_[kHeading]);
    // Both axes arrive together: the one that needs more steps keeps its step, the other's shrinks.
    // An axis without a rate does not move and leaves the other's step as it is.
    if (sp > 0.0f && sh > 0.0f) {
        // np and nh count the steps each axis still needs. With ep = 0.1, eh = 0.4 and both steps
        // 0.05, they are 2 and 8, so the pitch step shrinks to 0.05 * 2 / 8 = 0.0125 and both axes
        // arrive after 8 steps.
        const float np = std::fabs(ep / sp), nh = std::fabs(eh / sh);
        if (np > nh && np > 0.0f)
            sh *= nh / np;
        else if (nh > np && nh > 0.0f)
            sp *= np / nh;
    }
    stepAxis(angles[kPitch], target[kPitch], sp, limitPitch, minAngles_[kPitch], maxAngles_[kPitch]);
    stepAxis(angles[kHeading], target[kHeading], sh, limitYaw, minAngles_[kHeading], maxAngles_[kHeading]);
    // Roll turns at its own rate and takes no part in the matching of pitch and heading.
    stepAxis(angles[kRoll], target[kRoll], usableStep(dt * angleRates_[kRoll]), limitRoll, minAngles_[kRoll],
             maxAngles_[kRoll]);
}

void ViewBase::movePosition(float dt) {
    if (!has(kSmoothPositionTransition)) {
        position_ = targetPosition_;
        return;
    }
    const ViewClass& c = *viewClass_;
    targetSpeed_ = mathClamp(c.minSpeed, c.maxSpeed, targetSpeed_);
    const float step = dt > 0.0f && std::isfinite(dt) ? dt : 0.0f;
    // Speed builds up gradually but falls at once. At speed 10 with acceleration 20 and dt 0.1 it
    // becomes 12, but with a target speed of 5 it is 5 straight away.
    speed_ = mathMin(targetSpeed_, speed_ + c.acceleration * step);
    if (step == 0.0f) return;
    DVec3 d;
    dvecSubtract(d, targetPosition_, position_);
    const double squared = dvecLengthSquared(d);
    if (squared == 0.0) return;
    const double reach = static_cast<double>(dt) * speed_;
    // If the rest of the way is shorter than this step, the camera lands exactly on the target, so
    // it does not overshoot and swing back and forth.
    if (std::sqrt(squared) < reach) {
        position_ = targetPosition_;
        return;
    }
    // The direction is scaled by a quick estimate of its length, so the distance moved is close to
    // reach but not exact. The arrival test above uses the true square root.
    const double estimate = vec3FastLength(d);
    if (estimate > kGeometryEpsilon) dvecScale(d, 1.0 / estimate, d);
    position_.x += d.x * reach;
    position_.y += d.y * reach;
    position_.z += d.z * reach;
}

void ViewBase::fovTransition(float dt) {
    const ViewClass& c = *viewClass_;
    // The target itself is clamped, so repeated zoom presses cannot pile up beyond the class's
    // range.
    targetFov_ = mathClamp(c.minFov, c.maxFov, targetFov_);
    if (!has(kSmoothFOVTransition)) {
        fov_ = targetFov_;
        return;
    }
    const float step = usableStep(c.fovRate * dt);
    const float d = targetFov_ - fov_;
    // With 60 going to 40 at a rate of 50 and dt 0.1, the step is 5 and the result 55. A remainder
    // no larger than the step ends exactly on the target.
    fov_ = std::fabs(d) <= step ? targetFov_ : fov_ + (d > 0.0f ? step : -step);
}

// --- controls

bool ViewBase::controlHeld(int32_t control) const {
    CtlInterface* ctl = manager_.services().ctl;
    return control != -1 && ctl != nullptr && ctl->ctlIsControlActive(control) != 0;
}

float ViewBase::rangedValue(int32_t control) const {
    CtlInterface* ctl = manager_.services().ctl;
    if (control == -1 || ctl == nullptr) return 0.0f;
    const float v = ctl->ctlGetRangedValue(control);
    // A value that is not finite is read as 0, so it cannot get into the zoom sums and stay there.
    return std::isfinite(v) ? v : 0.0f;
}

// Returns -1 if the control is not one of the zoom controls, 0 if it is but the class zooms
// continuously, and 1 if the press was taken as a step.
int32_t ViewBase::zoomPress(int32_t control, float* distance) {
    const ViewClass& c = *viewClass_;
    if (control == -1 || (control != c.zoomControl && control != c.zoomOutControl)) return -1;
    if (!has(kStepZoom)) return 0;
    // Zooming in makes the value smaller: a scale of 20 takes a target field of view of 60 to 40.
    // Only the target changes here; fovTransition moves the actual field of view.
    const float step = control == c.zoomControl ? -c.zoomScale : c.zoomScale;
    if (has(kZoomFOV))
        targetFov_ += step;
    else if (distance != nullptr)
        *distance += step;
    return 1;
}

float ViewBase::continuousZoom() const {
    // Step zoom and continuous zoom exclude each other, so one control is not counted twice.
    if (viewClass_->zoomControl == -1 || has(kStepZoom)) return 0.0f;
    return rangedValue(viewClass_->zoomControl);
}

int32_t ViewBase::cyclePress(int32_t control) {
    // Tested first because -1 would otherwise match a cycle control that is itself -1.
    if (control == -1) return -1;
    if (control == record_->cycleNextControl) {
        cycleFocus(1);
        return 1;
    }
    if (control == record_->cyclePrevControl) {
        cycleFocus(-1);
        return 1;
    }
    return -1;
}

int32_t ViewBase::sharedControl(int32_t control) {
    // The null distance means that a step press here can change only the field of view. A zoom
    // control of a continuous class gives 0, which is returned as not handled without trying the
    // cycle controls.
    const int32_t zoom = zoomPress(control, nullptr);
    if (zoom != -1) return zoom;
    return cyclePress(control) == 1 ? 1 : 0;
}

// A view without the snap flag counts as held all the time, so false means just one thing: a snap
// view whose key has been let go.
bool ViewBase::snapHeld() const { return !has(kSnapView) || controlHeld(record_->gotoControl); }

int32_t ViewBase::stepFocus(int32_t step) {
    ObjInterface* obj = manager_.services().obj;
    if (obj == nullptr) return 0;
    const ObjectHandle found = obj->objFindObject(focusObject_, step, &record_->objectFrom);
    // If the search finds nothing, the old focus is kept.
    if (found == kNoObject) return 0;
    focusObject_ = found;
    return 1;
}

// --- the focus object and its parts

bool ViewBase::alive(ObjectHandle handle) const {
    ObjInterface* obj = manager_.services().obj;
    if (obj == nullptr || handle == kNoObject) return false;
    GameObject* object = obj->objGetObject(handle);
    return object != nullptr && object->isActive() != 0;
}

bool ViewBase::aliveOrGrace() {
    if (alive(focusObject_)) return true;
    // The handle is dropped at the first failure, so from then on the answer depends on lostTime_,
    // which is not advanced here. With a reset time of 2, the view still holds at 2.0 and gives up
    // beyond it.
    focusObject_ = kNoObject;
    return lostTime_ <= viewClass_->resetTime;
}

bool ViewBase::pose(ObjectHandle handle, ObjectPose& out) const {
    ObjInterface* obj = manager_.services().obj;
    if (obj == nullptr || handle == kNoObject) return false;
    MotionState* motion = nullptr;
    obj->objGetObjectInterface(handle, kInterfaceMotionState, reinterpret_cast<void**>(&motion));
    // On every failure out is left untouched, so its contents may be used only after true.
    if (motion == nullptr) return false;
    motion->getPosition(&out.position);
    motion->getVelocity(&out.velocity);
    motion->getOrientation(&out.orientation);
    return true;
}

ViewPart* ViewBase::viewPart(ObjectHandle handle) const {
    ObjInterface* obj = manager_.services().obj;
    ViewPart* part = nullptr;
    if (obj != nullptr && handle != kNoObject)
        obj->objGetObjectInterface(handle, kInterfaceView, reinterpret_cast<void**>(&part));
    return part;
}

AIOrderPart* ViewBase::orderPart(ObjectHandle handle) const {
    ObjInterface* obj = manager_.services().obj;
    AIOrderPart* part = nullptr;
    if (obj != nullptr && handle != kNoObject)
        obj->objGetObjectInterface(handle, kInterfaceAIOrder, reinterpret_cast<void**>(&part));
    return part;
}

float ViewBase::radiusOf(ObjectHandle handle) const {
    ObjInterface* obj = manager_.services().obj;
    CollisionPart* part = nullptr;
    if (obj != nullptr && handle != kNoObject)
        obj->objGetObjectInterface(handle, kInterfaceCollision, reinterpret_cast<void**>(&part));
    // An object without a collision part, or with a radius that is not finite, counts as a point.
    if (part == nullptr) return 0.0f;
    const float r = part->getBoundingRadius();
    return std::isfinite(r) ? r : 0.0f;
}

Matrix3 ViewBase::eyeFrame(ObjectHandle handle, bool anyView) const {
    Matrix3 m = kIdentity;
    if (!viewClass_->insideView && !anyView) return m;
    // The part writes the matrix as consecutive floats starting at right.x, so this relies on the
    // rows lying in memory without gaps. Without a part the identity remains.
    if (ViewPart* part = viewPart(handle)) part->getViewOrientation(&m.right.x);
    return m;
}

void ViewBase::cameraTargetPosition(const ObjectPose& object) {
    // Inside views sit at the eye that the part reports and ignore the offsets. If there is no
    // view part, the outside calculation below is used instead.
    if (viewClass_->insideView)
        if (ViewPart* part = viewPart(focusObject_)) {
            double eye[3];
            part->getEyePosition(eye);
            targetPosition_ = DVec3{eye[0], eye[1], eye[2]};
            return;
        }
    const float* o = record_->positionOffsets;
    Vec3 offset;
    // Offsets are given in the object's own axes and turned into world axes here. For a level
    // object heading along +x, an offset of (0, -12, 3) becomes (-12, 0, 3), behind it and above.
    matTransposeMultiplyVector(offset, object.orientation, Vec3{o[0], o[1], o[2]});
    const float d = viewClass_->offsetDistance;
    // The extra distance runs along the camera's current forward row, so the orientation must be
    // up to date before this call.
    targetPosition_ = DVec3{object.position.x + offset.x + orientation_.forward.x * d,
                            object.position.y + offset.y + orientation_.forward.y * d,
                            object.position.z + offset.z + orientation_.forward.z * d};
}

void ViewBase::lookRotation(const float look[3], const Matrix3& frame, const Matrix3& eye) {
    Matrix3 m = eye;
    // Heading, pitch and roll are applied in this order, each to the result of the one before.
    // Rotations do not commute, so another order would give another view.
    matRotateAboutRow3(m, m, look[kHeading]);
    matRotateAboutRow1(m, m, look[kPitch]);
    matRotateAboutRow2(m, m, look[kRoll]);
    matMultiply(orientation_, frame, m);
    anglesFromOrientation();
}

void ViewBase::lookAt(const DVec3& point) {
    // Uses position_ as it is now, so the camera must be moved before it is aimed. A point at the
    // camera itself gives zero angles, a look along +y.
    const Vec3 d{static_cast<float>(point.x - position_.x), static_cast<float>(point.y - position_.y),
                 static_cast<float>(point.z - position_.z)};
    anglesOfDirection(d, angles_);
    orientationFromAngles();
}

void ViewBase::orientationFromAngles() {
    matFromAngles(orientation_, angles_[kHeading], angles_[kPitch], angles_[kRoll]);
}

void ViewBase::anglesFromOrientation() { anglesOfMatrix(orientation_, angles_); }

void ViewBase::boundDistance(float& distance, float size) const {
    const ViewClass& c = *viewClass_;
    // The object's size can raise the lower bound, and the upper bound is kept at no less than
    // twice that. With class bounds of 20 and 100, a size of 30 allows 30 to 100, and a size of 70
    // allows 70 to 140.
    const float lower = mathMax(c.minObjectDistance, size);
    const float upper = mathMax(c.maxObjectDistance, 2.0f * lower);
    distance = mathClamp(lower, upper, distance);
}

void ViewBase::orbitSpeedFloor(float distance) {
    if (!has(kSmoothPositionTransition)) return;
    DVec3 d;
    dvecSubtract(d, targetPosition_, position_);
    // At a heading rate of 0.5 and a distance of 40 the floor is 0.5 * 40 * 6.283, about 125.7.
    // The other candidate is the remaining distance, a speed that would cover the gap in about one
    // second. Call this before movePosition, which clamps the result to the class's speed range.
    const float floor = viewClass_->angleRates[kHeading] * distance * kTwoPiFloat;
    targetSpeed_ = mathMax(static_cast<float>(vec3FastLength(d)), floor);
}

void ViewBase::showCockpitOf(int32_t value) {
    if (ViewPart* part = viewPart(focusObject_)) part->drawCockpit(value, 1);
}
