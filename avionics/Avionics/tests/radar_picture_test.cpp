// The scope picture: the painting rules by hand (the additive line at several slopes, columns and
// rows at the display limits), and the symbols of the radar's modes painted after its steps: the
// fade, levels that never lower a brighter pixel, the contact strobe and its cut at the sweep, the
// break cross, the sweep trail and the ground clutter, and data values that would divide by zero.
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "avionics/Avionics/radar_picture.h"
#include "avionics/Avionics/tests/radar_rig.h"

namespace radartest {
namespace {

const PictureLimits kLimits{4, 123, 4, 123};

using Pixels = std::map<std::pair<int, int>, float>;  // (x, y) -> value, the painted ones only

Pixels painted(const std::vector<float>& picture) {
    Pixels out;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (picture[y * kSide + x] != 0.0f) out[{x, y}] = picture[y * kSide + x];
    return out;
}

void expectPixels(const Pixels& got, const Pixels& expected, const std::string& what) {
    EXPECT_EQ(got.size(), expected.size()) << what;
    for (const auto& [at, value] : expected) {
        const auto it = got.find(at);
        if (it == got.end()) {
            ADD_FAILURE() << what << ": nothing at " << at.first << "," << at.second;
            continue;
        }
        EXPECT_NEAR(it->second, value, 1e-5f) << what << " at " << at.first << "," << at.second;
    }
}

TEST(RadarPictureRules, TheAdditiveLineAtSeveralSlopes) {
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        Pixels expected;
    };
    // q = (shorter + 1) / (longer + 1); a sideways step gives its two neighbours I (1 - q) / 4 along a
    // horizontal long axis and / 2 along a vertical one. The walk of q = 0.4 makes two sideways steps
    // over four: its last pixel lies one below the line's end.
    const Case cases[] = {
        {"horizontal, clipped", 0, 10, 200, 10, {}},
        {"diagonal",
         10,
         10,
         14,
         14,
         {{{10, 10}, 1}, {{11, 11}, 1}, {{12, 12}, 1}, {{13, 13}, 1}, {{14, 14}, 1}}},
        {"shallow",
         10,
         10,
         14,
         11,
         {{{10, 10}, 1},
          {{11, 10}, 1},
          {{12, 10}, 0.15f},
          {{11, 11}, 0.15f},
          {{12, 11}, 1},
          {{13, 11}, 1},
          {{14, 11}, 0.15f},
          {{13, 12}, 0.15f},
          {{14, 12}, 1}}},
        {"steep",
         20,
         20,
         21,
         24,
         {{{20, 20}, 1},
          {{20, 21}, 1},
          {{20, 22}, 0.3f},
          {{21, 21}, 0.3f},
          {{21, 22}, 1},
          {{21, 23}, 1},
          {{21, 24}, 0.3f},
          {{22, 23}, 0.3f},
          {{22, 24}, 1}}},
        {"backwards shallow",
         14,
         11,
         10,
         10,
         {{{14, 11}, 1},
          {{13, 11}, 1},
          {{12, 11}, 0.15f},
          {{13, 10}, 0.15f},
          {{12, 10}, 1},
          {{11, 10}, 1},
          {{10, 10}, 0.15f},
          {{11, 9}, 0.15f},
          {{10, 9}, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<float> picture(kSide * kSide, 0.0f);
        pictureAddLine(picture.data(), kLimits, c.x0, c.y0, c.x1, c.y1, 1.0f);
        Pixels expected = c.expected;
        if (std::string(c.what) == "horizontal, clipped")
            for (int x = kLimits.left; x <= kLimits.right; ++x) expected[{x, 10}] = 1.0f;
        expectPixels(painted(picture), expected, c.what);
    }

    // Lines that leave the limits are cut back along their slope, and a walk that overshoots its
    // end paints nothing beyond them.
    const int outside[][4] = {{0, 0, 20, 10}, {10, 122, 14, 123}, {127, 64, 60, 127}, {-50, -50, 200, 190}};
    for (const auto& o : outside) {
        std::vector<float> picture(kSide * kSide, 0.0f);
        pictureAddLine(picture.data(), kLimits, o[0], o[1], o[2], o[3], 1.0f);
        const Pixels got = painted(picture);
        EXPECT_FALSE(got.empty());
        for (const auto& [at, value] : got) {
            EXPECT_GE(at.first, kLimits.left);
            EXPECT_LE(at.first, kLimits.right);
            EXPECT_GE(at.second, kLimits.top);
            EXPECT_LE(at.second, kLimits.bottom);
        }
    }
    std::vector<float> first(kSide * kSide, 0.0f);
    pictureAddLine(first.data(), kLimits, 0, 0, 20, 10, 1.0f);
    EXPECT_EQ(first[4 * kSide + 8], 1.0f) << "cut at y = 4, where x = 8";
}

TEST(RadarPictureRules, ColumnsAndRowsAtTheDisplayLimits) {
    const float half = 0.5f;
    struct Column {
        float azimuth, halfArc;
        int expected;
    };
    const Column columns[] = {
        {-half, half, 4},  {half, half, 123}, {0.0f, half, 63},   {0.25f, half, 93},
        {3.0f, half, 126}, {-3.0f, half, 1},  {1e30f, half, 126}, {NAN, half, 4},
        {0.0f, 0.0f, 63},  {0.2f, 0.0f, 123}, {-0.2f, 0.0f, 4},  // no arc: the middle or the edge
    };
    for (const Column& c : columns)
        EXPECT_EQ(pictureColumnOfAzimuth(kLimits, c.azimuth, c.halfArc), c.expected)
            << c.azimuth << " over " << c.halfArc;
    struct Row {
        float range, current;
        int expected;
    };
    const Row rows[] = {
        {0.0f, 10000.0f, 123},     {10000.0f, 10000.0f, 4}, {5000.0f, 10000.0f, 64}, {30000.0f, 10000.0f, 1},
        {-5000.0f, 10000.0f, 126}, {1e30f, 10000.0f, 1},    {5000.0f, 0.0f, 4},  // no range: the top
        {5000.0f, -1.0f, 4},
    };
    for (const Row& r : rows)
        EXPECT_EQ(pictureRowOfRange(kLimits, r.range, r.current), r.expected)
            << r.range << " at " << r.current;
}

// The rig's radar with a display section whose limits are 4 .. 123, no noise, a fade ceiling of 10
// that never fades (unless a test's keys say otherwise: the first definition of a key wins), and the
// symbols a test lists for SEARCH and TRACK.
std::string displaySections(const std::string& display, const std::string& search,
                            const std::string& track = "") {
    return "[RadarDisplay]\r\n" + display +
           "DisplayLimitLeft=4\r\nDisplayLimitRight=123\r\nDisplayLimitTop=4\r\nDisplayLimitBottom=123\r\n"
           "NoiseLevel=0\r\nStrobeIntensity=0.5\r\nSweepIntensity=0.7\r\nFadeImageIntensity=10\r\n"
           "ImageFadeTime=100\r\n[RadarDisplaySEARCH]\r\n" +
           search + "[RadarDisplayTRACK]\r\n" + track;
}

class RadarPictureTest : public RadarTest {
protected:
    float& at(int x, int y) { return radar.mutablePicture()[y * kSide + x]; }
    float value(int x, int y) const { return radar.picture()[y * kSide + x]; }
    void clear() {
        for (int i = 0; i < kSide * kSide; ++i) radar.mutablePicture()[i] = 0.0f;
    }
    // Every value finite and not below 0, and nothing painted outside the limits.
    void expectSoundPicture(const std::string& what) {
        const float* p = radar.picture();
        ASSERT_NE(p, nullptr);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const float v = p[y * kSide + x];
                ASSERT_TRUE(std::isfinite(v)) << what << " at " << x << "," << y;
                ASSERT_GE(v, 0.0f) << what << " at " << x << "," << y;
                const bool outside = x < 4 || x > 123 || y < 4 || y > 123;
                ASSERT_TRUE(!outside || v == 0.0f) << what << " at " << x << "," << y;
            }
    }
};

TEST_F(RadarPictureTest, AnEmptySymbolListLeavesOnlyTheFadingPicture) {
    load({"", displaySections("FadeImageIntensity=0.5\r\nImageFadeTime=2\r\n", "")});
    attachOwner();
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    clear();
    at(10, 10) = 0.9f;  // above the ceiling: cut to 0.5, then faded by 0.25 x 0.5 / 2
    at(20, 20) = 0.3f;
    at(30, 30) = 0.05f;  // faded below 0: dark
    radar.avnUpdate(0.25f);
    expectPixels(painted(std::vector<float>(radar.picture(), radar.picture() + kSide * kSide)),
                 {{{10, 10}, 0.4375f}, {{20, 20}, 0.2375f}}, "faded");
}

TEST_F(RadarPictureTest, RaisingSymbolsNeverLowerABrighterPixel) {
    // The azimuth cursor, the dithered sweep and the acquisition bars raise each pixel of their span
    // on its own; the elevation strobe approaches its level.
    load({"AcquisitionResetPosX=0.5\r\nAcquisitionResetPosY=0.5\r\n",
          displaySections(
              "AzimuthCursorIntensity=0.6\r\nDitheredSweepIntensity=0.4\r\nDitheredSweepWidth=0.04\r\n"
              "AcquisitionSymbolSize=0.1\r\nAcquisitionSymbolHeight=0.05\r\nElevationScale=30\r\n"
              "ElevationStrobeSize=0.05\r\n",
              "Symbol[01]=AZIMUTH_CURSOR\r\nSymbol[02]=DITHERED_B_SWEEP\r\n"
              "Symbol[03]=ACQUISITION_SYMBOL\r\nSymbol[04]=ELEVATION_STROBE\r\n")});
    attachOwner();
    clear();
    at(64, 50) = 0.9f;  // brighter than the cursor: kept
    at(64, 51) = 0.2f;  // darker: raised
    radar.avnUpdate(0.0f);
    EXPECT_FLOAT_EQ(value(64, 50), 0.9f);
    EXPECT_FLOAT_EQ(value(64, 51), 0.6f);
    EXPECT_FLOAT_EQ(value(64, 4), 0.6f);
    EXPECT_FLOAT_EQ(value(64, 123), 0.6f);
    EXPECT_EQ(value(64, 3), 0.0f);
    // The dithered sweep at the sweep's column (the left limit at the start of the search), two
    // columns each side: 0.4 x (1 - d / 3).
    const int a = pictureColumnOfAzimuth(kLimits, radar.sweepAzimuth(), radar.halfArc());
    EXPECT_EQ(a, 4);
    EXPECT_FLOAT_EQ(value(a, 60), 0.4f);
    EXPECT_FLOAT_EQ(value(a + 1, 60), 0.4f * (1.0f - 1.0f / 3.0f));
    EXPECT_FLOAT_EQ(value(a + 2, 60), 0.4f * (1.0f - 2.0f / 3.0f));
    EXPECT_EQ(value(a + 3, 60), 0.0f);
    EXPECT_EQ(value(a - 1, 60), 0.0f) << "left of the limits";
    // The acquisition bars: the cursor at the middle (t = 63, m = 63), bars at 63 -+ 6, rows 60 .. 66,
    // each pixel approaching 0.5: from 0 it becomes 0.25.
    EXPECT_FLOAT_EQ(value(57, 60), 0.25f);
    EXPECT_FLOAT_EQ(value(69, 66), 0.25f);
    EXPECT_EQ(value(57, 59), 0.0f);
    EXPECT_EQ(value(58, 63), 0.0f);
    // The elevation strobe: shown elevation +1 degree over a scale of 30: row trunc(29 x 128 / 60) =
    // 61; the six pixels left of the right limit; rows 60 and 62 at 0.3 of the level.
    EXPECT_EQ(radar.elevationStrobeRow(), 61);
    EXPECT_FLOAT_EQ(value(117, 61), 0.25f);
    EXPECT_FLOAT_EQ(value(122, 61), 0.25f);
    EXPECT_EQ(value(123, 61), 0.0f);
    EXPECT_EQ(value(116, 61), 0.0f);
    EXPECT_FLOAT_EQ(value(120, 60), 0.15f * 0.15f);

    // A second update raises nothing that is already bright: the cursor's pixels stay as they were.
    at(64, 52) = 5.0f;
    radar.avnUpdate(0.0f);
    EXPECT_FLOAT_EQ(value(64, 52), 5.0f);
    EXPECT_FLOAT_EQ(value(64, 50), 0.9f);
}

TEST_F(RadarPictureTest, AContactOfStrobeWidthZeroPaintsOnePixelAndTheRowsBesideIt) {
    // A still beam straight ahead (no sweep), a contact 20 km out at 10 km of the 40 km range.
    load({"ScanPattern[1].ScanRate=0\r\nScanPattern[1].ScanBeamAngle=180\r\nScanPattern[1].ScanArc=30\r\n"
          "SearchRangeSetting=3\r\n",
          displaySections("TargetStrobeSize=0\r\nTargetShadowIntensity=0.5\r\n",
                          "Symbol[01]=TARGET_SYMBOL\r\n")});
    attachOwner();
    aircraftAt(1, 0.0f, 20000.0f);
    radar.avnUpdate(0.05f);
    ASSERT_EQ(radar.contactCount(), 1);
    const RadarContact& c = radar.contact(0);
    const int column = pictureColumnOfAzimuth(kLimits, c.azimuth, radar.halfArc());
    const int row = pictureRowOfRange(kLimits, c.range, radar.currentRange());
    EXPECT_EQ(column, 63);
    EXPECT_EQ(row, 64);
    // F = 0.5 x intensity (1 with the fixed signal, faded by 0.05 / 1 at the step's end).
    const float f = 0.5f * c.intensity;
    const float shadow = f * 0.5f * f;  // (noise + F x shadow intensity) x (F - 0)
    expectPixels(painted(std::vector<float>(radar.picture(), radar.picture() + kSide * kSide)),
                 {{{63, 64}, f}, {{63, 63}, shadow}, {{63, 65}, shadow}}, "one contact");
}

TEST_F(RadarPictureTest, InTheSearchAContactAheadOfTheSweepIsCutAtTheSweepColumn) {
    load({"ScanPattern[1].ScanRate=60\r\nScanPattern[1].ScanBeamAngle=180\r\nScanPattern[1].ScanArc=60\r\n"
          "SearchRangeSetting=3\r\n",
          displaySections("TargetStrobeSize=0.3\r\nTargetFadeTime=100\r\n",
                          "Symbol[01]=B_SWEEP\r\nSymbol[02]=TARGET_SYMBOL\r\n")});
    attachOwner();
    // The sweep rises from -60 degrees at 60 a second; the contact at -20 degrees has a strobe 19
    // columns wide either side of its column 43.
    aircraftAt(1, -20 * kDegree, 20000.0f);
    int sweepColumn = -1;
    for (int i = 0; i < 80 && sweepColumn < 43; ++i) {
        radar.avnUpdate(0.01f);
        sweepColumn = radar.previousSweepColumn();
    }
    ASSERT_EQ(radar.contactCount(), 1);
    ASSERT_GT(sweepColumn, 43 - 19);
    const int row = pictureRowOfRange(kLimits, radar.contact(0).range, radar.currentRange());
    const float f = 0.5f * radar.contact(0).intensity;
    EXPECT_GE(value(sweepColumn - 1, row), f) << "painted up to the sweep";
    EXPECT_GT(value(43 - 19, row), 0.0f);
    // Right of the sweep only what the sweep itself leaves (nothing while it rises).
    for (int x = sweepColumn + 1; x <= 43 + 19; ++x) EXPECT_EQ(value(x, row), 0.0f) << x;
}

TEST_F(RadarPictureTest, TheBreakCrossOnlyWithARadarGuidedWeaponAndATargetInsideItsMinimumRange) {
    struct Case {
        int32_t kind;
        float minimum;
        bool cross;
    };
    // The target is 5 km out.
    const Case cases[] = {{3, 6000.0f, true},
                          {3, 5000.0f, false},
                          {3, 4000.0f, false},
                          {2, 6000.0f, false},
                          {0, 6000.0f, false}};
    for (const Case& c : cases) {
        load({"ScanPattern[1].ScanRate=0\r\nScanPattern[1].ScanBeamAngle=180\r\nScanPattern[1].ScanArc=0\r\n"
              "SearchRangeSetting=1\r\n",
              displaySections("BreakXSize=0.2\r\nBreakXIntensity=1\r\n", "", "Symbol[01]=BREAK_X\r\n")});
        testkit::OrderedObject& owner = attachOwner();
        owner.properties[21] = c.kind;
        owner.floatValues[22] = c.minimum;
        testkit::OrderedObject& target = aircraftAt(1, 0.0f, 5000.0f);
        radar.avnUpdate(0.05f);
        radar.avnHandleCommand(kAvionicsNextTarget);
        wld.lineOfSight = 0;  // a refreshed contact sends the cursor after it again
        for (int i = 0; i < 40 && !radar.cursorOnContact(); ++i) radar.avnUpdate(0.05f);
        wld.lineOfSight = 1;
        radar.avnHandleCommand(kAvionicsLockSelected);
        radar.avnUpdate(0.05f);
        ASSERT_EQ(radar.avnGetRadarMode(), kRadarTrack);
        ASSERT_EQ(radar.avnGetTargetID(), target.getObjectID());
        clear();
        radar.avnUpdate(0.05f);
        // The cross through (64, 64) with arms of 12 pixels.
        EXPECT_EQ(value(64, 64) > 0.0f, c.cross) << c.kind << " " << c.minimum;
        EXPECT_EQ(value(52, 76) > 0.0f, c.cross) << c.kind << " " << c.minimum;
        EXPECT_EQ(value(76, 76) > 0.0f, c.cross) << c.kind << " " << c.minimum;
    }
}

TEST_F(RadarPictureTest, TheSweepTrailFadesTowardThePreviousColumnAndTheGroundClutterFollows) {
    // The terrain double is flat at 0 over its square; the radar looks 5 degrees down from 1000 m.
    load({"ScanPattern[1].ScanRate=60\r\nScanPattern[1].ScanBeamAngle=4\r\nScanPattern[1].ScanArc=60\r\n"
          "ScanPattern[1].BarElevation[1]=-5\r\nSearchRangeSetting=2\r\n",
          displaySections("FadeImageIntensity=0.4\r\nImageFadeTime=1\r\nGroundClutter=0.2\r\n",
                          "Symbol[01]=B_SWEEP\r\n")});
    attachOwner();
    radar.avnUpdate(0.1f);  // -54 degrees: the first column, no trail yet
    const int previous = radar.previousSweepColumn();
    clear();
    radar.avnUpdate(0.1f);  // -48 degrees
    const int a = radar.previousSweepColumn();
    ASSERT_EQ(previous, 9);
    ASSERT_EQ(a, 15);
    for (int y = 4; y <= 123; ++y) EXPECT_FLOAT_EQ(value(a, y), 0.7f) << "the sweep column, row " << y;
    // The trail over columns 14 .. 9: level 0.4 dropping by f / 7 per column (f = 0.1 x 0.4 / 1),
    // over ((row + H) / H) to the fourth. Row 110 lies nearer than the ground: no clutter there.
    const float drop = 0.04f / 7.0f;
    const float depth = (110.0f + kSide) / kSide;
    for (int x = a - 1; x >= previous; --x) {
        const float level = 0.4f - drop * static_cast<float>(a - 1 - x);
        EXPECT_NEAR(value(x, 110), level / std::pow(depth, 4.0f), 1e-6f) << "column " << x;
    }
    EXPECT_EQ(value(previous - 1, 110), 0.0f);
    // The ground 5 degrees down lies about 11.5 km out, near row 55 of the 20 km range: the rows from
    // there up to the top gain the clutter of flat land, 0.1 + (1 - 1) x 20 x 0.2, over the trail.
    const float high = (30.0f + kSide) / kSide;
    EXPECT_NEAR(value(a - 1, 30), 0.4f / std::pow(high, 4.0f) + 0.1f, 1e-5f);
    EXPECT_NEAR(value(previous, 30), (0.4f - 5 * drop) / std::pow(high, 4.0f) + 0.1f, 1e-5f);
    const float low = (62.0f + kSide) / kSide;
    EXPECT_NEAR(value(a - 1, 62), 0.4f / std::pow(low, 4.0f), 1e-6f) << "no clutter nearer than the ground";
    EXPECT_EQ(value(a + 1, 30), 0.0f) << "nothing beyond the sweep";
}

TEST_F(RadarPictureTest, DataThatWouldDivideByZeroKeepsThePictureFinite) {
    // Elevation scale 0, a scan arc of 0, no range, fade times of 0, a ground met on the top row,
    // zero-sized and negative strobes: every symbol over every step stays finite, dark outside the
    // limits and not below 0.
    const std::string everything =
        "Symbol[01]=ELEVATION_STROBE\r\nSymbol[02]=B_SWEEP\r\nSymbol[03]=DITHERED_B_SWEEP\r\n"
        "Symbol[04]=TARGET_SYMBOL\r\nSymbol[05]=ACQUISITION_SYMBOL\r\nSymbol[06]=AZIMUTH_CURSOR\r\n"
        "Symbol[07]=RANGE_GATE_STROBE\r\nSymbol[08]=RANGE_STROBE\r\nSymbol[09]=RMIN_STROBE\r\n"
        "Symbol[10]=RA_STROBE\r\nSymbol[11]=BREAK_X\r\nSymbol[12]=PPI_SWEEP\r\nSymbol[13]=HORIZON_LINE\r\n";
    struct Case {
        const char* what;
        std::string data;
        std::string display;
    };
    const Case cases[] = {
        {"no scale, arc or fade time",
         "ScanPattern[1].ScanArc=0\r\nScanPattern[1].ScanRate=0\r\nScanPattern[1].ScanBeamAngle=180\r\n",
         "ElevationScale=0\r\nImageFadeTime=0\r\nTargetFadeTime=0\r\nFadeImageIntensity=1\r\nPPIArc=50\r\n"
         "TargetStrobeSize=0.1\r\nGroundClutter=1\r\n"},
        {"no range", "SearchRangeSetting=\r\nScanPattern[1].ScanBeamAngle=180\r\n",
         "ElevationScale=30\r\nGroundClutter=1\r\nFadeImageIntensity=0.5\r\nTargetStrobeSize=0.1\r\n"},
        {"negative sizes", "ScanPattern[1].ScanBeamAngle=180\r\nSearchRangeSetting=1\r\n",
         "TargetStrobeSize=-0.5\r\nDitheredSweepWidth=-0.02\r\nRangeGateWidth=-0.02\r\nRangeStrobeHeight=-0."
         "02\r\n"
         "AcquisitionSymbolHeight=-0.1\r\nElevationStrobeSize=-1\r\nBreakXSize=-0.3\r\nFadeImageIntensity="
         "2\r\n"},
        {"a steep look-down, a fade time below 0",
         "ScanPattern[1].BarElevation[1]=-80\r\nScanPattern[1].ScanBeamAngle=4\r\n",
         "GroundClutter=3\r\nFadeImageIntensity=0.5\r\nImageFadeTime=-1\r\n"},
    };
    for (const Case& c : cases) {
        load({c.data, displaySections(c.display, everything, everything)});
        testkit::OrderedObject& owner = attachOwner();
        owner.properties[21] = 3;
        owner.floatValues[22] = 3000.0f;
        owner.floatValues[23] = 9000.0f;
        aircraftAt(1, 0.1f, 4000.0f);
        aircraftAt(2, -0.3f, 30000.0f, -500.0f);
        for (int i = 0; i < 30; ++i) {
            radar.avnUpdate(i % 3 == 0 ? 0.0f : 0.07f);
            if (i == 10) {
                radar.avnHandleCommand(kAvionicsNextTarget);
                radar.avnHandleCommand(kAvionicsLockSelected);
            }
        }
        expectSoundPicture(c.what);
    }
}

}  // namespace
}  // namespace radartest
