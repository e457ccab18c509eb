// What others ask about the ground targets: names and places, areas, runways, the point, box and
// segment hit tests (collision triangles in the model's frame, runways by height), the nearest target,
// counts, ground objects, and the editor's changes at the view point.
#include <cmath>

#include "missions/core/airfields.h"
#include "missions/core/targets/tests/target_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "testing/part_doubles.h"
#include "testing/recording_camera.h"

namespace {

using targettest::TargetTest;
using theatretest::TargetSetup;

using missiontest::kRad;

// Most of these tests never load: they build the theatre and write positions, boxes and handles by
// hand, so each query runs on known numbers. The helpers must be called after build, which makes
// the records they fill in.
class TargetQueryTest : public TargetTest {
protected:
    // A target at (x, y) of its area on the ground at z, its box a square of half size h and height
    // H; the area bounds grow to hold it.
    void put(int32_t a, int32_t t, float x, float y, float z = 0.0f, float h = 5.0f, float height = 10.0f) {
        // Positions are relative to the area: a target put at (0, 0) in the second area stands at
        // (1000, -500) in the world.
        TargetRecord& r = target(a, t);
        r.x = x;
        r.y = y;
        r.z = z;
        // The maximum comes first in the box, then the minimum. At x 100 with the default half
        // size it runs from 95 to 105.
        r.box = Box3{{x + h, y + h, z + height}, {x - h, y - h, z}};
        // The bounds only ever grow, so putting a target a second time leaves its old place inside
        // them.
        boxUnion(area(a).bounds, r.box);
    }
    // Marks every type, so a test that needs an exception has to clear its type afterwards.
    void collidable() {
        for (TargetTypeRecord* t = model.types.begin(); t != model.types.end(); ++t) t->collidable = 1;
    }
    // A runway of 60 m by 1000 m along y at the area's centre (its runway target t), on the ground at z.
    AirfieldRecord& airfield(int32_t a, int32_t t, float z) {
        // One record for the whole theatre, so a test can have a single airfield.
        model.airfields.blockArrayAlloc(1);
        AirfieldRecord& f = *model.airfields.record(0);
        f.ownerArea = a;
        f.parentArea = -1;
        f.runwayCount = 1;
        f.runways[0].heading = 0.3f;
        // Width and length are half sizes: 30 and 500 make the 60 m by 1000 m runway.
        f.runways[0].width = 30.0f;
        f.runways[0].length = 500.0f;
        // The runway depends on this target: its z is the height of the surface, and its
        // destruction takes the runway out of the hit tests.
        f.runwayTarget = &target(a, t);
        target(a, t).z = z;
        area(a).airfield = &f;
        return f;
    }
};

TEST_F(TargetQueryTest, NamesPlacesAndSizesOfHandles) {
    build({{{kKindHangar}, {kKindAaa}, {-1}, {kKindHangar, 0, 100}, {kKindSamRadar}}});
    type(kKindHangar).maxVisibleDist = 700.0f;
    type(kKindHangar).radius = 3.5f;
    std::snprintf(type(kKindHangar).fullName, 128, "Big Hangar");
    std::snprintf(type(kKindAaa).fullName, 128, "Gun Site");
    type(kKindAaa).useLandfixture = 1;
    type(kKindSamRadar).useLandfixture = 1;
    std::snprintf(type(kKindSamRadar).fullName, 128, "Radar Site");
    // Written by hand, as no placement runs here. The radar site is left without one and so falls
    // back to its type's full name.
    target(0, 1).groundTypeName = "Twin Gun";
    put(0, 0, 10, 20, 3);
    target(0, 0).heading = 1.5f;

    EXPECT_STREQ(model.tamGetTargetName(targetHandleMake(0, 0)), "Big Hangar");
    EXPECT_STREQ(model.tamGetTargetName(targetHandleMake(0, 1)), "Twin Gun") << "the ground unit's type";
    EXPECT_STREQ(model.tamGetTargetName(targetHandleMake(0, 4)), "Radar Site") << "no ground type name";
    EXPECT_EQ(model.tamGetTargetName(targetHandleMake(0, 2)), nullptr) << "untyped";
    EXPECT_EQ(model.tamGetTargetName(-1), nullptr);

    // The third coordinate starts at 99 to show what is written: the answer with the area's centre
    // sets x and y only, and a bad area sets nothing.
    struct Case {
        const char* what;
        TargetHandle handle;
        int found;
        double out[3];
    } cases[] = {
        {"a live target", targetHandleMake(0, 0), 1, {10, 20, 3}},
        {"destroyed: the area centre", targetHandleMake(0, 3), 0, {0, 0, 99}},
        {"untyped: the area centre", targetHandleMake(0, 2), 0, {0, 0, 99}},
        {"a target beyond the list: the centre", targetHandleMake(0, 9), 0, {0, 0, 99}},
        {"an area beyond the count: untouched", targetHandleMake(5, 0), 0, {7, 7, 99}},
        {"none: untouched", -1, 0, {7, 7, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double out[3] = {7, 7, 99};
        EXPECT_EQ(model.tamGetTargetPosition(c.handle, out), c.found);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(out[k], c.out[k]);
        // Room for two values only, since this variant gives no height.
        double two[2] = {7, 7};
        EXPECT_EQ(model.tamGetTargetPositionB(c.handle, two), c.found);
    }
    EXPECT_FLOAT_EQ(model.tamGetTargetMaxVisibleDist(targetHandleMake(0, 0)), 700.0f);
    EXPECT_FLOAT_EQ(model.tamGetTargetMaxVisibleDist(targetHandleMake(0, 2)), 0.0f);
    EXPECT_FLOAT_EQ(model.tamGetTargetRadius(targetHandleMake(0, 0)), 3.5f);
    EXPECT_FLOAT_EQ(model.tamGetTargetHeading(targetHandleMake(0, 0)), 1.5f);
    EXPECT_FLOAT_EQ(model.tamGetTargetHeading(-1), 0.0f);
    EXPECT_EQ(model.tamIsAirDefenceTarget(targetHandleMake(0, 1)), 1);
    EXPECT_EQ(model.tamIsAirDefenceTarget(targetHandleMake(0, 0)), 0);
    // The target itself is still active; switching off its area is enough to make the query answer
    // 0.
    area(0).active = 0;
    EXPECT_FLOAT_EQ(model.tamGetTargetRadius(targetHandleMake(0, 0)), 0.0f) << "inactive area";
}

TEST_F(TargetQueryTest, AreasByNameDistanceAndSide) {
    build({{{kKindHangar}}, {{kKindHangar}}, {{kKindHangar}}, {{kKindHangar}}});
    // Areas at (0, 0), (1000, -500), (2000, -1000), (3000, -1500); sides 1, 2, 2, 4.
    const int32_t sides[4] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i) area(i).alignment = sides[i];
    model.airfields.blockArrayAlloc(1);
    AirfieldRecord& f = *model.airfields.record(0);
    // Leads from the second area to the fourth, so one index can give two names depending on the
    // flag.
    f.parentArea = 3;
    area(1).airfield = &f;

    // With the flag set the area's own name is given, without it that of the airfield's parent
    // area. Names count from 1, so index 1 is "Area002".
    EXPECT_STREQ(model.tamGetAreaName(1, 1), "Area002");
    EXPECT_STREQ(model.tamGetAreaName(1, 0), "Area004") << "the airfield's parent area";
    EXPECT_STREQ(model.tamGetAreaName(0, 0), "Area001");
    EXPECT_EQ(model.tamGetAreaName(4, 1), nullptr);

    // The mask is tested bit by bit against the area's side. Halfway between two areas both
    // distances are equal and the earlier one stays, and a coordinate that is not a number yields
    // no area at all.
    struct Case {
        const char* what;
        double x, y;
        int32_t mask;
        int32_t nearest;
    } cases[] = {
        {"any side", 1400, -700, -1, 1},
        {"midway: the first of equals", 1500, -750, -1, 1},
        {"side 4 only", 0, 0, 4, 3},
        {"a side no area has", 0, 0, 8, -1},
        {"not a number", std::nan(""), 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double p[3] = {c.x, c.y, 0};
        EXPECT_EQ(model.tamFindNearestArea(p, c.mask), c.nearest);
    }
    // The point is about 447 m from the second area and 671 m from the third, so the third takes
    // over once the second is off.
    area(1).active = 0;
    const double p[3] = {1400, -700, 0};
    EXPECT_EQ(model.tamFindNearestArea(p, -1), 2) << "inactive areas are passed over";
    EXPECT_STREQ(model.tamGetAreaNameAt(p, 1), "Area003");
    // From (0, 0) to (3000, -1500) is about 3354 m, given as 3 whole kilometres.
    EXPECT_EQ(model.tamGetAreaDistanceKm(0, 3), 3);
    EXPECT_EQ(model.tamGetAreaDistanceKm(0, 4), -1);
}

TEST_F(TargetQueryTest, PointAndBoxTestsSeeOnlyLiveCollidablePlainTargets) {
    build({{{kKindHangar}, {kKindHangar, 0, 100}, {kKindAaa}, {kKindTower}}, {{kKindHangar}}});
    collidable();
    type(kKindAaa).useLandfixture = 1;
    put(0, 0, 0, 0);
    put(0, 1, 100, 0);  // destroyed
    put(0, 2, 200, 0);  // a ground unit's type
    put(0, 3, 300, 0);
    // Stands on 20 m, so its box runs from 20 to 30 and the case for this area asks at 25.
    put(1, 0, 0, 0, 20);
    // The tower's box ends at 305, which leaves x 390 inside the area's bounds but in no box; the
    // two cases at that point need this gap.
    area(0).bounds.maximum.x = 400;  // the bounds reach beyond the tower

    // "Under" tests the map position only, "at" the height too, and the faces count as inside.
    // With areaOnly set, a point within the bounds is enough and the answer is the handle of the
    // area's target 0.
    struct Case {
        const char* what;
        double p[3];
        int32_t areaOnly;
        TargetHandle under;
        TargetHandle at;
    } cases[] = {
        {"inside the first target", {2, 3, 5}, 0, targetHandleMake(0, 0), targetHandleMake(0, 0)},
        {"above the first target: under, not at", {2, 3, 50}, 0, targetHandleMake(0, 0), -1},
        {"on its face", {5, 5, 10}, 0, targetHandleMake(0, 0), targetHandleMake(0, 0)},
        {"a destroyed target", {100, 0, 5}, 0, -1, -1},
        {"a ground unit's target", {200, 0, 5}, 0, -1, -1},
        {"the tower", {300, 0, 5}, 0, targetHandleMake(0, 3), targetHandleMake(0, 3)},
        {"in the bounds, no target: area only",
         {390, 0, 5},
         1,
         targetHandleMake(0, 0),
         targetHandleMake(0, 0)},
        {"the same without the flag", {390, 0, 5}, 0, -1, -1},
        {"the second area", {1000, -500, 25}, 0, targetHandleMake(1, 0), targetHandleMake(1, 0)},
        {"nowhere", {5000, 5000, 0}, 1, -1, -1},
        {"not a number", {std::nan(""), 0, 0}, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(model.tamFindTargetUnder(c.p, c.areaOnly), c.under);
        EXPECT_EQ(model.tamFindTargetAt(c.p, c.areaOnly), c.at);
    }
    // Takes the seventh case by its index, so a case added before it moves this one. It fixes the
    // bits of the first handle: target 0 of area 0 is 0x40000000, not 0.
    EXPECT_EQ(static_cast<uint32_t>(model.tamFindTargetAt(cases[6].p, 1)), 0x40000000u);
    type(kKindHangar).collidable = 0;
    EXPECT_EQ(model.tamFindTargetAt(cases[0].p, 0), -1) << "not collidable";
}

TEST_F(TargetQueryTest, SegmentsHitBoxesTrianglesAndRunwaysFromTheirSecondPoint) {
    build({{{kKindLargeRunway}, {kKindHangar}, {kKindTower}}, {{kKindTower}}});
    collidable();
    // The runway is still hit: it is found through the area's airfield, not through the box of its
    // target.
    type(kKindLargeRunway).collidable = 0;
    put(0, 1, 100, 0);
    put(0, 2, 200, 0);
    put(1, 0, 0, 0);
    airfield(0, 0, 2.0f);
    area(0).bounds.maximum.z = 50;
    // Replaces what put has collected. The runway adds nothing to the bounds by itself, and they
    // must reach below the ground, where some segments begin.
    area(0).bounds.minimum = Vec3{-400, -600, -10};
    area(0).bounds.maximum = Vec3{400, 600, 50};

    // The segment is followed from b towards a, so the hit is where it enters when coming from b:
    // the roof at 10 when b is above, the floor at 0 when b is below.
    struct Case {
        const char* what;
        double a[3];
        double b[3];
        TargetHandle hit;
        double point[3];  // the hit point, or where the miss leaves it
    } cases[] = {
        {"down through the hangar", {100, 0, 0}, {100, 0, 30}, targetHandleMake(0, 1), {100, 0, 10}},
        {"the other way: entering from its floor",
         {100, 0, 30},
         {100, 0, -5},
         targetHandleMake(0, 1),
         {100, 0, 0}},
        {"along the row from the east: the first of the list, not the nearest",
         {0, 0, 5},
         {250, 0, 5},
         targetHandleMake(0, 1),
         {105, 0, 5}},
        {"onto the runway", {30, 96, -8}, {30, 96, 12}, targetHandleMake(0, 0), {30, 96, 2}},
        {"ending at the runway's height", {30, 96, 2}, {30, 96, 12}, -1, {1000, -500, 0}},
        {"beside the runway", {-300, 100, -8}, {-300, 100, 12}, -1, {1000, -500, 0}},
        {"the second area's tower",
         {1000, -500, 0},
         {1000, -500, 30},
         targetHandleMake(1, 0),
         {1000, -500, 10}},
        {"nothing at all", {5000, 5000, 0}, {5000, 5000, 30}, -1, {1000, -500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1 because a miss writes to it too: it is left at the place of the last area,
        // (1000, -500, 0).
        double hit[3] = {-1, -1, -1};
        EXPECT_EQ(model.tamIntersectTargets(c.a, c.b, hit), c.hit);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(hit[k], c.point[k], 1e-3) << k;
        // The variant without a point must agree with the first in every case.
        EXPECT_EQ(model.tamFindTargetOnSegment(c.a, c.b), c.hit);
    }
    // A destroyed runway target is not hit; neither is a destroyed hangar.
    target(0, 0).damage = 100;
    // The same two segments that hit the runway and the hangar above must now find nothing.
    target(0, 1).damage = 100;
    const double a[3] = {30, 96, -8}, b[3] = {30, 96, 12};
    EXPECT_EQ(model.tamFindTargetOnSegment(a, b), -1);
    const double c[3] = {100, 0, 0}, d[3] = {100, 0, 30};
    EXPECT_EQ(model.tamFindTargetOnSegment(c, d), -1);
}

// The collision triangles are in the model's frame: a wall 2 m thick along the model's y axis,
// 10 m long in front of the model's origin. Turned to heading 90 degrees the wall runs east.
TEST_F(TargetQueryTest, CollisionTrianglesTurnWithTheInstance) {
    build({{{kKindHangar}}});
    collidable();
    // The half size of 12 holds the wall both turned and unturned, so the box cannot decide any of
    // the cases.
    put(0, 0, 0, 0, 0, 12, 10);
    TargetRecord& t = target(0, 0);
    t.heading = 90.0f * kRad;
    testkit::RecordingModel instance;
    Matrix3 r;
    matFromAngles(r, t.heading, 0, 0);
    // The query turns the segment by the instance's own matrix, so the instance needs the rotation
    // that the heading alone would give after a load.
    std::memcpy(instance.rotation, &r, sizeof r);
    t.modelInstance = &instance;
    // The wall's two long faces as two quads of two triangles (the list's records: normal, corner,
    // opposite corner, edge directions).
    std::vector<QuadRecord> wall = {
        {{-1, 0, 0}, {-1, 0, 0}, {-1, 10, 10}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}},
        {{1, 0, 0}, {1, 0, 0}, {1, 10, 10}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}},
    };
    // Two quads; the list only points into the vector, which must live as long as the type refers
    // to it.
    QuadList list{2, wall.data()};
    type(kKindHangar).collisionTriangles = &list;

    // All three segments lie inside the box. At heading 90 degrees the model's y runs east and its
    // x south, so the wall covers x 0 to 10 and y -1 to 1: only the first segment crosses it.
    struct Case {
        const char* what;
        double a[3];
        double b[3];
        TargetHandle hit;
    } cases[] = {
        {"across the wall east of the origin", {5, -5, 5}, {5, 5, 5}, targetHandleMake(0, 0)},
        {"across the box north of the origin, where the unturned wall would be", {-5, 5, 5}, {5, 5, 5}, -1},
        {"through the box west of the origin", {-5, -5, 5}, {-5, 5, 5}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double hit[3];
        EXPECT_EQ(model.tamFindTargetOnSegment(c.a, c.b), c.hit);
        EXPECT_EQ(model.tamIntersectTargets(c.a, c.b, hit), c.hit);
        if (c.hit != -1) {
            EXPECT_NEAR(hit[1], 1.0, 1e-3) << "the list's first face (model x -1 lies at world y 1)";
        }
    }
    // The list and the instance are locals of this test, so both pointers are taken back before
    // the teardown could follow them.
    type(kKindHangar).collisionTriangles = nullptr;
    t.modelInstance = nullptr;
}

TEST_F(TargetQueryTest, NearestCountsAndNthObject) {
    // The fifth target is inactive and stays at (0, 0), right where the search starts, so it would
    // win if inactive targets were not skipped.
    build({{{kKindSamRadar}, {kKindAaa, 0, 100}, {kKindAaa}, {kKindHangar}, {kKindAaa, 0, 0, 0}},
           {{kKindAaa}, {-1}}});
    type(kKindAaa).useLandfixture = 1;
    type(kKindSamRadar).useLandfixture = 1;
    put(0, 0, 50, 0);
    put(0, 1, 10, 0);  // destroyed, nearest
    put(0, 2, 30, 0, 4);
    put(0, 3, 0, 0);
    // Handles written by hand in place of created units. The hangar keeps -1, the mark of a target
    // without an object.
    target(0, 0).groundObjectId = 0x101;
    target(0, 1).groundObjectId = 0x102;
    target(0, 2).groundObjectId = 0x103;
    target(1, 0).groundObjectId = 0x104;

    const double here[3] = {0, 0, 0};
    double out[3] = {};
    // The mask has one bit for each kind. The destroyed gun at 10 m wins over the live one at 30
    // m.
    EXPECT_EQ(model.tamFindNearestTarget(1u << kKindAaa, here, out), targetHandleMake(0, 1))
        << "damage is not tested";
    EXPECT_DOUBLE_EQ(out[0], 10.0);
    // Without the gun's bit only the radar at 50 m is left in the first area.
    EXPECT_EQ(model.tamFindNearestTarget(kKindMaskAirDefences & ~(1u << kKindAaa), here, out),
              targetHandleMake(0, 0));
    EXPECT_EQ(model.tamFindNearestTarget(1u, here, out), targetHandleMake(1, 1))
        << "untyped counts as kind 0";
    EXPECT_EQ(model.tamFindNearestTarget(1u << kKindBridge, here, out), -1);

    // Counted are the radar and the third target; the destroyed gun and the inactive one are not.
    EXPECT_EQ(model.tamCountAreaTargets(0, kKindMaskAirDefences), 2) << "live and active only";
    EXPECT_EQ(model.tamCountAreaTargets(0, 1u << kKindHangar), 1);
    EXPECT_EQ(model.tamCountAreaTargets(5, kKindMaskAirDefences), -1) << "an invalid area is -1, not 0";

    // n counts from 0 over the live matches alone, so n = 1 passes over the destroyed 0x102 and
    // gives 0x103. For the hangar there is a match, but it has no object, so the answer is -1 as
    // well.
    struct Case {
        int32_t area;
        uint32_t mask;
        int32_t n;
        ObjectHandle object;
    } cases[] = {
        {0, kKindMaskAirDefences, 0, 0x101}, {0, kKindMaskAirDefences, 1, 0x103},
        {0, kKindMaskAirDefences, 2, -1},    {0, 1u << kKindHangar, 0, -1},
        {1, kKindMaskAirDefences, 0, 0x104}, {0, kKindMaskAirDefences, -1, -1},
        {9, kKindMaskAirDefences, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.tamGetAreaTargetObject(c.area, c.mask, c.n), c.object) << c.area << " " << c.n;

    EXPECT_EQ(model.tamFindTargetOfObject(0x104), targetHandleMake(1, 0));
    EXPECT_EQ(model.tamFindTargetOfObject(-1), targetHandleMake(0, 3)) << "a plain target counts as -1";
    EXPECT_EQ(model.tamFindAreaTargetOfObject(0x103, 0), targetHandleMake(0, 2));
    EXPECT_EQ(model.tamFindAreaTargetOfObject(0x104, 0), -1);
    // Unlike the search over all areas, the search in one area refuses -1 and does not return the
    // first plain target.
    EXPECT_EQ(model.tamFindAreaTargetOfObject(-1, 0), -1);
    EXPECT_EQ(model.tamFindAreaTargetOfObject(0x103, 7), -1);
    area(1).active = 0;
    EXPECT_EQ(model.tamFindTargetOfObject(0x104), targetHandleMake(1, 0)) << "inactive areas too";
}

TEST_F(TargetQueryTest, RunwayHeadingAndAirfieldUnderAPoint) {
    build({{{kKindLargeRunway}, {kKindHangar}}});
    area(0).radius = 1000.0f;
    airfield(0, 0, 0.0f);
    // With the runway turned by 0.3 rad the first point lies about 20 m from its axis, inside the
    // half width of 30, and the second about 257 m away.
    const double on[3] = {10, 100, 0}, off[3] = {300, 100, 0};
    EXPECT_EQ(model.tamFindAirfieldAreaAt(on), 0);
    EXPECT_EQ(model.tamFindAirfieldAreaAt(off), -1);
    EXPECT_FLOAT_EQ(model.tamGetRunwayHeadingAt(on), 0.3f) << "the heading, not a height";
    // -1 stands for "no runway here", since 0 would be a valid heading.
    EXPECT_FLOAT_EQ(model.tamGetRunwayHeadingAt(off), -1.0f);
}

// The editor works where the camera looks at the ground: a camera at (500, 400, 100) looking down
// 45 degrees north sees the ground at (500, 500).
class TargetEditorTest : public TargetQueryTest {
protected:
    void SetUp() override {
        TargetQueryTest::SetUp();
        model.frame.cameraPosition[0] = 500;
        model.frame.cameraPosition[1] = 400;
        model.frame.cameraPosition[2] = 100;
        const float s = std::sqrt(0.5f);
        const float rows[9] = {1, 0, 0, 0, s, -s, 0, s, s};
        std::memcpy(model.frame.cameraOrientation, rows, sizeof rows);
    }
};

TEST_F(TargetEditorTest, AnAddedTargetJoinsTheNearestAreaAndGoesWithIt) {
    build({{{kKindHangar}}, {{kKindHangar}}});
    area(0).position[0] = 450;
    area(0).position[1] = 450;
    // The view point is about 71 m from this area and 28 m from the other, so only the side can
    // make this one the choice.
    area(0).alignment = 1;
    area(1).position[0] = 520;
    area(1).position[1] = 520;  // nearer, but of no side
    modelType(kKindTower);
    load();
    // Cleared after the load, so the 1 expected later can only come from the edit.
    model.changed = 0;
    // Pushed after the load, which draws phases of its own; this value is left for the added
    // target.
    rnd.push({0.25f});

    model.tamAddTargetAtViewPoint(kKindTower, 0.5f);
    ASSERT_EQ(area(0).targets.count, 2);
    TargetRecord& added = target(0, 1);
    // Stored relative to the area: 500 - 450 = 50. The view line has no x part, so x is exact,
    // while y depends on where the line is found to meet the ground and gets a tolerance.
    EXPECT_FLOAT_EQ(added.x, 50.0f);
    EXPECT_NEAR(added.y, 50.0f, 1.5f);
    EXPECT_EQ(added.indexInArea, 1);
    EXPECT_EQ(added.active, 1);
    EXPECT_FLOAT_EQ(added.heading, 0.5f);
    EXPECT_EQ(shown(added), "M09") << "placed with its model";
    EXPECT_FLOAT_EQ(added.animationPhase, 0.25f);
    EXPECT_EQ(model.changed, 1);
    EXPECT_EQ(model.tamFindTargetInView(), targetHandleMake(0, 1)) << "on the view line";
    // The target is about 71 m from the area's centre and seen from 5000 m, so the area must be
    // drawn from about 5071 m; the field holds the square.
    const float reach = std::sqrt(added.x * added.x + added.y * added.y) + 5000.0f;
    EXPECT_NEAR(area(0).drawDistanceSquared, reach * reach, 1.0f) << "the area is drawn as far as it is seen";

    // Invalid types add nothing; an area with every handle taken takes no more.
    model.tamAddTargetAtViewPoint(kTargetKindCount, 0.5f);
    model.tamAddTargetAtViewPoint(-1, 0.5f);
    EXPECT_EQ(area(0).targets.count, 2);
    // Only the count is raised; the list still has two targets. The call after it must refuse
    // before it touches the list, and the true count has to be back before the teardown walks it.
    area(0).targets.count = kMaxTargetsPerArea;
    model.tamAddTargetAtViewPoint(kKindTower, 0.5f);
    EXPECT_EQ(area(0).targets.count, kMaxTargetsPerArea);
    area(0).targets.count = 2;
    // The added target is the area's: freed with the theatre (the leak check of CountingMem sees it).
}

TEST_F(TargetEditorTest, NoAreaOfAnySideOrNoGroundAddsNothing) {
    build({{{kKindHangar}}});
    // A side of 0 shares no bit with any mask, so the only area cannot be chosen although the view
    // point is valid.
    area(0).alignment = 0;
    model.tamAddTargetAtViewPoint(kKindHangar, 0.0f);
    EXPECT_EQ(area(0).targets.count, 1) << "no area's side shares a bit with 0xFFFFFF";
    area(0).alignment = 1;
    // The z of the view direction, negative in SetUp; the area has a side again, so the missing
    // ground point is now the sole reason to add nothing.
    model.frame.cameraOrientation[5] = 0.7f;  // looking up: the line stays clear of the ground
    model.tamAddTargetAtViewPoint(kKindHangar, 0.0f);
    EXPECT_EQ(area(0).targets.count, 1);
    EXPECT_EQ(model.changed, 0);
}

TEST_F(TargetEditorTest, MovingTurningAndRetypingATarget) {
    build({{{kKindHangar}, {kKindAaa}}});
    area(0).position[0] = 450;
    area(0).position[1] = 450;
    modelType(kKindHangar);
    modelType(kKindTower);
    type(kKindAaa).useLandfixture = 1;
    terrain.height = [](double, double) { return 0.0f; };
    load();
    // After the load, which places the targets itself: this gives the hangar a known box of half
    // size 5 around the area's centre.
    put(0, 0, 0, 0);
    // Offers its motion state and nothing else, which is the part the editor needs to move and
    // turn a ground unit.
    struct Unit : GameObject, testkit::StoredMotion {
        int getInterface(int32_t kind, void** out) override {
            *out = kind == kInterfaceMotionState ? static_cast<MotionState*>(this) : nullptr;
            return *out != nullptr;
        }
    } unit;
    testkit::StoredMotion& motion = unit;
    obj.add(0x2001, &unit);
    target(0, 1).groundObjectId = 0x2001;

    model.tamMoveTargetToViewPoint(targetHandleMake(0, 1));
    EXPECT_FLOAT_EQ(target(0, 1).x, 50.0f);
    // The unit is given world coordinates, 450 + 50, while the target keeps the 50 relative to its
    // area.
    EXPECT_NEAR(motion.position.x, 500.0, 1e-3) << "the ground unit moved with it";
    model.tamMoveTargetToViewPoint(targetHandleMake(0, 0));
    // The box is shifted by the same way as the target: 50 plus the half size of 5.
    EXPECT_NEAR(target(0, 0).box.maximum.x, 55.0f, 1e-3) << "the box went with it";
    EXPECT_GE(area(0).bounds.maximum.y, target(0, 0).box.maximum.y);

    model.tamSetTargetHeading(targetHandleMake(0, 1), 90.0f * kRad);
    // At 90 degrees the forward direction points east, so its x is 1; the instance's rotation
    // shows the same in its element 3.
    EXPECT_NEAR(motion.orientation.forward.x, 1.0f, 1e-5);
    model.tamSetTargetHeading(targetHandleMake(0, 0), 90.0f * kRad);
    auto* instance = static_cast<testkit::RecordingModel*>(target(0, 0).modelInstance);
    EXPECT_NEAR(instance->rotation[3], 1.0f, 1e-5) << "the instance turned";
    model.changed = 0;
    model.tamSetTargetHeading(targetHandleMake(0, 9), 1.0f);
    EXPECT_EQ(model.changed, 1) << "changed even for a target index beyond the list";

    model.tamSetTargetType(targetHandleMake(0, 0), kKindTower);
    EXPECT_EQ(target(0, 0).type, &type(kKindTower));
    EXPECT_EQ(shown(target(0, 0)), "M09");
    // An index out of range is not refused: the target loses its type and, with it, its model.
    model.tamSetTargetType(targetHandleMake(0, 0), 99);
    EXPECT_EQ(target(0, 0).type, nullptr) << "no type for an index out of range";
    EXPECT_EQ(target(0, 0).modelInstance, nullptr);
    // Clears the handle, as the unit is a local and the target still refers to 0x2001 when the
    // fixture is torn down.
    obj.add(0x2001, nullptr);
}

}  // namespace
