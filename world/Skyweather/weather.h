// The mission's weather as the environment keeps it: the stored weather type (-1 none), its level,
// the cloud layer's altitude and thickness, the fog amount and the contrail altitude, with the
// cloud-layer queries and the side of the layer the camera was on.
#pragma once

#include <cstdint>

struct WeatherBlock;

// The side of the cloud layer the camera is on.
enum CloudSide : int32_t { kCloudSideNone = -1, kCloudSideBelow = 0, kCloudSideAbove = 1 };

class WeatherState {
public:
    // No weather (-1), altitude 0, thickness 1, fog amount 0, contrails from 0 m.
    void reset();
    // The mission's block: a type at or below 0 with FogAmount under 0.5 is no weather (-1); any
    // other type is kept as it stands. A block whose altitude, thickness or fog amount is not
    // finite changes nothing (0); a thickness at or below 0 counts as 1.
    int set(const WeatherBlock& block);

    // The stored type (-1 none) and the level: min(type, 4) for a type above 0, else 0.
    int32_t type() const { return type_; }
    int32_t level() const { return level_; }
    bool hasWeather() const { return type_ != -1; }
    // Levels 3 and 4 have a cloud layer.
    bool hasCloudLayer() const { return level_ >= 3; }
    float altitude() const { return altitude_; }
    float thickness() const { return thickness_; }
    float fogAmount() const { return fogAmount_; }

    // 1 without a layer, else 1 strictly above (below) its altitude.
    int32_t isAbove(float z) const { return !hasCloudLayer() || z > altitude_ ? 1 : 0; }
    int32_t isBelow(float z) const { return !hasCloudLayer() || z < altitude_ ? 1 : 0; }
    // 1 without a layer; else 0 when the layer's altitude lies strictly between the two heights.
    int32_t isLineClear(double z0, double z1) const;

    // The camera's side at height z: kCloudSideNone within the thickness of the layer's altitude
    // (a recomputation every frame there), else above or below. Returns true when the lighting must
    // be recomputed (inside the layer, or the side changed).
    bool updateSide(double z);
    CloudSide side() const { return side_; }

    float contrailAltitude = 0.0f;

private:
    int32_t type_ = -1;
    int32_t level_ = 0;
    float altitude_ = 0.0f;
    float thickness_ = 1.0f;
    float fogAmount_ = 0.0f;
    CloudSide side_ = kCloudSideNone;
};
