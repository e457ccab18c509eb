// The outcome and result texts of the debriefing's first page, worded by the text manager from the
// sample game's texts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "missions/debrief/tests/debrief_fixture.h"

namespace debrieftest {
namespace {

// The texts come from the text manager (LexiconA, loaded for real) with the sample game's debriefing
// texts.
class DebriefTextsTest : public DebriefTest {
public:
    // The base fixture points the services at the text tables; that pointer is replaced by the
    // loaded text manager before the screen is constructed from the services.
    void SetUp() override {
        DebriefTest::SetUp();
        core.install(std::string(GAME_MODULE_DIR) + "/LexiconA.so");
        ASSERT_EQ(core.load("LexiconA"), 1);
        for (const char* file : {kDebriefTextFile, kStatsTextFile, kEventTextFile})
            core.install(std::string(GAME_MODULE_DIR) + "/" + file, file);
        // Acquired once for the whole test and given back in TearDown, which checks for null
        // because a failed assertion here ends SetUp early.
        lexicon = core.acquire<TxtInterface>("TXT");
        ASSERT_NE(lexicon, nullptr);
        services.txt = lexicon;
        // The position is the type index: 0 is Swift and 1 is Raptor. An index of 2 or more has no
        // name.
        sources.typeNames = {"Swift", "Raptor"};
        // Both lists run in the same order of rank. The pilot's rank of 2 gives "Capt" in the
        // short form, and a promotion takes the next entry, 3, from the full names: "Major".
        sources.shortRanks = {"Lt", "1Lt", "Capt", "Maj"};
        sources.fullRanks = {"Lieutenant", "First Lieutenant", "Captain", "Major"};
        sources.pilot = std::make_unique<PilotProfile>();
        std::memset(sources.pilot.get(), 0, sizeof(PilotProfile));
        sources.pilot->rank = 2;
        strCopy(sources.pilot->lastName, "Smith", sizeof sources.pilot->lastName);
        strCopy(sources.pilot->firstName, "John", sizeof sources.pilot->firstName);
        // The record's fields are non-const pointers, hence the casts. They point at string
        // literals, so nothing may write through them. The nation is not handed to the sources
        // here; tests that need it do so themselves.
        nation.debriefSuccessMusic = const_cast<char*>("Win.wav");
        nation.debriefFailMusic = const_cast<char*>("Lose.wav");
        nation.debriefKilledMusic = const_cast<char*>("Taps.wav");
        screen = std::make_unique<DebriefScreen>(services);
    }
    void TearDown() override {
        // The screen goes first because its services point at the text manager, which is released
        // next; the core's own teardown follows last.
        screen.reset();
        if (lexicon != nullptr) core.release("TXT", lexicon);
        DebriefTest::TearDown();
    }
    std::string outcome() {
        // Opens and closes the screen around each text, so that a case which changed the records
        // is read from a fresh opening. The return value copies the text out of the local buffer.
        screen->InitMenuCode();
        char buffer[kDebriefTextSize];
        screen->BuildOutcomeText(buffer, sizeof buffer);
        screen->ExitMenuCode();
        return buffer;
    }
    // The fallback decides what an empty report gives: 1 yields "No further report.", 0 leaves the
    // text empty.
    std::string result(int fallback = 1) {
        screen->InitMenuCode();
        char buffer[kDebriefTextSize];
        screen->BuildResultText(buffer, sizeof buffer, fallback);
        screen->ExitMenuCode();
        return buffer;
    }
    AircraftMissionRecord& mission(int index) {
        // The result is dereferenced unchecked, so the index must be 0 or 1, the two missions that
        // the fixture creates.
        return *missionListGetAircraft(data.aircraftMissions, index);
    }

    NationRecord nation{};
    std::unique_ptr<DebriefScreen> screen;
    TxtInterface* lexicon = nullptr;
};

TEST_F(DebriefTextsTest, OutcomeByObjectiveKindWithTheKillCredit) {
    struct Case {
        const char* name;
        // Takes the fixture by reference so that the lambdas need no capture; this is why the
        // fixture's members are public.
        std::function<void(DebriefTextsTest&)> set;
        const char* text;
    } cases[] = {
        {"reach, all back", [](DebriefTextsTest& t) { t.playerFlight().objectiveKind = 1; },
         "Falcon came home complete."},
        {"reach, three back",
         [](DebriefTextsTest& t) {
             // With 4 of 4 alive the flight is "complete"; with 3 alive the number is named
             // instead.
             t.playerFlight().objectiveKind = 1;
             t.playerFlight().alive = 3;
         },
         "3 aircraft of Falcon came home."},
        {"reach, missed",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 1;
             t.playerFlight().status = 2;
         },
         "The objective was not achieved. Falcon failed to complete the mission."},
        {"patrol: the enemy's losses are the credit",
         [](DebriefTextsTest& t) {
             // The enemy flight of two has none left, so 2 were destroyed. The pilots scored 2 + 1
             // = 3, and for this mission type the 2 already reported are taken off, leaving one
             // further kill.
             t.playerFlight().objectiveKind = 2;
             t.mission(0).missionType = 1;
             t.status.flights.record(1)->alive = 0;
             t.status.pilotResults[0].airKills = 2;
             t.status.pilotResults[1].airKills = 1;
         },
         "2 enemy aircraft were destroyed. The flight scored one further kill."},
        {"close support: no credit",
         [](DebriefTextsTest& t) {
             // One of the two enemies is left, so 1 was destroyed. With mission type 5 nothing is
             // taken off, and the 3 kills are reported in full.
             t.playerFlight().objectiveKind = 3;
             t.mission(0).missionType = 5;
             t.status.flights.record(1)->alive = 1;
             t.status.pilotResults[2].airKills = 3;
         },
         "One enemy aircraft was destroyed. The flight scored 3 further kills."},
        {"objective flight never flown",
         [](DebriefTextsTest& t) {
             // A formation of kNoObject marks the objective's flight as absent, and the outcome
             // stays empty although its other values are still set.
             t.playerFlight().objectiveKind = 2;
             t.status.flights.record(1)->formation = kNoObject;
         },
         ""},
        {"strike untouched", [](DebriefTextsTest& t) { t.playerFlight().objectiveKind = 4; },
         "The target was left intact."},
        {"strike damaged",
         [](DebriefTextsTest& t) {
             // The result value decides the wording for this kind: 0 leaves the target intact, 50
             // damages it and 100 destroys it.
             t.playerFlight().objectiveKind = 4;
             t.playerFlight().resultValue = 50;
         },
         "The target was damaged."},
        {"strike destroyed",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 4;
             t.playerFlight().resultValue = 100;
         },
         "The target was destroyed."},
        {"escort",
         [](DebriefTextsTest& t) {
             // The name and the number come from different records: objective id 1 picks the
             // second mission, Hawk, while the count of 1 is what is left of flight 1.
             t.playerFlight().objectiveKind = 5;
             t.mission(0).objectiveId = 1;
             t.status.flights.record(1)->alive = 1;
         },
         "1 aircraft of Hawk came home."},
        {"air defences",
         [](DebriefTextsTest& t) {
             // Losses are the targets at the start less those still standing: 3 - 1 = 2. In the
             // next case 3 - 3 = 0 gives the sentence for no losses.
             t.playerFlight().objectiveKind = 6;
             t.playerFlight().targetCount = 3;
             t.sources.airDefences = 1;
         },
         "2 enemy aircraft were destroyed."},
        {"air defences all left",
         [](DebriefTextsTest& t) {
             t.playerFlight().objectiveKind = 6;
             t.playerFlight().targetCount = 3;
             t.sources.airDefences = 3;
         },
         "The objective suffered no losses."},
        {"unknown kind", [](DebriefTextsTest& t) { t.playerFlight().objectiveKind = 8; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one set of records, so the values they change are put back before the
        // case applies its own. The objective kind is not among them: a new case must set it, or
        // it inherits the previous one's. Reference 1 makes the enemy flight the objective.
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
        // Without this the kills of the patrol case would appear as further kills in the cases
        // after it.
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
    // Member states go with objects 100 + m. States 4 and 5 both count as a loss and 2 as damage,
    // so 101 and 102, both type 0, add up to "2 Swift", and 103, type 1, is the damaged Raptor.
    playerFlight().memberStates[1] = 4;
    playerFlight().memberStates[2] = 5;
    playerFlight().memberStates[3] = 2;
    msn.objectTypeIndices = {{101, 0}, {102, 0}, {103, 1}};
    EXPECT_EQ(outcome(), "The target was destroyed. The flight scored 2 further kills. 2 Swift were lost. "
                         "One Raptor was damaged.");
    msn.objectTypeIndices[103] = 7;  // not in the type list: not counted
    // State 0 takes object 102 out of the losses, which leaves 101 alone and turns the sentence to
    // the singular.
    playerFlight().memberStates[2] = 0;
    EXPECT_EQ(outcome(), "The target was destroyed. The flight scored 2 further kills. One Swift was lost.");
}

TEST_F(DebriefTextsTest, WithoutThePlayersFlightOrMissionTheOutcomeIsEmpty) {
    playerFlight().objectiveKind = 1;
    // The list has two missions, so index 5 finds none. The objective kind set above shows that
    // the text is empty for want of the mission, not of an objective.
    data.playerMissionIndex = 5;
    EXPECT_EQ(outcome(), "");
    EXPECT_EQ(result(1), "No further report.");
    EXPECT_EQ(result(0), "");
}

TEST_F(DebriefTextsTest, ResultByFatePromotionAndAward) {
    // A fate from 1 to 4 words the pilot's condition, and a promotion counts here with fate 0. A
    // medal together with fate 4 becomes a posthumous award. Without the nation the short rank is
    // left out, giving "Smith" instead of "Capt Smith".
    struct Case {
        int16_t fate;
        int promotion;
        int medals;
        bool withNation;
        const char* text;
    } cases[] = {
        {1, 0, 0, true, "Capt Smith was wounded."},
        {2, 0, 0, true, "Capt Smith was badly hurt."},
        {3, 0, 0, true, "Capt Smith was taken prisoner."},
        {4, 0, 0, true, "Capt Smith was killed in action."},
        {4, 0, 1, true, "Capt Smith was killed in action. Capt Smith is awarded the Cross posthumously."},
        {2, 0, 0, false, "Smith was badly hurt."},
        {0, 1, 0, true, "John Smith is promoted to Major."},
        {0, 1, 1, true, "John Smith is promoted to Major and awarded the Cross."},
        {0, 0, 1, true, "Capt Smith is awarded the Cross."},
        {0, 1, 0, false, "No further report."},  // a promotion needs the nation's ranks
        {0, 0, 0, true, "No further report."},
    };
    status.medalName = "Cross";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fate, promotion, medals and nation are all set in every round, so no case depends on the
        // one before it.
        status.pilotResults[0].fate = c.fate;
        status.promotion = c.promotion;
        status.medalBits = c.medals;
        sources.nation = c.withNation ? &nation : nullptr;
        EXPECT_EQ(result(), c.text);
    }
}

TEST_F(DebriefTextsTest, MusicFollowsThePlayersFateAndTheRating) {
    // Fate 4 takes its own music even with rating 3. Otherwise a rating of 2 or 3 wins while the
    // fate is 0 or 1; fate 2 turns rating 3 into the failure music, and so does rating 1 with fate
    // 0.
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
    // Without a nation there is no music to choose from, so the opening must leave the one already
    // playing. A recognisable name is set first to show that it is not overwritten.
    sources.nation = nullptr;
    mnu.backgroundMusic = "Menu.wav";
    screen->InitMenuCode();
    EXPECT_EQ(mnu.backgroundMusic, "Menu.wav");
    screen->ExitMenuCode();
}

}  // namespace
}  // namespace debrieftest
