// The pilot's air-combat choice: which target it fights (its group's, its sensor's, the threat that
// shows up) and which air-combat action it flies against it, with the start operations of those
// actions and the stall check every combat manoeuvre runs.
#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/combat/combat_parts.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"

using namespace aicombat;

namespace {

// Masks for flightState->weaponState. attackAirTarget tests them to decide which weapon action the
// present loadout allows.
constexpr int32_t kGunBit = 0x1, kRocketBit = 0x2, kRearIrmBit = 0x8, kAllAspectIrmBit = 0x10,
                  kRadarMissileBit = 0x20;

// The three missile actions share releaseCounter and actionTimer. Their start operations use this
// test to keep both when one missile attack turns into another.
bool inMissileAction(int32_t action) {
    return action == kActionRqIrmAttack || action == kActionAsIrmAttack || action == kActionRhmAttack;
}

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A random value 0 .. s from the module's random numbers (0 without them).
float randomUpTo(float s) {
    // Without the random interface the result is a plain 0, so a launchMark drawn here becomes 0
    // and the attack still starts.
    RndInterface* rnd = moduleGlobals().rnd;
    return rnd != nullptr ? rnd->rndRandomFloat(s) : 0.0f;
}

using planeshared::findObject;

}  // namespace

// The type's stall speed scaled by trueAirspeedFactor() so that it can be compared with
// forwardSpeed. Without type data it is 0, and the speed half of checkStall then triggers only on
// a negative forward speed.
float AircraftAIClass::trueStallSpeed() const {
    return typeData != nullptr ? typeData->flightControl.stallSpeed * trueAirspeedFactor() : 0.0f;
}

// Either sign of a stall is enough: the stall fraction reaching 1, or the speed falling below the
// scaled stall speed. It may fire again while the recovery is already flown; startStallRecovery
// guards resumeAction against that.
void AircraftAIClass::checkStall() {
    if (flightState == nullptr || owner_ == nullptr) return;
    if (flightState->stallFraction >= 1.0f || owner_->forwardSpeed < trueStallSpeed())
        beginAction(kActionStallRecovery, nullptr);
}

// Takes or keeps a target, picks an action from range, angles, weapons, skill and chance, and
// drops the target if it can't be fought. With begin set it starts the action and returns
// beginAction's result. With begin 0 the choice is discarded, but target, limits and flags still
// change, and the return tells whether there is a fight. startCombatFormation relies on that
// second form, because it is itself running as a start operation.
int AircraftAIClass::attackAirTarget(ObjectHandle id, int32_t press, int32_t begin) {
    // 1.
    if (action_ == kActionInvertRoll || action_ == kActionStallRecovery) return 1;
    if (owner_ == nullptr || owner_->body == nullptr || flightState == nullptr) return 0;
    MsnInterface* msn = objectModuleState().msn;
    // 2, 3.
    if (!isPlayers()) setSensorMode(kSensorModeAcquisition);
    // Stays 0 unless the target passes the test below. A 0 at the end releases the target and
    // clears the engagement flags.
    int started = 0;
    int32_t choice = kActionLevelFlight;
    int32_t side = 0;
    // 4.
    if (id != kNoObject) {
        // Only a given id replaces the target and pressAttack. Calling with kNoObject re-decides
        // against the target already held and keeps the earlier pressAttack.
        setTarget(id);
        pressAttack = press;
    }
    // 5. A target without a motion part is no target.
    GameObject* target = targetId_ != kNoObject ? target_ : nullptr;
    MotionState* motion = motionOf(target);
    // The target must be an air object with damage below 3 and a motion part, otherwise control
    // falls through to step 10 and the engagement ends.
    if (isAir(target) && damageOf(target) < 3 && motion != nullptr) {
        // 6.
        started = 1;
        maxPitch = maxRoll = kHalfPi;
        // Corner speed is only the starting value; an attacking choice further down replaces it
        // with the target's own speed.
        desiredSpeed =
            typeData != nullptr ? typeData->flightControl.cornerSpeed * trueAirspeedFactor() : 0.0f;
        avoidGround = 1;
        maxThrottle = 1.0f;
        const RigidBody& body = *owner_->body;
        ObjectInfo* info = infoOf(target);
        DVec3 position;
        motion->getPosition(&position);
        Vec3 velocity, forward;
        motion->getVelocity(&velocity);
        motion->getForwardVector(&forward);
        const float vt = info != nullptr ? info->getForwardSpeed() : vecLength(velocity);
        // The subtraction is done in double and only the difference is narrowed to float, so large
        // world coordinates don't cost precision at short range.
        const Vec3 rel{static_cast<float>(position.x - body.position.x),
                       static_cast<float>(position.y - body.position.y),
                       static_cast<float>(position.z - body.position.z)};
        const float d2 = dot(rel, rel);
        const float length = std::sqrt(d2);
        // Unit vector from this aircraft to the target. If both are at the same point a fixed
        // direction stands in, which avoids dividing by zero.
        const Vec3 u = length > 0.0f ? Vec3{rel.x / length, rel.y / length, rel.z / length} : Vec3{0, 1, 0};
        const int32_t weapons = flightState->weaponState;
        // Both chances grow with skill: level 0 gives 25 for attack and 20 for pressing, level 2
        // gives 75 and 50.
        const int32_t attack = 25 * (skillLevel_ + 1);
        const int32_t pressing = 20 + 15 * skillLevel_;
        const DogfightSkillData& skill = *skillRow;
        // Chooses how to break away. If the pressing roll succeeds, the two type records are
        // compared: a higher sea-level top speed gives the unload variant, otherwise a higher Mach
        // limit gives the climb, otherwise being slower than the target gives the unload. If the
        // roll fails, only the current speeds count. With no advantage found the plain extend
        // remains.
        auto extend = [&]() {
            choice = kActionExtend;
            if (rollChance(pressing, 0) != 0) {
                const AircraftTypeRecord* other = nullptr;
                if (info != nullptr) {
                    void* record = nullptr;
                    info->getTypeRecord(&record);
                    other = static_cast<const AircraftTypeRecord*>(record);
                }
                if (other != nullptr && typeData != nullptr) {
                    if (typeData->flightControl.maxSpeedSL > other->flightControl.maxSpeedSL)
                        choice = kActionExtendUnload;
                    else if (typeData->flightControl.machLimit > other->flightControl.machLimit)
                        choice = kActionExtendClimb;
                    else if (owner_->forwardSpeed < vt)
                        choice = kActionExtendUnload;
                }
            } else if (owner_->forwardSpeed < vt) {
                choice = kActionExtendUnload;
            }
        };
        // Squared distance is compared to avoid needing the root: 12250000 is 3500 squared, so
        // this branch is for targets beyond 3500.
        if (d2 > 12250000.0f) {
            // 7. Far.
            if (flightState->fuelTotal <= 10.0f || damageState() >= 3 || hasAirWeapons() == 0) {
                extend();
            } else if ((weapons & kRadarMissileBit) != 0) {
                choice = kActionRhmAttack;
            } else {
                // dv is how much faster the target is, and c is positive when it flies away from
                // us. Pursuit is certain if either is not positive; otherwise their product lowers
                // the chance. With attack 50, dv 40 and c 0.5 the roll is made with 50 - 20 = 30.
                const float dv = vt - owner_->forwardSpeed;
                const float c = dot(forward, u);
                if (dv <= 0.0f || c <= 0.0f || rollChance(attack - static_cast<int32_t>(c * dv), 0) != 0) {
                    choice = kActionLeadPursuit;
                } else if (combatLeader != nullptr) {
                    // Giving up the chase in favour of the leader. Setting started to 0 makes step
                    // 10 undo the engagement flags that step 9 is about to set, and release the
                    // target.
                    choice = kActionCombatFormation;
                    started = 0;
                } else if (rollChance(pressing, 0) != 0) {
                    extend();
                }
            }
        } else {
            // 8. Near.
            const float f = dot(body.orientation.forward, u);
            // g is the same measure from the target's side: near 1 its nose points at us, near -1
            // it is flying directly away.
            const float g = -dot(forward, u);
            bool attacking;
            // An assigned target is attacked outright, before damage, weapons or any roll are
            // considered. startCombatFormation sets this flag when it takes a cover target.
            if (targetAssigned != 0)
                attacking = true;
            else if (damageState() >= 3 || hasAirWeapons() == 0)
                attacking = false;
            else if (rollChance(attack, 0) != 0 || (pressAttack != 0 && rollChance(pressing, 0) != 0)) {
                // A target far enough inside the nose cone set by skill is attacked whatever its
                // own heading. Outside that cone the choice depends on g: a pilot already pressing
                // goes on unless the target's nose is within the kCos30 cone around us, while
                // others also need an all-aspect missile or a target facing away, plus one more
                // roll.
                if (f > skill.defensiveAngleCos)
                    attacking = true;
                else if (pressAttack != 0)
                    attacking = g < kCos30;
                else
                    attacking = g < kCos30 && ((weapons & kAllAspectIrmBit) != 0 || g < 0.0f) &&
                                rollChance(pressing, 0) != 0;
            } else {
                attacking = false;
            }
            if (attacking) {
                // Remembered for the next decision, where it allows a second roll and a looser
                // angle test, so an attack once begun tends to continue.
                pressAttack = 1;
                // Lag pursuit is the fallback when the target is outside the kCos30 cone or no
                // weapon fits the range.
                choice = kActionLagPursuit;
                const float h = dot(body.orientation.forward, forward);
                // A value that isn't finite is replaced by 1, which leaves the minimum missile
                // range below at its base.
                float load = info != nullptr ? info->getFloatValue(14) : 1.0f;
                if (!std::isfinite(load)) load = 1.0f;
                // Minimum range for the infrared missiles, growing with the target's load: at load
                // 1 or less it is 1000, at load 5 it is 1000 + 200 * 4 = 1800.
                const float r = 1000.0f + 200.0f * std::fmax(0.0f, load - 1.0f);
                // The order of these tests is the weapon priority. All-aspect missiles come first,
                // then rear-aspect ones, which also need both aircraft heading nearly the same
                // way. The gun follows inside 1500, rockets inside 2000, and the radar missile
                // takes what is left. At gun range a rocket attack already being flown is kept, so
                // the pilot doesn't swap weapons halfway through.
                if (f > kCos30) {
                    if ((weapons & kAllAspectIrmBit) != 0 && d2 > r * r)
                        choice = kActionAsIrmAttack;
                    else if ((weapons & kRearIrmBit) != 0 && h > kCos30 && d2 > r * r)
                        choice = kActionRqIrmAttack;
                    else if ((weapons & kGunBit) != 0 && d2 < 2250000.0f)
                        choice = (weapons & kRocketBit) != 0 && action_ == kActionAtaRocketAttack
                                     ? kActionAtaRocketAttack
                                     : kActionGunAttack;
                    else if ((weapons & kRocketBit) != 0 && d2 < 4000000.0f)
                        choice = kActionAtaRocketAttack;
                    else if ((weapons & kRadarMissileBit) != 0)
                        choice = kActionRhmAttack;
                }
                // Matching the target's speed replaces the corner speed set earlier.
                desiredSpeed = vt;
                // The call is made only when the action changes, so it isn't repeated on each
                // decision. It also needs us pointing at the target while the target points away,
                // which means we are behind it.
                if (choice != action_ && msn != nullptr && msn->msnGetRelationToPlayer(owner_->object) != 1 &&
                    f > kCos30 && g < -kCos30)
                    msn->msnRadioCall(kNoObject, targetId_, 54);
            } else {
                pressAttack = 0;
                Vec3 b;
                // The direction to the target in our body axes; only the sign of its x part is
                // used, to choose a turn side.
                body.worldToBodyVector(b, u);
                const bool turning = action_ == kActionDefensiveTurn || action_ == kActionBreakTurn ||
                                     action_ == kActionHardTurn;
                // From here the pilot defends. Inside the lookout angle the target counts as seen
                // and the full set of turns is open; outside it a pressing roll must succeed
                // before there is any reaction. If no roll succeeds, choice is still level flight.
                if (f > skill.lookoutAngleCos) {
                    if (turning && rollChance(skill.chanceContinue, 0) != 0) {
                        // When the same turn goes on, the side is read back from the sign of
                        // desiredRoll so that the aircraft doesn't reverse halfway.
                        choice = action_;
                        side = desiredRoll >= 0.0f ? 1 : 0;
                    } else {
                        // The defensive turn is considered only above the skill's safe altitude.
                        // Lower down, or if its roll fails, the choice is between a break turn, a
                        // hard turn and neither.
                        if (flightState->heightAboveGround > skill.safeAltitude &&
                            rollChance(skill.chanceDefensiveTurn, 0) != 0) {
                            choice = kActionDefensiveTurn;
                        } else {
                            if (rollChance(skill.chanceBreakTurn, 0) != 0)
                                choice = kActionBreakTurn;
                            else if (rollChance(skill.chanceHardTurn, 0) != 0)
                                choice = kActionHardTurn;
                            // A successful roll turns to the side the target is on, with 1 for
                            // positive x; a failed one leaves the side to chance.
                            if (rollChance(skill.chanceTurnDirection, 0) != 0)
                                side = b.x >= 0.0f ? 1 : 0;
                            else
                                side = rollChance(50, 0);
                        }
                    }
                    // Called when the target is behind us with its nose on us.
                    if (radioAllowed() != 0 && g > kCos30 && f < 0.0f)
                        msn->msnRadioCall(owner_->object->getObjectID(), kNoObject, 64);
                    // Hands our own id to the target's order part as a threat, so that its pilot
                    // can react to us. A target without an order part is skipped.
                    if (AIOrderPart* orders = ordersOf(target))
                        orders->offerThreat(owner_->object->getObjectID());
                } else if (rollChance(pressing, 0) != 0) {
                    // Unlike the seen case, only break and hard turns can be carried on here, and
                    // even then the side is kept only if a further roll succeeds.
                    if ((action_ == kActionBreakTurn || action_ == kActionHardTurn) &&
                        rollChance(skill.chanceContinue, 0) != 0) {
                        choice = action_;
                        side =
                            rollChance(pressing, 0) != 0 ? (desiredRoll >= 0.0f ? 1 : 0) : rollChance(50, 0);
                    } else {
                        // An unseen attacker gets half the usual chance of a break turn, in
                        // integer division: 35 becomes 17.
                        if (rollChance(skill.chanceBreakTurn / 2, 0) != 0)
                            choice = kActionBreakTurn;
                        else if (rollChance(skill.chanceHardTurn, 0) != 0)
                            choice = kActionHardTurn;
                        side = rollChance(50, 0);
                    }
                }
            }
        }
        // 9.
        if (engaged == 0 && radioAllowed() != 0)
            msn->msnRadioCall(owner_->object->getObjectID(), kNoObject, 49);
        // Set even when step 7 has chosen formation; step 10 then clears both flags again, so the
        // order of the two steps matters.
        holdAction_ = 1;
        engaged = 1;
        // Request 24 is made only while the jettison flag is unset. The same command goes to the
        // group only from a pilot that has no routeSource_ of its own.
        if ((flightState->flags & kFlightJettisonAll) == 0) {
            ownRequest(24);
            if (routeSource_ == nullptr && groupPart_ != nullptr)
                groupPart_->executeCommand(24, owner_->object->getObjectID(), nullptr);
        }
    }
    // 10.
    if (started == 0) {
        // Leaves nothing of the engagement behind: a stale targetAssigned would force an attack on
        // the next target. A pilot with a combat leader returns to formation, others get level
        // flight.
        targetAssigned = 0;
        holdAction_ = 0;
        engaged = 0;
        setTarget(kNoObject);
        if (combatLeader != nullptr) choice = kActionCombatFormation;
    }
    // 11.
    if (begin != 0) return beginAction(choice, &side);
    return started;
}

// --- opportunity attacks

int AircraftAIClass::isNotLeaderTarget(ObjectHandle id) {
    // Without a route source part there is no leader to compare with, and the answer is 1 for any
    // id.
    if (routeSourcePart_ != nullptr && routeSourcePart_->getTargetID() == id) return 0;
    return 1;
}

// Rolls the threat score unless engaging is already allowed, and the target score in either case.
// The second target is cleared only once the attack has been tried; an early return keeps it for a
// later attempt.
int AircraftAIClass::respondToThreat() {
    if (!isAir(secondTarget_) || isNotLeaderTarget(secondTargetId_) == 0) return 0;
    if (engageAllowed == 0 && rollChance(scoreThreatByID(secondTargetId_), 0) == 0) return 0;
    if (rollChance(scoreTargetByID(secondTargetId_), 0) == 0) return 0;
    const int result = attackAirTarget(secondTargetId_, 1, 1);
    clearSecondTarget();
    return result;
}

// Same gates as respondToThreat, but for ground objects and ending in attackGroundTarget.
int AircraftAIClass::respondToGroundThreat() {
    if (!isGround(secondTarget_) || isNotLeaderTarget(secondTargetId_) == 0) return 0;
    if (engageAllowed == 0 && rollChance(scoreThreatByID(secondTargetId_), 0) == 0) return 0;
    if (rollChance(scoreTargetByID(secondTargetId_), 0) == 0) return 0;
    const int result = attackGroundTarget(secondTargetId_);
    clearSecondTarget();
    return result;
}

int AircraftAIClass::engageSensorTarget() {
    AircraftSensorState* sensor = ownSensor();
    if (sensor == nullptr || !isAir(sensor->contact)) return 0;
    const ObjectHandle id = sensor->contactId();
    if (id == kNoObject || isNotLeaderTarget(id) == 0) return 0;
    // With no permission to engage and no acquired track, two rolls on the same score must both
    // succeed, which makes a weak contact much less likely to be taken.
    if (engageAllowed == 0 && sensor->trackState < kSensorTrackAcquired) {
        const int32_t score = scoreTargetByID(id);
        if (rollChance(score, 0) == 0 || rollChance(score, 0) == 0) return 0;
    }
    return engageAirTargetGroup(id);
}

int AircraftAIClass::engageAirTargetGroup(ObjectHandle id) {
    // With no group to ask, the result only says whether the target is free to take; nothing is
    // started here.
    if (groupPart_ == nullptr) return isNotLeaderTarget(id);
    if (owner_ == nullptr || owner_->object == nullptr) return 0;
    // The command receives a pointer to this local copy, so the caller's id can't be altered
    // through it.
    ObjectHandle wanted = id;
    return groupPart_->executeCommand(51, owner_->object->getObjectID(), &wanted);
}

// Swaps to the sensor's contact only if it scores strictly higher than the present target, so
// equal scores don't cause flipping, and only if the group accepts command 53. The radar is
// stepped before its contact is read.
int AircraftAIClass::preferSensorTarget() {
    AircraftSensorState* sensor = ownSensor();
    if (sensor == nullptr || groupPart_ == nullptr || targetId_ == kNoObject || owner_ == nullptr) return 0;
    sensor->radarStep();
    const ObjectHandle id = sensor->contactId();
    if (id == kNoObject || id == targetId_ || scoreTargetByID(id) <= scoreTargetByID(targetId_)) return 0;
    ObjectHandle wanted = id;
    if (groupPart_->executeCommand(53, owner_->object->getObjectID(), &wanted) == 0) return 0;
    return setTarget(id);
}

// The defensive counterpart of preferSensorTarget: it compares threat scores instead of target
// scores and doesn't ask the group.
int AircraftAIClass::preferSensorThreat() {
    AircraftSensorState* sensor = ownSensor();
    if (sensor == nullptr || targetId_ == kNoObject) return 0;
    sensor->radarStep();
    const ObjectHandle id = sensor->contactId();
    if (id == kNoObject || id == targetId_ || scoreThreatByID(id) <= scoreThreatByID(targetId_)) return 0;
    return setTarget(id);
}

// Picks a target that helps the leader from four candidates: the leader's second target, the
// leader's target, our sensor contact and our own target. The result is kNoObject unless the
// winner is an air object.
ObjectHandle AircraftAIClass::chooseCoverTarget(GameObject* leader) {
    AIOrderPart* orders = ordersOf(leader);
    MotionState* motion = motionOf(leader);
    if (orders == nullptr || motion == nullptr) return kNoObject;
    DVec3 at;
    Vec3 forward;
    motion->getPosition(&at);
    motion->getForwardVector(&forward);
    // True when the object lies in the half space in front of the leader, judged by the sign of
    // the dot product. An object without a position counts as not ahead.
    auto ahead = [&](ObjectHandle id) {
        DVec3 p;
        if (!objectPosition(findObject(id), &p)) return false;
        return (p.x - at.x) * forward.x + (p.y - at.y) * forward.y + (p.z - at.z) * forward.z > 0.0;
    };
    // The leader's second target isn't put through the ahead test, so one behind the leader
    // remains a candidate, unlike c2 and c3.
    const ObjectHandle c1 = orders->getSecondTargetID();
    ObjectHandle c2 = orders->getTargetID();
    if (!ahead(c2)) c2 = kNoObject;
    AircraftSensorState* sensor = ownSensor();
    ObjectHandle c3 = sensor != nullptr ? sensor->contactId() : kNoObject;
    if (!ahead(c3)) c3 = kNoObject;
    const ObjectHandle c4 = targetId_;
    // Each candidate as the leader rates it.
    auto priority = [&](ObjectHandle id) { return id == kNoObject ? 0 : orders->scoreTargetByID(id); };
    const int32_t p1 = priority(c1), p2 = priority(c2), p3 = priority(c3), p4 = priority(c4);
    ObjectHandle choice;
    // Ties favour our current target, then the leader's second target, then our sensor contact
    // over the leader's target. Priorities p1 = 30, p2 = 40, p3 = 40, p4 = 20 give c3.
    if (p4 >= p1 && p4 >= p2 && p4 >= p3)
        choice = c4;
    else if (p1 >= p2 && p1 >= p3)
        choice = c1;
    else if (p2 > p3)
        choice = c2;
    else
        choice = c3;
    return isAir(findObject(choice)) ? choice : kNoObject;
}

// --- start operations

int AircraftAIClass::startGunAttack() {
    burstTimer = 0.0f;
    burstWalkDown = 0;
    launchMark = randomUpTo(0.2f);
    return 1;
}

// In the start operations action_ still names the action flown so far. The timer is therefore
// reset only on a real change, not when the same attack is begun again.
int AircraftAIClass::startAtaRocketAttack() {
    ownRequest(9);
    if (action_ != kActionAtaRocketAttack) actionTimer = 0.0f;
    burstWalkDown = 0;
    launchMark = randomUpTo(0.2f);
    return 1;
}

int AircraftAIClass::startRqIrmAttack() {
    ownRequest(5);
    if (!inMissileAction(action_)) {
        releaseCounter = 0;
        actionTimer = 0.0f;
    }
    launchMark = randomUpTo(0.2f);
    return 1;
}

int AircraftAIClass::startAsIrmAttack() {
    ownRequest(6);
    if (!inMissileAction(action_)) {
        releaseCounter = 0;
        actionTimer = 0.0f;
    }
    launchMark = randomUpTo(0.2f);
    return 1;
}

// The acquisition mode set in attackAirTarget is replaced by track mode here, as this runs later.
// A player's sensor mode is left alone.
int AircraftAIClass::startRhmAttack() {
    ownRequest(7);
    if (!isPlayers()) setSensorMode(kSensorModeTrack);
    if (!inMissileAction(action_)) {
        releaseCounter = 0;
        actionTimer = 0.0f;
    }
    return 1;
}

int AircraftAIClass::startLeadPursuit() {
    ownRequest(21);
    return startLagPursuit();
}

// Shared by both pursuits: a second look for a better target while the pursuit goes on.
int AircraftAIClass::startLagPursuit() {
    const int32_t self = action_;
    // The second look happens only when a pursuit follows a pursuit; a fresh one has just had its
    // target chosen.
    if ((self != kActionLeadPursuit && self != kActionLagPursuit) || skillRow == nullptr) return 1;
    if (rollChance(skillRow->chanceCheckNewTarget, 0) == 0) return 1;
    // A pilot with its own target consults its sensor and group, one with an assigned target looks
    // for a better way to cover its leader. A changed target forces a new think, since the action
    // was chosen for the old one.
    if (targetAssigned == 0) {
        if (preferSensorTarget() != 0) forceThink();
    } else if (combatLeader != nullptr) {
        const ObjectHandle id = chooseCoverTarget(combatLeader);
        if (id != kNoObject && id != targetId_) {
            setTarget(id);
            forceThink();
        }
    }
    return 1;
}

// Only a turn being continued looks for a worse threat, and never with an assigned target.
int AircraftAIClass::startDefensiveTurn() {
    if (action_ == kActionDefensiveTurn && targetAssigned == 0 && skillRow != nullptr &&
        rollChance(skillRow->chanceCheckNewTarget, 0) != 0)
        preferSensorThreat();
    return 1;
}

int AircraftAIClass::startBreakTurn(int32_t action, const int32_t* side) {
    const bool again = action_ == action;
    // The altitude is taken once on entry, so a continued turn keeps aiming for its first altitude
    // instead of following any drift.
    if (!again && flightState != nullptr) desiredAltitude = flightState->altitude;
    // A side of 1 gives a roll of +60 degrees, any other value -60. A null pointer leaves the side
    // to a roll.
    const int32_t s = side != nullptr ? (*side == 1 ? 1 : 0) : rollChance(50, 0);
    desiredRoll = s == 1 ? 1.0471976f : -1.0471976f;
    avoidGround = 1;
    maxThrottle = dryLimit();
    if (again && targetAssigned == 0 && skillRow != nullptr &&
        rollChance(skillRow->chanceCheckNewTarget, 0) != 0)
        preferSensorThreat();
    return 1;
}

int AircraftAIClass::startInvertRoll() {
    if (action_ == kActionInvertRoll) return 1;
    // Refused at or below 1000 above ground. The refusal comes before any state changes.
    if (flightState == nullptr || flightState->heightAboveGround <= 1000.0f) return 0;
    resumeAction = action_;
    holdAction_ = 1;
    return 1;
}

int AircraftAIClass::startStallRecovery() {
    const AIFlightGains& g = aircraftSettings().gains;
    // The target is given up before recovering, so no attack goes on during the stall.
    changeTarget(kNoObject);
    // Ten degrees nose down; together with the zero throttle limit below, speed is regained by
    // descending.
    desiredPitch = -0.17453292f;
    desiredSpeed = typeData != nullptr ? typeData->flightControl.maxSpeedSL * trueAirspeedFactor() : 0.0f;
    maxPitch = g.maxPitchForAltitude;
    maxRoll = g.maxRollForHeading;
    avoidGround = 1;
    maxThrottle = 0.0f;
    holdAction_ = 1;
    // When one recovery follows another, resumeAction keeps the action flown before the first of
    // them, instead of naming a recovery to return to.
    if (action_ != kActionStallRecovery && action_ != kActionAvoidGround) resumeAction = action_;
    return 1;
}

int AircraftAIClass::startCombatFormation() {
    // The combat leader comes first, the route source second. With neither, or with a leader at
    // damage 3 or more, the start fails with 0.
    GameObject* leader = combatLeader != nullptr ? combatLeader : routeSource_;
    if (leader == nullptr || damageOf(leader) >= 3) return 0;
    maxPitch = maxRoll = kHalfPi;
    avoidGround = 1;
    maxThrottle = dryLimit();
    if (ObjectInfo* info = infoOf(leader)) {
        // The limit may rise above dry power to keep up with the leader, but not beyond 1. From a
        // dry limit of 0.8, a leader at 0.95 gives 0.95.
        const float throttle = info->getFloatValue(4);
        if (std::isfinite(throttle) && throttle > maxThrottle) maxThrottle = std::fmin(throttle, 1.0f);
    }
    holdAction_ = 1;
    engaged = 0;
    if (flightState != nullptr && (flightState->flags & kFlightJettisonAll) == 0) {
        // Our own request 24 follows only if the leader's order part answers command 66 with a
        // nonzero result.
        AIOrderPart* orders = ordersOf(leader);
        if (orders != nullptr && orders->executeCommand(66, -1, nullptr) != 0) ownRequest(24);
    }
    // Only a formation already being flown looks for a cover target. begin is 0 so that no action
    // is begun from inside this start; targetAssigned then makes the next near-range decision
    // attack.
    if (action_ == kActionCombatFormation) {
        const ObjectHandle id = chooseCoverTarget(leader);
        if (id != kNoObject && attackAirTarget(id, 1, 0) != 0) targetAssigned = 1;
    }
    return 1;
}

// Pulls up at full throttle with at least 15 degrees of pitch, more if the ground rises ahead.
// Unlike the stall recovery it leaves holdAction_ at 0.
int AircraftAIClass::startAvoidGround() {
    const AIFlightGains& g = aircraftSettings().gains;
    // 1. A wreck falls; otherwise the sensor stops and the target goes, as on every recovery.
    if (damageState() >= 3 && !isPlayers()) return startDestroyed();
    if (!isPlayers()) {
        setSensorMode(0);
        clearTarget();
    }
    // 2.
    if (action_ != kActionStallRecovery && action_ != kActionAvoidGround) resumeAction = action_;
    // 3.
    desiredSpeed = typeData != nullptr ? typeData->flightControl.maxSpeedSL * trueAirspeedFactor() : 0.0f;
    desiredPitch = 0.2617994f;
    maxPitch = kHalfPi;
    maxRoll = g.maxRollForHeading;
    maxThrottle = 1.0f;
    holdAction_ = 0;
    // 4. The terrain ahead, one think interval away.
    TerInterface* ter = objectModuleState().ter;
    if (ter != nullptr && owner_ != nullptr && owner_->body != nullptr) {
        const RigidBody& body = *owner_->body;
        // Ground distance covered until the next think at the present velocity.
        const double dx = body.worldVelocity.x * thinkInterval_, dy = body.worldVelocity.y * thinkInterval_;
        const float h0 = ter->terGetHeight(body.position.x, body.position.y);
        const float h1 = ter->terGetHeight(body.position.x + dx, body.position.y + dy);
        if (h1 > h0) {
            // The slope angle plus a 15 degree margin: a rise of 100 over 300 is about 18.4
            // degrees, so the pitch becomes about 33.4.
            const float climb =
                std::atan2(h1 - h0, static_cast<float>(std::sqrt(dx * dx + dy * dy))) + 0.2617994f;
            if (climb > desiredPitch && std::isfinite(climb)) desiredPitch = climb;
        }
    }
    return 1;
}

int AircraftAIClass::startDestroyed() {
    // A falling wreck keeps neither its radar nor its lock.
    if (!isPlayers()) {
        setSensorMode(0);
        clearTarget();
    }
    maxPitch = maxRoll = kHalfPi;
    avoidGround = 0;
    holdAction_ = 1;
    // Pitch and roll are drawn only on entry; beginning the action again would otherwise give the
    // wreck a new random attitude.
    if (action_ != kActionDestroyed) {
        desiredPitch = -0.5235988f;
        const float r = randomUpTo(20.0f);
        const bool rolling =
            owner_ != nullptr && owner_->body != nullptr && owner_->body->angularAcceleration.y > 0.0f;
        // Between 5 and 25 degrees, opposite in sign to a positive y angular acceleration. With r
        // = 10 that is -15 degrees, otherwise +15.
        desiredRoll = (rolling ? -(5.0f + r) : (5.0f + r)) * kDegree;
    }
    return 1;
}

// --- the dispatch of the combat actions

bool AircraftAIClass::startCombatAction(int32_t action, void* argument, int* result) {
    switch (action) {
    case kActionGunAttack: *result = startGunAttack(); return true;
    case kActionAtaRocketAttack: *result = startAtaRocketAttack(); return true;
    case kActionRqIrmAttack: *result = startRqIrmAttack(); return true;
    case kActionAsIrmAttack: *result = startAsIrmAttack(); return true;
    case kActionRhmAttack: *result = startRhmAttack(); return true;
    case kActionLeadPursuit: *result = startLeadPursuit(); return true;
    case kActionLagPursuit: *result = startLagPursuit(); return true;
    case kActionInvertRoll: *result = startInvertRoll(); return true;
    case kActionDefensiveTurn: *result = startDefensiveTurn(); return true;
    case kActionBreakTurn:
    case kActionHardTurn:
        *result = startBreakTurn(action, static_cast<const int32_t*>(argument));
        return true;
    case kActionStallRecovery: *result = startStallRecovery(); return true;
    case kActionCombatFormation: *result = startCombatFormation(); return true;
    case kActionAvoidGround: *result = startAvoidGround(); return true;
    case kActionDestroyed: *result = startDestroyed(); return true;
    case kActionLevelBomb: *result = startLevelBomb(); return true;
    case kActionAtgLevelBomb: *result = startAtgLevelBomb(); return true;
    case kActionAtgArm:
    case kActionAtgAgm: *result = startAtgMissile(action); return true;
    case kActionAtgDiveBomb:
    case kActionAtgRocketAttack:
    case kActionAtgStrafe: *result = startAttackRun(action); return true;
    default: return false;
    }
}

// The running counterpart of startCombatAction, with the same set of actions. An action added to
// one switch needs its case in the other, or it would start without being flown.
bool AircraftAIClass::runCombatAction() {
    switch (action_) {
    case kActionGunAttack: runGunAttack(); return true;
    case kActionAtaRocketAttack: runAtaRocketAttack(); return true;
    case kActionRqIrmAttack: runRqIrmAttack(); return true;
    case kActionAsIrmAttack: runAsIrmAttack(); return true;
    case kActionRhmAttack: runRhmAttack(); return true;
    case kActionLeadPursuit: runLeadPursuit(); return true;
    case kActionLagPursuit: runLagPursuit(); return true;
    case kActionInvertRoll: runInvertRoll(); return true;
    case kActionDefensiveTurn: runDefensiveTurn(); return true;
    case kActionBreakTurn:
    case kActionHardTurn: runBreakTurn(); return true;
    case kActionStallRecovery: runStallRecovery(); return true;
    case kActionCombatFormation: runCombatFormation(); return true;
    case kActionAvoidGround: runAvoidGround(); return true;
    case kActionDestroyed: runDestroyed(); return true;
    case kActionLevelBomb: runLevelBomb(); return true;
    case kActionAtgLevelBomb: runAtgLevelBomb(); return true;
    case kActionAtgArm:
    case kActionAtgAgm: runAtgMissile(); return true;
    case kActionAtgDiveBomb:
    case kActionAtgRocketAttack:
    case kActionAtgStrafe: runAttackRun(); return true;
    default: return false;
    }
}
