// The small geometry kit every module links: float and double vectors, the 3x3 orientation matrix,
// angle wrapping, a cheap length estimate and the percentage roll.
//
// World axes: x east, y north, z up; body axes: x right, y forward, z up; angles in radians.
// Vectors are row vectors; an orientation's rows are the body's right, forward and up axes in world
// coordinates. Lengths (and components where stated) at or below kGeometryEpsilon count as zero.
#pragma once

// 2^-23: the threshold below which a length or a component counts as zero.
inline constexpr float kGeometryEpsilon = 1.1920929e-7f;
// Pi and a whole turn as the floats the angle routines step with.
inline constexpr float kPiFloat = 3.14159265f;
inline constexpr float kTwoPiFloat = 6.2831855f;
// One degree in radians, as a float.
inline constexpr float kRadiansPerDegreeFloat = 0.017453292f;

struct Vec3 {
    float x;
    float y;
    float z;
};

// World positions.
struct DVec3 {
    double x;
    double y;
    double z;
};

// Nine floats in three rows: right, forward, up.
struct Matrix3 {
    Vec3 right;
    Vec3 forward;
    Vec3 up;
};

static_assert(sizeof(Vec3) == 12 && sizeof(DVec3) == 24 && sizeof(Matrix3) == 36);

// The output may be the same object as an input in every routine below.
void vecAdd(Vec3& out, const Vec3& a, const Vec3& b);
void vecSubtract(Vec3& out, const Vec3& a, const Vec3& b);
void vecScale(Vec3& out, float s, const Vec3& v);
void vecMulScalar(Vec3& out, const Vec3& v, float s);
void vecNegate(Vec3& out, const Vec3& v);
// Normalises in place when the length exceeds kGeometryEpsilon; otherwise leaves v unchanged.
void vecNormalize(Vec3& v);
// Length estimate from the absolute components sorted L >= M >= S:
// 0.94 L + 0.39 M + 0.298 S; 0.96 L + 0.4 M when S < epsilon; L when M < epsilon as well.
float vecFastLength(const Vec3& v);

void dvecAdd(DVec3& out, const DVec3& a, const DVec3& b);
void dvecSubtract(DVec3& out, const DVec3& a, const DVec3& b);
void dvecScale(DVec3& out, double s, const DVec3& v);
void dvecNormalize(DVec3& v);
// vecFastLength on doubles: the same estimate and thresholds.
double vec3FastLength(const DVec3& v);

// Lengths and products.
inline float vecLengthSquared(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float vecLength(const Vec3& v);
inline double dvecLengthSquared(const DVec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float vecDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// out = a x b.
void vecCross(Vec3& out, const Vec3& a, const Vec3& b);
inline void vecCrossCopy(Vec3& out, const Vec3& a, const Vec3& b) { vecCross(out, a, b); }
// v *= 1 / s in place; v unchanged when s is 0.
void vecDivideScalar(Vec3& v, float s);
// out = v / s; out = v when s is 0.
void vecScaledInverse(Vec3& out, const Vec3& v, float s);
// With a the larger and b the smaller of |x| and |y|: a when b < epsilon, else 0.96 a + 0.4 b.
float vecFastLength2D(const Vec3& v);
// v /= vecFastLength(v) when that exceeds epsilon; otherwise unchanged.
void vecFastNormalize(Vec3& v);
// out = s v (vecScale with the scale first).
inline void vecScaleCopy(float s, Vec3& out, const Vec3& v) { vecScale(out, s, v); }
// out = 0.5 s (3a - b): the position step of a body whose velocity went from b to a in s seconds.
void vecExtrapolatedStep(float s, Vec3& out, const Vec3& a, const Vec3& b);

// lo when v <= lo; else hi when v >= hi; else v (a NaN comes back as it is).
float mathClamp(float lo, float hi, float v);
// The smaller; a when equal.
float mathMin(float a, float b);
// angle when -pi < angle - ref < pi; otherwise ref + d, d = angle - ref brought by whole turns into
// [-pi, pi) from above or (-pi, pi] from below. Infinity and NaN (in either argument) give angle
// unchanged; a huge difference is reduced with fmod first, so the result is always quick to get.
float mathUnwrapAngle(float angle, float ref);

// Orientation from heading h (from +y towards +x), pitch p (nose up) and roll r (right wing down).
void matFromAngles(Matrix3& m, float h, float p, float r);
// Body to world: out = v.x * right + v.y * forward + v.z * up.
void matTransposeMultiplyVector(Vec3& out, const Matrix3& m, const Vec3& v);
// An orientation looking along d: forward = d (normalised when longer than kGeometryEpsilon),
// right = (d.y, -d.x, 0) (normalised when longer than kGeometryEpsilon; zero for a vertical d),
// up = right x forward.
void matFromDirection(Matrix3& out, const Vec3& d);
// The matrix turned by a about its own right row: forward' = cos a forward + sin a up,
// up' = cos a up - sin a forward; right kept. out may be m.
void matRotateAboutRow1(const Matrix3& m, Matrix3& out, float a);
// The matrix turned by a about its own forward row: right' = cos a right - sin a up,
// up' = sin a right + cos a up; forward kept. out may be m.
void matRotateAboutRow2(const Matrix3& m, Matrix3& out, float a);
// The matrix turned by a about its own up row: right' = cos a right - sin a forward,
// forward' = sin a right + cos a forward; up kept. out may be m.
void matRotateAboutRow3(const Matrix3& m, Matrix3& out, float a);
// out = M v: each component the dot product of a row with v (world to body).
void matMultiplyVector(Vec3& out, const Vec3& v, const Matrix3& m);
void matSetRows(Matrix3& m, const Vec3& r0, const Vec3& r1, const Vec3& r2);
void matTranspose(Matrix3& out, const Matrix3& m);
// out = B A: row i of out = sum over j of B[i][j] x row j of A. out may be A or B.
void matMultiply(Matrix3& out, const Matrix3& a, const Matrix3& b);
// Forward and up rows from the two axes, each normalised when longer than epsilon; right =
// forward x up (up is not made perpendicular).
void matSetFromAxes(Matrix3& m, const Vec3& forward, const Vec3& up);
// (pitch, heading, 0) of a direction: atan2(d.z, sqrt(d.x^2 + d.y^2)), atan2(d.x, d.y).
void anglesFromDirection(Vec3& out, const Vec3& d);
// Right normalised; up = right x forward normalised; forward = up x right (rows are normalised
// only when longer than epsilon).
void matOrthonormalize(Matrix3& m);
// The roots of a x^2 + b x + c: 1 with r1 = (-b - sqrt(D)) / 2a and r2 = (sqrt(D) - b) / 2a for
// D = b^2 - 4ac above 0 and a not 0; 0 otherwise (a double root included), r1 and r2 untouched.
int mathSolveQuadratic(float a, float b, float c, float* r1, float* r2);

// Brings an angle into (-pi, pi) by whole turns of kTwoPiFloat. Exactly +-pi comes back as +pi,
// the one value that float steps cannot bring strictly inside. Infinity and NaN come back
// unchanged; magnitudes above a few hundred turns are reduced with fmod first, so the result is
// always quick to get.
float mathWrapAngle(float a);
// The same into [0, 2 pi). A negative angle so close to 0 that adding 2 pi rounds to 2 pi itself
// comes back as 0 (the same direction), so the result never reaches 2 pi.
float mathWrapAnglePositive(float a);
// a when a >= b, else b.
float mathMax(float a, float b);

// A draw of 0 .. n-1 from the random-number service (its rndRandomInt).
using RandomIntFn = int (*)(int n);
// 1 when percent >= 100, 0 when percent <= 0; otherwise 1 when percent >= randomInt(100).
// Only a percent from 1 to 99 draws a number.
int chancePercent(int percent, RandomIntFn randomInt);
// The same with the module's random-number service (a draw of 0 when the module has none).
int chancePercent(int percent);
// rndRandomInt(n) of the module's RND; 0 without one.
int moduleRandomInt(int n);
// rndRandomFloat(s) of the module's RND: [0, s); 0 without one.
float randomFloat(float s);
