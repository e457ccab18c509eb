// The aerodynamics of the aircraft's components on the Jet (S = c = b = 1): the angles of attack and
// sideslip with the dynamic pressure's fade-in, at rest and departed; a lifting surface without the
// stall check beyond 45 degrees; the lift through the stall, continuous where its pieces meet; the
// departure at level 2 and the recovery at the recovery angle; the stall moment below level 2.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"

namespace planetest {
namespace {

constexpr float kHalfPi = 1.5707964f;

class ComponentAeroTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        start();
        jet = make(airborne());
        ASSERT_NE(jet, nullptr);
        body = componentOf(jet, 0);
        wing = componentOf(jet, 1);
        tail = componentOf(jet, 2);
    }
    // One aerodynamic step of a component at the level, velocity (body axes) and dynamic pressure.
    const ComponentAero& step(AircraftComponent* c, int level, const Vec3& v, float q) {
        aircraftModule().level = level;
        jet->body.setBodyVelocity(v);
        jet->body.angularVelocity = Vec3{0, 0, 0};
        jet->flight().dynamicPressure = q;
        c->previousAlpha = 0.0f;
        c->updateAerodynamics(0.02f);
        return c->last;
    }
    // A child below level 2 takes the aircraft's angle of attack.
    const ComponentAero& atAlpha(AircraftComponent* c, float alpha, float q = 1000.0f) {
        jet->flight().alpha = alpha;
        return step(c, 1, Vec3{0, 100, 0}, q);
    }
    // The velocity of a level-2 surface at that angle of attack.
    static Vec3 along(float alpha) { return Vec3{0, 100.0f * std::cos(alpha), -100.0f * std::sin(alpha)}; }
    float linear(float alpha) const { return 0.1f + 5.0f * alpha; }

    Aircraft* jet = nullptr;
    AircraftComponent* body = nullptr;
    AircraftComponent* wing = nullptr;
    AircraftComponent* tail = nullptr;
};

TEST_F(ComponentAeroTest, AnglesOfTheRootComponent) {
    const float a = std::atan2(10.0f, 100.0f);
    const struct {
        const char* what;
        Vec3 v;
        float q;
        int16_t departed;
        float alpha, beta;
    } cases[] = {
        {"at rest", {0, 0.5f, 0}, 1000, 0, 0, 0},
        {"at rest, departed, falling and slipping left", {-5, 0.5f, -30}, 1000, 1, kHalfPi, -kHalfPi},
        {"at rest, departed, rising and slipping right", {5, 0.5f, 30}, 1000, 1, -kHalfPi, kHalfPi},
        {"q 25: no angles yet", {0, 100, -10}, 25, 0, 0, 0},
        {"q 325: half", {0, 100, -10}, 325, 0, 0.5f * a, 0},
        {"q 625: whole", {0, 100, -10}, 625, 0, a, 0},
        {"q 5000", {0, 100, -10}, 5000, 0, a, 0},
        {"sideslip", {10, 100, 0}, 5000, 0, 0, std::asin(10.0f / std::sqrt(10100.0f))},
    };
    for (const auto& c : cases) {
        body->departed = c.departed;
        const ComponentAero& r = step(body, 1, c.v, c.q);
        EXPECT_NEAR(r.alpha, c.alpha, 1e-5f) << c.what;
        EXPECT_NEAR(r.beta, c.beta, 1e-5f) << c.what;
        // The root's angles are the aircraft's.
        EXPECT_FLOAT_EQ(jet->flight().alpha, r.alpha) << c.what;
        EXPECT_FLOAT_EQ(jet->flight().beta, r.beta) << c.what;
    }
}

TEST_F(ComponentAeroTest, ASurfaceWithoutTheStallCheckFoldsItsAngleBack) {
    // CL = CL0 + CLa x alpha' (tail: 0 + 2 alpha'), alpha' = pi/2 - alpha beyond 45 degrees.
    const struct {
        float alpha, effective;
    } cases[] = {
        {60 * kDeg, 30 * kDeg}, {-60 * kDeg, -30 * kDeg}, {20 * kDeg, 20 * kDeg}, {45 * kDeg, 45 * kDeg}};
    for (const auto& c : cases)
        EXPECT_NEAR(atAlpha(tail, c.alpha).liftCoefficient, 2.0f * c.effective, 1e-5f) << c.alpha / kDeg;
}

TEST_F(ComponentAeroTest, TheLiftThroughTheStallIsContinuous) {
    const float aS = 10 * kDeg, aM = 14 * kDeg;
    const float clMax = 0.5f * (linear(aS) + linear(aM));
    for (float at : {aS, aM}) {
        const float below = atAlpha(wing, at - 1e-4f).liftCoefficient;
        const float above = atAlpha(wing, at + 1e-4f).liftCoefficient;
        EXPECT_NEAR(below, above, 2e-3f) << at / kDeg;
    }
    EXPECT_NEAR(atAlpha(wing, aS).liftCoefficient, linear(aS), 1e-5f);
    EXPECT_NEAR(atAlpha(wing, aM).liftCoefficient, clMax, 1e-5f);
    EXPECT_NEAR(atAlpha(wing, 12 * kDeg).liftCoefficient, linear(aS) + 0.5f * (clMax - linear(aS)), 1e-5f);
    // The stall fraction: 0 up to the stall, then growing to 1 at the maximum angle and beyond.
    EXPECT_FLOAT_EQ(atAlpha(wing, 9 * kDeg).stallFraction, 0.0f);
    EXPECT_NEAR(atAlpha(wing, 12 * kDeg).stallFraction, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(atAlpha(wing, 16 * kDeg).stallFraction, 1.0f);
    // Below level 2 nothing departs: beyond the departure angle the lift stays at its maximum.
    EXPECT_NEAR(atAlpha(wing, 25 * kDeg).liftCoefficient, clMax, 1e-5f);
    EXPECT_EQ(wing->departed, 0);
}

TEST_F(ComponentAeroTest, AtLevelTwoTheWingDepartsAndRecoversAtTheRecoveryAngle) {
    const float aS = 10 * kDeg, aM = 14 * kDeg, aD = 18 * kDeg, aR = 9 * kDeg, a0 = 45 * kDeg;
    const float clMax = 0.5f * (linear(aS) + linear(aM));
    const float dCL = clMax - 0.1f;
    const struct {
        float alpha;
        int16_t departedAfter;
        float lift;
    } steps[] = {
        {16 * kDeg, 0, clMax},                                           // stalled, attached
        {20 * kDeg, 1, 0.1f + (1.0f - (2 * kDeg) / (a0 - aD)) * dCL},    // departs
        {30 * kDeg, 1, 0.1f + (1.0f - (12 * kDeg) / (a0 - aD)) * dCL},   // deeper
        {15 * kDeg, 1, linear(aR) + (6.0f / 9.0f) * (dCL - 5.0f * aR)},  // below aD, still gone
        {8 * kDeg, 0, linear(aR)},                                       // back at aR
        {8 * kDeg, 0, linear(8 * kDeg)},                                 // attached again
    };
    for (const auto& s : steps) {
        const ComponentAero& r = step(wing, 2, along(s.alpha), 1000.0f);
        EXPECT_NEAR(r.alpha, s.alpha, 1e-5f);
        EXPECT_EQ(wing->departed, s.departedAfter) << s.alpha / kDeg;
        EXPECT_NEAR(r.liftCoefficient, s.lift, 1e-4f) << s.alpha / kDeg;
    }
}

TEST_F(ComponentAeroTest, BelowLevelTwoTheStallMomentIsAtLeastMinusThreeHundredths) {
    AircraftTypeRecord* type = nullptr;
    ASSERT_EQ(aircraftModuleType().typeList().getType(0, &type), 1);
    AeroCoefficients* aero = type->components.record(1)->aero;
    const float alpha = 16 * kDeg;
    const float ramp = std::fmin(1.0f, 4.0f * (alpha - 10 * kDeg));
    const struct {
        float stored;
        int level;
        float acting;
    } cases[] = {{-0.01f, 1, -0.03f}, {-0.01f, 2, -0.01f}, {-0.05f, 1, -0.05f}, {-0.05f, 2, -0.05f}};
    for (const auto& c : cases) {
        aero->stallMoment = c.stored;
        wing->departed = 0;
        jet->flight().alpha = alpha;
        const ComponentAero& r = step(wing, c.level, along(alpha), 1000.0f);
        // The arm is 0 and the wing has no other pitching moment: only the stall's.
        EXPECT_NEAR(r.pitchMoment, 1000.0f * ramp * c.acting, 1e-2f) << c.stored << " at level " << c.level;
    }
}

TEST_F(ComponentAeroTest, LiftAndDragGoIntoTheForceSums) {
    jet->control().liftSum = jet->control().dragSum = 0.0f;
    const ComponentAero& r = atAlpha(wing, 5 * kDeg, 2000.0f);
    EXPECT_NEAR(r.lift, 2000.0f * linear(5 * kDeg), 1e-2f);
    EXPECT_FLOAT_EQ(jet->control().liftSum, r.lift);
    EXPECT_FLOAT_EQ(jet->control().dragSum, r.drag);
    // The wind axes follow the velocity: at 0 degrees the lift is the body's up force.
    const Vec3 before = jet->body.forceSum;
    const ComponentAero& level = atAlpha(wing, 0.0f, 2000.0f);
    EXPECT_NEAR(jet->body.forceSum.z - before.z, level.lift, 1e-2f);
}

}  // namespace
}  // namespace planetest
