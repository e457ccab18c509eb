#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "support/vector_math.h"

namespace {

constexpr float kTol = 1e-5f;

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
    EXPECT_NEAR(v.z, z, kTol);
}

uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The plain stepping loop, the behaviour ordinary angles must keep bit for bit.
float steppedWrap(float a) {
    while (a >= kPiFloat) a -= kTwoPiFloat;
    while (a <= -kPiFloat) a += kTwoPiFloat;
    return a;
}

TEST(VectorMathTest, VectorOperationsAllowTheOutputToAliasAnInput) {
    Vec3 a{1, 2, 3};
    vecAdd(a, a, a);
    expectVec(a, 2, 4, 6);
    vecSubtract(a, a, Vec3{1, 1, 1});
    expectVec(a, 1, 3, 5);
    vecScale(a, 2.0f, a);
    expectVec(a, 2, 6, 10);
    vecMulScalar(a, a, 0.5f);
    expectVec(a, 1, 3, 5);
    vecNegate(a, a);
    expectVec(a, -1, -3, -5);

    DVec3 d{1e7, 2, 3};
    dvecAdd(d, d, DVec3{0.5, 0, 0});
    EXPECT_DOUBLE_EQ(d.x, 10000000.5);  // doubles keep the half metre a float would lose
    dvecSubtract(d, d, DVec3{1e7, 2, 3});
    dvecScale(d, 4.0, d);
    EXPECT_DOUBLE_EQ(d.x, 2.0);
    dvecNormalize(d);
    EXPECT_DOUBLE_EQ(d.x, 1.0);
}

TEST(VectorMathTest, NormalizeLeavesLengthsAtOrBelowEpsilonAlone) {
    struct Case {
        Vec3 in;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 1e-8f}, {0, 0, 1e-8f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{kGeometryEpsilon, 0, 0}, {kGeometryEpsilon, 0, 0}},  // exactly epsilon: still zero
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2e-6f, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        vecNormalize(v);
        expectVec(v, c.expected.x, c.expected.y, c.expected.z);
    }
    DVec3 tiny{0, 1e-8, 0};
    dvecNormalize(tiny);
    EXPECT_EQ(tiny.y, 1e-8);
}

TEST(VectorMathTest, FastLengthUsesTheSortedComponents) {
    struct Case {
        Vec3 v;
        float expected;
    };
    const Case cases[] = {
        {{3, 4, 0}, 0.96f * 4 + 0.4f * 3},  // 5.04
        {{0, -3, 4}, 0.96f * 4 + 0.4f * 3},
        {{-7, 0, 0}, 7},
        {{0, 1e-8f, 2}, 2},                               // middle below epsilon
        {{1, 2, 3}, 0.94f * 3 + 0.39f * 2 + 0.298f * 1},  // all three
        {{2, 3, 1}, 0.94f * 3 + 0.39f * 2 + 0.298f * 1},  // any order
        {{0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(vecFastLength(c.v), c.expected, kTol) << c.v.x << "," << c.v.y;
        // The double form gives the same estimate (and keeps large world distances exact).
        EXPECT_NEAR(vec3FastLength(DVec3{c.v.x, c.v.y, c.v.z}), c.expected, kTol) << c.v.x << "," << c.v.y;
    }
    EXPECT_DOUBLE_EQ(vec3FastLength(DVec3{40000.0, 0.0, 3e-8}), 40000.0);
}

TEST(VectorMathTest, MatrixFromAnglesGivesRightForwardUpRows) {
    const float half = kPiFloat / 2;
    struct Case {
        float h, p, r;
        Vec3 right, forward, up;
    };
    const Case cases[] = {
        {0, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {half, 0, 0, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // heading east: right points south
        {0, half, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // nose straight up
        {0, 0, half, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},  // rolled right: right wing down
    };
    for (const Case& c : cases) {
        Matrix3 m;
        matFromAngles(m, c.h, c.p, c.r);
        expectVec(m.right, c.right.x, c.right.y, c.right.z);
        expectVec(m.forward, c.forward.x, c.forward.y, c.forward.z);
        expectVec(m.up, c.up.x, c.up.y, c.up.z);
    }
    // Any angles: orthonormal rows, and body forward maps onto the forward row.
    Matrix3 m;
    matFromAngles(m, 0.7f, -0.3f, 2.1f);
    auto dot = [](const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    EXPECT_NEAR(dot(m.right, m.forward), 0, kTol);
    EXPECT_NEAR(dot(m.up, m.forward), 0, kTol);
    EXPECT_NEAR(dot(m.up, m.up), 1, kTol);
    EXPECT_NEAR(std::atan2(m.forward.x, m.forward.y), 0.7f, kTol);
    Vec3 w{0, 1, 0};
    matTransposeMultiplyVector(w, m, w);
    expectVec(w, m.forward.x, m.forward.y, m.forward.z);
    Vec3 v{2, 3, -1};
    matTransposeMultiplyVector(w, m, v);
    expectVec(w, 2 * m.right.x + 3 * m.forward.x - m.up.x, 2 * m.right.y + 3 * m.forward.y - m.up.y,
              2 * m.right.z + 3 * m.forward.z - m.up.z);
}

TEST(VectorMathTest, WrapAngleStepsByWholeTurns) {
    struct Case {
        float in;
        float expected;
    };
    const Case cases[] = {
        {4.0f, 4.0f - kTwoPiFloat},
        {-4.0f, -4.0f + kTwoPiFloat},
        {1.0f, 1.0f},
        {0.0f, 0.0f},
        {3.14159f, 3.14159f},  // just below pi: unchanged
        {10.0f, (10.0f - kTwoPiFloat) - kTwoPiFloat},
        {-20.0f, ((-20.0f + kTwoPiFloat) + kTwoPiFloat) + kTwoPiFloat},
        {kPiFloat, kPiFloat},  // +-pi cannot land strictly inside: both come back as +pi
        {-kPiFloat, kPiFloat},
        {std::nextafter(kPiFloat, 4.0f), std::nextafter(kPiFloat, 4.0f) - kTwoPiFloat},  // just beyond
        {std::nextafter(kPiFloat, 0.0f), std::nextafter(kPiFloat, 0.0f)},                // just inside
        {std::nextafter(-kPiFloat, -4.0f), std::nextafter(-kPiFloat, -4.0f) + kTwoPiFloat},
        {std::nextafter(-kPiFloat, 0.0f), std::nextafter(-kPiFloat, 0.0f)},
        {3 * kPiFloat, 3 * kPiFloat - kTwoPiFloat},  // one turn: the float of 3 pi lands just inside
    };
    for (const Case& c : cases) EXPECT_EQ(bitsOf(mathWrapAngle(c.in)), bitsOf(c.expected)) << c.in;

    const Case positive[] = {
        {7.0f, 7.0f - kTwoPiFloat},
        {-1.0f, -1.0f + kTwoPiFloat},
        {0.0f, 0.0f},
        {kTwoPiFloat, 0.0f},
        {kPiFloat, kPiFloat},
        {-13.0f, (-13.0f + kTwoPiFloat) + kTwoPiFloat + kTwoPiFloat},
        {-1e-9f, 0.0f},  // -1e-9 + 2 pi rounds to 2 pi, which is out of range
        {std::nextafter(kTwoPiFloat, 0.0f), std::nextafter(kTwoPiFloat, 0.0f)},
    };
    for (const Case& c : positive) EXPECT_EQ(bitsOf(mathWrapAnglePositive(c.in)), bitsOf(c.expected)) << c.in;
}

TEST(VectorMathTest, WrapAngleOfOrdinaryAnglesIsBitIdenticalToStepping) {
    for (float a = -1024.0f; a <= 1024.0f; a += 0.37f) {
        ASSERT_EQ(bitsOf(mathWrapAngle(a)), bitsOf(steppedWrap(a))) << a;
    }
}

TEST(VectorMathTest, WrapAngleReturnsNonFiniteUnchangedAndReducesHugeValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(mathWrapAngle(inf), inf);
    EXPECT_EQ(mathWrapAngle(-inf), -inf);
    EXPECT_TRUE(std::isnan(mathWrapAngle(nan)));
    EXPECT_EQ(mathWrapAnglePositive(-inf), -inf);
    EXPECT_TRUE(std::isnan(mathWrapAnglePositive(nan)));

    // Values whose step by 2 pi rounds away to nothing: reduced, and in range.
    for (float a : {1e30f, -1e30f, std::numeric_limits<float>::max(), 3.0e8f, -1025.5f, 123456.7f}) {
        const float w = mathWrapAngle(a);
        EXPECT_GT(w, -kPiFloat) << a;
        EXPECT_LT(w, kPiFloat) << a;
        const float p = mathWrapAnglePositive(a);
        EXPECT_GE(p, 0.0f) << a;
        EXPECT_LT(p, kTwoPiFloat) << a;
    }
    // The reduction keeps the angle: 1000 turns and a bit wrap to the bit.
    EXPECT_NEAR(mathWrapAngle(1000.0f * kTwoPiFloat + 0.5f), 0.5f, 2e-3f);
}

TEST(VectorMathTest, MaxAndChancePercent) {
    EXPECT_EQ(mathMax(1, 2), 2);
    EXPECT_EQ(mathMax(2, 1), 2);
    EXPECT_EQ(bitsOf(mathMax(-0.0f, 0.0f)), bitsOf(-0.0f));  // equal: the first

    static int draws;
    static int nextDraw;
    auto fake = [](int n) {
        EXPECT_EQ(n, 100);
        ++draws;
        return nextDraw;
    };
    struct Case {
        int percent;
        int draw;
        int expected;
        int drawsMade;
    };
    const Case cases[] = {
        {100, 0, 1, 0}, {250, 0, 1, 0}, {0, 0, 0, 0}, {-5, 0, 0, 0},  {50, 50, 1, 1},
        {50, 51, 0, 1}, {1, 1, 1, 1},   {1, 2, 0, 1}, {99, 99, 1, 1}, {99, 0, 1, 1},
    };
    for (const Case& c : cases) {
        draws = 0;
        nextDraw = c.draw;
        EXPECT_EQ(chancePercent(c.percent, fake), c.expected) << c.percent << " draw " << c.draw;
        EXPECT_EQ(draws, c.drawsMade) << c.percent;
    }
}

TEST(VectorMathTest, MatrixFromDirectionAndTurnsAboutItsOwnRows) {
    Matrix3 m;
    matFromDirection(m, Vec3{0, 2, 0});  // north
    expectVec(m.forward, 0, 1, 0);
    expectVec(m.right, 1, 0, 0);
    expectVec(m.up, 0, 0, 1);
    matFromDirection(m, Vec3{3, 0, 4});  // east and climbing: right stays horizontal
    expectVec(m.forward, 0.6f, 0, 0.8f);
    expectVec(m.right, 0, -1, 0);
    expectVec(m.up, -0.8f, 0, 0.6f);
    matFromDirection(m, Vec3{0, 0, -5});  // straight down: no horizontal right
    expectVec(m.forward, 0, 0, -1);
    expectVec(m.right, 0, 0, 0);
    expectVec(m.up, 0, 0, 0);

    const float half = kPiFloat / 2;
    Matrix3 level;
    matFromAngles(level, 0, 0, 0);
    Matrix3 turned;
    matRotateAboutRow1(level, turned, half);  // nose up a quarter turn
    expectVec(turned.right, 1, 0, 0);
    expectVec(turned.forward, 0, 0, 1);
    expectVec(turned.up, 0, -1, 0);
    matRotateAboutRow3(level, turned, half);  // a quarter turn about up
    expectVec(turned.right, 0, -1, 0);
    expectVec(turned.forward, 1, 0, 0);
    expectVec(turned.up, 0, 0, 1);
    matRotateAboutRow3(turned, turned, -half);  // in place, and back
    expectVec(turned.right, 1, 0, 0);
    expectVec(turned.forward, 0, 1, 0);
}

TEST(VectorMathTest, QuadraticNeedsTwoDistinctRoots) {
    struct Case {
        float a, b, c;
        int result;
        float r1, r2;
    } cases[] = {
        {1, -3, 2, 1, 1, 2},   // (x - 1)(x - 2)
        {-1, 3, -2, 1, 2, 1},  // a negative a swaps the order
        {1, -2, 1, 0, 9, 9},   // a double root
        {1, 0, 1, 0, 9, 9},    // no real root
        {0, 2, -4, 0, 9, 9},   // not a quadratic
    };
    for (const Case& c : cases) {
        float r1 = 9, r2 = 9;
        EXPECT_EQ(mathSolveQuadratic(c.a, c.b, c.c, &r1, &r2), c.result) << c.a << " " << c.b << " " << c.c;
        EXPECT_NEAR(r1, c.r1, kTol);
        EXPECT_NEAR(r2, c.r2, kTol);
    }
}

TEST(VectorMathTest, LengthsProductsAndScalarRoutines) {
    const Vec3 v{3, 4, 12};
    EXPECT_FLOAT_EQ(vecLengthSquared(v), 169.0f);
    EXPECT_FLOAT_EQ(vecLength(v), 13.0f);
    EXPECT_DOUBLE_EQ(dvecLengthSquared(DVec3{1e6, 0, 1}), 1e12 + 1.0);
    Vec3 c;
    vecCrossCopy(c, Vec3{1, 0, 0}, Vec3{0, 1, 0});
    expectVec(c, 0, 0, 1);
    EXPECT_FLOAT_EQ(vecFastLength2D(Vec3{3, 4, 99}), 0.96f * 4 + 0.4f * 3);
    EXPECT_FLOAT_EQ(vecFastLength2D(Vec3{-7, 0, 0}), 7.0f) << "the smaller below epsilon";

    Vec3 d{2, 4, 6};
    vecDivideScalar(d, 0.0f);
    expectVec(d, 2, 4, 6);
    vecDivideScalar(d, 2.0f);
    expectVec(d, 1, 2, 3);
    vecScaledInverse(c, Vec3{2, 4, 6}, 0.0f);
    expectVec(c, 2, 4, 6);
    vecScaledInverse(c, Vec3{2, 4, 6}, 4.0f);
    expectVec(c, 0.5f, 1, 1.5f);
    Vec3 f{0, 0, 1e-8f};
    vecFastNormalize(f);
    expectVec(f, 0, 0, 1e-8f);
    f = Vec3{0, 0, -5};
    vecFastNormalize(f);
    expectVec(f, 0, 0, -1);
    vecExtrapolatedStep(0.1f, c, Vec3{2, 0, 0}, Vec3{1, 0, 0});
    expectVec(c, 0.25f, 0, 0);  // 0.5 s (3a - b)

    // The clamp tests the low end first; the minimum keeps the first of two equals.
    EXPECT_EQ(mathClamp(0, 1, -1), 0);
    EXPECT_EQ(mathClamp(0, 1, 2), 1);
    EXPECT_EQ(mathClamp(1, 0, 0.5f), 1) << "a reversed range answers lo";
    EXPECT_EQ(bitsOf(mathMin(-0.0f, 0.0f)), bitsOf(-0.0f));
    EXPECT_EQ(randomFloat(5.0f), 0.0f) << "no RND";
}

TEST(VectorMathTest, UnwrapAngleAroundAReference) {
    const float pi = kPiFloat;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float angle, ref, expected;
    };
    const Case cases[] = {
        {3 * pi / 2, 0, -pi / 2}, {-3 * pi / 2, 0, pi / 2}, {pi, 0, -pi}, {-pi, 0, pi}, {1.0f, 0, 1.0f},
        {7.0f, 6.0f, 7.0f},       {0.5f, 6.0f, 6.7831855f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mathUnwrapAngle(c.angle, c.ref), c.expected, 1e-5f) << c.angle << " around " << c.ref;
    // Non-finite values come back unchanged, and huge ones quickly.
    EXPECT_TRUE(std::isnan(mathUnwrapAngle(std::nanf(""), 0)));
    EXPECT_EQ(mathUnwrapAngle(inf, 0), inf);
    EXPECT_EQ(mathUnwrapAngle(1.0f, inf), 1.0f);
    const float far = mathUnwrapAngle(1e30f, 0.0f);
    EXPECT_TRUE(far >= -pi && far < pi) << far;
    EXPECT_NEAR(mathUnwrapAngle(1000.0f * kTwoPiFloat + 0.5f, 0.0f), 0.5f, 2e-3f);
}

TEST(VectorMathTest, MatrixProductsTransposesAndRows) {
    const Matrix3 east{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};  // a heading of 90 degrees
    Vec3 w;
    matMultiplyVector(w, Vec3{1, 0, 0}, east);
    expectVec(w, 0, 1, 0);  // world x is straight ahead
    Matrix3 t;
    matTranspose(t, east);
    expectVec(t.right, 0, 1, 0);
    expectVec(t.forward, -1, 0, 0);
    Matrix3 p;
    matMultiply(p, east, t);  // t . east: the identity again
    expectVec(p.right, 1, 0, 0);
    expectVec(p.forward, 0, 1, 0);
    expectVec(p.up, 0, 0, 1);
    const Matrix3 scale{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    matMultiply(p, east, scale);  // B . A: row i of out = sum B[i][j] row j of A
    expectVec(p.right, 0, -2, 0);
    expectVec(p.forward, 3, 0, 0);
    expectVec(p.up, 0, 0, 4);
    matMultiply(p, p, p);  // the output may be an input
    expectVec(p.right, -6, 0, 0);
    matSetRows(p, Vec3{1, 2, 3}, Vec3{4, 5, 6}, Vec3{7, 8, 9});
    expectVec(p.forward, 4, 5, 6);
}

TEST(VectorMathTest, MatricesFromAxesTurnsAboutForwardAndOrthonormalising) {
    Matrix3 m;
    matSetFromAxes(m, Vec3{0, 2, 0}, Vec3{0, 0, 3});
    expectVec(m.right, 1, 0, 0);
    matSetFromAxes(m, Vec3{0, 1, 0}, Vec3{0, 1, 1});  // up is not made perpendicular
    expectVec(m.up, 0, std::sqrt(0.5f), std::sqrt(0.5f));

    Vec3 angles;
    anglesFromDirection(angles, Vec3{1, 1, std::sqrt(2.0f)});
    expectVec(angles, kPiFloat / 4, kPiFloat / 4, 0);

    Matrix3 level;
    matFromAngles(level, 0, 0, 0);
    Matrix3 rolled;
    matRotateAboutRow2(level, rolled, kPiFloat / 2);
    expectVec(rolled.right, 0, 0, -1);
    expectVec(rolled.forward, 0, 1, 0);
    expectVec(rolled.up, 1, 0, 0);
    expectVec(level.right, 1, 0, 0);  // the input is left alone

    Matrix3 skewed{{2, 0, 0}, {0.1f, 1, 0}, {5, 5, 5}};
    matOrthonormalize(skewed);
    expectVec(skewed.right, 1, 0, 0);
    expectVec(skewed.forward, 0, 1, 0);
    expectVec(skewed.up, 0, 0, 1);
    Matrix3 tiny{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows at or below epsilon are not scaled
    matOrthonormalize(tiny);
    expectVec(tiny.right, 0, 0, 0);
}

}  // namespace
