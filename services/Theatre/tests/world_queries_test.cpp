// Point, segment and terrain hit tests, the ground height with height providers, the ground's
// orientation, and a world manager started without some of the services it uses.
#include <cmath>

#include "world_fixture.h"

namespace wldtest {
namespace {

// Objects are asked first, then mission targets, then the ground. The first point lies 15 m from
// the ball's centre, within its 20 m, but one column to the west, so the search has to take in
// neighbouring cells. For the ground, heights from the surface at 0 up to the tile bound at 20
// count as hits: 10 and 0 do, 25 and -1 do not.
TEST(WorldHitTests, PointTestFindsObjectsThenTargetsThenTheGround) {
    struct Case {
        const char* what;
        double point[3];
        ObjectHandle ignore;
        TargetHandle target;
        int result, kind, id;
    };
    // The ball stands in the next cell east of the points' cell; the ground is flat at 0 with its
    // tile bound 20 m above.
    const Case cases[] = {
        {"inside the ball", {1095, 1050, 50}, kNoObject, -1, 1, kHitObject, 0x05000001},
        {"the ball ignored: a target",
         {1095, 1050, 50},
         0x05000001,
         0x40000003,
         1,
         kHitMissionTarget,
         0x40000003},
        {"between surface and tile bound", {1050, 1050, 10}, kNoObject, -1, 1, kHitGround, -1},
        {"at the surface", {1050, 1050, 0}, kNoObject, -1, 1, kHitGround, -1},
        {"above the tile bound", {1050, 1050, 25}, kNoObject, -1, 0, 0, -1},
        {"below the surface", {1050, 1050, -1}, kNoObject, -1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridHost host;
        host.terrain.tileMargin = 20.0f;
        host.msn.targetAt = c.target;
        Ball ball(0x05000001, 1110, 1050, 50, 20.0f);
        host.place(ball);
        HitResult out{};
        // A value no case expects, so a miss must be seen to write -1 rather than leave the field
        // alone.
        out.id = 99;
        EXPECT_EQ(host.wld->wldCheckPointHit(c.point, &out, c.ignore), c.result);
        EXPECT_EQ(out.id, c.id);
        // On a miss only the id is checked; kind and point are compared for hits alone.
        if (c.result == 1) {
            EXPECT_EQ(out.kind, c.kind);
            EXPECT_EQ(out.point[0], c.point[0]);
        }
    }
}

// Only the cells that hold the two ends are searched. From x 1010 to 1290 these are columns 10 and
// 12, so a ball in column 11 is not even asked. When both ends share a cell, the ball must see one
// test, not two.
TEST(WorldHitTests, SegmentTestsTheCellOfItsStartThenOfItsEndEachOnce) {
    struct Case {
        const char* what;
        double from[3], to[3];
        double ballX;  // the ball (radius 5) at (ballX, 1050, 50)
        int tests;     // segment tests the ball saw
        int result;
    };
    const Case cases[] = {
        {"both ends in one cell: tested once", {1010, 1050, 50}, {1090, 1050, 50}, 1050, 1, 0},
        {"the ball in the start's cell", {1010, 1050, 50}, {1190, 1050, 50}, 1050, 1, 0},
        {"the ball in the end's cell", {1010, 1050, 50}, {1190, 1050, 50}, 1150, 1, 0},
        {"the ball in a cell crossed on the way: not tested", {1010, 1050, 50}, {1290, 1050, 50}, 1150, 0, 0},
        {"the end inside the ball", {1010, 1050, 50}, {1148, 1050, 50}, 1150, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridHost host;
        Ball ball(0x05000001, c.ballX, 1050, 50, 5.0f);
        host.place(ball);
        HitResult out{};
        // The end comes before the start in the arguments, here and in the ball's
        // intersectSegment.
        EXPECT_EQ(host.wld->wldCheckSegmentHit(c.to, c.from, &out, kNoObject), c.result);
        EXPECT_EQ(ball.segmentTests, c.tests);
        if (c.result == 1) {
            EXPECT_EQ(out.kind, kHitObject);
            EXPECT_EQ(out.id, 0x05000001);
            // The ball reports the end that lies inside it, here the segment's end at 1148, 2 m
            // from the centre.
            EXPECT_EQ(out.point[0], 1148.0);
        }
    }
}

TEST(WorldHitTests, SegmentFallsBackToTargetsAndTheGround) {
    GridHost host;
    Ball first(0x05000001, 1010, 1050, 50, 5.0f);   // holds the start
    Ball second(0x05000002, 1190, 1050, 50, 5.0f);  // holds the end
    host.place(first);
    host.place(second);
    const double from[3] = {1010, 1050, 50};
    const double to[3] = {1190, 1050, 50};
    HitResult out{};
    ASSERT_EQ(host.wld->wldCheckSegmentHit(to, from, &out, kNoObject), 1);
    EXPECT_EQ(out.id, 0x05000001) << "the start's cell first";
    // Ignoring the first ball by its handle lets the search go on to the cell of the segment's
    // end.
    ASSERT_EQ(host.wld->wldCheckSegmentHit(to, from, &out, 0x05000001), 1);
    EXPECT_EQ(out.id, 0x05000002);

    // Both balls keep their cells but no longer count once inactive, so the search gets as far as
    // the mission targets.
    first.setActive(0);
    second.setActive(0);
    host.msn.segmentTarget = 0x40020001;
    host.msn.segmentPoint[0] = 1100;
    ASSERT_EQ(host.wld->wldCheckSegmentHit(to, from, &out, kNoObject), 1);
    EXPECT_EQ(out.kind, kHitMissionTarget);
    EXPECT_EQ(out.id, 0x40020001);
    EXPECT_EQ(out.point[0], 1100.0);

    // Down through the ground: the contact seen first from the start.
    host.msn.segmentTarget = -1;
    const double high[3] = {1000, 1000, 10};
    const double low[3] = {1000, 1000, -10};
    ASSERT_EQ(host.wld->wldCheckSegmentHit(low, high, &out, kNoObject), 1);
    EXPECT_EQ(out.kind, kHitGround);
    EXPECT_EQ(out.id, -1);
    // The contact is found only to within a metre, hence the wide tolerance.
    EXPECT_NEAR(out.point[2], 0.0, 1.0);
    // The result runs opposite to wldCheckSegmentHit: 0 means the ground was struck and 1 means
    // the way is clear. wldTerrainQuery below follows the same sense.
    EXPECT_EQ(host.wld->wldCheckTerrainHit(low, high, 0, &out), 0);
    EXPECT_EQ(out.kind, kHitGround);
    const double above[3] = {1200, 1000, 10};
    EXPECT_EQ(host.wld->wldCheckTerrainHit(above, high, 0, &out), 1);
    EXPECT_EQ(host.wld->wldCheckSegmentHit(above, high, &out, kNoObject), 0);
    EXPECT_EQ(out.id, -1);
    EXPECT_EQ(host.wld->wldTerrainQuery(above, high), 1);
    EXPECT_EQ(host.wld->wldTerrainQuery(low, high), 0);
}

// A ship's deck: a rectangle over which it answers a height and a normal.
class Deck final : public GameObject, public HeightProviderPart {
public:
    Deck(double x0, double x1, float height, float top) : x0(x0), x1(x1), height(height), top(top) {}
    // The inner cast to void* gives the conditional a common type, since the two base pointers are
    // unrelated. Each base is cast first so that the address handed out is its own.
    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        *out = kind == kInterfaceGameObject       ? static_cast<GameObject*>(this)
               : kind == kInterfaceHeightProvider ? static_cast<void*>(static_cast<HeightProviderPart*>(this))
                                                  : nullptr;
        return *out != nullptr ? 1 : 0;
    }
    // Each question is counted, which lets a test see whether this deck was consulted at all. y
    // plays no part, so the deck is an endless strip along y, with both x edges included.
    int isOverDeck(double x, double) override {
        ++asked;
        return x >= x0 && x <= x1 ? 1 : 0;
    }
    float getDeckHeight() override { return height; }
    // Unit length (0.36 + 0.64 = 1) but tilted, so it cannot be mistaken for the flat terrain's
    // normal of (0, 0, 1).
    void getDeckNormal(float out[3]) override {
        out[0] = 0.0f;
        out[1] = 0.6f;
        out[2] = 0.8f;
    }
    float getDeckValue() override { return top; }

    double x0, x1;
    float height, top;
    int asked = 0;
};

// Follows the provider the world manager remembers: a query over a deck sets it, a query over open
// ground clears it, and removing the provider clears it too.
TEST(WorldGround, HeightProvidersAnswerBeforeTheTerrain) {
    WorldHost host;
    host.terrain.height = [](double, double) { return 7.0f; };
    Deck low(100, 200, 15.0f, 20.84f);
    Deck high(300, 400, 25.0f, 30.0f);
    host.wld->wldAddHeightProvider(&low);
    host.wld->wldAddHeightProvider(&high);
    host.wld->wldAddHeightProvider(&low);  // listed once
    // The maximum is taken from getDeckValue, 30 for the high deck, not from its deck height of
    // 25.
    EXPECT_FLOAT_EQ(host.wld->wldGetMaxProviderHeight(), 30.0f);

    float normal[3];
    EXPECT_FLOAT_EQ(host.wld->wldGetGroundHeight(350, 0), 25.0f);
    EXPECT_FLOAT_EQ(host.wld->wldGetGroundHeightAndNormal(150, 0, normal), 15.0f);
    EXPECT_FLOAT_EQ(normal[1], 0.6f);
    void* object = nullptr;
    EXPECT_EQ(host.wld->wldGetHeightProviderInfo(&object), 1);
    // The object comes back as an untyped pointer, so it has to be compared with the deck's
    // GameObject address.
    EXPECT_EQ(object, static_cast<GameObject*>(&low));
    // The provider that answered last is asked first.
    const int before = high.asked;
    // x = 160 is over the low deck, which answered last. It is asked first and says yes, so the
    // high deck's counter must not move.
    EXPECT_EQ(host.wld->wldIsOverHeightProvider(160, 0), 1);
    EXPECT_EQ(high.asked, before);

    // Over open ground the terrain answers and no provider is remembered.
    EXPECT_FLOAT_EQ(host.wld->wldGetGroundHeightAndNormal(250, 0, normal), 7.0f);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
    EXPECT_EQ(host.wld->wldGetHeightProviderInfo(&object), 0);
    EXPECT_EQ(object, nullptr);

    // Removing forgets the provider; the largest height stays.
    EXPECT_EQ(host.wld->wldIsOverHeightProvider(350, 0), 1);
    host.wld->wldRemoveHeightProvider(&high);
    EXPECT_EQ(host.wld->wldGetHeightProviderInfo(&object), 0);
    EXPECT_FLOAT_EQ(host.wld->wldGetGroundHeight(350, 0), 7.0f);
    EXPECT_FLOAT_EQ(host.wld->wldGetMaxProviderHeight(), 30.0f);
    // The decks are destroyed before the host, so both have to be off the list by then, or it
    // would keep pointers to dead objects.
    host.wld->wldRemoveHeightProvider(&low);
}

// The ground rises 0.5 m per metre of x and the heading is 0. The first row of the matrix runs up
// the slope, (1, 0, 0.5) scaled by n = 1 / sqrt(1 + 0.25), about 0.894; the second stays along y;
// the third is the surface normal, (-0.5, 0, 1) with the same scale.
TEST(WorldGround, OrientationFollowsTheSlopeUnderTheHeading) {
    WorldHost host;
    host.terrain.height = [](double x, double) { return static_cast<float>(0.5 * x); };
    const double at[3] = {1000, 1000, 0};
    float m[9];
    host.wld->wldGetGroundOrientation(at, 0.0f, m);
    const float n = 1.0f / std::sqrt(1.25f);
    const float expected[9] = {n, 0, 0.5f * n, 0, 1, 0, -0.5f * n, 0, n};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], expected[k], 1e-3f) << k;
}

// Runs the queries with no service registered: the ground is taken as flat at height 0, nothing is
// hit, and no call may fail for want of a service.
TEST(WorldServices, MissingServicesAreSkippedAndLoggedOnceAtStart) {
    Services none;
    none.ter = none.msn = none.pts = none.snd = false;
    GridHost host(none);
    for (const char* code : {"TER", "MSN", "PTS", "SND"})
        EXPECT_EQ(host.core.log.countOf(std::string("Unable to get Interface ") + code + "!"), 1) << code;
    // Filled with 5 so that the upward normal must really have been written.
    float normal[3] = {5, 5, 5};
    EXPECT_EQ(host.wld->wldGetGroundHeightAndNormal(10, 10, normal), 0.0f);
    EXPECT_EQ(normal[2], 1.0f);
    EXPECT_EQ(host.wld->wldGetGroundHeight(10, 10), 0.0f);
    const double a[3] = {10, 10, 10};
    const double b[3] = {20, 10, -10};
    HitResult out{};
    // The segment drops from z 10 to -10, yet without a terrain there is nothing to strike, so the
    // way counts as clear.
    EXPECT_EQ(host.wld->wldCheckTerrainHit(b, a, 0, &out), 1);
    EXPECT_EQ(host.wld->wldTerrainQuery(a, b), 1);
    EXPECT_EQ(host.wld->wldCheckSegmentHit(b, a, &out, kNoObject), 0);
    EXPECT_EQ(host.wld->wldCheckPointHit(a, &out, kNoObject), 0);
    host.wld->wldSetWorldLimits(10.0f, 1000.0f, 5.0f);
    EXPECT_EQ(host.wld->wldIsInsideArea(a), 0) << "no terrain: an empty area";
    HitEvent e = WorldHost::blast(10, 10, 0, 10.0f);
    e.effectId = 1;
    e.soundId = 1;
    host.wld->wldAddHitEvent(&e);
    host.wld->wldUpdate(0.1f);
    // Counted again after all the calls above: using a missing service must not log it a second
    // time.
    for (const char* code : {"TER", "MSN", "PTS", "SND"})
        EXPECT_EQ(host.core.log.countOf(std::string("Unable to get Interface ") + code + "!"), 1) << code;
}

}  // namespace
}  // namespace wldtest
