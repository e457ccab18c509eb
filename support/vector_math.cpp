/*
 * Computes with float and double vectors, with orientations held as three row vectors, and with
 * angles. Vector results are built as a whole temporary, or from local copies, before they are
 * assigned, which is what lets an output be one of the inputs. The matrix routines are put
 * together from the vector ones, so the epsilon rule of vecNormalize carries over to them. The
 * random rolls are the one part that depends on shared state, the RND pointer in the module
 * globals.
 */
#include "support/vector_math.h"

#include "support/interfaces/rnd.h"
#include "support/module_globals.h"

#include <cmath>
#include <utility>

namespace {

// Beyond this magnitude the wrapping loops would take hundreds of steps (and at the far end never
// move the value at all), so the angle is first reduced by fmod. Below it the plain loops run,
// which keeps the results of ordinary angles exactly as they always were.
constexpr float kWrapReduceLimit = 1024.0f;

}  // namespace

void vecAdd(Vec3& out, const Vec3& a, const Vec3& b) { out = Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

void vecSubtract(Vec3& out, const Vec3& a, const Vec3& b) { out = Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

void vecScale(Vec3& out, float s, const Vec3& v) { out = Vec3{s * v.x, s * v.y, s * v.z}; }

void vecMulScalar(Vec3& out, const Vec3& v, float s) { out = Vec3{v.x * s, v.y * s, v.z * s}; }

void vecNegate(Vec3& out, const Vec3& v) { out = Vec3{-v.x, -v.y, -v.z}; }

void vecNormalize(Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Guards the division against a zero vector. A NaN length fails the comparison too, so v is
    // then left alone.
    if (length > kGeometryEpsilon) {
        const float inverse = 1.0f / length;
        v = Vec3{v.x * inverse, v.y * inverse, v.z * inverse};
    }
}

float vecFastLength(const Vec3& v) {
    float l = std::fabs(v.x);
    float m = std::fabs(v.y);
    float s = std::fabs(v.z);
    // Three swaps sort the components without a full sort: (3, 4, 12) becomes l = 12, m = 4, s =
    // 3, and the estimate is 11.28 + 1.56 + 0.894 = 13.734 where the exact length is 13.
    if (m > l) std::swap(l, m);
    if (s > m) std::swap(m, s);
    if (m > l) std::swap(l, m);
    if (s < kGeometryEpsilon) {
        if (m < kGeometryEpsilon) return l;
        // A flat vector gets its own weights: (3, 4, 0) gives 3.84 + 1.2 = 5.04 for an exact
        // length of 5.
        return 0.96f * l + 0.4f * m;
    }
    return 0.94f * l + 0.39f * m + 0.298f * s;
}

double vec3FastLength(const DVec3& v) {
    double l = std::fabs(v.x);
    double m = std::fabs(v.y);
    double s = std::fabs(v.z);
    if (m > l) std::swap(l, m);
    if (s > m) std::swap(m, s);
    if (m > l) std::swap(l, m);
    if (s < kGeometryEpsilon) {
        if (m < kGeometryEpsilon) return l;
        return 0.96 * l + 0.4 * m;
    }
    return 0.94 * l + 0.39 * m + 0.298 * s;
}

void dvecAdd(DVec3& out, const DVec3& a, const DVec3& b) { out = DVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

void dvecSubtract(DVec3& out, const DVec3& a, const DVec3& b) {
    out = DVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

void dvecScale(DVec3& out, double s, const DVec3& v) { out = DVec3{s * v.x, s * v.y, s * v.z}; }

void dvecNormalize(DVec3& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > kGeometryEpsilon) {
        const double inverse = 1.0 / length;
        v = DVec3{v.x * inverse, v.y * inverse, v.z * inverse};
    }
}

// With h = pi/2 and p = r = 0 the rows come out as right (0, -1, 0), forward (1, 0, 0) and up (0,
// 0, 1): the nose points east.
void matFromAngles(Matrix3& m, float h, float p, float r) {
    const float sh = std::sin(h), ch = std::cos(h);
    const float sp = std::sin(p), cp = std::cos(p);
    const float sr = std::sin(r), cr = std::cos(r);
    const Vec3 right{ch * cr + sh * sp * sr, ch * sp * sr - sh * cr, -cp * sr};
    const Vec3 forward{sh * cp, ch * cp, sp};
    m.right = right;
    m.forward = forward;
    // Right and forward are perpendicular unit vectors here, so their cross product is a unit
    // vector and needs no normalising.
    m.up = Vec3{right.y * forward.z - right.z * forward.y, right.z * forward.x - right.x * forward.z,
                right.x * forward.y - right.y * forward.x};
}

void matTransposeMultiplyVector(Vec3& out, const Matrix3& m, const Vec3& v) {
    out = Vec3{v.x * m.right.x + v.y * m.forward.x + v.z * m.up.x,
               v.x * m.right.y + v.y * m.forward.y + v.z * m.up.y,
               v.x * m.right.z + v.y * m.forward.z + v.z * m.up.z};
}

void matFromDirection(Matrix3& out, const Vec3& d) {
    Vec3 forward = d;
    vecNormalize(forward);
    // This is d turned a quarter clockwise in the horizontal plane, so it is perpendicular to d
    // and the result has no roll. A vertical d makes up zero as well as right, and only forward is
    // then usable.
    Vec3 right{d.y, -d.x, 0.0f};
    vecNormalize(right);
    out.right = right;
    out.forward = forward;
    out.up = Vec3{right.y * forward.z - right.z * forward.y, right.z * forward.x - right.x * forward.z,
                  right.x * forward.y - right.y * forward.x};
}

namespace {

// one' = cos a one + sin a other, other' = cos a other - sin a one.
void turnRows(Vec3& one, Vec3& other, float a) {
    const float c = std::cos(a), s = std::sin(a);
    // Both old rows are needed for both results, so they are copied before the first is
    // overwritten.
    const Vec3 o = one, t = other;
    one = Vec3{c * o.x + s * t.x, c * o.y + s * t.y, c * o.z + s * t.z};
    other = Vec3{c * t.x - s * o.x, c * t.y - s * o.y, c * t.z - s * o.z};
}

}  // namespace

void matRotateAboutRow1(const Matrix3& m, Matrix3& out, float a) {
    out = m;
    turnRows(out.forward, out.up, a);
}

void matRotateAboutRow2(const Matrix3& m, Matrix3& out, float a) {
    out = m;
    // The minus sign sets the direction of the turn: at a = pi/2 right becomes the old -up, and up
    // the old right.
    turnRows(out.right, out.up, -a);
}

void matRotateAboutRow3(const Matrix3& m, Matrix3& out, float a) {
    out = m;
    // At a = pi/2 forward becomes the old right, so a positive angle turns the nose to the right,
    // the same way as h in matFromAngles.
    turnRows(out.right, out.forward, -a);
}

void matMultiplyVector(Vec3& out, const Vec3& v, const Matrix3& m) {
    out = Vec3{vecDot(m.right, v), vecDot(m.forward, v), vecDot(m.up, v)};
}

void matSetRows(Matrix3& m, const Vec3& r0, const Vec3& r1, const Vec3& r2) { m = Matrix3{r0, r1, r2}; }

void matTranspose(Matrix3& out, const Matrix3& m) {
    out = Matrix3{Vec3{m.right.x, m.forward.x, m.up.x}, Vec3{m.right.y, m.forward.y, m.up.y},
                  Vec3{m.right.z, m.forward.z, m.up.z}};
}

void matMultiply(Matrix3& out, const Matrix3& a, const Matrix3& b) {
    // Row i of the product is A's rows weighted by row i of B.
    Vec3 rows[3];
    // These point into b, which may be the same object as out, so out is written only after the
    // loop.
    const Vec3* weights[3] = {&b.right, &b.forward, &b.up};
    for (int i = 0; i < 3; ++i) matTransposeMultiplyVector(rows[i], a, *weights[i]);
    out = Matrix3{rows[0], rows[1], rows[2]};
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

void anglesFromDirection(Vec3& out, const Vec3& d) {
    out = Vec3{std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)), std::atan2(d.x, d.y), 0.0f};
}

// The order matters: up needs the old forward, which is replaced last. Right keeps its direction
// and forward gives way: right (2, 0, 0) and forward (1, 1, 0) become (1, 0, 0) and (0, 1, 0),
// with up (0, 0, 1).
void matOrthonormalize(Matrix3& m) {
    vecNormalize(m.right);
    vecCross(m.up, m.right, m.forward);
    vecNormalize(m.up);
    vecCross(m.forward, m.up, m.right);
}

int mathSolveQuadratic(float a, float b, float c, float* r1, float* r2) {
    const float discriminant = b * b - 4.0f * a * c;
    // Written as a negated comparison so that a NaN discriminant is turned away as well. For a =
    // 1, b = -3, c = 2 the roots are r1 = 1 and r2 = 2; with a negative a, r1 is the larger one.
    if (!(discriminant > 0.0f) || a == 0.0f) return 0;
    const float root = std::sqrt(discriminant);
    *r1 = (-b - root) / (2.0f * a);
    *r2 = (root - b) / (2.0f * a);
    return 1;
}

float mathWrapAngle(float a) {
    // Subtracting turns from infinity leaves infinity, so the loops below would never end.
    if (!std::isfinite(a)) return a;
    if (std::fabs(a) > kWrapReduceLimit) a = std::fmod(a, kTwoPiFloat);
    while (a >= kPiFloat) a -= kTwoPiFloat;
    while (a <= -kPiFloat) a += kTwoPiFloat;
    return a;
}

float mathWrapAnglePositive(float a) {
    if (!std::isfinite(a)) return a;
    if (std::fabs(a) > kWrapReduceLimit) a = std::fmod(a, kTwoPiFloat);
    while (a >= kTwoPiFloat) a -= kTwoPiFloat;
    while (a < 0.0f) a += kTwoPiFloat;
    return a < kTwoPiFloat ? a : 0.0f;
}

float mathMax(float a, float b) { return a >= b ? a : b; }

int chancePercent(int percent, RandomIntFn randomInt) {
    if (percent >= 100) return 1;
    if (percent <= 0) return 0;
    return percent >= randomInt(100) ? 1 : 0;
}

int moduleRandomInt(int n) {
    RndInterface* rnd = moduleGlobals().rnd;
    return rnd ? rnd->rndRandomInt(n) : 0;
}

// Without an RND service the draw is 0, so a percent from 1 to 99 then always succeeds.
int chancePercent(int percent) { return chancePercent(percent, moduleRandomInt); }

float randomFloat(float s) {
    RndInterface* rnd = moduleGlobals().rnd;
    return rnd ? rnd->rndRandomFloat(s) : 0.0f;
}

float vecLength(const Vec3& v) { return std::sqrt(vecLengthSquared(v)); }

void vecCross(Vec3& out, const Vec3& a, const Vec3& b) {
    out = Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void vecDivideScalar(Vec3& v, float s) {
    if (s == 0.0f) return;
    const float inverse = 1.0f / s;
    v = Vec3{v.x * inverse, v.y * inverse, v.z * inverse};
}

void vecScaledInverse(Vec3& out, const Vec3& v, float s) {
    // Divides each component, where vecDivideScalar multiplies by the inverse; the two can differ
    // in the last bits.
    out = s == 0.0f ? v : Vec3{v.x / s, v.y / s, v.z / s};
}

float vecFastLength2D(const Vec3& v) {
    float a = std::fabs(v.x);
    float b = std::fabs(v.y);
    if (b > a) std::swap(a, b);
    return b < kGeometryEpsilon ? a : 0.96f * a + 0.4f * b;
}

void vecFastNormalize(Vec3& v) {
    const float length = vecFastLength(v);
    if (length > kGeometryEpsilon) v = Vec3{v.x / length, v.y / length, v.z / length};
}

void vecExtrapolatedStep(float s, Vec3& out, const Vec3& a, const Vec3& b) {
    // The same as s * (a + (a - b) / 2): for s = 2, a = 10, b = 8 both forms give 22.
    const float h = 0.5f * s;
    out = Vec3{h * (3.0f * a.x - b.x), h * (3.0f * a.y - b.y), h * (3.0f * a.z - b.z)};
}

float mathClamp(float lo, float hi, float v) {
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return v;
}

float mathMin(float a, float b) { return a <= b ? a : b; }

// Keeps an angle continuous with ref across the +-pi seam: angle = -3 and ref = 3 give d = -6, one
// turn makes it 0.2831855, and the result is 3.2831855.
float mathUnwrapAngle(float angle, float ref) {
    float d = angle - ref;
    if (!std::isfinite(d)) return angle;
    if (d > -kPiFloat && d < kPiFloat) return angle;
    if (std::fabs(d) > kWrapReduceLimit) d = std::fmod(d, kTwoPiFloat);
    if (d > 0.0f) {
        while (d >= kPiFloat) d -= kTwoPiFloat;
    } else {
        while (d <= -kPiFloat) d += kTwoPiFloat;
    }
    return ref + d;
}
