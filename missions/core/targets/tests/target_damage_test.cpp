// Damage of plain-model targets: direct hits against the armour, blasts by warhead kind and distance,
// runway hits, destruction with its effects and events, the model shown for the damage, the damage
// level; every random draw in its order.
#include <cmath>
#include <limits>

#include "missions/core/targets/tests/target_fixture.h"

namespace {

using targettest::TargetTest;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr ObjectHandle kAttacker = 0x3000042;

// Adds a one-hangar setup to the fixture and a count of random draws by kind, so that a case can
// check not only the damage but also whether a hit was turned away before it drew.
class TargetDamageTest : public TargetTest {
protected:
    // Area 0 at the origin: a hangar (0) on flat ground with its three models, effects Fire and
    // Smoke; damage factor 0.01 (a point of damage per unit of e).
    void hangarArea(int16_t damage, bool damaged = true, bool destroyed = true) {
        // modelType appends to these lists on each call, so a test that loops over cases must
        // empty them first. The gfx lists hold bare pointers to models that offered owns, hence
        // they are emptied before it. Instances of the last load must be released before this
        // point.
        gfx.modelNames.clear();
        gfx.models.clear();
        offered.clear();
        build({{{kKindHangar, 0, damage}}});
        modelType(kKindHangar, damaged, destroyed);
        TargetTypeRecord& t = type(kKindHangar);
        // Has to follow modelType, which writes a far smaller factor of its own. The names have to
        // be in place before load, as effect types are looked up by name: Fire is index 0 and
        // Smoke index 1.
        t.damageFactor = 0.01f;
        std::snprintf(t.destroyedEffectName, 64, "Fire");
        std::snprintf(t.secondaryEffectName, 64, "Smoke");
        pts.effectTypes = {"Fire", "Smoke"};
        load();
        // Drops what building and loading recorded, so that the tests count only the hit's own
        // effects, events and draws. Clearing the script also removes values a former case pushed
        // but never drew, which would otherwise feed the next one.
        pts.starts.clear();
        msn.events.clear();
        rnd.draws.clear();
        rnd.script.clear();
    }
    // Counts draws of one kind: 'f' is a float draw, as for the damage, and 'i' an integer draw,
    // as for the percent chance of the second effect.
    int draws(char kind) const {
        int n = 0;
        for (const auto& d : rnd.draws) n += d.kind == kind ? 1 : 0;
        return n;
    }
};

TEST_F(TargetDamageTest, DirectHitsBeatTheArmourOrDoNothing) {
    // With the factor of 0.01 the points are share x energy - armour, the fraction dropped. A
    // share of 0.149 of 100 gives 14.9 - 10 = 4.9, so 95 becomes 99; a share of 0.9 of 1000 gives
    // 890, and the damage stops at 100.
    struct Case {
        const char* what;
        int16_t damage;
        int16_t armorType;
        float energy;
        float share;  // the draw of rndRandomFloat(energy)
        // Whether the type names this form. The model itself is offered to the graphics double in
        // either case, so a missing form comes from the type alone.
        bool damagedModel;
        bool destroyedModel;
        int16_t secondaryChance;
        // Scaled to percent against secondaryChance: with a chance of 50, 0.3 counts as 30 and
        // starts the second effect, 0.9 counts as 90 and misses.
        float chanceDraw;
        int16_t expectDamage;
        const char* expectShown;
        int events;
        int effects;
        // Leaves out the integer draw for the second effect, so a destroying hit still has 1 here.
        // Zero means that the hit was refused before its damage was drawn, as for an energy that
        // is infinite or not a number.
        int floatDraws;
    } cases[] = {
        {"a share at the armour", 0, 0, 100, 0.1f, true, true, 0, 0, 0, "M10", 0, 0, 1},
        {"ArmorType 2 takes none", 0, 2, 100, 0.9f, true, true, 0, 0, 0, "M10", 0, 0, 0},
        {"half a point does nothing", 0, 0, 100, 0.105f, true, true, 0, 0, 0, "M10", 0, 0, 1},
        {"95 and 5 points: destroyed, both effects", 95, 0, 100, 0.15f, true, true, 50, 0.3f, 100, "M10RUIN",
         1, 2, 1},
        {"destroyed, the chance of the second effect missed", 95, 0, 100, 0.15f, true, true, 50, 0.9f, 100,
         "M10RUIN", 1, 1, 1},
        {"95 and 4.9 points: 99", 95, 0, 100, 0.149f, true, true, 0, 0, 99, "M10DMG", 0, 0, 1},
        {"20 points without a damaged model: the intact one", 0, 0, 100, 0.3f, false, true, 0, 0, 20, "M10",
         0, 0, 1},
        {"destroyed without a destroyed model: none shown", 0, 0, 1000, 0.9f, true, false, 0, 0, 100, "", 1,
         1, 1},
        {"an energy that is not a number", 0, 0, std::nanf(""), 0.9f, true, true, 0, 0, 0, "M10", 0, 0, 0},
        {"an infinite energy", 95, 0, kInf, 0.9f, true, true, 0, 0, 95, "M10DMG", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hangarArea(c.damage, c.damagedModel, c.destroyedModel);
        TargetTypeRecord& t = type(kKindHangar);
        t.armorType = c.armorType;
        t.armorValue = 10.0f;
        t.secondaryChance = c.secondaryChance;
        // Set after the load, as an index into the effect types: 1 is Smoke, -1 is none.
        t.secondaryEffect = c.secondaryChance > 0 ? 1 : -1;
        // The order matters: the damage takes the first value, the second effect's chance the
        // next, if it is drawn at all.
        rnd.push({c.share, c.chanceDraw});
        model.tamDamageTarget(targetHandleMake(0, 0), c.energy, kAttacker, 17);
        EXPECT_EQ(target(0, 0).damage, c.expectDamage);
        EXPECT_EQ(shown(target(0, 0)), c.expectShown);
        ASSERT_EQ(static_cast<int>(msn.events.size()), c.events);
        if (c.events == 1) {
            const MissionEvent& e = msn.events[0];
            EXPECT_EQ(e.kind, kMissionEventTargetDestroyed);
            EXPECT_EQ(e.count, 1);
            EXPECT_EQ(e.object, kAttacker);
            EXPECT_EQ(e.other, targetHandleMake(0, 0));
            EXPECT_EQ(e.value, 17);
            EXPECT_EQ(e.reporterValue, 1);
            EXPECT_EQ(e.mergeFlag, 0);
        }
        ASSERT_EQ(static_cast<int>(pts.effectStarts().size()), c.effects);
        if (c.effects == 2) {
            EXPECT_EQ(pts.effectStarts()[0].type, 1) << "the second effect first";
        }
        for (const auto& start : pts.effectStarts()) {
            EXPECT_EQ(start.given, -1) << "a fresh effect";
            EXPECT_FLOAT_EQ(start.timeOffset, 0.0f);
            EXPECT_GT(start.record.scale, 0.0f);
        }
        EXPECT_EQ(draws('f'), c.floatDraws);
        // Gives the instances back while their models still exist; the next hangarArea call
        // deletes those models.
        model.tamReleaseFlightResources();
    }
}

TEST_F(TargetDamageTest, NothingForHandlesAndTargetsOutOfReach) {
    hangarArea(0);
    // No target at all, an area that does not exist, and a target past the end of an area that
    // does.
    const TargetHandle handles[] = {-1, targetHandleMake(1, 0), targetHandleMake(0, 1)};
    for (TargetHandle h : handles) model.tamDamageTarget(h, 1e9f, kAttacker, 1);
    area(0).active = 0;
    model.tamDamageTarget(targetHandleMake(0, 0), 1e9f, kAttacker, 1);
    // Made active again so that the land fixture flag alone has to stop the next hit.
    area(0).active = 1;
    type(kKindHangar).useLandfixture = 1;
    model.tamDamageTarget(targetHandleMake(0, 0), 1e9f, kAttacker, 1);
    EXPECT_EQ(target(0, 0).damage, 0);
    // The energy would destroy the hangar many times over, so no draw means the calls ended before
    // the damage was worked out.
    EXPECT_TRUE(rnd.draws.empty());
    EXPECT_TRUE(msn.events.empty());
}

TEST_F(TargetDamageTest, BlastsByWarheadKindAndDistance) {
    struct Case {
        const char* what;
        int32_t kind;
        int16_t armorType;
        float armor;
        double p[3];
        // Compared with the squared distance to the box, which spans 5 m to each side and 10 m up:
        // y = 8 lies 3 m off (9, within 100), y = 30 lies 25 m off (625, beyond). A squared reach
        // of 1 does nothing even at the centre.
        float reachSquared;
        int16_t expectDamage;
        int floatDraws;
    } cases[] = {
        {"at the centre with reach squared 1", 0, 0, 0.0f, {0, 0, 5}, 1.0f, 0, 0},
        {"at the centre: armour 0's factor", 0, 0, 0.1f, {0, 0, 5}, 100.0f, 7, 1},
        {"kind 20 uses the entry of kind 0", 20, 0, 0.1f, {0, 0, 5}, 100.0f, 7, 1},
        {"penetration not above the armour", 0, 0, 0.2f, {0, 0, 5}, 100.0f, 0, 0},
        {"a higher armour type than the kind harms", 3, 2, 0.0f, {0, 0, 5}, 100.0f, 0, 0},
        {"armour 1: its penetration scale and factor", 4, 1, 0.05f, {0, 0, 5}, 100.0f, 39, 1},
        {"3 m beside the box: the splash rule", 2, 0, 0.0f, {0, 8, 5}, 100.0f, 6, 1},
        {"3 m beside the box: falls below the armour", 0, 0, 0.01f, {0, 8, 5}, 100.0f, 0, 0},
        {"3 m beside the box: past a thin armour", 0, 0, 0.001f, {0, 8, 5}, 100.0f, 7, 1},
        {"beyond the reach", 0, 0, 0.0f, {0, 30, 5}, 100.0f, 0, 0},
        {"4 m above the box, within reach", 0, 0, 0.0001f, {0, 0, 14}, 100.0f, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The points lose their fraction, so 7.8125 is stored as 7; the 39 of kind 4 against
        // armour 1 is 5 x 7.8125 = 39.0625.
        hangarArea(0);
        // d = (draw + 0.5) x factor x 10 x 1/128 x 100: 7.8125 for a factor of 1, exact in floats.
        type(kKindHangar).damageFactor = 0.0078125f;
        type(kKindHangar).armorType = c.armorType;
        type(kKindHangar).armorValue = c.armor;
        rnd.push({0.5f});
        model.tamHitTargets(targetHandleMake(0, 0), c.p, 10.0f, c.reachSquared, kAttacker, 3, c.kind);
        EXPECT_EQ(target(0, 0).damage, c.expectDamage);
        EXPECT_EQ(draws('f'), c.floatDraws);
        EXPECT_TRUE(msn.events.empty());
        model.tamReleaseFlightResources();
    }
}

TEST_F(TargetDamageTest, ABlastThatDestroysDrawsItsDamageThenTheSecondEffectsChance) {
    hangarArea(90);
    type(kKindHangar).secondaryChance = 40;
    type(kKindHangar).secondaryEffect = 1;
    // The damage is (0.5 + 0.5) x 10 x 0.01 x 100 = 10 points, which takes 90 to exactly 100. The
    // chance then draws 10 percent, below the 40 set above, so Smoke starts too.
    rnd.push({0.5f, 0.1f});
    const double p[3] = {0, 0, 5};
    // Only the handle's area counts: its target part names no target.
    model.tamHitTargets(targetHandleMake(0, 5), p, 10.0f, 100.0f, kAttacker, 3, 0);
    ASSERT_EQ(rnd.draws.size(), 2u);
    EXPECT_EQ(rnd.draws[0].kind, 'f');
    // A blast draws from 0 to 1 and scales the result afterwards, whereas a direct hit draws with
    // its energy as the scale.
    EXPECT_FLOAT_EQ(rnd.draws[0].scale, 1.0f);
    EXPECT_EQ(rnd.draws[1].kind, 'i');
    EXPECT_FLOAT_EQ(rnd.draws[1].scale, 100.0f);
    EXPECT_EQ(target(0, 0).damage, 100);
    ASSERT_EQ(msn.events.size(), 1u);
    EXPECT_EQ(msn.events[0].other, targetHandleMake(0, 0));
    ASSERT_EQ(pts.effectStarts().size(), 2u);
    EXPECT_EQ(pts.effectStarts()[0].type, 1);
    EXPECT_DOUBLE_EQ(pts.effectStarts()[1].record.position[0], 0.0) << "at the target";
    EXPECT_DOUBLE_EQ(pts.effectStarts()[1].record.position[2], 0.0) << "at the target's ground";
}

TEST_F(TargetDamageTest, RunwayHitsAreLoggedAlwaysAndDestroyOnce) {
    build({{{kKindLargeRunway}, {kKindHangar}}});
    model.airfields.blockArrayAlloc(1);
    AirfieldRecord& f = *model.airfields.record(0);
    f.runwayCount = 1;
    f.runways[0].width = 30.0f;
    f.runways[0].length = 500.0f;
    f.runwayTarget = &target(0, 0);
    area(0).airfield = &f;
    area(0).position[0] = 100.0;
    area(0).position[1] = 200.0;
    type(kKindLargeRunway).damageFactor = 0.01f;
    load();
    rnd.draws.clear();
    // Relative to the area centre at (100, 200), the first point lies 100 m along the 500 m runway
    // and the second 200 m to the side of its 30 m width.
    const double onRunway[3] = {100, 300, 1}, offRunway[3] = {300, 300, 1};

    // Kind 7: runway factor 10; d = (0.5 draw + 0.5) x 10 x 10 x 0.01 x 100 = 50 per hit.
    for (int hit = 0; hit < 3; ++hit)
        model.tamHitTargets(targetHandleMake(0, 1), onRunway, 10.0f, 1.0f, kAttacker, 9, 7);
    // The first hit logs a runway hit at 50 points, the second a runway hit and then the
    // destruction at 100, the third only a runway hit. The events name the runway, target 0,
    // though the handle passed names target 1.
    ASSERT_EQ(msn.events.size(), 4u);
    const int32_t kinds[4] = {kMissionEventRunwayHit, kMissionEventRunwayHit, kMissionEventTargetDestroyed,
                              kMissionEventRunwayHit};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(msn.events[i].kind, kinds[i]) << i;
        EXPECT_EQ(msn.events[i].other, targetHandleMake(0, 0)) << i;
        EXPECT_DOUBLE_EQ(msn.events[i].position[0], 100.0) << "the area centre";
    }
    EXPECT_EQ(target(0, 0).damage, 100);
    EXPECT_EQ(target(0, 0).shownModel, 0) << "a runway's model does not change";
    EXPECT_EQ(draws('f'), 2) << "no draw once the runway is destroyed";

    msn.events.clear();
    model.tamHitTargets(targetHandleMake(0, 1), offRunway, 10.0f, 1.0f, kAttacker, 9, 7);
    model.tamHitTargets(targetHandleMake(0, 1), onRunway, 10.0f, 1.0f, kAttacker, 9, 3);
    // The third hit above shows that a destroyed runway still logs hits on it, so the silence here
    // comes from the place and the warhead kind, not from the damage.
    EXPECT_TRUE(msn.events.empty()) << "off the runway, or a kind that spares runways";
}

TEST_F(TargetDamageTest, DamageLevels) {
    // Nothing is loaded here: the level follows from the stored damage, with the values on both
    // sides of each step. 1 to 49 give level 1, 50 to 99 level 2, and 100 gives 4. The land
    // fixture and the target of kind -1 stay at 0, the former despite its 60 points.
    build({{{kKindHangar, 0, 0},
            {kKindHangar, 0, 1},
            {kKindHangar, 0, 49},
            {kKindHangar, 0, 50},
            {kKindHangar, 0, 99},
            {kKindHangar, 0, 100},
            {kKindAaa, 0, 60},
            {-1}}});
    type(kKindAaa).useLandfixture = 1;
    const int32_t levels[] = {0, 1, 1, 2, 2, 4, 0, 0};
    for (int32_t t = 0; t < 8; ++t)
        EXPECT_EQ(model.tamGetTargetDamageLevel(targetHandleMake(0, t)), levels[t]) << t;
    EXPECT_EQ(model.tamGetTargetDamageLevel(-1), 0);
    // Target 5 had level 4 a moment ago, so the 0 comes from the inactive area.
    area(0).active = 0;
    EXPECT_EQ(model.tamGetTargetDamageLevel(targetHandleMake(0, 5)), 0);
}

}  // namespace
