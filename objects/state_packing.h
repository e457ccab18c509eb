// The 16-bit codecs of object state that travels in network messages (turret and seat angles,
// unit-range values of the object types). Sender and receiver in every module use exactly these
// scales, rounding and limits: halves round away from zero (0 itself gets -0.5 and stays 0), results
// are limited to -32768 .. 32767, and a NaN packs to 0.
#pragma once

#include <cstdint>

// Values in [-1, 1]: x 32767 to pack, x 3.0518499e-5 (the float nearest 1/32767) to unpack.
int16_t packInt16(float v);
float unpackInt16(int16_t p);
// Radians in [-pi, pi]: x 10430.0596 (the float nearest 32767/pi) to pack, x 9.5876727e-5 (nearest
// pi/32767) to unpack.
int16_t packAngle16(float radians);
float unpackAngle16(int16_t p);
