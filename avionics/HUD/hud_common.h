// Names several of the HUD's sources share: the line buffer's size, the unit factors of the boxes'
// readouts and the friendly side. Each source takes the names it uses with using-declarations.
#pragma once

#include <cstdint>

#include "support/interfaces/game_object.h"

namespace hudcommon {

inline constexpr int kLineSize = 260;
inline constexpr double kKnots = 1.94268;
inline constexpr double kNauticalMiles = 0.0005399;
inline constexpr double kDegrees = 57.29577951308232;
inline constexpr int32_t kFriendly = 1;

}  // namespace hudcommon
