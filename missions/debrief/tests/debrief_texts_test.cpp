// The outcome and result texts of the debriefing's first page.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "missions/debrief/tests/debrief_fixture.h"

namespace debrieftest {
namespace {

class DebriefTextsTest : public DebriefTest {
public:
    void SetUp() override {
        DebriefTest::SetUp();
        texts.byIndex[kDebriefTextFile] = {{25, "No report."},
                                           {28, "No losses."},
                                           {29, "One lost."},
                                           {30, "%d lost."},
                                           {31, "Lost a %s."},
                                           {32, "Lost %d %s."},
                                           {33, "Damaged a %s."},
                                           {34, "Damaged %d %s."},
                                           {35, "One kill."},
                                           {36, "%d kills."},
                                           {37, "Target intact."},
                                           {38, "Target damaged."},
                                           {39, "Target destroyed."},
                                           {40, "%s failed."},
                                           {41, "%d of %s back."},
                                           {42, "%s all back."},
                                           {43, "Objective missed."},
                                           {44, "%s wounded."},
                                           {45, "%s hurt."},
                                           {46, "%s captured."},
                                           {47, "%s killed."},
                                           {48, "%s promoted to %s."},
                                           {49, "%s awarded %s."},
                                           {50, "%s awarded %s posthumously."},
                                           {51, "%s promoted to %s and awarded %s."}};
        sources.typeNames = {"Swift", "Raptor"};
        sources.shortRanks = {"Lt", "1Lt", "Capt", "Maj"};
        sources.fullRanks = {"Lieutenant", "First Lieutenant", "Captain", "Major"};
        sources.pilot = std::make_unique<PilotProfile>();
        std::memset(sources.pilot.get(), 0, sizeof(PilotProfile));
        sources.pilot->rank = 2;
        strCopy(sources.pilot->lastName, "Smith", sizeof sources.pilot->lastName);
        strCopy(sources.pilot->firstName, "John", sizeof sources.pilot->firstName);
        nation.debriefSuccessMusic = const_cast<char*>("Win.wav");
        nation.debriefFailMusic = const_cast<char*>("Lose.wav");
        nation.debriefKilledMusic = const_cast<char*>("Taps.wav");
        screen = std::make_unique<DebriefScreen>(services);
    }
    void TearDown() override {
        screen.reset();
        DebriefTest::TearDown();
    }
    std::string outcome() {
        screen->InitMenuCode();
        char buffer[kDebriefTextSize];
        screen->BuildOutcomeText(buffer, sizeof buffer);
        screen->ExitMenuCode();
        return buffer;
    }
    std::string result(int fallback = 1) {
        screen->InitMenuCode();
        char buffer[kDebriefTextSize];
        screen->BuildResultText(buffer, sizeof buffer, fallback);
        screen->ExitMenuCode();
        return buffer;
    }
    AircraftMissionRecord& mission(int index) {
        return *missionListGetAircraft(data.aircraftMissions, index);
    }

    NationRecord nation{};
    std::unique_ptr<DebriefScreen> screen;
};

TEST_F(DebriefTextsTest, OutcomeByObjectiveKindWithTheKillCredit) {
    struct Case {
        const char* name;
        std::function<void(DebriefTextsTest&)> set;
        const char* text;
    } cases[] = {
        {"reach, all back", [](DebriefTextsTest& t) { t.playerFlight().objectiveKind = 1; },
         "Falcon all back."},
        {"reach, three back",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 1;
             t.playerFlight().alive = 3;
         },
         "3 of Falcon back."},
        {"reach, missed",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 1;
             t.playerFlight().status = 2;
         },
         "Objective missed. Falcon failed."},
        {"patrol: the enemy's losses are the credit",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 2;
             t.mission(0).missionType = 1;
             t.status.flights.record(1)->alive = 0;
             t.status.pilotResults[0].airKills = 2;
             t.status.pilotResults[1].airKills = 1;
         },
         "2 lost. One kill."},
        {"close support: no credit",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 3;
             t.mission(0).missionType = 5;
             t.status.flights.record(1)->alive = 1;
             t.status.pilotResults[2].airKills = 3;
         },
         "One lost. 3 kills."},
        {"objective flight never flown",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 2;
             t.status.flights.record(1)->formation = kNoObject;
         },
         ""},
        {"strike untouched", [](DebriefTextsTest& t) { t.playerFlight().objectiveKind = 4; },
         "Target intact."},
        {"strike damaged",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 4;
             t.playerFlight().resultValue = 50;
         },
         "Target damaged."},
        {"strike destroyed",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 4;
             t.playerFlight().resultValue = 100;
         },
         "Target destroyed."},
        {"escort",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 5;
             t.mission(0).objectiveId = 1;
             t.status.flights.record(1)->alive = 1;
         },
         "1 of Hawk back."},
        {"air defences",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 6;
             t.playerFlight().targetCount = 3;
             t.sources.airDefences = 1;
         },
         "2 lost."},
        {"air defences all left",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 6;
             t.playerFlight().targetCount = 3;
             t.sources.airDefences = 3;
         },
         "No losses."},
        {"unknown kind", [](DebriefTextsTest& t) { t.playerFlight().objectiveKind = 8; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightRecord& f = playerFlight();
        f.status = 1;
        f.alive = 4;
        f.objectiveReference = 1;
        f.resultValue = 0;
        f.targetCount = 0;
        FlightRecord& enemy = *status.flights.record(1);
        enemy.formation = 11;
        enemy.alive = 2;
        mission(0).missionType = 4;
        mission(0).objectiveId = -1;
        sources.airDefences = 0;
        for (PilotResultEntry& r : status.pilotResults) r = PilotResultEntry{};
        c.set(*this);
        EXPECT_EQ(outcome(), c.text);
    }
}

TEST_F(DebriefTextsTest, LossesAndDamageByAircraftTypeFollowTheKills) {
    playerFlight().objectiveKind = 4;
    playerFlight().status = 1;
    playerFlight().resultValue = 100;
    status.pilotResults[0].airKills = 2;
    playerFlight().memberStates[1] = 4;
    playerFlight().memberStates[2] = 5;
    playerFlight().memberStates[3] = 2;
    msn.objectTypeIndices = {{101, 0}, {102, 0}, {103, 1}};
    EXPECT_EQ(outcome(), "Target destroyed. 2 kills. Lost 2 Swift. Damaged a Raptor.");
    msn.objectTypeIndices[103] = 7;  // not in the type list: not counted
    playerFlight().memberStates[2] = 0;
    EXPECT_EQ(outcome(), "Target destroyed. 2 kills. Lost a Swift.");
}

TEST_F(DebriefTextsTest, WithoutThePlayersFlightOrMissionTheOutcomeIsEmpty) {
    playerFlight().objectiveKind = 1;
    data.playerMissionIndex = 5;
    EXPECT_EQ(outcome(), "");
    EXPECT_EQ(result(1), "No report.");
    EXPECT_EQ(result(0), "");
}

TEST_F(DebriefTextsTest, ResultByFatePromotionAndAward) {
    struct Case {
        int16_t fate;
        int promotion;
        int medals;
        bool withNation;
        const char* text;
    } cases[] = {
        {1, 0, 0, true, "Capt Smith wounded."},
        {2, 0, 0, true, "Capt Smith hurt."},
        {3, 0, 0, true, "Capt Smith captured."},
        {4, 0, 0, true, "Capt Smith killed."},
        {4, 0, 1, true, "Capt Smith killed. Capt Smith awarded Cross posthumously."},
        {2, 0, 0, false, "Smith hurt."},
        {0, 1, 0, true, "John Smith promoted to Major."},
        {0, 1, 1, true, "John Smith promoted to Major and awarded Cross."},
        {0, 0, 1, true, "Capt Smith awarded Cross."},
        {0, 1, 0, false, "No report."},  // a promotion needs the nation's ranks
        {0, 0, 0, true, "No report."},
    };
    status.medalName = "Cross";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        status.pilotResults[0].fate = c.fate;
        status.promotion = c.promotion;
        status.medalBits = c.medals;
        sources.nation = c.withNation ? &nation : nullptr;
        EXPECT_EQ(result(), c.text);
    }
}

TEST_F(DebriefTextsTest, MusicFollowsThePlayersFateAndTheRating) {
    struct Case {
        int16_t fate;
        int16_t rating;
        const char* music;
    } cases[] = {
        {4, 3, "Taps.wav"}, {0, 2, "Win.wav"}, {1, 3, "Win.wav"}, {2, 3, "Lose.wav"}, {0, 1, "Lose.wav"}};
    sources.nation = &nation;
    for (const Case& c : cases) {
        status.pilotResults[0].fate = c.fate;
        status.result = c.rating;
        screen->InitMenuCode();
        EXPECT_EQ(mnu.backgroundMusic, c.music) << c.fate << " " << c.rating;
        screen->ExitMenuCode();
    }
    sources.nation = nullptr;
    mnu.backgroundMusic = "Menu.wav";
    screen->InitMenuCode();
    EXPECT_EQ(mnu.backgroundMusic, "Menu.wav");
    screen->ExitMenuCode();
}

}  // namespace
}  // namespace debrieftest
