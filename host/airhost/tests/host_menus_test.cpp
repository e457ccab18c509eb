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
#include "support/menu_screen.h"
#include "testing/golden_picture.h"
#include "testing/temp_dir.h"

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

struct Shot {
    std::string file;  // the screenshot this run takes first
    testkit::Picture shot, menu;
    bool read = false;
};

// Screenshot numbers go on after the highest file already in the folder, so the run's first
// picture is the one after it.
std::string nextShotName(const std::string& folder) {
    int highest = -1;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 13 && name.rfind("shot", 0) == 0 && name.substr(9) == ".bmp")
            highest = std::max(highest, std::atoi(name.substr(4, 5).c_str()));
    }
    char name[32];
    std::snprintf(name, sizeof name, "/shot%05d.bmp", highest + 1);
    return folder + name;
}

// The pictures are read while the core runs: their memory comes from its memory manager.
void readShot(void* context, ImInterface*, int64_t frame) {
    auto* s = static_cast<Shot*>(context);
    if (frame != 44) return;
    s->read = testkit::readGoldenPicture(s->file, &s->shot) &&
              testkit::readGoldenPicture(std::string(AIRHOST_GAME_DIR) + "/MainMenu.bmp", &s->menu);
}

TEST(HostMenus, AHeadlessRunOfTheSampleGameShowsTheMainMenu) {
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.frames = 45;
    options.screenshotEvery = 40;
    Shot pictures;
    pictures.file = nextShotName(std::string(AIRHOST_GAME_DIR) + "/Screenshots");
    // The picture is the test's own: it does not stay among the player's screenshots.
    struct RemoveShot {
        std::string file;
        ~RemoveShot() {
            std::error_code ec;
            fs::remove(file, ec);
        }
    } removeShot{pictures.file};
    HostHooks hooks;
    hooks.frame = readShot;
    hooks.context = &pictures;
    ASSERT_EQ(runHost(options, hooks), 0);
    ASSERT_TRUE(pictures.read);
    const testkit::Picture& shot = pictures.shot;
    ASSERT_EQ(shot.width, pictures.menu.width);
    ASSERT_EQ(shot.height, pictures.menu.height);
    // The background at full brightness left of the menu's items (its painted buttons' frames and
    // icons are part of it); 16-bit colour makes the few differences.
    auto part = [](const testkit::Picture& from, int left, int top, int right, int bottom) {
        testkit::Picture to;
        to.width = right - left;
        to.height = bottom - top;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) to.pixels.push_back(from.at(x, y));
        return to;
    };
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

}  // namespace
