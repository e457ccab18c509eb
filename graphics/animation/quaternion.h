// Rotation keys: quaternions stored w, x, y, z; their matrix in the row-vector convention of the
// engine (rows are the right, forward and up axes) and the spherical blend between two of them.
#pragma once

struct Quaternion {
    float w, x, y, z;
};

// row 0: 1 - 2(y² + z²), 2(xy + wz), 2(xz - wy); row 1: 2(xy - wz), 1 - 2(x² + z²), 2(yz + wx);
// row 2 = row 0 x row 1.
void quatToMatrix(const Quaternion& q, float m[9]);
// f <= 0: a; f >= 1: b; along the shorter arc (the second weight negated when a . b < 0); a when
// the two are within 1.1920929e-7 of each other; not renormalised.
Quaternion quatSlerp(const Quaternion& a, const Quaternion& b, float f);
