// The radar data file: the lists, counts, units, derived values and defaults of its reader, bad
// numbers, and the textures and pictures that loading makes and releasing gives back.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "avionics/Avionics/tests/radar_rig.h"
#include "objects/radar_signal.h"

namespace radartest {
namespace {

// Range n sets bit n - 1, so "1, 3" gives 1 + 4 = 0x5. A mode sets the bit of its own number:
// SEARCH is 1 and TRACK is 3, so together they give 2 + 8 = 0x0A.
TEST(RadarLists, RangeModeAndCapabilityListsSetTheirBits) {
    struct Case {
        const char* text;
        int32_t rangeCount;
        uint16_t ranges;
        uint16_t modes;
        uint16_t capabilities;
    };
    // An entry has to be a whole number from 1 to rangeCount. In "2x, -1, 1.5, ,3" only the 3
    // counts and gives 0x4: "2x" is not taken as 2, nor "1.5" as 1.
    const Case cases[] = {
        {"1, 3", 4, 0x5, 0, 0},
        {" 9 , 0, 2", 8, 0x2, 0, 0},  // 9 and 0 name no range of eight
        {"4", 3, 0, 0, 0},            // beyond the file's ranges
        {"2x, -1, 1.5, ,3", 4, 0x4, 0, 0},
        {"", 8, 0, 0, 0},
        {"search, track", 8, 0, 0x0A, 0},
        {" OFF ,Terrain_Avoidance, HOJ, TWS", 8, 0, 0x41, 0x5},
        {"target_memory, boresight", 8, 0, 0x10, 0x2},
    };
    // Each text goes through the three parsers, so the zeros in the table also check that a parser
    // skips words belonging to another list, such as HOJ among the modes.
    for (const Case& c : cases) {
        EXPECT_EQ(radarParseRangeList(c.text, c.rangeCount), c.ranges) << c.text;
        EXPECT_EQ(radarParseModeList(c.text), c.modes) << c.text;
        EXPECT_EQ(radarParseCapabilityList(c.text), c.capabilities) << c.text;
    }
    // Single names are matched without regard to case or surrounding spaces, and an unknown name
    // gives -1.
    EXPECT_EQ(radarModeByName(" search "), 1);
    EXPECT_EQ(radarModeByName("HOJ"), -1);
    EXPECT_EQ(radarSymbolByName("azimuth_cursor"), kSymbolAzimuthCursor);
    EXPECT_EQ(radarSymbolByName("NO_SUCH"), -1);
}

// Adds nothing to the rig; it gives these tests a suite name of their own.
class RadarDataTest : public RadarTest {};

TEST_F(RadarDataTest, TheAvionicsSectionIsReadWithUnitsAnglesAndDerivedValues) {
    // The false keeps the rig's own keys out, so the reader sees only this text: three ranges and
    // no modes.
    load({"RangeSetting[1]=5\r\nRangeSetting[2]=10\r\nRangeSetting[3]=20\r\nRangeUnit=nm\r\n"
          "RadarPosition=0.5, 4, -0.25\r\nMinAltitude=300\r\nTrackCapabilities=TARGET_MEMORY\r\n"
          "TrackMemroyTime=3\r\nBoresightElevation=-5\r\nBoresightAzimuth=2\r\nAcquisitionTime=0.5\r\n",
          "", false});
    const RadarData& d = radar.data();
    EXPECT_EQ(d.availableModes, 0);  // no AvailableModes: no mode is read
    ASSERT_EQ(d.rangeCount, 3);
    // Ranges are stored in metres, and a nautical mile is 1852 m: the first range becomes 9260.
    EXPECT_FLOAT_EQ(d.ranges[0], 5 * 1852.0f);
    EXPECT_FLOAT_EQ(d.ranges[2], 20 * 1852.0f);
    EXPECT_FLOAT_EQ(d.radarPosition.x, 0.5f);
    EXPECT_FLOAT_EQ(d.radarPosition.y, 4.0f);
    EXPECT_FLOAT_EQ(d.radarPosition.z, -0.25f);
    // RangeUnit does not apply to altitudes: 300 stays 300 although the ranges are in nautical
    // miles.
    EXPECT_FLOAT_EQ(d.minAltitude, 300.0f);
    // The values of modes that are not available stay 0.
    EXPECT_EQ(d.trackCapabilities, 0);
    EXPECT_EQ(d.trackMemoryTime, 0.0f);
    EXPECT_EQ(d.boresightElevation, 0.0f);
    EXPECT_EQ(d.acquisitionTime, 0.0f);

    // The same mode keys as before, now with their modes available, so their values must arrive.
    // TrackMemroyTime is spelled the way the reader looks it up, as the 3 seconds checked below
    // show; keep that spelling.
    load({"RangeUnit=FEET\r\nTrackCapabilities=TARGET_MEMORY, TWS\r\nTrackMemroyTime=3\r\n"
          "BoresightElevation=-5\r\nBoresightAzimuth=2\r\nAcquisitionTime=0.5\r\n"
          "AvailableModes=SEARCH, ACQUISITION, TRACK, BORESIGHT, GROUND_MAP\r\nGroundMapRangeSetting=4\r\n"
          "GroundSearchStrength=50\r\n"});
    const RadarData& e = radar.data();
    // Modes 1 to 5 are present: 2 + 4 + 8 + 16 + 32 = 0x3E. OFF (bit 0) and TERRAIN_AVOIDANCE (bit
    // 6) are absent.
    EXPECT_EQ(e.availableModes, 0x3E);
    EXPECT_FLOAT_EQ(e.ranges[1], 20 * 0.3048f);  // the first RangeUnit wins: FEET
    EXPECT_FLOAT_EQ(e.maxAzimuth, 60 * kDegree);
    EXPECT_FLOAT_EQ(e.minElevation, -60 * kDegree);
    EXPECT_EQ(e.trackCapabilities, kCapabilityTargetMemory | kCapabilityTws);
    EXPECT_FLOAT_EQ(e.trackMemoryTime, 3.0f);
    EXPECT_FLOAT_EQ(e.boresightElevation, -5 * kDegree);
    EXPECT_FLOAT_EQ(e.boresightAzimuth, 2 * kDegree);
    EXPECT_FLOAT_EQ(e.boresightBeamCosine, std::cos(1 * kDegree));
    EXPECT_FLOAT_EQ(e.acquisitionTime, 0.5f);
    // The reciprocal of the acquisition time: 1 / 0.5 = 2.
    EXPECT_FLOAT_EQ(e.inverseAcquisitionTime, 2.0f);
    EXPECT_FLOAT_EQ(e.lostAcquisitionTime, 2.0f);
    // No SearchRange or TrackRange: the longest of each mask.
    EXPECT_FLOAT_EQ(e.searchRange, 80 * 0.3048f);
    // The track mask ends at the third range, 40, while the search mask reaches the fourth, 80, so
    // the two defaults differ.
    EXPECT_FLOAT_EQ(e.trackRange, 40 * 0.3048f);
    // The expected power comes from the same helper, so this checks which range and strength go
    // in, not the formula itself.
    EXPECT_FLOAT_EQ(e.searchPower, radarStrengthForRange(e.searchRange, 1000.0f));
    // The ground power: the longer of the search range and the ground-map mask's, with its strength.
    EXPECT_FLOAT_EQ(e.groundPower, radarStrengthForRange(80 * 0.3048f, 50.0f));
    ASSERT_EQ(e.patternCount, 1);
    const RadarScanPattern& p = e.patterns[0];
    EXPECT_EQ(p.barCount, 2);
    // Bar elevations are converted to radians and keep their sign, so a bar may lie below the
    // horizon.
    EXPECT_FLOAT_EQ(p.barElevation[0], 1 * kDegree);
    EXPECT_FLOAT_EQ(p.barElevation[1], -2 * kDegree);
    EXPECT_FLOAT_EQ(p.scanRate, 60 * kDegree);
    EXPECT_FLOAT_EQ(p.halfBeamCosine, std::cos(2 * kDegree));
    EXPECT_FLOAT_EQ(p.scanArc, 60 * kDegree);
    // The cosine of a zero angle is 1, which is what an absent width comes to.
    EXPECT_FLOAT_EQ(e.patterns[1].halfBeamCosine, 1.0f) << "a pattern the file lacks has no beam width";
}

// Each list is written past its limit: nine ranges, nine patterns, ten bars and seventeen symbols.
// The extra entries must be dropped without disturbing the ones kept.
TEST_F(RadarDataTest, CountsStopAtTheirLimits) {
    std::string ranges, bars, patterns;
    for (int i = 1; i <= 9; ++i)
        ranges += "RangeSetting[" + std::to_string(i) + "]=" + std::to_string(i) + "\r\n";
    for (int i = 1; i <= 10; ++i) bars += "ScanPattern[1].BarElevation[" + std::to_string(i) + "]=1\r\n";
    for (int i = 1; i <= 9; ++i) patterns += "ScanPattern[" + std::to_string(i) + "].ScanArc=10\r\n";
    std::string symbols = "[RadarDisplaySEARCH]\r\n";
    // Symbol keys carry two digits, Symbol[01] onwards. The remainder keeps the index inside the
    // name table, and entry i names symbol i, except the second, which is unknown on purpose.
    for (int i = 1; i <= 17; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Symbol[%02d]=", i);
        symbols +=
            std::string(key) + (i == 2 ? "NO_SUCH" : kRadarSymbolNames[i % kRadarSymbolCount]) + "\r\n";
    }
    // Symbol[02] is left out here, so BREAK_X in the third place must not be reached.
    symbols += "[RadarDisplayTRACK]\r\nSymbol[01]=TARGET_SYMBOL\r\nSymbol[03]=BREAK_X\r\n";
    load({ranges + bars + patterns + "SearchRangeSetting=9, 8\r\n", symbols, false});
    const RadarData& d = radar.data();
    EXPECT_EQ(d.rangeCount, 8) << "nine RangeSetting keys give eight ranges";
    EXPECT_EQ(d.patternCount, 8);
    EXPECT_EQ(d.patterns[0].barCount, 8);
    const RadarModeDisplay& search = radar.display().modes[kRadarSearch];
    // The unknown name still takes its place: the second slot holds -1 and the later symbols are
    // not moved up.
    ASSERT_EQ(search.symbolCount, 16) << "Symbol[01] to Symbol[17] keep the first sixteen";
    EXPECT_EQ(search.symbols[0], 1);
    EXPECT_EQ(search.symbols[1], -1) << "an unknown symbol draws nothing";
    EXPECT_EQ(search.symbols[15], 16);
    EXPECT_EQ(radar.display().modes[kRadarTrack].symbolCount, 1) << "the count ends at the first gap";
    EXPECT_EQ(radar.display().modes[kRadarOff].symbolCount, 0);
}

TEST_F(RadarDataTest, TheDisplaySectionsTakeTheirDefaultsAndPixelSizes) {
    // The sizes are fractions of the 128-pixel picture, chosen so that both whole and fractional
    // pixel results occur. The azimuth limit of 30 degrees is there for the aim symbol's scale.
    load({"MaxAzimuthAngle=30\r\n",
          "[RadarDisplay]\r\nTargetStrobeSize=0.1\r\nElevationStrobeSize=0.05\r\nRangeGateHeight=0.25\r\n"
          "AcquisitionSymbolSize=0.0625\r\nAcquisitionSymbolHeight=0.03125\r\nDisplayLimitLeft=0\r\n"
          "DisplayLimitTop=500\r\nImageFadeTime=2\r\nFadeImageIntensity=0.5\r\nRangeRateCircleScale=4\r\n"
          "[RadarDisplaySEARCH]\r\nPPI=TRUE\r\n[RadarDisplayGROUND_MAP]\r\nPPI=FALSE\r\n"});
    const RadarDisplayData& v = radar.display();
    // The text has no keys for these first five values, so they show the defaults.
    EXPECT_FLOAT_EQ(v.sweepIntensity, 0.7f);
    EXPECT_FLOAT_EQ(v.strobeIntensity, 0.7f);
    EXPECT_FLOAT_EQ(v.targetFadeTime, 1.0f);
    EXPECT_FLOAT_EQ(v.groundReturnFadeTime, 1.0f);
    EXPECT_FLOAT_EQ(v.ppiArc, 50 * kDegree);
    // The intensity divided by the time: 0.5 / 2 = 0.25 per second.
    EXPECT_FLOAT_EQ(v.imageFadeRate, 0.25f);
    EXPECT_EQ(v.targetStrobeHalfWidth, 6);  // trunc(0.1 x 128 x 0.5)
    EXPECT_EQ(v.elevationStrobeSize, 6);    // trunc(0.05 x 128)
    // Half of the height in pixels: 0.25 x 128 x 0.5 = 16.
    EXPECT_EQ(v.rangeGateHalfHeight, 16);
    // The limits are held to 1..126, one pixel inside the picture's edge: 0 is raised to 1 and 500
    // lowered to 126. Right and bottom are not in the text and come out as 126.
    EXPECT_EQ(v.displayLimitLeft, 1);
    EXPECT_EQ(v.displayLimitRight, 126);
    EXPECT_EQ(v.displayLimitTop, 126);
    EXPECT_EQ(v.displayLimitBottom, 126);
    // SEARCH and GROUND_MAP follow their PPI keys. TRACK and TERRAIN_AVOIDANCE have none and show
    // that the default depends on the mode: 0 for the first, 1 for the second.
    EXPECT_EQ(v.modes[kRadarSearch].ppi, 1);
    EXPECT_EQ(v.modes[kRadarTrack].ppi, 0);
    EXPECT_EQ(v.modes[kRadarGroundMap].ppi, 0);
    EXPECT_EQ(v.modes[kRadarTerrainAvoidance].ppi, 1);
    EXPECT_FLOAT_EQ(v.rangeRateCircleScale, 3.14159265f / 4);
    EXPECT_FLOAT_EQ(v.aimSymbolScale, 2.0f);  // 1 / sin(30 degrees)
    // The rest position of the cursor from the symbol sizes (read after the display).
    EXPECT_FLOAT_EQ(radar.data().acquisitionResetX, (8 + 1) / 128.0f);
    EXPECT_FLOAT_EQ(radar.data().acquisitionResetY, (4 + 1) * 1.5f / 128.0f);
}

// Numbers that are not numbers, or too large for what they measure, take their defaults or the
// nearest usable value; nothing stored is infinite or NaN.
TEST_F(RadarDataTest, BadNumbersTakeTheirDefaults) {
    // Three kinds of bad number are mixed: words that parse as NaN or infinity, 1e999, which
    // overflows even a double, and 1e38, which fits a float but overflows once it is multiplied by
    // 1852.
    load({"RangeSetting[1]=nan\r\nRangeSetting[2]=1e38\r\nRangeSetting[3]=inf\r\nRangeUnit=NM\r\n"
          "MaxAzimuthAngle=-inf\r\nScanPattern[1].ScanRate=1e999\r\nAcquisitionTime=nan\r\nSearchStrength="
          "1e38\r\n"
          "SearchRange=1e38\r\nSearchTargetTime=-nan\r\nStartMode=HOJ\r\nAcquisitionResetPosX=inf\r\n",
          "[RadarDisplay]\r\nTargetStrobeSize=1e30\r\nBreakXSize=-1e30\r\nSweepIntensity=nan\r\n"
          "ImageFadeTime=0\r\nTargetFadeTime=-1\r\nRangeRateCircleScale=0\r\nDisplayLimitRight=-99999\r\n"});
    const RadarData& d = radar.data();
    EXPECT_EQ(d.ranges[0], 0.0f);
    EXPECT_TRUE(std::isfinite(d.ranges[1]));
    // The oversized range is held to a large finite value and not reset to 0, unlike the NaN
    // before it.
    EXPECT_GT(d.ranges[1], 1.0e8f);
    EXPECT_TRUE(std::isfinite(d.searchRange));
    EXPECT_TRUE(std::isfinite(d.searchPower));
    EXPECT_EQ(d.maxAzimuth, 0.0f);
    EXPECT_EQ(d.patterns[0].scanRate, 0.0f);
    // The default is 1 here, not 0, which also keeps the reciprocal of this time finite.
    EXPECT_FLOAT_EQ(d.acquisitionTime, 1.0f);
    EXPECT_EQ(d.searchTargetTime, 0.0f);
    EXPECT_EQ(d.startMode, -1) << "HOJ is a capability, not a mode";
    EXPECT_TRUE(std::isfinite(d.acquisitionResetX));
    const RadarDisplayData& v = radar.display();
    // Pixel sizes are held to -512..512 with the sign kept, so the huge negative BreakXSize below
    // ends at -512.
    EXPECT_EQ(v.targetStrobeHalfWidth, 512);
    EXPECT_EQ(v.breakXHalfSize, -512);
    EXPECT_FLOAT_EQ(v.sweepIntensity, 0.7f);
    // A fade time of 0 gives a rate of 0 in place of a division by zero; the circle scale of 0
    // below is treated the same way.
    EXPECT_EQ(v.imageFadeRate, 0.0f);
    // A negative time is still a proper number and is stored as it stands.
    EXPECT_EQ(v.targetFadeTime, -1.0f);
    EXPECT_EQ(v.rangeRateCircleScale, 0.0f);
    EXPECT_EQ(v.displayLimitRight, 1);
    // The bad azimuth limit became 0, whose sine cannot be divided by, so the scale is 1.
    EXPECT_EQ(v.aimSymbolScale, 1.0f);
}

TEST_F(RadarDataTest, AMissingFileReadsAsDefaultsAndTheRadarStaysOff) {
    radar.avnLoadAvionicsData("NoSuchRadar.ini");
    EXPECT_EQ(radar.data().availableModes, 0);
    EXPECT_EQ(radar.data().startMode, -1);
    EXPECT_FLOAT_EQ(radar.display().sweepIntensity, 0.7f);
    attachOwner();
    EXPECT_EQ(radar.avnIsRadarOn(), 0);
    // Power on finds no available mode to enter, so the radar remains off, and the update after it
    // must cope with that state.
    radar.avnHandleCommand(kAvionicsPower);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarOff);
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.avnGetEOTexture(), -1);
    // A null name is accepted and also leaves the data empty.
    radar.avnLoadAvionicsData(nullptr);
    EXPECT_EQ(radar.data().rangeCount, 0);
}

TEST_F(RadarDataTest, LoadingMakesTheTexturesAndReleasingGivesThemBack) {
    gfx.missingTextures = {"Gone.tga"};
    // Counted before the first load, so that the comparison after the release covers the blocks of
    // both loads.
    const size_t before = core.heapBlocks();
    const RadarFile file{"AvailableModes=SEARCH, GROUND_MAP\r\n",
                         "[TextureData]\r\nRadarTexture=Scope.tga\r\nEOTexture=Camera.tga\r\n"
                         "[RadarDisplay]\r\nAimDotTexture=Dot.tga\r\nHorizonBarTexture=Bar.tga\r\n"
                         "SteeringCircleTexture=Gone.tga\r\n"};
    load(file);
    std::vector<std::string> made;
    // rfind with position 0 tests only the start of the call, so it works as a prefix test. Other
    // graphics calls are left out of the comparison.
    for (const std::string& call : gfx.calls)
        if (call.rfind("gfxLoadTexture", 0) == 0 || call.rfind("gfxCreate", 0) == 0) made.push_back(call);
    // The order is part of the check: the radar's own surfaces come first, then the overlay
    // images. Gone.tga is asked for like the others, and only its result differs.
    const std::vector<std::string> expected = {
        "gfxCreateRenderTarget 128 128 24",
        "gfxLoadTexture Scope.tga 0 1",
        "gfxLoadTexture Scope.tga 0 1",  // no RadarAGTexture: the radar background serves the ground modes
        "gfxCreateTexture 128 32 1",
        "gfxLoadTexture Camera.tga 1 0",
        "gfxLoadTexture Bar.tga 1 1",
        "gfxLoadTexture Dot.tga 1 1",
        "gfxLoadTexture Gone.tga 1 1",
        "gfxCreateFont  0",  // the radar font of a file without [RadarFont], then the radar camera
        "gfxCreateCamera 0",
    };
    EXPECT_EQ(made, expected);
    EXPECT_EQ(radar.avnGetRadarTexture(), 0) << "the render target";
    EXPECT_EQ(gfx.textures.at(radar.avnGetEOTexture()), "Camera.tga");
    EXPECT_EQ(gfx.textures.at(radar.textureOf(kOverlayAimDot)), "Dot.tga");
    EXPECT_EQ(radar.textureOf(kOverlaySteeringCircle), -1) << "an image that does not load is not drawn";
    // This image is not named in the file, and it ends at -1 just like one that failed to load.
    EXPECT_EQ(radar.textureOf(kOverlayRangeRateCircle), -1);
    EXPECT_EQ(radar.avnGetRWRTexture(), -1);
    ASSERT_NE(radar.picture(), nullptr);
    ASSERT_NE(radar.groundPicture(), nullptr);
    EXPECT_EQ(gfx.liveTextures(), 6);

    load(file);  // a second load replaces the first
    // An unchanged count shows that the second load gave back the first one's textures before or
    // while making its own.
    EXPECT_EQ(gfx.liveTextures(), 6);
    radar.avnReleaseAvionics();
    EXPECT_EQ(gfx.liveTextures(), 0);
    EXPECT_EQ(radar.picture(), nullptr);
    EXPECT_EQ(radar.avnGetRadarTexture(), -1);
    EXPECT_EQ(radar.avnGetEOTexture(), -1);
    EXPECT_EQ(core.heapBlocks(), before) << "the pictures' blocks are given back";
    radar.avnReleaseAvionics();  // twice does nothing more
    // Seven of the ten calls above yield a texture: the failed Gone.tga, the font and the camera
    // do not count. Two loads make 14 releases, and the repeated avnReleaseAvionics adds none.
    EXPECT_EQ(gfx.count("gfxReleaseTexture"), 14);
}

}  // namespace
}  // namespace radartest
