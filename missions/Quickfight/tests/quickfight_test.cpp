// The instant-action control: its radio exchange, start time and the flights of its INI.
#include <gtest/gtest.h>

#include <vector>

#include "missions/Quickfight/quickfight_control.h"
#include "missions/core/tests/mission_fixture.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/recording_msn.h"
#include "testing/scripted_rnd.h"

namespace {

using Radio = testkit::RecordingMsn::RadioMessage;

struct RadioRun {
    QuickfightRadio radio;
    FlightRecord flight{};
    int32_t objective = 42;
    int32_t kept = 0;  // the mission's copy of the flight's status
    testkit::RecordingMsn msn;
    explicit RadioRun(float delay) {
        radio.startRadioDelay = delay;
        radio.reset();
    }
    // A frame in which the flight's status is `status`.
    void frame(float dt, int16_t status) {
        flight.status = status;
        radio.update(dt, true, &flight, &kept, &objective, msn);
    }
};

TEST(QuickfightRadio, WithoutDelayTheObjectiveCallComesInTheFirstFrame) {
    RadioRun run(0.0f);
    run.frame(0.02f, 0);
    EXPECT_EQ(run.msn.radioMessages, (std::vector<Radio>{{-1, -1, kObjectiveCallConcept, 42}}));
    run.frame(0.02f, 0);
    EXPECT_EQ(run.msn.radioMessages.size(), 1u);
}

TEST(QuickfightRadio, TheDelayCountsDownTwiceAFrameWhileTheChatterRuns) {
    RadioRun run(1.0f);
    run.frame(0.25f, 0);  // 1.0 - 0.25 - 0.25
    EXPECT_TRUE(run.msn.radioMessages.empty());
    run.frame(0.25f, 0);
    EXPECT_EQ(run.msn.radioMessages.size(), 1u);
}

TEST(QuickfightRadio, AStatusThatTurnsToTwoThenOneGivesOneStatusCallThenTheObjectiveAgain) {
    RadioRun run(0.5f);
    for (int i = 0; i < 3; ++i) run.frame(0.25f, 0);
    ASSERT_EQ(run.msn.radioMessages.size(), 1u);
    run.frame(0.1f, 2);
    EXPECT_EQ(run.kept, 2);
    EXPECT_EQ(run.msn.radioMessages.size(), 1u);
    run.frame(0.1f, 1);
    ASSERT_EQ(run.msn.radioMessages.size(), 2u);
    EXPECT_EQ(run.msn.radioMessages[1], (Radio{-1, -1, kStatusCallConcept, -1}));
    EXPECT_EQ(run.radio.cycles, 1);
    run.frame(0.1f, 1);  // the status stays 1: no second call; the delay runs again
    EXPECT_EQ(run.msn.radioMessages.size(), 2u);
    for (int i = 0; i < 3; ++i) run.frame(0.25f, 1);
    ASSERT_EQ(run.msn.radioMessages.size(), 3u);
    EXPECT_EQ(run.msn.radioMessages[2].conceptCode, kObjectiveCallConcept);
}

// The flight's status is the mission's, not the other way round: an objective achieved before the
// objective call keeps its status (and the flight its score), and its status call still comes.
TEST(QuickfightRadio, AnAchievedObjectiveIsNeverSetBack) {
    RadioRun run(0.0f);
    run.flight.status = 1;
    run.radio.update(0.02f, true, &run.flight, &run.kept, &run.objective, run.msn);  // objective call
    run.radio.update(0.02f, true, &run.flight, &run.kept, &run.objective, run.msn);
    EXPECT_EQ(run.flight.status, 1);
    EXPECT_EQ(run.kept, 1);
    ASSERT_GE(run.msn.radioMessages.size(), 2u);  // with no delay the next objective call follows
    EXPECT_EQ(run.msn.radioMessages[1].conceptCode, kStatusCallConcept);
}

TEST(QuickfightRadio, NoTrackedFlightSkipsTheFramesExchange) {
    RadioRun run(0.0f);
    run.radio.update(0.02f, true, nullptr, &run.kept, &run.objective, run.msn);
    EXPECT_TRUE(run.msn.radioMessages.empty());
}

TEST(QuickfightStart, DeviationMovesTheStartByWholeMinutesBelowIt) {
    struct Case {
        int32_t deviation;
        float draw;  // the scripted fraction
        TimeOfDay expected;
    } cases[] = {{0, 0.9f, {10, 50, 0, 0}}, {30, 0.0f, {10, 50, 0, 0}}, {30, 0.99f, {11, 19, 0, 0}}};
    for (const Case& c : cases) {
        testkit::ScriptedRnd rnd{c.draw};
        const TimeOfDay t =
            QuickfightControl::startTimeWithDeviation(TimeOfDay{10, 50, 0, 0}, c.deviation, &rnd);
        EXPECT_EQ(t.hours, c.expected.hours) << c.deviation;
        EXPECT_EQ(t.minutes, c.expected.minutes) << c.deviation;
        EXPECT_EQ(rnd.draws.size(), c.deviation > 0 ? 1u : 0u);
    }
}

TEST(QuickfightFlights, NumberingStopsAtTheFirstMissingSection) {
    testkit::CoreBringup core;
    missiontest::MissionFixture f(core.dir);
    core.dir.write(
        "Quickfight.ini",
        "[AircraftMission001]\r\nAircraftType=Jet\r\nNation=Northland\r\nSize=2\r\n"
        "[AircraftMission003]\r\nAircraftType=Jet\r\nNation=Northland\r\nSize=2\r\n"
        "[GroundMission001]\r\nSize=2\r\n[GroundMission002]\r\nSize=0\r\n[GroundMission003]\r\nSize=1\r\n");
    IniFile ini("Quickfight.ini", 0, 0, kIniReadReserve);
    EXPECT_EQ(quickfightReadFlights(f.control, ini), 1);
    EXPECT_EQ(f.control.missionData.aircraftMissions.count(), 1);
    EXPECT_EQ(f.control.missionData.groundMissions.count(), 2);  // 002 without units is skipped, 003 read
}

// The player lost (member state 4 at the end) fails the flight, whatever his wingman achieved; a
// player back in the air, or a flight that failed already, keeps its results.
TEST(QuickfightResults, APlayerShotDownHasFailedWhateverTheWingmanAchieved) {
    struct Case {
        int16_t playerState, result, score;
        int16_t wantResult, wantScore;
        const char* what;
    } cases[] = {
        {4, kMissionSuccess, 1000, kMissionFailure, 0, "shot down, the wingman finished the sweep"},
        {4, kMissionOutstandingSuccess, 2200, kMissionFailure, 150, "shot down after two kills"},
        {4, kMissionSuccess, 900, kMissionFailure, -75, "shot down after a friendly kill"},
        {3, kMissionSuccess, 1100, kMissionSuccess, 1100, "damaged but flying"},
        {4, kMissionPartialSuccess, 75, kMissionPartialSuccess, 75, "a rating below success stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlightRecord own{};
        own.size = 2;
        own.memberStates[0] = c.playerState;
        MissionStatus status;
        status.result = c.result;
        status.score = c.score;
        status.promotion = 1;
        quickfightRateThePlayer(status, &own, 0);
        EXPECT_EQ(status.result, c.wantResult);
        EXPECT_EQ(status.score, c.wantScore);
        EXPECT_EQ(status.promotion, c.wantResult == c.result ? 1 : 0);
        quickfightRateThePlayer(status, nullptr, 0);  // no flight: nothing to rate
        quickfightRateThePlayer(status, &own, 2);     // a position the flight does not have
        EXPECT_EQ(status.result, c.wantResult);
    }
}

}  // namespace
