// Missile guidance: the dispatch by seeker type, the shared range, end-game, fuze and gimbal rules,
// the four laws (ground-object, infrared, radar, position), pursuit and proportional navigation,
// the incoming-missile warnings, jamming and decoys.
#include <algorithm>
#include <cmath>

#include "objects/Rocketmodel/missile.h"
#include "objects/Rocketmodel/seeker_search.h"
#include "objects/Rocketmodel/weapon_type_list.h"
#include "objects/float_to_int.h"
#include "objects/module_state.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/env.h"
#include "support/interfaces/im.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/module_globals.h"

namespace {

using missileparts::hasFlag;

// Each step, guide() picks one law from the seeker type, and the law finds the target's point and
// hands it to approach(). That either ends the flight in a hit, reports the target as lost, or
// leaves the range and unit line of sight in lastLosRange_ and lastUnit_ for the steering that
// follows. Steering writes the body's orientation directly, scaled by authority(). The target
// pointer, targetId, steeringRamp and the one-time flag bits carry over between steps, and jam()
// and decoy() change the target from outside that path.
int chance(float percent) { return chancePercent(truncToInt32(percent)); }

// The pointer is handed out by reference because imGet and imRelease take its address.
AvnInterface*& heldAvn() {
    static AvnInterface* avn = nullptr;
    return avn;
}

}  // namespace

AvnInterface* missileAvn() { return heldAvn(); }

void releaseMissileAvn() {
    if (heldAvn() != nullptr) imRelease(moduleGlobals().im, "AVN", &heldAvn());
}

void acquireMissileAvn() {
    MissileModuleValues& m = missileModule();
    if (!m.avnRequestArmed || heldAvn() != nullptr) return;
    // The request is disarmed before the fetch, so one arming gives one attempt, even if no AVN is
    // found.
    m.avnRequestArmed = false;
    imGet(moduleGlobals().im, "AVN", &heldAvn());
}

// Zeroing the ramp makes steering toward the next target start from nothing and build up over a
// second in authority(). With dropCarrier the launcher link goes too, and seeker types 11 and 12
// cannot guide without it.
void Missile::loseTarget(bool dropCarrier) {
    steeringRamp = 0.0f;
    target = nullptr;
    targetId = -1;
    flags &= ~kMissileSteered;
    if (dropCarrier) carrier = nullptr;
}

void Missile::guide(float dt) {
    if ((objectFlags_ & objectModuleState().status.remoteObject) != 0 || seeker == nullptr) return;
    // The assists shorten the unguided start: a delay of 2 s becomes 1 s with the strong assist
    // and 1.5 s with the moderate one. Strong wins if both bits are set.
    float start = seeker->guidanceDelay;
    if ((flags & kMissileStrongAssist) != 0)
        start *= 0.5f;
    else if ((flags & kMissileModerateAssist) != 0)
        start *= 0.75f;
    if (!(flightTime > start)) return;
    // Cleared on each guided step and set again by a law that steers or takes a new target, so the
    // bit tells whether the missile has guidance now.
    flags &= ~kMissileSteered;
    const int32_t type = seeker->seekerType;
    if (type >= 9 && type <= 13) {
        if (record->weaponClass != kWeaponMissile) return;
        if (type == 9)
            guideGround(dt);
        else if (type == 10)
            guideInfrared(dt);
        else
            guideRadar(dt);
        return;
    }
    guidePosition(dt);
}

float Missile::closestApproach(const Vec3& los, float dt) const {
    // The nearest distance to the target during the coming step, at the closing velocity: a fast
    // missile passes its target between two steps.
    Vec3 vt{};
    if (auto* m = partOf<MotionState>(target, kInterfaceMotionState)) m->getVelocity(&vt);
    const Vec3 rel{vt.x - body.worldVelocity.x, vt.y - body.worldVelocity.y, vt.z - body.worldVelocity.z};
    const float rel2 = vecLengthSquared(rel);
    // This is the time at which los + rel * t is shortest. With los 100 ahead, a closing speed of
    // 1000 and a step of 0.2, tau is 0.1 and the distance 0, although the target is 100 away at
    // both ends of the step.
    float tau = rel2 > 0.0f ? -vecDot(los, rel) / rel2 : 0.0f;
    // Limits the look-ahead to this step. For a target that is drawing away tau is negative and
    // becomes 0, which gives the present distance.
    tau = std::clamp(tau, 0.0f, dt > 0.0f ? dt : 0.0f);
    const Vec3 d{los.x + rel.x * tau, los.y + rel.y * tau, los.z + rel.z * tau};
    return vecLength(d);
}

// False covers both a lost target and a hit, so callers must test active_ straight after the call,
// before they treat false as a loss. The order matters: range and end-game can lose the target
// before the fuze is tried, and the fuze comes before the gimbal so that a target passing abeam
// can still set it off.
bool Missile::approach(const double point[3], float collisionRadius, bool rangeRule, bool endGame, bool radar,
                       float dt) {
    const bool assisted = (flags & (kMissileStrongAssist | kMissileModerateAssist)) != 0;
    Vec3 los{static_cast<float>(point[0] - body.position.x), static_cast<float>(point[1] - body.position.y),
             static_cast<float>(point[2] - body.position.z)};
    const float r = vecLength(los);
    Vec3 u = los;
    // Within a distance of 1 the vector is left undivided, which avoids dividing by almost
    // nothing; u is then shorter than a unit vector.
    if (r > 1.0f) u = Vec3{los.x / r, los.y / r, los.z / r};
    const float speed = vecFastLength(body.worldVelocity);
    if (rangeRule && !(r < seeker->range) && !assisted) return false;
    // Rolled once, when the target is less than two seconds away at the missile's own speed: at
    // 600 that is inside 1200. The bit is set before the roll, so a missile that passes is not
    // tested again on later steps.
    if (endGame && (flags & kMissileEndGameRolled) == 0 && r < 2.0f * speed) {
        flags |= kMissileEndGameRolled;
        if (!chance(seeker->probability)) return false;
    }
    if ((flags & kMissileProximityTriggered) == 0 &&
        closestApproach(los, dt) <= warhead->fuzeDistance + collisionRadius) {
        // Set before the roll, so the fuze gets one try per target; the infrared and ground
        // searches clear it when they take a new one. If the roll fails without an assist, the
        // missile flies on to the gimbal test.
        flags |= kMissileProximityTriggered;
        if (chance(seeker->probability) || assisted) {
            const float k = randomFloat(0.5f);
            // Moves the missile a random part of the way along the line of sight, so the hit point
            // copied next lies nearer the target than where the step began.
            body.position =
                DVec3{body.position.x + k * los.x, body.position.y + k * los.y, body.position.z + k * los.z};
            const double p[3] = {body.position.x, body.position.y, body.position.z};
            // This bit in the id marks a ground target of the mission, which has no object and
            // takes its damage by another route.
            if ((targetId & 0x40000000) != 0)
                hitGroundTarget(targetId, p);
            else
                hitObject(targetId, p);
            return false;
        }
    }
    // The dot product is the cosine of the angle off the nose, so a larger value is nearer the
    // centre. A gimbalCosine of 0.5 allows 60 degrees; the strong assist widens that to anything
    // ahead of the missile.
    const float dot = vecDot(u, body.orientation.forward);
    const bool inGimbal = dot >= seeker->gimbalCosine || ((flags & kMissileStrongAssist) != 0 && dot > 0.0f);
    if (!inGimbal || (radar && !(dot > 0.0f))) return false;
    // Stored only on success, so callers may read both only after a true result.
    lastLosRange_ = r;
    lastUnit_ = u;
    return true;
}

void Missile::guideRadar(float dt) {
    ObjectModuleState& s = objectModuleState();
    const int32_t type = seeker->seekerType;
    const bool strong = (flags & kMissileStrongAssist) != 0;
    bool ok = target != nullptr;
    // Type 13 needs no support from its launcher. The other radar types lose the target once the
    // carrier is gone or inactive, and if the carrier is the player, also when its radar leaves
    // mode 3 or points at another target.
    if (ok && type != 13) {
        ok = carrier != nullptr && carrier->isActive();
        if (ok && !strong && s.obj != nullptr && carrier->getObjectID() == s.obj->objGetPlayerObject()) {
            AvnInterface* avn = missileAvn();
            ok = avn != nullptr && avn->avnGetRadarMode() == 3 && avn->avnGetTargetID() == targetId;
        }
    }
    if (ok && !strong && (flags & kMissileClutterRolled) == 0) {
        if (!hasFlag(target, s.status.air)) {
            ok = false;
        } else if (auto* info = partOf<ObjectInfo>(target, kInterfaceObjectInfo)) {
            const float height = info->getFloatValue(kInfoHeightAboveGround);
            if (height < 1000.0f) {
                flags |= kMissileClutterRolled;
                // The lower the target, the likelier the loss: at height 400 with a
                // clutterRejection of 20 the chance is 60 - 20 = 40 percent. The bit is set only
                // below 1000, so a target that starts high is still rolled when it first descends.
                if (chance((1000.0f - height) * 0.1f - record->guided.motor.clutterRejection)) ok = false;
            }
        }
    }
    if (ok) {
        double point[3];
        auto* t = partOf<SensorTargetPart>(target, kInterfaceSensorTarget);
        auto* c = partOf<CollisionPart>(target, kInterfaceCollision);
        if (t == nullptr) {
            ok = false;
        } else {
            t->getTargetPosition(point);
            ok = approach(point, c != nullptr ? c->getBoundingRadius() : 0.0f, true, true, true, dt);
            // The missile has detonated inside approach(), so the loss handling below must not
            // run.
            if (active_ == 0) return;
        }
    }
    if (!ok) {
        if (target != nullptr || targetId != -1) loseTarget(true);
        lostGuidance(dt);
        return;
    }
    // Pursuit wants the direction in body axes, proportional navigation in world axes.
    if (type == 11)
        steerPursuit(lastUnitBody(), dt);
    else
        steerProportional(lastUnit_, dt);
    flags |= kMissileSteered;
    const float speed = vecFastLength(body.worldVelocity);
    // The first warning falls due when the target is less than five seconds away at the missile's
    // speed.
    if (5.0f * speed > lastLosRange_) warnTarget(lastLosRange_, speed);
}

void Missile::lostGuidance(float dt) {
    flags &= ~kMissileSteered;
    // Time without guidance adds up here, and at five seconds the missile destroys itself. The
    // infrared and ground laws use the same timer as their one-second search clock instead.
    seekerTimer += dt;
    if (seekerTimer >= 5.0f && active_ != 0) selfDestruct();
}

void Missile::guidePosition(float dt) {
    ObjectModuleState& s = objectModuleState();
    double point[3];
    bool ok = false;
    float radius = 0.0f;
    if (target != nullptr) {
        if (auto* t = partOf<SensorTargetPart>(target, kInterfaceSensorTarget)) {
            t->getTargetPosition(point);
            auto* c = partOf<CollisionPart>(target, kInterfaceCollision);
            radius = c != nullptr ? c->getBoundingRadius() : 0.0f;
            ok = true;
        }
    } else if ((targetId & 0x40000000) != 0 && targetId != -1 && s.msn != nullptr) {
        ok = s.msn->msnGetTargetPosition(targetId, point) != 0;
        point[2] += 2.0;
    }
    if (ok) {
        ok = approach(point, radius, true, false, false, dt);
        if (active_ == 0) return;
    }
    if (!ok) {
        // Losing the point is final for this law: it has no search, so later steps only run the
        // self-destruct timer.
        carrier = nullptr;
        target = nullptr;
        targetId = -1;
        lostGuidance(dt);
        return;
    }
    steerPursuit(lastUnitBody(), dt);
    flags |= kMissileSteered;
}

void Missile::guideInfrared(float dt) {
    ObjectModuleState& s = objectModuleState();
    // A sun lock ends the hunt: the function returns before the search, so nothing in it can
    // release the lock. The assists are dropped as well, and the missile steers at the sun.
    if ((flags & kMissileSunLock) != 0) {
        target = nullptr;
        targetId = -1;
        if ((flags & (kMissileStrongAssist | kMissileModerateAssist)) != 0)
            flags = (flags & ~(kMissileStrongAssist | kMissileModerateAssist)) | kMissileNormalRules;
        Vec3 sun{0.0f, 0.0f, 1.0f};
        if (s.env != nullptr) s.env->envGetSunDirection(&sun.x);
        Vec3 c;
        body.worldToBodyVector(c, sun);
        steerPursuit(c, dt);
        flags |= kMissileSteered;
        return;
    }
    if (target != nullptr) {
        auto* t = partOf<SensorTargetPart>(target, kInterfaceSensorTarget);
        auto* c = partOf<CollisionPart>(target, kInterfaceCollision);
        bool ok = t != nullptr;
        if (ok) {
            const double from[3] = {body.position.x, body.position.y, body.position.z};
            double point[3];
            t->getHeatSourcePosition(from, point);
            // The infrared seeker loses a target by range only under the normal rules.
            const bool rangeRule = (flags & kMissileNormalRules) != 0;
            ok = approach(point, c != nullptr ? c->getBoundingRadius() : 0.0f, rangeRule, true, false, dt);
            if (active_ == 0) return;
        }
        if (ok) {
            if ((record->guided.motor.seekerFlags & kSeekerAllAspect) != 0)
                steerProportional(lastUnit_, dt);
            else
                steerPursuit(lastUnitBody(), dt);
            flags |= kMissileSteered;
            const float speed = vecFastLength(body.worldVelocity);
            if (5.0f * speed > lastLosRange_) warnTarget(lastLosRange_, speed);
        } else {
            // The carrier is kept, since this law does not depend on it and the search below may
            // find another target in the same step.
            loseTarget(false);
        }
    }
    // An assisted missile holds on to its target. Without an assist the seeker goes on looking
    // while it tracks, and can be drawn to another heat source.
    if ((flags & (kMissileStrongAssist | kMissileModerateAssist)) != 0 && target != nullptr) return;
    seekerTimer += dt;
    // A long step makes up its missed searches: a timer of 2.5 gives two and leaves 0.5 for the
    // next step.
    while (seekerTimer >= 1.0f) {
        seekerTimer -= 1.0f;
        Vec3 sun{0.0f, 0.0f, 1.0f};
        if (s.env != nullptr) s.env->envGetSunDirection(&sun.x);
        // clutterRejection is the percent chance of ignoring the sun, so 80 leaves 20 percent per
        // search, and then only with the sun inside the acquisition cone.
        if (!chance(record->guided.motor.clutterRejection) &&
            vecDot(sun, body.orientation.forward) >= seeker->acquisitionCosine) {
            flags |= kMissileSunLock;
            target = nullptr;
            targetId = -1;
            return;
        }
        const SearchResult found = infraredSearch(*record, body.position, body.orientation.forward);
        // Finding the current target again is ignored; otherwise each search could reset the ramp
        // and weaken the steering.
        if (found.best >= 0 && found.best != targetId && chance(found.score * seeker->acquisitionScale)) {
            target = s.obj != nullptr ? s.obj->objGetObject(found.best) : nullptr;
            targetId = target != nullptr ? found.best : -1;
            steeringRamp = 0.0f;
            // The fuze may roll again for the new target, but the end-game bit stays, so that roll
            // is not repeated.
            flags = (flags & ~(kMissileSunLock | kMissileProximityTriggered)) | kMissileSteered;
        }
    }
}

void Missile::guideGround(float dt) {
    ObjectModuleState& s = objectModuleState();
    if (target != nullptr) {
        auto* t = partOf<SensorTargetPart>(target, kInterfaceSensorTarget);
        bool ok = t != nullptr;
        if (ok) {
            const double from[3] = {body.position.x, body.position.y, body.position.z};
            double point[3];
            t->getAimPoint(point, from);
            auto* c = partOf<CollisionPart>(target, kInterfaceCollision);
            ok = approach(point, c != nullptr ? c->getBoundingRadius() : 0.0f, true, false, false, dt);
            if (active_ == 0) return;
        }
        if (ok) {
            steerPursuit(lastUnitBody(), dt);
            flags |= kMissileSteered;
            return;
        }
        loseTarget(false);
    }
    // A missile that was given a target, or has already found one itself, does not search again
    // after losing it and flies on unsteered.
    if (targetAssigned != 0) return;
    seekerTimer += dt;
    while (seekerTimer >= 1.0f) {
        seekerTimer -= 1.0f;
        if (!chance(seeker->probability)) continue;
        const SearchResult found = groundSearch(*record, body.position, body.orientation.forward);
        if (found.best < 0 || s.obj == nullptr) continue;
        target = s.obj->objGetObject(found.best);
        if (target == nullptr) continue;
        targetId = found.best;
        flags = (flags & ~kMissileProximityTriggered) | kMissileSteered;
        targetAssigned = 1;
        return;
    }
}

Vec3 Missile::lastUnitBody() const {
    Vec3 c;
    body.worldToBodyVector(c, lastUnit_);
    return c;
}

// Call it once per steering step, because it also advances the ramp. With 6 s flown of a maximum
// of 10 the fade gives 0.4, but a ramp at 0.25 holds it to 0.25. Past the maximum time the result
// is negative, and both steering laws then leave the orientation alone.
float Missile::authority(float dt) {
    if (record->weaponClass != kWeaponMissile) return 1.0f;
    const float maxTime = record->guided.motor.maxFlightTime;
    float h = maxTime > 0.0f ? 1.0f - flightTime / maxTime : 1.0f;
    if (steeringRamp < 1.0f) {
        h = std::min(h, steeringRamp);
        steeringRamp = std::min(1.0f, steeringRamp + dt);
    }
    return h;
}

void Missile::steerPursuit(Vec3 c, float dt) {
    const float h = authority(dt);
    if (!(h > 0.0f)) return;
    const float g = objectModuleState().gravity;
    const float vy = body.bodyVelocity.y;
    // Turn rate is lateral acceleration divided by forward speed. At a speed of 1 or less, or
    // flying backwards, the factor stays 1 so the rate cannot blow up or change sign.
    const float k = vy > 1.0f ? 1.0f / vy : 1.0f;
    // Rounding can push the cosine just past 1, where acos gives no number.
    c.y = std::clamp(c.y, -1.0f, 1.0f);
    const float theta = std::acos(c.y);
    // With gravity 9.8, load factor 20, full authority and speed 490, the limit is 0.4 radians per
    // second, or 0.02 in a step of 0.05. A target 0.2 radians off the nose then has its sideways
    // parts cut to a tenth.
    const float maxTurn = g * seeker->maxLoadFactor * h * k * dt;
    if (maxTurn < std::fabs(theta) && std::fabs(theta) > 0.0f) {
        c.x *= maxTurn / std::fabs(theta);
        c.z *= maxTurn / std::fabs(theta);
    }
    Matrix3 turn, next;
    matFromDirection(turn, c);
    matMultiply(next, body.orientation, turn);
    matOrthonormalize(next);
    body.setOrientationMatrix(next);
    // The orientation was set outright, so any spin left in the body would turn it further.
    body.angularVelocity = Vec3{};
}

void Missile::steerProportional(const Vec3& u, float dt) {
    const float h = authority(dt);
    Vec3 w{(u.x - lastLos.x) / dt, (u.y - lastLos.y) / dt, (u.z - lastLos.z) / dt};
    // Updated before the authority test, so that the next rate spans one step even when this one
    // does not steer.
    lastLos = u;
    if (!(h > 0.0f)) return;
    Vec3 targetVelocity{};
    if (auto* m = partOf<MotionState>(target, kInterfaceMotionState)) m->getVelocity(&targetVelocity);
    const Vec3 rel{targetVelocity.x - body.worldVelocity.x, targetVelocity.y - body.worldVelocity.y,
                   targetVelocity.z - body.worldVelocity.z};
    Vec3 wb;
    body.worldToBodyVector(wb, w);
    // The command is the closing speed x 3 times the line of sight's turn rate across the body (its
    // right and up components); the angle of the rate vector would swing to full authority at the
    // smallest rate.
    const float N = -3.0f * vecDot(rel, u);
    float ax = N * wb.x, az = N * wb.z;
    const float limit = objectModuleState().gravity * seeker->maxLoadFactor * h;
    const float a2 = ax * ax + az * az;
    if (a2 > limit * limit && a2 > 0.0f) {
        // Scales both parts alike, so the limit shortens the command without changing its
        // direction: 300 and 400 against a limit of 250 become 150 and 200.
        const float scale = limit / std::sqrt(a2);
        ax *= scale;
        az *= scale;
    }
    const float vy = body.bodyVelocity.y;
    const float k = vy > 1.0f ? 1.0f / vy : 1.0f;
    Matrix3 m = body.orientation;
    // Dividing by forward speed turns the acceleration into a turn rate. The sideways part turns
    // the missile about its up axis, the vertical part about its right axis.
    matRotateAboutRow3(m, m, ax * k * dt);
    matRotateAboutRow1(m, m, az * k * dt);
    matOrthonormalize(m);
    body.setOrientationMatrix(m);
    body.angularVelocity = Vec3{};
}

void Missile::warnTarget(float r, float speed) {
    ObjectModuleState& s = objectModuleState();
    if (!hasFlag(target, s.status.air)) return;
    // Each bit lets its notice through once per missile. At distance 1300 and speed 400 the target
    // is 3.25 seconds away, so the first two notices are due and the last two wait. The bit is
    // spent even if the target has no AI orders to receive it.
    auto notify = [&](uint32_t bit, bool due) {
        if (!due || (flags & bit) != 0) return;
        flags |= bit;
        if (auto* orders = partOf<AIOrderPart>(target, kInterfaceAIOrder)) orders->offerThreat(objectId_);
    };
    notify(kMissileWarned5, true);
    notify(kMissileWarned4, r < 4.0f * speed);
    notify(kMissileWarned3, r < 3.0f * speed);
    notify(kMissileWarned2, r < 2.0f * speed);
}

void Missile::jam(float strength) {
    if (record == nullptr || record->weaponClass != kWeaponMissile || seeker == nullptr ||
        seeker->seekerType < 11 || seeker->seekerType > 13 || targetId == -1 || target == nullptr)
        return;
    // With a counterCountermeasures of 70 and a strength of 50 the chance of losing the target is
    // 30 * 0.01 * 50 = 15 percent. The carrier is dropped too, so the next radar step goes
    // straight to the lost-guidance timer.
    if (chance((100.0f - record->guided.motor.counterCountermeasures) * 0.01f * strength)) loseTarget(true);
}

void Missile::decoy(int32_t kind, ObjectHandle decoyId) {
    ObjectModuleState& s = objectModuleState();
    if (record == nullptr || record->weaponClass != kWeaponMissile || seeker == nullptr || targetId == -1 ||
        target == nullptr)
        return;
    const int32_t type = seeker->seekerType;
    const bool radar = type >= 11 && type <= 13;
    // Kind 1 works on the radar types and kind 0 on the infrared type; other pairings have no
    // effect.
    if (!((radar && kind == 1) || (type == 10 && kind == 0))) return;
    double aim[3] = {body.position.x, body.position.y, body.position.z};
    if (auto* t = partOf<SensorTargetPart>(target, kInterfaceSensorTarget)) t->getTargetPosition(aim);
    const double dx = aim[0] - body.position.x, dy = aim[1] - body.position.y, dz = aim[2] - body.position.z;
    const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    const float E = record->guided.motor.counterCountermeasures;
    const float R = seeker->range;
    const float c = R > 0.0f ? (R - d / R) * (100.0f - E) : 100.0f - E;
    // This roll is for ignoring the decoy, so c is the percent chance that it works.
    if (chance(100.0f - c)) return;
    const uint32_t keep = flags;
    const float ramp = steeringRamp;
    // The old target goes first, so a decoy that no longer exists or is inactive still leaves the
    // missile with no target. Unlike loseTarget(), this path keeps the ramp, and the turn toward a
    // decoy is not softened.
    target = nullptr;
    targetId = -1;
    GameObject* o = s.obj != nullptr ? s.obj->objGetObject(decoyId) : nullptr;
    if (o != nullptr && o->isActive()) {
        target = o;
        targetId = decoyId;
    }
    flags = keep;
    steeringRamp = ramp;
}
