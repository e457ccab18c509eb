/*
 * Keeps the mission's weather as a type, a level from 0 to 4 and one cloud layer. A loaded block
 * fills these fields, the line query reads them, and the camera update compares a height with the
 * same layer, remembering the side between calls.
 */
#include "world/Skyweather/weather.h"

#include <cmath>

#include "support/interfaces/env.h"
#include "support/module_globals.h"

void WeatherState::reset() {
    type_ = -1;
    level_ = 0;
    altitude_ = 0.0f;
    thickness_ = 1.0f;
    fogAmount_ = 0.0f;
    side_ = kCloudSideNone;
    contrailAltitude = 0.0f;
}

int WeatherState::set(const WeatherBlock& block) {
    if (!std::isfinite(block.WeatherAlt) || !std::isfinite(block.WeatherThickness) ||
        !std::isfinite(block.FogAmount)) {
        dbgPrint(
            "Skyweather: weather with an altitude, thickness or fog amount that is not a number ignored");
        return 0;
    }
    level_ = block.WeatherType > 0 ? (block.WeatherType < 4 ? block.WeatherType : 4) : 0;
    altitude_ = block.WeatherAlt;
    // The thickness divides the fade through the layer: none or a negative one counts as a metre.
    thickness_ = block.WeatherThickness > 0.0f ? block.WeatherThickness : 1.0f;
    fogAmount_ = block.FogAmount;
    // Type 0 with a fog amount of 0.6 is stored as 0 and so still counts as weather, though level
    // 0 has no cloud layer.
    type_ = level_ == 0 && fogAmount_ < 0.5f ? -1 : block.WeatherType;
    return 1;
}

int32_t WeatherState::isLineClear(double z0, double z1) const {
    if (!hasCloudLayer()) return 1;
    const double a = altitude_;
    return (z0 < a && a < z1) || (z1 < a && a < z0) ? 0 : 1;
}

bool WeatherState::updateSide(double z) {
    // Storing no side here makes the first call outside the layer report a change as well.
    if (std::fabs(z - altitude_) < thickness_) {
        side_ = kCloudSideNone;
        return true;
    }
    const CloudSide side = z > altitude_ ? kCloudSideAbove : kCloudSideBelow;
    const bool changed = side != side_;
    side_ = side;
    return changed;
}
