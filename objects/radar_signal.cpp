/*
 * Computes radar signal strengths and leaves the by-products of the last calculation in one
 * module-wide state. A return calculation resets that state, and the low-altitude factor then
 * fills in the clutter share, so the factor has to come after the return it applies to.
 */
#include "objects/radar_signal.h"

#include "objects/module_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"

namespace {

RadarSignalState g_radar{};

constexpr float kMaximumReturn = 120.0f;
constexpr int32_t kHeightAboveGround = 1;  // the ObjectInfo float value of the height above ground

}  // namespace

RadarSignalState& radarSignalState() { return g_radar; }

float radarStrengthForRange(float range, float modifier) {
    const float r2 = range * range;
    // The modifier scales linearly: 0 gives a factor of 0.5 and 100 gives 1.
    return r2 * r2 * 0.25f * (0.005f * modifier + 0.5f);
}

float radarReturnStrength(float range, float a, float b) {
    float value = a * b;
    // With a * b = 50000 and range 10 the raw value is 500, which is recorded before the result is
    // limited to 120.
    if (range > 1.0f) value /= range * range;
    g_radar.lastRawReturn = value;
    g_radar.clutterShare = 0.0f;
    g_radar.sharedValue = 0.0f;
    if (value <= 0.0f) return 0.0f;
    if (value >= kMaximumReturn) return kMaximumReturn;
    return value;
}

float radarLowAltitudeFactor(float strength, float threshold, GameObject* target) {
    const ObjectFlags air = objectModuleState().status.air;
    if (target == nullptr || air == 0 || (target->getObjectFlags() & air) == 0) return strength;
    void* part = nullptr;
    target->getInterface(kInterfaceObjectInfo, &part);
    if (part == nullptr) return strength;
    const float height = static_cast<ObjectInfo*>(part)->getFloatValue(kHeightAboveGround);
    // Written as a negated comparison so that a NaN height also returns the strength unchanged.
    // Height 25 under a threshold of 100 keeps a quarter and records a share of 0.75.
    if (!(height < threshold)) return strength;
    const float ratio = height / threshold;
    g_radar.clutterShare = 1.0f - ratio;
    return strength * ratio;
}

int32_t radarGetTrackState(const RadarSensor& sensor) {
    const int32_t state = sensor.sensorStateWord();
    return state >= 1 && state <= 3 ? state : 0;
}

float radarGetSignalAt(RadarSensor& sensor, const DVec3& point) {
    return sensor.sensorStateWord() <= 0 ? 0.0f : sensor.sensorSearchSignal(point);
}
