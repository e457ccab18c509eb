// What the host tests that walk the sample menus share: a sample game folder of the test's own (the
// option file copied, the pilot folder copied by linkGameEntry), a headless run driven by an input
// script with screenshots read while the core runs, the run's log, and a script builder whose mouse
// moves are relative.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/airhost/host_program.h"
#include "host/core/debug_log.h"
#include "host/core/random_table.h"
#include "support/pilot_profile.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/temp_dir.h"

namespace menuwalk {

namespace fs = std::filesystem;

inline constexpr int64_t kShotEvery = 20;

// The sample game linked into a folder of its own, with a copy of the option file (the screen saves
// it) and of the pilot folder.
inline void sampleGameWithOwnOptions(const testkit::TempDir& game) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots") continue;
        if (name == "Options.ini")
            fs::copy_file(entry.path(), fs::path(game.path()) / name);
        else
            testkit::linkGameEntry(entry.path(), game.path());
    }
}

// The game's base screen made to type its lines one a frame and to stay until a key or click moves
// it on, so that a walk's pictures show it whole and its typewriter draws the same random sounds in
// every run.
inline void baseScreenTypedAtOnce(const testkit::TempDir& game) {
    fs::remove(game.file("Airfieldpage.ini"));
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Airfieldpage.ini", std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    std::string base = read.str();
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"TypeRate=30", "TypeRate=0"}, {"Timer=2500", "Timer=600000"}}) {
        const size_t at = base.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        base.replace(at, from.size(), to);
    }
    std::ofstream(game.file("Airfieldpage.ini"), std::ios::binary) << base;
}

struct Walk {
    std::string shots;            // the screenshot folder
    std::vector<int64_t> wanted;  // frames whose screenshots are read while the core runs
    std::vector<testkit::Picture> pictures;
    std::vector<std::string> log;
    int64_t frames = 0;
    // The run's --seed (where the modules would seed from the clock), so that a campaign, a generated
    // mission or a flight comes out the same in every run; -1: the clock's own.
    int64_t seed = 1;
    // Called at the start of every frame with the core's interface manager: a test that reads a
    // module's state while the run goes on.
    std::function<void(ImInterface* im, int64_t frame)> each;
    // The frames between screenshots (the wanted frames are among them).
    int64_t every = kShotEvery;
};

inline std::string shotAt(const Walk& walk, int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/shot%05d.bmp", static_cast<int>(frame / walk.every) - 1);
    return walk.shots + name;
}

inline void keepLine(void* context, const char* line) { static_cast<Walk*>(context)->log.emplace_back(line); }

// Pictures are read while the core runs: their memory comes from its memory manager.
inline void onFrame(void* context, ImInterface* im, int64_t frame) {
    auto* walk = static_cast<Walk*>(context);
    walk->frames = frame + 1;
    if (walk->each) walk->each(im, frame);
    for (size_t i = 0; i < walk->wanted.size(); ++i)
        if (frame == walk->wanted[i] + 2)
            testkit::readGoldenPicture(shotAt(*walk, walk->wanted[i]), &walk->pictures[i]);
}

// start: the options of the run besides the game, the script, the frames and the screenshots (a
// trial that leads into the menus, for example).
inline int runWalk(const testkit::TempDir& game, const std::string& script, int64_t frames, Walk& walk,
                   const HostOptions& start = HostOptions()) {
    testkit::TempDir dir;
    dir.write("walk.txt", script);
    HostOptions options = start;
    options.gameDir = game.path();
    options.headless = true;
    options.frames = frames;
    options.screenshotEvery = walk.every;
    options.inputFile = dir.file("walk.txt");
    if (options.seed < 0) options.seed = walk.seed;
    walk.shots = game.file("Screenshots");
    walk.pictures.resize(walk.wanted.size());
    HostHooks hooks;
    hooks.frame = onFrame;
    hooks.context = &walk;
    debugLogSetSink(keepLine, &walk);
    // A wait line of a walk waits on the run's own state, which its frame limit bounds: however long a
    // busy machine takes to get there, it is not given up on by the clock.
    const char* kWait = "AIRHOST_SCRIPT_WAIT_SECONDS";
    const char* previous = std::getenv(kWait);
    const std::string kept = previous != nullptr ? previous : "";
    setenv(kWait, "86400", 1);
    const int code = runHost(options, hooks);
    if (previous != nullptr)
        setenv(kWait, kept.c_str(), 1);
    else
        unsetenv(kWait);
    debugLogSetSink(nullptr, nullptr);
    return code;
}

inline size_t logged(const Walk& walk, const std::string& part) {
    return static_cast<size_t>(
        std::count_if(walk.log.begin(), walk.log.end(),
                      [&part](const std::string& line) { return line.find(part) != std::string::npos; }));
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game folder's first pilot as its file holds it (a record of zeros when the file is not whole).
inline PilotProfile firstPilot(const testkit::TempDir& game) {
    PilotProfile p{};
    const std::string bytes = fileText(game.file("Pilots/Pilot001.plt"));
    EXPECT_EQ(bytes.size(), kPilotProfileSize);
    if (bytes.size() == kPilotProfileSize)
        pilotProfileDecode(reinterpret_cast<const uint8_t*>(bytes.data()), p);
    return p;
}

// An input script whose mouse moves are relative: the menus' cursor starts at 387,287 of the
// 800 x 600 menus (each run of the menus, also after a flight: `recentre`), and `to` moves it onto a
// point.
class Script {
public:
    Script& line(int frame, const std::string& event) {
        text_ += "frame " + std::to_string(frame) + " " + event + "\n";
        return *this;
    }
    Script& to(int frame, int x, int y) {
        line(frame, "mouse move " + std::to_string(x - x_) + " " + std::to_string(y - y_));
        x_ = x;
        y_ = y;
        return *this;
    }
    // The mouse pushed into the top left corner: later moves count from 0,0 exactly.
    Script& home(int frame) {
        line(frame, "mouse move -4000 -4000");
        x_ = y_ = 0;
        return *this;
    }
    Script& recentre() {
        x_ = 387;
        y_ = 287;
        return *this;
    }
    Script& click(int frame, int x, int y) { return to(frame, x, y).line(frame + 2, "mouse tap 0"); }
    // A drop-down list: opened by a click on its field, then Home, Down steps and Return (scan codes).
    Script& choose(int frame, int x, int y, int downs) {
        click(frame, x, y).line(frame + 6, "key tap 0xC7");
        for (int i = 0; i < downs; ++i) line(frame + 8 + 2 * i, "key tap 0xD0");
        return line(frame + 8 + 2 * downs, "key tap 0x1C");
    }
    // Holds until the file holds the text (frames go on; the next frames count from there).
    Script& wait(const std::string& file, const std::string& text) {
        text_ += "wait \"" + file + "\" \"" + text + "\"\n";
        return *this;
    }
    // Frames counted from the line before: a relative move onto a point, a click there.
    Script& after(int frames, const std::string& event) {
        text_ += "frame +" + std::to_string(frames) + " " + event + "\n";
        return *this;
    }
    Script& moveAfter(int frames, int x, int y) {
        after(frames, "mouse move " + std::to_string(x - x_) + " " + std::to_string(y - y_));
        x_ = x;
        y_ = y;
        return *this;
    }
    Script& clickAfter(int frames, int x, int y) { return moveAfter(frames, x, y).after(2, "mouse tap 0"); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    int x_ = 387, y_ = 287;
};

// The way to the single-mission screen: the splash ends on a key, the main menu's single-mission
// button.
inline Script toTheScreen() {
    Script s;
    s.line(45, "key tap SPACE").click(110, 410, 508);
    return s;
}

// On the set-up page: the mission type (STRIKE, the Swift's second), noon, clear weather; then the
// mouse off the items for the picture.
inline Script& withChoices(Script& s) {
    return s
        .click(240, 370, 91)  // the set-up tab
        .choose(300, 200, 347, 1)
        .choose(330, 560, 167, 3)
        .choose(360, 560, 247, 1)
        .to(375, 790, 590);
}

}  // namespace menuwalk
