// Names several of the HUD's sources share: the line buffer's size, the unit factors of the boxes'
// readouts, the friendly side and the clean-up of the figures of a drawn line. Each source takes the
// names it uses with using-declarations.
#pragma once

#include <cstdint>

#include "support/interfaces/game_object.h"

namespace hudcommon {

inline constexpr int kLineSize = 260;
inline constexpr double kKnots = 1.94268;
inline constexpr double kNauticalMiles = 0.0005399;
inline constexpr double kDegrees = 57.29577951308232;
inline constexpr int32_t kFriendly = 1;

// Takes the minus sign off every figure of the line that shows as zero ("-0", "-0.00", "-000",
// "-0.0e+00"): a value a shade below zero, such as the airspeed of an aircraft at rest, reads 0.
// A figure's sign starts the line or follows a character that is neither a letter, a digit nor a
// point, so a hyphen inside a name ("F-0") stays; other negative figures keep their sign.
void unsignZeros(char* line);

}  // namespace hudcommon
