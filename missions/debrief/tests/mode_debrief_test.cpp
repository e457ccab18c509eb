// The single-mission and instant-action debriefings: their first pages (the time flown the player's
// own), buttons and the high-score table kept in the pilot folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "missions/debrief/mode_debrief.h"
#include "missions/debrief/tests/debrief_fixture.h"

namespace debrieftest {
namespace {

// Adds to DebriefTest the menu INI, texts and pilot that both mode debriefings read. openSolo()
// and openQuick() build a screen and open it, and press() clicks on whichever one open_ points to.
// A test that closes a screen for good must also null open_, or TearDown calls ExitMenuCode on it
// a second time.
class ModeDebriefTest : public DebriefTest {
public:
    void SetUp() override {
        DebriefTest::SetUp();
        // The [Navigation] keys map to screen names; the tests look for the values, such as
        // SoloMenu or BayMenu, in mnu.defaultMenu.
        core.dir.write("Debrief.ini",
                       "[DebriefText]\r\nLeftColPosition=10,20\r\nRightColPosition=300,20\r\n"
                       "[Navigation]\r\nSolosortiepage=SoloMenu\r\nBaypage=BayMenu\r\nMainMenu=MainMenu\r\n"
                       "Medalpage=MedalMenu\r\n");
        // The fixture owns the IniFile because mnu.menuIni is only a raw pointer to it.
        menuIni = std::make_unique<IniFile>("Debrief.ini", 0, 0, kIniReadReserve);
        mnu.menuIni = menuIni.get();
        texts.byIndex[kDebriefTextFile] = {{20, "Summary"}, {26, "High scores"}, {27, "---"}};
        texts.byKey[kDebriefTextFile] = {{"TXT_MENU_MISSION_RATING_0", "Failure"},
                                         {"TXT_MENU_MISSION_RATING_2", "Success"}};
        sources.pilot = std::make_unique<PilotProfile>();
        // The record is zeroed first, so apart from the callsign its fields are all 0.
        std::memset(sources.pilot.get(), 0, sizeof(PilotProfile));
        strCopy(sources.pilot->callsign, "Maverick", sizeof sources.pilot->callsign);
        sources.pilotFolder = core.dir.file("Pilots");
        core.dir.write("Pilots/Quickfight.ini", "");
    }
    void TearDown() override {
        // The open screen is closed and both screens destroyed before the base class tears down
        // the services they were built on.
        if (open_ != nullptr) open_->ExitMenuCode();
        solo.reset();
        quick.reset();
        DebriefTest::TearDown();
    }
    DebriefSolosortieClass& openSolo() {
        solo = std::make_unique<DebriefSolosortieClass>(services);
        solo->InitMenuCode();
        open_ = solo.get();
        return *solo;
    }
    // The instant-action debriefing with its module INI's [Debrief] section.
    DebriefQuickfightClass& openQuick(const std::string& debrief) {
        core.dir.write("Quickfight.ini", "[Debrief]\r\n" + debrief);
        // The file is rewritten before it is read here. Assigning modeIni destroys the IniFile of
        // an earlier opening, so msn.modeIni is pointed at the new one at once, before the screen
        // reads it.
        modeIni = std::make_unique<IniFile>("Quickfight.ini", 0, 0, kIniReadReserve);
        msn.modeIni = modeIni.get();
        quick = std::make_unique<DebriefQuickfightClass>(services);
        quick->InitMenuCode();
        open_ = quick.get();
        return *quick;
    }
    // Tests that check the saved table call this first and read the file afterwards.
    void closeQuick() {
        quick->ExitMenuCode();
        open_ = nullptr;
    }
    // The click message itself names no item; the screen learns which button was hit from
    // mnu.clickedItem, so that has to be set before the message goes in.
    void press(int item) {
        mnu.clickedItem = item;
        const InputMessage message = click();
        open_->InputEvent(&message);
    }

    std::unique_ptr<IniFile> menuIni, modeIni;
    std::unique_ptr<DebriefSolosortieClass> solo;
    std::unique_ptr<DebriefQuickfightClass> quick;
    // Not an owner: it points into solo or quick and is null while no screen is open.
    DebriefScreen* open_ = nullptr;
};

TEST_F(ModeDebriefTest, ContinuingGoesThroughTheAwardScreenWhenAMedalWasEarned) {
    // With a medal, the award screen comes first and SoloMenu is kept in nextScreenName for later;
    // without one, SoloMenu is the direct target and nextScreenName stays empty.
    struct Case {
        int medals;
        const char* defaultMenu;
        const char* nextScreen;
    } cases[] = {{1, "MedalMenu", "SoloMenu"}, {0, "SoloMenu", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultMenu);
        status.medalBits = c.medals;
        msn.nextScreenName.clear();
        // Two old entries are put in so the check below shows that the history is replaced by
        // MainMenu, not added to.
        mnu.history = {"Earlier", "Older"};
        mnu.posted.clear();
        openSolo();
        press(5);
        EXPECT_EQ(mnu.defaultMenu, c.defaultMenu);
        EXPECT_EQ(msn.nextScreenName, c.nextScreen);
        EXPECT_EQ(mnu.history, std::vector<std::string>{"MainMenu"});
        ASSERT_FALSE(mnu.posted.empty());
        EXPECT_EQ(mnu.posted.back().type, MENU_SWITCH);
        EXPECT_EQ(mnu.posted.back().value, -1);
        // The next round's openSolo() destroys this screen, so it has to be closed first.
        solo->ExitMenuCode();
        open_ = nullptr;
    }
}

TEST_F(ModeDebriefTest, TheFlightIsRecordedOncePerOpeningHoweverOftenContinueIsPressed) {
    openSolo();
    press(5);
    press(5);  // a second click, or Enter, before the menus switch
    // Two clicks in one opening give one record. Opening the same object again through
    // InitMenuCode allows another, which makes two in all.
    EXPECT_EQ(msn.countOf("msnUpdatePilotRecord"), 1);
    solo->ExitMenuCode();
    solo->InitMenuCode();
    press(5);
    EXPECT_EQ(msn.countOf("msnUpdatePilotRecord"), 2);
}

TEST_F(ModeDebriefTest, TheHangarReturnsToTheSingleMissionScreenAndPageNineIsOutOfTheCycle) {
    sources.hangarPictures = {"Models\\Swift\\Hangar.bmp"};
    // Type 0 goes with the only hangar picture listed, the one item 4 has to set as the shared
    // background.
    data.playerAircraftType = 0;
    DebriefSolosortieClass& screen = openSolo();
    EXPECT_EQ(screen.lastPage, 8);
    EXPECT_EQ(buttons[3].active, 0);
    EXPECT_EQ(screen.currentPage, 6);
    EXPECT_EQ(title.title, "Summary");
    press(4);
    EXPECT_EQ(mnu.sharedBackground, "Models\\Swift\\Hangar.bmp");
    EXPECT_EQ(mnu.history, std::vector<std::string>{"Solosortiepage"});
    EXPECT_EQ(sources.restores, 1);
    EXPECT_EQ(mnu.defaultMenu, "BayMenu");
    // Visiting the hangar does not end the debriefing, so the flight is not recorded yet.
    EXPECT_EQ(msn.countOf("msnUpdatePilotRecord"), 0);
}

TEST_F(ModeDebriefTest, RightBlockFollowsTheNewEntry) {
    // The start is the position rounded down to a whole block, but not below the second block,
    // since the left one shows the first: 25 with blocks of 10 gives 20, while 3 gives 10 instead
    // of 0. A list size of 0 works as 1, so position 7 starts at 7.
    struct Case {
        int32_t position, showList, start;
    } cases[] = {{25, 10, 20}, {3, 10, 10}, {0, 10, 10}, {10, 10, 10}, {7, 0, 7}};
    DebriefQuickfightClass screen(services);
    for (const Case& c : cases) {
        screen.position = c.position;
        screen.showListSize = c.showList;
        EXPECT_EQ(screen.rightBlockStart(), c.start) << c.position << " of " << c.showList;
    }
}

TEST_F(ModeDebriefTest, AQualifyingScoreEntersUnderTheCallsignAndTheTableIsSavedInThePilotFolder) {
    std::string file;
    // Thirty rows from 3000 down to 100 in steps of 100, so P25 has 500 and P26 has 400.
    for (int i = 0; i < 30; ++i)
        file += "P" + std::to_string(i) + "|" + std::to_string(3000 - i * 100) + "\r\n";
    core.dir.write("Pilots/Scores.txt", file);
    status.score = 450;  // between 500 (P25) and 400 (P26): position 26
    openQuick(
        "MaxHighScores=40\r\nHighScoresFile=Scores.txt\r\nShowListSize=10\r\nScoresLeftPosition=20,100\r\n"
        "ScoresRightPosition=400,100\r\nScorePositionOffset=60\r\nNamePositionOffset=80\r\n");
    // Positions count from 0, so 26 is rank 27, and blocks of 10 put it in the one starting at 20.
    EXPECT_EQ(quick->position, 26);
    EXPECT_EQ(quick->rightBlockStart(), 20);
    // The right block ranks 21 to 30, with the callsign on the 27th row.
    EXPECT_EQ(area.column(400),
              (std::vector<std::string>{"21", "22", "23", "24", "25", "26", "27", "28", "29", "30"}));
    // Names stand at the block's x plus the name offset, 400 + 80 = 480; index 6 below rank 21 is
    // rank 27.
    EXPECT_EQ(area.column(480)[6], "Maverick");
    EXPECT_EQ(area.column(20).front(), "1");
    closeQuick();
    const std::string saved = core.dir.read("Pilots/Scores.txt");
    EXPECT_NE(saved.find("P25|500\r\nMaverick|450\r\nP26|400\r\n"), std::string::npos);
    // The 30 old rows plus the new one; with a capacity of 40 nothing drops off.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 31);
}

TEST_F(ModeDebriefTest, AScoreOfZeroEntersNothingAndShowsRatingZero) {
    status.score = 0;
    openQuick(
        "MaxHighScores=20\r\nHighScoresFile=Scores.txt\r\nShowListSize=0\r\nScoresRightPosition=400,100\r\n"
        "ScorePositionOffset=60\r\nNamePositionOffset=80\r\n");
    EXPECT_EQ(quick->position, 0);
    EXPECT_EQ(quick->table.count, 0);
    // The configured list size of 0 is raised to 1, which is why the right block below has a
    // single row, rank 2.
    EXPECT_EQ(quick->showListSize, 1);
    EXPECT_NE(area.all().find("Failure"), std::string::npos);
    EXPECT_EQ(area.column(400), std::vector<std::string>{"2"});  // one row per block, from row 1
    // With no entry at that rank, text 27 takes the place of the name.
    EXPECT_EQ(area.column(480), std::vector<std::string>{"---"});
    closeQuick();
    EXPECT_FALSE(core.dir.exists("Pilots/Scores.txt"));  // nothing changed, nothing written
}

TEST_F(ModeDebriefTest, AnUnreadablePilotRecordEntersAnEmptyCallsign) {
    // Without a pilot record there is no callsign to take, yet the score still enters the table.
    sources.pilot.reset();
    status.result = kMissionSuccess;
    status.score = 10;
    openQuick("MaxHighScores=5\r\nHighScoresFile=Scores.txt\r\nShowListSize=5\r\n");
    ASSERT_EQ(quick->table.count, 1);
    EXPECT_STREQ(hsGetEntry(quick->table, 0)->name, "");
    EXPECT_NE(area.all().find("Success"), std::string::npos);
}

// The rating read is the one the results gave: a failed flight whose kills scored enters the table
// and reads as a failure.
TEST_F(ModeDebriefTest, TheRatingIsTheResultsNotTheScores) {
    struct Case {
        int16_t result, score;
        const char* reads;
        const char* never;
    } cases[] = {{kMissionFailure, 75, "Failure", "Success"}, {kMissionSuccess, 1000, "Success", "Failure"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reads);
        status.result = c.result;
        status.score = c.score;
        openQuick("MaxHighScores=5\r\nHighScoresFile=Scores.txt\r\nShowListSize=5\r\n");
        EXPECT_EQ(quick->table.count, 1) << "the score enters the table";
        EXPECT_NE(area.all().find(c.reads), std::string::npos) << area.all();
        EXPECT_EQ(area.all().find(c.never), std::string::npos) << area.all();
        closeQuick();
        // The recorded text and the saved table would carry over: the second case would then find
        // the first one's word on the page and two entries in the table.
        area.Clear();
        std::filesystem::remove(core.dir.file("Pilots/Scores.txt"));
    }
}

// The time flown of both first pages is the time the player's aircraft flew, the one the pilot record
// adds: not the mission clock, which a generated escort starts at its start offset, nor the flight's
// clock, which runs on after the player's aircraft is lost.
TEST_F(ModeDebriefTest, TheTimeFlownIsThePlayersFlightTime) {
    // The three clocks give different readings: 300.6 s would show 00:05:00 and 40 s would show
    // 00:00:40, while the expected 17.6 s shows 00:00:17 with its fraction cut off.
    status.endMissionTime = 283.0f + 17.6f;
    status.endFlightClock = 40.0f;
    status.playerFlightTime = 17.6f;
    openSolo();
    EXPECT_NE(area.all().find("00:00:17"), std::string::npos) << area.all();
    EXPECT_EQ(area.all().find("00:05:00"), std::string::npos) << area.all();
    solo->ExitMenuCode();
    open_ = nullptr;
    // The first screen's text is dropped, or its 00:00:17 would satisfy the check on the second.
    area.Clear();
    openQuick("MaxHighScores=5\r\nHighScoresFile=Scores.txt\r\nShowListSize=5\r\n");
    EXPECT_NE(area.all().find("00:00:17"), std::string::npos) << area.all();
    EXPECT_EQ(area.all().find("00:00:40"), std::string::npos) << area.all();
}

TEST_F(ModeDebriefTest, InstantActionButtonsFlyAgainAndLeave) {
    openQuick("MaxHighScores=5\r\n");
    struct Case {
        int item, type, value;
    } cases[] = {{1, MENU_OPEN, 1}, {4, MENU_EXIT, 1}, {5, MENU_SWITCH, 5}};
    for (const Case& c : cases) {
        // Posted messages are only recorded, so the screen stays open between presses; clearing
        // them lets each case expect exactly one.
        mnu.posted.clear();
        press(c.item);
        ASSERT_EQ(mnu.posted.size(), 1u) << c.item;
        EXPECT_EQ(mnu.posted[0].type, c.type);
        EXPECT_EQ(mnu.posted[0].value, c.value);
    }
}

}  // namespace
}  // namespace debrieftest
