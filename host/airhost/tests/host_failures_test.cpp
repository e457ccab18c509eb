// A run that fails says why on standard error, without a log file: copies of the sample game folder
// with a file, a module or a value taken away or spoiled, each run in-process with the exit code and
// the words a player reads. Full disks (a small memory file system) for the screenshots and the sound
// file. An orderly run frees every module it loaded without a word of one still held.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "host/airhost/tests/spoilt_game.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/im.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/small_tmpfs.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using spoiltgame::countOf;
using spoiltgame::edited;
using spoiltgame::expectSaidInOrder;
using spoiltgame::folderInPlaceOf;
using spoiltgame::GameRun;
using spoiltgame::linkGame;
using spoiltgame::makeGame;
using spoiltgame::replaced;
using spoiltgame::replacedIn;
using spoiltgame::runCaptured;
using spoiltgame::runGame;
using spoiltgame::sampleFile;
using spoiltgame::Spoilt;
using spoiltgame::without;

struct Case {
    const char* what;
    Spoilt spoilt;
    bool flight;
    int exitCode;
    std::vector<std::string> says;  // on standard error, in this order
};

TEST(HostFailures, EachFailureEndsTheRunWithItsCodeAndSaysWhy) {
    const Case cases[] = {
        {"the menu start-up file is missing",
         replaced("Airhost.ini", edited("Airhost.ini", "MenuStartup=Menus.ini", "MenuStartup=Nope.ini")),
         false,
         1,
         {"Airhost: the menu start-up file Nope.ini is missing or cannot be read (Airhost.ini, [Airhost] "
          "MenuStartup)"}},
        {"the menu start-up file cannot be read",
         folderInPlaceOf("Menus.ini"),
         false,
         1,
         {"Airhost: the menu start-up file Menus.ini is missing or cannot be read"}},
        {"the menus cannot set their display mode",
         replaced("Menus.ini", edited("Menus.ini", "Width=800", "Width=-5")),
         false,
         1,
         {"Airhost: the menus could not start (Menus.ini):", "...unable to set the menu display mode -5 x "}},
        {"a module of [Modules] is missing",
         replaced("Airhost.ini",
                  edited("Airhost.ini", "Module013=Bindings", "Module013=Bindings\nModule014=Nosuch")),
         false,
         1,
         {"Airhost: the module Nosuch cannot be loaded: ", "Nosuch.so: not found",
          "Airhost: 1 module of [Modules] in Airhost.ini cannot be loaded; the run ends"}},
        {"a module of [Modules] is cut short",
         replaced("Shellui.so", sampleFile("Shellui.so").substr(0, 4096)),
         false,
         1,
         {"Airhost: the module Shellui cannot be loaded: ", "cut short", "the run ends"}},
        {"the flight start-up file is missing",
         without({"Flight.ini"}),
         true,
         1,
         {"Airhost: the flight could not be loaded:",
          "...flight engine start-up file Flight.ini not found!."}},
        {"the terrain field is missing",
         without({"Terrain/Selkie/SELKIE.HFD"}),
         true,
         1,
         {"Airhost: the flight could not be loaded:", "File SELKIE.HFD not found!",
          "...error while loading terrain!"}},
        {"the terrain descriptions are missing",
         without({"Terrain/Selkie/Selkie.ini", "Terrain/Gannet/Gannet.ini"}),
         true,
         1,
         {"Airhost: the terrain folder Terrain holds no terrain that can be flown:",
          "...terrain description Gannet.INI of the terrain folder Gannet not found",
          "...terrain description Selkie.INI of the terrain folder Selkie not found",
          "Airhost: the flight could not be loaded:", "...error while loading terrain!"}},
        {"a module of the flight is missing",
         without({"Theatre.so"}),
         true,
         1,
         {"Airhost: the mission module Theatre cannot be loaded: ", "Theatre.so: not found",
          "Airhost: the flight is not flown: 1 module of [MissionModules] in Airhost.ini cannot be loaded"}},
        {"the option file makes no picture",
         replaced("Options.ini",
                  replacedIn(edited("Options.ini", "DisplayWidth=", "DisplayWidth=0\r\nWidthWas="),
                             "DisplayHeight=", "DisplayHeight=-1\r\nHeightWas=")),
         true,
         0,
         {"Airhost: the option file Options.ini gives a display of 0 x -1 at 32 bits, which makes no "
          "picture; ",
          " at 32 bits is used"}},
        {"the option file is missing",
         without({"Options.ini"}),
         true,
         0,
         {"Airhost: the option file Options.ini cannot be read; the defaults are used"}},
        // The aircraft type makes the player's aircraft without a model: it stays where it was
        // placed, and the flight goes on.
        {"the player's model is missing", without({"Models/Swift/SWIFT1.LOD"}), true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        makeGame(dir, c.spoilt);
        const GameRun run = runGame(dir.path(), c.flight, 20);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        expectSaidInOrder(run.errors, c.says);
        EXPECT_EQ(countOf(run.output, "frames ran"), 1) << "the closing line: " << run.output;
    }
}

// What the control map held during a flight: the most controls seen in a frame and whether the
// pitch control was among them.
struct ControlsSeen {
    int32_t most = 0;
    bool pitch = false;
};

void countControls(void* context, ImInterface* im, int64_t) {
    auto* seen = static_cast<ControlsSeen*>(context);
    CtlInterface* ctl = nullptr;
    if (!imGet(im, "CTL", &ctl)) return;
    seen->most = std::max(seen->most, ctl->ctlGetNumControls());
    seen->pitch = seen->pitch || ctl->ctlFindControl("PITCH") >= 0;
    imRelease(im, "CTL", &ctl);
}

// A flight whose control map is missing loads the map "Default" as the options page does: made
// again from the template Default.bak, or the template itself when no copy can be made there; the
// player is told on standard error either way, and without a template that the flight has no controls.
TEST(HostFailures, AFlightWithoutItsControlMapUsesTheTemplateAndSaysSo) {
    const std::string bak = sampleFile("Controls/Default.bak");
    ASSERT_FALSE(bak.empty());
    struct MapCase {
        const char* what;
        Spoilt spoilt;
        bool controls;
        const char* made;  // "bak" when Controls/Default.INI is the template's copy afterwards, else ""
        std::vector<std::string> says;
    } cases[] = {
        {"the map is missing",
         without({"Controls/Default.ini"}),
         true,
         "bak",
         {"Airhost: the control map ", "Controls\\Default.ini is missing: ",
          "Controls\\Default.INI was made from Default.bak and its controls are used"}},
        {"the map cannot be made again",
         folderInPlaceOf("Controls/Default.ini"),
         true,
         "",
         {"Airhost: the control map ",
          "Controls\\Default.ini is missing: ", "Controls\\Default.INI could not be made from Default.bak",
          "; the controls of Default.bak are used"}},
        {"the template is missing too",
         without({"Controls/Default.ini", "Controls/Default.bak"}),
         false,
         "",
         {"Airhost: the control map ",
          "Controls\\Default.ini is missing, and so are Default.INI and Default.bak in ",
          ": the flight has no controls"}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        makeGame(dir, c.spoilt);
        HostOptions options = headlessFlight(dir, 12);
        ControlsSeen seen;
        HostHooks hooks;
        hooks.frame = countControls;
        hooks.context = &seen;
        testkit::CapturedOutput captured;
        const int exitCode = runHost(options, hooks);
        captured.restore();
        EXPECT_EQ(exitCode, 0) << captured.errors;
        expectSaidInOrder(captured.errors, c.says);
        EXPECT_EQ(countOf(captured.errors, "Airhost: the control map"), 1) << captured.errors;
        EXPECT_EQ(seen.pitch, c.controls);
        EXPECT_EQ(seen.most > 0, c.controls) << seen.most;
        if (std::string(c.made) == "bak") {
            EXPECT_TRUE(dir.read("Controls/Default.INI") == bak) << "a copy of the template";
        } else if (!fs::is_directory(dir.file("Controls/Default.ini"))) {
            EXPECT_FALSE(fs::exists(dir.file("Controls/Default.INI")));
        }
    }
}

// An option file whose display makes no picture flies at the defaults: the screenshot holds a
// picture, not the one colour of an empty viewport.
TEST(HostFailures, AnOptionFileWithoutAPictureFliesAtTheDefaults) {
    testkit::TempDir dir;
    makeGame(dir,
             replaced("Options.ini", edited("Options.ini", "DisplayWidth=", "DisplayWidth=0\r\nWidthWas=")));
    const GameRun run = runGame(dir.path(), true, 12, 10);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.file("Screenshots/shot00000.bmp"), &shot)) << run.output;
    std::set<uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
    EXPECT_GT(colours.size(), 16u) << "a picture of the flight";
}

// A full disk: the closing line counts the screenshots written, not those tried; a sound file that
// cannot be written whole ends the run with 2 and is removed, not left empty or cut.
TEST(HostFailures, AFullDiskIsSaidAndCounted) {
    struct Case {
        const char* what;
        int64_t diskBytes;
        bool sound;
        int exitCode;
        const char* says;     // on standard error
        const char* closing;  // on standard output
    } cases[] = {
        {"screenshots", 2 * 1024 * 1024, false, 0, "Airhost: ", "frames ran; 1 screenshot in "},
        {"sound file", 64 * 1024, true, 2,
         "could not be written whole (No space left on device); it is removed", "frames ran; no screenshots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::SmallTmpfs disk(c.diskBytes);
        if (!disk.available()) GTEST_SKIP() << "no small file system to fill: " << disk.reason();
        const std::string game = disk.path() + "/game";
        fs::create_directory(game);
        linkGame(AIRHOST_GAME_DIR, game, {});
        const std::string wav = disk.path() + "/mix.wav";
        const GameRun run = runGame(game, false, 90, c.sound ? 0 : 30, c.sound ? wav : "");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_NE(run.output.find(c.closing), std::string::npos) << run.output;
        if (!c.sound) {
            EXPECT_NE(run.output.find("; 2 could not be written"), std::string::npos) << run.output;
            EXPECT_EQ(countOf(run.errors, "Airhost: "), 1) << "said once: " << run.errors;
        }
        EXPECT_FALSE(fs::exists(wav));
    }
}

// The closing line counts the frames that ran, a single one in the singular.
TEST(HostFailures, TheClosingLineSaysOneFrameInTheSingular) {
    testkit::TempDir dir;
    makeGame(dir, {});
    for (const auto& [frames, closing] :
         {std::pair<int, const char*>{1, "Airhost: 1 frame ran; no screenshots\n"},
          std::pair<int, const char*>{2, "Airhost: 2 frames ran; no screenshots\n"}}) {
        const GameRun run = runGame(dir.path(), false, frames);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.output.find(closing), std::string::npos) << run.output;
    }
}

// An orderly run frees every module it loaded: the service modules go in the reverse order of their
// loading, so none is still held by one loaded after it.
TEST(HostFailures, AnOrderlyRunFreesEveryModule) {
    testkit::TempDir dir;
    makeGame(dir, {});
    testkit::CoreLog log(false);
    EXPECT_EQ(runGame(dir.path(), false, 5).exitCode, 0);
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("unable to free DLL library"), std::string::npos) << line;
        EXPECT_EQ(line.find("has reference count"), std::string::npos) << line;
    }
    EXPECT_TRUE(log.contains("Shellui DLL Deinitialized..."));
}

}  // namespace
