// The sample game's scripted patrol flown without the menus (`Airhost --headless --flight --mission
// ScriptedPatrol`): the mission control reads the mission's script, its rules fire within the first
// seconds of the flight (a minute skipped among them) and the run ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(HostScript, TheScriptedPatrolFiresItsRulesAndSkipsAMinute) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = 300;
    options.screenshotEvery = 100;
    options.mission = "ScriptedPatrol";
    ASSERT_EQ(runHost(options), 0);
    EXPECT_EQ(countStarting(log, "Mission script ScriptedPatrol.MSR: 6 rules, 5 variables"), 1);
    EXPECT_EQ(countStarting(log, "Mission script rule "), 6) << "every rule fires, once";
    EXPECT_EQ(countStarting(log, "Time skip from 4.0 s to 64.0 s"), 1);
    EXPECT_EQ(countStarting(log, "Mission script rule 6 fired at 64."), 1) << "the last rule after the skip";
    EXPECT_EQ(countStarting(log, "Unable to load sound"), 0) << "the briefing's speech found";
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("Unknown"), std::string::npos) << line;
        EXPECT_EQ(line.find("not understood"), std::string::npos) << line;
        EXPECT_EQ(line.find("has reference count"), std::string::npos) << line;
    }
    EXPECT_GE(
        std::distance(fs::directory_iterator(fs::path(dir.path()) / "Screenshots"), fs::directory_iterator{}),
        3);
}

// The strike's summary, built from the summary texts before the flight, names its target area; the
// scripted patrol keeps the summary its file gives.
TEST(HostScript, TheLoadedMissionsSummaryIsLogged) {
    struct Case {
        const char* mission;
        const char* summary;
    };
    const Case cases[] = {
        {"SelkieStrike", "Rubha Missile Site"},
        {"ScriptedPatrol", "Mission summary: Patrol the southern sea and listen for your orders."},
    };
    for (const Case& c : cases) {
        testkit::TempDir dir;
        linkSampleGame(dir);
        testkit::CoreLog log(false);
        HostOptions options;
        options.gameDir = dir.path();
        options.headless = true;
        options.flight = true;
        options.frames = 2;
        options.mission = c.mission;
        ASSERT_EQ(runHost(options), 0) << c.mission;
        const auto line = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
            return l.compare(0, 17, "Mission summary: ") == 0;
        });
        ASSERT_NE(line, log.lines.end()) << c.mission;
        EXPECT_NE(line->find(c.summary), std::string::npos) << *line;
    }
}

}  // namespace
