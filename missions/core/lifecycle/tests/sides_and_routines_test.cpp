// Sides and relations, and the core's small routines, on the mission fixture (the test's own module
// globals, the object manager double for the side flags and objects, the two nations Northland
// (FRIENDLY) and Southmark (ENEMY)).
#include <gtest/gtest.h>

#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/tests/mission_fixture.h"
#include "support/list.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

// Members are built in the order they are declared, so the order matters: the fixture f takes its
// working folder from core, and the side masks are read through f. Moving f above core, or the
// masks above f, would use an object before its constructor has run.
class SidesTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg dbg;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    missiontest::MissionFixture f{core.dir};
    // Asking the fixture for the masks keeps the bit values out of the tests, which then hold
    // whatever number each flag has.
    int32_t F = f.flag("FRIENDLY"), E = f.flag("ENEMY"), N = f.flag("NEUTRAL"), A = f.flag("AIR");
};

// The relation codes used throughout these tests are 1 for the same side, 0 for hostile and 2 for
// undetermined. The table also fixes which rule wins: F|E against E shares the ENEMY bit and is
// still hostile, while F|N against F shares FRIENDLY and is only undetermined.
TEST_F(SidesTest, TwoMasksCompareAsTheirSideBitsDo) {
    struct Case {
        int32_t a, b, relation;
        const char* what;
    } cases[] = {
        {0, 0, 1, "no side bits on either: the same side"},
        {F, F | A, 1, "other bits are ignored"},
        {F, F | N, 2, "a neutral bit on one side: undetermined, not the same"},
        {F, E, 0, "hostile"},
        {E | A, F, 0, "hostile, whatever else is set"},
        {N, F, 2, "neutral against a side"},
        {N, N, 1, "neutral against neutral"},
        {F | E, E, 0, "two sides against one"},
    };
    // The second call swaps the arguments, so a comparison that gave one side's bits precedence by
    // position would fail here even if the first call passed.
    for (const Case& c : cases) {
        EXPECT_EQ(f.control.msnCompareAlignments(c.a, c.b), c.relation) << c.what;
        EXPECT_EQ(f.control.msnCompareAlignments(c.b, c.a), c.relation) << c.what << " (turned round)";
    }
}

TEST_F(SidesTest, AnObjectsSideAndItsEnemy) {
    // The object none gets no flags, and in the table it must read exactly as a null pointer does:
    // neutral, with ENEMY as its enemy side.
    testkit::OrderedObject friendly, enemy, both, none;
    friendly.setObjectFlags(static_cast<ObjectFlags>(F | A));
    enemy.setObjectFlags(static_cast<ObjectFlags>(E));
    both.setObjectFlags(static_cast<ObjectFlags>(E | F));
    struct Case {
        GameObject* object;
        int32_t alignment, orNeutral, enemySide;
    } cases[] = {{&friendly, F, F | N, E},
                 {&enemy, E, E | N, F},
                 {&both, E, E | N, F},  // both bits read as ENEMY
                 {&none, N, N, E},
                 {nullptr, N, N, E}};
    MissionControlBase& c = f.control;
    for (const Case& k : cases) {
        EXPECT_EQ(c.msnGetObjectAlignment(k.object), k.alignment);
        EXPECT_EQ(c.msnGetObjectAlignmentOrNeutral(k.object), k.orNeutral);
        EXPECT_EQ(c.msnGetObjectEnemyAlignment(k.object), k.enemySide);
    }
    // The opposite side depends on the ENEMY bit alone: E|A has it and gives F, while F, N and 0
    // lack it and all give E.
    EXPECT_EQ(c.msnGetOpposingAlignment(E | A), F);
    EXPECT_EQ(c.msnGetOpposingAlignment(F), E);
    EXPECT_EQ(c.msnGetOpposingAlignment(N), E) << "without ENEMY: ENEMY";
    EXPECT_EQ(c.msnGetOpposingAlignment(0), E);
}

// A mode's comparison that calls every pair of an object of the test's hostile: the operations on
// objects and handles ask it, not the base's.
class SuspiciousControl final : public MissionControlBase {
public:
    // Whole masks are compared here, so F|N against F gives 0 where the base gives 2. That
    // difference shows which comparison a caller used, and the counter shows whether one was made
    // at all.
    int32_t msnCompareAlignments(int32_t a, int32_t b) override {
        ++compared;
        return a == b ? 1 : 0;
    }
    int32_t compared = 0;
};

TEST_F(SidesTest, RelationsOfObjectsAndHandlesGoThroughTheObjectsComparison) {
    SuspiciousControl mode;
    // This control is separate from the fixture's, so it needs its own link to the object manager
    // to resolve handles and its own player side to compare with.
    mode.obj = &f.obj;
    mode.playerAlignment = F;
    testkit::OrderedObject a, b;
    a.setObjectFlags(static_cast<ObjectFlags>(F | N));
    b.setObjectFlags(static_cast<ObjectFlags>(F));
    f.obj.add(objectHandleMake(1, 1), &a);
    f.obj.add(objectHandleMake(1, 2), &b);
    // No object is added under the handle gone, so looking it up stands for an object that no
    // longer exists.
    const ObjectHandle ha = objectHandleMake(1, 1), hb = objectHandleMake(1, 2),
                       gone = objectHandleMake(1, 9);
    // The base calls F with F|N undetermined (2); the mode calls it hostile (0).
    EXPECT_EQ(f.control.msnGetObjectRelation(&a, &b), 2);
    EXPECT_EQ(mode.msnGetObjectRelation(&a, &b), 0);
    EXPECT_EQ(mode.msnGetObjectIdRelation(ha, hb), 0);
    EXPECT_EQ(mode.msnGetRelationToPlayer(&a), 0);
    EXPECT_EQ(mode.msnGetObjectIdRelationToPlayer(ha), 0);
    // The mask of b is F, equal to the player's, so even this strict mode answers 1. The four
    // results before it are 0 because a also carries the neutral bit.
    EXPECT_EQ(mode.msnGetObjectIdRelationToPlayer(hb), 1);
    // Five relations were asked of mode and each made one comparison. The call on f.control is not
    // counted, as it belongs to another object.
    EXPECT_EQ(mode.compared, 5);
    // Something missing is undetermined, and no comparison is made.
    EXPECT_EQ(mode.msnGetRelationToPlayer(nullptr), 2);
    EXPECT_EQ(mode.msnGetObjectIdRelationToPlayer(gone), 2);
    EXPECT_EQ(mode.msnGetObjectIdRelation(ha, gone), 2);
    EXPECT_EQ(mode.msnGetObjectRelation(nullptr, &b), 2);
    EXPECT_EQ(mode.compared, 5);
    EXPECT_EQ(mode.msnGetPlayerAlignment(), F);
}

// Nations are stricter than objects: Northland against F|A is 0 here, although
// msnCompareAlignments calls F and F|A the same side. Names are matched without regard to case,
// and an unknown nation counts as neutral, which makes it undetermined against F.
TEST_F(SidesTest, NationsCompareTheirWholeMasks) {
    MissionControlBase& c = f.control;
    EXPECT_EQ(c.msnGetNationAlignment("Northland"), F);
    EXPECT_EQ(c.msnGetNationAlignment("southmark"), E);
    EXPECT_EQ(c.msnGetNationAlignment("Atlantis"), N) << "no such nation";
    struct Case {
        const char* nation;
        int32_t alignment, relation;
    } cases[] = {{"Northland", F, 1}, {"Northland", E, 0}, {"Northland", F | A, 0},  // whole masks differ
                 {"Northland", N, 2}, {"Southmark", E, 1}, {"Atlantis", F, 2}};
    for (const Case& k : cases)
        EXPECT_EQ(c.msnGetNationRelation(k.nation, k.alignment), k.relation)
            << k.nation << " " << k.alignment;
}

TEST(CoreRoutines, SegmentsCrossOnlyProperly) {
    // The base segment runs from (0,0) to (10,0), and up to down cuts it at (5,0), inside both
    // segments. The other rows touch, overlap or miss it, and all must give 0.
    const PlanarPoint o{0, 0}, x{10, 0}, up{5, -5}, down{5, 5};
    struct Case {
        PlanarPoint p, q, a, b;
        int crosses;
        const char* what;
    } cases[] = {{o, x, up, down, 1, "a proper crossing"},
                 {o, x, up, PlanarPoint{5, 0}, 0, "ending on the other segment"},
                 {o, x, PlanarPoint{2, 0}, PlanarPoint{12, 0}, 0, "collinear and overlapping"},
                 {o, x, PlanarPoint{11, -5}, PlanarPoint{11, 5}, 0, "beyond its end"},
                 {o, x, PlanarPoint{0, 1}, PlanarPoint{10, 1}, 0, "parallel"}};
    for (const Case& c : cases) EXPECT_EQ(segmentsCross(c.p, c.q, c.a, c.b), c.crosses) << c.what;
}

// Two points are on the same side when the straight segment between them properly crosses no leg
// of the line. The line is open, so a segment at x = 250 passes its last point at x = 200 without
// meeting anything.
TEST(CoreRoutines, PointsOnTheSameSideOfAnOpenPolyline) {
    testkit::CountingMem mem;
    List line;
    // A front line along y = 0 from x = 0 to 200, with a kink.
    for (const PlanarPoint& p : {PlanarPoint{0, 0}, PlanarPoint{100, 0}, PlanarPoint{200, 10}})
        ASSERT_EQ(pointListAppend(line, p), 1);
    struct Case {
        PlanarPoint p, q;
        int sameSide;
        const char* what;
    } cases[] = {{{50, -10}, {150, -20}, 1, "both south"},
                 {{50, -10}, {50, 10}, 0, "across the first leg"},
                 {{250, -10}, {250, 50}, 1, "beyond the open end: no crossing"},
                 {{50, -10}, {100, 0}, 1, "ending on the line does not count"},
                 {{50, 10}, {150, -20}, 0, "across the second leg"}};
    for (const Case& c : cases) EXPECT_EQ(pointListContains(line, c.p, c.q), c.sameSide) << c.what;
    EXPECT_EQ(static_cast<PlanarPoint*>(listGetAt(line, 1))->x, 100.0);
    // Three points were appended, so index 3 equals the count and is the first one out of range.
    EXPECT_EQ(listGetAt(line, 3), nullptr);
    // Two points make no polyline to be on a side of.
    List two;
    pointListAppend(two, PlanarPoint{0, 0});
    pointListAppend(two, PlanarPoint{100, 0});
    EXPECT_EQ(pointListContains(two, PlanarPoint{5, -5}, PlanarPoint{6, -5}), 0);
    // Each appended point is a module block of its own that the list does not free. The data must
    // go before listClear, which drops the nodes that lead to it.
    for (List* l : {&line, &two}) {
        for (ListNode* n = l->first(); n != nullptr; n = n->next) modFree(n->data);
        l->listClear();
    }
    EXPECT_EQ(mem.liveBlocks(), 0u);
    // Both lists are empty by now, so a count of 0 after the failed append proves that no node was
    // left behind without a point.
    mem.failAllocations(true);
    EXPECT_EQ(pointListAppend(two, PlanarPoint{1, 1}), 0);
    EXPECT_EQ(two.count(), 0);
}

TEST(CoreRoutines, PlanarArithmeticAndTheFlightArray) {
    PlanarPoint a{3, 4}, b{1, -2}, out{};
    EXPECT_EQ(vec2dAdd(&out, &a, &b)->y, 2.0);
    EXPECT_EQ(vec2dSub(&out, &a, &b)->x, 2.0);
    EXPECT_EQ(vec2dScale(&out, &a, 2.0)->y, 8.0);
    EXPECT_EQ(vec2dScale(&out, 0.5, &a)->x, 1.5);
    EXPECT_EQ(vec2dDivide(&out, &a, 0.0)->x, 3.0) << "by 0: a unchanged";
    EXPECT_EQ(vec2dDivide(&out, &a, 2.0)->y, 2.0);
    // Here a becomes (3+1, 4-2) = (4, 2), so it must stay the last use of the original a.
    EXPECT_EQ(vec2dAdd(&a, &a, &b), &a) << "out may be an argument";
    EXPECT_EQ(a.x, 4.0);

    // Declared before flights, so that it is destroyed after the array whose memory it counts.
    testkit::CountingMem mem;
    RecordArray<FlightRecord> flights;
    flights.blockArrayAlloc(3);
    // A successful lookup also moves the array's current index, here to 1. The two failed lookups
    // below must not disturb it.
    ASSERT_NE(flightListGetAt(flights, 1), nullptr);
    EXPECT_EQ(flights.currentIndex(), 1);
    EXPECT_EQ(flightListGetAt(flights, 3), nullptr) << "index = count";
    EXPECT_EQ(flightListGetAt(flights, -1), nullptr);
    EXPECT_EQ(flights.currentIndex(), 1) << "left as it was";
    flights.blockArrayFree();
}

TEST(CoreRoutines, RandomIndicesAreTheTruncatedDraw) {
    // Each scripted value is a fraction of the range, used up in call order: 0.999 of 10 is 9.99
    // and gives 9, 0.5 of 7 is 3.5 and gives 3. Adding or reordering calls shifts the draws.
    testkit::ScriptedRnd rnd{0.0f, 0.999f, 0.5f, 0.25f};
    ModuleGlobals& globals = moduleGlobals();
    // The globals outlive this test while rnd is a local, so the old pointer must be put back
    // before returning. The checks use EXPECT, which does not leave the function on failure and so
    // cannot skip the restore.
    RndInterface* saved = globals.rnd;
    globals.rnd = &rnd;
    EXPECT_EQ(rndRandomIndex(10), 0);
    EXPECT_EQ(rndRandomIndex(10), 9);
    EXPECT_EQ(rndRandomIndex16(int16_t{7}), 3);
    EXPECT_EQ(rndRandomIndex(0), 0);
    globals.rnd = saved;
}

}  // namespace
