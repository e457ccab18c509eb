// The MSN operations of the ground targets: each forwards to the theatre model with the same
// arguments (texts copied into the caller's buffer), and the binding of the model to the flight.
#include "missions/core/mission_control_base.h"
#include "support/strings.h"

namespace {

// Matches the plain function pointer in the flight services, so the model can ask for a unit type
// without knowing this class. The context must be the pointer that targetsBindFlight stored, since
// the cast back is unchecked.
int32_t pickThroughControl(void* context, int32_t role, int32_t alignment, int32_t fallBack) {
    return static_cast<MissionControlBase*>(context)->msnPickGroundUnitTypeForSide(role, alignment, fallBack);
}

// The text copied into the buffer; 1, or 0 (an empty buffer) when there is none or it is empty.
int copyText(const char* text, char* buffer, int32_t size) {
    // A missing text is copied as an empty one, so the caller's buffer is overwritten even when
    // the result is 0.
    strCopy(buffer, text != nullptr ? text : "", size);
    return strIsEmpty(text) ? 0 : 1;
}

}  // namespace

// Connects the model to a flight, or disconnects it when all three arguments are null. One
// non-null argument is enough to bind, so single services may still be null while bound; the model
// tests each pointer before using it.
void MissionControlBase::targetsBindFlight(GfxInterface* gfx, PtsInterface* pts, EnvInterface* env) {
    TargetFlightServices& f = targetModel.flight;
    const bool binding = gfx != nullptr || pts != nullptr || env != nullptr;
    f.gfx = gfx;
    f.pts = pts;
    f.env = env;
    // The object interface, this control and the callback follow the same switch as the arguments,
    // so unbinding leaves none of these pointers behind.
    f.obj = binding ? obj : nullptr;
    f.msn = binding ? this : nullptr;
    f.pickGroundUnit = binding ? pickThroughControl : nullptr;
    // Must be this same MissionControlBase pointer, because pickThroughControl casts the context
    // straight back to that type.
    f.pickContext = binding ? this : nullptr;
}

// Besides drawing, this stores the camera position and orientation in the model's frame state,
// from which the view-point and view-line operations below work.
void MissionControlBase::msnUpdateTargets() { targetModel.tamDrawTargets(); }

int MissionControlBase::msnGetTargetName(TargetHandle target, char* buffer, int32_t size) {
    return copyText(targetModel.tamGetTargetName(target), buffer, size);
}
int MissionControlBase::msnGetTargetPosition(TargetHandle target, double out[3]) {
    return targetModel.tamGetTargetPosition(target, out);
}
float MissionControlBase::msnGetTargetMaxVisibleDist(TargetHandle target) {
    return targetModel.tamGetTargetMaxVisibleDist(target);
}
// The result of copyText is dropped here, so a caller recognises an area without a name by the
// empty buffer.
void MissionControlBase::msnGetTargetAreaName(int32_t area, char* buffer, int32_t size, int32_t ownName) {
    copyText(targetModel.tamGetAreaName(area, ownName), buffer, size);
}
void MissionControlBase::msnGetTargetAreaNameAt(const double position[3], char* buffer, int32_t size,
                                                int32_t ownName) {
    copyText(targetModel.tamGetAreaNameAt(position, ownName), buffer, size);
}
int32_t MissionControlBase::msnFindNearestTargetArea(const double position[3], int32_t alignmentMask) {
    return targetModel.tamFindNearestArea(position, alignmentMask);
}
int32_t MissionControlBase::msnFindAirfieldAreaAt(const double position[3]) {
    return targetModel.tamFindAirfieldAreaAt(position);
}
float MissionControlBase::msnGetRunwayHeadingAt(const double position[3]) {
    return targetModel.tamGetRunwayHeadingAt(position);
}
TargetHandle MissionControlBase::msnFindTargetUnder(const double position[3], int32_t areaOnly) {
    return targetModel.tamFindTargetUnder(position, areaOnly);
}
TargetHandle MissionControlBase::msnFindTargetAt(const double position[3], int32_t areaOnly) {
    return targetModel.tamFindTargetAt(position, areaOnly);
}
TargetHandle MissionControlBase::msnIntersectTargets(const double a[3], const double b[3], double hit[3]) {
    return targetModel.tamIntersectTargets(a, b, hit);
}
TargetHandle MissionControlBase::msnFindTargetOnSegment(const double a[3], const double b[3]) {
    return targetModel.tamFindTargetOnSegment(a, b);
}
// Damages the one target named by the handle; msnHitTarget instead spreads a blast over the
// targets of an area.
void MissionControlBase::msnDamageTarget(TargetHandle target, float energy, ObjectHandle attacker,
                                         int32_t weaponValue) {
    targetModel.tamDamageTarget(target, energy, attacker, weaponValue);
}
// The handle serves to pick the area, whose live targets are then all tested against the burst.
// The radius is passed already squared: a reach of 30 m is given as 900.
void MissionControlBase::msnHitTarget(TargetHandle target, const double position[3], float energy,
                                      float radiusSquared, ObjectHandle attacker, int32_t weaponValue,
                                      int32_t warheadKind) {
    targetModel.tamHitTargets(target, position, energy, radiusSquared, attacker, weaponValue, warheadKind);
}
// Gives 0, 1, 2 or 4, a destroyed target being 4; the value 3 does not occur.
int32_t MissionControlBase::msnGetTargetDamageLevel(TargetHandle target) {
    return targetModel.tamGetTargetDamageLevel(target);
}
float MissionControlBase::msnGetTargetRadius(TargetHandle target) {
    return targetModel.tamGetTargetRadius(target);
}
// The cast to unsigned keeps the bit pattern of the mask, so -1 arrives as a mask with all 32 bits
// set.
TargetHandle MissionControlBase::msnFindNearestTarget(int32_t kindMask, const double position[3],
                                                      double out[3]) {
    return targetModel.tamFindNearestTarget(static_cast<uint32_t>(kindMask), position, out);
}
int32_t MissionControlBase::msnCountAreaTargets(int32_t area, int32_t kindMask) {
    return targetModel.tamCountAreaTargets(area, static_cast<uint32_t>(kindMask));
}
ObjectHandle MissionControlBase::msnGetAreaTarget(int32_t area, int32_t kindMask, int32_t n) {
    return targetModel.tamGetAreaTargetObject(area, static_cast<uint32_t>(kindMask), n);
}

// Places the target by the camera state of the last drawn frame, and does nothing when the view
// line meets no ground.
void MissionControlBase::msnAddTargetAtViewPoint(int32_t typeIndex, float heading) {
    targetModel.tamAddTargetAtViewPoint(typeIndex, heading);
}
TargetHandle MissionControlBase::msnFindTargetOnViewLine() { return targetModel.tamFindTargetInView(); }
void MissionControlBase::msnSetTargetHeading(TargetHandle target, float heading) {
    targetModel.tamSetTargetHeading(target, heading);
}
float MissionControlBase::msnGetTargetHeading(TargetHandle target) {
    return targetModel.tamGetTargetHeading(target);
}
// Leaves the target where it is when the view line meets no ground.
void MissionControlBase::msnMoveTargetToViewPoint(TargetHandle target) {
    targetModel.tamMoveTargetToViewPoint(target);
}
void MissionControlBase::msnSetTargetType(TargetHandle target, int32_t typeIndex) {
    targetModel.tamSetTargetType(target, typeIndex);
}
