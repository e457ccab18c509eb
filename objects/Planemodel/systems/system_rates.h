// The rate and envelope routines the engines and moving surfaces share: a value moved toward its
// target at a limited rate, a value approaching its target faster the further it is, a value read
// off an engine curve at an engine speed, and the thrust limits of the aircraft type's envelope.
// A target that is not a finite number (a faulty device, a bad network copy) leaves the value as
// it was, so one bad input never poisons a throttle or a surface position for good.
#pragma once

#include "objects/Planemodel/typedata/system_records.h"

struct FlightState;
struct FlightControlData;

// The target clamped to [minimum, maximum], reached from current by at most rate x dt.
float rateLimit(const RateLimit& r, float current, float target, float dt);
// rateLimit with both limits scaled by speedLimit / q while q (the dynamic-pressure factor) is above
// a positive speedLimit.
float rateLimitBySpeed(const RateLimit& r, float q, float current, float target, float dt);
// current moved toward target by rate x dt, or the target when it is closer.
float moveToward(float rate, float current, float target, float dt);
// current moved toward target by clamp(|target - current|, 0.01, 10) x rate x dt.
float approachValue(const EngineCurve& c, float target, float current, float dt);
// idle + slope x (rpm - idleRpm) at or above idle; below it idle x rpm / idleRpm (0 when idleRpm
// is at most 1).
float valueAtRpm(const EngineCurve& c, float rpm, float idleRpm);
// The thrust after the type's limits: above MachLimit x (1 - 10 x excess), above MaxSpeedSL (the
// equivalent airspeed) x (1 - 0.05 x excess), above the ceiling x (1 - 0.004 x excess); a factor at
// or below 0 gives 0. Without the type's values the thrust passes unchanged.
float applyEnvelopeLimits(float thrust, const FlightState& flight, const FlightControlData* limits,
                          float ceiling);
// A table without data is a factor of 1.
float tableFactor(const LookupTable1D& table, float x);
