// The per-step flying of the defensive turns, the roll over the top, the stall recovery, the pull
// away from the ground, the fall of a destroyed aircraft and the loose trail of combat formation.
#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/combat/combat_parts.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"

using namespace aicombat;

// Rolls the target into the plane of lift and then pulls towards it. Roll and pitch goals pass
// through clampRoll and clampPitch before the present angle is taken off, so the controls get a
// difference that respects those limits.
void AircraftAIClass::runDefensiveTurn() {
    DVec3 p;
    // Without a target position there is nothing to turn towards, so level flight takes over and
    // the step ends before a control is written.
    if (!objectPosition(target_, &p)) {
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    const RigidBody& body = *owner_->body;
    const Vec3 w{static_cast<float>(p.x - body.position.x), static_cast<float>(p.y - body.position.y),
                 static_cast<float>(p.z - body.position.z)};
    Vec3 b;
    body.worldToBodyVector(b, w);
    // The bank still missing until the target lies along the body's up axis: 0 when it is there,
    // positive when it is to the right.
    const float a = std::atan2(b.x, b.z);
    const float roll = body.angles.z;
    const float pitch = body.angles.x;
    setAileron(clampRoll(roll + a) - roll);
    if (b.y > 0.0f) {
        setElevator(std::fabs(a) < 1.0f
                        ? (clampPitch(pitch + std::atan2(b.z, b.y)) - pitch) * (1.0f - std::fabs(a))
                        : 0.0f);
    } else {
        // With the target behind, the turn becomes a climb that fades with the missing bank: 7 x
        // (1 - 0.5) = 3.5 at half a radian, and a flat 1 from one radian on.
        climbToAltitude(std::fabs(a) < 1.0f ? 7.0f * (1.0f - std::fabs(a)) : 1.0f);
    }
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    setControl(kInputYaw, 0.0f);
    checkStall();
}

void AircraftAIClass::runBreakTurn() {
    const RigidBody& body = *owner_->body;
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    setAileron(desiredRoll - body.angles.z);
    holdAltitude(desiredAltitude - flightState->altitude);
    setControl(kInputYaw, 0.0f);
    checkStall();
}

void AircraftAIClass::runInvertRoll() {
    const RigidBody& body = *owner_->body;
    const float r = wrapPi(body.angles.z);
    const bool positive = desiredRoll > 0.0f;
    // 162 degrees, not 180: the 18 degrees of margin keep the wrapped roll from jumping between pi
    // and -pi, where the aileron demand would change sign.
    setAileron((positive ? 2.8274333f : -2.8274333f) - r);
    const bool past = positive ? r > kHalfPi : r < -kHalfPi;
    // The pull starts once the roll is past 90 degrees and grows with it, reaching 72 degrees
    // (1.257) at the 162 degree goal.
    setElevator(past ? std::fabs(r) - kHalfPi : 0.0f);
    setControl(kInputYaw, 0.0f);
    setThrottle(0.0f);
    // Below the height it may begin at, the roll hands back at once: a dive steepened by it would
    // otherwise go on past the attack's break-off height into the ground.
    const bool low = flightState->heightAboveGround < 1000.0f;
    if (low || (body.angles.x < desiredPitch - 0.0872665f && std::fabs(r) > kHalfPi)) {
        // Copied before beginAction runs, because resumeAction is overwritten below to record that
        // the roll came before the resumed action.
        const int32_t next = resumeAction;
        beginAction(next, nullptr);
        resumeAction = kActionInvertRoll;
    }
}

void AircraftAIClass::runStallRecovery() {
    const RigidBody& body = *owner_->body;
    setAileron(-body.angles.z);
    setControl(kInputYaw, 0.0f);
    // The nose is pushed down to desiredPitch but not pulled up to it; a pull here would feed the
    // stall.
    if (desiredPitch < body.angles.x)
        setElevator(desiredPitch - body.angles.x);
    else
        setControl(kInputPitch, 0.0f);
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    pitchCorrection = 0.0f;
    // Both tests must hold: no stall left on the wing and enough speed, otherwise the resumed
    // action could stall again at once.
    if (flightState->stallFraction <= 0.0f && owner_->forwardSpeed > trueStallSpeed())
        beginAction(resumeAction, nullptr);
}

void AircraftAIClass::runAvoidGround() {
    const RigidBody& body = *owner_->body;
    const float roll = body.angles.z;
    setAileron(-roll);
    setControl(kInputYaw, 0.0f);
    // The pull fades with bank, because lift on a banked wing turns the aircraft instead of
    // raising it: half at 0.5 rad, none from 1 rad.
    setElevator(std::fabs(roll) < 1.0f ? (desiredPitch - body.angles.x) * (1.0f - std::fabs(roll)) : 0.0f);
    // Nose down and sinking, the speed goal is zero, so that power does not add to the dive.
    if (body.angles.x < 0.0f && body.worldVelocity.z < 0.0f)
        setThrottle(-owner_->forwardSpeed);
    else
        setThrottle(desiredSpeed - owner_->forwardSpeed);
    pitchCorrection = 0.0f;
}

void AircraftAIClass::runDestroyed() {
    const RigidBody& body = *owner_->body;
    setAileron(desiredRoll - body.angles.z);
    setElevator(desiredPitch - body.angles.x);
    setControl(kInputThrottle, 0.0f);
}

void AircraftAIClass::runCombatFormation() {
    // 1.
    GameObject* leader = combatLeader != nullptr ? combatLeader : routeSource_;
    MotionState* motion = motionOf(leader);
    if (motion == nullptr || damageOf(leader) >= 3) {
        beginAction(routeSource_ != nullptr ? kActionFormation : kActionLevelFlight, nullptr);
        return;
    }
    RigidBody& body = *owner_->body;
    // 2.
    DVec3 lp;
    Vec3 lv;
    motion->getPosition(&lp);
    motion->getVelocity(&lv);
    DVec3 aim{lp.x - lv.x * 5.0, lp.y - lv.y * 5.0, lp.z - lv.z * 5.0};
    // Higher skill flies higher above the trail point: 100 m for each level over 1, so level 3
    // adds 200 m.
    if (skillLevel_ > 1) aim.z += (skillLevel_ - 1) * 100.0;
    // 3.
    const float dx = static_cast<float>(aim.x - body.position.x),
                dy = static_cast<float>(aim.y - body.position.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    const Vec3& f = body.orientation.forward;
    const float h = dx * f.x + dy * f.y;
    const float vf = lv.x * f.x + lv.y * f.y + lv.z * f.z;
    // 4.
    const float vl = vecLength(lv);
    float demand = desiredSpeed;
    if (h > 0.0f && vf > 0.0f) {
        // From 500 m out the leader's speed is matched. Nearer, the term below is negative and
        // slows the closure: at 499 m dead ahead with vf = 200 it is about -20.
        if (d >= 500.0f)
            demand = vl;
        else if (d > 0.0f)
            demand = std::fmax(desiredSpeed, vl) +
                     std::fmin((d * d - 250000.0f) * 0.0001f, desiredSpeed) / d * vf * h;
    }
    setThrottle(demand - owner_->forwardSpeed);
    if (demand > owner_->forwardSpeed) pitchCorrection = 0.0f;
    // 5.
    const float e = std::atan2(static_cast<float>(aim.z) - flightState->altitude, d) - body.angles.x;
    if (e < 0.0f) pitchCorrection *= 0.5f;
    float k = 1.0f - std::fabs(f.z);
    if (body.orientation.up.z < 0.0f) k = -k;
    // Dividing happens just when k > e > 0, so a vertical or inverted attitude (k at or below 0)
    // gives a full pull of 1 instead. With k = 0.9 and e = 0.3 the result is 0.33.
    const float shaped = e <= 0.0f ? k * e : (k <= e ? 1.0f : e / k);
    setElevator(shaped);
    // 6.
    steerHeadingCombat(std::atan2(dx, dy) - body.angles.y, shaped);
    applyPitchCorrection();
}
