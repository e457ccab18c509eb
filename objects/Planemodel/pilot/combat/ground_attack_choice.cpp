// The pilot's ground-attack choice: how it attacks an object or a mission target on the ground
// (level or dive bombs, rockets, the gun, anti-radiation or guided missiles), and the start
// operations that set up each pass and move its phase on at every decision (0 approach, 1 run,
// 2 pull-out and egress, 3 position for the run).
#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/combat/combat_parts.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/env.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/mission_waypoint.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"

using namespace aicombat;

namespace {

// Set in an id that names a mission target instead of an object. attackGroundTarget then keeps it
// in groundTargetId, and groundTargetPoint asks the mission module for its position.
constexpr ObjectHandle kMissionTargetBit = 0x40000000;
// These values index the settings' attackProfiles, and the per-step runs pass the same indices as
// plain numbers, so a renumbering has to reach both places.
enum Profile { kLevel = 0, kDive = 1, kRocket = 2, kStrafe = 3 };

float randomUpTo(float s) {
    RndInterface* rnd = moduleGlobals().rnd;
    return rnd != nullptr ? rnd->rndRandomFloat(s) : 0.0f;
}

// The bomb's fall time from a height, 0 for a height at or below 0.
float fallTime(float height) {
    const float g = objectModuleState().gravity;
    // Written as negated comparisons so that a NaN height or gravity also gives 0. For example
    // 490.5 m at 9.81 m/s2 falls in 10 s.
    if (!(height > 0.0f) || !(g > 0.0f)) return 0.0f;
    return std::sqrt(2.0f * height / g);
}

// The selected store when it is a bomb the missile module flies on its drag; null otherwise.
const WeaponRecord* selectedBomb(const FlightState* f) {
    // A null result is a valid answer: bombFallTravel then uses the drag-free fall.
    const auto* w = f != nullptr ? static_cast<const WeaponRecord*>(f->selectedWeapon) : nullptr;
    return w != nullptr && w->weaponClass == kWeaponUnpowered ? w : nullptr;
}

}  // namespace

float aicombat::bombFallTravel(float height, float groundZ, float speed, const WeaponRecord* store) {
    const ObjectModuleState& s = objectModuleState();
    const float g = s.gravity;
    // An infinite height would keep the stepping below from reaching the ground, and a NaN speed
    // would spread into the release timers, so both end here.
    if (!(height > 0.0f) || !(g > 0.0f) || !std::isfinite(height) || !std::isfinite(speed)) return 0.0f;
    // The current mass is preferred when it is positive; otherwise the record's basic mass is
    // used.
    const float mass = store == nullptr ? 0.0f : store->currentMass > 0.0f ? store->currentMass : store->mass;
    const float area = store != nullptr ? store->dragArea : 0.0f;
    // Without usable mass or area the drag term cannot be formed. The drag-free answer for 490.5 m
    // at 200 m/s is 10 s x 200 = 2000 m.
    if (!(mass > 0.0f) || !(area > 0.0f) || !std::isfinite(mass) || !std::isfinite(area))
        return fallTime(height) * speed;
    // The store leaves level at the aircraft's speed; its drag q x area acts against its velocity,
    // in the air of the height it has reached, and gravity pulls it down. Stepped at a twentieth of
    // a second (the trapezoid on the position, within a metre of a finer step) until it has fallen
    // the height; the last step is cut where it reaches the ground.
    constexpr float kDt = 0.05f;
    constexpr int kMaxSteps = 12000;  // ten minutes of fall
    // z counts down from the release height to 0 at the ground; the altitude for the air density
    // is therefore groundZ + z.
    double x = 0.0, z = height;
    float vx = speed, vz = 0.0f;
    for (int i = 0; i < kMaxSteps; ++i) {
        const float at = groundZ + static_cast<float>(z);
        const float density = s.env != nullptr ? s.env->envGetAirDensity(at) : 1.225f;
        const float v = std::sqrt(vx * vx + vz * vz);
        const float k = 0.5f * density * v * area / mass;  // drag deceleration per unit of velocity
        // Both new velocities are formed from the old ones before either is stored, so the two
        // axes see the same drag factor k.
        const float nx = vx - k * vx * kDt, nz = vz - (k * vz + g) * kDt;
        const double dx = 0.5 * (vx + nx) * kDt, dz = 0.5 * (vz + nz) * kDt;
        // The part of the last step above the ground is z / -dz: with 2 m left and a 5 m drop, 0.4
        // of dx is added.
        if (z + dz <= 0.0) return static_cast<float>(x + dx * (dz < 0.0 ? z / -dz : 1.0));
        x += dx;
        z += dz;
        vx = nx;
        vz = nz;
    }
    // Reached when the step limit runs out before the ground; the distance covered so far is the
    // answer.
    return static_cast<float>(x);
}

// Reports a change in the attack: the callers pass 71 when a run begins and 72 when it is broken
// off. Missions where the relation to the player is not 1 stay silent.
void AircraftAIClass::radioAttackRun(int32_t conceptCode) {
    MsnInterface* msn = objectModuleState().msn;
    if (msn == nullptr || owner_ == nullptr || owner_->object == nullptr) return;
    if (msn->msnGetRelationToPlayer(owner_->object) == 1)
        msn->msnSendRadioMessage(owner_->object->getObjectID(), kNoObject, conceptCode, nullptr);
}

// Picks an attack from the weapon bits and the kind of target, then begins it. A nonzero result
// means an attack was begun or a roll or stall recovery is still busy; 0 means no attack was
// begun.
int AircraftAIClass::attackGroundTarget(ObjectHandle id) {
    // 1.
    if (action_ == kActionInvertRoll || action_ == kActionStallRecovery) return 1;
    if (flightState == nullptr || owner_ == nullptr) return 0;
    // 2.
    if (!isPlayers()) setSensorMode(kSensorModeGroundMap);
    // 3.
    if (id == kNoObject) {
        beginAction(kActionLevelFlight, nullptr);
        setTarget(kNoObject);
        return 0;
    }
    // 4.
    releaseCount = 1;
    const int32_t w = flightState->weaponState;
    int32_t choice = -1;
    bool ground = true, airDefence = false, radar = false;
    // 5.
    if ((id & kMissionTargetBit) != 0) {
        setTarget(kNoObject);
        groundTargetId = id;
    } else {
        groundTargetId = kNoObject;
        setTarget(id);
        ground = isGround(target_);
        if (ground) {
            const GroundTypeRecord* type = nullptr;
            if (ObjectInfo* info = infoOf(target_)) {
                void* record = nullptr;
                info->getTypeRecord(&record);
                type = static_cast<const GroundTypeRecord*>(record);
            }
            if (type != nullptr) {
                const int16_t role = type->mission.role;
                // A range test over the role numbers, so it depends on the air-defence roles lying
                // between these two enumerators.
                airDefence = role >= kGroundRoleMobileAaa && role <= kGroundRoleSamRadar;
                radar = (type->typeFlags & kGroundTypeRadar) != 0;
            } else if ((w & kGuided) == 0) {
                // An object without a type record is attacked only with guided weapons; clearing
                // ground skips the whole choice below.
                ground = false;
            }
        }
    }
    // 6.
    const float height = flightState->heightAboveGround;
    auto bombing = [&]() {
        // Below the level profile's release altitude there is too little height to dive. With
        // releaseAlt at 1000, a height of 800 gives level bombing and 1200 a dive.
        return height < profile(kLevel).releaseAlt ? kActionAtgLevelBomb : kActionAtgDiveBomb;
    };
    if (ground) {
        // Guided weapons come first for either kind of target. The anti-radiation choice also
        // needs a radar-carrying air-defence target, since such a missile homes on radar
        // emissions.
        if ((w & kGuided) != 0) {
            choice = airDefence && radar && (w & kAntiRadiation) != 0 ? kActionAtgArm : kActionAtgAgm;
        } else if (airDefence) {
            // Against air defence the order is anti-radiation missile, rockets, bombs, gun. Other
            // targets get bombs before rockets.
            if ((w & kAntiRadiation) != 0 && radar)
                choice = kActionAtgArm;
            else if ((w & kRockets) != 0)
                choice = kActionAtgRocketAttack;
            else if ((w & kBombs) != 0) {
                choice = bombing();
                releaseCount = 2;
            } else if ((w & kGun) != 0)
                choice = kActionAtgStrafe;
        } else if ((w & kBombs) != 0) {
            choice = bombing();
            // The count comes from the dive profile even if bombing() chose the level attack.
            releaseCount = static_cast<int16_t>(profile(kDive).releaseCount);
        } else if ((w & kRockets) != 0) {
            choice = kActionAtgRocketAttack;
        } else if ((w & kGun) != 0) {
            choice = kActionAtgStrafe;
        }
    }
    // 7.
    if (typeData != nullptr && typeData->missionData.role == kRoleBomber) {
        // A bomber neither dives nor strafes: a dive becomes a level attack, whose count replaces
        // the 2 set for air defence, and a gun attack becomes no attack.
        if (choice == kActionAtgDiveBomb) {
            choice = kActionAtgLevelBomb;
            releaseCount = static_cast<int16_t>(profile(kDive).releaseCount);
        } else if (choice == kActionAtgStrafe) {
            choice = -1;
        }
    }
    // 8.
    if (choice == -1) {
        beginAction(kActionLevelFlight, nullptr);
        setTarget(kNoObject);
        return 0;
    }
    // 9.
    const int r = beginAction(choice, nullptr);
    // Only a begun attack clears engaged and avoidGround and holds the action; a refused one drops
    // the target below.
    if (r != 0) {
        engaged = 0;
        avoidGround = 0;
        holdAction_ = 1;
        return r;
    }
    setTarget(kNoObject);
    return 0;
}

// Gives the aim point from the target object's sensor part or, without an object, from the mission
// module. The caller may use p only after a true result, as a non-finite position is written
// before it is rejected.
bool AircraftAIClass::groundTargetPoint(DVec3* p) {
    if (target_ != nullptr) {
        auto* sensor = partOf<SensorTargetPart>(target_, kInterfaceSensorTarget);
        if (sensor == nullptr) return false;
        double at[3] = {0.0, 0.0, 0.0};
        sensor->getTargetPosition(at);
        *p = DVec3{at[0], at[1], at[2]};
    } else {
        MsnInterface* msn = objectModuleState().msn;
        double at[3] = {0.0, 0.0, 0.0};
        if (groundTargetId == kNoObject || msn == nullptr ||
            msn->msnGetTargetPosition(groundTargetId, at) == 0)
            return false;
        *p = DVec3{at[0], at[1], at[2] + 2.0};
    }
    return std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z);
}

// 1 when the action's weapon is aboard; otherwise the choice is made again (2 when another attack
// was begun, else 0).
int AircraftAIClass::groundWeaponCheck(int32_t action) {
    int32_t needed = 0;
    switch (action) {
    case kActionAtgLevelBomb:
    case kActionAtgDiveBomb: needed = kBombs; break;
    case kActionAtgRocketAttack: needed = kRockets; break;
    case kActionAtgStrafe: needed = kGun; break;
    case kActionAtgArm: needed = kAntiRadiation; break;
    default: needed = kGuided; break;
    }
    // attackGroundTarget chooses from these same bits, so the action it picks passes its own check
    // while the load is unchanged, and the two methods do not call each other endlessly.
    if ((flightState->weaponState & needed) != 0) return 1;
    const ObjectHandle id = targetId_ != kNoObject ? targetId_ : groundTargetId;
    return attackGroundTarget(id) != 0 ? 2 : 0;
}

// Sets up level bombing of the current waypoint. While attackFlag is 0 each call refreshes
// heading, altitude, speed and timer; after runLevelBomb has released, these are left alone
// because the timer then holds the release interval.
int AircraftAIClass::startLevelBomb() {
    const AIFlightGains& g = aircraftSettings().gains;
    maxPitch = g.maxPitchForAltitude;
    maxRoll = 1.0471976f;
    if (currentWaypoint == nullptr || owner_ == nullptr || owner_->body == nullptr) return 0;
    holdAction_ = 1;
    if (attackFlag == 0) {
        const RigidBody& body = *owner_->body;
        const DVec3 w{currentWaypoint->position[0], currentWaypoint->position[1],
                      currentWaypoint->position[2]};
        desiredHeading = bearingTo(&w);
        // Takes the lower of the present and the waypoint's altitude, so the bombing run does not
        // ask for a climb.
        desiredAltitude = std::fmin(flightState->altitude, static_cast<float>(w.z));
        desiredSpeed = currentWaypoint->speed;
        const float v = std::hypot(body.worldVelocity.x, body.worldVelocity.y);
        TerInterface* ter = objectModuleState().ter;
        const float ground = ter != nullptr ? ter->terGetSurfaceHeight(w.x, w.y) : 0.0f;
        const float d = static_cast<float>(std::hypot(w.x - body.position.x, w.y - body.position.y));
        // The distance still to fly before the release point; dividing by the ground speed turns
        // it into seconds. At 5000 m with a bomb travel of 2000 m and 200 m/s, release is due in
        // 15 s. At 1 m/s or less the division is skipped.
        actionTimer = d - bombFallTravel(desiredAltitude - ground, ground, v, selectedBomb(flightState));
        if (v > 1.0f) actionTimer /= v;
    }
    return 1;
}

// Uses two phases, 1 for the run and 2 for the egress. The timer it leaves counts down in
// runAtgLevelBomb, which also ends the run once the stick is dropped.
int AircraftAIClass::startAtgLevelBomb() {
    const int check = groundWeaponCheck(kActionAtgLevelBomb);
    if (check != 1) return check;
    DVec3 p;
    if (!groundTargetPoint(&p) || owner_ == nullptr || owner_->body == nullptr) return 0;
    ownRequest(8);
    const AttackProfileData& a = profile(kLevel);
    const RigidBody& body = *owner_->body;
    const float dx = static_cast<float>(p.x - body.position.x),
                dy = static_cast<float>(p.y - body.position.y);
    const float d2 = dx * dx + dy * dy;
    // Within 30 degrees of the nose; the difference is wrapped so that a target across the pi seam
    // still counts as near.
    const bool aligned = std::fabs(wrapPi(bearingTo(&p) - body.angles.y)) < 0.5235988f;
    // Returning from a roll or a stall recovery continues the same attack, so phase and counters
    // must survive it.
    const bool fresh =
        action_ != kActionAtgLevelBomb && action_ != kActionInvertRoll && action_ != kActionStallRecovery;
    if (fresh) {
        actionTimer = 0.0f;
        attackFlag = 0;
        releaseCounter = 0;
        // Too close, or fairly close but pointing elsewhere, the aircraft flies out first. All
        // ranges are compared squared, which saves the root.
        attackPhase = d2 < a.pullOutRangeSquared || (d2 < a.secondPassRangeSquared && !aligned) ? 2 : 1;
    } else if (attackPhase != 2) {
        attackPhase = d2 < a.pullOutRangeSquared ? 2 : 1;
    } else if (d2 > a.secondPassRangeSquared) {
        // The egress ends at the second-pass range, not at the smaller pull-out range, so the
        // phase cannot flip back and forth around one distance.
        attackPhase = 1;
        releaseCounter = 0;
    }
    const AIFlightGains& g = aircraftSettings().gains;
    desiredSpeed = typeData != nullptr ? typeData->flightControl.cruiseSpeed * trueAirspeedFactor() : 0.0f;
    maxThrottle = dryLimit();
    maxPitch = g.maxPitchForAltitude;
    maxRoll = kHalfPi;
    if (attackPhase == 2) {
        desiredAltitude = static_cast<float>(p.z) + a.releaseAlt;
        // A point ten times the target's offset on the opposite side: a target 3000 m east puts it
        // 30000 m west, far enough to give a steady heading away.
        destination[0] = body.position.x - 10.0 * dx;
        destination[1] = body.position.y - 10.0 * dy;
        destination[2] = desiredAltitude;
        const DVec3 to{destination[0], destination[1], destination[2]};
        desiredHeading = bearingTo(&to);
        actionTimer = 0.0f;
        attackFlag = 0;
    } else if (attackFlag != 0) {
        // Bombs are already falling in sequence: the present altitude is held, and actionTimer is
        // left untouched because it now spaces the releases.
        desiredAltitude = flightState->altitude;
    } else {
        desiredAltitude = std::fmin(flightState->altitude, static_cast<float>(p.z) + a.releaseAlt);
        destination[0] = p.x;
        destination[1] = p.y;
        destination[2] = desiredAltitude;
        desiredHeading = bearingTo(&p);
        const float v = std::hypot(body.worldVelocity.x, body.worldVelocity.y);
        // A target above the release height falls in no time rather than in the root of a negative.
        // The release point lies the bomb's travel over its fall before the target, with its drag.
        actionTimer = std::sqrt(d2) - bombFallTravel(desiredAltitude - static_cast<float>(p.z),
                                                     static_cast<float>(p.z), v, selectedBomb(flightState));
        if (v > 1.0f) actionTimer /= v;
        releaseCounter = 0;
    }
    avoidGround = 0;
    holdAction_ = 1;
    return 1;
}

int AircraftAIClass::startAtgMissile(int32_t action) {
    const int check = groundWeaponCheck(action);
    if (check != 1) return check;
    DVec3 p;
    if (!groundTargetPoint(&p) || owner_ == nullptr || owner_->body == nullptr) return 0;
    const bool arm = action == kActionAtgArm;
    ownRequest(arm ? 11 : 10);
    const AttackProfileData& a = profile(kRocket);
    const RigidBody& body = *owner_->body;
    const float dx = static_cast<float>(p.x - body.position.x),
                dy = static_cast<float>(p.y - body.position.y);
    const float d2 = dx * dx + dy * dy;
    const float minRange = flightState->weaponMinRange, maxRange = flightState->weaponMaxRange;
    // The anti-radiation pass breaks off at the profile's pull-out range, the other guided pass at
    // the weapon's own minimum range.
    const float b2 = arm ? a.pullOutRangeSquared : minRange * minRange;
    const float m = (minRange + maxRange) * 0.5f;
    const bool fresh = action_ != action && action_ != kActionInvertRoll && action_ != kActionStallRecovery;
    if (fresh) {
        actionTimer = 0.0f;
        attackFlag = 0;
        releaseCounter = 0;
        attackPhase = d2 > b2 ? 1 : 2;
    } else if (attackPhase != 2) {
        attackPhase = d2 < b2 ? 2 : 1;
    } else if (d2 > m * m) {
        // The next pass starts beyond the middle of the weapon's range: limits of 2000 and 10000 m
        // give 6000 m, leaving room to aim before the minimum is reached.
        attackPhase = 1;
    }
    const AIFlightGains& g = aircraftSettings().gains;
    desiredSpeed = typeData != nullptr ? typeData->flightControl.cruiseSpeed * trueAirspeedFactor() : 0.0f;
    maxThrottle = dryLimit();
    maxPitch = g.maxPitchForAltitude;
    maxRoll = kHalfPi;
    if (attackPhase == 2) {
        desiredAltitude = static_cast<float>(p.z) + a.rollInAlt;
        destination[0] = body.position.x - 10.0 * dx;
        destination[1] = body.position.y - 10.0 * dy;
    } else {
        desiredAltitude = std::fmin(flightState->altitude, static_cast<float>(p.z) + a.rollInAlt);
        destination[0] = p.x;
        destination[1] = p.y;
    }
    destination[2] = desiredAltitude;
    const DVec3 to{destination[0], destination[1], destination[2]};
    desiredHeading = bearingTo(&to);
    if (attackPhase == 1) {
        // Once a launch is counted, the anti-radiation pass steers 45 degrees off the target, on
        // the side that needs the smaller turn: a target to the right gives a heading to its left.
        if (arm && releaseCounter > 0)
            desiredHeading += wrapPi(desiredHeading - body.angles.y) > 0.0f ? -0.7853982f : 0.7853982f;
        // While no launch is counted, the flag is cleared at each decision, which lets
        // runAtgMissile order the release again.
        if (releaseCounter == 0) attackFlag = 0;
    }
    avoidGround = 0;
    holdAction_ = 1;
    return 1;
}

// Shared by dive bombs, rockets and the gun. Each call advances attackPhase, then sets the goals
// of that phase, which runAttackRun flies until the next call.
int AircraftAIClass::startAttackRun(int32_t action) {
    const int check = groundWeaponCheck(action);
    if (check != 1) return check;
    DVec3 p;
    if (!groundTargetPoint(&p) || owner_ == nullptr || owner_->body == nullptr) return 0;
    const bool dive = action == kActionAtgDiveBomb, rockets = action == kActionAtgRocketAttack,
               strafe = action == kActionAtgStrafe;
    // 1.
    if (dive) ownRequest(8);
    if (rockets) ownRequest(9);
    ownRequest(23);
    const AttackProfileData& a = profile(dive ? kDive : (rockets ? kRocket : kStrafe));
    const RigidBody& body = *owner_->body;
    const float dx = static_cast<float>(p.x - body.position.x),
                dy = static_cast<float>(p.y - body.position.y);
    const float d2 = dx * dx + dy * dy;
    const float h = flightState->altitude - static_cast<float>(p.z);
    const float bearing = bearingTo(&p);
    const float e = wrapPi(bearing - body.angles.y);
    // Rockets also need less height than ground distance, a line flatter than 45 degrees: from
    // 1000 m up, the target must be more than 1000 m away.
    const bool aligned = std::fabs(e) < 0.5235988f && (!rockets || h * h < d2);
    const bool high = !dive || h > a.secondPassAlt;
    const int32_t before = action_;
    int32_t call = 0;
    // 2.
    const bool fresh = action_ != action && action_ != kActionInvertRoll && action_ != kActionStallRecovery;
    if (fresh) {
        actionTimer = 0.0f;
        // Strafing keeps the old count because the next test reads it: rounds released in an
        // earlier attack mean the aircraft is close and must fly out first.
        if (!strafe) releaseCounter = 0;
        if (dive) attackFlag = 0;
        if (strafe && (releaseCounter > 0 || before == kActionAtgDiveBomb || before == kActionAtgLevelBomb ||
                       before == kActionAtgRocketAttack))
            attackPhase = 2;
        else if (d2 < a.pullOutRangeSquared || (d2 < a.secondPassRangeSquared && !aligned))
            attackPhase = 2;
        else if (d2 < a.rollInRangeSquared || (dive && h > a.secondPassAlt) || !aligned)
            attackPhase = 3;
        else
            attackPhase = 0;
    } else {
        // 3.
        if (attackPhase < 0 || attackPhase > 3) attackPhase = 0;
        // The approach becomes a run inside the roll-in range, and a dive must also be above
        // secondPassAlt. A nose more than 30 degrees off goes to positioning first.
        if (attackPhase == 0 && d2 < a.rollInRangeSquared && high) {
            if (aligned) {
                attackPhase = 1;
                call = 71;
                if (dive || rockets) releaseCounter = 0;
                if (dive) attackFlag = 0;
                if (rockets) actionTimer = 0.0f;
            } else {
                attackPhase = 3;
            }
        } else if (attackPhase == 3 && aligned && d2 < a.rollInRangeSquared) {
            attackPhase = 1;
            call = 71;
            if (dive || rockets) releaseCounter = 0;
            if (rockets) actionTimer = 0.0f;
        } else if (attackPhase == 1) {
            // The strafing floor rises by two seconds of sink: at 50 m/s downwards it lies 100 m
            // above pullOutAlt, leaving height for the recovery.
            const float floor = strafe ? a.pullOutAlt - 2.0f * body.worldVelocity.z : a.pullOutAlt;
            if (d2 < a.pullOutRangeSquared || flightState->heightAboveGround < floor) {
                attackPhase = 2;
                call = 72;
            }
        } else if (attackPhase == 2 && !aligned && d2 > a.secondPassRangeSquared && h > a.secondPassAlt) {
            attackPhase = 3;
        }
    }
    // 4.
    const AIFlightGains& g = aircraftSettings().gains;
    const float tas = trueAirspeedFactor();
    const FlightControlData* fc = typeData != nullptr ? &typeData->flightControl : nullptr;
    maxThrottle = dryLimit();
    maxRoll = kHalfPi;
    maxPitch = dive ? g.maxPitchForAltitude : 1.0471976f;
    // A dive climbs to its full roll-in height. The others take the lower of that and a
    // floor-based height: target at 100, rollInAlt 1000, pullOutAlt 200 and altitude 400 give
    // min(1100, max(400, 600)) = 600.
    const float runHeight =
        dive ? static_cast<float>(p.z) + a.rollInAlt
             : std::fmin(static_cast<float>(p.z) + a.rollInAlt,
                         std::fmax(flightState->altitude, 2.0f * (static_cast<float>(p.z) + a.pullOutAlt)));
    auto aimAt = [&](double z) {
        destination[0] = p.x;
        destination[1] = p.y;
        destination[2] = z;
    };
    switch (attackPhase) {
    case 0: {
        // 5. Beside the target, by 15 degrees (less from farther out).
        aimAt(dive ? p.z : runHeight);
        desiredAltitude = runHeight;
        desiredSpeed = fc != nullptr ? fc->maxSpeedSL * tas : 0.0f;
        if (strafe) {
            desiredHeading = bearing;
        } else {
            float offset = 0.2617994f;
            // The offset shrinks with the squared distance: at twice the roll-in range a quarter
            // of 15 degrees is left, 3.75.
            if (d2 > a.rollInRangeSquared && d2 > 0.0f) offset *= a.rollInRangeSquared / d2;
            // The offset lies on the side the nose already points to, so the approach needs less
            // turn.
            desiredHeading = e > 0.0f ? bearing - offset : bearing + offset;
        }
        if (dive) attackFlag = 0;
        break;
    }
    case 3:
        // 6.
        aimAt(runHeight);
        desiredAltitude = runHeight;
        desiredHeading = bearing;
        desiredSpeed = fc != nullptr ? fc->cornerSpeed * tas : 0.0f;
        // A random aiming error of up to 2 degrees, which runAttackRun adds to the pitch line.
        if (!dive) launchMark = randomUpTo(0.034906585f);
        if (strafe) releaseCounter = 0;
        break;
    case 1:
        // 7.
        desiredAltitude = runHeight;
        desiredSpeed = fc != nullptr ? fc->cornerSpeed * tas : 0.0f;
        if (!dive) {
            aimAt(p.z);
            desiredHeading = bearing;
            launchMark = randomUpTo(0.034906585f);
            if (strafe) releaseCounter = 0;
        } else if (attackFlag == 0) {
            aimAt(p.z);
            desiredHeading = bearing;
            const float gravity = objectModuleState().gravity;
            const float vz = body.worldVelocity.z;
            // 0.5 g t^2 - vz t - ReleaseAlt = 0: the smaller root when positive, else the larger.
            const float disc = vz * vz + 2.0f * gravity * a.releaseAlt;
            if (gravity > 0.0f && disc >= 0.0f) {
                const float root = std::sqrt(disc);
                float t = (vz - root) / gravity;
                if (!(t > 0.0f)) t = (vz + root) / gravity;
                // Raises the aim by the bomb's gravity drop. With vz = -100, g = 9.81 and
                // releaseAlt = 500, t is 4.15 s and the aim lies 500 - 405 = 95 m above the
                // target.
                if (t > 0.0f) destination[2] = p.z + a.releaseAlt + 0.975 * vz * t;
            }
            // A quarter of a degree for each bomb to drop, applied downwards: four bombs give up
            // to 1 degree.
            launchMark = -randomUpTo(releaseCount * 0.0043633231f);
            // Here actionTimer holds an altitude, not a time: runAttackRun starts the release once
            // the aircraft is below it.
            actionTimer = static_cast<float>(p.z) + a.releaseAlt;
        }
        break;
    default: {
        // 8.
        desiredAltitude = static_cast<float>(p.z) + a.rollInAlt;
        destination[0] = body.position.x - 10.0 * dx;
        destination[1] = body.position.y - 10.0 * dy;
        destination[2] = desiredAltitude;
        const DVec3 to{destination[0], destination[1], destination[2]};
        desiredHeading = bearingTo(&to);
        maxPitch = g.maxPitchForAltitude;
        desiredSpeed = fc != nullptr ? fc->maxSpeedSL * tas : 0.0f;
        // Below the pull-out altitude the dry limit is lifted to full throttle for the climb away.
        if (flightState->heightAboveGround < a.pullOutAlt) maxThrottle = 1.0f;
        if (dive) attackFlag = 0;
        break;
    }
    }
    // 9.
    if (strafe) burstTimer = 0.0f;
    avoidGround = 0;
    holdAction_ = 1;
    if (call != 0) radioAttackRun(call);
    return 1;
}
