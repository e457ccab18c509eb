// A sample hangar of Selkie Field through the real world manager (Theatre.so asks the
// mission-control object registered as MSN): segment tests through its collision mesh and through
// its box beside the mesh, and two blasts queued as hit events that swap its model for the damaged
// one, then for the ruin with one kind-7 event and its effects.
#include <cmath>

#include "missions/core/targets/tests/sample_field_fixture.h"
#include "support/interfaces/wld.h"
#include "testing/recording_snd.h"

namespace {

using targettest::SampleFieldTest;

constexpr ObjectHandle kBomber = 0x01000003;

class SampleWorldTest : public SampleFieldTest {
protected:
    void SetUp() override {
        SampleFieldTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        core.install(std::string(AIRHOST_GAME_DIR) + "/Theatre.so");
        reg("TER", static_cast<TerInterface*>(&terrain));
        reg("MSN", control.msn());
        reg("PTS", static_cast<PtsInterface*>(&pts));
        reg("SND", static_cast<SndInterface*>(&snd));
        ASSERT_EQ(core.load("Theatre"), 1);
        wld = core.acquire<WldInterface>("WLD");
        ASSERT_NE(wld, nullptr);
        wld->wldCreateGrid(64, 64, 16);
        wld->wldSetWorldLimits(0.0f, 20000.0f, 0.0f);
    }
    void TearDown() override {
        if (wld != nullptr) {
            wld->wldDestroyGrid();
            core.release("WLD", wld);
            EXPECT_EQ(core.unload("Theatre"), 1);
        }
        for (const std::string& code : registered) core.im().imUnregisterInterface(code.c_str());
        SampleFieldTest::TearDown();
    }
    template <typename T>
    void reg(const char* code, T* service) {
        EXPECT_EQ(core.im().imRegisterInterface(code, service, nullptr), 1);
        registered.emplace_back(code);
    }
    void blast(double x, double y, double z, float energy) {
        HitEvent e{};
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = z;
        e.energy = energy;
        e.radius = 20.0f;
        e.valueA = 55;  // the weapon value
        e.valueB = kBomber;
        e.valueC = 0;  // the warhead kind
        e.source = kNoObject;
        e.effectId = -1;
        e.soundId = -1;
        wld->wldAddHitEvent(&e);
        wld->wldUpdate(0.02f);
    }

    testkit::RecordingSnd snd;
    WldInterface* wld = nullptr;
    std::vector<std::string> registered;
};

TEST_F(SampleWorldTest, SegmentsMeetTheHangarsMeshNotItsBox) {
    // The first hangar of Selkie Field: a 30 m by 40 m hall 10 m high, its mast reaching 16 m.
    const TargetHandle hangar = targetHandleMake(0, 1);
    const double x = worldX(0, 1), y = worldY(0, 1);
    ASSERT_NE(model().types.record(2)->collisionTriangles, nullptr);
    EXPECT_NEAR(target(0, 1).box.maximum.z, kGround + 16.0f, 0.01f) << "the box holds the mast";

    // Down onto the roof a little off its middle (the middle lies on the roof's diagonal).
    HitResult out{};
    const double above[3] = {x + 3.0, y + 1.0, kGround + 50.0}, inside[3] = {x + 3.0, y + 1.0, kGround + 2.0};
    ASSERT_EQ(wld->wldCheckSegmentHit(inside, above, &out, kNoObject), 1);
    EXPECT_EQ(out.kind, kHitMissionTarget);
    EXPECT_EQ(out.id, hangar);
    EXPECT_NEAR(out.point[2], kGround + 10.0, 0.05) << "on the roof";

    // Across the box 13 m up, over the hall and beside the mast: the mesh is not met, nor the ground.
    const double south[3] = {x + 5.0, y - 40.0, kGround + 13.0},
                 north[3] = {x + 5.0, y + 40.0, kGround + 13.0};
    EXPECT_EQ(wld->wldCheckSegmentHit(north, south, &out, kNoObject), 0);
}

TEST_F(SampleWorldTest, TwoBlastsDamageThenDestroyTheHangar) {
    TargetRecord& hangar = target(0, 1);
    const TargetTypeRecord& type = *hangar.type;
    const double x = worldX(0, 1), y = worldY(0, 1), z = kGround + 5.0;
    ASSERT_EQ(sourceOf(hangar), gfx->gfxGetModel(type.model));

    // Damage factor 1 / (4 x 4.2e7); at the centre a blast does (draw + 0.5) x energy x 1e2 / 1.68e8.
    rnd.push({0.5f});
    blast(x, y, z, 5.1e7f);
    EXPECT_EQ(hangar.damage, 30);
    EXPECT_EQ(sourceOf(hangar), gfx->gfxGetModel(type.damagedModel)) << "the damaged hangar";
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(target(0, 2).damage, 0) << "the other hangar is beyond the reach";

    rnd.push({0.5f, 0.2f});  // the damage, then the second effect's chance (30 percent)
    blast(x, y, z, 2.0e8f);
    EXPECT_EQ(hangar.damage, 100);
    EXPECT_EQ(sourceOf(hangar), gfx->gfxGetModel(type.destroyedModel)) << "the ruin";
    ASSERT_EQ(events.events.size(), 1u);
    const MissionEvent& e = events.events[0];
    EXPECT_EQ(e.kind, kMissionEventTargetDestroyed);
    EXPECT_EQ(e.object, kBomber);
    EXPECT_EQ(e.other, targetHandleMake(0, 1));
    EXPECT_EQ(e.value, 55);
    ASSERT_EQ(pts.effectStarts().size(), 2u);
    EXPECT_EQ(pts.effectStarts()[0].type, 1) << "FuelExplosion, the second effect";
    EXPECT_EQ(pts.effectStarts()[1].type, 0) << "BuildingFire";
    EXPECT_NEAR(pts.effectStarts()[1].record.position[0], x, 1e-3);
    EXPECT_NEAR(pts.effectStarts()[1].record.position[2], kGround, 1e-3);

    // The ruin is no longer a target of the hit tests.
    const double above[3] = {x + 3.0, y + 1.0, kGround + 50.0}, inside[3] = {x + 3.0, y + 1.0, kGround + 2.0};
    HitResult out{};
    EXPECT_EQ(wld->wldCheckSegmentHit(inside, above, &out, kNoObject), 0);
}

}  // namespace
