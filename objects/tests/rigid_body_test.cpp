// The rigid body's integration step and frame conversions, and the bounding volumes.
#include "objects/rigid_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "objects/bounds.h"

namespace {

constexpr float kTol = 1e-5f;

void expectVec(const Vec3& v, float x, float y, float z, float tol = kTol) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(RigidBodyTest, AStepWithoutPositiveTimeChangesNothing) {
    RigidBody body;
    body.setBodyVelocity(Vec3{0, 10, 0});
    body.addForce(Vec3{1, 2, 3});
    body.addMoment(Vec3{4, 5, 6});
    for (float dt : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        RigidBody copy = body;
        copy.integrate(dt);
        EXPECT_EQ(std::memcmp(&copy, &body, sizeof body), 0) << dt;
    }
}

TEST(RigidBodyTest, LinearMotionUsesTheExtrapolatedPositionStep) {
    struct Case {
        float mass;
        Vec3 force;
        float dt;
        double distance;
        float velocity;
        const char* why;
    };
    // Starting at 10 m/s forward: u dt + 1.5 a dt^2 with a = F / m.
    const Case cases[] = {
        {1.0f, {0, 2, 0}, 0.5f, 5.75, 11.0f, "a = 2"},
        {4.0f, {0, 2, 0}, 0.5f, 5.1875, 10.25f, "a = 0.5"},
        {0.0f, {0, 2, 0}, 0.5f, 5.0, 10.0f, "mass 0: no acceleration, the body keeps moving"},
        {-1.0f, {0, 2, 0}, 0.5f, 5.0, 10.0f, "a negative mass counts as 0"},
    };
    for (const Case& c : cases) {
        RigidBody body;
        body.position = DVec3{1e7, 0, 0};  // the position is kept in doubles
        body.setMass(c.mass);
        body.setBodyVelocity(Vec3{0, 10, 0});
        body.addForce(c.force);
        body.integrate(c.dt);
        EXPECT_NEAR(body.position.y, c.distance, 1e-5) << c.why;
        EXPECT_EQ(body.position.x, 1e7) << c.why;
        EXPECT_NEAR(body.worldVelocity.y, c.velocity, kTol) << c.why;
        EXPECT_NEAR(body.bodyVelocity.y, c.velocity, kTol) << c.why;
        expectVec(body.forceSum, 0, 0, 0);
    }
    // The preset force is where the force sum starts again.
    RigidBody body;
    body.presetForce = Vec3{0, 0, -9};
    body.integrate(0.1f);
    expectVec(body.forceSum, 0, 0, -9);
}

TEST(RigidBodyTest, AngularAccelerationAndRatesAreLimited) {
    struct Case {
        float moment;
        float bound;
        float expected;
    };
    const Case cases[] = {
        {20.0f, kDefaultAngularAccelerationLimit, 12.566371f},
        {20.0f, kAircraftAngularAccelerationLimit, 1.5707964f},
        {-20.0f, kDefaultAngularAccelerationLimit, -12.566371f},
        {3.0f, kDefaultAngularAccelerationLimit, 3.0f},
    };
    for (const Case& c : cases) {
        RigidBody body;
        body.addMoment(Vec3{c.moment, 0, 0});
        body.integrateLimited(0.01f, c.bound);
        EXPECT_FLOAT_EQ(body.angularAcceleration.x, c.expected) << c.moment << " within " << c.bound;
        expectVec(body.momentSum, 0, 0, 0);
    }
    RigidBody spinning;
    spinning.angularVelocity = Vec3{7, -7, 1};
    spinning.integrate(0.001f);
    EXPECT_FLOAT_EQ(spinning.angularVelocity.x, kDefaultRateLimit);
    EXPECT_FLOAT_EQ(spinning.angularVelocity.y, -kDefaultRateLimit);
    EXPECT_NEAR(spinning.angularVelocity.z, 1.0f, 1e-3f);
}

TEST(RigidBodyTest, OrientationAnglesAndFrames) {
    RigidBody body;
    body.setOrientationMatrix(Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    expectVec(body.angles, 0, 0, 0);
    body.setOrientationMatrix(Matrix3{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}});
    expectVec(body.angles, 0, static_cast<float>(M_PI / 2), 0);

    body.position = DVec3{100, 200, 300};
    DVec3 world;
    body.bodyToWorldPoint(world, Vec3{0, 10, 0});
    EXPECT_NEAR(world.x, 110, 1e-5);
    Vec3 back;
    body.worldToBodyPoint(back, world);
    expectVec(back, 0, 10, 0);
    body.worldToBodyVector(back, Vec3{0, 1, 0});
    expectVec(back, -1, 0, 0);

    body.setAngles(Vec3{0.1f, 0.2f, 0.3f});  // pitch, heading, roll, and back from the matrix
    RigidBody again;
    again.setOrientationMatrix(body.orientation);
    expectVec(again.angles, 0.1f, 0.2f, 0.3f);

    // A steady turn keeps the orientation orthonormal.
    RigidBody turning;
    turning.angularVelocity = Vec3{0, 0, 1};
    for (int i = 0; i < 100; ++i) turning.integrate(0.01f);
    EXPECT_NEAR(vecLength(turning.orientation.forward), 1.0f, kTol);
    EXPECT_NEAR(vecDot(turning.orientation.forward, turning.orientation.right), 0.0f, kTol);
    EXPECT_NEAR(turning.angles.y, -1.0f, 0.01f) << "z up, heading from y towards x";
}

TEST(RigidBodyTest, ForcesAtPointsAndPointVelocities) {
    RigidBody body;
    body.addForceAtPoint(Vec3{0, 0, 10}, Vec3{2, 0, 0});
    expectVec(body.forceSum, 0, 0, 10);
    expectVec(body.momentSum, 0, -20, 0);  // r x f
    body.angularVelocity = Vec3{0, 0, 1};
    body.bodyVelocity = Vec3{0, 5, 0};
    Vec3 v;
    body.pointVelocity(v, Vec3{1, 0, 0});
    expectVec(v, 0, 6, 0);
    body.setMass(0.0f);
    body.setInertia(Vec3{2, 0, -1});
    expectVec(body.inverseInertia, 0.5f, 0, 0);
    Matrix3 out;
    body.setOrientationMatrix(Matrix3{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}});
    body.toWorldMatrix(out, Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    expectVec(out.right, 0, 1, 0);  // A M^T with A the identity: M^T
}

TEST(BoundsTest, SpheresFromBoxesAndPointTests) {
    BoundingSphere sphere;
    sphereFromBox(sphere, Box3{{1, 1, 1}, {-1, -1, -1}});
    expectVec(sphere.centre, 0, 0, 0);
    EXPECT_NEAR(sphere.radius, 1.06f * (0.94f + 0.39f + 0.298f), 1e-5f);
    sphereFromBox(sphere, Box3{{4, 2, 2}, {2, 0, 0}});
    expectVec(sphere.centre, 3, 1, 1);
    struct Case {
        Vec3 point;
        int inside;
    };
    const BoundingSphere unit{{0, 0, 0}, 1.0f};
    const Case cases[] = {{{1, 0, 0}, 1}, {{0.8f, 0.8f, 0}, 0}, {{0, 0, -1.01f}, 0}, {{0.5f, 0.5f, 0.5f}, 1}};
    for (const Case& c : cases) EXPECT_EQ(sphereContainsPoint(unit, c.point), c.inside) << c.point.x;
    sphereClear(sphere);
    EXPECT_EQ(sphere.radius, 0.0f);
    EXPECT_EQ(sphereContainsPoint(sphere, Vec3{0, 0, 0}), 1);
}

TEST(BoundsTest, BoxLineCrossesTheWholeLine) {
    const Box3 box{{1, 1, 1}, {-1, -1, -1}};
    struct Case {
        Vec3 p, q;
        int crosses;
        const char* why;
    };
    const Case cases[] = {
        {{5, 0, 0}, {3, 0, 0}, 1, "the box lies behind both points"},
        {{0, 0, 5}, {0, 0, 3}, 1, "along z"},
        {{5, 2, 0}, {3, 2, 0}, 0, "parallel and outside"},
        {{1, 1, 5}, {1, 1, 3}, 1, "along an edge: bounds included"},
        {{2, 2, 2}, {2, 2, 2}, 0, "no direction"},
        {{3, 0, 3}, {0, 3, -3}, 0, "skew"},
    };
    for (const Case& c : cases) EXPECT_EQ(boxLineCrosses(box, c.p, c.q), c.crosses) << c.why;
}

}  // namespace

// A body the world's clamp moved back in across a border, while it flew out, turns back: its course
// is mirrored at that border (across a line of constant x or y, or both at a corner), its speed and
// body-frame velocity stay, and it flies back into the area. A body the clamp moved while it flew in
// or along the border (or that the clamp did not move) keeps its course.
TEST(RigidBodyTest, ABodyFlyingOutAcrossABorderTurnsBack) {
    const struct {
        const char* name;
        float heading;    // radians, clockwise from +y
        double shift[2];  // what the clamp moved the position by
        bool turns;
        float turnedHeading;
    } cases[] = {
        {"south across the south border", kPiFloat, {0.0, 5.0}, true, 0.0f},
        {"south-west across the south border", -2.3561945f, {0.0, 2.0}, true, -0.7853982f},
        {"east across the east border", 1.5707964f, {-3.0, 0.0}, true, -1.5707964f},
        {"north-east into a corner", 0.7853982f, {-1.0, -1.0}, true, -2.3561945f},
        {"north, moved from the south border", 0.0f, {0.0, 4.0}, false, 0.0f},
        {"west along the south border", -1.5707964f, {0.0, 1.0}, false, -1.5707964f},
        {"not moved", kPiFloat, {0.0, 0.0}, false, kPiFloat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RigidBody body;
        body.setAngles(Vec3{0.1f, c.heading, 0.2f});
        body.setBodyVelocity(Vec3{0.0f, 150.0f, 0.0f});
        body.angularVelocity = Vec3{0.01f, 0.02f, 0.03f};
        const DVec3 before{5000.0, 8000.0, 1500.0};
        body.position = DVec3{before.x + c.shift[0], before.y + c.shift[1], before.z};
        const Vec3 velocity = body.worldVelocity;
        EXPECT_EQ(body.turnBackAtBorder(before), c.turns);
        const float wrapped = std::remainder(body.angles.y - c.turnedHeading, 2.0f * kPiFloat);
        EXPECT_NEAR(wrapped, 0.0f, 1e-4f) << body.angles.y;
        EXPECT_NEAR(body.angles.x, 0.1f, 1e-4f) << "pitch stays";
        EXPECT_NEAR(body.angles.z, 0.2f, 1e-4f) << "roll stays";
        EXPECT_NEAR(body.bodyVelocity.y, 150.0f, 1e-3f);
        EXPECT_NEAR(body.angularVelocity.z, 0.03f, 1e-6f);
        EXPECT_NEAR(body.worldVelocity.z, velocity.z, 1e-3f) << "the climb stays";
        if (c.turns) {
            // Back into the area: the velocity now points the way the clamp moved the body.
            EXPECT_GT(body.worldVelocity.x * c.shift[0] + body.worldVelocity.y * c.shift[1], 0.0);
        }
    }
}
