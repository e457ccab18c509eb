// The flight start-up file: defaults of every key, the detail sections the options pick, the
// z-buffer depth, the minimum pixel size, timing values that cannot run a flight, the time change,
// the start view, module paths, texts and the loading screen's section.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "flight/Aerodyn/tests/flight_settings_fixture.h"

namespace aerodyntest {
namespace {

using aerodyn::FlightOptions;
using aerodyn::FlightSettings;

// Three reads in turn: a missing file, which returns 0 and logs its name; a file with only a
// comment, which succeeds and gives the defaults; and one that sets SkipFlight. The options and
// the fake APP get values of their own, to tell what comes from them from what the file's defaults
// supply.
TEST(StartupFile, AMissingFileIsReportedAndAnEmptyOneGivesEveryDefault) {
    FlightHost host;
    FlightSettings s;
    EXPECT_EQ(aerodyn::readStartupFile("Nowhere.ini", ".\\", FlightOptions(), host.txt, &s), 0);
    EXPECT_TRUE(host.core.log.contains("...flight engine start-up file Nowhere.ini not found!."));

    FlightOptions o{};
    o.DisplayDepth = 32;
    o.ObjectDetail = 2;
    o.Shadow = 1;
    o.LandfixtureDensity = 4;
    // The fake APP's window state decides the full screen flag, not the start-up file: windowed 0
    // must give fullScreen 1.
    host.app.windowed = 0;
    s = host.read("; nothing set\r\n", o);
    EXPECT_EQ(s.SkipFlight, 0);
    // An empty module name stays empty. If it were joined with the flight folder like other names,
    // a flight without a HUD module would get a path to load.
    EXPECT_STREQ(s.hudModule, "");
    EXPECT_STREQ(s.radioModule, "");
    EXPECT_FLOAT_EQ(s.DeltaT, 0.1f);
    EXPECT_FLOAT_EQ(s.MaxDeltaT, 0.2f);
    EXPECT_FLOAT_EQ(s.StartTimeCompression, 1.0f);
    EXPECT_FLOAT_EQ(s.MaxTimeCompression, 0.0f);
    EXPECT_EQ(s.changeTimeSeconds, 0);
    EXPECT_EQ(s.SampleFrequency, 11025);
    EXPECT_EQ(s.BitsPerSample, 16);
    EXPECT_EQ(s.device.colorDepth, 32);
    EXPECT_EQ(s.device.fullScreen, 1);
    EXPECT_EQ(s.device.depthBufferWanted, 1);
    // The missing key gives 16, although the display depth of 32 would allow more.
    EXPECT_EQ(s.device.depthBits, 16);
    EXPECT_EQ(s.device.maxVertices, 0);
    EXPECT_EQ(s.engine.textureSizeLimit, 0);
    EXPECT_EQ(s.engine.objectDetail, 2);
    EXPECT_EQ(s.engine.shadowsAllowed, 1);
    EXPECT_FLOAT_EQ(s.AspectRatio, 1.333333f);
    // The default of 2 comes through unchanged because object detail is 2 here; with detail 0 or 1
    // the same default would be enlarged.
    EXPECT_FLOAT_EQ(s.MinPixelSize, 2.0f);
    for (const aerodyn::ClipPair& clip : {s.farClip, s.normalClip, s.nearClip}) {
        EXPECT_FLOAT_EQ(clip.FarClipDistance, 10000.0f);
        EXPECT_FLOAT_EQ(clip.NearClipDistance, 1.0f);
    }
    EXPECT_FLOAT_EQ(s.terrain.HorizonDistance, 60000.0f);
    EXPECT_EQ(s.terrain.morphing, 1);
    EXPECT_EQ(s.terrain.LandfixtureDensity, 4);
    EXPECT_EQ(s.objectTextureRes, 256);
    EXPECT_EQ(s.terrainTextureRes, 256);
    EXPECT_EQ(s.cockpitTextureRes, 256);
    EXPECT_FLOAT_EQ(s.Border, 10000.0f);
    EXPECT_FLOAT_EQ(s.MinHeight, 1.0f);
    EXPECT_FLOAT_EQ(s.MaxHeight, 24000.0f);
    EXPECT_EQ(s.MaxScreenShot, 0);
    // No text file and no names are given, so no message has an index.
    for (int32_t index : s.textIndex) EXPECT_EQ(index, -1);
    EXPECT_STREQ(s.startView, "");
    EXPECT_TRUE(host.core.log.contains("No in-flight text file specified!"));
    EXPECT_TRUE(host.core.log.contains("No in-flight chat text file specified!"));
    // Has to come before the next read: the log collects lines over the whole life of the host, so
    // the line would be found here once SkipFlight has been read as set.
    EXPECT_FALSE(host.core.log.contains("...Debug SkipFlight flag enabled..."));

    s = host.read("[Debug]\r\nSkipFlight=TRUE\r\n");
    EXPECT_EQ(s.SkipFlight, 1);
    EXPECT_TRUE(host.core.log.contains("...Debug SkipFlight flag enabled..."));
}

// The result is the smaller of the key and the display depth: 24 on a 16-bit display gives 16, 24
// on a 32-bit display stays 24. Without the key it is 16, even on a 32-bit display.
TEST(StartupFile, TheZBufferDepthNeverPassesTheDisplayDepth) {
    FlightHost host;
    struct Case {
        const char* key;
        int32_t displayDepth;
        int32_t depthBits;
    };
    for (const Case& c : {Case{"ZBufferDepth=24", 16, 16}, Case{"ZBufferDepth=24", 32, 24},
                          Case{"ZBufferDepth=32", 32, 32}, Case{"", 32, 16}}) {
        FlightOptions o{};
        o.DisplayDepth = c.displayDepth;
        const FlightSettings s = host.read(std::string("[GraphicsSettings]\r\n") + c.key + "\r\n", o);
        EXPECT_EQ(s.device.depthBits, c.depthBits) << c.key << " / " << c.displayDepth;
    }
}

// Each section has values of its own, so a result shows which section it was read from. In the
// file WaterEffect and NoiseTexture are one less than DetailLevel, which lets one level per case
// cover all four terrain values.
TEST(StartupFile, TheOptionsPickTheDetailSections) {
    FlightHost host;
    const std::string file =
        "[LowDetailOption]\r\nHorizonDistance=20000\r\nDetailMeshSize=1\r\nDetailLevel=1\r\n"
        "WaterEffect=0\r\nNoiseTexture=0\r\nMaxTextureRes=64\r\n"
        "[MedDetailOption]\r\nHorizonDistance=40000\r\nDetailMeshSize=2\r\nDetailLevel=2\r\n"
        "WaterEffect=1\r\nNoiseTexture=1\r\nMaxTextureRes=128\r\n"
        "[HighDetailOption]\r\nHorizonDistance=80000\r\nDetailMeshSize=3\r\nDetailLevel=3\r\n"
        "WaterEffect=2\r\nNoiseTexture=2\r\nMaxTextureRes=512\r\n";
    struct Case {
        int32_t option;
        float horizon;
        int32_t level;
        int32_t resolution;
    };
    // 0 and anything but 1 and 2 read the low section.
    for (const Case& c : {Case{0, 20000, 1, 64}, Case{1, 40000, 2, 128}, Case{2, 80000, 3, 512},
                          Case{7, 20000, 1, 64}, Case{-1, 20000, 1, 64}}) {
        FlightOptions o{};
        o.HorizonDistance = c.option;
        o.TerrainDetail = c.option;
        o.ObjectTexture = c.option;
        const FlightSettings s = host.read(file, o);
        EXPECT_FLOAT_EQ(s.terrain.HorizonDistance, c.horizon) << c.option;
        EXPECT_EQ(s.terrain.DetailMeshSize, c.level) << c.option;
        EXPECT_EQ(s.terrain.DetailLevel, c.level) << c.option;
        EXPECT_EQ(s.terrain.WaterEffect, c.level - 1) << c.option;
        EXPECT_EQ(s.terrain.NoiseTexture, c.level - 1) << c.option;
        EXPECT_EQ(s.objectTextureRes, c.resolution) << c.option;
        // TerrainTexture and CockpitTexture are left at 0, so both stay at the low section's 64
        // whatever the object texture option says.
        EXPECT_EQ(s.terrainTextureRes, 64) << c.option;
        EXPECT_EQ(s.cockpitTextureRes, 64) << c.option;
    }
    // Each option picks its own section: horizon from Med, terrain detail from High.
    FlightOptions o{};
    o.HorizonDistance = 1;
    o.TerrainDetail = 2;
    o.CockpitTexture = 2;
    const FlightSettings s = host.read(file, o);
    EXPECT_FLOAT_EQ(s.terrain.HorizonDistance, 40000.0f);
    // The mesh size follows the horizon option and not the terrain detail: HorizonDistance 1 reads
    // it from Med, giving 2, while DetailLevel comes from High and is 3.
    EXPECT_EQ(s.terrain.DetailMeshSize, 2);
    EXPECT_EQ(s.terrain.DetailLevel, 3);
    EXPECT_EQ(s.cockpitTextureRes, 512);
}

// The session goes into readFlightOptions alone, so its effect reaches the start-up reader through
// the options. Terrain detail 2 is asked for, yet DetailLevel comes from the low section; the
// horizon is a separate option and still reads the high one.
TEST(StartupFile, ANetworkFlightAlwaysReadsTheLowTerrainDetail) {
    FlightHost host;
    host.options("[GraphicsOptions]\r\nTerrainDetail=2\r\nHorizonDistance=2\r\n");
    host.core.dir.write("Flight.ini", "[LowDetailOption]\r\nDetailLevel=1\r\nHorizonDistance=1000\r\n"
                                      "[HighDetailOption]\r\nDetailLevel=3\r\nHorizonDistance=9000\r\n");
    aerodyn::NetworkSession session;
    // This flag is the one thing that differs from a default session, so the low detail below is
    // due to it.
    session.networkFlight = 1;
    FlightOptions o;
    ASSERT_EQ(aerodyn::readFlightOptions(host.opt, session, &o), 1);
    FlightSettings s;
    ASSERT_EQ(aerodyn::readStartupFile("Flight.ini", ".\\", o, host.txt, &s), 1);
    EXPECT_EQ(s.terrain.DetailLevel, 1);
    EXPECT_FLOAT_EQ(s.terrain.HorizonDistance, 9000.0f);  // the horizon keeps the player's choice
}

// A base of 2 becomes 4 at detail 0 and 3 at detail 1. Details 2 and above, and negative ones,
// leave it as it is. The function depends on its two arguments alone, so no host is needed.
TEST(StartupFile, TheMinimumPixelSizeGrowsWithLowObjectDetail) {
    struct Case {
        int32_t detail;
        float size;
    };
    for (const Case& c : {Case{0, 4.0f}, Case{1, 3.0f}, Case{2, 2.0f}, Case{3, 2.0f}, Case{-1, 2.0f}})
        EXPECT_FLOAT_EQ(aerodyn::minPixelSizeFor(2.0f, c.detail), c.size) << c.detail;
}

// A refused value must do two things: fall back to the key's default and leave a log line naming
// the key. An accepted value must not log.
TEST(StartupFile, TimingThatCannotRunAFlightTakesTheDefaultWithALogLine) {
    FlightHost host;
    struct Case {
        const char* key;
        const char* value;
        float expected;
        bool refused;
    };
    // The limits differ by key. DeltaT must be above 0, and 1e-9 is refused as too small, while
    // MaxDeltaT may be 0. Negative and non-finite values are refused, and 1e39 belongs to them
    // because it lies beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {"DeltaT", "0.05", 0.05f, false},
        {"DeltaT", "0", 0.1f, true},
        {"DeltaT", "-0.1", 0.1f, true},
        {"DeltaT", "nan", 0.1f, true},
        {"DeltaT", "inf", 0.1f, true},
        {"DeltaT", "1e-9", 0.1f, true},
        {"MaxDeltaT", "0.5", 0.5f, false},
        {"MaxDeltaT", "0", 0.0f, false},
        {"MaxDeltaT", "-1", 0.2f, true},
        {"MaxDeltaT", "nan", 0.2f, true},
        {"MaxDeltaT", "1e39", 0.2f, true},
        {"StartTimeCompression", "4", 4.0f, false},
        {"StartTimeCompression", "-2", 1.0f, true},
        {"StartTimeCompression", "-inf", 1.0f, true},
        {"MaxTimeCompression", "8", 8.0f, false},
        {"MaxTimeCompression", "nan", 0.0f, true},
        {"MaxTimeCompression", "-8", 0.0f, true},
    };
    for (const Case& c : cases) {
        // The host and its log are shared by the cases, so a line left by an earlier refusal of
        // the same key would make an accepted value look refused.
        host.core.log.clear();
        const FlightSettings s = host.read(std::string("[Aerodyn]\r\n") + c.key + "=" + c.value + "\r\n");
        // The two arrays run in parallel: the name at index i must belong to the value at index i,
        // and a new key has to be added to both in the same place.
        const float values[] = {s.DeltaT, s.MaxDeltaT, s.StartTimeCompression, s.MaxTimeCompression};
        const std::string keys[] = {"DeltaT", "MaxDeltaT", "StartTimeCompression", "MaxTimeCompression"};
        for (int i = 0; i < 4; ++i) {
            if (keys[i] == c.key) {
                EXPECT_FLOAT_EQ(values[i], c.expected) << c.key << "=" << c.value;
            }
        }
        // The key is searched for with the text before it and a space after it. That keeps a line
        // about MaxDeltaT from counting as one about DeltaT, whose name it contains.
        bool logged = false;
        for (const std::string& line : host.core.log.lines)
            logged = logged || line.find(std::string("start-up file: ") + c.key + " ") != std::string::npos;
        EXPECT_EQ(logged, c.refused) << c.key << "=" << c.value;
    }
}

// Minutes times 60, held at the limits of 32 bits. 35791394 * 60 = 2147483640 still fits below
// INT32_MAX (2147483647); one minute more would be 2147483700 and is held at the maximum. A plain
// 32-bit product would overflow.
TEST(StartupFile, TheTimeChangeIsKeptInSecondsWithinThirtyTwoBits) {
    FlightHost host;
    struct Case {
        const char* minutes;
        int32_t seconds;
    };
    for (const Case& c :
         {Case{"15", 900}, Case{"0", 0}, Case{"-30", -1800}, Case{"35791394", 2147483640},
          Case{"35791395", INT32_MAX}, Case{"2147483647", INT32_MAX}, Case{"-2147483648", INT32_MIN}}) {
        const FlightSettings s =
            host.read(std::string("[Aerodyn]\r\nChangeTimeAmount=") + c.minutes + "\r\n");
        EXPECT_EQ(s.changeTimeSeconds, c.seconds) << c.minutes;
    }
}

// The option's number picks the StartView key. A key that is empty (002) or absent (005) falls
// back to StartView000. There is no further search: when 000 itself is empty or missing, the view
// is empty, even though 001 names one.
TEST(StartupFile, TheStartViewFallsBackToNumberZero) {
    FlightHost host;
    const std::string views =
        "[StartView]\r\nStartView000=Cockpit\r\nStartView001=Chase\r\nStartView002=\r\n";
    struct Case {
        std::string file;
        int32_t cockpitView;
        const char* view;
    };
    for (const Case& c :
         {Case{views, 1, "Chase"}, Case{views, 2, "Cockpit"}, Case{views, 5, "Cockpit"},
          Case{views, 0, "Cockpit"}, Case{"[StartView]\r\nStartView000=\r\nStartView001=Chase\r\n", 0, ""},
          Case{"[StartView]\r\nStartView001=Chase\r\n", 3, ""}}) {
        FlightOptions o{};
        o.CockpitView = c.cockpitView;
        EXPECT_STREQ(host.read(c.file, o).startView, c.view) << c.cockpitView;
    }
}

// A name without an extension gets .DLL, so HUD becomes HUD.DLL, while Radio.dll keeps its own
// spelling. A subfolder in the name is kept below the flight folder.
TEST(StartupFile, ModulePathsJoinTheFlightFolder) {
    FlightHost host;
    const FlightSettings s = host.read("[Aerodyn]\r\nHUDDLL=HUD\r\nRadiochatDLL=Modules\\Radio.dll\r\n");
    EXPECT_STREQ(s.hudModule, "C:\\Game\\HUD.DLL");
    EXPECT_STREQ(s.radioModule, "C:\\Game\\Modules\\Radio.dll");
}

// An index is the text's place in the table, counted from 0 in the order written. So GamePaused
// gives 0 and TimeCompress gives 2, and reordering the entries below changes the expected numbers.
TEST(StartupFile, MessageTextsAreLookedUpInTheFlightTextTable) {
    FlightHost host;
    // Both tables must be on disk before host.read, which loads them while it reads the start-up
    // file.
    host.writeTexts("Flight.str",
                    {{"TXT_PAUSED", "Paused"}, {"TXT_RESUMED", "Resumed"}, {"TXT_FASTER", "x%d"}});
    host.writeTexts("Chat.str", {{"TXT_SAY", "Say:"}});
    const FlightSettings s =
        host.read("[Aerodyn]\r\nTextFilename=Flight.str\r\n"
                  "[TextStrings]\r\nGamePaused=TXT_PAUSED\r\nGameUnpaused=TXT_RESUMED\r\n"
                  "TimeCompress=TXT_FASTER\r\nNormalTime=TXT_MISSING\r\n"
                  "[InFlightChat]\r\nTargetText=Chat.str\r\nCursorString=_\r\n"
                  "CursorFlashTime=0.25\r\nRepeatDelay=0.5\r\nRepeatRate=0.05\r\n");
    EXPECT_EQ(s.textIndex[aerodyn::kTextGamePaused], 0);
    EXPECT_EQ(s.textIndex[aerodyn::kTextGameUnpaused], 1);
    EXPECT_EQ(s.textIndex[aerodyn::kTextTimeCompress], 2);
    EXPECT_EQ(s.textIndex[aerodyn::kTextNormalTime], -1);  // an unknown name
    EXPECT_EQ(s.textIndex[aerodyn::kTextTimeSet], -1);     // no name at all
    // The index is good for a later lookup by number, and the text comes back with its %d still in
    // place, not yet formatted.
    EXPECT_STREQ(host.txt->txtGetTextByIndex("Flight.str", s.textIndex[aerodyn::kTextTimeCompress]), "x%d");
    // The chat prompts are loaded too.
    EXPECT_STREQ(host.txt->txtGetText("Chat.str", "TXT_SAY"), "Say:");
    EXPECT_STREQ(s.CursorString, "_");
    EXPECT_FLOAT_EQ(s.CursorFlashTime, 0.25f);
    EXPECT_FLOAT_EQ(s.RepeatDelay, 0.5f);
    EXPECT_FLOAT_EQ(s.RepeatRate, 0.05f);
    EXPECT_FALSE(host.core.log.contains("No in-flight text file specified!"));
    EXPECT_FALSE(host.core.log.contains("No in-flight chat text file specified!"));

    // Without the text manager every index is -1.
    host.core.dir.write("Flight.ini",
                        "[Aerodyn]\r\nTextFilename=Flight.str\r\n[TextStrings]\r\nGamePaused=TXT_PAUSED\r\n");
    // host.read passes the host's text manager each time, so this case calls the reader directly
    // with null. The file still names a text table and a known text, and the read must succeed all
    // the same.
    FlightSettings none;
    ASSERT_EQ(aerodyn::readStartupFile("Flight.ini", ".\\", FlightOptions(), nullptr, &none), 1);
    EXPECT_EQ(none.textIndex[aerodyn::kTextGamePaused], -1);
}

// The rectangle line is kept out of the common head so that the end of the test can vary it. It
// still falls into [LoadingScreen], because the head opens no other section.
TEST(StartupFile, TheLoadingScreenSectionIsRead) {
    FlightHost host;
    const std::string head =
        "[LoadingScreen]\r\nBackgroundImage=Loading.bmp\r\nBackgroundImageSize=640,480\r\n"
        "TextFontName=Arial\r\nTextSize=14\r\nTextBold=TRUE\r\nTextFontColor=1,0.5,0\r\n"
        "TextFile=Loading.str\r\nLoadingTextStringID=TXT_LOADING\r\n"
        "PercentTextStringID=TXT_PERCENT\r\nProgressBarRange=100\r\nStreamAudio=Music\\Load.wav\r\n"
        "FadeTime=0.75\r\nLoopAudio=TRUE\r\n";
    FlightSettings s = host.read(head + "ProgressBarRect=10,400,630,420\r\n");
    // A reference into s, not a copy. The loop at the end assigns new settings to s, so checks
    // through this name belong before it.
    const aerodyn::LoadingScreenSettings& l = s.loadingScreen;
    EXPECT_STREQ(l.BackgroundImage, "Loading.bmp");
    EXPECT_EQ(l.imageWidth, 640);
    EXPECT_EQ(l.imageHeight, 480);
    EXPECT_STREQ(l.font.fontName, "Arial");
    EXPECT_EQ(l.font.size, 14);
    EXPECT_FLOAT_EQ(l.TextFontColor[1], 0.5f);
    // The colour line gives three numbers; the fourth component is filled in as 1.
    EXPECT_FLOAT_EQ(l.TextFontColor[3], 1.0f);
    EXPECT_STREQ(l.TextFile, "Loading.str");
    EXPECT_STREQ(l.LoadingTextStringID, "TXT_LOADING");
    EXPECT_STREQ(l.PercentTextStringID, "TXT_PERCENT");
    EXPECT_EQ(l.ProgressBarRange, 100);
    EXPECT_EQ(l.ProgressBarRect[0], 10);
    EXPECT_EQ(l.ProgressBarRect[3], 420);
    EXPECT_STREQ(l.StreamAudio, "Music\\Load.wav");
    EXPECT_FLOAT_EQ(l.FadeTime, 0.75f);
    EXPECT_EQ(l.LoopAudio, 1);
    // Fewer than four numbers give a bar of zero size.
    for (const char* rect : {"ProgressBarRect=10,400,630\r\n", "ProgressBarRect=\r\n", ""}) {
        // A partly read rectangle must not survive: with 10,400,630 all four values are 0, the
        // same as for an empty line or no line at all.
        s = host.read(head + rect);
        for (int32_t v : s.loadingScreen.ProgressBarRect) EXPECT_EQ(v, 0) << rect;
    }
}

}  // namespace
}  // namespace aerodyntest
