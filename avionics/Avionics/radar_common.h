// Names the radar's sources share: the sides of the scope picture, a weapon's seeker kinds, the
// fixed signal of the simple signal model and the option that picks it, clamping to a range, and
// an object's motion part. Each source takes the names it uses with using-declarations.
#pragma once

#include <cstdint>

#include "avionics/Avionics/radar_data.h"
#include "support/interfaces/game_object.h"

class MotionState;

namespace radarcommon {

inline constexpr int kPicture = kRadarPictureSize;
inline constexpr int32_t kW = kRadarPictureSize;
inline constexpr int32_t kH = kRadarPictureSize;
inline constexpr int32_t kHeatSeeking = 2;
inline constexpr int32_t kRadarGuided = 3;
inline constexpr float kFixedSignal = 100.0f;
inline constexpr int32_t kSignalModelOption = 2;

inline int32_t limited(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

inline MotionState* motionOf(GameObject* object) {
    void* part = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceMotionState, &part);
    return static_cast<MotionState*>(part);
}

}  // namespace radarcommon
