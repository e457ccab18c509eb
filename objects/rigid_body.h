// The rigid body every damageable object carries: world position in doubles, velocities, mass and
// principal moments of inertia, the force and moment sums its systems fill during a step, and the
// orientation as a matrix (rows right, forward, up) and as three angles. A body vector v becomes the
// world vector M^T v and a world vector w the body vector M w.
#pragma once

#include "support/vector_math.h"

// A whole turn per second, the default limit of each angular rate.
inline constexpr float kDefaultRateLimit = 6.2831855f;
// The default bound of each angular acceleration component (4 pi), and the aircraft's (pi / 2).
inline constexpr float kDefaultAngularAccelerationLimit = 12.566371f;
inline constexpr float kAircraftAngularAccelerationLimit = 1.5707964f;

struct RigidBody {
    // Position 0, at rest, mass 1, moments 1, identity orientation, rate limits 2 pi.
    RigidBody();

    // inverse = 1 / m, or 0 when m <= 0.
    void setMass(float m);
    // Each inverse = 1 / I, or 0 for a moment <= 0.
    void setInertia(const Vec3& moments);
    // Also sets the world velocity (M^T v).
    void setBodyVelocity(const Vec3& v);
    // Copies the matrix and derives the angles.
    void setOrientationMatrix(const Matrix3& m);
    // Pitch, heading, roll; the orientation follows.
    void setAngles(const Vec3& pitchHeadingRoll);

    void worldToBodyVector(Vec3& out, const Vec3& w) const;
    void bodyToWorldVector(Vec3& out, const Vec3& v) const;
    void bodyToWorldPoint(DVec3& out, const Vec3& p) const;
    // M (p - position), the difference taken in doubles.
    void worldToBodyPoint(Vec3& out, const DVec3& p) const;
    // Body-frame velocity of the body point r: body velocity + angular velocity x r.
    void pointVelocity(Vec3& out, const Vec3& r) const;
    void addForce(const Vec3& f);
    void addMoment(const Vec3& m);
    // Force sum += f, moment sum += r x f (both body frame).
    void addForceAtPoint(const Vec3& f, const Vec3& r);
    // out = A M^T: row i of out = sum over j of A[i][j] x row j of M^T.
    void toWorldMatrix(Matrix3& out, const Matrix3& a) const;

    // One step with the default angular-acceleration bound.
    void integrate(float dt);
    // One step; each angular acceleration component is limited to [-limit, limit]. Nothing at all
    // (not even the sums change) unless dt > 0.
    void integrateLimited(float dt, float limit);
    // Turns the body about the world's vertical so that its horizontal course is mirrored: across a
    // line of constant x (acrossX) the course's x part changes sign, across one of constant y
    // (acrossY) its y part. The body-frame velocities stay, so the body flies on along the mirrored
    // course (a body at rest turns by its heading instead).
    void mirrorCourse(bool acrossX, bool acrossY);
    // After the world clamped the position (from `before`) into its area: when the body was moving
    // out across a border, its course is mirrored there, so it flies back in rather than on against
    // the border. True when it turned.
    bool turnBackAtBorder(const DVec3& before);

    DVec3 position;
    Vec3 worldVelocity;
    Vec3 worldAcceleration;  // of the last step
    float mass;
    float inverseMass;
    Vec3 inertia;  // principal moments about the body x, y, z axes
    Vec3 inverseInertia;
    Vec3 forceSum;          // body frame
    Vec3 momentSum;         // body frame
    Vec3 presetForce;       // the force sum starts each step from it
    Vec3 bodyAcceleration;  // of the last step
    Vec3 bodyVelocity;
    Vec3 angularAcceleration;  // of the last step, after limiting
    Vec3 angularVelocity;      // radians per second about the body axes
    Matrix3 orientation;
    Vec3 angles;  // pitch, heading, roll
    Vec3 rateLimits;

private:
    void deriveAngles();
};
