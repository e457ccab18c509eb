// The per-step flying of the attacks on an air target and of the pursuits: the aim line, steering
// onto it, the gun's aim assist and bursts, missile and rocket release, the speed that keeps the
// range, and the pursuit curves that bring the pilot behind its target.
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

const AIFlightGains& gains() { return aircraftSettings().gains; }

float targetSpeed(GameObject* target) {
    if (ObjectInfo* info = infoOf(target)) {
        const float v = info->getForwardSpeed();
        if (std::isfinite(v)) return v;
    }
    return 0.0f;
}

// The shaped pitch error of the pursuits: k = 1 - |forward z| (negated inverted) softens a nose-down
// error and sharpens a nose-up one.
float shapePitch(float e, const RigidBody& body) {
    float k = 1.0f - std::fabs(body.orientation.forward.z);
    if (body.orientation.up.z < 0.0f) k = -k;
    if (e <= 0.0f) return k * e;
    if (k <= e) return 1.0f;
    return e / k;
}

}  // namespace

bool AircraftAIClass::aimLine(Vec3* line, float* distance, float boresight) {
    if (target_ == nullptr || motionOf(target_) == nullptr || owner_ == nullptr || owner_->body == nullptr)
        return false;
    Vec3 w;
    float d = ballisticLeadPoint(&w, target_, 0.001f, 0.0f);
    if (!std::isfinite(d)) return false;
    if (d > 1.0f) vecScale(w, 1.0f / vecLength(w), w);
    Vec3 b;
    owner_->body->worldToBodyVector(b, w);
    // Into the weapon's axes: its axis lies boresight above the body's forward axis.
    if (boresight != 0.0f) {
        const float c = std::cos(boresight), s = std::sin(boresight);
        const float y = b.y * c + b.z * s;
        const float z = b.z * c - b.y * s;
        b.y = y;
        b.z = z;
    }
    *line = b;
    *distance = d;
    return true;
}

// Bank-to-target steering of the gun, the rockets and the rear-aspect missile (weight kind 0:
// rear-aspect, 1: gun and rockets); the pitch demand it formed (its sign decides the correction).
static float bankWeight(const Vec3& l, int kind) {
    if (kind == 0) return clampf(std::fabs(l.x), 0.0f, 1.0f);
    return std::fmin(2.0f * (l.x * l.x + l.z * l.z), 1.0f);
}

// The speed band table of the gun (inner 500 m, outer 1400 m) and the rockets (1000 m, 2000 m).
static float attackSpeedError(float d, float c, float vt, float own, float wanted, float inner, float outer,
                              bool rockets) {
    const float d2 = d * d;
    float demand;
    if (d >= outer) {
        demand = wanted;
        if (c > 0.0f) {
            const float add = rockets ? std::fmin(d2 * 0.0001f, wanted) : d2 * 0.0001f;
            demand = std::fmax(wanted, vt) + c * add;
        }
    } else if (d >= inner) {
        demand = vt;
        if (c > 0.0f) demand = vt + (d2 - inner * inner) * c * 0.0001f;
    } else if (d >= inner - (rockets ? 500.0f : 450.0f)) {
        demand = vt;
        if (own > vt) demand = vt + (d2 - inner * inner) * 0.001f;
    } else {
        return own > vt ? -own : 0.0f;
    }
    return demand - own;
}

void AircraftAIClass::runGunAttack() {
    Vec3 l;
    float d = 0.0f;
    const float boresight = typeData != nullptr ? typeData->flightControl.gunBoresightAngle : 0.0f;
    if (!aimLine(&l, &d, boresight)) {
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    RigidBody& body = *owner_->body;
    const float dt = owner_->stepTime;
    // The aim assist: the nose turned towards the line, more the closer the target; the flight path
    // is left as it is.
    if (d < 1400.0f) {
        const float r = (1.0f - d * d / 1960000.0f) * dt * 0.05f;
        const float pitch = clampf(std::atan2(l.z, l.y), -r, r);
        const float yaw = clampf(std::atan2(l.x, l.y), -r, r);
        Matrix3 m = body.orientation;
        Vec3 f{m.forward.x + std::tan(pitch) * m.up.x + std::tan(yaw) * m.right.x,
               m.forward.y + std::tan(pitch) * m.up.y + std::tan(yaw) * m.right.y,
               m.forward.z + std::tan(pitch) * m.up.z + std::tan(yaw) * m.right.z};
        const float n = vecLength(f);
        if (n > 0.0f && std::isfinite(n)) {
            vecScale(f, 1.0f / n, f);
            Vec3 right;
            vecCross(right, f, m.up);
            const float rn = vecLength(right);
            if (rn > 0.0f) {
                vecScale(right, 1.0f / rn, right);
                Vec3 up;
                vecCross(up, right, f);
                m.right = right;
                m.forward = f;
                m.up = up;
                body.setOrientationMatrix(m);
            }
        }
    }
    // The bursts.
    float walk = 0.0f;
    if (control(kInputGunTrigger) == 1.0f) {
        burstTimer += dt;
        if (burstTimer > burstShare)
            setControl(kInputGunTrigger, 0.0f);
        else if (burstShare > 0.0f)
            walk = (burstTimer / burstShare) * 0.25f * (burstWalkDown == 1 ? -1.0f : 1.0f);
    } else if (burstTimer == 0.0f && skillRow != nullptr && d < 1400.0f - 100.0f * skillLevel_ &&
               l.y > skillRow->cannonFireAngleCos) {
        setControl(kInputGunTrigger, 1.0f);
        burstWalkDown = l.z < 0.0f ? 1 : 0;
        burstShare = skillLevel_ >= 1 && d > 500.0f ? 0.25f : 0.5f;
    }
    // Steering and speed.
    steerOntoLine(l, 1, walk);
    const float c = l.y;
    setThrottle(attackSpeedError(d, c, targetSpeed(target_), owner_->forwardSpeed, desiredSpeed, 500.0f,
                                 1400.0f, false));
}

void AircraftAIClass::runAtaRocketAttack() {
    Vec3 l;
    float d = 0.0f;
    const float boresight = typeData != nullptr ? typeData->flightControl.rocketBoresightAngle : 0.0f;
    if (!aimLine(&l, &d, boresight)) {
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    if (d < 1400.0f - 100.0f * skillLevel_) {
        actionTimer -= owner_->stepTime;
        if (actionTimer < 0.0f) {
            actionTimer = 0.05f;
            if (l.y > std::cos((2.0f - 0.25f * skillLevel_) * kDegree))
                flightState->flags |= kFlightReleaseStore;
        }
    }
    steerOntoLine(l, 1, 0.0f);
    setThrottle(attackSpeedError(d, l.y, targetSpeed(target_), owner_->forwardSpeed, desiredSpeed, 1000.0f,
                                 2000.0f, true));
    setControl(kInputYaw, 0.0f);
}

void AircraftAIClass::steerOntoLine(const Vec3& l, int kind, float walk) {
    const RigidBody& body = *owner_->body;
    const AIFlightGains& g = gains();
    Vec3 angles{0.0f, 0.0f, 0.0f};
    if (MotionState* m = motionOf(target_)) m->getAngles(&angles);
    const float b1 = std::atan2(l.x, l.z);
    // Matching the target: its bank, and half the heading difference with the line's sideways part.
    const float heading = wrapPi(angles.y - body.angles.y);
    const float b2 = wrapPi(angles.z - body.angles.z) + (0.5f * heading + l.x) * g.rollForHeading * 0.5f;
    const float w = bankWeight(l, kind);
    const float bank = clampRoll(w * b1 + (1.0f - w) * b2);
    setAileron(bank);
    float demand;
    if (kind == 0) {
        setControl(kInputYaw, l.x);
        demand = 2.0f * std::atan2(l.z, l.y);
        setElevator(demand);
    } else {
        setControl(kInputYaw, l.x * 0.5f);
        demand = clampf(5.0f * std::atan2(l.z, l.y), -1.0f, 1.0f);
        setControl(kInputPitch, -g.elevatorDeltaPitch * (demand + walk) -
                                    2.0f * g.elevatorPitchRate * body.angularVelocity.x);
    }
    finishAim(demand, bank);
}

// Step 7 of the attack steering: the aiming error, and the nose held down by the bank while pulling.
void AircraftAIClass::finishAim(float demand, float bank) {
    setControl(kInputPitch, control(kInputPitch) - launchMark);
    if (demand > 0.0f) {
        pitchCorrection = std::fabs(bank) * gains().pitchForRoll;
        setControl(kInputPitch, control(kInputPitch) - pitchCorrection);
    }
}

// Missile release in the cone of the fire angle; returns after setting the timer to the next one.
void AircraftAIClass::releaseMissile(float cosine, float fireCos, float quick, float slow) {
    if (actionTimer <= 0.0f && releaseCounter < 2 && cosine > fireCos) {
        flightState->flags |= kFlightReleaseStore;
        actionTimer = releaseCounter == 0 && skillLevel_ >= 3 ? quick : slow;
    }
}

static float missileSpeedError(float d, float c, float vt, float own) {
    if (d >= 2000.0f) {
        float demand = vt;
        if (c > 0.0f) demand = vt + (d * d - 4000000.0f) * c * 0.0001f;
        return demand - own;
    }
    return own > vt ? -own : 0.0f;
}

void AircraftAIClass::runRqIrmAttack() {
    Vec3 l;
    float d = 0.0f;
    if (!aimLine(&l, &d, 0.0f)) {
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    if (actionTimer > 0.0f) actionTimer -= owner_->stepTime;
    if (skillRow != nullptr) releaseMissile(l.y, skillRow->rqirmFireAngleCos, 5.0f, 20.0f);
    steerOntoLine(l, 0, 0.0f);
    setThrottle(missileSpeedError(d, l.y, targetSpeed(target_), owner_->forwardSpeed));
}

void AircraftAIClass::runAsIrmAttack() {
    Vec3 l;
    float d = 0.0f;
    if (!aimLine(&l, &d, 0.0f)) {
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    if (actionTimer > 0.0f) actionTimer -= owner_->stepTime;
    if (skillRow != nullptr) releaseMissile(l.y, skillRow->asirmFireAngleCos, 5.0f, 20.0f);
    const float bank = gains().rollForHeading * l.x * 0.5f;
    setAileron(bank);
    setControl(kInputYaw, l.x * 0.5f);
    const float demand = 2.0f * std::atan2(l.z, l.y);
    setElevator(demand);
    finishAim(demand, bank);
    setThrottle(missileSpeedError(d, l.y, targetSpeed(target_), owner_->forwardSpeed));
}

// The radar missile counts its release timer down as the infrared attacks do, so that a second
// missile may follow the first in one engagement.
void AircraftAIClass::runRhmAttack() {
    DVec3 p;
    if (!objectPosition(target_, &p) || owner_ == nullptr || owner_->body == nullptr) {
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    RigidBody& body = *owner_->body;
    Vec3 rel{static_cast<float>(p.x - body.position.x), static_cast<float>(p.y - body.position.y),
             static_cast<float>(p.z - body.position.z)};
    const float d = vecLength(rel);
    const Vec3& f = body.orientation.forward;
    const float c = d > 0.0f ? (rel.x * f.x + rel.y * f.y + rel.z * f.z) / d : 1.0f;
    if (actionTimer > 0.0f) actionTimer -= owner_->stepTime;
    if (d < flightState->weaponMaxRange) {
        maxRoll = c > kCos30 ? kPi / 4.0f : kHalfPi;
        if (std::fabs(body.angles.z) < 0.0872665f && skillRow != nullptr)
            releaseMissile(c, skillRow->rhmFireAngleCos, 10.0f, 60.0f);
    }
    runLeadPursuit();
    setControl(kInputYaw, 0.0f);
}

void AircraftAIClass::runPursuit(bool lead) {
    MotionState* motion = motionOf(target_);
    if (motion == nullptr || owner_ == nullptr || owner_->body == nullptr) return;
    RigidBody& body = *owner_->body;
    DVec3 tp;
    Vec3 tv, tf;
    motion->getPosition(&tp);
    motion->getVelocity(&tv);
    motion->getForwardVector(&tf);
    const float dx0 = static_cast<float>(tp.x - body.position.x),
                dy0 = static_cast<float>(tp.y - body.position.y);
    const Vec3& own = body.orientation.forward;
    const float a = own.x * tf.x + own.y * tf.y + own.z * tf.z;
    float t;
    float d;
    if (lead) {
        const float big = std::fmax(std::fabs(dx0), std::fabs(dy0));
        const float small = std::fmin(std::fabs(dx0), std::fabs(dy0));
        d = small < 1.1920929e-7f ? big : 0.96f * big + 0.4f * small;
        Vec3 closing = tv;
        if (a > 0.0f) {
            closing.x += a * body.worldVelocity.x;
            closing.y += a * body.worldVelocity.y;
            closing.z += a * body.worldVelocity.z;
        }
        const float speed = vecLength(closing);
        // A closing speed of 0 takes the cap.
        t = speed > 0.0f ? std::fmin(d / speed, 4.0f) : 4.0f;
    } else {
        d = std::sqrt(dx0 * dx0 + dy0 * dy0);
        t = std::fmin(d * d * 0.000032f - 2.0f, 2.0f);
    }
    DVec3 aim{tp.x - tv.x * t, tp.y - tv.y * t, tp.z - tv.z * t};
    if (skillLevel_ > 1) aim.z += (skillLevel_ - 1) * (lead ? 100.0 : 50.0);
    const float dx = static_cast<float>(aim.x - body.position.x),
                dy = static_cast<float>(aim.y - body.position.y);
    if (lead) {
        setControl(kInputThrottle, a > 0.0f ? 1.0f : dryLimit());
    } else {
        // h is how far ahead the aim point lies as a cosine (the horizontal forward axis against the
        // horizontal line to it): taken in metres it made the demand grow with the square of the range,
        // and the pilot closed at full power and overshot every pass.
        float demand = desiredSpeed;
        const float reach = std::sqrt(dx * dx + dy * dy) * std::sqrt(own.x * own.x + own.y * own.y);
        const float h = reach > 0.0f ? (own.x * dx + own.y * dy) / reach : 0.0f;
        const float vf = tv.x * own.x + tv.y * own.y + tv.z * own.z;
        if (h > 0.0f && vf > 0.0f)
            demand = std::fmax(desiredSpeed, targetSpeed(target_)) + 0.0002f * d * vf * h;
        setThrottle(demand - owner_->forwardSpeed);
        if (demand > owner_->forwardSpeed) pitchCorrection = 0.0f;
    }
    const float height = static_cast<float>(aim.z) - flightState->altitude;
    const float e = std::atan2(height, d) - body.angles.x;
    const float shaped = shapePitch(e, body);
    setElevator(shaped);
    if (!lead && shaped < 0.0f) pitchCorrection *= 0.5f;
    const float bearing = wrapPi(std::atan2(dx, dy) - body.angles.y);
    steerHeadingCombat(bearing, shaped);
    applyPitchCorrection();
    // The target far above and the nose well above the line to it: over the top inverted.
    if (height > 1000.0f && e < -kPi / 4.0f) {
        desiredPitch = body.angles.x + e;
        desiredRoll = bearing;
        beginAction(kActionInvertRoll, nullptr);
    }
}

void AircraftAIClass::runLeadPursuit() { runPursuit(true); }

void AircraftAIClass::runLagPursuit() { runPursuit(false); }
