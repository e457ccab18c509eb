// Orientation-matrix routines beyond the basics of vector_math.h: products, transposes, matrices
// built from axes and directions, turns about a matrix's own rows, and the re-orthonormalisation of
// an integrated orientation. Rows are right, forward, up (body axes in world coordinates).
#pragma once

#include "support/vector_math.h"

// out = M v: each component the dot product of a row with v (world to body).
void matMultiplyVector(Vec3& out, const Vec3& v, const Matrix3& m);
void matSetRows(Matrix3& m, const Vec3& r0, const Vec3& r1, const Vec3& r2);
void matTranspose(Matrix3& out, const Matrix3& m);
// out = B A: row i of out = sum over j of B[i][j] x row j of A. out may be A or B.
void matMultiply(Matrix3& out, const Matrix3& a, const Matrix3& b);
// Forward and up rows from the two axes, each normalised when longer than epsilon; right =
// forward x up (up is not made perpendicular).
void matSetFromAxes(Matrix3& m, const Vec3& forward, const Vec3& up);
// Forward = d (normalised when longer than epsilon); right = (d.y, -d.x, 0), normalised when longer
// than epsilon (zero for a vertical d); up = right x forward.
void matFromDirection(Matrix3& m, const Vec3& d);
// Turns about one row by a radians, written to out (m unchanged; out may be m):
// about the right row: forward' = cos a forward + sin a up, up' = cos a up - sin a forward;
void matRotateAboutRow1(const Matrix3& m, Matrix3& out, float a);
// about the forward row: right' = cos a right - sin a up, up' = sin a right + cos a up;
void matRotateAboutRow2(const Matrix3& m, Matrix3& out, float a);
// about the up row: right' = cos a right - sin a forward, forward' = sin a right + cos a forward.
void matRotateAboutRow3(const Matrix3& m, Matrix3& out, float a);
// (pitch, heading, 0) of a direction: atan2(d.z, sqrt(d.x^2 + d.y^2)), atan2(d.x, d.y).
void anglesFromDirection(Vec3& out, const Vec3& d);
// Right normalised; up = right x forward normalised; forward = up x right (rows are normalised
// only when longer than epsilon).
void matOrthonormalize(Matrix3& m);
