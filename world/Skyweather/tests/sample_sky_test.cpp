// The sample game's environment file in the build's game folder: every section and key the reader
// knows has a value there, the load falls back on nothing, and every texture it names (now or when
// the sky is drawn) and the star file were made by the sky generator.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"
#include "testing/temp_dir.h"
#include "tools/skygen/sky_art.h"
#include "world/Skyweather/environment_module.h"

namespace skytest {
namespace {

// Relative to the game folder, which the fixture makes the working directory.
const char* const kSampleFile = "Terrain\\Selkie\\SelkieSky.ini";

// Starts an environment on the recording graphics inside the built game folder. The tests share
// this setup but not a load: the first one reads the file's keys directly, the second loads it
// through the module.
class SampleSkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.readMaterials = gfx.makeLights = true;
        env.useGraphics(&gfx);
        env.start();
        core.log.clear();  // the start's missing view manager and particle system
    }
    void TearDown() override {
        // Stopped before the counts are taken, because the stop has to give back what a load took.
        // TearDown also runs when an ASSERT has ended a test early.
        env.stop();
        EXPECT_EQ(gfx.liveTextures(), 0);
        EXPECT_EQ(gfx.liveLights(), 0);
    }
    // The order of the members matters. They are built from top to bottom, so the working
    // directory is the game folder before core starts in the current folder, and env is destroyed
    // before the core and graphics it uses.
    testkit::ScopedWorkingDir cwd{AIRHOST_GAME_DIR};
    testkit::RecordingGfx gfx;
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    EnvironmentModule env;
};

TEST_F(SampleSkyTest, EverySectionAndKeyHasAValue) {
    // Looks into the file itself, because a key left out would mostly be replaced by its default
    // without a log line, and a load would not show the gap. A key added to the reader has to be
    // added to these lists by hand.
    IniFile ini(kSampleFile, 0, 0, kIniReadReserve);
    const std::vector<std::string> timeOfDayKeys = {
        "SunHeight",    "SunBrightness", "SunLightLevel", "SunRadiance", "TwilightLensFlare", "SunColor",
        "AmbientColor", "SkyColor",      "HorizonColor",  "FogColor",    "SunSpecularColor"};
    const std::vector<std::string> flareKeys = {"PositionFactor", "Size", "Fade", "Color", "Material"};
    const std::vector<std::string> changeKeys = {"ChangeTime",  "ChangeChance",  "SpeedRate",
                                                 "SpeedAmount", "DirectionRate", "DirectionAmount"};
    std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
        {"Skyweather", {"UpdateRate", "InclinationAngle", "Latitude"}},
        {"Day", timeOfDayKeys},
        {"Day1", timeOfDayKeys},
        {"Twilight1", timeOfDayKeys},
        {"Twilight2", timeOfDayKeys},
        {"Night", timeOfDayKeys},
        {"Fog",
         {"StartClear", "EndClear", "StartOvercast", "EndOvercast", "OvercastColor", "StartInclement",
          "EndInclement", "InclementColor", "StartCloud", "EndCloud", "CloudColor", "HazeFogColor",
          "BrokenFogColor"}},
        {"Sky",
         {"SkyDistance", "SkyHeightPosition", "SkyPanelHeight", "HorizonVertexHeight", "SkyPanelCount",
          "SkyMaterial", "HorizonCloud", "HorizonCloudTexture"}},
        {"Weather",
         {"OvercastLight", "InclementLight", "OvercastHorizonColor", "InclementHorizonColor",
          "BrokenHorizonColor", "InclementEffect"}},
        {"Moon",
         {"MoonMaterial", "MoonSize", "MoonMaxLightLevel", "MoonLightColor", "OvercastAmbientModifier",
          "OvercastDirectModifier", "NumMoonPhase", "NewMoonDate", "MoonTextureFormat"}},
        {"Sun",
         {"DaySunMaterial", "TwilightSunMaterial", "TwilightSunAnimation", "TwilightSunFormat", "SunAngle",
          "DaySunSize", "TwilightSunSize", "SunFlareMaterial", "SunFlareSize", "TwilightSunFlareMaterial",
          "TwilightSunFlareSize", "TwilightSunFlareObliqueness", "OvercastAmbientModifier",
          "OvercastDirectModifier"}},
        {"LensFlare001", flareKeys},
        {"LensFlare002", flareKeys},
        {"BaseWindSection", {"BaseWindSpeed", "BaseWindDirection"}},
        {"Reflection", {"NumSunLightLevel", "NumReflectionLevel", "TextureNameFormat"}},
        {"Gravity", {"Acceleration", "ForceVector"}},
        {"Stars",
         {"StarMaterial", "UpdateRate", "SizeFactor", "SizeDeviation", "MinSize", "MinHeight",
          "TextureCoordinate", "OClassColor", "BClassColor", "AClassColor", "FClassColor", "GClassColor",
          "KClassColor", "MClassColor", "StarDataFile"}},
        {"Clouds",
         {"MaxClouds", "MaxCloudParticles", "3DCloudMaterial", "3DCloudHorizontalSize", "3DCloudVerticalSize",
          "3DCloudSizeDeviation", "3DCloudParticleDensity", "ParticleColor", "ParticleSize",
          "ParticleSizeDeviation", "ShadowColor"}},
        {"CloudLayer", {"TopTexture", "BottomTexture", "Material", "TileCount", "NearTileCount", "TileSize"}},
    };
    // Adds the numbered wind keys, from WindChange[01].ChangeTime to
    // WindChange[02].DirectionAmount: 2 * 6 = 12 on top of the two for the base wind. The 0
    // written before the number makes two digits for 1 to 9 only.
    for (auto& [section, keys] : sections)
        if (section == "BaseWindSection")
            for (int n = 1; n <= 2; ++n)
                for (const std::string& key : changeKeys)
                    keys.push_back("WindChange[0" + std::to_string(n) + "]." + key);
    for (const auto& [section, keys] : sections) {
        // A missing section ends the test, while missing keys are reported one by one.
        ASSERT_TRUE(ini.iniSectionExists(section.c_str())) << section;
        for (const std::string& key : keys)
            EXPECT_TRUE(ini.iniKeyExists(section.c_str(), key.c_str())) << section << " " << key;
    }
    // The counts tie the file to the lists above: a third flare or wind change would go unchecked
    // there, so it fails here until the lists grow.
    EXPECT_EQ(ini.iniCountSections("LensFlare%03d"), 2);
    EXPECT_EQ(ini.iniCountKeys("BaseWindSection", "WindChange[%02d].ChangeTime"), 2);
}

TEST_F(SampleSkyTest, LoadsWithNothingMissingAndNamesOnlyGeneratedFiles) {
    ASSERT_EQ(env.envLoadEnvironmentData(kSampleFile), 1);
    // Searches the log for the fragments that the reader's fallback messages share, such as "not
    // above 0" for a replaced count and "cut to" for a shortened one. A message with new wording
    // needs its own line here.
    for (const std::string& line : core.log.lines) {
        // No views or particles run here; the load looks for them, as a flight's does.
        if (line == "Unable to get Interface VMG!" || line == "Unable to get Interface PTS!") continue;
        EXPECT_EQ(line.find("not above 0"), std::string::npos) << line;
        EXPECT_EQ(line.find("Unable to"), std::string::npos) << line;
        EXPECT_EQ(line.find("star file"), std::string::npos) << line;
        EXPECT_EQ(line.find("cut to"), std::string::npos) << line;
    }
    const EnvironmentData& d = env.data();
    // Compared with the generator's constants rather than with numbers, so the file and the
    // generated art cannot drift apart unnoticed.
    EXPECT_EQ(env.starList().count(), skygen::kStarCount);
    EXPECT_EQ(d.sun.TwilightSunAnimation, skygen::kSunFrames);
    EXPECT_EQ(d.moon.NumMoonPhase, skygen::kMoonPhases);
    EXPECT_EQ(d.flareCount, 2);
    EXPECT_EQ(env.wind().changeCount(), 2);
    EXPECT_EQ(d.gravity, 9.80665f);
    EXPECT_EQ(d.forceVector[2], -1.0f);
    // A new moon two weeks before the sample missions' date (21 June 2026).
    EXPECT_EQ(d.moon.NewMoonDate.year, 2026);
    EXPECT_EQ(d.moon.NewMoonDate.month, 6);
    EXPECT_EQ(d.moon.NewMoonDate.day, 7);

    // The textures loaded now, and the ones the sky will load from the file's patterns.
    std::vector<std::string> names = gfx.textures;
    char name[kPatternSize];
    // Adds the moon images from 2 to NumMoonPhase - 1. Any other moon image the generator makes
    // must be among the textures already loaded, or the last loop reports it. The buffer can be
    // reused because each name is copied into a string.
    for (int g = 2; g < d.moon.NumMoonPhase; ++g)
        names.emplace_back(formatChecked(name, sizeof name, d.moon.MoonTextureFormat, "d", g));
    // Gives 4 * 8 = 32 names. The first number is written as w + 1, so it runs from 2 to 5, while
    // the sector runs from 1 to 8.
    for (int w = 1; w <= 4; ++w)
        for (int sector = 1; sector <= 8; ++sector)
            names.emplace_back(
                formatChecked(name, sizeof name, d.sky.HorizonCloudTexture, "dd", w + 1, sector));
    // Here w + 1 is 4 and 5, which gives two top and two bottom textures.
    for (int w = 3; w <= 4; ++w) {
        names.emplace_back(formatChecked(name, sizeof name, d.cloudLayer.TopTexture, "d", w + 1));
        names.emplace_back(formatChecked(name, sizeof name, d.cloudLayer.BottomTexture, "d", w + 1));
    }
    const std::vector<std::string> generated = skygen::skyFileNames();
    const std::set<std::string> made(generated.begin(), generated.end());
    std::set<std::string> used;
    // Taken by value because the name is rewritten: the file may use backslashes, the generator's
    // list has forward slashes. Each name must be in that list and also exist on disk, since being
    // listed does not prove that the file was written.
    for (std::string n : names) {
        for (char& c : n)
            if (c == '\\') c = '/';
        EXPECT_TRUE(made.count(n)) << n << " is not made by the sky generator";
        EXPECT_TRUE(plat::os::fileExists((std::string(AIRHOST_GAME_DIR) + "/" + n).c_str())) << n;
        used.insert(n);
    }
    // The star file is not a texture and so is not among the names; it is added by hand. The last
    // loop then checks the other direction, that nothing is generated which the sample file does
    // not use.
    used.insert("Sky/Stars.dat");
    for (const std::string& n : generated) EXPECT_TRUE(used.count(n)) << n << " is made but named nowhere";
}

}  // namespace
}  // namespace skytest
