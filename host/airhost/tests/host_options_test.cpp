// The sample game's options screen in the host program, headless, driven by an input script: the
// main menu's Options button opens it; a simulation preset is chosen, the music slider pulled down,
// the remap popup opened from the controls page, a key remapped and the map accepted under a new
// name, which the controls page shows on return. The option file and the new map hold the choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/airhost/tests/menu_walk.h"

namespace {

using namespace menuwalk;
namespace fs = std::filesystem;

// The sample game of the test's own, with a copy of the control-map folder (the screen writes it).
void gameWithOwnControls(const testkit::TempDir& game) {
    sampleGameWithOwnOptions(game);
    const fs::path controls = fs::path(game.path()) / "Controls";
    fs::remove_all(controls);
    fs::copy(fs::path(AIRHOST_GAME_DIR) / "Controls", controls, fs::copy_options::recursive);
}

// The root mean square of the 16-bit samples in [from, to) of a WAV file's data, as fractions of it.
double loudness(const std::string& wav, double from, double to) {
    const size_t data = wav.find("data");
    if (data == std::string::npos) return -1.0;
    const size_t start = data + 8;
    const size_t count = (wav.size() - start) / 2;
    const size_t a = static_cast<size_t>(from * static_cast<double>(count));
    const size_t b = static_cast<size_t>(to * static_cast<double>(count));
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) {
        int16_t v;
        std::memcpy(&v, wav.data() + start + 2 * i, 2);
        sum += static_cast<double>(v) * v;
    }
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

Script toTheOptions() {
    Script s;
    s.line(45, "key tap SPACE").click(100, 172, 310).home(120);
    return s;
}

TEST(HostOptions, ARemappedKeyIsKeptUnderANewMapName) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    Walk walk;
    walk.wanted = {260, 330, 520};  // the controls page, the popup, the return
    Script script = toTheOptions();
    script
        .click(190, 337, 70)  // the sound tab
        .to(220, 352, 272)    // the music slider's left end
        .line(222, "mouse down 0")
        .line(228, "mouse up 0")
        .click(240, 463, 70)   // the controls tab
        .click(290, 640, 486)  // all controls: the remap popup
        .click(340, 200, 292)  // the Gear row
        .line(370, "key tap H")
        .click(400, 540, 488);  // the map name
    for (int i = 0; i < 8; ++i) script.line(410 + 3 * i, "key tap BACKSPACE");
    script.line(440, "key tap P").line(443, "key tap I").line(446, "key tap L").line(449, "key tap O");
    script.line(452, "key tap T").line(456, "key tap RETURN");
    script
        .click(480, 570, 526)  // accept
        .to(500, 790, 590)
        .click(540, 120, 562)  // back to the main menu
        .line(600, "close");
    ASSERT_EQ(runWalk(game, script.text(), 620, walk), 0);

    EXPECT_EQ(logged(walk, "Rebindbox: control map saved as pilot.INI"), 1u);
    for (size_t i = 0; i < walk.pictures.size(); ++i)
        ASSERT_EQ(walk.pictures[i].width, 800) << "screenshot at frame " << walk.wanted[i];
    EXPECT_GT(testkit::countDifferentPixels(walk.pictures[0], walk.pictures[1], 24), 10000u)
        << "the popup shows";
    testkit::expectGoldenPicture(walk.pictures[1], std::string(GOLDEN_DIR) + "/remap_popup.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    EXPECT_GT(testkit::countDifferentPixels(walk.pictures[0], walk.pictures[2], 24), 100u)
        << "the controls page shows the new map's name";

    const std::string options = fileText(game.file("Options.ini"));
    for (const char* line : {"Bindings=pilot.INI", "Section=3", "MusicVolume=5\r\n"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
    const std::string map = fileText(game.file("Controls/pilot.INI"));
    EXPECT_NE(map.find("GEAR=H\r\n"), std::string::npos);
}

// A preset chosen on the gameplay page is written into every custom key.
TEST(HostOptions, APresetIsSavedIntoEveryCustomKey) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    Walk walk;
    walk.wanted = {180};
    Script script = toTheOptions();
    script.choose(160, 150, 395, 1).to(176, 790, 590).line(240, "close");
    ASSERT_EQ(runWalk(game, script.text(), 260, walk), 0);
    const std::string options = fileText(game.file("Options.ini"));
    for (const char* line :
         {"Simulation=1\r\n", "FlightModel=1\r\n", "WeaponEffectiveness=1\r\n", "FuelUsage=1\r\n"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
}

// The graphics page with the detail preset set to customize shows the custom lists.
TEST(HostOptions, TheCustomGraphicsPageShowsItsLists) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    Walk walk;
    walk.wanted = {220};
    Script script = toTheOptions();
    script.click(160, 211, 70).choose(180, 150, 354, 3).to(200, 790, 590).line(240, "close");
    ASSERT_EQ(runWalk(game, script.text(), 260, walk), 0);
    ASSERT_EQ(walk.pictures[0].width, 800);
    testkit::expectGoldenPicture(walk.pictures[0], std::string(GOLDEN_DIR) + "/options_custom_graphics.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    EXPECT_NE(fileText(game.file("Options.ini")).find("DetailLevel=3\r\n"), std::string::npos);
}

// The controls page captures a key for the throttle from the input script while the window is pumped:
// both keys of its pair go to the throttle's key controls, and leaving the screen saves the map.
TEST(HostOptions, TheThrottleTakesAKeyPairFromTheControlsPage) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    Walk walk;
    Script script = toTheOptions();
    script.click(160, 463, 70)
        .click(200, 500, 227)  // the throttle's binding
        .line(230, "key tap LBRACKET")
        .click(260, 120, 562)  // back
        .line(320, "close");
    ASSERT_EQ(runWalk(game, script.text(), 340, walk), 0);
    const std::string map = fileText(game.file("Controls/Default.ini"));
    EXPECT_NE(map.find("THROTTLE_UP=RBRACKET\r\n"), std::string::npos);
    EXPECT_NE(map.find("THROTTLE_DOWN=LBRACKET\r\n"), std::string::npos);
}

// The option file's music level reaches the sound module before the menus start: at 0 the menu music
// is silent.
TEST(HostOptions, TheStoredMusicLevelAppliesFromTheStart) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    std::string options = fileText(game.file("Options.ini"));
    const size_t at = options.find("MusicVolume=70");
    ASSERT_NE(at, std::string::npos);
    options.replace(at, 14, "MusicVolume=0");
    std::ofstream(game.file("Options.ini"), std::ios::binary) << options;
    testkit::TempDir out;
    testkit::TempDir dir;
    dir.write("walk.txt", "frame 45 key tap SPACE\nframe 300 close\n");
    HostOptions run;
    run.gameDir = game.path();
    run.headless = true;
    run.frames = 320;
    run.soundWav = out.file("menus.wav");
    run.inputFile = dir.file("walk.txt");
    ASSERT_EQ(runHost(run, HostHooks{}), 0);
    EXPECT_LT(loudness(fileText(out.file("menus.wav")), 0.3, 0.95), 20.0);
}

TEST(HostOptions, TheMusicSliderTurnsTheMenuMusicDown) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    testkit::TempDir out;
    Script script = toTheOptions();
    script.click(190, 337, 70).to(220, 352, 272).line(222, "mouse down 0").line(228, "mouse up 0");
    script.line(700, "close");
    HostOptions options;
    options.gameDir = game.path();
    options.headless = true;
    options.frames = 720;
    options.soundWav = out.file("menus.wav");
    testkit::TempDir dir;
    dir.write("walk.txt", script.text());
    options.inputFile = dir.file("walk.txt");
    ASSERT_EQ(runHost(options, HostHooks{}), 0);
    const std::string wav = fileText(out.file("menus.wav"));
    // The loudest stretch before the slider moved (the mix follows the clock, so where the move falls
    // in it depends on the machine's load) against the end, well after it.
    double before = 0.0;
    for (double from = 0.0; from < 0.3; from += 0.05)
        before = std::max(before, loudness(wav, from, from + 0.05));
    const double after = loudness(wav, 0.9, 1.0);
    EXPECT_GT(before, 100.0) << "the menu music plays";
    EXPECT_LT(after, before / 4) << "before " << before << ", after " << after;
}

}  // namespace
