// The map overlay drawn through the recording GFX with a camera looking straight down: the grid, its
// labels and colours, the airfields, the player's remaining route, the flights the player may see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "missions/core/map/map_overlay.h"
#include "missions/core/radio/tests/radio_fixture.h"
#include "testing/map_camera.h"
#include "testing/recording_gfx.h"
#include "testing/route_group.h"
#include "testing/terrain_double.h"

namespace {

constexpr float kPi = 3.14159265f;

// Texture handles as the recorder prints them. They count up from 10 in the order of the icon
// slots, so kIp is 13 and kEnemyRunway is 16; the expected draw strings below rest on this order.
enum Texture { kFriendly = 10, kEnemy, kWaypoint, kIp, kTarget, kFriendlyRunway, kEnemyRunway };

class MapOverlayTest : public radiotest::RadioTest {
protected:
    // Points the control at the doubles and fills in the map settings by hand, so that no settings
    // file decides the sizes, colours or textures that the tests expect.
    MapOverlayTest() {
        c.gfx = &gfx;
        c.ter = &terrain;
        terrain.terSelectTerrain("FAKE");
        gfx.camera = &camera;
        terrain.entry.GridType = 1;
        terrain.entry.GridScale = 1000.0f;
        c.map.mapIconSize = 16;
        c.map.waypointIconSize = 12;
        for (int i = 0; i < kMapIconCount; ++i) c.map.iconTextures[i] = kFriendly + i;
        // Five colours that differ in red, green or blue, because verticesOf tells the kinds of
        // line apart by those three alone.
        const float colours[5][4] = {
            {1, 1, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 0.5f, 0, 1}, {0.5f, 0.5f, 0.5f, 1}};
        std::copy(colours[0], colours[0] + 4, c.map.waypointLineColor);
        std::copy(colours[1], colours[1] + 4, c.map.gridLineColor);
        std::copy(colours[2], colours[2] + 4, c.map.gridTextColor);
        std::copy(colours[3], colours[3] + 4, c.map.minorGridLineColor);
        std::copy(colours[4], colours[4] + 4, c.map.minorGridTextColor);
        c.map.fontHandle = 3;
        // The flag goes into the module values at the place msnInit fills, so the overlay and the
        // test flights use the same bit.
        I = static_cast<int32_t>(f.obj.objRegisterStatusFlag("IDENTIFIED"));
        missionModule().flags.identified = static_cast<ObjectFlags>(I);
    }
    // The doubles are members of this class and are destroyed before the base fixture, so the
    // control has to let go of their addresses first.
    ~MapOverlayTest() override {
        c.gfx = nullptr;
        c.ter = nullptr;
    }
    // An aircraft flight whose formation is a route group at (x, y) with the given heading.
    testkit::RouteGroup& addGroupFlight(int32_t side, double x, double y, float heading = 0.0f) {
        const int32_t index = addFlight(side, 1, 1, x, y, 3000.0);
        testkit::RouteGroup& group = groups.emplace_back();
        group.setObjectFlags(static_cast<ObjectFlags>(side | A));
        group.hasMotionState = group.hasInfo = true;
        group.position = DVec3{x, y, 3000.0};
        group.heading = heading;
        // The flight finds its formation only through this handle, so the group is registered
        // under it before the flight record takes it.
        const ObjectHandle h = next++;
        f.obj.add(h, &group);
        flight(index).formation = h;
        flight(index).alive = 1;
        return group;
    }
    std::vector<std::string> draws(const std::string& prefix) { return gfx.callsOf(prefix); }
    // The line vertices of the colour.
    int verticesOf(const float colour[4]) {
        // Each line adds two vertices, so the result is twice the number of lines in that colour.
        // Alpha is not compared.
        return static_cast<int>(
            std::count_if(gfx.vertices.begin(), gfx.vertices.end(), [&](const PrimitiveVertex& v) {
                return v.color.r == colour[0] && v.color.g == colour[1] && v.color.b == colour[2];
            }));
    }

    testkit::RecordingGfx gfx;
    testkit::FakeTerrain terrain{32000.0f, 32000.0f};
    // Centred on (8000, 5000) at 25 m to the pixel. The 1000 by 800 screen has that point at (500,
    // 400), so x 9000 falls at 500 + 1000 / 25 = 540, and a 16 pixel icon there starts at 532.
    testkit::MapCamera camera{8000.0, 5000.0, 25.0f};
    // A deque, because addGroupFlight hands out references and registers addresses that must stay
    // valid while further groups are appended.
    std::deque<testkit::RouteGroup> groups;
    int32_t I = 0;
};

TEST_F(MapOverlayTest, GridLinesTheirColoursAndLabels) {
    // x from -4500 to 20500 m, y from -5000 to 15000 m: vertical lines -4..20, horizontal -5..15.
    c.msnDrawMap();
    const std::vector<std::string> labels = draws("gfxDrawTextRel");
    // The space after the text makes the match a whole label, so a search for "20" cannot also
    // count a longer number that begins the same way.
    auto labelled = [&](const std::string& text) {
        return std::count_if(labels.begin(), labels.end(), [&](const std::string& l) {
            return l.rfind("gfxDrawTextRel " + text + " ", 0) == 0;
        });
    };
    EXPECT_EQ(labelled("20"), 2) << "top and bottom";
    EXPECT_EQ(labelled("07"), 4) << "a vertical and a horizontal line, each labelled twice";
    EXPECT_EQ(labelled("-3"), 4);
    EXPECT_EQ(labelled("21"), 0) << "beyond the view";
    // 25 vertical lines (-4 to 20) and 21 horizontal ones (-5 to 15), each with a label at both
    // ends, make 92. Lines -5 and 15 lie exactly on the edge of the view and count.
    EXPECT_EQ(labels.size(), 2u * (25 + 21));
    // Line 20 at x 20000: screen 980; labelled at the top (0x22) and the bottom (0x42).
    EXPECT_NE(std::find(labels.begin(), labels.end(), "gfxDrawTextRel 20 0.98 0 0 34"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "gfxDrawTextRel 20 0.98 1 0 66"), labels.end());
    // Horizontal line -3 at y -3000: screen 720 of 800, left (0x42) and right (0x44).
    EXPECT_NE(std::find(labels.begin(), labels.end(), "gfxDrawTextRel -3 0 0.9 0 66"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "gfxDrawTextRel -3 1 0.9 0 68"), labels.end());
    // Majors: vertical 0, 10, 20 and horizontal 0, 10 (two vertices each); the rest minor.
    EXPECT_EQ(verticesOf(c.map.gridLineColor), 2 * 5);
    EXPECT_EQ(verticesOf(c.map.minorGridLineColor), 2 * (25 + 21 - 5));
    const std::vector<std::string> all = gfx.callsOf("");
    // The position of a call in the log, or the log's length if it was not made, so a missing
    // gfxSetAntialias 0 fails the comparison below.
    const auto at = [&](const std::string& line) {
        return std::find(all.begin(), all.end(), line) - all.begin();
    };
    EXPECT_LT(at("gfxSetAntialias 0"), at("gfxBeginPrimitives 2"));
    EXPECT_EQ(all.back(), "gfxSetAntialias 1");
    // A major label in the text colour, a minor one in the minor text colour.
    const auto colourBefore = [&](const std::string& label) {
        const auto pos = std::find_if(all.begin(), all.end(), [&](const std::string& l) {
            return l.rfind("gfxDrawTextRel " + label + " ", 0) == 0;
        });
        return *std::find_if(std::make_reverse_iterator(pos), all.rend(),
                             [](const std::string& l) { return l.rfind("gfxSetTextColor", 0) == 0; });
    };
    EXPECT_EQ(colourBefore("20"), "gfxSetTextColor 1,1,1,1");
    EXPECT_EQ(colourBefore("07"), "gfxSetTextColor 0.5,0.5,0.5,1");
}

TEST_F(MapOverlayTest, NoGridWithoutAUsableScaleOrGridTypeButTheIconsStay) {
    // One friendly runway right under the camera. Its icon has to appear in every case, which
    // shows that the grid was left out and not the whole overlay.
    f.buildTheatre({{{{kKindLargeRunway}}, 8000.0, 5000.0, "FRIENDLY"}});
    AirfieldRecord& field = f.addAirfield(0);
    field.runwayTarget = c.targetModel.areas.record(0)->targets.items[0];
    field.runwayTarget->active = 1;
    c.targetModel.areas.record(0)->active = 1;
    // Two grid types other than 1, then scales that are zero, negative, not a number, infinite and
    // far below kMinGridScale. The last scale equals that minimum but would need about 25000 lines
    // across the view, against a limit of 1000.
    const struct {
        int16_t type;
        float scale;
    } cases[] = {{0, 1000.0f}, {2, 1000.0f},  {1, 0.0f},  {1, -5.0f},
                 {1, NAN},     {1, INFINITY}, {1, 1e-6f}, {1, 1.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " " + std::to_string(k.scale));
        terrain.entry.GridType = k.type;
        terrain.entry.GridScale = k.scale;
        // The recorder keeps adding to its logs, so both are emptied or a case would count the
        // calls of the one before.
        gfx.calls.clear();
        gfx.vertices.clear();
        c.msnDrawMap();
        EXPECT_EQ(gfx.count("gfxAddLineVertex"), 0) << "no grid (1 m lines over 25 km are too many)";
        EXPECT_EQ(gfx.count("gfxDrawTextRel"), 0);
        // Antialiasing is switched off and on again even when no grid is drawn, so the pair is
        // expected in every case.
        EXPECT_EQ(gfx.callsOf("gfxSetAntialias"),
                  (std::vector<std::string>{"gfxSetAntialias 0", "gfxSetAntialias 1"}));
        EXPECT_EQ(gfx.callsOf("gfxDrawImageRotated"),
                  std::vector<std::string>{"gfxDrawImageRotated 492 392 16 16 15 0"});
    }
}

TEST_F(MapOverlayTest, AirfieldsByTheirSideAndOnlyWithAnActiveRunway) {
    terrain.entry.GridType = 0;
    f.buildTheatre({{{{kKindLargeRunway}}, 8000.0, 5000.0, "ENEMY"},
                    {{{kKindLargeRunway}}, 9000.0, 5000.0, "NEUTRAL"},
                    {{{kKindLargeRunway}}, 10000.0, 5000.0, "FRIENDLY"},
                    {{{kKindLargeRunway}}, 90000.0, 5000.0, "FRIENDLY"}});
    for (int32_t a = 0; a < 4; ++a) {
        AirfieldRecord& field = f.addAirfield(a);
        field.runwayTarget = c.targetModel.areas.record(a)->targets.items[0];
        // Only area 2 has an inactive runway. Area 3 is active but at x 90000, which is pixel 3780
        // on a screen 1000 wide.
        field.runwayTarget->active = a != 2;
        field.heading = 0.5f * static_cast<float>(a);
        c.targetModel.areas.record(a)->active = 1;
    }
    c.msnDrawMap();
    EXPECT_EQ(gfx.callsOf("gfxDrawImageRotated"),
              (std::vector<std::string>{"gfxDrawImageRotated 492 392 16 16 16 0",
                                        "gfxDrawImageRotated 532 392 16 16 15 0.5"}))
        << "hostile, then neutral as friendly; an inactive runway and one off the screen show nothing";
}

TEST_F(MapOverlayTest, TheRemainingRouteIsJoinedAndMarkedFromTheCurrentWaypoint) {
    terrain.entry.GridType = 0;
    testkit::RouteGroup& own = addGroupFlight(F, 8000.0, 5000.0);
    c.missionData.playerMissionIndex = 0;
    AircraftMissionRecord& m = mission(0);
    // The command picks the icon: 1 gives texture 13, 2 gives 14 and 0 gives the plain 12.
    // Waypoints 0 and 1 lie behind the current one and must leave no mark.
    const int16_t commands[5] = {0, 0, 1, 2, 0};
    m.waypointCount = 5;
    for (int w = 0; w < 5; ++w) {
        m.waypoints[w].command = commands[w];
        m.waypoints[w].position[0] = 8000.0 + 1000.0 * w;
        m.waypoints[w].position[1] = 5000.0 + 500.0 * w;
    }
    // The route starts at the group's current waypoint, here index 2 at (10000, 6000). That is
    // pixel (580, 360), so its 12 pixel icon starts at (574, 354).
    own.current = 2;
    c.msnDrawMap();
    // From the formation to waypoint 2, then 3 and 4: three lines in the line colour.
    EXPECT_EQ(verticesOf(c.map.waypointLineColor), 6);
    // Asserted rather than expected, since the lines below index into the vertices.
    ASSERT_EQ(gfx.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(gfx.vertices[0].position[0], 500.0f);
    EXPECT_FLOAT_EQ(gfx.vertices[1].position[0], 580.0f);
    // The space at the end of the prefix keeps gfxDrawImageRotated calls out of the list.
    EXPECT_EQ(gfx.callsOf("gfxDrawImage "),
              (std::vector<std::string>{"gfxDrawImage 574 354 12 12 13 1", "gfxDrawImage 614 334 12 12 14 1",
                                        "gfxDrawImage 654 314 12 12 12 1"}))
        << "the IP, the objective and a plain waypoint; the passed ones are not marked";

    // No route is drawn for a mission sub-type of 1, for a current waypoint equal to the waypoint
    // count, or for a negative one.
    const struct {
        int16_t subType;
        int32_t current;
    } none[] = {{1, 2}, {0, 5}, {0, -1}};
    for (const auto& k : none) {
        m.missionSubType = k.subType;
        own.current = k.current;
        gfx.calls.clear();
        gfx.vertices.clear();
        c.msnDrawMap();
        EXPECT_EQ(gfx.count("gfxAddLineVertex"), 0) << k.subType << " " << k.current;
        EXPECT_EQ(gfx.count("gfxDrawImage"), 0);
    }
}

TEST_F(MapOverlayTest, FlightsShowByTheirSideOnceIdentifiedAndAwakeAndNotLanding) {
    terrain.entry.GridType = 0;
    addGroupFlight(F, 0.0, 0.0);  // the player's, not drawn as a flight
    c.missionData.playerMissionIndex = 0;
    addGroupFlight(F, 8000.0, 5000.0, 0.25f);
    testkit::RouteGroup& foe = addGroupFlight(E, 9000.0, 5000.0, kPi);
    testkit::RouteGroup& sleeper = addGroupFlight(F, 10000.0, 5000.0);
    // Flight 3 differs from the visible friendly flight only in being asleep, and flight 5 below
    // only in not being alive.
    sleeper.awake = 0;
    testkit::RouteGroup& landing = addGroupFlight(F, 11000.0, 5000.0);
    // A current route command of 8 hides the flight; the second half of the test changes it to 7
    // and the icon returns.
    landing.add(8, 11000.0, 5000.0, 0.0);
    testkit::RouteGroup& lost = addGroupFlight(F, 12000.0, 5000.0);
    flight(5).alive = 0;
    (void)lost;
    c.msnDrawMap();
    EXPECT_EQ(gfx.callsOf("gfxDrawImageRotated"),
              std::vector<std::string>{"gfxDrawImageRotated 492 392 16 16 10 0.25"})
        << "the hostile flight is not identified";

    // The side and A are passed again together with I, so identification is all that changes for
    // this flight.
    foe.setObjectFlags(static_cast<ObjectFlags>(E | A | I));
    landing.route[0].command = 7;  // approaching still shows
    gfx.calls.clear();
    c.msnDrawMap();
    EXPECT_EQ(gfx.callsOf("gfxDrawImageRotated"),
              (std::vector<std::string>{"gfxDrawImageRotated 492 392 16 16 10 0.25",
                                        "gfxDrawImageRotated 532 392 16 16 11 3.14159",
                                        "gfxDrawImageRotated 612 392 16 16 10 0"}));
}

TEST_F(MapOverlayTest, ThePlayerIsDrawnLastWithItsHeading) {
    terrain.entry.GridType = 0;
    const ObjectHandle player = place(F | A, 8400.0, 4600.0, 2000.0);
    object(player).heading = 1.5f;
    f.obj.objSetPlayerObject(player);
    c.msnDrawMap();
    // 400 m east and 400 m south of the centre is 16 pixels each way, to (516, 416); half the icon
    // size off gives (508, 408).
    EXPECT_EQ(gfx.callsOf("gfxDrawImageRotated"),
              std::vector<std::string>{"gfxDrawImageRotated 508 408 16 16 10 1.5"});
    // Higher than the camera (which looks down from the player's height), still on the map.
    object(player).position.z = 30000.0;
    gfx.calls.clear();
    c.msnDrawMap();
    EXPECT_EQ(gfx.count("gfxDrawImageRotated"), 1);
    // Nothing at all without a camera.
    gfx.camera = nullptr;
    gfx.calls.clear();
    c.msnDrawMap();
    // Without a camera not even the antialias switch is touched, unlike the cases where only the
    // grid is missing.
    EXPECT_TRUE(gfx.calls.empty());
}

// Results are held within plus and minus 2000000000, which fits int32_t; converting a larger
// double or a NaN directly would be undefined. A NaN comes out at the lower bound.
TEST(MapNearestIndex, HalvesGoAwayFromZero) {
    const struct {
        double v;
        int32_t n;
    } cases[] = {{0.5, 1},   {-0.5, -1},          {0.49, 0},         {-3.2, -3},
                 {20.0, 20}, {1e300, 2000000000}, {NAN, -2000000000}};
    for (const auto& k : cases) EXPECT_EQ(mapoverlay::nearestIndex(k.v), k.n) << k.v;
}

}  // namespace
