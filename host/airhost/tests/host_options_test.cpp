// The sample game's options screen in the host program, headless, driven by an input script: the
// main menu's Options button opens it; a simulation preset is chosen, the music slider pulled down,
// the remap popup opened from the controls page, a key remapped and the map accepted under a new
// name, which the controls page shows on return and an instant action then flies on; a controller's hat and
// axes captured on the controls page. The option file and the new map hold the choices. The other ways into
// the options (the system menu, the main menu's settings and roster buttons) and the page of sample items are
// walked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/airhost/tests/menu_walk.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/im.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"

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

// The music's loudness in [from, to) of a WAV file's data (fractions of it): the median of the root
// mean squares of its 50 ms stretches (44,100 stereo frames a second). The main menu's ambience adds
// a radio click a few seconds in, and a loaded machine stays on the menu long enough to hear it: a
// click is short, the music goes on, so the median hears only the music.
double musicLoudness(const std::string& wav, double from, double to) {
    const size_t data = wav.find("data");
    if (data == std::string::npos) return -1.0;
    const size_t count = (wav.size() - data - 8) / 2;
    constexpr size_t kStretch = 4410;
    const size_t a = static_cast<size_t>(from * static_cast<double>(count));
    const size_t b = static_cast<size_t>(to * static_cast<double>(count));
    std::vector<double> levels;
    for (size_t at = a; at + kStretch <= b; at += kStretch)
        levels.push_back(loudness(wav, static_cast<double>(at) / static_cast<double>(count),
                                  static_cast<double>(at + kStretch) / static_cast<double>(count)));
    if (levels.empty()) return loudness(wav, from, to);
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

// A controller for the capture: six axes, a hat.
constexpr const char* kStick = "joystick 0 name \"Flight Stick\" axes 6 buttons 12 hats 1\n";

// The lines of a walk's log that tell of a missing or unusable part of the sample menus.
size_t problems(const Walk& walk) {
    size_t count = 0;
    for (const char* part :
         {"Exiting out of menu system", "unable to find", "unable to load", "Unable to loead",
          "not specified!", "Unable to create", "text settings", "no knob picture", "longer than"})
        count += logged(walk, part);
    return count;
}

Script toTheOptions() {
    Script s;
    s.line(45, "key tap SPACE").click(100, 172, 310).home(120);
    return s;
}

// The target that the player's aircraft holds (its AI controller's, which the target keys set):
// false while there is no player's aircraft; the name "-" without a target.
bool playerTarget(ImInterface* im, std::string* name) {
    bool flying = false;
    *name = "-";
    MsnInterface* msn = nullptr;
    ObjInterface* obj = nullptr;
    if (imGet(im, "MSN", &msn) && imGet(im, "OBJ", &obj)) {
        GameObject* player = obj->objGetObject(msn->msnGetPlayerObject());
        void* part = nullptr;
        flying = player != nullptr;
        if (flying && player->getInterface(kInterfaceAIOrder, &part) != 0 && part != nullptr) {
            GameObject* target = obj->objGetObject(static_cast<AIOrderPart*>(part)->getTargetID());
            void* info = nullptr;
            if (target != nullptr && target->getInterface(kInterfaceObjectInfo, &info) != 0 &&
                info != nullptr && static_cast<ObjectInfo*>(info)->getName() != nullptr)
                *name = static_cast<ObjectInfo*>(info)->getName();
        }
    }
    imRelease(im, "OBJ", &obj);
    imRelease(im, "MSN", &msn);
    return flying;
}

TEST(HostOptions, ARemappedKeyIsKeptUnderANewMapName) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    testkit::TempDir marks;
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
        .home(600)
        .click(620, 660, 179)  // the instant action, which flies at once on the new map
        .wait(marks.file("flying"), "flying")
        .after(5, "key tap Q")
        .after(10, "key down LSHIFT")
        .after(1, "key tap Q")
        .after(3, "key up LSHIFT")
        .after(10, "key tap ESCAPE")
        .after(60, "close");
    // The player's target in the flight's first 25 frames, each change once: the keys come some 6 and
    // 17 frames in, long before the enemy pair's first missile could arrive. The flight's start is
    // marked in a file that the script waits for. Nothing is asked before the click (the mission
    // control is not there yet).
    std::vector<std::string> targets;
    int64_t flying = -1;
    walk.each = [&](ImInterface* im, int64_t frame) {
        std::string name;
        if (frame < 620 || !playerTarget(im, &name) || (flying >= 0 && frame > flying + 25)) return;
        if (flying < 0) {
            flying = frame;
            marks.write("flying", "flying");
        }
        if (targets.empty() || targets.back() != name) targets.push_back(name);
    };
    ASSERT_EQ(runWalk(game, script.text(), 900, walk), 0);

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
    for (const char* line : {"Bindings=pilot.INI", "Section=3", "MusicVolume=5\n"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
    const std::string map = fileText(game.file("Controls/pilot.INI"));
    EXPECT_NE(map.find("GEAR=H\r\n"), std::string::npos);
    // The map's controls that the popup's rows do not show are kept too: the targeting keys.
    for (const char* line :
         {"NEAREST_AIR_TARGET=Q\r\n", "NEXT_NEAREST_AIR_TARGET=SHIFT+Q\r\n",
          "PREVIOUS_NEAREST_AIR_TARGET=CTRL+Q\r\n", "NEXT_TARGET=S\r\n", "PREVIOUS_TARGET=SHIFT+S\r\n",
          "FIRST_TARGET=CTRL+S\r\n", "TARGET_RADAR_TRACK=CTRL+R\r\n", "TARGET_IN_VIEW=CTRL+T\r\n",
          "CLEAR_GROUND_TARGET=CTRL+G\r\n", "TARGET_RADIO_LISTENER=CTRL+W\r\n",
          "TARGET_RADIO_SPEAKER=SHIFT+W\r\n"})
        EXPECT_NE(map.find(line), std::string::npos) << line;
    // And the flight on the new map takes them: Q the nearest of the enemy pair, Shift+Q his wingman.
    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 1u);
    EXPECT_GT(flying, 620) << "the instant action flew";
    EXPECT_EQ(targets, (std::vector<std::string>{"-", "GALE 11", "GALE 21"}));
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
    for (const char* line : {"Simulation=1\n", "FlightModel=1\n", "WeaponEffectiveness=1\n", "FuelUsage=1\n"})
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
    EXPECT_NE(fileText(game.file("Options.ini")).find("DetailLevel=3\n"), std::string::npos);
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

// The lines of a text, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// The control map is written only when a control changed, and then only the lines of what changed
// differ from the file read (its comments, number forms and layout stay): a visit of the options
// screen, and of its controls page, whose sliders stand as the sample's map has them (its option
// file's Sensitivity 80 gives the map's saturation of 95), leaves the map as it was; a key captured
// for the throttle changes its two lines and those of the controls that held the keys.
TEST(HostOptions, TheControlMapIsWrittenOnlyWhenAControlChanged) {
    const struct {
        const char* name;
        std::function<void(Script&)> walk;
        std::vector<std::string> changed;  // the lines that differ afterwards, as they read then
    } cases[] = {
        {"the options screen and back", [](Script& s) { s.click(160, 120, 562); }, {}},
        {"the controls page and back",
         [](Script& s) { s.click(160, 463, 70).to(176, 770, 20).click(220, 120, 562); },
         {}},
        {"a key pair captured for the throttle",
         [](Script& s) {
             s.click(160, 463, 70).click(200, 500, 227).line(230, "key tap LBRACKET").click(260, 120, 562);
         },
         // The keys' earlier controls lose them.
         {"THROTTLE_UP=RBRACKET\r\n", "THROTTLE_DOWN=LBRACKET\r\n", "NEXT_GROUND_WEAPON=\r\n",
          "PREVIOUS_GROUND_WEAPON=\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir game;
        gameWithOwnControls(game);
        const std::string before = fileText(game.file("Controls/Default.ini"));
        Walk walk;
        Script script = toTheOptions();
        c.walk(script);
        script.line(320, "close");
        ASSERT_EQ(runWalk(game, script.text(), 340, walk), 0);
        EXPECT_EQ(logged(walk, "...attempting to open OptionsMenu file..."), 1u);
        const std::vector<std::string> was = linesOf(before);
        const std::vector<std::string> now = linesOf(fileText(game.file("Controls/Default.ini")));
        ASSERT_EQ(now.size(), was.size());
        std::vector<std::string> changed;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != was[i]) changed.push_back(now[i]);
        EXPECT_EQ(changed, c.changed);
    }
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
    EXPECT_LT(musicLoudness(fileText(out.file("menus.wav")), 0.3, 0.95), 20.0);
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
    const double after = musicLoudness(wav, 0.9, 1.0);
    EXPECT_GT(before, 100.0) << "the menu music plays";
    EXPECT_LT(after, before / 4) << "before " << before << ", after " << after;
}

// The controls page captures what the player presses or moves, read from the window's input on every
// pass of its capture (each pass lasts 16 ms or more, as the menus' frames): for the throttle, Q (no
// key pairs with it) is passed over and Escape ends the capture keeping the binding; the up arrow
// gives the flight controls the arrow keys (the up arrow raising the pitch value: the nose goes down); for
// the rudder, a hat tapped down for one pass is passed over and one held right is taken; the look takes the
// stick's second pair of axes. Leaving the screen saves the map.
TEST(HostOptions, TheControlsPageCapturesKeysAHatAndAPairOfAxes) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    Walk walk;
    walk.wanted = {180, 420};  // the controls page before and after
    // The mouse rests off the items for the pictures (in the corner it would be held a cursor's size
    // inside the screen: the next move starts from the corner again).
    Script script = toTheOptions();
    script.click(160, 463, 70).to(176, 770, 20);
    script.click(200, 500, 227).line(208, "key tap Q").line(214, "key tap ESCAPE");  // the throttle
    script.click(240, 500, 135).line(248, "key tap UPARROW");                        // the flight controls
    script
        .click(280, 500, 181)  // the rudder
        .line(288, "joy 0 hat 0 18000")
        .line(289, "joy 0 hat 0 center")
        .line(300, "joy 0 hat 0 9000")
        .line(340, "joy 0 hat 0 center");
    script.click(370, 500, 273).line(378, "joy 0 axis 4 1000").line(382, "joy 0 axis 4 20000");  // the look
    script.to(400, 770, 20).click(440, 120, 562).line(500, "close");
    ASSERT_EQ(runWalk(game, kStick + script.text(), 520, walk), 0);
    const std::string map = fileText(game.file("Controls/Default.ini"));
    for (const char* line :
         {"\nTHROTTLE=JOYSTICK01_Z-AXIS\r\n", "\nROLL=\r\n", "\nPITCH=\r\n", "\nPITCH_DOWN=UPARROW\r\n",
          "\nPITCH_UP=DOWNARROW\r\n", "\nROLL_LEFT=LEFTARROW\r\n", "\nROLL_RIGHT=RIGHTARROW\r\n",
          "\nRUDDER=JOYSTICK01_POV01_RIGHT\r\n", "\nVIEW_PITCH=JOYSTICK01_Y-ROTATION\r\n",
          "\nVIEW_YAW=JOYSTICK01_X-ROTATION\r\n"})
        EXPECT_NE(map.find(line), std::string::npos) << line;
    ASSERT_EQ(walk.pictures.size(), 2u);
    for (const testkit::Picture& picture : walk.pictures) ASSERT_EQ(picture.width, 800);
    EXPECT_GT(testkit::countDifferentPixels(walk.pictures[0], walk.pictures[1], 24), 100u)
        << "the page shows the new bindings";
}

// The sound page shows a stored channel count of 12 as 8 and saves 8; its subtitles list's second row
// ("Off") is stored as 0.
TEST(HostOptions, TheSoundPageSavesTwelveChannelsAsEightAndTheSubtitlesTurnedOff) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    std::string options = fileText(game.file("Options.ini"));
    const size_t at = options.find("NumChannels=16");
    ASSERT_NE(at, std::string::npos);
    options.replace(at, 14, "NumChannels=12");
    std::ofstream(game.file("Options.ini"), std::ios::binary) << options;
    Walk walk;
    walk.wanted = {180};
    Script script = toTheOptions();
    script.click(160, 337, 70).to(176, 770, 20).choose(200, 460, 471, 1).to(230, 770, 20);
    script.click(260, 120, 562).line(320, "close");
    ASSERT_EQ(runWalk(game, script.text(), 340, walk), 0);
    ASSERT_EQ(walk.pictures[0].width, 800);
    const std::string written = fileText(game.file("Options.ini"));
    for (const char* line : {"NumChannels=8\n", "SpeechSubtitles=0\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
    // The option file is written back with the bytes that did not change as they were read: its LF
    // line ends, its case ("Bindings=Default.ini") and its last line; only the lines whose values
    // changed differ (the two on the sound page, and the page shown last).
    EXPECT_EQ(written.find('\r'), std::string::npos) << "LF stays LF";
    EXPECT_NE(written.find("\nBindings=Default.ini\n"), std::string::npos);
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    };
    const std::vector<std::string> before = lines(options), after = lines(written);
    ASSERT_EQ(after.size(), before.size()) << written;
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (after[i] != before[i]) {
            ++changed;
            EXPECT_TRUE(after[i].rfind("NumChannels=", 0) == 0 ||
                        after[i].rfind("SpeechSubtitles=", 0) == 0 || after[i].rfind("Section=", 0) == 0)
                << before[i] << " became " << after[i];
        }
    EXPECT_EQ(changed, 3);
}

// The system menu's Options row and the main menu's settings button open the options screen (Escape
// there opens the system menu over it, a press outside closes it); its back button leads home.
TEST(HostOptions, TheSystemMenuAndTheSettingsButtonOpenTheOptionsScreen) {
    struct Case {
        const char* name;
        std::function<Script()> walk;
    };
    const Case kCases[] = {{"the system menu's Options row",
                            [] {
                                Script s;
                                s.line(45, "key tap SPACE")
                                    .click(100, 138, 218)  // the main menu's system-menu button
                                    .click(150, 368, 218)  // its Options row
                                    .line(210, "key tap ESCAPE")
                                    .click(250, 588, 488)  // outside the system menu
                                    .click(300, 120, 562);
                                return s;
                            }},
                           {"the settings button", [] {
                                Script s;
                                s.line(45, "key tap SPACE").click(100, 387, 387).click(300, 120, 562);
                                return s;
                            }}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir game;
        gameWithOwnControls(game);
        Walk walk;
        Script script = c.walk();
        script.line(360, "close");
        ASSERT_EQ(runWalk(game, script.text(), 380, walk), 0);
        EXPECT_EQ(logged(walk, "...attempting to open OptionsMenu file..."), 1u);
        EXPECT_EQ(logged(walk, "...attempting to open OptionsPage file..."), 0u);
        EXPECT_EQ(problems(walk), 0u);
        EXPECT_NE(fileText(game.file("Options.ini")).find("Section="), std::string::npos)
            << "the options screen kept its page";
    }
}

// The main menu's roster button opens the pilot record, as its Pilots button does.
TEST(HostOptions, TheRosterButtonOpensThePilotRecord) {
    std::vector<testkit::Picture> shots;
    for (const std::pair<int, int>& button : {std::pair{400, 300}, std::pair{660, 341}}) {
        testkit::TempDir game;
        gameWithOwnControls(game);
        Walk walk;
        walk.wanted = {240};
        Script script;
        script.line(45, "key tap SPACE").click(100, button.first, button.second).to(160, 770, 20);
        script.line(260, "close");
        ASSERT_EQ(runWalk(game, script.text(), 280, walk), 0);
        EXPECT_EQ(logged(walk, "...attempting to open OptionsPage file..."), 0u);
        EXPECT_EQ(problems(walk), 0u);
        ASSERT_EQ(walk.pictures[0].width, 800);
        shots.push_back(walk.pictures[0]);
    }
    EXPECT_LT(testkit::countDifferentPixels(shots[0], shots[1], 24), 200u);
    testkit::Picture mainMenu;
    ASSERT_TRUE(testkit::readGoldenPicture(std::string(GOLDEN_DIR) + "/main_menu.bmp", &mainMenu));
    EXPECT_GT(testkit::countDifferentPixels(shots[0], mainMenu, 24), 10000u) << "the main menu was left";
}

// The page of sample items (the menus' every input kind), opened as the start menu: a click in the
// callsign field, three Backspaces, "FOX" and Enter; the volume knob dragged from its left end to the
// right; the detail list opened with a click, one row down and Enter; a row of the pilot list
// clicked; the back button to the main menu. Every picture, text style and sound the items name is
// there.
TEST(HostOptions, ThePageOfSampleItemsTakesItsInputs) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    std::string settings = fileText(game.file("Airhost.ini"));
    const size_t at = settings.find("StartMenu=Splash");
    ASSERT_NE(at, std::string::npos);
    settings.replace(at, 16, "StartMenu=OptionsPage");
    fs::remove(game.file("Airhost.ini"));
    game.write("Airhost.ini", settings);
    Walk walk;
    Script script;
    script.to(100, 387, 387)
        .click(160, 587, 115)  // the callsign
        .line(180, "key tap BACKSPACE")
        .line(184, "key tap BACKSPACE")
        .line(188, "key tap BACKSPACE")
        .line(192, "key tap F")
        .line(196, "key tap O")
        .line(200, "key tap X")
        .line(206, "key tap RETURN")
        .to(220, 481, 236)  // the volume knob
        .line(230, "mouse down 0")
        .to(235, 541, 236)
        .to(240, 601, 236)
        .to(245, 661, 236)
        .line(255, "mouse up 0")
        .click(270, 601, 176)  // the detail list
        .line(285, "key tap DOWNARROW")
        .line(290, "key tap RETURN")
        .to(310, 501, 296)  // a row of the pilot list
        .line(315, "mouse down 0")
        .line(318, "mouse up 0")
        .click(340, 131, 550)  // back
        .line(400, "close");
    ASSERT_EQ(runWalk(game, script.text(), 420, walk), 0);
    EXPECT_GE(logged(walk, "...attempting to open OptionsPage file..."), 1u);
    EXPECT_EQ(problems(walk), 0u);
}

// The remap popup's rows (18 pixels apart) and buttons.
constexpr int kRowX = 200, kGearY = 292, kFlapsY = 310, kWheelBrakesY = 346, kHookY = 364, kEjectY = 400;
constexpr int kCancel[2] = {230, 526}, kAccept[2] = {570, 526};

// The options screen's controls page and its remap popup ("All controls...").
Script toThePopup() {
    Script script = toTheOptions();
    script.click(160, 463, 70).click(200, 640, 486);
    return script;
}

// In the popup: Left Shift alone for the flaps, Shift then A for the wheel brakes, the gear's G for the
// hook (the gear lets go of it), Escape for the ejection (refused: it leaves the flight; the message
// closed with Enter); a name with a colon and a question mark typed, accepted.
TEST(HostOptions, ThePopupTakesShiftAloneAndWithAKeyMovesATakenKeyAndRefusesTheExitKey) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    Walk walk;
    walk.wanted = {380};  // the refusal
    Script script = toThePopup();
    script.click(240, kRowX, kFlapsY).line(248, "key down LSHIFT").line(252, "key up LSHIFT");
    script.click(280, kRowX, kWheelBrakesY)
        .line(288, "key down LSHIFT")
        .line(290, "key down A")
        .line(293, "key up A")
        .line(296, "key up LSHIFT");
    script.click(320, kRowX, kHookY).line(328, "key tap G");
    script.click(360, kRowX, kEjectY)
        .line(368, "key tap ESCAPE")
        .to(370, 570, 420)
        .line(400, "key tap RETURN");
    script.click(420, 540, 488);  // the map name
    for (int i = 0; i < 8; ++i) script.line(430 + 3 * i, "key tap BACKSPACE");
    script.line(460, "key tap M").line(463, "key tap Y");
    script.line(466, "key down LSHIFT").line(467, "key tap SEMICOLON").line(469, "key up LSHIFT");
    script.line(471, "key tap M").line(474, "key tap A").line(477, "key tap P");
    script.line(480, "key down LSHIFT").line(481, "key tap SLASH").line(483, "key up LSHIFT");
    script.line(485, "key tap RETURN");
    script.click(520, kAccept[0], kAccept[1]).to(540, 770, 20).click(580, 120, 562).line(640, "close");
    ASSERT_EQ(runWalk(game, script.text(), 660, walk), 0);

    EXPECT_EQ(logged(walk, "Rebindbox: control map saved as my_map_.INI"), 1u);
    EXPECT_NE(fileText(game.file("Options.ini")).find("Bindings=my_map_.INI\n"), std::string::npos);
    const std::string map = fileText(game.file("Controls/my_map_.INI"));
    for (const char* line :
         {"\nFLAPS=LSHIFT\r\n", "\nWHEEL_BRAKES=SHIFT+A\r\n", "\nHOOK=G\r\n", "\nGEAR=\r\n",
          "\nEJECT=CTRL+E\r\n", "\nEXIT_FLIGHT=ESCAPE\r\n", "\nAUTOPILOT=A\r\n"})
        EXPECT_NE(map.find(line), std::string::npos) << line;
    ASSERT_EQ(walk.pictures[0].width, 800);
}

// A key taken in the popup and the popup cancelled: no map is written under another name and the
// map keeps its bindings.
TEST(HostOptions, CancellingThePopupKeepsEveryBinding) {
    testkit::TempDir game;
    gameWithOwnControls(game);
    Walk walk;
    Script script = toThePopup();
    script.click(240, kRowX, kGearY).line(248, "key tap H");
    script.click(280, kCancel[0], kCancel[1]).to(300, 770, 20).click(340, 120, 562).line(400, "close");
    ASSERT_EQ(runWalk(game, script.text(), 420, walk), 0);
    EXPECT_EQ(logged(walk, "Rebindbox: control map saved"), 0u);
    size_t maps = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(game.file("Controls"))) {
        (void)entry;
        ++maps;
    }
    EXPECT_EQ(maps, 2u) << "Default.ini and Default.bak only";
    const std::string map = fileText(game.file("Controls/Default.ini"));
    EXPECT_NE(map.find("\nGEAR=G\r\n"), std::string::npos);
    EXPECT_NE(map.find("\nRADAR_RANGE_DOWN=H\r\n"), std::string::npos) << "H stays with its control";
    std::string options = fileText(game.file("Options.ini"));
    std::transform(options.begin(), options.end(), options.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(options.find("bindings=default.ini\n"), std::string::npos);
}

}  // namespace
