// The outcome of a flight without the menus: the host logs every flight's status and the player's
// results, prints the player's line on standard output and adds the mission to the current pilot's
// record, as the debriefing's "continue" would. The game folder's pilot may have flown before (a
// player who ran the game): the record is compared with what it held before the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "host/airhost/host_flight.h"
#include "host/airhost/host_program.h"
#include "host/airhost/tests/menu_walk.h"
#include "host/core/interface_manager.h"
#include "support/pilot_profile.h"
#include "testing/core_bringup.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/recording_msn.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void copyGame(const testkit::TempDir& dir) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR))
        if (entry.path().filename() != "Screenshots") testkit::linkGameEntry(entry.path(), dir.path());
}

// The outcome line of one headless flight of the mission (with the input script, when given), and
// the run's exit code.
std::string fly(const testkit::TempDir& dir, const char* mission, int frames, int* code,
                const std::string& input = "") {
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = frames;
    options.mission = mission;
    options.inputFile = input;
    options.seed = 1;
    testing::internal::CaptureStdout();
    *code = runHost(options);
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t at = out.find("Airhost: Outcome: ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

TEST(HostFlightOutcome, TheShortHopIsAchievedAndEachRunAddsToThePilotsRecord) {
    testkit::TempDir dir;
    copyGame(dir);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
    const PilotProfile before = menuwalk::firstPilot(dir);
    testkit::CoreLog log(false);
    int code = -1;
    std::string line = fly(dir, "ShortHop", 600, &code);
    ASSERT_EQ(code, 0);
    // Past the buoy with the whole flight: value 100 above OutstandingRating 90, no loss.
    EXPECT_EQ(
        line,
        "Airhost: Outcome: player's flight 1 achieved, result value 100; rating 3 (outstanding success), "
        "score 2000, fate 0, promotion 0");
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "Airhost: outcome of flight 1: achieved, result value 100, 1 of 1 alive"),
              log.lines.end());
    const PilotProfile once = menuwalk::firstPilot(dir);
    EXPECT_EQ(once.statistics.flights, before.statistics.flights + 1);
    EXPECT_EQ(once.statistics.successfulFlights, before.statistics.successfulFlights + 1);
    EXPECT_EQ(once.statistics.score, before.statistics.score + 2000);
    EXPECT_EQ(once.totalScore, before.totalScore + 2000);
    EXPECT_EQ(once.rank, before.rank) << "the next rank of [PR] asks for three successful missions";
    // This flight's time: the record's time less what the folder's pilot had flown before.
    const int seconds = (once.statistics.flightMinutes - before.statistics.flightMinutes) * 60 +
                        once.statistics.flightSeconds - before.statistics.flightSeconds;
    EXPECT_GT(seconds, 5);
    EXPECT_LT(seconds, 60);
    EXPECT_STREQ(once.services[0].serviceName, "Northern Air Arm");
    EXPECT_EQ(once.services[0].flights, before.services[0].flights + 1);
    EXPECT_EQ(once.services[0].score, before.services[0].score + 2000);
    EXPECT_STREQ(once.statistics.lastAircraft, "Swift");
    // A second run adds again.
    line = fly(dir, "ShortHop", 600, &code);
    ASSERT_EQ(code, 0);
    const PilotProfile twice = menuwalk::firstPilot(dir);
    EXPECT_EQ(twice.statistics.flights, before.statistics.flights + 2);
    EXPECT_EQ(twice.statistics.score, before.statistics.score + 4000);
    EXPECT_EQ(twice.services[0].flights, before.services[0].flights + 2);
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "Pilots" / "Pilot001.plt.new"));
}

TEST(HostFlightOutcome, AStrikeStoppedEarlyFailsWithNothingDone) {
    testkit::TempDir dir;
    copyGame(dir);
    const PilotProfile before = menuwalk::firstPilot(dir);
    int code = -1;
    const std::string line = fly(dir, "SelkieStrikeAir", 30, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(
        line.rfind("Airhost: Outcome: player's flight 1 failed, result value 0; rating 0 (failure), score 0",
                   0),
        0u)
        << line;
    EXPECT_EQ(menuwalk::firstPilot(dir).statistics.flights, before.statistics.flights + 1);
}

// A lone Swift 80 m over the sea south of Selkie, on the friendly side of the front, flying north.
const char* const kLowOverTheSea =
    "[MissionHeader]\nAircraftType=Swift\nMissionMap=Selkie\nStartTime=10:30:00\nStartDate=6/21/1956\n"
    "MissionType=TRAINING\nMissionSummary=Low over the sea.\n"
    "[MissionData]\nPlayerMissionID=1\nPlayerPositionID=1\nMissionNumber=3\n"
    "[Weather]\nWeatherType=CLEAR\nStartWindDirection=270\nStartWindSpeed=3\n"
    "[AircraftMission001]\nAircraftType=Swift\nNation=Northern Air Arm\nName=Kestrel\nMissionType=TRAINING\n"
    "ObjectiveID=1\nRatingForSuccess=50\nSize=1\nPosition=16000,12500,80\nHeading=0\nSpeed=120\n"
    "Alignment=FRIENDLY\nSquadron=VF-21\nWaypoint[01].Position=16000,14000,80\nWaypoint[01].Size=500\n"
    "Waypoint[01].Speed=120\n";

// The index of the first line of the log that starts with head, -1 when none.
int lineStarting(const testkit::CoreLog& log, const std::string& head) {
    for (size_t i = 0; i < log.lines.size(); ++i)
        if (log.lines[i].compare(0, head.size(), head) == 0) return static_cast<int>(i);
    return -1;
}

// The pilot ejects (Ctrl+E) low over the sea on the friendly side, where he would be picked up
// (fate 0), and his Swift, left to itself, falls on into the sea before the flight ends: its crash,
// logged after the ejection, leaves the pilot lost with his aircraft (fate 4), the flight fails for
// the loss and the pilot's record counts it.
TEST(HostFlightOutcome, AnAircraftThatCrashesAfterItsPilotEjectedIsLostWithHim) {
    testkit::TempDir dir;
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "Screenshots" && name != "Missions") testkit::linkGameEntry(entry.path(), dir.path());
    }
    dir.write("Missions/LowOverTheSea.MSN", kLowOverTheSea);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
    dir.write("eject.txt", "frame 10 key down LCONTROL\nframe 11 key tap E\nframe 13 key up LCONTROL\n");
    const PilotProfile before = menuwalk::firstPilot(dir);
    testkit::CoreLog log(false);
    int code = -1;
    // The flight ends by itself some seconds after the ejection; the frame limit is only a bound.
    const std::string line = fly(dir, "LowOverTheSea", 3000, &code, dir.file("eject.txt"));
    ASSERT_EQ(code, 0);
    const int ejected = lineStarting(log, "Planemodel: the crew of aircraft ");
    const int crashed = lineStarting(log, "Planemodel: aircraft ");
    ASSERT_GE(ejected, 0) << "the pilot ejected";
    ASSERT_GT(crashed, ejected) << "and then his aircraft crashed";
    EXPECT_NE(log.lines[crashed].find(" crashed at "), std::string::npos) << log.lines[crashed];
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find(" crashed at ") != std::string::npos; }),
              1)
        << "one crash";
    EXPECT_EQ(line.rfind("Airhost: Outcome: player's flight 1 failed, ", 0), 0u) << line;
    EXPECT_NE(line.find(", fate 4, promotion 0"), std::string::npos) << line;
    EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                           [](const std::string& l) {
                               return l.rfind("Airhost: outcome of flight 1: failed, ", 0) == 0 &&
                                      l.find(", 0 of 1 alive") != std::string::npos;
                           }),
              log.lines.end());
    const PilotProfile after = menuwalk::firstPilot(dir);
    EXPECT_EQ(after.statistics.flights, before.statistics.flights + 1);
    EXPECT_EQ(after.statistics.flightsWithLosses, before.statistics.flightsWithLosses + 1) << "lost";
    EXPECT_EQ(after.statistics.successfulFlights, before.statistics.successfulFlights);
}

// After a flight the menus open on the loaded mission control's next screen (its debriefing), else on
// the start menu.
TEST(HostMenuAfterFlight, TheMissionControlsNextScreenElseTheStartMenu) {
    testkit::CoreBringup core{testkit::CoreOptions()};
    ImInterface* im = &core.im();
    EXPECT_EQ(hostMenuAfterFlight(im, "MainMenu"), "MainMenu") << "no mission control";
    testkit::RecordingMsn msn;
    ASSERT_EQ(im->imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);
    EXPECT_EQ(hostMenuAfterFlight(im, "MainMenu"), "MainMenu") << "no name";
    msn.nextScreenName = "DebriefMenu";
    EXPECT_EQ(hostMenuAfterFlight(im, "MainMenu"), "DebriefMenu");
    EXPECT_EQ(core.count("MSN"), 0);
    im->imUnregisterInterface("MSN");
}

}  // namespace
