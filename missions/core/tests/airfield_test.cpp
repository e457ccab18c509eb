// Airfields: the airfield data file, the runway in use and the runway tests, and the model and
// runway lights drawn through a recording graphics binding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "missions/core/airfield_drawing.h"
#include "missions/core/airfield_reader.h"
#include "missions/core/airfields.h"
#include "missions/core/tests/recording_airfield_graphics.h"
#include "missions/core/tests/test_constants.h"
#include "support/ini_file.h"
#include "support/module_entry.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

using airfieldtest::atLightLevel;
using airfieldtest::RecordedMesh;
using airfieldtest::RecordingAirfieldGraphics;

using missiontest::kRad;
constexpr float kPi = 3.14159265f;

// The fields mix valid and broken values: Runway002 has no usable number, Runway003 to Runway005
// push the count past the limit, and Parking[04] is missing so the list has a gap. In LightSet001
// the key Lights shares only its first letter with the prefix Lamp, while LAMP2 and lampPost
// differ from it in case.
const char* const kField =
    "[Runway001]\r\nHeading=10\r\nLength=1200\r\nWidth=30\r\nOffset=100,0\r\nTouchDownHead=0,500\r\n"
    "Parking[01].Heading=0\r\nParking[01].Offset=10,0\r\nParking[02].Heading=nan\r\n"
    "Parking[03].Heading=180\r\nParking[05].Heading=90\r\n"
    "[Runway002]\r\nHeading=nan\r\nLength=inf\r\n[Runway003]\r\n[Runway004]\r\n[Runway005]\r\nLength=7\r\n"
    "[DRMModel]\r\nHeading09=FieldModel\r\nHeading10=Other\r\nHeading00=\r\n"
    "[LightSet001]\r\nLightOn=0.4\r\nColor=2,0.5,-1\r\nMaterial=LightMat\r\nHeight=5\r\nSize=1.5\r\n"
    "Prefix=Lamp\r\nLamp1=1,2\r\nLights=7,8\r\nLAMP2=3,4\r\nlampPost=5,nan\r\n"
    "[LightSet002]\r\nDirectional=TRUE\r\nDirection=0\r\nPrefix=None\r\nMaterial=LightMat\r\n"
    "[LightSet003]\r\nColor=1,1\r\nPrefix=\r\nA=1,1\r\n"
    "[LightMat]\r\nNumTextureStages=1\r\nTextureStage[01].TextureName=Lamp.tga\r\n";

// Each test fills one zeroed airfield record through read(). TearDown frees it and checks that the
// count of live blocks is back at its value from SetUp, so a test that replaces the airfield has
// to free the earlier one itself.
class AirfieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The push and pop run before the baseline is taken, so a block they leave allocated
        // counts as part of the baseline and not as a leak of the airfield.
        dirPush();
        dirPop();
        baselineBlocks = mem.liveBlocks();
    }
    void TearDown() override {
        airfieldFree(airfield);
        EXPECT_EQ(mem.liveBlocks(), baselineBlocks) << "the airfield was freed";
    }
    // Reads the airfield of an area section naming the file, for a runway target heading in degrees.
    void read(const std::string& file, float headingDegrees, const char* fileName = "Field.ini") {
        // The text goes to Field.ini whatever fileName says. A test that passes another name
        // therefore gets an area that points at a file not written here.
        core.dir.write("Field.ini", file);
        IniFile area("Area.ini", 0, 1, 4096);
        area.iniSetString("TargetArea001", "AirfieldDataFile", fileName);
        readAirfield(airfield, area, "TargetArea001", headingDegrees * kRad);
    }
    // There is no range check: assert lightSets.count before asking for a set.
    LightSet& set(int i) { return *airfield.lightSets.items[i]; }

    // The order of declaration matters: mem and log are constructed before core and destroyed
    // after it, so both exist for the whole life of core.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    AirfieldRecord airfield{};
    size_t baselineBlocks = 0;
};

TEST(AirfieldModelKey, TheHeadingInTensOfDegreesWithinATurn) {
    // The heading is rounded to the nearest ten degrees: 93 gives 09 and 97 gives 10. 358 rounds
    // up to 36 tens, a full turn, and so wraps to 00. 817 is 97 after two turns and gives 10
    // again. A heading that is not a number falls back to 00.
    const struct {
        float degrees;
        const char* key;
    } cases[] = {{97, "Heading10"}, {93, "Heading09"},  {358, "Heading00"},  {-20, "Heading35"},
                 {0, "Heading00"},  {817, "Heading10"}, {-380, "Heading35"}, {NAN, "Heading00"}};
    for (const auto& c : cases) {
        char key[16];
        airfieldModelKey(c.degrees * kRad, key, sizeof key);
        EXPECT_STREQ(key, c.key) << c.degrees;
    }
}

TEST_F(AirfieldTest, RunwaysAndPointsTurnIntoTheAreaFrame) {
    // A target heading of 90 degrees turns the file's points clockwise: (x, y) becomes (y, -x).
    // The offset 100,0 lands at (0, -100) and the touchdown point 0,500 at (500, 0). Headings add
    // up, so the runway's 10 becomes 100.
    read(kField, 90);
    EXPECT_EQ(airfield.parentArea, -1);
    EXPECT_EQ(airfield.squadronCount, 1) << "NumSquadrons defaults to 1";
    EXPECT_EQ(airfield.runwayInUse, -1);
    ASSERT_EQ(airfield.runwayCount, 4) << "at most four runways";
    EXPECT_TRUE(log.contains("...Field.ini has 5 runways, the first 4 are read"));
    const RunwayRecord& r = airfield.runways[0];
    EXPECT_NEAR(r.heading, 100 * kRad, 1e-5);
    EXPECT_EQ(r.length, 1200.0f);
    EXPECT_NEAR(r.offset[0], 0.0f, 1e-4);
    EXPECT_NEAR(r.offset[1], -100.0f, 1e-4);
    EXPECT_NEAR(r.touchDownHead[0], 500.0f, 1e-4);
    EXPECT_NEAR(r.touchDownHead[1], 0.0f, 1e-4);
    ASSERT_EQ(r.parkingCount, 3) << "Parking[01] to [03]; [05] lies after the gap";
    // Parking[01] has the offset 10,0, which the same turn takes to (0, -10).
    EXPECT_NEAR(r.parking[0].y, -10.0f, 1e-4);
    EXPECT_NEAR(r.parking[1].heading, 90 * kRad, 1e-5) << "not a number reads as 0";
    EXPECT_NEAR(r.parking[2].heading, 270 * kRad, 1e-5);
    EXPECT_EQ(r.parking[3].heading, 0.0f) << "unread points stay zero";
    EXPECT_EQ(r.taxiHeadCount, 0);
    // Heading=nan reads as 0 and still gets the target's 90 degrees added; Length=inf reads as 0.
    EXPECT_NEAR(airfield.runways[1].heading, 90 * kRad, 1e-5);
    EXPECT_EQ(airfield.runways[1].length, 0.0f);
    ASSERT_NE(airfield.modelName, nullptr);
    // The key comes from the target heading of 90 degrees, hence Heading09. Had it come from the
    // first runway's turned heading of 100, the name would be Other.
    EXPECT_STREQ(airfield.modelName, "FieldModel");
}

TEST_F(AirfieldTest, PointsStopAtSixteen) {
    std::string file = "[Runway001]\r\n";
    // The index in the key has two digits, so numbers below 10 need the leading zero. Eighteen
    // points are two more than a runway record takes, and the log line reports the full 18.
    for (int i = 1; i <= 18; ++i)
        file += "TaxiTail[" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "].Heading=1\r\n";
    read(file, 0);
    EXPECT_EQ(airfield.runways[0].taxiTailCount, kMaxRunwayPoints);
    EXPECT_TRUE(log.contains("...Runway001 has 18 TaxiTail points, the first 16 are read"));
    EXPECT_EQ(airfield.modelName, nullptr) << "no DRMModel section";
}

TEST_F(AirfieldTest, LightSetsReadTheirPrefixedKeys) {
    read(kField, 90);
    ASSERT_EQ(airfield.lightSets.count, 3);
    const LightSet& lamps = set(0);
    EXPECT_EQ(lamps.lightThreshold, 0.4f);
    // Colour parts are clamped to the range 0 to 1: 2 becomes 1, 0.5 stays and -1 becomes 0.
    EXPECT_EQ(lamps.color[0], 1.0f);
    EXPECT_EQ(lamps.color[1], 0.5f);
    EXPECT_EQ(lamps.color[2], 0.0f);
    EXPECT_EQ(lamps.height, 5.0f);
    EXPECT_EQ(lamps.size, 1.5f);
    EXPECT_EQ(lamps.directional, 0);
    ASSERT_EQ(lamps.lightCount, 3) << "Lamp1, LAMP2 and lampPost, not Lights";
    // The positions are turned by 90 degrees like the runway points, and they keep the order of
    // the file: 1,2 gives (2, -1) and 3,4 gives (4, -3). In 5,nan the second part reads as 0,
    // which gives (0, -5).
    const float expected[3][2] = {{2, -1}, {4, -3}, {0, -5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lamps.positions[2 * i], expected[i][0], 1e-4) << i;
        EXPECT_NEAR(lamps.positions[2 * i + 1], expected[i][1], 1e-4) << i;
    }
    EXPECT_EQ(lamps.material.stageCount, 1);
    EXPECT_STREQ(lamps.material.stages[0].textureName, "Lamp.tga");

    const LightSet& facing = set(1);
    EXPECT_EQ(facing.directional, 1);
    // A direction is stored as the unit vector (sin, cos) of its heading, so 90 degrees is (1, 0).
    EXPECT_NEAR(facing.direction[0], 1.0f, 1e-6) << "Direction 0 turned by the runway's 90 degrees";
    EXPECT_NEAR(facing.direction[1], 0.0f, 1e-6);
    EXPECT_EQ(facing.lightCount, 0);
    EXPECT_EQ(facing.positions, nullptr);
    EXPECT_EQ(facing.material.stageCount, 0) << "a set without lights reads no material";
    EXPECT_EQ(set(2).lightCount, 0) << "an empty prefix names no key";
    EXPECT_EQ(set(2).color[0], 0.0f) << "fewer than three colour parts";
}

TEST_F(AirfieldTest, AMissingFileGivesAnEmptyAirfield) {
    // The heading comes from the caller and not from the data file, so it is set even when the
    // file cannot be found.
    read("", 45, "Nowhere.ini");
    EXPECT_EQ(airfield.runwayCount, 0);
    EXPECT_EQ(airfield.modelName, nullptr);
    EXPECT_EQ(airfield.lightSets.count, 0);
    EXPECT_NEAR(airfield.heading, 45 * kRad, 1e-6);
}

TEST(RunwayChoice, TheRunwayClosestToTheWindsOrigin) {
    AirfieldRecord airfield{};
    // With no runways the choice is -1, and the heading asked for afterwards must be 0 rather than
    // a read at index -1.
    airfieldChooseRunway(airfield, 0.0f);
    EXPECT_EQ(airfield.runwayInUse, -1);
    EXPECT_EQ(airfieldGetRunwayHeading(airfield), 0.0f);

    // The wind is the direction it blows towards, so its origin lies at wind + pi. Both ends of a
    // runway compete, and the reversed end counts as heading + pi. For wind 0.5 the origin is
    // 3.64: runway 0 reversed is 3.44, off by 0.2, while runway 1 reversed is 4.14, off by 0.5, so
    // runway 0 wins in reverse.
    const struct {
        std::vector<float> headings;
        float wind;
        int runway;
        int reversed;
        float heading;
    } cases[] = {
        {{0.0f, kPi / 2}, 0.0f, 0, 1, kPi},    // into a wind blowing north: land southward
        {{kPi / 2}, 0.0f, 0, 1, 3 * kPi / 2},  // equal both ways: counted in reverse
        {{kPi / 2, 0.0f}, kPi, 1, 0, 0.0f},    // wind from the north
        {{0.3f, 1.0f}, 0.9f - kPi, 1, 0, 1.0f},
        {{0.3f, 1.0f}, 0.5f, 0, 1, 0.3f + kPi},
        {{1.0f, 1.0f + 2 * kPi}, 1.0f - kPi, 0, 0, 1.0f},  // first of equals
    };
    for (const auto& c : cases) {
        // The record is reused from case to case. A shorter list leaves old headings behind it,
        // and the count keeps them out of the choice.
        airfield.runwayCount = static_cast<int16_t>(c.headings.size());
        for (size_t i = 0; i < c.headings.size(); ++i) airfield.runways[i].heading = c.headings[i];
        airfieldChooseRunway(airfield, c.wind);
        EXPECT_EQ(airfield.runwayInUse, c.runway) << c.wind;
        EXPECT_EQ(airfield.reversed, c.reversed) << c.wind;
        EXPECT_NEAR(airfieldGetRunwayHeading(airfield), c.heading, 1e-5) << c.wind;
    }
}

TEST(RunwayTests, PointsOnTheRunwayAndInTheArea) {
    AirfieldRecord airfield{};
    airfield.runwayCount = 1;
    airfield.runways[0] = RunwayRecord{};
    // The test measures width and length from the centre to each side: x = 19 is on the runway and
    // 21 is off, y = 499 is on and -501 is off.
    airfield.runways[0].width = 20;
    airfield.runways[0].length = 500;
    airfield.runways[0].offset[0] = 1000;  // the offset does not move the test
    airfield.runways[1] = airfield.runways[0];
    // The second runway crosses the first at a right angle. (400, 10) lies on it alone, (21, 0) is
    // just past the side of the first, and at (0, 0), where both match, the lower index is
    // returned.
    airfield.runways[1].heading = kPi / 2;
    const struct {
        int runways;
        float x, y;
        int runway;  // -1 none
    } points[] = {{1, 19, 0, 0},    {1, 21, 0, -1},  {1, -21, 0, -1},  {1, 0, 499, 0}, {1, 0, -501, -1},
                  {1, -10, -10, 0}, {2, 400, 10, 1}, {2, 400, 21, -1}, {2, 21, 0, 1},  {2, 0, 0, 0}};
    for (const auto& p : points) {
        airfield.runwayCount = static_cast<int16_t>(p.runways);
        const RunwayRecord* r = airfieldRunwayAt(airfield, p.x, p.y);
        EXPECT_EQ(r == nullptr ? -1 : static_cast<int>(r - airfield.runways), p.runway) << p.x << "," << p.y;
        EXPECT_EQ(airfieldIsOnRunway(airfield, p.x, p.y), p.runway >= 0 ? 1 : 0);
    }

    TargetAreaRecord area{};
    area.position[0] = 1000;
    area.position[1] = 2000;
    area.radius = 450;
    // Relative to the area's centre this is (0, 400), inside both the radius of 450 and the 500 of
    // the first runway. The other point, at 460, is still on the runway but past the radius.
    const double onStrip[2] = {1000, 2400};
    const double beyondRadius[2] = {1000, 2460};
    EXPECT_EQ(areaIsOnAirfield(area, onStrip), 0) << "no airfield";
    area.airfield = &airfield;
    EXPECT_EQ(areaIsOnAirfield(area, onStrip), 1);
    EXPECT_EQ(areaRunwayAt(area, onStrip), &airfield.runways[0]);
    EXPECT_EQ(areaIsOnAirfield(area, beyondRadius), 0) << "on the runway but outside the area";
    EXPECT_DOUBLE_EQ(areaDistance(area, beyondRadius), 460.0);
    TargetAreaRecord other{};
    // Kilometres are cut off, not rounded: 1499 m gives 1 and 999 m gives 0.
    other.position[0] = 1000 + 1499;
    other.position[1] = 2000;
    EXPECT_EQ(areaDistanceKm(area, other), 1);
    other.position[0] = 1000 - 999;
    EXPECT_EQ(areaDistanceKm(area, other), 0);
}

// The drawing, on an airfield with one set of lights along x and one directional set.
class AirfieldDrawingTest : public AirfieldTest {
protected:
    void SetUp() override {
        AirfieldTest::SetUp();
        // The target heading is 0, so positions and directions stay as the file has them. The base
        // SetUp has to run first, because it takes the block count before this airfield is
        // allocated.
        read("[DRMModel]\r\nHeading00=Field\r\n"
             "[LightSet001]\r\nLightOn=0.5\r\nColor=1,0.8,0.2\r\nHeight=2\r\nSize=0.5\r\nPrefix=Edge\r\n"
             "Edge1=0,400\r\nEdge2=0,5900\r\nEdge3=10,0\r\n"
             "[LightSet002]\r\nLightOn=2\r\nSize=1\r\nDirectional=TRUE\r\nDirection=180\r\nPrefix=Spot\r\n"
             "Spot1=0,1000\r\n",
             0);
    }
    void TearDown() override {
        // Release comes before the base TearDown, which frees the light sets that hold the mesh
        // pointers.
        airfieldRelease(airfield, &gfx);
        AirfieldTest::TearDown();
    }
    // Call it after airfieldSetup with a binding; airfieldRelease sets the mesh pointer back to
    // null.
    RecordedMesh& mesh(int i) { return *RecordingAirfieldGraphics::of(set(i).mesh); }

    RecordingAirfieldGraphics gfx;
};

TEST_F(AirfieldDrawingTest, SetupMakesTheModelInstanceAndOneMeshPerSet) {
    airfieldSetup(airfield, 20.0f, &gfx);
    EXPECT_EQ(airfield.groundHeight, 20.0f);
    EXPECT_EQ(set(0).groundHeight, 20.0f);
    ASSERT_NE(airfield.modelInstance, nullptr);
    EXPECT_EQ(gfx.calls[0], "loadModel Field");
    EXPECT_EQ(gfx.calls[2], "placeModelInstance");
    ASSERT_EQ(gfx.placedOrientation.size(), 9u);
    EXPECT_NEAR(gfx.placedOrientation[4], 1.0f, 1e-6) << "heading 0: forward is north";
    const RecordedMesh& lamps = mesh(0);
    // Each light is a quad of 4 vertices and 6 indices, so three lights make 12 and 18. The second
    // quad starts at vertex 4, and its two triangles share the edge from 4 to 6.
    EXPECT_EQ(lamps.vertexCount, 12);
    EXPECT_EQ(lamps.indexCount, 18);
    EXPECT_EQ(lamps.material, &set(0).material);
    const uint16_t expectedIndices[6] = {4, 5, 6, 4, 6, 7};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(lamps.indices[6 + k], expectedIndices[k]);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Vertices 8 to 11 are the quad of the third light.
    for (int v = 0; v < 4; ++v) {
        const LightVertex& vertex = lamps.vertices[8 + v];
        EXPECT_EQ(vertex.texture[0], corners[v][0]);
        EXPECT_EQ(vertex.texture[1], corners[v][1]);
        EXPECT_FLOAT_EQ(vertex.color[1], 0.8f);
        EXPECT_EQ(vertex.color[3], 1.0f);
    }
}

TEST_F(AirfieldDrawingTest, LightsAtNightFaceTheCameraAndGrowWithDistance) {
    airfieldSetup(airfield, 20.0f, &gfx);
    // Ground height 20 plus light height 2 is 22, so the lights lie level with the camera. Drawn
    // positions are relative to the camera, which puts the model at 20 - 22 = -2.
    gfx.cameraPosition[2] = 22.0;  // the lights' height: flat offsets
    testkit::RecordingEnv night = atLightLevel(0.0f);
    airfieldDraw(airfield, 0.0f, 0.0f, &gfx, &night);
    ASSERT_EQ(gfx.modelDraws.size(), 1u);
    EXPECT_EQ(gfx.modelDraws[0][2], -2.0f) << "the model at the ground height below the camera";
    RecordedMesh& lamps = mesh(0);
    EXPECT_EQ(lamps.updates, 1);
    EXPECT_EQ(lamps.draws, 1);
    // Half sizes: factor 10 at 400 m (the least), 120 at 5900 m (the most) and at 10 m 10 again.
    const float half[3] = {10 * 0.5f, 119 * 0.5f, 10 * 0.5f};
    const float centre[3][2] = {{0, 400}, {0, 5900}, {10, 0}};
    for (int i = 0; i < 3; ++i) {
        // Vertices 0 and 1 are the left side and 2 and 3 the right, with 0 and 3 at the bottom.
        // The tolerance is one percent of the half size, so at 5900 m anything within 0.595 of
        // 59.5 passes.
        const LightVertex* q = &lamps.vertices[4 * i];
        // Camera looking north: right is +x, up is +z; the quad lies across the view.
        EXPECT_NEAR(q[0].position[0], centre[i][0] - half[i], half[i] * 0.01f) << i;
        EXPECT_NEAR(q[0].position[2], -half[i], half[i] * 0.01f) << i;
        EXPECT_NEAR(q[1].position[2], half[i], half[i] * 0.01f) << i;
        EXPECT_NEAR(q[2].position[0], centre[i][0] + half[i], half[i] * 0.01f) << i;
        EXPECT_NEAR(q[3].position[2], -half[i], half[i] * 0.01f) << i;
        for (int v = 0; v < 4; ++v) EXPECT_EQ(q[v].position[1], centre[i][1]) << i;
    }
    // Direction 180 points south, towards a camera that stands south of the light and looks north.
    EXPECT_EQ(mesh(1).draws, 1) << "the directional set faces the camera";

    // Looking south the quads turn with the camera; at light level 0.4 they shrink to 0.8.
    const float south[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
    std::memcpy(gfx.cameraOrientation, south, sizeof south);
    testkit::RecordingEnv dusk = atLightLevel(0.4f);
    // The level 0.4 is still below the first set's threshold of 0.5. The third light moves to x =
    // 110, near enough for the least factor of 10, so its half size is 10 * 0.5 * 0.8 = 4. With
    // right now at -x, vertex 0 is at 114 and vertex 2 at 106.
    airfieldDraw(airfield, 100.0f, 0.0f, &gfx, &dusk);
    const LightVertex* q = &lamps.vertices[8];
    EXPECT_NEAR(q[0].position[0], 110.0f + 0.8f * 5.0f, 1e-4);
    EXPECT_NEAR(q[2].position[0], 110.0f - 0.8f * 5.0f, 1e-4);
    EXPECT_NEAR(q[1].position[2], 0.8f * 5.0f, 1e-4);
    // The count is unchanged from the first frame: the camera now looks south, the same way as the
    // light, so the set was skipped.
    EXPECT_EQ(mesh(1).draws, 1) << "seen from behind";
}

TEST_F(AirfieldDrawingTest, ByDayOnlyTheModel) {
    airfieldSetup(airfield, 0.0f, &gfx);
    // The light level has to be below the threshold for a set to be drawn; equal is not enough.
    testkit::RecordingEnv day = atLightLevel(0.5f);  // at the first set's threshold
    airfieldDraw(airfield, 0.0f, 0.0f, &gfx, &day);
    airfieldDraw(airfield, 0.0f, 0.0f, &gfx, nullptr);
    EXPECT_EQ(gfx.modelDraws.size(), 2u);
    EXPECT_EQ(mesh(0).draws, 0);
    EXPECT_EQ(mesh(1).draws, 2) << "a threshold above 1 lights the set by day; without ENV it is day";
    // A level that is not a number must not light the first set either.
    testkit::RecordingEnv notANumber = atLightLevel(NAN);
    airfieldDraw(airfield, 0.0f, 0.0f, &gfx, &notANumber);
    EXPECT_EQ(mesh(0).draws, 0);
}

TEST_F(AirfieldDrawingTest, ReleaseAndTheAbsentBinding) {
    airfieldSetup(airfield, 5.0f, &gfx);
    airfieldRelease(airfield, &gfx);
    EXPECT_EQ(airfield.modelInstance, nullptr);
    EXPECT_EQ(set(0).mesh, nullptr);
    EXPECT_EQ(gfx.released, 2);
    // Without graphics the records only take their heights.
    airfieldSetup(airfield, 7.0f, nullptr);
    EXPECT_EQ(set(1).groundHeight, 7.0f);
    EXPECT_EQ(set(1).mesh, nullptr);
    // Nothing is checked after this call; it has to return without touching the missing binding
    // and environment.
    airfieldDraw(airfield, 0.0f, 0.0f, nullptr, nullptr);
    // A failed model load must not stop the rest of the setup: the light meshes are still made.
    gfx.failModels = true;
    airfieldSetup(airfield, 5.0f, &gfx);
    EXPECT_EQ(airfield.modelInstance, nullptr) << "a model that cannot be loaded";
    EXPECT_NE(set(0).mesh, nullptr);
}

TEST_F(AirfieldDrawingTest, AMeshKeepsTheLightsItsCountsHold) {
    std::string file = "[LightSet001]\r\nLightOn=1\r\nSize=1\r\nPrefix=Bulb\r\n";
    for (int i = 0; i < kMaxLightsPerMesh + 100; ++i)
        file += "Bulb" + std::to_string(i) + "=" + std::to_string(i) + ",0\r\n";
    // The record still holds the airfield read in SetUp, so it is freed before another one is read
    // into it.
    airfieldFree(airfield);
    read(file, 0);
    // The light set keeps all 5561 positions; the limit applies when the mesh is made.
    ASSERT_EQ(set(0).lightCount, kMaxLightsPerMesh + 100);
    airfieldSetup(airfield, 0.0f, &gfx);
    EXPECT_EQ(mesh(0).vertexCount, 4 * kMaxLightsPerMesh);
    // The limit follows from the index count: 5461 lights need 32766 indices, and one more would
    // need 32772, past 32767.
    EXPECT_LE(mesh(0).indexCount, 32767);
    EXPECT_EQ(set(0).meshLights, kMaxLightsPerMesh);
    EXPECT_TRUE(log.contains("...a light set of 5561 lights keeps 5461: a mesh holds no more"));
    testkit::RecordingEnv night = atLightLevel(0.0f);
    airfieldDraw(airfield, 0.0f, 0.0f, &gfx, &night);
    EXPECT_EQ(mesh(0).draws, 1);
}

}  // namespace
