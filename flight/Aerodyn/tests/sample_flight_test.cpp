// The sample game's start-up file and options, read from the built game folder: every key of every
// section is written out (none falls back to its default), every message text is found, and the
// files it names that exist today are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "flight/Aerodyn/tests/flight_settings_fixture.h"
#include "support/ini_file.h"

namespace aerodyntest {
namespace {

using Keys = std::vector<std::pair<const char*, std::vector<const char*>>>;

// The keys each section of Flight.ini must write out, grouped by section. The list is kept by
// hand: a key that the start-up reader gains later goes unchecked until it is added here as well.
const Keys kStartupKeys = {
    {"Debug", {"SkipFlight"}},
    {"Aerodyn",
     {"HUDDLL",
      "HUDDataFilename",
      "RadiochatDLL",
      "RadiochatDataFilename",
      "SoundList",
      "ViewList",
      "Sparkfx",
      "Skyweather",
      "Notices",
      "Voiceover",
      "ForceFeedback",
      "ForceFeedbackControl",
      "TextFilename",
      "DeltaT",
      "MaxDeltaT",
      "StartTimeCompression",
      "MaxTimeCompression",
      "ChangeTimeAmount",
      "StartPaused",
      "ShowCockpit",
      "EjectView"}},
    {"SoundSettings", {"SampleFrequency", "BitsPerSample"}},
    {"GraphicsSettings",
     {"ZBufferDepth", "MaxVertexCount", "MaxIndexCount", "MaxTextureCount", "MaxModelType", "MaxMeshPerScene",
      "MaxModelPerScene", "MaxLightPerScene", "AspectRatio", "MinPixelSize"}},
    {"FarSceneClip", {"FarClipDistance", "NearClipDistance"}},
    {"NormalSceneClip", {"FarClipDistance", "NearClipDistance"}},
    {"NearSceneClip", {"FarClipDistance", "NearClipDistance"}},
    {"LowDetailOption",
     {"HorizonDistance", "DetailMeshSize", "DetailLevel", "WaterEffect", "NoiseTexture", "MaxTextureRes"}},
    {"MedDetailOption",
     {"HorizonDistance", "DetailMeshSize", "DetailLevel", "WaterEffect", "NoiseTexture", "MaxTextureRes"}},
    {"HighDetailOption",
     {"HorizonDistance", "DetailMeshSize", "DetailLevel", "WaterEffect", "NoiseTexture", "MaxTextureRes"}},
    {"WorldSettings", {"SectorWidth", "SectorHeight", "SectorMaxObject", "Border", "MinHeight", "MaxHeight"}},
    {"MapSettings", {"MapMaxSize", "MapMinSize", "MapInitSize", "MapScaleRate", "ZoomControl"}},
    {"ScreenShot", {"FilenameFormat", "MaxScreenShot", "SoundEffect"}},
    {"LoadingScreen",
     {"BackgroundImage", "BackgroundImageSize", "TextFontName", "TextSize", "TextBold", "TextItalic",
      "TextUnderline", "TextStrikeOut", "TextFontColor", "TextFile", "LoadingTextStringID",
      "PercentTextStringID", "ProgressBarRange", "ProgressBarRect", "StreamAudio", "FadeTime", "LoopAudio"}},
    {"TextStrings",
     {"GamePaused", "GameUnpaused", "TimeCompress", "NormalTime", "TimeSet", "StartFlight", "WaitJoin"}},
    {"SkipToNext", {"Timer", "SkipToNextView", "AutoPilotCommand"}},
    {"StartView", {"StartView000"}},
    {"InFlightChat", {"TargetText", "CursorFlashTime", "CursorString", "RepeatDelay", "RepeatRate"}},
};

// The same for Options.ini. The host's game option keys are not repeated here; the test takes them
// from the array in the aerodyn namespace, so they follow that array by themselves.
const Keys kOptionKeys = {
    {"GameplayOptions", {"CockpitView"}},
    {"GraphicsOptions",
     {"DisplayDeviceID", "DisplayWidth", "DisplayHeight", "DisplayDepth", "ObjectDetail", "Shadow",
      "EffectsDetail", "TerrainDetail", "HorizonDistance", "LandfixtureDensity", "ObjectTexture",
      "TerrainTexture", "CockpitTexture", "CockpitMirrors", "LensFlare"}},
    {"SoundOptions", {"SpeechSubtitles"}},
    {"ControlOptions", {"Bindings"}},
};

// Looks at presence, not at values: a key written with a bad value passes here and has to be
// caught by the checks on the settings read. EXPECT is used so that one run reports all missing
// keys, each with its file and section.
void expectEveryKey(const char* file, const Keys& keys) {
    IniFile ini(file, 0, 0, kIniReadReserve);
    for (const auto& [section, names] : keys) {
        for (const char* key : names)
            EXPECT_TRUE(ini.iniKeyExists(section, key)) << file << " [" << section << "] " << key;
    }
}

// Goes from the raw files to the values read from them: first the keys, then the options, then the
// start-up file under those options, and last the files named in the settings. The order matters,
// because readStartupFile takes the FlightOptions that readFlightOptions fills.
TEST(SampleFlight, EveryKeyIsWrittenOutAndEveryTextIsFound) {
    // Given a folder, the host works inside the built game folder instead of a temporary one, so
    // the relative names below mean the sample game's own files. Nothing may be written through
    // the host here, as it would change that folder.
    FlightHost host(AIRHOST_GAME_DIR);
    expectEveryKey("Flight.ini", kStartupKeys);
    expectEveryKey("Options.ini", kOptionKeys);
    // The host's game options a network flight writes are there for the menus to show.
    expectEveryKey("Options.ini", {{"GameplayOptions",
                                    {aerodyn::kHostGameOptionKeys,
                                     aerodyn::kHostGameOptionKeys + aerodyn::kHostGameOptionCount}}});

    // OPT must hold the options file before readFlightOptions asks it for values. ASSERT stops the
    // test here, since the later checks would otherwise judge default options.
    ASSERT_NE(host.opt->optLoadOptions("Options.ini"), nullptr);
    aerodyn::FlightOptions options;
    ASSERT_EQ(aerodyn::readFlightOptions(host.opt, aerodyn::NetworkSession(), &options), 1);
    // The display depth also caps the z-buffer depth, so a lower value here would make the check
    // for depths above 16 fail further down.
    EXPECT_EQ(options.DisplayDepth, 32);
    aerodyn::FlightSettings s;
    ASSERT_EQ(aerodyn::readStartupFile("Flight.ini", AIRHOST_GAME_DIR, options, host.txt, &s), 1);
    // An index of -1 means that the name is missing from [TextStrings] or not in the text table,
    // so 0 is the lowest index that counts as found.
    for (int i = 0; i < aerodyn::kFlightTextCount; ++i) EXPECT_GE(s.textIndex[i], 0) << "text " << i;
    EXPECT_FALSE(host.core.log.contains("No in-flight text file specified!"));
    EXPECT_FALSE(host.core.log.contains("No in-flight chat text file specified!"));
    // The chat file must hold at least four texts, at indices 0 to 3.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_NE(host.txt->txtGetTextByIndex(s.TargetText, kind), nullptr) << kind;
    // 16 is what the z-buffer depth falls back to without its key, so a value above it also shows
    // that the file's own setting was taken.
    for (int32_t depth : {s.device.depthBits, s.device.colorDepth}) EXPECT_GT(depth, 16);
    EXPECT_GT(s.DeltaT, 0.0f);
    EXPECT_STREQ(s.startView, "Cockpit");
    // Elements 0 and 2 are the left and right edges. A rectangle with fewer than four numbers is
    // read as all zeros and would fail here, as would one with its edges swapped.
    EXPECT_GT(s.loadingScreen.ProgressBarRect[2], s.loadingScreen.ProgressBarRect[0]);

    // The files it names that the game has today (the rest come with their modules).
    for (const char* name :
         {s.SoundList, s.Notices, s.Voiceover, s.ForceFeedback, s.TextFilename, s.TargetText,
          s.loadingScreen.BackgroundImage, s.loadingScreen.StreamAudio, s.loadingScreen.TextFile}) {
        std::string path = std::string(AIRHOST_GAME_DIR) + "/" + name;
        // The data files write paths with backslashes, which std::filesystem takes for ordinary
        // characters outside Windows. Without the change a file in a subfolder would be reported
        // missing there.
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::exists(path)) << name;
    }
}

}  // namespace
}  // namespace aerodyntest
