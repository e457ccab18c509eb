/*
 * Moves throttles, surface positions and gauge values toward their targets step by step, and
 * scales thrust by envelope and table factors. The functions keep no state: the caller passes the
 * current value and stores the result, so a second call in one time step moves it twice. The
 * speed-scaled variant only narrows the range and leaves the stepping to rateLimit.
 */
#include "objects/Planemodel/systems/system_rates.h"

#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"

float rateLimit(const RateLimit& r, float current, float target, float dt) {
    if (!std::isfinite(target)) return current;
    // Only the target is clamped, so a current value outside the range comes back at the limited
    // rate instead of jumping.
    const float t = mathClamp(r.minimum, r.maximum, target);
    const float step = r.rate * dt;
    if (t > current + step) return current + step;
    if (t < current - step) return current - step;
    return t;
}

float rateLimitBySpeed(const RateLimit& r, float q, float current, float target, float dt) {
    RateLimit scaled = r;
    if (r.speedLimit > 0.0f && q > r.speedLimit) {
        // With speedLimit 100 and q 200, limits of -0.4 and 0.4 become -0.2 and 0.2.
        const float k = r.speedLimit / q;
        scaled.minimum *= k;
        scaled.maximum *= k;
    }
    return rateLimit(scaled, current, target, dt);
}

float moveToward(float rate, float current, float target, float dt) {
    if (!std::isfinite(target)) return current;
    const float step = rate * dt;
    if (target > current + step) return current + step;
    if (target < current - step) return current - step;
    return target;
}

float approachValue(const EngineCurve& c, float target, float current, float dt) {
    if (!std::isfinite(target)) return current;
    const float d = std::fabs(target - current);
    // The 0.01 floor keeps the last steps from shrinking toward nothing, so the target is reached.
    const float s = mathClamp(0.01f, 10.0f, d) * c.rate * dt;
    if (d <= s) return target;
    return target > current ? current + s : current - s;
}

float valueAtRpm(const EngineCurve& c, float rpm, float idleRpm) {
    // Both branches give c.idle at idleRpm, so the curve has no jump there.
    if (rpm >= idleRpm) return c.idle + c.slope * (rpm - idleRpm);
    return idleRpm > 1.0f ? c.idle * rpm / idleRpm : 0.0f;
}

float applyEnvelopeLimits(float thrust, const FlightState& flight, const FlightControlData* limits,
                          float ceiling) {
    if (limits == nullptr) return thrust;
    float f = thrust;
    // Factors multiply: 0.05 over the Mach limit halves the thrust, and 100 above the ceiling then
    // leaves 0.3 of it.
    auto limit = [&f](float excess, float perUnit) {
        if (!(excess > 0.0f) || f == 0.0f) return;
        const float k = 1.0f - perUnit * excess;
        f = k > 0.0f ? f * k : 0.0f;
    };
    if (limits->machLimit > 0.0f) limit(flight.mach - limits->machLimit, 10.0f);
    if (limits->maxSpeedSL > 0.0f) limit(flight.equivalentAirspeed - limits->maxSpeedSL, 0.05f);
    if (ceiling > 0.0f) limit(flight.altitude - ceiling, 0.004f);
    return f;
}

float tableFactor(const LookupTable1D& table, float x) {
    return table.count > 0 ? tableLookup(&table, x) : 1.0f;
}
