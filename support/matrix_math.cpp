/*
 * Builds, multiplies and turns 3x3 orientation matrices held as right, forward and up rows. Apart
 * from matOrthonormalize, which works in place, each routine completes its result before assigning
 * it, so an output may also be an input. Products go through combineRows and the row turns through
 * turn.
 */
#include "support/matrix_math.h"

#include <cmath>

void matMultiplyVector(Vec3& out, const Vec3& v, const Matrix3& m) {
    out = Vec3{vecDot(m.right, v), vecDot(m.forward, v), vecDot(m.up, v)};
}

void matSetRows(Matrix3& m, const Vec3& r0, const Vec3& r1, const Vec3& r2) { m = Matrix3{r0, r1, r2}; }

void matTranspose(Matrix3& out, const Matrix3& m) {
    out = Matrix3{Vec3{m.right.x, m.forward.x, m.up.x}, Vec3{m.right.y, m.forward.y, m.up.y},
                  Vec3{m.right.z, m.forward.z, m.up.z}};
}

namespace {

// Row j of A scaled by the three weights of row i of B.
Vec3 combineRows(const Vec3& weights, const Matrix3& a) {
    // A weighted sum of A's rows: weights (0, 1, 0) give back A's forward row unchanged.
    return Vec3{weights.x * a.right.x + weights.y * a.forward.x + weights.z * a.up.x,
                weights.x * a.right.y + weights.y * a.forward.y + weights.z * a.up.y,
                weights.x * a.right.z + weights.y * a.forward.z + weights.z * a.up.z};
}

Vec3 turn(const Vec3& keep, float c, const Vec3& other, float s) {
    return Vec3{c * keep.x + s * other.x, c * keep.y + s * other.y, c * keep.z + s * other.z};
}

}  // namespace

void matMultiply(Matrix3& out, const Matrix3& a, const Matrix3& b) {
    out = Matrix3{combineRows(b.right, a), combineRows(b.forward, a), combineRows(b.up, a)};
}

void matSetFromAxes(Matrix3& m, const Vec3& forward, const Vec3& up) {
    Vec3 f = forward;
    Vec3 u = up;
    vecNormalize(f);
    vecNormalize(u);
    Vec3 r;
    vecCross(r, f, u);
    m = Matrix3{r, f, u};
}

void matFromDirection(Matrix3& m, const Vec3& d) {
    Vec3 f = d;
    vecNormalize(f);
    // Perpendicular to d, since d.x * d.y - d.y * d.x = 0, and level because z is 0. For d = (0,
    // 1, 0) right is (1, 0, 0) and up (0, 0, 1); a vertical d leaves both right and up zero.
    Vec3 r{d.y, -d.x, 0.0f};
    vecNormalize(r);
    Vec3 u;
    vecCross(u, r, f);
    m = Matrix3{r, f, u};
}

void matRotateAboutRow1(const Matrix3& m, Matrix3& out, float a) {
    const float c = std::cos(a), s = std::sin(a);
    out = Matrix3{m.right, turn(m.forward, c, m.up, s), turn(m.up, c, m.forward, -s)};
}

void matRotateAboutRow2(const Matrix3& m, Matrix3& out, float a) {
    const float c = std::cos(a), s = std::sin(a);
    out = Matrix3{turn(m.right, c, m.up, -s), m.forward, turn(m.up, c, m.right, s)};
}

void matRotateAboutRow3(const Matrix3& m, Matrix3& out, float a) {
    const float c = std::cos(a), s = std::sin(a);
    out = Matrix3{turn(m.right, c, m.forward, -s), turn(m.forward, c, m.right, s), m.up};
}

void anglesFromDirection(Vec3& out, const Vec3& d) {
    // Heading counts from +y towards +x, so d = (1, 0, 0) gives pitch 0 and heading pi/2.
    out = Vec3{std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)), std::atan2(d.x, d.y), 0.0f};
}

void matOrthonormalize(Matrix3& m) {
    // Right keeps its direction and the other rows are fitted to it. Up must be computed while the
    // old forward is still there; the last cross product then needs no normalising, as its inputs
    // are perpendicular unit rows.
    vecNormalize(m.right);
    vecCross(m.up, m.right, m.forward);
    vecNormalize(m.up);
    vecCross(m.forward, m.up, m.right);
}
