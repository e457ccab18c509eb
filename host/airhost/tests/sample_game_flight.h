// What the host's flight tests share: the sample game linked into a test folder (as it ships, or
// with missions of the test's own, or without its head-up display and subtitles), a headless flight
// of it to a frame limit, and look-ups in the run's log.
#pragma once

#include "host/airhost/host_program.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// A headless flight of the game in the folder, to the frame limit.
inline HostOptions headlessFlight(const testkit::TempDir& dir, int frames) {
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = frames;
    return options;
}

// The index of the first line that equals text, -1 when none.
inline int lineOf(const testkit::CoreLog& log, const std::string& text) {
    auto it = std::find(log.lines.begin(), log.lines.end(), text);
    return it == log.lines.end() ? -1 : static_cast<int>(it - log.lines.begin());
}

// The number of lines that start with head.
inline int countStarting(const testkit::CoreLog& log, const std::string& head) {
    return static_cast<int>(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [&head](const std::string& line) { return line.compare(0, head.size(), head) == 0; }));
}

// Whether the run ended with an interface still held.
inline bool anyHeld(const testkit::CoreLog& log) {
    return std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("has reference count") != std::string::npos;
    });
}

// The sample game as it ships, its files as links (its screenshots left out).
inline void linkSampleGame(const testkit::TempDir& dir) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "Screenshots") testkit::linkGameEntry(entry.path(), dir.path());
    }
}

// The sample game with its missions folder made of links and the test's own mission files.
inline void linkSampleGameWithMissions(const testkit::TempDir& dir,
                                       const std::vector<std::pair<std::string, std::string>>& missions) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "Screenshots" && name != "Missions") testkit::linkGameEntry(entry.path(), dir.path());
    }
    fs::create_directory(fs::path(dir.path()) / "Missions");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(AIRHOST_GAME_DIR) / "Missions"))
        fs::create_symlink(entry.path(), fs::path(dir.path()) / "Missions" / entry.path().filename());
    for (const auto& [name, text] : missions) dir.write("Missions/" + name, text);
}

// The linked game's flight start-up file replaced by a copy that names no head-up display, and its
// options by a copy without the radio's subtitles, for tests that read the sky and the ground in
// pictures the display's lines and boxes or the subtitles' text would cover.
inline void withoutHeadUpDisplay(const testkit::TempDir& dir) {
    namespace fs = std::filesystem;
    testkit::withoutSubtitles(AIRHOST_GAME_DIR, dir.path());
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Flight.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string flight = text.str();
    const size_t at = flight.find("HUDDLL=HUD");
    ASSERT_NE(at, std::string::npos);
    flight.replace(at, 10, "HUDDLL=");
    fs::remove(fs::path(dir.path()) / "Flight.ini");
    dir.write("Flight.ini", flight);
}

// Where mission control logged the player in a frame, with the frame's simulated time.
struct PlayerFix {
    int frame = 0;
    double time = 0;
    double position[3] = {};
    double speed = 0;  // the aircraft's own airspeed along its nose
};

inline std::vector<PlayerFix> playerFixes(const testkit::CoreLog& log) {
    std::vector<PlayerFix> fixes;
    for (const std::string& line : log.lines) {
        PlayerFix f;
        if (std::sscanf(line.c_str(), "Mission control: frame %d, time %lf, player at %lf %lf %lf, speed %lf",
                        &f.frame, &f.time, &f.position[0], &f.position[1], &f.position[2], &f.speed) == 6)
            fixes.push_back(f);
    }
    return fixes;
}

// The linked game's options replaced by a copy with [MiscOptions] ForceAIPilot=1: the player's aircraft
// is flown by its own AI pilot.
inline void withForcedAIPilot(const testkit::TempDir& dir) {
    testkit::editOptions(AIRHOST_GAME_DIR, dir.path(), [](std::string& options) {
        const bool crlf = options.find("\r\n") != std::string::npos;
        const std::string eol = crlf ? "\r\n" : "\n";
        const size_t at = options.find("[MiscOptions]" + eol);
        if (at == std::string::npos)
            options += eol + "[MiscOptions]" + eol + "ForceAIPilot=1" + eol;
        else
            options.insert(at + 13 + eol.size(), "ForceAIPilot=1" + eol);
    });
}

// The linked game's display made small (testkit::withSmallDisplay), for flights read from the log.
inline void withSmallDisplay(const testkit::TempDir& dir) {
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
}
