// The environment file: every section read back, the defaults of a file without them, values that
// would divide by zero or size allocations, data patterns through the checked formatter, the
// resources a load takes and an unload gives back, and what survives a reload.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "world/Skyweather/tests/sky_fixture.h"

namespace skytest {
namespace {

using EnvironmentFileTest = SkyweatherTest;

// Compares the first three components only; a fourth one, where a colour has it, is checked by the
// caller. The checks are EXPECTs, so one call reports each component that is off, and `what` says
// which colour it was.
void expectColor(const float* c, float r, float g, float b, const char* what) {
    EXPECT_FLOAT_EQ(c[0], r) << what;
    EXPECT_FLOAT_EQ(c[1], g) << what;
    EXPECT_FLOAT_EQ(c[2], b) << what;
}

// The expected values are tied to the text of kFullEnvironmentFile, so a number changed there has
// to be changed here and in the other tests that load it. The loads and the counts that guard an
// index are ASSERTs, because the lines after them read through pointers and arrays that a failed
// load would not have filled.
TEST_F(EnvironmentFileTest, EverySectionIsReadBack) {
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    const EnvironmentData& d = env.data();
    EXPECT_EQ(d.UpdateRate, 30.0f);
    // The file's angles are degrees and 0.017453292 turns them into radians. A latitude of 50
    // gives a cosine of about 0.643 at [4] and a sine of about 0.766 at [5]; an inclination of 20
    // gives about -0.342 at [7]. The sign at [7] pins the direction of the rotation, which a
    // cosine alone would not show.
    EXPECT_NEAR(env.latitudeMatrix()[4], std::cos(50.0f * 0.017453292f), 1e-6);
    EXPECT_NEAR(env.latitudeMatrix()[5], std::sin(50.0f * 0.017453292f), 1e-6);
    EXPECT_NEAR(env.inclinationMatrix()[7], -std::sin(20.0f * 0.017453292f), 1e-6);

    // Time of day: Day as written, Day1 its copy (no section), Night's sky.
    const TimeOfDayRecord& day = d.timeOfDay[kDay];
    EXPECT_EQ(day.SunHeight, 0.3f);
    EXPECT_EQ(day.SunLightLevel, 0.9f);
    EXPECT_EQ(day.TwilightLensFlare, 0.1f);
    expectColor(day.AmbientColor, 0.4f, 0.4f, 0.45f, "Day AmbientColor");
    expectColor(day.SunSpecularColor, 1.0f, 1.0f, 0.9f, "Day SunSpecularColor");
    // Compares the whole record byte by byte, so a field added to TimeOfDayRecord is covered
    // without a new line here.
    EXPECT_EQ(std::memcmp(&d.timeOfDay[kDay1], &day, sizeof day), 0);
    EXPECT_EQ(d.timeOfDay[kTwilight2].SunHeight, -0.05f);
    expectColor(d.timeOfDay[kNight].SkyColor, 0.01f, 0.01f, 0.05f, "Night SkyColor");

    // Fog: distances beyond 1 are metres and become fractions of the file's SkyDistance.
    EXPECT_EQ(d.fog.StartClear, 0.25f);
    // With a SkyDistance of 50000, 0.8 stands for 40000 m, 0.04 for 2000 m and 0.01 for 500 m. The
    // start in inclement weather is negative, -0.06 or -3000 m, and has to keep its sign.
    EXPECT_FLOAT_EQ(d.fog.EndClear, 0.8f);
    EXPECT_FLOAT_EQ(d.fog.StartOvercast, 0.04f);
    EXPECT_EQ(d.fog.EndOvercast, 0.3f);
    EXPECT_FLOAT_EQ(d.fog.StartInclement, -0.06f);
    EXPECT_FLOAT_EQ(d.fog.EndCloud, 0.01f);
    expectColor(d.fog.HazeFogColor, 0.7f, 0.7f, 0.7f, "HazeFogColor");
    // Missing broken-weather colours are the overcast ones.
    expectColor(d.fog.BrokenFogColor, 0.5f, 0.5f, 0.55f, "BrokenFogColor");
    expectColor(d.weather.BrokenHorizonColor, 0.55f, 0.55f, 0.6f, "BrokenHorizonColor");
    EXPECT_EQ(d.weather.InclementLight, 0.4f);

    EXPECT_EQ(d.moon.NumMoonPhase, 30);
    EXPECT_EQ(d.moon.NewMoonDate.year, 2000);
    EXPECT_EQ(d.moon.NewMoonDate.month, 1);
    EXPECT_EQ(d.moon.NewMoonDate.day, 6);
    EXPECT_STREQ(d.moon.MoonTextureFormat, "Moon%02d.tga");
    EXPECT_EQ(d.moon.MoonSize, 900.0f);
    EXPECT_NE(d.moon.light, nullptr);
    EXPECT_NE(d.sun.light, nullptr);
    EXPECT_EQ(d.sun.SunAngle, 0.95f);
    EXPECT_EQ(d.sun.TwilightSunFlareObliqueness, 0.5f);
    EXPECT_EQ(d.sun.OvercastDirectModifier, 0.3f);

    // Twilight sun frames: copies of the material, frame k's first texture TwilightSunFormat of k.
    ASSERT_EQ(d.sun.TwilightSunAnimation, 3);
    // The frames are counted from 0 and their files from 1: frames[0] holds SunFrame1.tga and
    // frames[2] holds SunFrame3.tga.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::string(d.sun.frames[k].stages[0].textureName),
                  "SunFrame" + std::to_string(k + 1) + ".tga");

    // Lens flares: PositionFactor doubled (default 1.2), fade words in any case, alpha 1 when left out.
    ASSERT_EQ(d.flareCount, 2);
    // A stored 1.0 is a written 0.5 doubled. The doubling covers the default as well, so a flare
    // without the key ends up at 2.4 and not at 1.2.
    EXPECT_EQ(d.flares[0].positionFactor, 1.0f);
    EXPECT_EQ(d.flares[0].Fade, kFadeNormal);
    EXPECT_EQ(d.flares[0].Color[3], 0.5f);
    EXPECT_FLOAT_EQ(d.flares[1].positionFactor, 2.4f);
    EXPECT_EQ(d.flares[1].Fade, kFadeReverse);
    EXPECT_EQ(d.flares[1].Color[3], 1.0f);
    EXPECT_EQ(d.flares[1].Size, 60.0f);

    EXPECT_EQ(d.sky.radius, 50000.0f);
    // Without an envSetSkyDistance call the flight's sky distance is the file's own, so the
    // heights below are stored unscaled.
    EXPECT_EQ(env.skyDistance(), 50000.0f);
    EXPECT_EQ(d.sky.SkyHeightPosition, -2000.0f);
    EXPECT_EQ(d.sky.SkyPanelCount, 6);
    EXPECT_EQ(d.sky.HorizonVertexHeight, 0.2f);
    EXPECT_STREQ(d.sky.HorizonCloudTexture, "Horizon%d_%d.tga");

    // Wind: the base wind and both changes (the second with its defaults).
    EXPECT_EQ(env.wind().baseSpeed(), 4.0f);
    EXPECT_EQ(env.wind().baseDirection(), 90.0f);
    // Stops the test before changes()[0] and changes()[1] are read if the file's two changes were
    // not both found.
    ASSERT_EQ(env.wind().changeCount(), 2);
    const WindChange& c = env.wind().changes()[0];
    EXPECT_EQ(c.ChangeTime, 10.0f);
    EXPECT_EQ(c.ChangeChance, 50.0f);
    EXPECT_EQ(c.DirectionAmount, 20.0f);
    EXPECT_EQ(env.wind().changes()[1].ChangeTime, 60.0f);
    EXPECT_EQ(env.wind().changes()[1].SpeedAmount, 0.0f);

    EXPECT_EQ(ienv.envGetGravity(), 9.80665f);
    float g[3] = {};
    // The call returns the very buffer it was given, and fills it on the way; the next check
    // relies on that. The vector is the acceleration of 9.80665 pointing down the z axis.
    EXPECT_EQ(ienv.envGetGravityVector(g), g);
    expectColor(g, 0.0f, 0.0f, -9.80665f, "gravity vector");

    EXPECT_EQ(d.stars.UpdateRate, 20.0f);
    // The first index picks one of seven classes, 0 to 6, and the second a component of its
    // colour. A class left out of the file is 0 even in its fourth component, unlike a lens flare,
    // whose left-out alpha is 1.
    EXPECT_EQ(d.stars.classColors[0][2], 1.0f);
    EXPECT_EQ(d.stars.classColors[6][3], 1.0f);
    EXPECT_EQ(d.stars.classColors[3][3], 0.0f) << "a missing class colour is 0";
    EXPECT_EQ(d.clouds.MaxClouds, 4);
    EXPECT_EQ(d.clouds.MaxCloudParticles, 8);
    ASSERT_NE(d.clouds.clouds, nullptr);
    // The clouds share one block of particles: with 8 for each cloud, cloud 3 begins 3 * 8 = 24
    // particles after cloud 0.
    EXPECT_EQ(d.clouds.clouds[3].particles - d.clouds.clouds[0].particles, 24);
    EXPECT_EQ(d.clouds.ParticleSize, 120.0f);
    EXPECT_STREQ(d.cloudLayer.BottomTexture, "CloudBottom%d.tga");
    EXPECT_EQ(d.cloudLayer.TileCount, 12);
    EXPECT_EQ(d.cloudLayer.NearTileCount, 4);
    EXPECT_EQ(d.cloudLayer.TileSize, 2000.0f);
    EXPECT_STREQ(d.cloudLayer.materials[1].stages[0].textureName, "Deck.tga") << "copied for the bottom side";

    // The inclement effect is looked up by name through PTS.
    EXPECT_EQ(env.inclementEffectType(), 1);
}

TEST_F(EnvironmentFileTest, MaterialsTexturesAndLightsAreTakenThroughGfx) {
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    // The comparison covers order and number as well as names, so moving one section's load ahead
    // of another in the reader fails here. Pointer arguments are recorded as (ptr), which keeps
    // addresses out of the expected text.
    const std::vector<std::string> materials = {
        "gfxLoadMaterial (ptr) (ptr) MoonSprite",  "gfxLoadMaterial (ptr) (ptr) SunSprite",
        "gfxLoadMaterial (ptr) (ptr) SunSprite",   "gfxLoadMaterial (ptr) (ptr) FlareSprite",
        "gfxLoadMaterial (ptr) (ptr) FlareSprite", "gfxLoadMaterial (ptr) (ptr) FlareSprite",
        "gfxLoadMaterial (ptr) (ptr) FlareSprite", "gfxLoadMaterial (ptr) (ptr) SkyDome",
        "gfxLoadMaterial (ptr) (ptr) HorizonBand", "gfxLoadMaterial (ptr) (ptr) StarSprite",
        "gfxLoadMaterial (ptr) (ptr) CloudPuff",   "gfxLoadMaterial (ptr) (ptr) CloudDeck"};
    // The space at the end of the prefix keeps out calls whose longer names begin the same way.
    EXPECT_EQ(gfx.callsOf("gfxLoadMaterial "), materials);
    // One light belongs to the sun and one to the moon, both of type 0.
    EXPECT_EQ(gfx.callsOf("gfxCreateLight"),
              (std::vector<std::string>{"gfxCreateLight 0", "gfxCreateLight 0"}));
    // The reflection textures of the three weather classes, two light levels and two reflection
    // levels, kept images with one mip level.
    std::vector<std::string> reflections;
    // The last number runs fastest, so the texture for i, j, k is at i * 4 + j * 2 + k;
    // Reflect2_1_1.tga is at 8 + 2 + 1 = 11, the last of 3 * 2 * 2 = 12.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                reflections.push_back("gfxLoadTexture Reflect" + std::to_string(i) + "_" + std::to_string(j) +
                                      "_" + std::to_string(k) + ".tga 1 1");
    EXPECT_EQ(gfx.callsOf("gfxLoadTexture Reflect"), reflections);
    // Twelve different names loaded one after another get consecutive indices, so the last is 11
    // above the first. A different texture loaded for the first time in between would break this.
    EXPECT_EQ(env.data().reflection.textures[11] - env.data().reflection.textures[0], 11);
    EXPECT_EQ(gfx.callsOf("gfxLoadTexture SunFrame").size(), 3u);

    // Unloading gives every texture and light back; a second unload finds nothing to give.
    EXPECT_GT(gfx.liveTextures(), 0);
    ienv.envUnloadEnvironmentData();
    EXPECT_EQ(gfx.liveTextures(), 0);
    EXPECT_EQ(gfx.liveLights(), 0);
    // The count is kept so that the second unload can be held against it: a texture released twice
    // would raise it, which the live count alone need not show.
    const int releases = gfx.count("gfxReleaseTexture");
    EXPECT_EQ(releases, gfx.count("gfxLoadTexture"));
    ienv.envUnloadEnvironmentData();
    EXPECT_EQ(gfx.count("gfxReleaseTexture"), releases) << "nothing given back twice";
}

// A file holding just a comment still loads with 1, because a missing section is not an error.
// These numbers are the reader's defaults, and the next test expects some of them again in place
// of unusable values.
TEST_F(EnvironmentFileTest, AFileWithoutSectionsGivesEveryDefault) {
    ASSERT_EQ(load("; nothing here\n"), 1);
    const EnvironmentData& d = env.data();
    EXPECT_EQ(d.UpdateRate, 60.0f);
    EXPECT_NEAR(env.latitudeMatrix()[5], std::sin(34.0f * 0.017453292f), 1e-6);
    EXPECT_NEAR(env.inclinationMatrix()[5], std::sin(23.5f * 0.017453292f), 1e-6);
    EXPECT_EQ(d.sky.radius, 80000.0f);
    EXPECT_EQ(d.sky.SkyPanelHeight, 10000.0f);
    EXPECT_EQ(d.sky.HorizonVertexHeight, 0.15f);
    EXPECT_EQ(d.sky.SkyPanelCount, 8);
    EXPECT_EQ(d.moon.NumMoonPhase, 29);
    EXPECT_EQ(d.stars.UpdateRate, 60.0f);
    EXPECT_EQ(d.clouds.MaxClouds, 16);
    EXPECT_EQ(d.clouds.MaxCloudParticles, 64);
    EXPECT_EQ(d.cloudLayer.NearTileCount, 6);
    EXPECT_EQ(d.cloudLayer.TileSize, 1.0f);
    EXPECT_EQ(d.sun.TwilightSunFlareObliqueness, 1.0f);
    EXPECT_EQ(d.sun.TwilightSunAnimation, 0);
    EXPECT_EQ(d.flareCount, 0);
    EXPECT_EQ(d.reflection.textures, nullptr);
    EXPECT_EQ(ienv.envGetGravity(), 0.0f);
    EXPECT_EQ(env.starList().count(), 0);
    EXPECT_EQ(env.inclementEffectType(), -1);
    EXPECT_EQ(env.wind().changeCount(), 0);
    EXPECT_TRUE(gfx.callsOf("gfxLoadMaterial ").empty()) << "no material named, none read";
}

// Each case spoils one value and leaves the other checked keys out, so the same four defaults hold
// in every round. The log line has to name both the value refused and the one used.
TEST_F(EnvironmentFileTest, ValuesThatWouldDivideByZeroOrMisleadTakeTheirDefaults) {
    struct Case {
        const char* text;
        const char* logLine;
    } cases[] = {
        {"[Sky]\nSkyDistance=0\n[Fog]\nStartClear=5000\n",
         "Skyweather: SkyDistance 0 is not above 0, 80000 used"},
        {"[Sky]\nSkyDistance=-10\n[Fog]\nStartClear=5000\n",
         "Skyweather: SkyDistance -10 is not above 0, 80000 used"},
        {"[Stars]\nUpdateRate=0\n", "Skyweather: Stars UpdateRate 0 is not above 0, 60 used"},
        {"[Sky]\nSkyPanelCount=0\n", "Skyweather: SkyPanelCount 0 is not above 0, 8 used"},
        {"[Moon]\nNumMoonPhase=-3\n", "Skyweather: NumMoonPhase -3 is not above 0, 29 used"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a line logged by an earlier one cannot satisfy the check.
        core.log.clear();
        ASSERT_EQ(load(c.text), 1) << c.text;
        EXPECT_TRUE(core.log.contains(c.logLine)) << c.text;
        const EnvironmentData& d = env.data();
        EXPECT_EQ(d.sky.radius, 80000.0f);
        EXPECT_EQ(d.stars.UpdateRate, 60.0f);
        EXPECT_EQ(d.sky.SkyPanelCount, 8);
        EXPECT_EQ(d.moon.NumMoonPhase, 29);
        // The first two cases also give a fog distance in metres. 5000 / 80000 = 0.0625 shows that
        // the distance was divided by the replacement and not by the 0 or -10 in the file.
        if (std::string(c.text).find("StartClear") != std::string::npos) {
            EXPECT_FLOAT_EQ(d.fog.StartClear, 5000.0f / 80000.0f);
        }
    }
    // Numbers that are not finite take the default; colours that are not become 0.
    ASSERT_EQ(
        load("[Skyweather]\nUpdateRate=nan\n[Gravity]\nAcceleration=inf\n[Day]\nSkyColor=nan, 0.5, inf\n"),
        1);
    EXPECT_EQ(env.data().UpdateRate, 60.0f);
    EXPECT_EQ(ienv.envGetGravity(), 0.0f);
    // A colour is repaired one component at a time: the 0.5 between nan and inf is kept.
    expectColor(env.data().timeOfDay[kDay].SkyColor, 0.0f, 0.5f, 0.0f, "SkyColor");
}

TEST_F(EnvironmentFileTest, NoLightLevelsMeanNoReflectionTexturesAndCountsAreKeptInBounds) {
    // The pairs are a zero and a negative light level, a zero reflection level, and counts whose
    // product with the three weather classes, 3 * 100000 * 100000 = 30000000000, does not fit in
    // 32 bits.
    for (const char* levels :
         {"NumSunLightLevel=0\nNumReflectionLevel=4\n", "NumSunLightLevel=-2\nNumReflectionLevel=4\n",
          "NumSunLightLevel=3\nNumReflectionLevel=0\n",
          "NumSunLightLevel=100000\nNumReflectionLevel=100000\n"}) {
        ASSERT_EQ(load(std::string("[Reflection]\nTextureNameFormat=R%d%d%d.tga\n") + levels), 1);
        // The light level count goes to 0 together with the array, even where the file says 3, so
        // a loop over the count never reaches the null array.
        EXPECT_EQ(env.data().reflection.textures, nullptr) << levels;
        EXPECT_EQ(env.data().reflection.NumSunLightLevel, 0) << levels;
    }
    EXPECT_TRUE(gfx.callsOf("gfxLoadTexture").empty());
    // Huge counts of twilight frames and 3-D clouds are cut or refused with a log line.
    core.log.clear();
    ASSERT_EQ(
        load(
            "[Sun]\nTwilightSunAnimation=2000000000\n[Clouds]\nMaxClouds=100000\nMaxCloudParticles=100000\n"),
        1);
    // The two limits act differently. The frame count is cut to 1024 and kept, while 100000 clouds
    // of 100000 particles are refused as a whole, leaving no array and a count of 0.
    EXPECT_EQ(env.data().sun.TwilightSunAnimation, 1024);
    EXPECT_TRUE(core.log.contains("Skyweather: TwilightSunAnimation 2000000000 cut to 1024 frames"));
    EXPECT_EQ(env.data().clouds.clouds, nullptr);
    EXPECT_EQ(env.data().clouds.MaxClouds, 0);
    ASSERT_EQ(load("[Sun]\nTwilightSunAnimation=-4\n[Clouds]\nMaxClouds=-1\n"), 1);
    EXPECT_EQ(env.data().sun.frames, nullptr);
    EXPECT_EQ(env.data().clouds.clouds, nullptr);
}

TEST_F(EnvironmentFileTest, DataPatternsGoThroughTheCheckedFormatter) {
    // A pattern with the conversions the reader passes is formatted; any other is used as it stands.
    ASSERT_EQ(load("[Sun]\nTwilightSunMaterial=S\nTwilightSunAnimation=2\nTwilightSunFormat=Sun%s%n.tga\n"
                   "[Reflection]\nNumSunLightLevel=1\nNumReflectionLevel=1\nTextureNameFormat=R%d_%d_%s.tga\n"
                   "[S]\nNumTextureStages=1\nTextureStage[01].TextureName=Base.tga\n"),
              1);
    EXPECT_STREQ(env.data().sun.frames[1].stages[0].textureName, "Sun%s%n.tga");
    EXPECT_EQ(gfx.callsOf("gfxLoadTexture R").front(), "gfxLoadTexture R%d_%d_%s.tga 1 1");
    ASSERT_EQ(
        load("[Reflection]\nNumSunLightLevel=1\nNumReflectionLevel=2\nTextureNameFormat=R%d_%03d.tga\n"), 1);
    // A pattern may use fewer numbers than it is given. The last of the 3 * 1 * 2 textures has the
    // numbers 2, 0, 1; the pattern takes the first two, giving R2_000.tga, and drops the 1. back()
    // is needed because the calls of the first load are still in the list.
    EXPECT_EQ(gfx.callsOf("gfxLoadTexture R").back(), "gfxLoadTexture R2_000.tga 1 1")
        << "a prefix of the three numbers";
}

TEST_F(EnvironmentFileTest, AFixedSkyDistanceKeepsTheDomeAndScalesItsHeights) {
    // Set before the load, so the file's 50000 does not replace it. The NAN that follows is
    // refused and 60000 stays.
    ienv.envSetSkyDistance(60000.0f);
    ienv.envSetSkyDistance(NAN);
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    const SkySettings& sky = env.data().sky;
    EXPECT_EQ(sky.radius, 60000.0f);
    // The heights are scaled by 60000 / 50000 = 1.2, which keeps the shape of the sky: -2000
    // becomes -2400 and 8000 becomes 9600.
    EXPECT_FLOAT_EQ(sky.SkyHeightPosition, -2000.0f * 1.2f);
    EXPECT_FLOAT_EQ(sky.SkyPanelHeight, 8000.0f * 1.2f);
    // The fog fractions are of the file's distance; the fog range is of the flight's.
    EXPECT_FLOAT_EQ(env.data().fog.EndClear, 0.8f);
    ienv.envUpdate(0.0f);
    // The fractions are multiplied by the fixed distance: the fog runs from 15000 to 48000 m,
    // where the file's own distance would give 12500 to 40000.
    EXPECT_FLOAT_EQ(env.fogStart(), 0.25f * 60000.0f);
    EXPECT_FLOAT_EQ(env.fogEnd(), 0.8f * 60000.0f);
}

TEST_F(EnvironmentFileTest, AMissingFileOrMaterialIsLoggedAndTheRestStands) {
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    // A file that cannot be found must leave the loaded environment alone, so the load may not
    // discard the old data before it has found the new file. A null name is handled the same way
    // and logged as (null).
    EXPECT_EQ(ienv.envLoadEnvironmentData("Nowhere.ini"), 0);
    EXPECT_TRUE(core.log.contains("...Environment File Nowhere.ini not found!"));
    EXPECT_EQ(ienv.envLoadEnvironmentData(nullptr), 0);
    EXPECT_TRUE(core.log.contains("...Environment File (null) not found!"));
    EXPECT_TRUE(env.loaded()) << "the loaded environment stays";
    EXPECT_EQ(env.data().flareCount, 2);

    // A missing material section or star file does not fail the load: it returns 1, with no
    // texture stages and no stars.
    ASSERT_EQ(load("[Moon]\nMoonMaterial=NoSuchSection\n[Stars]\nStarDataFile=NoStars.dat\n"), 1);
    EXPECT_TRUE(core.log.contains("Unable to find material section NoSuchSection!"));
    EXPECT_TRUE(core.log.contains("Skyweather: unable to open star file NoStars.dat!"));
    EXPECT_EQ(env.data().moon.material.stageCount, 0);
    EXPECT_EQ(env.starList().count(), 0);
}

// The mission's date, time, weather and wind are set before the first load, then carried through a
// load on top of a load and through an unload followed by a different file.
TEST_F(EnvironmentFileTest, DateTimeAndWeatherSurviveAReloadThatReplacesTheRest) {
    const CalendarDate date{2003, 4, 5};
    const TimeOfDay time{6, 7, 8, 0};
    ienv.envSetDate(&date);
    ienv.envSetTime(&time);
    setWeather(4, 1500.0f, 200.0f);
    ienv.envSetWind(1.0f, 7.0f, 0.5f);
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    // The live count after one load is the measure for the second. Textures not given back by the
    // second load would push the count above it, and the lights would be four instead of two.
    const int texturesOfOneLoad = gfx.liveTextures();
    ASSERT_EQ(load(kFullEnvironmentFile), 1);  // without an unload between
    EXPECT_EQ(gfx.liveTextures(), texturesOfOneLoad) << "the first load's textures were given back";
    EXPECT_EQ(gfx.liveLights(), 2);
    ienv.envUnloadEnvironmentData();
    ASSERT_EQ(load("[Skyweather]\nLatitude=10\n"), 1);
    TimeOfDay t{};
    CalendarDate d{};
    ienv.envGetTime(&t);
    ienv.envGetDate(&d);
    // Packs the fields into one number so that a single check covers them: 6:07:08 is 60708, and 5
    // April 2003 is 20030405.
    EXPECT_EQ(t.hours * 10000 + t.minutes * 100 + t.seconds, 60708);
    EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 20030405);
    EXPECT_EQ(env.weather().level(), 4);
    EXPECT_EQ(env.weather().altitude(), 1500.0f);
    EXPECT_EQ(env.wind().gusting(), 0.5f) << "the mission's gusting stays; the file sets only the base wind";
    EXPECT_NEAR(env.latitudeMatrix()[5], std::sin(10.0f * 0.017453292f), 1e-6)
        << "the file sets the latitude";
}

}  // namespace
}  // namespace skytest
