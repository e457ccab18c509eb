// Copies of the sample game folder with files taken away or spoilt (as links, the spoilt files
// written in their place), and in-process host runs whose standard output and error are kept
// (captured_output.h): the host tests of what a player reads when something is wrong.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/airhost/host_program.h"
#include "host/airhost/tests/captured_output.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace spoiltgame {

namespace fs = std::filesystem;

// The sample game's files as links in `to`. A folder on the way to a path of `cut` is made as a
// folder of its own whose entries are links, and the paths of `cut` are left out ("/" separated,
// relative to the game folder). The game's screenshots are left out.
inline void linkGame(const fs::path& from, const fs::path& to, const std::set<std::string>& cut,
                     const std::string& relative = "") {
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        const std::string path = relative.empty() ? name : relative + "/" + name;
        if (path == "Screenshots" || cut.count(path) != 0) continue;
        const bool onTheWay = std::any_of(cut.begin(), cut.end(),
                                          [&](const std::string& c) { return c.rfind(path + "/", 0) == 0; });
        if (onTheWay && entry.is_directory()) {
            fs::create_directory(to / name);
            linkGame(entry.path(), to / name, cut, path);
        } else {
            testkit::linkGameEntry(entry.path(), to);
        }
    }
}

inline std::string sampleFile(const std::string& name) {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A text with its first `from` replaced.
inline std::string replacedIn(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A sample file with one text replaced.
inline std::string edited(const std::string& name, const std::string& from, const std::string& to) {
    return replacedIn(sampleFile(name), from, to);
}

struct Spoilt {
    std::set<std::string> cut;                                 // sample files left out
    std::vector<std::pair<std::string, std::string>> written;  // files written in their place
    std::vector<std::string> folders;                          // folders made in their place
};

inline Spoilt without(std::set<std::string> files) {
    Spoilt s;
    s.cut = std::move(files);
    return s;
}

inline Spoilt replaced(const std::string& file, const std::string& text) {
    Spoilt s;
    s.cut = {file};
    s.written = {{file, text}};
    return s;
}

inline Spoilt folderInPlaceOf(const std::string& file) {
    Spoilt s;
    s.cut = {file};
    s.folders = {file};
    return s;
}

// The files and folders made in the copy are left out of its links too, so that the folders on their
// way are real folders of the copy: a file written through a linked folder would land in the sample
// game itself.
inline void makeGame(const testkit::TempDir& dir, const Spoilt& spoilt) {
    std::set<std::string> cut = spoilt.cut;
    for (const auto& written : spoilt.written) cut.insert(written.first);
    cut.insert(spoilt.folders.begin(), spoilt.folders.end());
    linkGame(AIRHOST_GAME_DIR, dir.path(), cut);
    for (const auto& [name, text] : spoilt.written) dir.write(name, text);
    for (const std::string& folder : spoilt.folders) fs::create_directories(dir.file(folder));
}

using GameRun = testkit::HostRunResult;

// A run of the host in-process with its standard output and error kept.
inline GameRun runCaptured(const HostOptions& options) { return testkit::runHostCaptured(options); }

inline GameRun runGame(const std::string& folder, bool flight, int frames, int screenshotEvery = 0,
                       const std::string& soundWav = "") {
    HostOptions options;
    options.gameDir = folder;
    options.headless = true;
    options.flight = flight;
    options.frames = frames;
    options.screenshotEvery = screenshotEvery;
    options.soundWav = soundWav;
    return runCaptured(options);
}

inline int countOf(const std::string& text, const std::string& part) { return testkit::timesIn(text, part); }

// Each of the words is said in the text, in this order.
inline void expectSaidInOrder(const std::string& text, const std::vector<std::string>& words) {
    size_t at = 0;
    for (const std::string& said : words) {
        const size_t found = text.find(said, at);
        EXPECT_NE(found, std::string::npos) << "\"" << said << "\" not said in:\n" << text;
        if (found != std::string::npos) at = found + said.size();
    }
}

}  // namespace spoiltgame
