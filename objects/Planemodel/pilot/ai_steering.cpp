// The pilot's steering: the laws that turn a wanted heading, altitude, speed, pitch or bank into the
// aircraft's control inputs with the [AIData] gains, the heading assist and the straight-line move.
// A value that is not finite (a gain of NaN, a step without time) never reaches the controls.
#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"

namespace {

using planeshared::kDegree;
using planeshared::kHalfPi;
using planeshared::kPi;

float clampTo(float v, float limit) { return v > limit ? limit : (v < -limit ? -limit : v); }

const AIFlightGains& gains() { return aircraftSettings().gains; }

}  // namespace

void AircraftAIClass::setElevator(float e) {
    const RigidBody& body = *owner_->body;
    setControl(kInputPitch,
               -gains().elevatorDeltaPitch * e - gains().elevatorPitchRate * body.angularVelocity.x);
}

void AircraftAIClass::setAileron(float e) {
    const RigidBody& body = *owner_->body;
    setControl(kInputRoll, gains().aileronDeltaRoll * e + gains().aileronRollRate * body.angularVelocity.y);
}

// The heading error's rate; 0 without a step time.
static float errorRate(float e, float last, const FlightState* f) {
    const float inverse = f != nullptr ? f->inverseStepTime : 0.0f;
    if (!(inverse > 0.0f) || !std::isfinite(inverse)) return 0.0f;
    return -(e - last) * inverse;
}

float AircraftAIClass::steerHeading(float e) {
    RigidBody& body = *owner_->body;
    const AIFlightGains& g = gains();
    // 1.
    e = mathWrapAngle(e);
    const float r = errorRate(e, lastHeadingError, flightState);
    // 2.
    const float a = std::fabs(e);
    float demand, limit;
    bool coupling = true;
    if (a < 0.0872664601f) {
        demand = 0.5f * g.rollForHeading * e + 10.0f * g.rollForHeadingRate * r;
        limit = std::fmin(maxRoll, 0.17453292f);
        coupling = false;
    } else if (a < 0.785398185f) {
        demand = g.rollForHeading * e + g.rollForHeadingRate * r;
        limit = std::fmin(maxRoll, 2.0f * a);
    } else {
        demand = g.rollForHeading * e;
        limit = maxRoll;
    }
    // 3.
    const float height = flightState->heightAboveGround;
    if (height < 250.0f) limit *= height * 0.004f;
    // 4.
    const float roll = body.angles.z;
    setAileron(clampTo(demand, limit) - roll);
    // 5.
    if (coupling) {
        const float u = body.orientation.up.z;
        if ((e > 0.0f && roll > 0.0f) || (e < 0.0f && roll < 0.0f)) {
            pitchCorrection += u > 0.5f ? g.pitchForRoll * (1.0f / u - 1.0f) : g.pitchForRoll;
            if (control(kInputPitch) > u) setControl(kInputPitch, u);
        } else {
            setControl(kInputPitch, control(kInputPitch) * std::fabs(u));
        }
    }
    // 6. The heading assist: at most 1 degree a second towards the wanted heading.
    const float step = owner_->stepTime * kDegree;
    Vec3 angles = body.angles;
    if (e > step)
        angles.y += step;
    else if (e < -step)
        angles.y -= step;
    else
        angles.y += e;
    if (std::isfinite(angles.y)) body.setAngles(angles);
    // 7.
    lastHeadingError = e;
    return e;
}

float AircraftAIClass::steerHeadingCombat(float e, float p) {
    RigidBody& body = *owner_->body;
    const AIFlightGains& g = gains();
    e = mathWrapAngle(e);
    const float r = errorRate(e, lastHeadingError, flightState);
    float L = maxRoll;
    const float height = flightState->heightAboveGround;
    if (height < 250.0f) L *= height * 0.004f;
    float limit;
    if (std::fabs(e) >= kHalfPi)
        limit = kHalfPi;
    else if (p < -0.5f)
        limit = 2.3561945f;
    else if (p < 0.0f)
        limit = (90.0f - 90.0f * p) * kDegree;
    else
        limit = L * std::fmax(1.0f - p, 0.5f);
    const float roll = body.angles.z;
    setAileron(clampTo(g.rollForHeading * e + g.rollForHeadingRate * r, limit) - roll);
    const float u = body.orientation.up.z;
    const float level = static_cast<float>(skillLevel_);
    if ((e > 0.0f && roll > 0.0f) || (e < 0.0f && roll < 0.0f)) {
        float k = (1.0f + 0.3f * level) * g.pitchForRoll;
        if (std::fabs(u) > 0.5f) k *= 1.0f / std::fabs(u) - 1.0f;
        if (k > 0.0f) {
            if (pitchCorrection >= 0.0f)
                pitchCorrection += k;
            else
                pitchCorrection = k;
        }
        if (control(kInputPitch) > u) setControl(kInputPitch, u);
    } else {
        setControl(kInputPitch, control(kInputPitch) * std::fabs(u));
    }
    const float step = (1.0f + 0.4f * level) * owner_->stepTime * kDegree;
    Vec3 angles = body.angles;
    if (e > step)
        angles.y += step;
    else if (e < -step)
        angles.y -= step;
    else
        angles.y += e;
    if (std::isfinite(angles.y)) body.setAngles(angles);
    lastHeadingError = e;
    return e;
}

void AircraftAIClass::holdAltitude(float a, float climbRate) {
    const RigidBody& body = *owner_->body;
    const AIFlightGains& g = gains();
    // 1. The vertical-speed term damps the departure from the wanted climb. A wanted climb is flown as
    // its path angle at the aircraft's speed plus the angle of attack it flies at (its pitch less its
    // present path angle), so that no height error has to build up to hold it.
    if (!std::isfinite(climbRate)) climbRate = 0.0f;
    float p = g.pitchForAltitude * a + g.pitchForVerticalVelocity * (body.worldVelocity.z - climbRate);
    if (climbRate != 0.0f) {
        const Vec3& v = body.worldVelocity;
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (speed > 1.0f)
            p += std::asin(mathClamp(-1.0f, 1.0f, climbRate / speed)) + body.angles.x -
                 std::asin(mathClamp(-1.0f, 1.0f, v.z / speed));
    }
    if (p > maxPitch) p = maxPitch;
    if (p < g.minPitchForAltitude) p = g.minPitchForAltitude;
    // 2.
    const float e = p - body.angles.x;
    // 3.
    float k = 1.0f - std::fabs(body.orientation.right.z);
    if (body.orientation.up.z < 0.0f) k = -k;
    // 4.
    if (e <= 0.0f)
        setElevator(k * e);
    else if (k <= e)
        setElevator(1.0f);
    else
        setElevator(e / k);
}

void AircraftAIClass::climbToAltitude(float g) { setControl(kInputPitch, mathClamp(-1.0f, 1.0f, -0.2f * g)); }

void AircraftAIClass::setThrottle(float s) {
    const AIFlightGains& g = gains();
    // 1.
    float limit = maxThrottle;
    if (s > 0.0f && s < g.deltaSpeedForAfterburner) limit = std::fmin(limit, dryLimit());
    const bool brake = s <= 0.0f && s < g.deltaSpeedForAirbrakes;
    // 2. Inside 2.5 knots the throttle stays where it is.
    float t = control(kInputThrottle);
    if (std::fabs(s) >= 1.2861099f) {
        const float acceleration = owner_->body->bodyAcceleration.y;
        t += g.throttleDeltaSpeed * s + g.throttleVelocity * acceleration;
    }
    if (!std::isfinite(t)) t = 0.0f;
    // 3.
    setControl(kInputThrottle, t < 0.0f ? 0.0f : (t > limit ? limit : t));
    // 4.
    if (t > limit)
        pitchCorrection -= g.pitchForThrottle * (t - limit);
    else if (t < 0.0f)
        pitchCorrection -= g.pitchForThrottle * t;
    // 5.
    if (brake)
        ownRequest(20);
    else if (s >= 0.0f)
        ownRequest(21);
}

void AircraftAIClass::applyPitchCorrection() {
    float f = 1.0f;
    const float height = flightState->heightAboveGround;
    if (pitchCorrection < 0.0f && height < 500.0f) f = height * 0.002f;
    setControl(kInputPitch, control(kInputPitch) - f * pitchCorrection);
    pitchCorrection = 0.0f;
}

void AircraftAIClass::centreRudder() { setControl(kInputYaw, 0.0f); }

void AircraftAIClass::limitControls() {
    float upper = 1.0f - (flightState != nullptr ? flightState->stallFraction : 0.0f);
    float lower = -1.0f;
    if (engaged != 0 && skillRow != nullptr) {
        if (upper > skillRow->maxPitchInput) upper = skillRow->maxPitchInput;
        lower = -skillRow->maxPitchInput;
    }
    // An input that is not a number becomes 0.
    float pitch = control(kInputPitch);
    float roll = control(kInputRoll);
    if (!std::isfinite(pitch)) pitch = 0.0f;
    if (!std::isfinite(roll)) roll = 0.0f;
    setControl(kInputPitch, pitch > upper ? upper : (pitch < lower ? lower : pitch));
    setControl(kInputRoll, mathClamp(-1.0f, 1.0f, roll));
    if (!std::isfinite(control(kInputThrottle))) setControl(kInputThrottle, 0.0f);
    if (!std::isfinite(control(kInputYaw))) setControl(kInputYaw, 0.0f);
}

float AircraftAIClass::clampRoll(float x) const {
    const float limit = flightState != nullptr && flightState->heightAboveGround < 150.0f ? kHalfPi : kPi;
    return clampTo(x, limit);
}

float AircraftAIClass::clampPitch(float x) const {
    const float lower =
        flightState != nullptr && flightState->heightAboveGround < 150.0f ? -0.17453292f : -kHalfPi;
    return x < lower ? lower : (x > kHalfPi ? kHalfPi : x);
}

void AircraftAIClass::moveTowards(const double point[3], float rate) {
    if (point == nullptr || owner_ == nullptr || owner_->body == nullptr) return;
    DVec3& p = owner_->body->position;
    const double s = static_cast<double>(rate) * owner_->stepTime;
    auto move = [&](double& v, double target, double reach) {
        if (target - v > reach)
            v += s;
        else if (v - target > reach)
            v -= s;
        else
            v = target;
    };
    move(p.x, point[0], s);
    move(p.y, point[1], s);
    move(p.z, point[2], static_cast<double>(rate));
}
