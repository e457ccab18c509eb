/*
 * Steers a ground unit's turret and decides when to ask for gun fire or a missile launch. step
 * drives it: it drops an inactive target, then either aims through aimAtTarget or lets an idle
 * turret look around, turns the model nodes and reports changes to the network. The members yaw
 * and pitch hold the wanted direction while turret holds the present one, and isOnTarget moves the
 * second toward the first. Copies take their target, and while the gun fires their angles too,
 * from messages that sendTurretState produces on the owning machine. init has to run first,
 * because step does nothing without owner and data.
 */
#include "objects/groundunit/ground_weapon_control.h"

#include <cmath>

#include "objects/ai_controller.h"
#include "objects/creator_link.h"
#include "objects/float_to_int.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_sensor_control.h"
#include "objects/groundunit/ground_unit_links.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "objects/state_packing.h"
#include "objects/wire_bytes.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"

namespace {

// Seconds of a round's flight per metre, for the aim's drop and lead.
constexpr float kFlightTimePerMetre = 0.001f;
constexpr float kPi = 3.14159265f;

bool finiteVector(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int16_t lowerOf(int16_t a, int16_t b) { return a < b ? a : b; }

}  // namespace

// Without an owner or object this answers false, and so does isNetObject, so an unwired controller
// counts as local and sends nothing.
bool GroundWeaponControl::isRemoteCopy() const {
    return owner != nullptr && owner->object != nullptr &&
           (owner->object->getObjectFlags() & objectModuleState().status.remoteObject) != 0;
}

bool GroundWeaponControl::isNetObject() const {
    return owner != nullptr && owner->object != nullptr &&
           (owner->object->getObjectFlags() & objectModuleState().status.netObject) != 0;
}

// The reset wipes all earlier state, including the target and the count of missiles in flight, so
// it must come before the assignments. Without weapon data the angles stay at their reset values.
void GroundWeaponControl::init(ObjectState* state, const GroundWeaponData* weapon, int32_t yaw_,
                               int32_t pitch_) {
    *this = GroundWeaponControl{};
    owner = state;
    data = weapon;
    yawNode = yaw_;
    pitchNode = pitch_;
    selectedMissile = 1;
    if (weapon == nullptr) return;
    pitch = weapon->defaultPitch;
    yaw = weapon->defaultYaw;
    // Present and wanted angles start equal, so the turret has no turn to make at first.
    turret = AimAngles{pitch, yaw};
    // The state's controller must be set before init, or the weapon ranges do not reach it.
    if (state != nullptr && state->controller != nullptr) {
        state->controller->raiseMaximumRange(weapon->gunRange);
        state->controller->raiseMaximumRange(weapon->missileRange);
    }
    if (ModelObject* model = state != nullptr ? state->model : nullptr) {
        if (yawNode >= 0) model->modelRotateNodeZ(yawNode, weapon->defaultYaw);
        if (pitchNode >= 0) model->modelRotateNodeX(pitchNode, weapon->defaultPitch);
    }
}

// Switching off drops the target and sets the angles to 0, not to the type's defaults; switching
// on again restores neither. The flag is tested at the fire decision and not before aiming, so a
// disabled turret that gets a new target still follows it.
void GroundWeaponControl::setEnabled(int16_t flag) {
    enabled = flag;
    if (flag != 0) return;
    target = nullptr;
    pitch = yaw = 0.0f;
    turret = AimAngles{0.0f, 0.0f};
}

// Naming the same target again keeps the aim quality earned so far; a real change, also to null,
// starts it afresh.
void GroundWeaponControl::setTarget(GameObject* object) {
    if (object != target) {
        target = object;
        inRange = 0;
        aimImprove = 0;
        // The crew's skill is the creator's level; a unit made without a creator has skill 0.
        CreatorLink* creator = owner != nullptr ? owner->creator : nullptr;
        const int32_t skill = creator != nullptr ? creator->getLevel() : 0;
        // The draw is cut to a whole number before the skill is added: a draw of 2.7 with skill 2
        // gives 2 + 2 = 4. The limits below keep the sum within int16_t before it is narrowed.
        const int32_t quality = truncToInt32(randomFloat(3.0f)) + skill;
        aimQuality = static_cast<int16_t>(quality < 0 ? 0 : (quality > 32767 ? 32767 : quality));
    }
    newAim = 1;
    orderTarget = 1;
}

// The sign of delta matters, not its size. A launch restarts the timer, so the next missile has to
// wait the full launch time again. An end without a counted missile is ignored, which keeps the
// count from going below 0.
void GroundWeaponControl::missileLaunched(int32_t delta) {
    if (delta > 0) {
        ++missilesInFlight;
        launchTimer = 0.0f;
        launchRequest = 0;
    } else if (delta < 0 && missilesInFlight > 0) {
        --missilesInFlight;
    }
}

void GroundWeaponControl::adoptRemoteTarget(const NetObjectRef& ref) {
    const ObjectModuleState& s = objectModuleState();
    const ObjectHandle id = s.net != nullptr ? s.net->netGetLocalObjectId(&ref) : kNoObject;
    GameObject* object = id != kNoObject && s.obj != nullptr ? s.obj->objGetObject(id) : nullptr;
    // An unknown or inactive object becomes null, so the copy drops its old target and does not go
    // on aiming at it.
    if (object != nullptr && object->isActive() == 0) object = nullptr;
    setTarget(object);
}

void GroundWeaponControl::setRemoteAim(const WeaponSelection& selection) {
    adoptRemoteTarget(selection.target);
    pitch = unpackAngle16(selection.pitch);
    yaw = unpackAngle16(selection.yaw);
    // The turret jumps to the sent angles without regard to the turn rates.
    turret = AimAngles{pitch, yaw};
    // Zero angles point along +y, (0, 1, 0), and a yaw of kPi / 2 points along +x, (1, 0, 0).
    // aimAtTarget uses the same convention in reverse.
    const Vec3 local{std::cos(pitch) * std::sin(yaw), std::cos(pitch) * std::cos(yaw), std::sin(pitch)};
    if (owner != nullptr && owner->body != nullptr) owner->body->bodyToWorldVector(aim, local);
    // From now on step leaves the aim alone on a copy and reports fire for as long as the target
    // lasts.
    remoteAim = 1;
}

void GroundWeaponControl::setRemoteTarget(const WeaponSelection& selection) {
    adoptRemoteTarget(selection.target);
    remoteAim = 0;
}

// Despite its form this is no plain query: each call moves the turret by up to rate times step
// time, so a second call in one step would double the speed. With a yaw rate of 0.5 and a step of
// 0.1 the limit is 0.05. An axis with a rate of 0 does not move and counts as aligned.
int GroundWeaponControl::isOnTarget() {
    if (data == nullptr || owner == nullptr) return 1;
    const float dt = owner->stepTime;
    int done = 1;
    if (data->pitchRate > 0.0f)
        done &= aimStepPitch(turret, pitch, data->pitchRate * dt, data->minPitch, data->maxPitch);
    if (data->yawRate > 0.0f) {
        // The limited turret also passes its default yaw as the centre of its range; a free one
        // has no bounds to pass.
        if (data->yawLimited)
            done &= aimStepYawCentred(turret, yaw, data->yawRate * dt, data->minYaw, data->maxYaw,
                                      data->defaultYaw);
        else
            done &= aimStepYawFree(turret, yaw, data->yawRate * dt);
    }
    return done;
}

// Uses the present turret angles, not the wanted ones. Without a body the result stays in the
// unit's own axes.
Vec3 GroundWeaponControl::turretDirection() const {
    const Vec3 local{std::cos(turret.pitch) * std::sin(turret.yaw),
                     std::cos(turret.pitch) * std::cos(turret.yaw), std::sin(turret.pitch)};
    Vec3 world = local;
    if (owner != nullptr && owner->body != nullptr) owner->body->bodyToWorldVector(world, local);
    return world;
}

// Step 2 of the weapon step: the aim at the target and the fire decision.
void GroundWeaponControl::aimAtTarget(int16_t* fire, int16_t* launch) {
    const GroundModuleValues& m = groundModule();
    GroundUnitLinks* links = groundLinks(owner);
    const uint32_t linkFlags = links != nullptr ? links->flags : 0;
    // One improvement is used up per request, and 9 is the highest index used for the aim tables
    // below.
    if (aimImprove) {
        aimQuality = lowerOf(static_cast<int16_t>(aimQuality + 1), 9);
        aimImprove = 0;
    }
    int32_t offsetIndex;
    int32_t leadIndex;
    const GroundSensorControl* sensor = links != nullptr ? links->sensor : nullptr;
    // A radar track on this very target gives the best index. The 9 is stored, so the quality
    // stays after the track is lost, until the target changes.
    if ((data->flags & kWeaponGunRadarTracking) != 0 && sensor != nullptr &&
        sensor->trackState == kTrackTracking && sensor->contact == target) {
        aimQuality = 9;
        offsetIndex = leadIndex = 9;
    } else {
        const int32_t quality = aimQuality < 0 ? 0 : aimQuality;
        // Quality 4 with rangeFinder 2 and ballisticComputer 7 gives an offset index of 6 and a
        // lead index of 11, cut to 9.
        offsetIndex = quality + data->rangeFinder;
        leadIndex = quality + data->ballisticComputer;
        offsetIndex = offsetIndex > 9 ? 9 : (offsetIndex < 0 ? 0 : offsetIndex);
        leadIndex = leadIndex > 9 ? 9 : (leadIndex < 0 ? 0 : leadIndex);
    }
    Vec3 offset{0.0f, 0.0f, 0.0f};
    AIController* ai = owner->controller;
    const float d = ai != nullptr ? ai->leadAimPoint(&offset, target, kFlightTimePerMetre,
                                                     m.leadAmount[leadIndex], m.aimOffset[offsetIndex])
                                  : 1.0f;
    // A target whose position is not finite gives no aim and no request.
    if (!finiteVector(offset) || !std::isfinite(d)) {
        aimDone = 0;
        return;
    }
    // The flag was set after the previous step ended, since step clears it last. The kick goes in
    // before the angles are worked out, so the turret has to turn back from it.
    if ((linkFlags & kLinkFiredThisStep) != 0) offset.z += randomFloat(data->gunRecoil);
    aim = offset;
    targetDistance = d;
    Vec3 local;
    owner->body->worldToBodyVector(local, offset);
    // Yaw is measured from +y toward +x and pitch upward from that plane. A local vector (3, 4, 5)
    // gives a yaw of about 0.64 and a pitch of atan2(5, 5), about 0.79.
    yaw = std::atan2(local.x, local.y);
    pitch = std::atan2(local.z, std::sqrt(local.x * local.x + local.y * local.y));
    const bool reloadAtAngle = (data->flags & kWeaponReloadAtAngle) != 0;
    // Replacing the pitch before isOnTarget runs makes the turret move to its reload angle while
    // the yaw goes on following the target.
    if (reloading && reloadAtAngle) {
        pitch = data->reloadPitch;
        aimDone = 0;
    }
    const bool inGunRange = d < data->gunRange;
    const bool inMissileRange = d < data->missileRange;
    inRange = (inGunRange || inMissileRange) ? 1 : 0;
    // Called on its own line because it also turns the turret; inside the condition below it could
    // be skipped and the turret would stand still.
    const int onTarget = isOnTarget();
    // A stabilized gun may fire on the move, but a missile needs a steady platform.
    const bool steady = (linkFlags & (kLinkStationary | kLinkStablePlatform)) != 0;
    const bool stabilized = (data->flags & kWeaponGunStabilized) != 0;
    if (onTarget && !isRemoteCopy() && orderTarget && !reloading && enabled && (steady || stabilized)) {
        if (inGunRange) {
            const ObjectFlags air = objectModuleState().status.air;
            // An air target is engaged above gunMinAltitude. If it offers no ObjectInfo its height
            // is unknown and fire keeps the 0 that step gave it. When the air mask is 0, targets
            // are handled as ground targets.
            if (air != 0 && (target->getObjectFlags() & air) != 0) {
                void* info = nullptr;
                target->getInterface(kInterfaceObjectInfo, &info);
                if (info != nullptr)
                    *fire = static_cast<ObjectInfo*>(info)->getFloatValue(kInfoHeightAboveGround) >
                                    data->gunMinAltitude
                                ? 1
                                : 0;
            } else {
                *fire = 1;
            }
        } else if (steady && inMissileRange && d > data->minMissileRange) {
            // Missiles get their turn when the gun cannot reach. Time adds up over the steps in
            // which all conditions hold and is not reset when one fails. With a launch time of 2
            // and steps of 0.5, the fourth step reaches 2.0, which is not greater, so the fifth
            // asks for the launch.
            launchTimer += owner->stepTime;
            if (launchTimer > data->missileLaunchTime) *launch = 1;
        }
    }
    vecNormalize(aim);
    newAim = 0;
    // If the target then goes, the idle branch of step finishes the turn to these last angles,
    // unless the gun has just fired.
    aimDone = 0;
}

// Other modes return to the default first, so two glances do not follow each other directly. From
// the default, 40 percent go to a side, opposite to the last one if that was a side look. Half of
// the remaining 60 percent face the viewer, unless that was the last glance.
void GroundWeaponControl::chooseIdleDirection() {
    if (idleMode != kIdleDefault) {
        previousIdleMode = idleMode;
        idleMode = kIdleDefault;
    } else if (chancePercent(40)) {
        if (previousIdleMode == kIdleLookLeft)
            idleMode = kIdleLookRight;
        else if (previousIdleMode == kIdleLookRight)
            idleMode = kIdleLookLeft;
        else
            idleMode = chancePercent(50) ? kIdleLookLeft : kIdleLookRight;
    } else if (previousIdleMode != kIdleFaceViewer && chancePercent(50)) {
        idleMode = kIdleFaceViewer;
    }
    GroundUnitLinks* links = groundLinks(owner);
    const GroundSensorControl* sensor = links != nullptr ? links->sensor : nullptr;
    const bool hasOptics =
        sensor != nullptr && sensor->data != nullptr && (sensor->data->flags & kDetectVisual) != 0;
    // Without visual optics the turret keeps to the default direction, though idleMode still moves
    // on.
    const int16_t mode = hasOptics ? idleMode : static_cast<int16_t>(kIdleDefault);
    AIController* ai = owner->controller;
    const float reference = ai != nullptr ? ai->getValue() : 0.0f;
    // Taking off the hull's pitch keeps the gun at its default elevation on a slope: a default of
    // 0.1 on a hull pitched 0.3 gives -0.2.
    const float ownPitch = owner->body != nullptr ? owner->body->angles.x : 0.0f;
    switch (mode) {
    case kIdleLookLeft:
        // A side look is at least 30 degrees off the reference; a draw of kPi / 4 makes it 30 + 45
        // = 75 degrees.
        yaw = reference - (kPi / 6.0f + randomFloat(kPi / 2.0f));
        pitch = data->defaultPitch - ownPitch;
        break;
    case kIdleLookRight:
        yaw = reference + kPi / 6.0f + randomFloat(kPi / 2.0f);
        pitch = data->defaultPitch - ownPitch;
        break;
    case kIdleFaceViewer: {
        const float* f = groundModule().cameraForward;
        // The reverse of the camera's forward vector points back toward the viewer; it must be
        // brought into body axes before angles are taken.
        const Vec3 away{-f[0], -f[1], -f[2]};
        Vec3 local = away;
        if (owner->body != nullptr) owner->body->worldToBodyVector(local, away);
        Vec3 angles;
        anglesFromDirection(angles, local);
        pitch = angles.x;
        yaw = angles.y;
        break;
    }
    default:
        yaw = reference;
        pitch = data->defaultPitch - ownPitch;
        break;
    }
    // Placed after the switch so that the reload angle wins over each idle mode.
    if (reloading && (data->flags & kWeaponReloadAtAngle) != 0) pitch = data->reloadPitch;
    aimDone = 0;
    // The chosen direction now holds until newAim is set again, while aimDone at 0 lets step carry
    // out the turn.
    newAim = 0;
}

void GroundWeaponControl::turnNodes() {
    ModelObject* model = owner->model;
    if (model == nullptr) return;
    // One node that carries both axes gets a single rotation built from both angles.
    if (yawNode >= 0 && yawNode == pitchNode) {
        Matrix3 m;
        matFromAngles(m, turret.yaw, turret.pitch, 0.0f);
        model->modelSetNodeRotation(yawNode, &m.right.x);
        return;
    }
    if (yawNode >= 0) model->modelRotateNodeZ(yawNode, turret.yaw);
    if (pitchNode >= 0) model->modelRotateNodeX(pitchNode, turret.pitch);
}

void GroundWeaponControl::step() {
    if (owner == nullptr || data == nullptr) return;
    // 1. The old requests and target, for the network.
    const int16_t oldFire = fireRequest;
    const int16_t oldLaunch = launchRequest;
    GameObject* oldTarget = target;
    // aimAtTarget may leave either request untouched, so they must start at 0 or an old request
    // would live on.
    fireRequest = 0;
    launchRequest = 0;
    if (target != nullptr && target->isActive() == 0) {
        target = nullptr;
        idleMode = kIdleTargetLost;
    }
    GroundUnitLinks* links = groundLinks(owner);
    bool turn = false;
    if (target != nullptr) {
        // 2. Aim and fire decision; a copy aimed by its owner's message keeps the owner's angles.
        if (remoteAim && isRemoteCopy())
            aimDone = 0;
        else
            aimAtTarget(&fireRequest, &launchRequest);
        turn = true;
    } else {
        // 3. The idle turret.
        launchTimer = 0.0f;
        // Firing without a target holds the turret where it is. A pending newAim is kept for a
        // later step.
        if (links != nullptr && (links->flags & kLinkFiredThisStep) != 0) {
            aimDone = 1;
        } else if (newAim) {
            chooseIdleDirection();
        }
        // Once the idle turret has arrived, its nodes are left alone until a new direction is
        // chosen.
        if (!aimDone) {
            aimDone = isOnTarget();
            turn = true;
        }
    }
    // 4. The turret's nodes.
    if (turn) turnNodes();
    // 5. End of the step.
    if (links != nullptr) links->flags &= ~static_cast<uint32_t>(kLinkFiredThisStep);
    // A copy does not decide on fire: 1 follows an aim message and 0 a target message. The launch
    // request cleared above is put back, since it came from a message too. Without a target both
    // stay 0.
    if (isRemoteCopy()) {
        if (target != nullptr) {
            fireRequest = remoteAim;
            launchRequest = oldLaunch;
        }
        return;
    }
    // setTarget may run between steps, and then oldTarget already holds the new target; the
    // comparison with the last sent values catches that. A change of angles alone sends nothing.
    if (isNetObject() &&
        (fireRequest != oldFire || target != oldTarget || fireRequest != sentFire_ || target != sentTarget_))
        sendTurretState();
}

void GroundWeaponControl::sendTurretState() {
    NetInterface* net = objectModuleState().net;
    if (net == nullptr || owner->object == nullptr) return;
    // Recorded after the check for a network, so that without one the change still counts as
    // unsent in the next step.
    sentFire_ = fireRequest;
    sentTarget_ = target;
    WeaponSelection s{};
    // Both at -1 address the turret, the one case that GroundUnit::selectWeapon and
    // selectWeaponTarget accept.
    s.component = -1;
    s.system = -1;
    s.target = NetObjectRef{0, kNoObject};
    if (target != nullptr) net->netGetNetworkObjectId(target->getObjectID(), &s.target);
    s.pitch = packAngle16(turret.pitch);
    s.yaw = packAngle16(turret.yaw);
    uint8_t payload[kWeaponAimSize];
    // Firing sends the present turret angles along; otherwise the encoder leaves them out and the
    // copy aims for itself.
    const int32_t type = fireRequest ? kWeaponMessageAim : kWeaponMessageTarget;
    encodeWeaponSelection(s, type, payload);
    net->netSendToObjectOwner(owner->object->getObjectID(), type,
                              type == kWeaponMessageAim ? kWeaponAimSize : kWeaponTargetSize, payload);
}

// Writes 16 bytes, or 20 for an aim message, and out must have room for them.
// decodeWeaponSelection reads the same order.
void encodeWeaponSelection(const WeaponSelection& s, int32_t type, uint8_t* out) {
    WireWriter w(out);
    w.i32(s.component);
    w.i32(s.system);
    w.u32(s.target.owner);
    w.i32(s.target.objectId);
    if (type != kWeaponMessageAim) return;
    // Going through uint16_t keeps a negative pitch from spilling its sign into the yaw half:
    // pitch -1 and yaw 2 give 0x0002FFFF.
    w.u32(static_cast<uint16_t>(s.pitch) | static_cast<uint32_t>(static_cast<uint16_t>(s.yaw)) << 16);
}

bool decodeWeaponSelection(int32_t type, const void* payload, int32_t size, WeaponSelection* out) {
    const int32_t need =
        type == kWeaponMessageAim ? kWeaponAimSize : (type == kWeaponMessageTarget ? kWeaponTargetSize : -1);
    // An unknown type has a need of -1 and fails here. Longer payloads pass and their extra bytes
    // are ignored; on failure out is not touched.
    if (need < 0 || payload == nullptr || size < need || out == nullptr) return false;
    WireReader r(static_cast<const uint8_t*>(payload), static_cast<size_t>(size));
    WeaponSelection s{};
    s.component = r.i32();
    s.system = r.i32();
    s.target.owner = r.u32();
    s.target.objectId = r.i32();
    if (type == kWeaponMessageAim) {
        const uint32_t angles = r.u32();
        // The cast back to int16_t restores the sign, so 0xFFFF becomes -1 again. A target message
        // leaves both angles at 0.
        s.pitch = static_cast<int16_t>(angles & 0xFFFF);
        s.yaw = static_cast<int16_t>(angles >> 16);
    }
    *out = s;
    return true;
}
