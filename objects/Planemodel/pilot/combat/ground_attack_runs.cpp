// The per-step flying of the ground attacks: level bombing on a heading, the guided-missile passes,
// and the attack runs of dive bombs, rockets and the gun with their aim, release and break-off.
#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/combat/combat_parts.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"

using namespace aicombat;

namespace {

// The largest bank at which level bombs, guided missiles and dive bombs are released.
constexpr float kFiveDegrees = 0.0872665f;

}  // namespace

void AircraftAIClass::runLevelBomb() {
    const RigidBody& body = *owner_->body;
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    holdAltitude(desiredAltitude - flightState->altitude);
    steerHeading(desiredHeading - body.angles.y);
    applyPitchCorrection();
    setControl(kInputYaw, 0.0f);
    actionTimer -= owner_->stepTime;
    // The timer runs on below zero while the bank is too large, so an overdue bomb drops on the
    // first step with the wings nearly level.
    if (actionTimer < 0.0f && std::fabs(body.angles.z) < kFiveDegrees) {
        attackFlag = 1;
        actionTimer = profile(0).releaseInterval;
        // A group part gets the release as a command; an aircraft without one raises its own
        // release flag.
        if (groupPart_ != nullptr)
            groupPart_->executeCommand(12, -1, nullptr);
        else
            flightState->flags |= kFlightReleaseStore;
    }
    // With the last bomb gone the action no longer needs holding, and another may replace it.
    if ((flightState->weaponState & kBombs) == 0) holdAction_ = 0;
}

void AircraftAIClass::runAtgLevelBomb() {
    if (target_ == nullptr && groundTargetId == kNoObject) {
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    const RigidBody& body = *owner_->body;
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    holdAltitude(desiredAltitude - flightState->altitude);
    steerHeadingCombat(desiredHeading - body.angles.y, 0.0f);
    applyPitchCorrection();
    setControl(kInputYaw, 0.0f);
    // The egress uses the same steering as the run, so the step ends here when there is nothing to
    // release.
    if (attackPhase != 1 || (flightState->weaponState & kBombs) == 0) return;
    actionTimer -= owner_->stepTime;
    if (actionTimer < 0.0f && std::fabs(body.angles.z) < kFiveDegrees) {
        const AttackProfileData& a = profile(0);
        attackFlag = 1;
        actionTimer = a.releaseInterval;
        flightState->flags |= kFlightReleaseStore;
        ++releaseCounter;
        // The drop that completes the count starts the egress in the same step. A count of 4 at
        // 0.5 s spacing takes 1.5 s from first to last.
        if (releaseCounter >= a.releaseCount) {
            attackPhase = 2;
            attackFlag = 0;
        }
    }
}

void AircraftAIClass::runAtgMissile() {
    if (target_ == nullptr && groundTargetId == kNoObject) {
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    const RigidBody& body = *owner_->body;
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    holdAltitude(desiredAltitude - flightState->altitude);
    const float e = wrapPi(desiredHeading - body.angles.y);
    steerHeadingCombat(e, 0.0f);
    applyPitchCorrection();
    setControl(kInputYaw, 0.0f);
    if (attackPhase != 1) return;
    const double dx = destination[0] - body.position.x, dy = destination[1] - body.position.y,
                 dz = destination[2] - body.position.z;
    const float d2 = static_cast<float>(dx * dx + dy * dy + dz * dz);
    const bool arm = action_ == kActionAtgArm;
    const float minRange = flightState->weaponMinRange, maxRange = flightState->weaponMaxRange;
    // An anti-radiation pass turns away when it is both close and out of missiles. The other
    // guided pass does so on either condition.
    if ((arm && d2 < profile(2).pullOutRangeSquared && (flightState->weaponState & kAntiRadiation) == 0) ||
        (!arm && (d2 < minRange * minRange || (flightState->weaponState & kGuided) == 0))) {
        attackPhase = 2;
        attackFlag = 0;
        return;
    }
    // attackFlag stops a second order on the following steps. The allowed heading error grows with
    // skill: level 3 gives 1 + 0.6 = 1.6 degrees.
    if (releaseCounter == 0 && attackFlag == 0 && std::fabs(body.angles.z) < kFiveDegrees &&
        d2 < maxRange * maxRange && std::fabs(e) <= (1.0f + 0.2f * skillLevel_) * kDegree) {
        flightState->flags |= kFlightReleaseStore;
        attackFlag = 1;
    }
}

void AircraftAIClass::runAttackRun() {
    const bool dive = action_ == kActionAtgDiveBomb, rockets = action_ == kActionAtgRocketAttack,
               strafe = action_ == kActionAtgStrafe;
    const AttackProfileData& a = profile(dive ? 1 : (rockets ? 2 : 3));
    // 1.
    if (target_ == nullptr && groundTargetId == kNoObject) {
        if (attackPhase == 1) radioAttackRun(72);
        attackPhase = 2;
        attackFlag = 0;
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    RigidBody& body = *owner_->body;
    const float dt = owner_->stepTime;
    // Kept so that the break-off call at the end goes out once, on the step where the run turns
    // into the egress.
    const int32_t phaseBefore = attackPhase;
    // 2.
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    auto cruise = [&]() {
        holdAltitude(desiredAltitude - flightState->altitude);
        steerHeadingCombat(desiredHeading - body.angles.y, 0.0f);
    };
    if (attackPhase != 1) {
        cruise();
        return;
    }
    // 3. The aim line.
    Vec3 w;
    float d;
    const float k = rockets ? 0.0022f : 0.001f;
    // A target object gets a lead for its motion. Dives and mission targets use the fixed
    // destination, which for a dive already holds the raised aim from startAttackRun.
    if (!dive && target_ != nullptr) {
        d = ballisticLeadPoint(&w, target_, k, 0.0f);
    } else {
        const DVec3 at{destination[0], destination[1], destination[2]};
        aimPointAt(&w, &at, dive ? 0.0f : k);
        d = vecLength(w);
    }
    // A non-finite aim would reach the controls and the body's angles, so the step falls back to
    // plain cruising.
    if (!std::isfinite(d)) {
        cruise();
        return;
    }
    if (d > 1.0f) vecScale(w, 1.0f / vecLength(w), w);
    Vec3 l;
    body.worldToBodyVector(l, w);
    float boresight = 0.0f;
    if (typeData != nullptr) {
        if (rockets) boresight = typeData->flightControl.rocketBoresightAngle * 0.5f;
        if (strafe) boresight = typeData->flightControl.gunBoresightAngle;
    }
    if (boresight != 0.0f) {
        const float c = std::cos(boresight), s = std::sin(boresight);
        // Turns the line by the boresight angle about the body's side axis. A target dead ahead
        // with 0.05 rad reads 0.05 low, so the nose settles below it and a weapon mounted that
        // much higher points at it.
        const float y = l.y * c + l.z * s;
        l.z = l.z * c - l.y * s;
        l.y = y;
    }
    if (l.y <= 0.0f) {
        cruise();
        return;
    }
    // 4. Steering.
    setControl(kInputYaw, l.x * 0.5f);
    // The walk shifts the aim during a release so that the hits spread along the ground: 1 degree
    // per bomb, half a degree per rocket, and up to 2 degrees over a gun burst.
    float walk = 0.0f;
    if (dive) walk = releaseCounter * kDegree;
    if (rockets) walk = releaseCounter * 0.5f * kDegree * (burstWalkDown != 0 ? -1.0f : 1.0f);
    // A strafing walk needs a burst length: without one (a ReleaseInterval of 0) there is no walk.
    if (strafe && burstShare > 0.0f) walk = (burstTimer / burstShare) * 2.0f * kDegree;
    const float p = std::atan2(l.z, l.y) + launchMark + walk;
    const AIFlightGains& g = aircraftSettings().gains;
    // The pitch term saturates at 0.2 rad of error, where 5 x 0.2 = 1. The angular-velocity term
    // damps the motion so the nose does not swing through the line.
    setControl(kInputPitch, -g.elevatorDeltaPitch * clampf(5.0f * p, -1.0f, 1.0f) -
                                2.0f * g.elevatorPitchRate * body.angularVelocity.x);
    const float heading = std::atan2(l.x, l.y);
    steerHeadingCombat(heading, p);
    applyPitchCorrection();
    // 5. Break-off.
    const float floor = strafe ? a.pullOutAlt - 2.0f * body.worldVelocity.z : a.pullOutAlt;
    if (d * d < a.pullOutRangeSquared || flightState->heightAboveGround < floor ||
        (rockets && (flightState->weaponState & kRockets) == 0)) {
        attackPhase = 2;
        attackFlag = 0;
    }
    // 6-8. Release.
    if (rockets) {
        actionTimer -= dt;
        if (actionTimer < 0.0f && d * d < a.releaseRangeSquared) {
            if (releaseCounter < a.releaseCount) {
                actionTimer = a.releaseInterval;
                // The first rocket waits until the line is within 10 degrees of the nose; the rest
                // of the salvo follows without that test.
                if (releaseCounter > 0 || l.y > std::cos(10.0f * kDegree)) {
                    // The direction is fixed by the first rocket, so that the walk does not
                    // reverse within a salvo.
                    if (releaseCounter == 0) burstWalkDown = l.z < 0.0f ? 1 : 0;
                    flightState->flags |= kFlightReleaseStore;
                    ++releaseCounter;
                }
            }
            if (releaseCounter >= a.releaseCount) {
                releaseCounter = 0;
                // The pause before the next salvo grows with distance: 2000 m gives 3.52 s.
                actionTimer = d * 0.00176f;
            }
        }
    } else if (dive) {
        if (attackFlag == 0) {
            if (flightState->altitude < actionTimer && std::fabs(body.angles.z) < kFiveDegrees &&
                l.y > 0.5f) {
                // From here the timer changes from an altitude to seconds. Zero makes the first
                // bomb fall in this same step, as dt is taken off just below.
                actionTimer = 0.0f;
                attackFlag = 1;
            }
        }
        if (attackFlag == 1 && releaseCounter < releaseCount) {
            actionTimer -= dt;
            if (actionTimer < 0.0f) {
                actionTimer = a.releaseInterval;
                flightState->flags |= kFlightReleaseStore;
                ++releaseCounter;
            }
        }
    } else {
        if (control(kInputGunTrigger) == 1.0f) {
            burstTimer += dt;
            // burstTimer stays above zero after the burst, which blocks another one until
            // startAttackRun resets it.
            if (burstTimer > burstShare) setControl(kInputGunTrigger, 0.0f);
        } else if (burstTimer == 0.0f) {
            const float extra = d * d - a.releaseRangeSquared;
            if (extra >= 0.0f && extra <= 25000000.0f && l.y > std::cos(10.0f * kDegree)) {
                setControl(kInputGunTrigger, 1.0f);
                burstWalkDown = 0;
                // Remembers the burst length, which ends the burst and also scales the walk above.
                burstShare = a.releaseInterval;
            }
        }
    }
    // 9. The aim assist turns pitch and heading towards the line.
    const float r = (strafe ? (skillLevel_ + 4.0f) : (2.0f + 0.8f * skillLevel_)) * dt * kDegree;
    Vec3 angles = body.angles;
    angles.x += clampf(std::atan2(l.z, l.y), -r, r);
    angles.y += clampf(heading, -r, r);
    // The angles are written straight to the body, past the controls, so a non-finite value must
    // not get through.
    if (std::isfinite(angles.x) && std::isfinite(angles.y)) body.setAngles(angles);
    // 10. Steepening over the top: a line more than 15 degrees below the nose is rolled onto inverted.
    if (attackPhase != 2 && std::fabs(heading) < kHalfPi && p < -0.2617994f) {
        // runInvertRoll takes the rolling side from the sign of desiredRoll, and stops once the
        // pitch is 5 degrees below desiredPitch.
        desiredRoll = heading;
        // The goal is the line's own pitch, but not steeper than diveAngle: a pitch of -0.3 and p
        // of -0.4 give -0.7, or -0.6 with a diveAngle of 0.6.
        desiredPitch = std::fmax(-a.diveAngle, body.angles.x + p);
        beginAction(kActionInvertRoll, nullptr);
    }
    // 11.
    if (phaseBefore == 1 && attackPhase == 2) radioAttackRun(72);
}
