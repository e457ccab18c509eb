#include "objects/state_packing.h"

#include <cmath>

namespace {

constexpr float kUnitPack = 32767.0f;
constexpr float kUnitUnpack = 3.0518499e-5f;
constexpr float kAnglePack = 10430.0596f;
constexpr float kAngleUnpack = 9.5876727e-5f;

// Limits in float before the conversion, so that no value is converted out of range.
int16_t pack(float v, float scale) {
    float x = v * scale;
    if (std::isnan(x)) return 0;
    x += x > 0.0f ? 0.5f : -0.5f;
    if (x <= -32768.0f) return -32768;
    if (x >= 32767.0f) return 32767;
    return static_cast<int16_t>(static_cast<int32_t>(x));
}

}  // namespace

int16_t packInt16(float v) { return pack(v, kUnitPack); }
float unpackInt16(int16_t p) { return static_cast<float>(p) * kUnitUnpack; }
int16_t packAngle16(float radians) { return pack(radians, kAnglePack); }
float unpackAngle16(int16_t p) { return static_cast<float>(p) * kAngleUnpack; }
