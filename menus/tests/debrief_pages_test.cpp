// The debriefing's statistics and event pages in menu runs: the menu manager with Surfacedev
// (headless), Inputdev and LexiconA loaded for real, the sample game's debriefing texts, the
// debriefing menu served by Debrieflink with the mission control's debriefing screen, and the
// mission's status blocks and event log built in the core's records. The page buttons are clicked
// with the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/tests/screens_fixture.h"
#include "missions/core/mission_records.h"
#include "missions/debrief/debrief_screen.h"
#include "missions/debrief/tests/debrief_doubles.h"
#include "support/interfaces/txt.h"
#include "testing/recording_msn.h"

namespace screenstest {
namespace {

// Items as the debriefing numbers them: 2 the text area, 3 the page title, 6 to 9 the page buttons
// (80 pixels wide, side by side at the top); the statistics and event columns.
const char* const kDebriefMenu = R"(
[Debrief]
BackgroundImage=Back.bmp
MenuCodeDLL=Debrieflink.so
MenuItem001=DbSystem
MenuItem002=DbPage
MenuItem003=DbTitle
MenuItem004=DbAircraft
MenuItem005=DbContinue
MenuItem006=DbSummary
MenuItem007=DbStats
MenuItem008=DbEvents
MenuItem009=DbRoster
[DebriefText]
LeftColPosition=10,20
RightColPosition=300,20
StatWeaponOffset=90
StatFiredOffset=190
StatHitOffset=240
StatPercentOffset=290
StatKillsOffset=340
LogEventOffset=80
[DbSystem]
MenuItemType=HOTSPOT
Position=0,220
Width=20
Height=20
[DbPage]
MenuItemType=TEXTAREA
Position=0,40
Width=320
Height=170
TextSetting=Label
[DbTitle]
MenuItemType=TEXT
TextSetting=Label
TextStringID=TXT_MENU_TITLE
TextPosition=160,2
[DbAircraft]
MenuItemType=HOTSPOT
Position=100,220
Width=20
Height=20
[DbContinue]
MenuItemType=HOTSPOT
Position=200,220
Width=20
Height=20
[DbSummary]
MenuItemType=HOTSPOT
Position=0,20
Width=80
Height=20
[DbStats]
MenuItemType=HOTSPOT
Position=80,20
Width=80
Height=20
[DbEvents]
MenuItemType=HOTSPOT
Position=160,20
Width=80
Height=20
[DbRoster]
MenuItemType=HOTSPOT
Position=240,20
Width=80
Height=20
)";

// The debriefing base with its two page builders run at the opening and pages 7 and 8 drawn, as a
// mode's screen does.
class PagesScreen final : public DebriefScreen {
public:
    using DebriefScreen::DebriefScreen;
    // The base is initialised before the two builders run, and Update comes last, when both pages
    // exist and can be shown.
    void InitMenuCode() override {
        DebriefScreen::InitMenuCode();
        debriefEventPageCreate();
        debriefStatsPageCreate();
        Update();
    }
    // The page's own texts are drawn before the base's refresh. Pages other than 7 and 8 get the
    // base's refresh alone.
    void RefreshPage() override {
        ++refreshes;
        if (currentPage == 7) debriefDrawStatsPage();
        if (currentPage == 8) debriefDrawEventPage();
        DebriefScreen::RefreshPage();
    }
    int refreshes = 0;
};

// These repeat the positions in the menu text's DebriefText section: the left column at 10,20 and
// the offsets counted from it. A change there has to be made here too, or the column helpers find
// nothing.
constexpr int kLeft = 10, kTop = 20;
constexpr int kWeaponX = kLeft + 90, kFiredX = kLeft + 190, kHitX = kLeft + 240, kPercentX = kLeft + 290,
              kKillsX = kLeft + 340, kEventX = kLeft + 80;

class DebriefPagesMenuTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // A failed ASSERT in the base's SetUp leaves that function only, so the failure has to be
        // asked for before its results are used.
        if (HasFatalFailure()) return;
        core.install(std::string(GAME_MODULE_DIR) + "/Debrieflink.so");
        for (const char* file : {kDebriefTextFile, kStatsTextFile, kEventTextFile})
            core.install(std::string(GAME_MODULE_DIR) + "/" + file, file);
        writeMenus(kDebriefMenu);
        txt = core.acquire<TxtInterface>("TXT");
        ASSERT_NE(txt, nullptr);

        // Flight 0 the player's, four members (objects 100 to 103); flight 1 an enemy pair (200, 201).
        ASSERT_EQ(status.flights.blockArrayAlloc(2), 1);
        for (int f = 0; f < 2; ++f) {
            FlightRecord& flight = *status.flights.record(f);
            flightRecordInit(flight);
            flight.formation = 10 + f;
            // The members stay alive in the block whatever the log says; kills and crashes reach
            // the pages through the events.
            flight.size = flight.alive = f == 0 ? 4 : 2;
            for (int m = 0; m < flight.size; ++m) {
                flight.members[m] = (f == 0 ? 100 : 200) + m;
                // The way back from an object to its flight: 100 to 103 lead to flight 0, 200 and
                // 201 to flight 1. It has to agree with the member lists.
                msn.objectFlights[flight.members[m]] = f;
            }
        }
        for (int m = 0; m < 4; ++m) {
            msn.memberShortNames[{0, m}] = "Pilot" + std::to_string(m);
            msn.objectShortNames[100 + m] = "Pilot" + std::to_string(m);
            msn.objectTypeNames[100 + m] = "Swift";
        }
        // The enemies get a type name and no short name, which is why the event lines call them
        // "Raptor" while the player's flight appears by pilot name.
        msn.objectTypeNames[200] = msn.objectTypeNames[201] = "Raptor";
        for (int i = 0; i < 2; ++i) {
            AircraftMissionRecord* m = aircraftMissionCreate();
            ASSERT_NE(m, nullptr);
            // No objective is attached to either mission.
            m->objectiveId = -1;
            data.aircraftMissions.listAppend(m);
        }
        msn.missionData = &data;
        msn.missionStatus = &status;
        // Index 2 exists both as a gun and as a store, so an event's value alone does not name the
        // weapon; its kind has to decide between the lists. Indices such as 7 and 9 are in
        // neither.
        sources.guns = {{2, "20mm"}};
        sources.stores = {{2, "Sidewinder"}, {5, "Bomb"}};
        // The services hold pointers to members of this fixture, so these must outlive any screen
        // built on them.
        services.msn = &msn;
        services.txt = txt;
        services.sources = &sources;
        // The cast picks the MsnInterface part of the double, so that the registered pointer is
        // the one its users expect.
        ASSERT_EQ(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);
    }
    // The base is torn down first, then the MSN entry and the text interface go. The text pointer
    // is still null when SetUp stopped early.
    void TearDown() override {
        ScreensTest::TearDown();
        core.im().imUnregisterInterface("MSN");
        if (txt != nullptr) core.release("TXT", txt);
    }

    // Replaces the whole log, so a test may call it repeatedly. The old block is freed before a
    // new one is taken, and eventCount, not the block's size, says how many records are valid.
    void logEvents(const std::vector<MissionEvent>& events) {
        status.events.blockArrayFree();
        // One record more than needed, so that an empty list still asks for a block of at least
        // one.
        ASSERT_EQ(status.events.blockArrayAlloc(static_cast<int32_t>(events.size()) + 1), 1);
        for (size_t i = 0; i < events.size(); ++i) *status.events.record(static_cast<int32_t>(i)) = events[i];
        status.eventCount = static_cast<int16_t>(events.size());
    }
    // An object or other of -1 means that there is none. The value is a weapon index and the count
    // the rounds or launches in one event; fields not set here stay zero.
    static MissionEvent event(int32_t kind, int32_t object, int32_t other, int32_t value, int32_t count = 1,
                              float time = 0.0f) {
        MissionEvent e{};
        e.kind = kind;
        e.object = object;
        e.other = other;
        e.value = value;
        e.count = count;
        e.time = time;
        return e;
    }
    // A page button clicked at a pump.
    void clickPage(int pump, int page) {
        // The middle of the page's button: page 7 gives x 120, inside the spot from 80 to 160, and
        // y 30 lies in its height from 20 to 40. Works for pages 6 to 9.
        at(pump, [this, page] { mouseTo(40 + 80 * (page - 6), 30); });
        // The tap comes one pump after the move, so the menu has seen the pointer over the button
        // before the click.
        at(pump + 1, [this] { inject("mouse tap 0"); });
    }
    // The debriefing opened on a new screen; the page buttons clicked at pumps 3, 7, 11...; the texts
    // placed on each shown page (after its button's click) and the area's clears at each step.
    struct Run {
        std::vector<std::vector<std::string>> placed;  // "text @x,y" of each step
        // Running totals since the opening, unlike placed, which is emptied after each step. Tests
        // therefore compare neighbouring values.
        std::vector<int> clears;
    };
    // Each page takes four pumps: the pointer moves, the tap follows one pump later, and the
    // result is read two pumps after that. For pages 7 and 8 the moves are at 3 and 7, the taps at
    // 4 and 8, the readings at 6 and 10, and the limit is 12.
    Run open(const std::vector<int>& pages) {
        Run out;
        // Notes, placed texts and planned actions from an earlier opening are dropped, because a
        // test may open the debriefing several times.
        mnu.notes.clear();
        mnu.area.placed.clear();
        mnu.area.clears = 0;
        actions.clear();
        screen = std::make_unique<PagesScreen>(services);
        msn.debriefScreen = screen.get();
        int pump = 3;
        for (int page : pages) {
            clickPage(pump, page);
            // The step holds the result by reference, so it has to run before open returns; the
            // run below happens inside that time.
            at(pump + 3, [this, &out] {
                std::vector<std::string> texts;
                // Cuts off the flags. The last " f" is the one to look for, since a text such as
                // "Pilot0 fired 5 rounds" contains the same characters earlier.
                for (const std::string& p : mnu.area.placed) texts.push_back(p.substr(0, p.rfind(" f")));
                out.placed.push_back(texts);
                out.clears.push_back(mnu.area.clears);
                // Emptied after reading, so the next step sees just what was placed since. A click
                // that draws nothing leaves an empty list.
                mnu.area.placed.clear();
            });
            pump += 4;
        }
        pumpLimit = pump + 1;
        run("Debrief");
        // The mission control lets go of the screen, but the fixture keeps it, so a test can still
        // read its current page after the run.
        msn.debriefScreen = nullptr;
        return out;
    }
    // The texts placed at a column, top to bottom (on the statistics page below its headings).
    static std::vector<std::string> column(const std::vector<std::string>& placed, int x) {
        // The comma after the number belongs to the search: without it column 10 would also match
        // a text at column 100.
        return placedAt(placed, " @" + std::to_string(x) + ",", false);
    }
    // The event page has no headings and its first line stands on the top row, which column leaves
    // out. That row is therefore taken first and the rows below are added after it.
    static std::vector<std::string> events(const std::vector<std::string>& placed, int x) {
        std::vector<std::string> out = placedAt(placed, " @" + std::to_string(x) + ",", true);
        for (const std::string& text : column(placed, x)) out.push_back(text);
        return out;
    }
    // The statistics page's headings: the texts placed on the columns' top row, left to right.
    static std::vector<std::string> headings(const std::vector<std::string>& placed) {
        return placedAt(placed, "," + std::to_string(kTop), true);
    }
    // Picks the texts whose position contains the given piece and that are, or are not, on the top
    // row, and returns them without their position, in the order they were placed.
    static std::vector<std::string> placedAt(const std::vector<std::string>& placed, const std::string& at,
                                             bool top) {
        std::vector<std::string> out;
        const std::string topRow = "," + std::to_string(kTop);
        for (const std::string& p : placed) {
            const size_t where = p.rfind(" @");
            // A text is on the top row when its note ends in ",20"; the comma keeps a y of 120
            // out. The length test comes first, as the subtraction would wrap round for a shorter
            // note.
            const bool onTop =
                p.size() >= topRow.size() && p.compare(p.size() - topRow.size(), topRow.size(), topRow) == 0;
            // The search starts at the position part, so commas and numbers within the text cannot
            // match.
            if (p.find(at, where) != std::string::npos && onTop == top) out.push_back(p.substr(0, where));
        }
        return out;
    }

    TxtInterface* txt = nullptr;
    testkit::RecordingMsn msn;
    debrieftest::FakeSources sources;
    MissionData data;
    MissionStatus status;
    DebriefServices services;
    // Declared last and so destroyed first, while the services and records it was built on still
    // exist.
    std::unique_ptr<PagesScreen> screen;
};

TEST_F(DebriefPagesMenuTest, PercentColumnShowsOneDecimalBelowTenAndTheNoShotsTextWithoutShots) {
    struct Case {
        int fired, hits;
        // One hit of 20 is 5.0%, below ten and so with a decimal; 3 of 20 is 15% without one. Hits
        // without a shot have no ratio and give the "n/a" text.
        const char* percent;
    } cases[] = {{20, 0, "0.0%"}, {20, 1, "5.0%"}, {20, 3, "15%"}, {0, 2, "n/a"}, {3, 3, "100%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.fired));
        std::vector<MissionEvent> events;
        // The shots are one event with a count, the hits one event apiece. With nothing fired no
        // launch is logged, and the hits alone must still produce the weapon's row.
        if (c.fired > 0) events.push_back(event(kMissionEventWeaponLaunched, 100, 200, 2, c.fired));
        for (int i = 0; i < c.hits; ++i) events.push_back(event(kMissionEventWeaponHit, 100, 200, 2));
        logEvents(events);
        const Run r = open({7});
        ASSERT_EQ(r.placed.size(), 1u);
        EXPECT_EQ(column(r.placed[0], kPercentX), std::vector<std::string>{c.percent});
        EXPECT_EQ(column(r.placed[0], kFiredX), std::vector<std::string>{std::to_string(c.fired)});
        EXPECT_EQ(column(r.placed[0], kHitX), std::vector<std::string>{std::to_string(c.hits)});
        // The three members without events have the no-weapons text in this column and nothing in
        // the number columns, which is why those hold one value.
        EXPECT_EQ(column(r.placed[0], kWeaponX),
                  (std::vector<std::string>{"Sidewinder", "No weapons used", "No weapons used",
                                            "No weapons used"}));
    }
}

TEST_F(DebriefPagesMenuTest, GunAndStoreOfOneIndexAreTwoEntriesGunsFirst) {
    // The burst of 50 and the bullet hit belong to gun 2, the launch and the kill to store 2, so
    // the kill counts for the Sidewinder. The enemy's burst of 40 appears nowhere, and the launch
    // of store 9 leaves Pilot1 without a weapon.
    logEvents({event(kMissionEventWeaponLaunched, 100, 200, 2, 1),  // store 2 first in the log
               event(kMissionEventBurst, 100, 200, 2, 50), event(kMissionEventBulletHit, 100, 200, 2),
               event(kMissionEventKill, 100, 200, 2), event(kMissionEventBurst, 200, 100, 2, 40),
               event(kMissionEventWeaponLaunched, 101, -1, 9, 1)});  // no record: not counted
    const Run r = open({7});
    ASSERT_EQ(r.placed.size(), 1u);
    EXPECT_EQ(column(r.placed[0], kWeaponX),
              (std::vector<std::string>{"20mm", "Sidewinder", "No weapons used", "No weapons used",
                                        "No weapons used"}));
    EXPECT_EQ(column(r.placed[0], kFiredX), (std::vector<std::string>{"50", "1"}));
    EXPECT_EQ(column(r.placed[0], kHitX), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(column(r.placed[0], kKillsX), (std::vector<std::string>{"0", "1"}));
    // Four names against five weapon rows: a pilot's name stands once, beside the first of his
    // weapons.
    EXPECT_EQ(column(r.placed[0], kLeft), (std::vector<std::string>{"Pilot0", "Pilot1", "Pilot2", "Pilot3"}));
    EXPECT_EQ(headings(r.placed[0]),
              (std::vector<std::string>{"Pilot", "Weapon", "Fired", "Hits", "Hit %", "Kills"}));
}

TEST_F(DebriefPagesMenuTest, EventPageLeavesOutEjectionCrashStartAndEndAndWordsEachSide) {
    msn.startTime = TimeOfDay{9, 0, 0, 0};
    msn.areaNameAt = "Northfield";
    // Of 14 events nine give a line. The start, end, ejection and crash are left out, and so is
    // the burst of one enemy at another. A kill with no known shooter, object -1, becomes "went
    // down" instead of "was shot down".
    logEvents({event(kMissionEventMissionStart, 100, -1, 0),
               event(kMissionEventBurst, 100, 200, 2, 30, 61.9f),
               event(kMissionEventBurst, 200, 101, 2, 10, 62.0f), event(kMissionEventBurst, 100, -1, 2, 5),
               event(kMissionEventWeaponLaunched, 200, 102, 2), event(kMissionEventKill, 100, 200, 0),
               event(kMissionEventKill, 200, 103, 0), event(kMissionEventKill, -1, 102, 0),
               event(kMissionEventBulletHit, 200, 101, 2), event(kMissionEventBurst, 200, 201, 2, 3),
               event(kMissionEventEjection, 100, -1, 0), event(kMissionEventCrash, 101, -1, 0),
               event(kMissionEventMissionEnd, 100, -1, 0), event(kMissionEventWeaponLaunched, 100, 200, 7)});
    const Run r = open({8});
    ASSERT_EQ(r.placed.size(), 1u);
    EXPECT_EQ(events(r.placed[0], kEventX),
              (std::vector<std::string>{"Pilot0 fired 30 rounds of 20mm at a Raptor",
                                        "A Raptor fired 20mm at Pilot1", "Pilot0 fired 5 rounds of 20mm",
                                        "Raptor launched a Sidewinder at Pilot2", "Pilot0 destroyed Raptor",
                                        "Pilot3 was shot down near Northfield",
                                        "Pilot2 went down near Northfield", "Pilot1 was hit by 20mm"}));
    // Nine lines: the launch of an unknown store shows only its time.
    const std::vector<std::string> times = events(r.placed[0], kLeft);
    ASSERT_EQ(times.size(), 9u);
    // 61.9 seconds after the start at 09:00:00: the fraction is cut off, not rounded, so the time
    // is 09:01:01 and not 09:01:02.
    EXPECT_EQ(times[0], "09:01:01");
}

TEST_F(DebriefPagesMenuTest, SwitchingPagesClearsTheAreaAndTheShownPagesButtonChangesNothing) {
    logEvents({event(kMissionEventBurst, 100, 200, 2, 30)});
    // Two changes of page with a repeated click on page 8 between them, so each step's clears can
    // be set against those of the step before.
    const Run r = open({7, 8, 8, 7});
    ASSERT_EQ(r.placed.size(), 4u);
    EXPECT_EQ(r.clears[1], r.clears[0] + 1) << "the statistics cleared for the events";
    EXPECT_EQ(events(r.placed[1], kEventX),
              std::vector<std::string>{"Pilot0 fired 30 rounds of 20mm at a Raptor"});
    EXPECT_EQ(r.placed[1].size(), 2u) << "only the event page: the time and the line";
    EXPECT_EQ(r.clears[2], r.clears[1]) << "the shown page's button";
    // The repeated click neither cleared the area nor placed the lines a second time, which would
    // have shown them twice.
    EXPECT_TRUE(r.placed[2].empty());
    EXPECT_EQ(r.clears[3], r.clears[2] + 1);
    EXPECT_EQ(column(r.placed[3], kWeaponX).front(), "20mm") << "the statistics again";
    EXPECT_EQ(screen->currentPage, 7);
}

}  // namespace
}  // namespace screenstest
