// The ground modes over the terrain double: the depression held against the pitch, the ground map's
// levels (water, flat land, slopes, target footprints), a beam that misses the ground, the returns
// of ground units and of the mission target, the PPI sector, and the terrain-avoidance picture
// toward a ridge.
#include <cmath>
#include <string>

#include "avionics/Avionics/tests/radar_rig.h"

namespace radartest {
namespace {

// Ground map and terrain avoidance at 10 km, a slow 30-degree sweep (1 degree a step of 0.1 s), the
// map levels 0.3 and 0.5, strobes of 0.8, no noise.
RadarFile groundFile(bool ppi = false) {
    const std::string p = ppi ? "TRUE" : "FALSE";
    return RadarFile(
        "AvailableModes=GROUND_MAP, TERRAIN_AVOIDANCE\r\nStartMode=GROUND_MAP\r\n"
        "GroundMapRangeSetting=1\r\nTerrainAvoidanceRangeSetting=1\r\nScanPattern[1].ScanRate=10\r\n"
        "ScanPattern[1].ScanArc=30\r\nMaxElevationAngle=10\r\nClearanceDistance=150\r\n"
        "GroundSearchStrength=1000\r\n",
        "[RadarDisplay]\r\nMapBackgroundLevel=0.3\r\nMapHighlightLevel=0.5\r\nStrobeIntensity=0.8\r\n"
        "NoiseLevel=0\r\nFadeImageIntensity=1\r\nImageFadeTime=1\r\n[RadarDisplayGROUND_MAP]\r\nPPI=" +
            p + "\r\n[RadarDisplayTERRAIN_AVOIDANCE]\r\nPPI=" + p + "\r\n");
}

class RadarGroundTest : public RadarTest {
protected:
    void SetUp() override {
        RadarTest::SetUp();
        msn.targetUnder = [](const double*) { return -1; };
    }
    float pixel(int x, int y) const { return radar.picture()[y * kRadarPictureSize + x]; }
    // A ground unit of LandfixtureGroup at a bearing and a distance from the owner, on the ground.
    testkit::OrderedObject& groundUnit(int32_t index, float bearing, float distance) {
        testkit::OrderedObject& o = objects.emplace_back();
        o.hasSensorTarget = true;
        o.position = DVec3{kOwnerPosition.x + distance * std::sin(bearing),
                           kOwnerPosition.y + distance * std::cos(bearing), 0.0};
        obj.add(objectHandleMake(1, index), &o);
        return o;
    }
};

TEST_F(RadarGroundTest, TheDepressionIsHeldAgainstThePitchThenLimited) {
    load(groundFile());
    testkit::OrderedObject& owner = attachOwner();
    ASSERT_EQ(radar.mode(), kRadarGroundMap);
    EXPECT_NEAR(radar.groundEntryElevation(), -30.0f * kDegree, 1e-5f);  // -60 limited to -30
    struct Case {
        float pitch, elevation;  // degrees
    };
    for (const Case& c : {Case{0, -30}, Case{10, -40}, Case{-20, -10}, Case{-45, 10}, Case{-80, 10}}) {
        const float p = c.pitch * kDegree;
        owner.orientation = Matrix3{{1, 0, 0}, {0, std::cos(p), std::sin(p)}, {0, -std::sin(p), std::cos(p)}};
        step(1, 0.1f);
        EXPECT_NEAR(radar.beamElevation(), c.elevation * kDegree, 1e-4f) << c.pitch;
    }
}

// Rows beyond the beam's meeting with the ground show the ground's level; nearer rows are dark.
TEST_F(RadarGroundTest, MapLevelsByGround) {
    struct Case {
        const char* name;
        std::function<float(double, double)> height;
        bool water;
        bool footprint;
        bool ppi;
        float level;
    };
    const auto flat = [](double, double) { return 0.0f; };
    const auto steep = [](double x, double) { return static_cast<float>(0.5 * (x - kOwnerPosition.x)); };
    const auto gentle = [](double x, double) { return static_cast<float>(0.2 * (x - kOwnerPosition.x)); };
    const float gentleZ = 1.0f / std::sqrt(1.04f);
    const Case cases[] = {
        {"flat", flat, false, false, false, 0.3f},
        {"water", flat, true, false, false, 0.0f},
        {"steep", steep, false, false, false, 0.8f},
        {"gentle", gentle, false, false, false, 0.3f + (1.0f - gentleZ) * 5.0f},
        {"footprint", flat, false, true, false, 0.5f},
        {"footprint ppi", flat, false, true, true, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terrain.height = c.height;
        terrain.water = [&c](double, double) { return c.water ? 1 : 0; };
        msn.targetUnder = [&c](const double*) { return c.footprint ? 4 : -1; };
        load(groundFile(c.ppi));
        attachOwner();
        step(1, 0.1f);  // the sweep from -30 to -29 degrees: columns 1 to 3
        if (c.ppi) {
            // The swept sector's pixels far up the picture.
            int lit = 0;
            for (int y = 1; y < 60; ++y)
                for (int x = 1; x < 64; ++x)
                    if (pixel(x, y) != 0.0f) {
                        EXPECT_NEAR(pixel(x, y), c.level, 2e-3f) << x << " " << y;
                        ++lit;
                    }
            EXPECT_GT(lit, 10);
        } else {
            EXPECT_NEAR(pixel(2, 60), c.level, 2e-3f);
            EXPECT_EQ(pixel(2, 120), 0.0f);  // nearer than the beam's meeting with the ground
            EXPECT_EQ(pixel(5, 60), 0.0f);   // not swept
        }
        radar.avnReleaseAvionics();
        objects.clear();
        obj.objects.clear();
    }
}

TEST_F(RadarGroundTest, ABeamMissingTheGroundClearsTheSweptColumns) {
    load(groundFile());
    testkit::OrderedObject& owner = attachOwner();
    step(1, 0.1f);
    EXPECT_NEAR(pixel(3, 60), 0.3f, 1e-4f);
    owner.position.z = 20000.0;  // the beam meets the ground beyond the range
    step(1, 0.0f);               // the last column of the sweep again
    for (int y = 1; y <= 126; ++y) EXPECT_EQ(pixel(3, y), 0.0f) << y;
    EXPECT_NEAR(pixel(2, 60), 0.3f, 1e-4f);  // not swept again: kept
}

// A return of signal 100 adds the strobe intensity; a pixel pushed above 1 brightens its eight
// neighbours by a tenth of the excess times the added amount. The assigned mission target returns
// as well; ground units make no contacts.
TEST_F(RadarGroundTest, GroundUnitsAndTheMissionTargetReturn) {
    load(groundFile());
    testkit::OrderedObject& owner = attachOwner();
    groundUnit(0, -29.0f * kDegree, 5000.0f);
    groundUnit(1, 20.0f * kDegree, 5000.0f);  // outside the beam
    owner.answers[60] = 7;
    double* target = msn.targets[7].position;
    target[0] = kOwnerPosition.x + 8000.0 * std::sin(-29.0 * kDegree);
    target[1] = kOwnerPosition.y + 8000.0 * std::cos(-29.0 * kDegree);
    step(1, 0.1f);
    // Column of -29 degrees: 3; rows of 5 and 8 km: 64 and 26.
    EXPECT_NEAR(pixel(3, 64), 0.3f + 0.8f, 1e-4f);
    EXPECT_NEAR(pixel(2, 64), 0.3f + 0.8f * 0.1f * 0.1f, 1e-4f);
    EXPECT_NEAR(pixel(4, 65), 0.8f * 0.1f * 0.1f, 1e-4f);
    EXPECT_NEAR(pixel(3, 26), 0.3f + 0.8f, 1e-4f);
    EXPECT_EQ(radar.contactCount(), 0);
    radar.avnHandleCommand(kAvionicsNextTarget);
    radar.avnHandleCommand(kAvionicsLockSelected);
    EXPECT_EQ(radar.avnGetTargetID(), -1);
}

// A return's azimuth relative to the heading is wrapped: a heading across south (atan2's seam)
// keeps the return at its place in the picture.
TEST_F(RadarGroundTest, AReturnKeepsItsPlaceWhateverTheHeading) {
    for (float heading : {0.0f, 170.0f, -170.0f}) {
        SCOPED_TRACE(heading);
        load(groundFile());
        testkit::OrderedObject& owner = attachOwner();
        const float h = heading * kDegree;
        owner.orientation = Matrix3{{std::cos(h), -std::sin(h), 0}, {std::sin(h), std::cos(h), 0}, {0, 0, 1}};
        groundUnit(0, h - 29.0f * kDegree, 5000.0f);
        step(1, 0.1f);
        EXPECT_NEAR(pixel(3, 64), 0.3f + 0.8f, 1e-3f);
        radar.avnReleaseAvionics();
        objects.clear();
        obj.objects.clear();
    }
}

// A whole sweep of the PPI picture paints only inside the sector circle.
TEST_F(RadarGroundTest, ThePpiPicturePaintsInsideTheSectorCircle) {
    load(groundFile(true));
    attachOwner();
    step(60, 0.1f);
    int lit = 0;
    for (int y = 0; y < kRadarPictureSize; ++y)
        for (int x = 0; x < kRadarPictureSize; ++x) {
            if (pixel(x, y) == 0.0f) continue;
            ++lit;
            const int dx = x - 64, dy = 126 - y;
            EXPECT_LT(dx * dx + dy * dy, 124 * 124) << x << " " << y;
        }
    EXPECT_GT(lit, 3000);
    EXPECT_EQ(pixel(1, 1), 0.0f);
    EXPECT_NEAR(pixel(64, 40), 0.3f, 1e-4f);  // straight ahead, far
}

// Terrain 100 m or more above the clearance plane shows at full MapHighlightLevel; a flat ground
// below the plane shows nothing.
TEST_F(RadarGroundTest, TerrainAvoidanceShowsTheRidgeAboveTheClearancePlane) {
    terrain.height = [](double, double y) {
        return y > kOwnerPosition.y + 5000.0 && y < kOwnerPosition.y + 6000.0 ? 1500.0f : 0.0f;
    };
    load(groundFile());
    attachOwner();
    radar.avnHandleCommand(kAvionicsNextMode);
    ASSERT_EQ(radar.mode(), kRadarTerrainAvoidance);
    step(1, 0.1f);
    EXPECT_NEAR(pixel(2, 48), 0.5f, 1e-4f);
    EXPECT_EQ(pixel(2, 80), 0.0f);
    EXPECT_EQ(pixel(2, 30), 0.0f);
    EXPECT_EQ(pixel(6, 48), 0.0f);  // not swept
    terrain.height = [](double, double) { return 0.0f; };
    step(1, 0.0f);
    for (int y = 1; y <= 126; ++y) EXPECT_EQ(pixel(3, y), 0.0f) << y;
}

}  // namespace
}  // namespace radartest
