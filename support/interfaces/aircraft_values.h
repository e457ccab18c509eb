// Value ids an aircraft answers through its ObjectInfo part (support/interfaces/object_parts.h)
// beyond those every object type answers alike.
#pragma once

#include <cstdint>

// getFloatValue: the fuel in the aircraft's tanks as a fraction of their capacity (0 .. 1), which
// the head-up display shows in percent. (Float value 4 is the throttle.)
inline constexpr int32_t kInfoFuelFraction = 11;
