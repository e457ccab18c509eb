// The host program in-process with the menu system: an input script drives the menus of a test game
// whose screens report to the test; a game without the menus' start-up file ends at once; the sample
// game's main menu is what a headless run shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "host/core/debug_log.h"
#include "menus/Shellui/tests/modules/probe_screen_api.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/menu_screen.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/temp_dir.h"

namespace host_menus_test {
namespace {

namespace fs = std::filesystem;

// The screens' calls, each screen named by where its item 2 leads ("-" for none).
class HostProbe final : public ScreenProbe {
public:
    int screenCall(MenuScreen* screen, const char* operation, int value, const InputMessage*,
                   MenuMessage*) override {
        const std::string op = operation;
        if (op == "update" || op == "input") return 0;
        std::string name = "-";
        void* part = nullptr;
        if (screen->mnu != nullptr && screen->mnu->mnuGetItemInterface(2, kItemDestination, &part) &&
            part != nullptr) {
            const char* destination = static_cast<MenuDestination*>(part)->GetDestinationMenu();
            name = destination != nullptr ? destination : "-";
        }
        if (op == "init") names.push_back(name);
        calls.push_back(op == "activate" ? op + " " + std::to_string(value) : op);
        return 0;
    }
    int baseInput() override { return 1; }

    std::vector<std::string> calls;
    std::vector<std::string> names;  // of the screens in the order they started
};

struct MenuRun {
    HostProbe probe;
    int frames = 0;
    std::vector<std::string> log;
};

void onStarted(void* context, ImInterface* im) {
    im->imRegisterInterface("PRB", static_cast<ScreenProbe*>(&static_cast<MenuRun*>(context)->probe),
                            nullptr);
}

void onFrame(void* context, ImInterface*, int64_t) { ++static_cast<MenuRun*>(context)->frames; }

void keepLine(void* context, const char* line) { static_cast<MenuRun*>(context)->log.emplace_back(line); }

// A game folder with the input, display and menu modules, the probe's menu code and the files given.
void makeGame(const testkit::TempDir& dir, const std::string& menus) {
    for (const char* module : {"Inputdev", "Surfacedev", "Shellui"})
        fs::copy_file(std::string(AIRHOST_GAME_DIR) + "/" + module + ".so",
                      dir.file(std::string(module) + ".so"));
    fs::copy_file(PROBE_MENU_MODULE, dir.file("Probemenucode.so"));
    dir.write("Airhost.ini",
              "[Airhost]\nMenuStartup=Menus.ini\nStartMenu=Main\nWindowWidth=320\nWindowHeight=240\n"
              "[Modules]\nModule001=Inputdev\nModule002=Surfacedev\nModule003=Shellui\n");
    if (!menus.empty()) dir.write("Menus.ini", menus);
}

int runGame(const std::string& folder, MenuRun& run, const std::string& script = "") {
    HostOptions options;
    options.gameDir = folder;
    options.headless = true;
    options.seconds = 30;
    options.inputFile = script;
    HostHooks hooks;
    hooks.started = onStarted;
    hooks.frame = onFrame;
    hooks.context = &run;
    debugLogSetSink(keepLine, &run);
    const int code = runHost(options, hooks);
    debugLogSetSink(nullptr, nullptr);
    return code;
}

TEST(HostMenus, AnInputScriptDrivesTheMenus) {
    testkit::TempDir dir;
    // No fades, so that script frames and menu frames go in step. Main: item 1 (a corner) opens the
    // popup, item 2 (everywhere else) leads to Page; Page's item 2 leads back to Main.
    makeGame(dir, "[Shellui]\nWidth=320\nHeight=240\nColorDepth=32\nFadeTime=0\n"
                  "[Main]\nMenuCodeDLL=Probemenucode.so\nMenuItem001=Corner\nMenuItem002=ToPage\n"
                  "[Popup]\nMenuType=POPUP_MENU\nWidth=100\nHeight=60\nMenuCodeDLL=Probemenucode.so\n"
                  "[Page]\nMenuCodeDLL=Probemenucode.so\nMenuItem001=Corner\nMenuItem002=ToMain\n"
                  "[Corner]\nMenuItemType=HOTSPOT\nWidth=2\nHeight=2\nDestinationMenu=Popup\n"
                  "[ToPage]\nMenuItemType=HOTSPOT\nWidth=320\nHeight=240\nDestinationMenu=Page\n"
                  "[ToMain]\nMenuItemType=HOTSPOT\nWidth=320\nHeight=240\nDestinationMenu=Main\n");
    dir.write("drive.txt", "frame 5 key tap ESCAPE\n"  // open: Escape is item 1
                           "frame 10 key tap C\n"      // close the popup
                           "frame 15 mouse move 60 40\n"
                           "frame 17 mouse tap 0\n"  // switch: a click on item 2
                           "frame 25 key tap B\n"    // back
                           "frame 30 key tap X\n");  // exit with quit
    MenuRun run;
    EXPECT_EQ(runGame(dir.path(), run, dir.file("drive.txt")), 0);
    EXPECT_EQ(run.probe.calls, (std::vector<std::string>{"init", "activate 0", "init", "exit", "activate 1",
                                                         "exit", "init", "exit", "init", "exit"}));
    EXPECT_EQ(run.probe.names, (std::vector<std::string>{"Page", "-", "Main", "Page"}));
    EXPECT_LT(run.frames, 60) << "the exit ended the run";
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "Shellui DLL Initialized..."), run.log.end());
}

// The host finds the start-up file missing before the menus start: the run ends with 1 at once (the
// words a player reads are in host_failures_test.cpp).
TEST(HostMenus, WithoutTheStartupFileTheRunEndsAtOnce) {
    testkit::TempDir dir;
    makeGame(dir, "");
    MenuRun run;
    EXPECT_EQ(runGame(dir.path(), run), 1);
    EXPECT_EQ(run.frames, 0);
    EXPECT_TRUE(run.probe.calls.empty());
}

// The sample game as it ships, its files as links: each run keeps its screenshots in a folder of its
// own, so runs side by side do not number into each other's pictures.
void linkSampleGame(const testkit::TempDir& dir) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "Screenshots") testkit::linkGameEntry(entry.path(), dir.path());
    }
}

struct Shot {
    std::vector<std::string> files;  // the screenshots this run takes, in order
    testkit::Picture splash, menu, splashShot, menuShot;
    bool read = false;
};

// The screenshot of a number in a game folder's screenshot folder (a new folder starts at 0).
std::string shotFile(const std::string& folder, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "/shot%05d.bmp", number);
    return folder + name;
}

// The pictures are read while the core runs: their memory comes from its memory manager.
void readShot(void* context, ImInterface*, int64_t frame) {
    auto* s = static_cast<Shot*>(context);
    if (frame != 164) return;
    s->read = testkit::readGoldenPicture(s->files[0], &s->splashShot) &&
              testkit::readGoldenPicture(s->files[3], &s->menuShot) &&
              testkit::readGoldenPicture(std::string(AIRHOST_GAME_DIR) + "/Splash.bmp", &s->splash) &&
              testkit::readGoldenPicture(std::string(AIRHOST_GAME_DIR) + "/MainMenu.bmp", &s->menu);
}

// A rectangle of a picture.
testkit::Picture part(const testkit::Picture& from, int left, int top, int right, int bottom) {
    testkit::Picture to;
    to.width = right - left;
    to.height = bottom - top;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) to.pixels.push_back(from.at(x, y));
    return to;
}

TEST(HostMenus, AHeadlessRunOfTheSampleGameShowsTheSplashThenTheMainMenu) {
    testkit::TempDir dir, game;
    linkSampleGame(game);
    dir.write("key.txt", "frame 45 key tap SPACE\n");  // the splash moves on
    HostOptions options;
    options.gameDir = game.path();
    options.headless = true;
    options.frames = 165;
    options.screenshotEvery = 40;
    options.inputFile = dir.file("key.txt");
    Shot pictures;
    for (int i = 0; i < 4; ++i) pictures.files.push_back(shotFile(game.file("Screenshots"), i));
    HostHooks hooks;
    hooks.frame = readShot;
    hooks.context = &pictures;
    ASSERT_EQ(runHost(options, hooks), 0);
    ASSERT_TRUE(pictures.read);
    for (const auto& [shot, picture] :
         {std::pair{&pictures.splashShot, &pictures.splash}, std::pair{&pictures.menuShot, &pictures.menu}}) {
        ASSERT_EQ(shot->width, picture->width);
        ASSERT_EQ(shot->height, picture->height);
    }
    // The splash picture left of the middle, then the main menu's background at full brightness left
    // of its items (its painted buttons' frames and icons are part of it); 16-bit colour makes the
    // few differences.
    const testkit::Picture splashLeft = part(pictures.splashShot, 0, 0, 240, pictures.splashShot.height);
    EXPECT_LT(testkit::countDifferentPixels(splashLeft,
                                            part(pictures.splash, 0, 0, 240, pictures.splash.height), 8),
              splashLeft.pixels.size() / 100);
    const testkit::Picture& shot = pictures.menuShot;
    const testkit::Picture left = part(shot, 0, 0, 100, shot.height);
    EXPECT_LT(testkit::countDifferentPixels(left, part(pictures.menu, 0, 0, 100, shot.height), 8),
              left.pixels.size() / 100);
    // The painted buttons carry their labels right of their icons, drawn over the picture.
    for (int top : {215, 305}) {
        const testkit::Picture label = part(shot, 110, top, 240, top + 30);
        EXPECT_GT(testkit::countDifferentPixels(label, part(pictures.menu, 110, top, 240, top + 30), 24),
                  100u)
            << "the label of the painted button at " << top;
    }
}

// The screenshots of a run in a linked game folder of its own.
struct RunShots {
    testkit::TempDir game;
    int64_t every = 1;
    explicit RunShots(int64_t interval) : every(interval) { linkSampleGame(game); }
    // The shot taken at a frame, a multiple of the interval.
    std::string at(int64_t frame) const {
        return shotFile(game.file("Screenshots"), static_cast<int>(frame / every) - 1);
    }
};

// A walk through the sample game's system menu: the pictures it reads while the core runs, the frames
// it saw and what the log said.
struct SystemWalk {
    const RunShots* shots = nullptr;
    testkit::Picture shot, pulldown, menu;
    bool read = false;
    int64_t frames = 0;
    std::vector<std::string> log;
    // The credits: the frame their page turned, the two shots compared, a quit posted.
    int64_t turnedAt = -1, beforeFrame = -1, afterFrame = -1;
    testkit::Picture before, after, credits;
    bool quitPosted = false;
};

void keepWalkLine(void* context, const char* line) {
    auto* walk = static_cast<SystemWalk*>(context);
    walk->log.emplace_back(line);
    if (walk->turnedAt < 0 && walk->log.back() == "Credits: page at row 30") walk->turnedAt = walk->frames;
}

bool logged(const SystemWalk& walk, const std::string& line) {
    return std::find(walk.log.begin(), walk.log.end(), line) != walk.log.end();
}

int walkSampleGame(const std::string& script, const RunShots& shots, HostHooks hooks, SystemWalk& walk) {
    testkit::TempDir dir;
    dir.write("walk.txt", script);
    HostOptions options;
    options.gameDir = shots.game.path();
    options.headless = true;
    options.seconds = 60;
    options.screenshotEvery = shots.every;
    options.inputFile = dir.file("walk.txt");
    walk.shots = &shots;
    hooks.context = &walk;
    debugLogSetSink(keepWalkLine, &walk);
    const int code = runHost(options, hooks);
    debugLogSetSink(nullptr, nullptr);
    return code;
}

// The sample's splash ends on a key, Escape on the main menu opens the system menu over it (shot at
// frame 160), and its Quit row ends the game: the run ends by itself with 0.
TEST(HostMenus, TheSampleSystemMenuOpensOnEscapeAndItsQuitEndsTheGame) {
    SystemWalk walk;
    const RunShots shots(40);
    HostHooks hooks;
    hooks.frame = [](void* context, ImInterface*, int64_t frame) {
        auto* w = static_cast<SystemWalk*>(context);
        w->frames = frame + 1;
        if (frame != 165) return;
        const std::string game = AIRHOST_GAME_DIR;
        w->read = testkit::readGoldenPicture(w->shots->at(160), &w->shot) &&
                  testkit::readGoldenPicture(game + "/SystemMenu.bmp", &w->pulldown);
    };
    const std::string script = "frame 45 key tap SPACE\n"
                               "frame 100 key tap ESCAPE\n"
                               "frame 170 mouse move 0 93\n"  // from 387,287 onto the fifth row
                               "frame 180 mouse tap 0\n";
    EXPECT_EQ(walkSampleGame(script, shots, hooks, walk), 0);
    EXPECT_LT(walk.frames, 400) << "the quit ended the run, well before the time limit";
    EXPECT_TRUE(logged(walk, "System menu: item 5"));
    ASSERT_TRUE(walk.read);
    // The pulldown at 270,200 (inside its keyed corners, left of the centred labels) is its picture.
    const testkit::Picture shown = part(walk.shot, 276, 206, 300, 434);
    EXPECT_LT(testkit::countDifferentPixels(shown, part(walk.pulldown, 6, 6, 30, 234), 8),
              shown.pixels.size() / 100);
}

// The credits from the system menu turn their page after eight seconds: a shot before and one after
// the turn show the credits' picture with different texts on it. The test ends the run once it has
// both.
TEST(HostMenus, TheSampleCreditsTurnAPage) {
    constexpr int64_t kEvery = 60;
    SystemWalk walk;
    const RunShots shots(kEvery);
    HostHooks hooks;
    hooks.frame = [](void* context, ImInterface* im, int64_t frame) {
        auto* w = static_cast<SystemWalk*>(context);
        w->frames = frame + 1;
        if (w->turnedAt < 0 || w->quitPosted) return;
        if (w->afterFrame < 0) {
            // The last shot at least one interval before the turn, the first a few frames after it.
            w->beforeFrame = (w->turnedAt / kEvery - 1) * kEvery;
            w->afterFrame = (w->turnedAt + 5 + kEvery - 1) / kEvery * kEvery;
        }
        if (frame <= w->afterFrame) return;
        const std::string game = AIRHOST_GAME_DIR;
        w->read = testkit::readGoldenPicture(w->shots->at(w->beforeFrame), &w->before) &&
                  testkit::readGoldenPicture(w->shots->at(w->afterFrame), &w->after) &&
                  testkit::readGoldenPicture(game + "/Credits.bmp", &w->credits);
        MnuInterface* mnu = nullptr;
        if (imGet(im, "MNU", &mnu) != 0 && mnu != nullptr) {
            mnu->mnuPostMessage(MENU_EXIT, 2);
            imRelease(im, "MNU", &mnu);
        }
        w->quitPosted = true;
    };
    const std::string script = "frame 45 key tap SPACE\n"
                               "frame 100 key tap ESCAPE\n"
                               "frame 170 mouse move 0 -27\n"  // from 387,287 onto the second row
                               "frame 180 mouse tap 0\n";
    EXPECT_EQ(walkSampleGame(script, shots, hooks, walk), 0);
    ASSERT_GE(walk.turnedAt, 0) << "the page never turned";
    ASSERT_TRUE(walk.read);
    ASSERT_EQ(walk.before.width, walk.credits.width);
    ASSERT_EQ(walk.after.width, walk.credits.width);
    // Mostly the credits' picture (the texts cover little of it) ...
    for (const testkit::Picture* shot : {&walk.before, &walk.after})
        EXPECT_LT(testkit::countDifferentPixels(*shot, walk.credits, 8), shot->pixels.size() / 10);
    // ... with other texts on it after the turn.
    EXPECT_GT(testkit::countDifferentPixels(walk.before, walk.after, 24), 1000u);
}

}  // namespace
}  // namespace host_menus_test
