// The simple flight model (level 0): the stick sets the rotation rates, the throttle the forward
// force; the aircraft does not slip or sink, and it holds the ground while standing on it.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/module_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"

namespace {

using planeshared::kPi;

// Moves value toward target by at most step.
float approach(float value, float target, float step) {
    if (target > value + step) return value + step;
    if (target < value - step) return value - step;
    return target;
}

}  // namespace

void Aircraft::stepSimpleModel() {
    if ((state.stateBits & kStateMotionStopped) != 0) return;
    AircraftModuleValues& m = aircraftModule();
    ObjectModuleState& s = objectModuleState();
    WldInterface* wld = s.wld;
    const float dt = state.stepTime;
    if (!isRemoteCopy() && type_ != nullptr) {
        const FlightControlData& fc = type_->flightControl;
        const float mass = state.massSum;
        Vec3 vb = body.bodyVelocity;
        const float eas = m.densityRatioRoot * vb.y;
        // Without a stall speed there is no stall; the speed factors need a corner speed and some
        // airspeed.
        const float s0 = fc.stallSpeed > 0.0f ? std::fmax(0.0f, 1.0f - eas / fc.stallSpeed) : 0.0f;
        const float* c = flight_.controls;
        auto control = [&](int32_t i) { return c != nullptr && i < flight_.controlCount ? c[i] : 0.0f; };
        // 1. Ground states.
        const bool onGround = (flight_.flags & kFlightOnGround) != 0;
        // A standing aircraft is on its wheels even before they report contacts: its brakes hold it
        // against the engines' idle thrust.
        const bool wheels = flight_.wheelContacts > 0 || (flight_.flags & kFlightStanding) != 0;
        const bool overProvider =
            onGround && wld != nullptr && wld->wldIsOverHeightProvider(body.position.x, body.position.y) != 0;
        const bool braking =
            onGround && wheels && (flight_.flags & (kFlightWheelBrakes | kFlightBrakeHold)) != 0;
        // 2. Forces: gravity in the air, then only the forward force stays.
        if (!onGround) {
            Vec3 weight, bodyWeight;
            vecScale(weight, mass, s.gravityVector);
            body.worldToBodyVector(bodyWeight, weight);
            // With the gear down the weight is scaled by the share of it that points down the body's
            // z axis (a factor of at most 1): scaling it by that part itself, a force, would multiply
            // the weight by itself.
            const float weightLength = vecLength(bodyWeight);
            if ((flight_.flags & kFlightGearDown) != 0 && bodyWeight.z < 0.0f && weightLength > 0.0f)
                vecScale(bodyWeight, std::fabs(bodyWeight.z) / weightLength, bodyWeight);
            body.addForce(bodyWeight);
        }
        const float throttle = control(3) - 0.5f;
        float thrust;
        if (braking)
            thrust = -control_.thrustSum;
        else if (throttle <= 0.0f)
            thrust = vb.y * mass * throttle * 0.005f;
        else
            thrust =
                throttle * control_.thrustSum *
                ((flight_.flags & kFlightFlaps1) != 0 ? 0.6f
                                                      : ((flight_.flags & kFlightFlaps2) != 0 ? 0.0f : 1.0f));
        body.forceSum = Vec3{onGround ? body.forceSum.x : 0.0f, body.forceSum.y + thrust, 0.0f};
        // 3. Speed limits. In the air the aircraft flies where its nose points: the sideways and the
        // vertical parts of its body velocity go. (Without the vertical part gone a pitch would turn
        // the body alone: the velocity keeps its world direction, and a nose pulled up flew on level
        // or sank under the forward force along the raised nose.)
        if (!onGround) vb.x = vb.z = 0.0f;
        const float maxSpeed = fc.maxSpeedSL * m.inverseDensityRatioRoot;
        if (vb.y > maxSpeed) vb.y = maxSpeed;
        if (m.inverseSpeedOfSound > 0.0f && vb.y > fc.machLimit / m.inverseSpeedOfSound)
            vb.y = fc.machLimit / m.inverseSpeedOfSound;
        body.setBodyVelocity(vb);
        body.momentSum = Vec3{0.0f, 0.0f, 0.0f};
        // 4. Rate targets.
        const float upZ = body.orientation.up.z;
        const float stick = control(0);
        const float cPitch = mathClamp(-1.0f, 1.0f, (std::fabs(upZ) - 1.0f) * 0.25f + stick);
        float f6 = 0.0f, f7 = 1.0f;
        if (fc.cornerSpeed > 0.0f && eas > 0.0f) {
            if (eas < fc.cornerSpeed) {
                f6 = (1.0f - s0) * eas / fc.cornerSpeed;
                f7 = f6;
            } else {
                f6 = (1.0f - s0) * fc.cornerSpeed / eas;
                f7 = 1.0f;
            }
        }
        float q, p, r;
        if (stick >= 0.0f) {
            flight_.loadFactor = 1.0f - 4.0f * cPitch * f7;
            q = -0.3f * cPitch * f6;
        } else {
            flight_.loadFactor = 1.0f - (fc.maxG - 1.0f) * cPitch * f7;
            q = -0.08f * cPitch * fc.maxG * f6;
        }
        // The roll rate by the type's class (its role: fighter, attack, bomber, transport).
        static const float kRollRates[4] = {1.8f, 1.6f, 0.8f, 0.7f};
        const int32_t rollClass = type_->missionData.role;
        const float k = rollClass >= 0 && rollClass < 4 ? kRollRates[rollClass] : 0.0f;
        p = (1.0f - s0) * control(1) * k;
        r = control(2) * -0.05f;
        if (!onGround && s0 > 0.0f) {
            float sink = s0;
            if ((flight_.flags & kFlightFlaps1) != 0) sink *= 0.6667f;
            if ((flight_.flags & kFlightFlaps2) != 0) sink *= 0.3333f;
            q -= upZ * sink;
            r += body.orientation.up.y * sink;
        }
        if (onGround) {
            q *= 1.0f - s0;
            p = 0.0f;
            r *= wheels ? s0 + 1.0f : 1.0f - s0;
            // (A moving deck's own velocity is taken off here once the ships carry aircraft.)
            if (braking) {
                const float factor = (flight_.flags & kFlightBrakeHold) != 0 && overProvider ? -1.0f : -0.5f;
                Vec3 brake;
                vecScale(brake, factor * mass, body.bodyVelocity);
                body.addForce(brake);
            }
        }
        // 5. The body's rates move toward the targets.
        Vec3& w = body.angularVelocity;
        w.x = approach(w.x, q, 0.25f * kPi * dt);
        w.y = approach(w.y, p, 2.0f * kPi / 3.0f * dt);
        w.z = r;
    } else {
        body.forceSum = Vec3{0.0f, 0.0f, 0.0f};
        body.momentSum = Vec3{0.0f, 0.0f, 0.0f};
    }
    // 6. Final steps.
    body.setMass(state.massSum);
    body.setInertia(Vec3{state.stepSums[0], state.stepSums[1], state.stepSums[2]});
    body.integrate(dt);
    if ((flight_.flags & kFlightOnGround) != 0 && wld != nullptr && type_ != nullptr) {
        const float ground = wld->wldGetGroundHeight(body.position.x, body.position.y) + type_->groundHeight;
        const float stall = type_->flightControl.stallSpeed;
        const bool slow = m.densityRatioRoot * body.bodyVelocity.y < stall;
        if (body.position.z < ground || slow) body.position.z = ground;
        if (slow) {
            Vec3 angles = body.angles;
            angles.x = type_->onGroundPitchAngle;
            body.setAngles(angles);
            body.setBodyVelocity(body.bodyVelocity);
        }
    }
    clampToWorldArea(wld);
    updateHeadingAndSpeed();
    if (wld != nullptr) wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
}
