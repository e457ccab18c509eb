/*
 * Steps a rigid body whose forces, moments and spin are held in the body frame while position and
 * linear velocity advance in the world frame. Callers fill the sums through the add functions; a
 * step consumes and resets them, turns the matrix, then derives the angles and body-frame velocity
 * from the new attitude. Matrix and angles describe the same attitude, so a change to one must be
 * followed by an update of the other. The border turn works on the result of a step once the
 * position has been clamped.
 */
#include "objects/rigid_body.h"

#include <cmath>

namespace {

float limit(float v, float bound) { return mathClamp(-bound, bound, v); }

}  // namespace

RigidBody::RigidBody()
    : position{0, 0, 0}, worldVelocity{0, 0, 0}, worldAcceleration{0, 0, 0}, mass(1.0f),
      inverseMass(1.0f), inertia{1, 1, 1}, inverseInertia{1, 1, 1}, forceSum{0, 0, 0}, momentSum{0, 0, 0},
      presetForce{0, 0, 0}, bodyAcceleration{0, 0, 0}, bodyVelocity{0, 0, 0}, angularAcceleration{0, 0, 0},
      angularVelocity{0, 0, 0}, orientation{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, angles{0, 0, 0},
      rateLimits{kDefaultRateLimit, kDefaultRateLimit, kDefaultRateLimit} {}

void RigidBody::setMass(float m) {
    mass = m;
    inverseMass = m > 0.0f ? 1.0f / m : 0.0f;
}

void RigidBody::setInertia(const Vec3& moments) {
    inertia = moments;
    // A zero inverse stops moments from accelerating that axis, though spin it already has
    // remains.
    inverseInertia =
        Vec3{moments.x > 0.0f ? 1.0f / moments.x : 0.0f, moments.y > 0.0f ? 1.0f / moments.y : 0.0f,
             moments.z > 0.0f ? 1.0f / moments.z : 0.0f};
}

void RigidBody::setBodyVelocity(const Vec3& v) {
    bodyVelocity = v;
    // Uses the current orientation, so set the attitude first; changing it afterwards does not
    // update the world velocity.
    matTransposeMultiplyVector(worldVelocity, orientation, v);
}

void RigidBody::setOrientationMatrix(const Matrix3& m) {
    orientation = m;
    deriveAngles();
}

void RigidBody::setAngles(const Vec3& pitchHeadingRoll) {
    angles = pitchHeadingRoll;
    // matFromAngles takes heading before pitch, unlike the x, y, z order of the stored angles.
    matFromAngles(orientation, pitchHeadingRoll.y, pitchHeadingRoll.x, pitchHeadingRoll.z);
}

void RigidBody::deriveAngles() {
    // Rounding may leave the forward row a hair longer than 1; asin would give NaN.
    angles = Vec3{std::asin(mathClamp(-1.0f, 1.0f, orientation.forward.z)),
                  std::atan2(orientation.forward.x, orientation.forward.y),
                  -std::atan2(orientation.right.z, orientation.up.z)};
}

void RigidBody::worldToBodyVector(Vec3& out, const Vec3& w) const { matMultiplyVector(out, w, orientation); }

void RigidBody::bodyToWorldVector(Vec3& out, const Vec3& v) const {
    matTransposeMultiplyVector(out, orientation, v);
}

void RigidBody::bodyToWorldPoint(DVec3& out, const Vec3& p) const {
    Vec3 w;
    matTransposeMultiplyVector(w, orientation, p);
    out = DVec3{position.x + w.x, position.y + w.y, position.z + w.z};
}

void RigidBody::worldToBodyPoint(Vec3& out, const DVec3& p) const {
    // Subtracting before narrowing to float keeps small offsets accurate far from the world
    // origin.
    const Vec3 d{static_cast<float>(p.x - position.x), static_cast<float>(p.y - position.y),
                 static_cast<float>(p.z - position.z)};
    matMultiplyVector(out, d, orientation);
}

void RigidBody::pointVelocity(Vec3& out, const Vec3& r) const {
    Vec3 spin;
    vecCross(spin, angularVelocity, r);
    vecAdd(out, bodyVelocity, spin);
}

void RigidBody::addForce(const Vec3& f) { vecAdd(forceSum, forceSum, f); }

void RigidBody::addMoment(const Vec3& m) { vecAdd(momentSum, momentSum, m); }

void RigidBody::addForceAtPoint(const Vec3& f, const Vec3& r) {
    vecAdd(forceSum, forceSum, f);
    Vec3 moment;
    // The order r x f sets the sign: a force of 10 along z at r = (2, 0, 0) adds a moment of -20
    // about y.
    vecCross(moment, r, f);
    vecAdd(momentSum, momentSum, moment);
}

void RigidBody::toWorldMatrix(Matrix3& out, const Matrix3& a) const {
    Matrix3 transposed;
    matTranspose(transposed, orientation);
    matMultiply(out, transposed, a);
}

void RigidBody::integrate(float dt) { integrateLimited(dt, kDefaultAngularAccelerationLimit); }

void RigidBody::integrateLimited(float dt, float bound) {
    // The negated test also rejects a NaN dt, before any state or sum is touched.
    if (!(dt > 0.0f)) return;
    // Copied before the velocity changes, because the position step needs both the old and the new
    // one.
    const Vec3 startVelocity = worldVelocity;
    Vec3 a;
    matTransposeMultiplyVector(a, orientation, forceSum);
    vecMulScalar(a, a, inverseMass);
    // Euler's equations in the body frame.
    const Vec3& m = momentSum;
    // m and w are references, so alpha has to be computed before momentSum is cleared and
    // angularVelocity overwritten.
    const Vec3& w = angularVelocity;
    // The products are the gyroscopic coupling between axes. With inertia (1, 2, 3), spin (0, 1,
    // 2) and no moment, alpha.x = -(3 - 2) * 1 * 2 = -2.
    Vec3 alpha{(m.x - (inertia.z - inertia.y) * w.y * w.z) * inverseInertia.x,
               (m.y - (inertia.x - inertia.z) * w.x * w.z) * inverseInertia.y,
               (m.z - (inertia.y - inertia.x) * w.x * w.y) * inverseInertia.z};
    alpha = Vec3{limit(alpha.x, bound), limit(alpha.y, bound), limit(alpha.z, bound)};
    // Forces added from here on belong to the next step, which starts from the preset force but
    // with no moment.
    forceSum = presetForce;
    momentSum = Vec3{0, 0, 0};

    worldAcceleration = a;
    angularAcceleration = alpha;
    worldVelocity = Vec3{worldVelocity.x + dt * a.x, worldVelocity.y + dt * a.y, worldVelocity.z + dt * a.z};
    // The whole vector is built before it is assigned, so each component still reads the old spin
    // through w.
    angularVelocity = Vec3{limit(w.x + dt * alpha.x, rateLimits.x), limit(w.y + dt * alpha.y, rateLimits.y),
                           limit(w.z + dt * alpha.z, rateLimits.z)};

    Vec3 step;
    vecExtrapolatedStep(dt, step, worldVelocity, startVelocity);
    position = DVec3{position.x + step.x, position.y + step.y, position.z + step.z};

    // First order in the angular velocity, then back to an orthonormal frame.
    const Vec3 r0 = orientation.right;
    const Vec3 r1 = orientation.forward;
    const Vec3 r2 = orientation.up;
    const Vec3& o = angularVelocity;
    orientation.right = Vec3{r0.x + dt * (o.z * r1.x - o.y * r2.x), r0.y + dt * (o.z * r1.y - o.y * r2.y),
                             r0.z + dt * (o.z * r1.z - o.y * r2.z)};
    orientation.forward = Vec3{r1.x + dt * (o.x * r2.x - o.z * r0.x), r1.y + dt * (o.x * r2.y - o.z * r0.y),
                               r1.z + dt * (o.x * r2.z - o.z * r0.z)};
    // The first-order turn stretches the rows: from identity, a spin of 1 about z over 0.1 s gives
    // right = (1, 0.1, 0), of length about 1.005. Without this the error would build up from step
    // to step.
    matOrthonormalize(orientation);
    deriveAngles();

    // a was computed with the old attitude; it is expressed here in the frame at the end of the
    // step, as is the velocity.
    matMultiplyVector(bodyAcceleration, a, orientation);
    matMultiplyVector(bodyVelocity, worldVelocity, orientation);
}

void RigidBody::mirrorCourse(bool acrossX, bool acrossY) {
    if (!acrossX && !acrossY) return;
    // Below about 1 mm/s horizontally the velocity gives no dependable course, so the nose heading
    // is used.
    const bool moving = worldVelocity.x * worldVelocity.x + worldVelocity.y * worldVelocity.y > 1e-6f;
    const float course = moving ? std::atan2(worldVelocity.x, worldVelocity.y)
                                : std::atan2(orientation.forward.x, orientation.forward.y);
    float mirrored = course;
    // A course of 30 degrees becomes -30 across x and 150 across y; both together give 210, a full
    // reversal.
    if (acrossX) mirrored = -mirrored;
    if (acrossY) mirrored = kPiFloat - mirrored;
    const float turn = mirrored - course;
    const float c = std::cos(turn), sn = std::sin(turn);
    // A world vector of heading h (clockwise from +y) is turned to heading h + turn.
    auto rotate = [c, sn](Vec3& v) {
        const float x = v.x * c + v.y * sn;
        const float y = -v.x * sn + v.y * c;
        v.x = x;
        v.y = y;
    };
    // All three rows turn by the same angle about the vertical, so pitch and roll are kept and the
    // matrix stays orthonormal.
    rotate(orientation.right);
    rotate(orientation.forward);
    rotate(orientation.up);
    deriveAngles();
    // Rebuilds the world velocity from the unchanged body velocity and the turned matrix; without
    // it the body would keep moving along its old course.
    setBodyVelocity(bodyVelocity);
}

// Call it after clamping, with the position from before the clamp, since the difference between
// the two shows which border was crossed.
bool RigidBody::turnBackAtBorder(const DVec3& before) {
    const double dx = position.x - before.x;
    const double dy = position.y - before.y;
    // The clamp moved the body back in; it was going out when its velocity points against that (at
    // more than a millimetre a second: one flying along the border is not turned).
    constexpr float kOutward = 1e-3f;
    // A clamp from x = 1010 to 1000 gives dx = -10: a velocity of +50 gives a negative product and
    // turns the body, while -50 is already heading back in and is left alone.
    const bool acrossX = dx != 0.0 && dx * worldVelocity.x < 0.0 && std::fabs(worldVelocity.x) > kOutward;
    const bool acrossY = dy != 0.0 && dy * worldVelocity.y < 0.0 && std::fabs(worldVelocity.y) > kOutward;
    if (!acrossX && !acrossY) return false;
    mirrorCourse(acrossX, acrossY);
    return true;
}
