// The pilot's set-up, the action table and the actions flown so far: level flight and the route.
#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/creator_link.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/env.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/mission_waypoint.h"
#include "support/interfaces/object_parts.h"
#include "support/module_globals.h"

namespace {

constexpr int32_t kAirWeapons = 0x3b;
constexpr int32_t kGroundWeapons = 0xc7;

}  // namespace

float AircraftAIClass::control(int32_t index) const {
    if (flightState == nullptr || flightState->controls == nullptr || index < 0 ||
        index >= flightState->controlCount)
        return 0.0f;
    return flightState->controls[index];
}

// A control past the vehicle's control values (the gun trigger of a type without one) is not written.
void AircraftAIClass::setControl(int32_t index, float value) {
    if (flightState == nullptr || flightState->controls == nullptr || index < 0 ||
        index >= flightState->controlCount)
        return;
    flightState->controls[index] = value;
}

bool AircraftAIClass::isPlayers() const {
    return owner_ != nullptr && (owner_->stateBits & kStatePlayerControl) != 0;
}

bool AircraftAIClass::airborne() const {
    return flightState != nullptr && (flightState->flags & kFlightAirborne) != 0;
}

int32_t AircraftAIClass::damageState() const { return owner_ != nullptr ? owner_->damageState : 0; }

int32_t AircraftAIClass::hasAirWeapons() const {
    return flightState != nullptr ? flightState->weaponState & kAirWeapons : 0;
}

int32_t AircraftAIClass::hasGroundWeapons() const {
    return flightState != nullptr ? flightState->weaponState & kGroundWeapons : 0;
}

float AircraftAIClass::dryLimit() const {
    return typeData != nullptr && (typeData->systemFlags & kTypeAfterburner) != 0 ? 0.65f : 0.85f;
}

// Equivalent to true airspeed at the aircraft's altitude.
float AircraftAIClass::trueAirspeedFactor() const {
    EnvInterface* env = objectModuleState().env;
    if (env == nullptr || flightState == nullptr) return 1.0f;
    const float root = env->envGetDensityRatioRoot(flightState->altitude);
    return root > 0.0f && std::isfinite(root) ? 1.0f / root : 1.0f;
}

void AircraftAIClass::initAI(ObjectState* owner, GameObject* group) {
    // 1, 2.
    AIController::initAI(owner, group);
    thinkInterval_ *= 0.5f;
    holdAction_ = 0;
    // 3.
    combatLeader = carrier = orbitObject = nullptr;
    currentWaypoint = previousWaypoint = nullptr;
    // 4.
    flightState = owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
    typeData = nullptr;
    if (owner != nullptr && owner->object != nullptr) {
        void* part = nullptr;
        if (owner->object->getInterface(kInterfaceObjectInfo, &part) != 0 && part != nullptr) {
            void* record = nullptr;
            static_cast<ObjectInfo*>(part)->getTypeRecord(&record);
            typeData = static_cast<const AircraftTypeRecord*>(record);
        }
    }
    // 5.
    desiredHeading = desiredPitch = desiredRoll = desiredAltitude = 0.0f;
    desiredSpeed = typeData != nullptr ? typeData->flightControl.cruiseSpeed : 0.0f;
    lastHeadingError = pitchCorrection = 0.0f;
    groundTargetId = kNoObject;
    carrierSlot = -1;
    actionTimer = burstTimer = 0.0f;
    avoidGround = engaged = engageAllowed = takeOffClearance = releaseCounter = targetAssigned = 0;
    engageAir = engageGround = 0;
    pressAttack = 0;
    maxThrottle = 1.0f;
    // 6. No action yet, so that the first level flight holds the height the aircraft starts at
    // (the base leaves the action word at level flight, which would keep the wanted altitude at 0).
    action_ = -1;
    // 7. Without creation parameters the Regular row.
    int32_t skill = 2;
    if (owner != nullptr && owner->creator != nullptr) skill = owner->creator->getLevel();
    skillLevel_ = skill < 1 ? 0 : (skill >= 4 ? 4 : skill);
    skillRow = &aircraftSettings().skills[skillLevel_];
    if (flightState != nullptr && !airborne() && owner != nullptr && owner->body != nullptr) {
        destination[0] = owner->body->position.x;
        destination[1] = owner->body->position.y;
        destination[2] = owner->body->position.z;
        desiredHeading = owner->heading;
        beginAction(kActionWaitTakeOff, nullptr);
    } else {
        beginAction(kActionLevelFlight, nullptr);
    }
    // 8.
    pendingCalls = 0;
    if (flightState != nullptr) {
        if ((flightState->flags & kFlightGunsSelected) != 0) pendingCalls |= kCallGunEmpty;
        if ((flightState->weaponState & 0x38) != 0) pendingCalls |= kCallMissilesGone;
    }
    pendingCalls |= kCallFuel | kCallHit;
}

int AircraftAIClass::beginAction(int32_t action, void* argument) {
    // 1, 2.
    const int32_t previous = action_;
    int result = 0;
    switch (action) {
    case kActionLevelFlight: result = startLevelFlight(argument); break;
    case kActionWaypoint: result = startWaypoint(argument); break;
    case kActionFormation: result = startFormation(argument); break;
    case kActionTaxi: result = startTaxi(argument); break;
    case kActionTaxiRotate: result = startTaxiRotate(argument); break;
    case kActionWaitTakeOff: result = startWaitTakeOff(argument); break;
    case kActionTakeOff: result = startTakeOff(argument); break;
    case kActionTakeOffRotate: result = startTakeOffRotate(argument); break;
    case kActionCarrierTakeOff: result = startCarrierTakeOff(argument); break;
    case kActionRtb: result = startRtb(argument); break;
    case kActionFac: result = startFac(argument); break;
    case kActionLandLineup: result = startLandLineup(argument); break;
    case kActionLandTouchdown: result = startLandTouchdown(argument); break;
    case kActionLandStop: result = startLandStop(argument); break;
    default:
        if (!startCombatAction(action, argument, &result)) result = 0;
        break;
    }
    // 3.
    if (result == 0) {
        action_ = kActionLevelFlight;
        startLevelFlight(argument);
    } else if (result != 2) {
        action_ = action;
    }
    // 4.
    setControl(kInputGunTrigger, 0.0f);
    logBegun(previous);
    logPassPhase();
    return result;
}

void AircraftAIClass::runAction() {
    if (flightState == nullptr || owner_ == nullptr || owner_->body == nullptr) return;
    if (action_ == kActionWaypoint)
        runWaypoint();
    else if (action_ == kActionFormation)
        runFormation();
    else if (action_ == kActionTaxi)
        runTaxi();
    else if (action_ == kActionTaxiRotate)
        runTaxiRotate();
    else if (action_ == kActionWaitTakeOff)
        runWaitTakeOff();
    else if (action_ == kActionTakeOff)
        runTakeOff();
    else if (action_ == kActionTakeOffRotate)
        runTakeOffRotate();
    else if (action_ == kActionCarrierTakeOff)
        runCarrierTakeOff();
    else if (action_ == kActionRtb)
        runRtb();
    else if (action_ == kActionFac)
        runFac();
    else if (action_ == kActionLandLineup)
        runLandLineup();
    else if (action_ == kActionLandTouchdown)
        runLandTouchdown();
    else if (action_ == kActionLandStop)
        runLandStop();
    else if (!runCombatAction())
        runLevelFlight();
    limitControls();
    logPassPhase();
}

void AircraftAIClass::logPassPhase() {
    // The ground attacks on a target (ATG_LEVEL_BOMB .. ATG_AGM) keep their pass's phase; an
    // interrupting manoeuvre that hands back to the same pass and phase logs nothing.
    if (action_ < kActionAtgLevelBomb || action_ > kActionAtgAgm || owner_ == nullptr ||
        owner_->object == nullptr)
        return;
    if (action_ == loggedPassAction_ && attackPhase == loggedPassPhase_) return;
    loggedPassAction_ = action_;
    loggedPassPhase_ = attackPhase;
    const char* name = aiActionName(action_);
    dbgPrint("AI %d %s phase %d", static_cast<int>(owner_->object->getObjectID()),
             name != nullptr ? name : "?", static_cast<int>(attackPhase));
}

void AircraftAIClass::logBegun(int32_t previous) const {
    if (action_ == previous || owner_ == nullptr || owner_->object == nullptr) return;
    const char* name = aiActionName(action_);
    if (name != nullptr)
        dbgPrint("AI %d begins %s", static_cast<int>(owner_->object->getObjectID()), name);
    else
        dbgPrint("AI %d begins %d", static_cast<int>(owner_->object->getObjectID()),
                 static_cast<int>(action_));
}

int AircraftAIClass::startLevelFlight(void*) {
    const AIFlightGains& g = aircraftSettings().gains;
    desiredSpeed = typeData != nullptr ? typeData->flightControl.cruiseSpeed * trueAirspeedFactor() : 0.0f;
    // The body's height is the flight state's altitude, also before the aircraft's first step.
    if (action_ != kActionLevelFlight && owner_ != nullptr && owner_->body != nullptr)
        desiredAltitude = static_cast<float>(owner_->body->position.z);
    engaged = 0;
    maxPitch = g.maxPitchForAltitude;
    maxRoll = g.maxRollForHeading;
    maxThrottle = dryLimit();
    avoidGround = 1;
    holdAction_ = 0;
    return 1;
}

void AircraftAIClass::runLevelFlight() {
    const RigidBody& body = *owner_->body;
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    setAileron(-body.angles.z);
    holdAltitude(desiredAltitude - flightState->altitude);
    centreRudder();
}

MissionWaypoint* AircraftAIClass::groupWaypoint(int32_t index) {
    if (groupPart_ == nullptr || index < 0) return nullptr;
    void* record = nullptr;
    if (groupPart_->getWaypointRecord(index, &record) == -1) return nullptr;
    return static_cast<MissionWaypoint*>(record);
}

// A leader whose wingman is more than 300 m off flies the leg at the waypoint's own speed when that is
// below its cruise speed, so that the wingman can join: at cruise speed (its power kept back by a
// tenth) wingmen that took off 10 to 15 s after it closed at about 30 m/s from 4 to 5 km behind, and
// a circuit's four-ship was still kilometres apart when it turned onto its approach.
float AircraftAIClass::legSpeed() const {
    if (routeSource_ != nullptr || orbitObject == nullptr || currentWaypoint == nullptr ||
        currentWaypoint->speed <= 0.0f || !followerOff(orbitObject))
        return desiredSpeed;
    return std::fmin(desiredSpeed, currentWaypoint->speed * trueAirspeedFactor());
}

double AircraftAIClass::followerDistance(GameObject* follower) const {
    DVec3 p{};
    if (owner_ == nullptr || owner_->body == nullptr || !objectPosition(follower, &p)) return 0.0;
    const DVec3& own = owner_->body->position;
    return std::sqrt((p.x - own.x) * (p.x - own.x) + (p.y - own.y) * (p.y - own.y) +
                     (p.z - own.z) * (p.z - own.z));
}

// A follower counts as off while it is more than 300 m away (a finger four's outer slot lies 190 m
// from its lead) or its velocity differs from this aircraft's by more than 20 m/s (one settled in its
// slot holds the slot's speed; 16 m/s more on the outside of a 45 degree turn at 100 m/s, 160 m out):
// one passing close by or still making up its distance is not yet with it.
bool AircraftAIClass::followerOff(GameObject* follower) const {
    if (followerDistance(follower) > 300.0) return true;
    void* part = nullptr;
    if (follower == nullptr || owner_ == nullptr || owner_->body == nullptr ||
        follower->getInterface(kInterfaceMotionState, &part) == 0 || part == nullptr)
        return false;
    Vec3 v{};
    static_cast<MotionState*>(part)->getVelocity(&v);
    const Vec3& own = owner_->body->worldVelocity;
    const float dx = v.x - own.x, dy = v.y - own.y, dz = v.z - own.z;
    return dx * dx + dy * dy + dz * dz > 100.0f;
}

int AircraftAIClass::startWaypoint(void*) {
    const AIFlightGains& g = aircraftSettings().gains;
    maxPitch = g.maxPitchForAltitude;
    maxRoll = g.maxRollForHeading;
    maxThrottle = dryLimit();
    // A leader followed by a wingman keeps a tenth of its power back so that the wingman has some to
    // keep station with.
    if (routeSource_ == nullptr && orbitObject != nullptr) maxThrottle *= 0.9f;
    avoidGround = 1;
    holdAction_ = 0;
    if (!isPlayers()) {
        setSensorMode(1);
        clearTarget();
    }
    if (groupPart_ == nullptr) return 0;
    waypoint_ = groupPart_->getWaypoint();
    previousWaypoint = groupWaypoint(waypoint_ - 1);
    currentWaypoint = groupWaypoint(waypoint_);
    if (currentWaypoint == nullptr) return 0;
    for (int i = 0; i < 3; ++i) destination[i] = currentWaypoint->position[i];
    const DVec3 d{destination[0], destination[1], destination[2]};
    desiredHeading = bearingTo(&d);
    desiredAltitude = static_cast<float>(destination[2]);
    desiredSpeed = typeData != nullptr ? typeData->flightControl.cruiseSpeed * trueAirspeedFactor() : 0.0f;
    return 1;
}

void AircraftAIClass::runWaypoint() {
    if (groupPart_ == nullptr) return;
    // 1.
    if (groupPart_->getWaypoint() != waypoint_) startWaypoint(nullptr);
    const RigidBody& body = *owner_->body;
    // 2. The leg's altitude profile, and the vertical speed it asks for at the aircraft's speed along
    // the leg (fed forward, so that the height error need not hold the climb or the descent).
    const double sx = destination[0] - body.position.x, sy = destination[1] - body.position.y;
    float climbRate = 0.0f;
    if (previousWaypoint != nullptr && currentWaypoint != nullptr) {
        double z0 = previousWaypoint->position[2];
        if (previousWaypoint->command == 5) z0 += 150.0;
        const double s = std::sqrt(sx * sx + sy * sy);
        const double lx = destination[0] - previousWaypoint->position[0];
        const double ly = destination[1] - previousWaypoint->position[1];
        const double l = std::sqrt(lx * lx + ly * ly);
        if (l <= s) {
            desiredAltitude = static_cast<float>(z0);
        } else {
            desiredAltitude = static_cast<float>((z0 - destination[2]) * s / l + destination[2]);
            if (s > 1.0) {
                const double closing = (body.worldVelocity.x * sx + body.worldVelocity.y * sy) / s;
                climbRate = static_cast<float>((destination[2] - z0) / l * std::fmax(closing, 0.0));
            }
        }
    } else {
        desiredAltitude = static_cast<float>(destination[2]);
    }
    // 3. Never below 166.67 m over the ground under the aircraft.
    const float floor = flightState->altitude - flightState->heightAboveGround + 166.67f;
    if (desiredAltitude < floor) {
        desiredAltitude = floor;
        climbRate = 0.0f;
    }
    // 4. The heading is the bearing taken when the leg was begun (each decision begins it again).
    setThrottle(legSpeed() - owner_->forwardSpeed);
    steerHeading(desiredHeading - body.angles.y);
    holdAltitude(desiredAltitude - flightState->altitude, climbRate);
    applyPitchCorrection();
    centreRudder();
}
