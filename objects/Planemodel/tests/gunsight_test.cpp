// The gunsight through a recording GFX: where each image's quad lands (its centre is the aim
// direction one unit ahead) for a fixed sight, the lead-computing pipper and reticle, the depressed
// ground-attack reticle, and the range bar's turn.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/Planemodel/cockpit/gunsight.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/avn.h"
#include "testing/recording_avn.h"
#include "testing/recording_gfx.h"

namespace planetest {
namespace {

// Each test drives a real drawer against a hand-filled sight, a body with zero angles and
// recording doubles for graphics and avionics. A test sets the radar, the inputs or the sight,
// then calls centres(), which draws once and reduces the recorded vertices to one point per quad
// in drawing order. Those points are compared with the boresight or with dropped(), the fixture's
// own calculation of the lead in level flight. Where a test changes a texture, it copies the
// material and binds again before drawing.
class GunsightTest : public ::testing::Test {
protected:
    void SetUp() override {
        sight.present = 1;
        sight.leadComputing = 1;
        sight.milSize = 0.01f;
        // The two limits and the default differ, so the direction drawn tells which of the three
        // ranges was used.
        sight.minLeadRange = 300.0f;
        sight.maxLeadRange = 1200.0f;
        sight.defaultLeadRange = 600.0f;
        sight.rangeBarMin = 500.0f;
        sight.rangeBarMax = 3000.0f;
        // Ids 10 to 13 give all four images a texture; a test writes -1 into a slot to take that
        // image away.
        for (int i = 0; i < 4; ++i) sight.textures[i] = 10 + i;
        body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
        state.body = &body;
        drawer = GunsightDrawer{};
        drawer.copyMaterial(MaterialDefinition{});
        drawer.bind(&sight, &state);
        // The view axes are the world axes, so a quad's centre reads directly as right, forward
        // and up.
        view.right = Vec3{1, 0, 0};
        view.forward = Vec3{0, 1, 0};
        view.up = Vec3{0, 0, 1};
        in.weaponKind = 1;
    }
    // The centres of the quads drawn, in order.
    std::vector<Vec3> centres() {
        // Vertices left from an earlier draw would be counted as further quads.
        gfx.vertices.clear();
        drawer.draw(&gfx, &avn, view, in);
        std::vector<Vec3> out;
        // Four vertices make a quad. Adding 3 to q, rather than taking it from the size, keeps an
        // empty list from wrapping the unsigned count.
        for (size_t q = 0; q + 3 < gfx.vertices.size(); q += 4) {
            Vec3 c{0, 0, 0};
            for (size_t i = q; i < q + 4; ++i) {
                c.x += gfx.vertices[i].position[0] * 0.25f;
                c.y += gfx.vertices[i].position[1] * 0.25f;
                c.z += gfx.vertices[i].position[2] * 0.25f;
            }
            out.push_back(c);
        }
        return out;
    }
    static void expectNear(const Vec3& a, const Vec3& b, const char* what) {
        // The tolerance is far below the step between two leads: from 300 m to 600 m, z changes by
        // about 0.0015.
        EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
    }
    // Level flight at no acceleration: the range ahead less the gravity drop, normalised.
    static Vec3 dropped(float r) {
        // The round covers 1000 m each second. For 300 m, t is 0.3 s and the drop 0.44 m, so z is
        // about -0.0015.
        const float t = r * 0.001f;
        const float drop = 9.81f * t * t * 0.5f;
        const float n = std::sqrt(r * r + drop * drop);
        return Vec3{0.0f, r / n, -drop / n};
    }

    GunsightData sight{};
    RigidBody body;
    ObjectState state{};
    GunsightDrawer drawer;
    Matrix3 view{};
    GunsightInputs in;
    testkit::RecordingGfx gfx;
    testkit::RecordingAvn avn;
};

TEST_F(GunsightTest, TheLeadUsesTheRadarRangeWithinItsLimitsAndOnlyTheGravityDropInLevelFlight) {
    struct Case {
        int radarMode;
        float targetRange;
        float leadFor;
    };
    // While tracking, 150 m is raised to 300, 900 is kept and 5000 is cut to 1200. In search mode
    // the 150 m is ignored for the default of 600.
    for (const Case c : {Case{kRadarTrack, 150.0f, 300.0f}, Case{kRadarTrack, 900.0f, 900.0f},
                         Case{kRadarTrack, 5000.0f, 1200.0f}, Case{kRadarSearch, 150.0f, 600.0f}}) {
        avn.radarMode = c.radarMode;
        avn.targetRange = c.targetRange;
        const std::vector<Vec3> drawn = centres();
        ASSERT_GE(drawn.size(), 2u);
        expectNear(drawn[0], dropped(c.leadFor), "the pipper");
        expectNear(drawn[1], view.forward, "the reticle stays on the boresight");
    }
    // A sideways pull moves the aim against it.
    body.bodyAcceleration = Vec3{10.0f, 5.0f, 0.0f};
    // Over 0.3 s, 10 m/s² amounts to 0.45 m, or 0.0015 of the 300 m range, which clears the 0.001
    // asked for.
    const Vec3 d = drawer.leadDirection(view, 300.0f, in);
    EXPECT_LT(d.x, -0.001f);
    body.bodyAcceleration = Vec3{0.0f, 5.0f, 0.0f};
    expectNear(drawer.leadDirection(view, 300.0f, in), dropped(300.0f), "the forward part is left out");
}

TEST_F(GunsightTest, WhatMovesAndWhatStays) {
    struct Case {
        const char* what;
        int32_t pipperTexture;
        int32_t hudMode;
        int32_t wheels;
        int32_t weaponKind;
        int32_t fixed;
        size_t quads;
        bool reticleMoves;
    };
    const Case cases[] = {
        {"a computed pipper moves alone", 11, 1, 0, 1, 0, 3, false},
        {"without a pipper the reticle moves", -1, 1, 0, 1, 0, 2, true},
        {"a wheel on the ground: no lead", -1, 1, 1, 1, 0, 2, false},
        {"no guns selected: no lead", -1, 1, 0, 2, 0, 2, false},
        {"caged: no lead", -1, 0, 0, 1, 0, 2, false},
        {"a fixed sight: one image on the boresight", 11, 1, 0, 1, 1, 1, false},
    };
    avn.radarMode = kRadarTrack;
    avn.targetRange = 600.0f;  // no target id: no range bar
    for (const Case& c : cases) {
        // The texture and the flag are set first, then the material and the bind follow in the
        // order SetUp uses.
        sight.textures[kSightPipper] = c.pipperTexture;
        sight.fixedSight = static_cast<int16_t>(c.fixed);
        drawer.copyMaterial(MaterialDefinition{});
        drawer.bind(&sight, &state);
        in.hudMode = c.hudMode;
        in.wheelContacts = c.wheels;
        in.weaponKind = c.weaponKind;
        const std::vector<Vec3> drawn = centres();
        ASSERT_EQ(drawn.size(), c.quads) << c.what;
        // The pipper is drawn ahead of the reticle, so with three quads the reticle is the second;
        // otherwise it is the first.
        const Vec3& reticle = drawn[c.quads == 3 ? 1 : 0];
        if (c.reticleMoves)
            expectNear(reticle, dropped(600.0f), c.what);
        else
            expectNear(reticle, view.forward, c.what);
    }
    // Ground attack: the reticle depressed by the mils.
    sight.fixedSight = 0;
    in.hudMode = 2;
    in.depression = 40;
    const std::vector<Vec3> drawn = centres();
    ASSERT_FALSE(drawn.empty());
    // Down is negative z, hence the sign. 40 mils give a slope of 0.0396, about 2.27 degrees. The
    // pipper texture is still 11 from the last case, yet the first quad here is the depressed
    // reticle.
    EXPECT_NEAR(std::atan2(-drawn[0].z, drawn[0].y), std::atan(40 * 0.00099f), 1e-5f);
    // No sight texture, or no sight: nothing.
    sight.textures[kSightImage] = -1;
    drawer.copyMaterial(MaterialDefinition{});
    drawer.bind(&sight, &state);
    EXPECT_TRUE(centres().empty());
    drawer.bind(nullptr, &state);
    EXPECT_TRUE(centres().empty());
}

TEST_F(GunsightTest, TheRangeBarTurnsWithTheRange) {
    struct Case {
        float range, minimum, maximum, angle;
    };
    // The angle falls from pi at the minimum to 0 at the maximum: 1750 is halfway, so pi/2, while
    // 200 and 9000 are held at the ends. In the last case the span is only 1 m, and the angle is 0
    // although the range is halfway.
    for (const Case c : {Case{1750.0f, 500.0f, 3000.0f, kPi / 2}, Case{500.0f, 500.0f, 3000.0f, kPi},
                         Case{200.0f, 500.0f, 3000.0f, kPi}, Case{3000.0f, 500.0f, 3000.0f, 0.0f},
                         Case{9000.0f, 500.0f, 3000.0f, 0.0f}, Case{500.5f, 500.0f, 501.0f, 0.0f}})
        EXPECT_FLOAT_EQ(GunsightDrawer::rangeBarAngle(c.range, c.minimum, c.maximum), c.angle) << c.range;
    // Drawn only while the radar tracks a target; its texture corners turned by pi/2.
    in.weaponKind = 2;
    avn.radarMode = kRadarTrack;
    avn.targetRange = 1750.0f;
    // With weapon kind 2 the pipper is not drawn even though its texture is set, so the count
    // starts at two and a third quad can only be the bar.
    EXPECT_EQ(centres().size(), 2u) << "no target id: no bar";
    avn.targetId = 3;
    ASSERT_EQ(centres().size(), 3u);
    // Two quads of four vertices come first, so index 8 is the bar's first corner. 1750 m is
    // halfway along the bar, which makes its turn pi/2.
    const PrimitiveVertex& first = gfx.vertices[8];
    EXPECT_NEAR(first.u, 0.0f, 1e-6f);
    EXPECT_NEAR(first.v, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace planetest
