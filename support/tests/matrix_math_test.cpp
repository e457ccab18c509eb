/*
 * Checks the 3x3 matrix helpers against results worked out by hand. A matrix is three rows, right,
 * forward and up, with x to the right, y ahead and z up when it is the identity. The tests pin
 * down the conventions callers depend on: multiplication order, turn directions, and what happens
 * to unscaled, vertical or zero input.
 */
#include "support/matrix_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An absolute tolerance, needed because the cosine of a float quarter turn is not exactly zero.
constexpr float kTol = 1e-5f;

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
    EXPECT_NEAR(v.z, z, kTol);
}

void expectRows(const Matrix3& m, const Matrix3& e) {
    expectVec(m.right, e.right.x, e.right.y, e.right.z);
    expectVec(m.forward, e.forward.x, e.forward.y, e.forward.z);
    expectVec(m.up, e.up.x, e.up.y, e.up.z);
}

// A heading of 90 degrees: forward along world x.
const Matrix3 kEast{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};

TEST(MatrixMathTest, ProductsAndTransposes) {
    Vec3 v;
    // Each component is the dot product of one row with the vector, which takes a world vector
    // into the matrix's own axes.
    matMultiplyVector(v, Vec3{1, 0, 0}, kEast);
    expectVec(v, 0, 1, 0);  // world x is straight ahead
    Matrix3 t;
    matTranspose(t, kEast);
    expectRows(t, Matrix3{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}});
    Matrix3 p;
    matMultiply(p, kEast, t);  // t . east: back to the identity
    expectRows(p, Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const Matrix3 scale{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    // The scale multiplies rows here, giving 2 * (0, -1, 0) first; the opposite order would scale
    // columns and give (0, -3, 0).
    matMultiply(p, kEast, scale);  // B . A: row i of out = sum B[i][j] row j of A
    expectRows(p, Matrix3{{0, -2, 0}, {3, 0, 0}, {0, 0, 4}});
    matSetRows(p, Vec3{1, 2, 3}, Vec3{4, 5, 6}, Vec3{7, 8, 9});
    expectVec(p.forward, 4, 5, 6);
}

TEST(MatrixMathTest, MatricesFromAxesAndDirections) {
    Matrix3 m;
    matSetFromAxes(m, Vec3{0, 2, 0}, Vec3{0, 0, 3});
    expectRows(m, Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    matSetFromAxes(m, Vec3{0, 1, 0}, Vec3{0, 1, 1});  // up is not made perpendicular
    expectVec(m.up, 0, std::sqrt(0.5f), std::sqrt(0.5f));

    matFromDirection(m, Vec3{3, 0, 0});
    expectRows(m, kEast);
    matFromDirection(m, Vec3{0, 0, 1});  // vertical: right and up stay zero
    expectVec(m.right, 0, 0, 0);
    expectVec(m.forward, 0, 0, 1);
    expectVec(m.up, 0, 0, 0);

    Vec3 angles;
    // The horizontal length and the height are both the square root of 2, so heading and pitch are
    // each 45 degrees.
    anglesFromDirection(angles, Vec3{1, 1, std::sqrt(2.0f)});
    expectVec(angles, static_cast<float>(M_PI / 4), static_cast<float>(M_PI / 4), 0);
}

TEST(MatrixMathTest, TurnsAboutTheOwnRowsLeaveTheInputAlone) {
    const Matrix3 identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float a = static_cast<float>(M_PI / 2);
    Matrix3 out;
    matRotateAboutRow1(identity, out, a);  // nose up
    expectRows(out, Matrix3{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}});
    matRotateAboutRow2(identity, out, a);  // roll
    expectRows(out, Matrix3{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
    matRotateAboutRow3(identity, out, a);  // yaw
    expectRows(out, Matrix3{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}});
    expectRows(identity, Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Matrix3 same = identity;
    // Input and output may be one matrix, so rows must not be overwritten while still needed.
    matRotateAboutRow3(same, same, a);
    expectRows(same, kEast);
}

TEST(MatrixMathTest, OrthonormalizeRebuildsUpAndForwardFromRight) {
    // Right is scaled to (1, 0, 0), up becomes right x forward = (0, 0, 1), and forward is up x
    // right; the old up does not matter.
    Matrix3 m{{2, 0, 0}, {0.1f, 1, 0}, {5, 5, 5}};
    matOrthonormalize(m);
    expectRows(m, Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Matrix3 tiny{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows at or below epsilon are left unscaled
    matOrthonormalize(tiny);
    expectVec(tiny.right, 0, 0, 0);
}

}  // namespace
