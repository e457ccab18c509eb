// The campaign's debriefing: accepting (the campaign updated once, the award, end or next mission's
// menu), flying again, the campaign's part of the result text, the player's own time flown, the funds
// and the roster page with this mission's share.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "missions/Campaign/campaign_debrief.h"
#include "missions/core/roster/squadron_pilot.h"
#include "missions/debrief/tests/debrief_fixture.h"
#include "missions/screens/mission_screens.h"
#include "missions/screens/tests/screen_doubles.h"
#include "testing/recording_cpe.h"

namespace debrieftest {
namespace {

using screentest::pilotRecord;

// Fixture that runs a real debriefing screen over recording doubles. A test first sets up status,
// data and result, then calls open(), which builds the screen and runs its entry code, and press()
// to click an item. What the screen did is read back from the doubles: the calls made to the
// campaign and to mission control, the menu state in mnu, and the texts written to area and title.
class CampaignDebriefTest : public DebriefTest {
public:
    void SetUp() override {
        DebriefTest::SetUp();
        // The file has to exist before IniFile opens it below. The menu names under Navigation are
        // the ones the tests expect to find in defaultMenu, nextScreenName and the history.
        core.dir.write("Debrief.ini",
                       "[DebriefText]\r\nLeftColPosition=10,20\r\nRightColPosition=300,20\r\n"
                       "[Navigation]\r\nMainMenu=MainMenu\r\nEndCampaign=EndMenu\r\nBaypage=BayMenu\r\n"
                       "Medalpage=MedalMenu\r\n[RosterText]\r\nMissionsOffset=200\r\nAAKillsOffset=240\r\n"
                       "AGKillsOffset=260\r\nStatusOffset=300\r\n");
        menuIni = std::make_unique<IniFile>("Debrief.ini", 0, 0, kIniReadReserve);
        mnu.menuIni = menuIni.get();
        strCopy(data.name, "Gannet Squadron", sizeof data.name);
        // The sentences are filled in order, so 59 takes the squadron, the place and the aircraft
        // type, and 65 and 66 each take an amount of money.
        texts.byIndex[kDebriefTextFile] = {{20, "Summary"},
                                           {25, "No report."},
                                           {53, "%s fell."},
                                           {54, "We took %s."},
                                           {55, "%s held."},
                                           {56, "We held %s."},
                                           {57, "%s moves to %s."},
                                           {58, "%s gets the %s."},
                                           {59, "%s moves to %s with the %s."},
                                           {60, "%s is disbanded."},
                                           {61, "Out of time."},
                                           {62, "Victory."},
                                           {63, "Defeat."},
                                           {64, "The campaign is over."},
                                           {65, "Earned %s."},
                                           {66, "Balance %s."}};
        texts.byKey[kDebriefTextFile] = {{"TXT_MENU_FUNDS_SEP", ","}, {"TXT_MENU_FUNDS_UNIT", " cr"}};
        texts.byKey[kRosterTextFile] = {{"TXT_MENU_ROSTER_STATUS_0", "fit"},
                                        {"TXT_MENU_ROSTER_STATUS_4", "lost"}};
        // The second number of the key matters: areas that were taken or held are expected under
        // 0, the squadron's new base under 1.
        msn.areaNames[{5, 0}] = "Rubha";
        msn.areaNames[{6, 1}] = "Gull Strip";
        screenSources.typeFullNames[2] = "Tern Mk 2";
        // The neutral result: -1 stands for no area or no type, and with the zeros it gives just
        // "No report."
        result = CampaignResult{0, -1, -1, -1, -1, 0, 0, 0, 0, 0};
        // The double keeps the address, so tests assign into result in place and the next screen
        // opened sees the change.
        cpe.result = &result;
        screenServices = MissionScreenServices{&msn, &texts, &screenSources};
    }
    void TearDown() override {
        // The screen leaves its menu before it is destroyed, and both happen before the base class
        // takes down the services it uses. The check covers tests that never open a screen.
        if (screen != nullptr) screen->ExitMenuCode();
        screen.reset();
        DebriefTest::TearDown();
    }
    // May be called repeatedly in one test. The old screen has to leave its menu first, because
    // the new one is constructed before the pointer lets go of the old.
    CampaignDebriefScreen& open() {
        if (screen != nullptr) screen->ExitMenuCode();
        screen = std::make_unique<CampaignDebriefScreen>(services, screenServices, &cpe);
        screen->InitMenuCode();
        return *screen;
    }
    // The message says only that the mouse button changed; which item was hit is taken from
    // clickedItem, so that is set first. Item 4 flies again, item 5 accepts.
    void press(int item) {
        mnu.clickedItem = item;
        const InputMessage release{kControlMouseButton, 0, 0, 0};
        screen->InputEvent(&release);
    }
    // Opens a new screen on each call, so the text belongs to the result as it stands now.
    std::string resultText() {
        char text[kDebriefTextSize];
        open().BuildResultText(text, sizeof text, 0);
        return text;
    }
    // Counts exact matches only; a recorded call with anything after its name would not be
    // counted.
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : cpe.calls) n += c == call;
        return n;
    }

    testkit::RecordingCpe cpe;
    CampaignResult result{};
    screentest::FakeScreenSources screenSources;
    MissionScreenServices screenServices;
    std::unique_ptr<IniFile> menuIni;
    std::unique_ptr<CampaignDebriefScreen> screen;
};

// An award comes first in defaultMenu, and whatever follows it waits in nextScreenName. With a
// medal and a finished campaign that is MedalMenu, then EndMenu; without a medal EndMenu is opened
// directly. A campaign that goes on creates the next mission instead and leaves nextScreenName
// empty.
TEST_F(CampaignDebriefTest, AcceptingChoosesTheAwardEndOrNextMissionsMenu) {
    struct Case {
        int medals, endState;
        const char* defaultMenu;
        const char* nextScreen;
        int nextMission;
    } cases[] = {
        {1, 1, "MedalMenu", "EndMenu", 0},
        {0, 4, "EndMenu", "EndMenu", 0},
        {0, 0, "", "", 1},  // the next mission's preparation names its menu
        {1, 0, "MedalMenu", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.medals) + " " + std::to_string(c.endState));
        status.medalBits = c.medals;
        result.endState = c.endState;
        msn.nextScreenName.clear();
        mnu.defaultMenu.clear();
        // Old entries are put in to show that accepting replaces the whole history with the main
        // menu, so the player cannot step back into the debriefing.
        mnu.history = {"Earlier", "Older"};
        cpe.calls.clear();
        open();
        // Only messages posted by the presses should count, so those from opening are dropped. The
        // campaign calls are cleared before opening, so an update made too early would be counted
        // as well.
        mnu.posted.clear();
        press(5);
        press(5);  // pressed again before the menus switch
        EXPECT_EQ(mnu.defaultMenu, c.defaultMenu);
        EXPECT_EQ(msn.nextScreenName, c.nextScreen);
        EXPECT_EQ(mnu.history, std::vector<std::string>{"MainMenu"});
        EXPECT_EQ(count("cmpUpdateCampaign"), 1);
        EXPECT_EQ(count("cmpCreateNextMission"), c.nextMission);
        // Stops here if nothing was posted, since the next lines read the first message. One
        // message after two presses shows that the second was ignored.
        ASSERT_EQ(mnu.posted.size(), 1u);
        EXPECT_EQ(mnu.posted[0].type, MENU_SWITCH);
        EXPECT_EQ(mnu.posted[0].value, -1);
    }
    // The pilot's record went first, once per opening.
    EXPECT_EQ(msn.countOf("msnUpdatePilotRecord"), 4);
}

// Flying again must leave no trace of the flight just made: neither the campaign nor the pilot's
// record is updated. The hangar picture is the one at the player's aircraft type, here 0.
TEST_F(CampaignDebriefTest, FlyingAgainRestoresTheTheatreAndGoesToTheHangar) {
    sources.hangarPictures = {"Models\\Swift\\Hangar.bmp"};
    data.playerAircraftType = 0;
    open();
    press(4);
    EXPECT_EQ(mnu.sharedBackground, "Models\\Swift\\Hangar.bmp");
    EXPECT_EQ(mnu.history, std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(sources.restores, 1);
    EXPECT_EQ(mnu.defaultMenu, "BayMenu");
    EXPECT_EQ(count("cmpUpdateCampaign"), 0);
    EXPECT_EQ(msn.countOf("msnUpdatePilotRecord"), 0);
}

TEST_F(CampaignDebriefTest, TheResultTellsWhatTheMissionMeantForTheCampaign) {
    // The first value is the ending: 1 victory, 2 defeat, 3 out of time, 4 disbanded, while 6
    // gives only the closing sentence. The sixth tells whether our side took or held the area, and
    // the seventh turns on the two money sentences. Disbanding drops the move, the new type and
    // the earnings, but running out of time still reports the area taken.
    struct Case {
        CampaignResult r;
        const char* text;
    } cases[] = {
        {{0, -1, -1, -1, -1, 0, 0, 0, 0, 0}, "No report."},
        {{0, -1, -1, 5, -1, 1, 0, 0, 0, 0}, "We took Rubha."},
        {{0, -1, -1, 5, 6, 0, 0, 0, 0, 0}, "Rubha fell."},
        {{0, -1, -1, -1, 5, 1, 0, 0, 0, 0}, "We held Rubha."},
        {{0, -1, -1, -1, 5, 0, 0, 0, 0, 0}, "Rubha held."},
        {{0, 6, 2, -1, -1, 0, 0, 0, 0, 0}, "Gannet Squadron moves to Gull Strip with the Tern Mk 2."},
        {{0, -1, 2, -1, -1, 0, 0, 0, 0, 0}, "Gannet Squadron gets the Tern Mk 2."},
        {{0, 6, -1, -1, -1, 0, 0, 0, 0, 0}, "Gannet Squadron moves to Gull Strip."},
        {{0, -1, -1, -1, -1, 0, 1, 1500, 0, 1234567}, "Earned 1,500 cr. Balance 1,234,567 cr."},
        {{4, 6, 2, -1, -1, 0, 1, 5, 0, 5}, "Gannet Squadron is disbanded. The campaign is over."},
        {{3, -1, -1, 5, -1, 1, 0, 0, 0, 0}, "We took Rubha. Out of time. The campaign is over."},
        {{1, -1, -1, -1, -1, 0, 0, 0, 0, 0}, "Victory. The campaign is over."},
        {{2, -1, -1, -1, -1, 0, 0, 0, 0, 0}, "Defeat. The campaign is over."},
        {{6, -1, -1, -1, -1, 0, 0, 0, 0, 0}, "The campaign is over."},
    };
    for (const Case& c : cases) {
        result = c.r;
        EXPECT_EQ(resultText(), c.text);
    }
}

// The summary's time flown is the time the player's aircraft flew, the one the pilot record adds, not
// the mission clock, which a campaign mission starts at its start offset.
TEST_F(CampaignDebriefTest, TheTimeFlownIsThePlayersFlightTime) {
    // The mission clock reads 300.6 seconds, which would show as 00:05:00, while the flight of
    // 17.6 seconds shows as 00:00:17 with the fraction cut off.
    status.endMissionTime = 283.0f + 17.6f;
    status.playerFlightTime = 17.6f;
    open();
    EXPECT_NE(area.all().find("00:00:17"), std::string::npos) << area.all();
    EXPECT_EQ(area.all().find("00:05:00"), std::string::npos) << area.all();
}

// Fractions are cut towards zero, so 999.9 gives 999 and -5.5 gives -5. NaN counts as zero, and
// values too large for a 32-bit integer stop at 2147483647. At most two separators are written, so
// the leading group can hold more than three digits.
TEST_F(CampaignDebriefTest, FundsAreWrittenInGroupsOfThreeDigits) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{999.9, "999 cr"},
                 {1000.0, "1,000 cr"},
                 {1234567.0, "1,234,567 cr"},
                 {0.0, "0 cr"},
                 {1000000.0, "1,000,000 cr"},
                 {999999.0, "999,999 cr"},
                 {-5.5, "-5 cr"},
                 {NAN, "0 cr"},
                 {2147483647.0, "2147,483,647 cr"},
                 {1.0e12, "2147,483,647 cr"}};
    for (const Case& c : cases) {
        char text[64];
        campaignFundsText(c.value, ",", " cr", text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

// Each pilot's place in the flight picks the mission's share. Ann's 12 missions, 3 and 4 kills
// become 13, 5 and 5 with the 2 and 1 of place 0; Bo's gain comes from place 3. Cy, at -1, did not
// fly, and Di's 4 lies outside the flight, so both keep their stored numbers.
TEST_F(CampaignDebriefTest, TheRosterPageAddsTheMissionOnlyToThePilotsWhoFlew) {
    screenSources.pilot = pilotRecord("Ann", "Player", 12, 3, 4, 0, 0);
    data.playerPosition = 0;
    status.pilotResults[0] = PilotResultEntry{0, 0, 2, 1, 0, 0};
    status.pilotResults[3] = PilotResultEntry{4, 4, 1, 0, 0, 0};
    auto add = [this](const SquadronPilotRecord& record, int position) {
        auto* pilot = new SquadronPilot();
        pilot->record = record;
        pilot->memberSlot = position;
        screenSources.pilots.pilots.push_back(pilot);
    };
    add(pilotRecord("Bo", "Able", 5, 1, 2, 0, 0), 3);
    add(pilotRecord("Cy", "Baker", 7, 0, 0, 0, 0), -1);
    add(pilotRecord("Di", "Cole", 9, 1, 1, 0, 0), 4);  // beyond the flight's four members
    // The focused item chooses the page that opens, here the roster.
    mnu.focusItem = 9;
    CampaignDebriefScreen& page = open();
    EXPECT_EQ(page.currentPage, 9);
    EXPECT_EQ(title.title, "Gannet Squadron");
    std::vector<std::string> rows;
    // Rows stand ten units apart, so y 20 to 50 holds the four pilots; the texts at one height are
    // joined in the order written.
    for (int line = 2; line < 6; ++line) {
        std::string row;
        for (const Written& w : area.written)
            if (w.y == line * 10) row += (row.empty() ? "" : "|") + w.text;
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Ann Player|13|5|5|fit", "Bo Able|6|2|2|lost",
                                              "Cy Baker|7|0|0|fit", "Di Cole|9|1|1|fit"}));
    // The roster's texts must not stay loaded once the page is built.
    EXPECT_EQ(texts.loaded[kRosterTextFile], 0);
}

}  // namespace
}  // namespace debrieftest
