// Angle constants of the aircraft tests.
#pragma once

namespace planetest {

inline constexpr float kDeg = 0.017453292f;  // one degree in radians
inline constexpr float kPi = 3.14159265f;

}  // namespace planetest
