/*
 * Converts rotation quaternions to 3x3 matrices and blends between two of them for keyed
 * animation.
 */
#include "graphics/animation/quaternion.h"

#include <cmath>

#include "support/vector_math.h"

void quatToMatrix(const Quaternion& q, float m[9]) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[3] = 2.0f * (x * y - w * z);
    m[4] = 1.0f - 2.0f * (x * x + z * z);
    m[5] = 2.0f * (y * z + w * x);
    m[6] = m[1] * m[5] - m[2] * m[4];
    m[7] = m[2] * m[3] - m[0] * m[5];
    m[8] = m[0] * m[4] - m[1] * m[3];
}

Quaternion quatSlerp(const Quaternion& a, const Quaternion& b, float f) {
    if (f <= 0.0f) return a;
    if (f >= 1.0f) return b;
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot product is flipped to take the shorter way
    // round.
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    // Nearly equal rotations leave here, since sin(angle) would approach zero and the weights
    // below divide by it.
    if (1.0f - d <= kGeometryEpsilon) return a;
    const float angle = std::acos(std::fmin(d, 1.0f));
    const float s = std::sin(angle);
    const float w1 = std::sin((1.0f - f) * angle) / s;
    const float w2 = sign * std::sin(f * angle) / s;
    return {w1 * a.w + w2 * b.w, w1 * a.x + w2 * b.x, w1 * a.y + w2 * b.y, w1 * a.z + w2 * b.z};
}
