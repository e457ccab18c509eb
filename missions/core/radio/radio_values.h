// The value rules of the radio call composer: the numbers a call speaks (clock positions, range,
// altitude and wind bands, compass directions, group words), each as the variation number of its
// speech fragment. Pure arithmetic; the composer finds the objects and positions they need.
#pragma once

#include <cstdint>

namespace radio {

// atan2(dx, dy): radians clockwise from +y.
double bearingOf(double dx, double dy);
// Clock position 0..11 (0 twelve o'clock) of a bearing seen along a heading.
int32_t clockPosition(double bearing, double heading);
// Compass direction 0..7 (0 = +y) of a bearing or heading.
int32_t compassDirection(double bearing);
// Range band 0..13 of a horizontal distance in metres.
int32_t rangeBand(double metres);
// Altitude band 0..12 of a height in metres (steps of 5,000 ft).
int32_t altitudeBand(double metres);
// Clock 0..11 of a direction in radians (runway headings, the wind's direction + pi).
int32_t directionClock(double radians);
// Wind speed band 0..4 of a speed in metres per second times the speech speed factor.
int32_t windSpeedBand(float speed, float speedFactor);
// Group words of an active member count.
int32_t smallGroupWord(int32_t members);
int32_t largeGroupWord(int32_t members);

}  // namespace radio
