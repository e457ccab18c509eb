// Copies of the sample game folder with files taken away or spoilt (as links, the spoilt files
// written in their place), and in-process host runs whose standard output and error are kept: the
// host tests of what a player reads when something is wrong.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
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
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace spoiltgame {

namespace fs = std::filesystem;

// Standard output and standard error of the scope, kept in files and read back at its end.
class CapturedOutput {
public:
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int stream : {1, 2}) {
            saved_[stream - 1] = ::dup(stream);
            const int file =
                ::open(dir_.file(std::to_string(stream)).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
            ::dup2(file, stream);
            ::close(file);
        }
    }
    ~CapturedOutput() { restore(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Ends the capture; the output and the errors written.
    void restore() {
        if (saved_[0] < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        for (int stream : {1, 2}) {
            ::dup2(saved_[stream - 1], stream);
            ::close(saved_[stream - 1]);
            saved_[stream - 1] = -1;
        }
        output = dir_.read("1");
        errors = dir_.read("2");
    }
    std::string output;
    std::string errors;

private:
    testkit::TempDir dir_;
    int saved_[2] = {-1, -1};
};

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

inline void makeGame(const testkit::TempDir& dir, const Spoilt& spoilt) {
    linkGame(AIRHOST_GAME_DIR, dir.path(), spoilt.cut);
    for (const auto& [name, text] : spoilt.written) dir.write(name, text);
    for (const std::string& folder : spoilt.folders) fs::create_directories(dir.file(folder));
}

struct GameRun {
    int exitCode = -1;
    std::string output, errors;
};

// A run of the host in-process with its standard output and error kept.
inline GameRun runCaptured(const HostOptions& options) {
    GameRun run;
    CapturedOutput captured;
    run.exitCode = runHost(options);
    captured.restore();
    run.output = captured.output;
    run.errors = captured.errors;
    return run;
}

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

inline int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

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
