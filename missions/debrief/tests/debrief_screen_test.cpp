// The debriefing screen's pages and texts over a mission's records built in memory.
#include <gtest/gtest.h>

#include <string>

#include "missions/debrief/tests/debrief_fixture.h"

namespace debrieftest {
namespace {

// The base with the two builders run at the opening and pages 7 and 8 drawn, as a mode's screen does.
class PagesScreen final : public DebriefScreen {
public:
    using DebriefScreen::DebriefScreen;
    // The base opens first, then the two builders run over the events logged so far, and Update
    // comes last so that the page in focus is drawn from what they built. Events logged after this
    // point would need the builders to run again.
    void InitMenuCode() override {
        DebriefScreen::InitMenuCode();
        debriefEventPageCreate();
        debriefStatsPageCreate();
        Update();
    }
    void RefreshPage() override {
        // Counted before any drawing, so that a test can tell whether an Update led to a redraw
        // even when the page's texts stay the same.
        ++refreshes;
        if (currentPage == 7) debriefDrawStatsPage();
        if (currentPage == 8) debriefDrawEventPage();
        DebriefScreen::RefreshPage();
    }
    int refreshes = 0;
};

constexpr int kWeaponX = 100, kFiredX = 200, kHitX = 250, kPercentX = 300, kKillsX = 350;

class DebriefPagesTest : public DebriefTest {
protected:
    void SetUp() override {
        // The base fixture must come first: it registers the MNU double and fills the records that
        // the lines below and the tests build on.
        DebriefTest::SetUp();
        // The offsets are added to the left column's x of 10: weapon 100, fired 200, hits 250,
        // percent 300, kills 350, and event text 90. The tests spell the sums out, as 10 + 290.
        // The right column also starts at x 300, so a text drawn there would show up in the
        // percent column's list too.
        core.dir.write(
            "Debrief.ini",
            "[DebriefText]\r\nLeftColPosition=10,20\r\nRightColPosition=300,20\r\nStatWeaponOffset=90\r\n"
            "StatFiredOffset=190\r\nStatHitOffset=240\r\nStatPercentOffset=290\r\nStatKillsOffset=340\r\n"
            "LogEventOffset=80\r\n");
        ini = std::make_unique<IniFile>("Debrief.ini", 0, 0, kIniReadReserve);
        // The double gets a bare pointer while the fixture keeps ownership, so the file object
        // must outlive the screen's use of it.
        mnu.menuIni = ini.get();
        // Number 0 is the title, 7 the percentage shown for hits without shots, and 8 stands in
        // the weapon column of a pilot without a weapon.
        texts.byIndex[kStatsTextFile] = {{0, "Statistics"}, {7, "n/a"}, {8, "no shots"}};
        // The order and kind of the placeholders are part of the contract: text 4 takes shooter,
        // count, weapon and target, while 6, for an enemy's burst, takes no count. Texts 17 and 18
        // are the one-round forms of 4 and 5. A reworded text must keep its placeholders as they
        // are.
        texts.byIndex[kEventTextFile] = {{0, "Events"},
                                         {4, "%s fired %d %s at %s"},
                                         {5, "%s fired %d %s"},
                                         {6, "%s fired %s at %s"},
                                         {7, "%s launched %s at %s"},
                                         {8, "%s launched %s"},
                                         {9, "%s destroyed %s"},
                                         {10, "%s shot down near %s"},
                                         {11, "%s lost near %s"},
                                         {14, "someone"},
                                         {15, "%s hit %s with %s"},
                                         {16, "%s was hit by %s"},
                                         {17, "%s fired one %s at %s"},
                                         {18, "%s fired one %s"},
                                         {19, "a decoy"}};
        // Index 2 is both a gun and a store on purpose, so that mixing up the two kinds shows as a
        // wrong name.
        sources.guns = {{2, "20mm"}};
        sources.stores = {{2, "Sidewinder"}, {5, "Bomb"}};
    }
    // Log the events before calling this, since the builders run during the opening.
    void open() {
        screen = std::make_unique<PagesScreen>(services);
        screen->InitMenuCode();
    }
    void showPage(int page) {
        // The page is chosen by the item in focus, whose number is the page number; Update then
        // makes the switch.
        mnu.focusItem = page;
        screen->Update();
    }
    void TearDown() override {
        // The screen is left while the MNU is still registered, before the base fixture takes it
        // down. It is null when a test has already closed it itself.
        if (screen != nullptr) screen->ExitMenuCode();
        DebriefTest::TearDown();
    }
    std::unique_ptr<IniFile> ini;
    std::unique_ptr<PagesScreen> screen;
};

TEST_F(DebriefPagesTest, PercentColumnShowsOneDecimalBelowTenAndTheNoShotsTextWithoutShots) {
    // The rule at the border of ten: 1 of 20 is 5.0%, with a decimal; 3 of 20 is 15%, without one.
    // With 0 fired there is nothing to divide by, so 2 hits give text 7.
    struct Case {
        int fired, hits;
        const char* percent;
    } cases[] = {{20, 0, "0.0%"}, {20, 1, "5.0%"}, {20, 3, "15%"}, {0, 2, "n/a"}, {3, 3, "100%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.fired));
        std::vector<MissionEvent> events;
        // One launch event carries the whole number fired in its count, whereas each hit is an
        // event of its own. With 0 fired no launch is logged, and the entry comes from the hits
        // alone.
        if (c.fired > 0) events.push_back(event(kMissionEventWeaponLaunched, 100, 200, 2, c.fired));
        for (int i = 0; i < c.hits; ++i) events.push_back(event(kMissionEventWeaponHit, 100, 200, 2));
        logEvents(events);
        open();
        showPage(7);
        EXPECT_EQ(title.title, "Statistics");
        // A single value is expected because the three other pilots have no weapon and so add no
        // figures to the number columns.
        EXPECT_EQ(area.column(10 + 290), std::vector<std::string>{c.percent});
        EXPECT_EQ(area.column(10 + 190), std::vector<std::string>{std::to_string(c.fired)});
        EXPECT_EQ(area.column(10 + 240), std::vector<std::string>{std::to_string(c.hits)});
        // The next case opens a new screen on a new log. The old screen is closed and destroyed
        // before the event array is freed, and the area is cleared so that its columns start
        // empty.
        screen->ExitMenuCode();
        screen.reset();
        area.Clear();
        status.events.blockArrayFree();
    }
}

TEST_F(DebriefPagesTest, GunAndStoreOfOneIndexAreTwoEntriesGunsFirstAndOtherFlightsAreNotCounted) {
    // Value 2 names gun 2 in the burst and the bullet hit but store 2 in the launch, so one index
    // gives two rows: 50 fired and 1 hit for 20mm, 1 fired and 1 kill for Sidewinder. The 40
    // rounds fired by object 200 belong to the other flight and must not raise the 50.
    logEvents({event(kMissionEventWeaponLaunched, 100, 200, 2, 1),  // store 2 first in the log
               event(kMissionEventBurst, 100, 200, 2, 50), event(kMissionEventBulletHit, 100, 200, 2),
               event(kMissionEventKill, 100, 200, 2), event(kMissionEventBurst, 200, 100, 2, 40),
               event(kMissionEventWeaponLaunched, 101, -1, 9, 1)});  // no record: not counted
    open();
    showPage(7);
    // Pilot0: 20mm (50 fired, 1 hit) then Sidewinder (the kill's value names store 2); Pilot1 to
    // Pilot3 without a weapon.
    EXPECT_EQ(area.column(10 + 90),
              (std::vector<std::string>{"20mm", "Sidewinder", "no shots", "no shots", "no shots"}));
    EXPECT_EQ(area.column(10 + 190), (std::vector<std::string>{"50", "1"}));
    EXPECT_EQ(area.column(10 + 340), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(area.column(10 + 240), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(area.column(10), (std::vector<std::string>{"Pilot0", "Pilot1", "Pilot2", "Pilot3"}));
    // The next pilot starts below the last weapon line.
    int pilot1Y = -1, secondWeaponY = -1;
    for (const Written& w : area.written) {
        if (w.text == "Pilot1") pilot1Y = w.y;
        if (w.text == "Sidewinder") secondWeaponY = w.y;
    }
    // 10 is the line height of the area double. Pilot0 takes two lines here, so the next name must
    // follow the second weapon's line, not the first.
    EXPECT_EQ(pilot1Y, secondWeaponY + 10);
}

TEST_F(DebriefPagesTest, EventPageListsTheFlightsEventsWordedFromEachSide) {
    msn.startTime = TimeOfDay{9, 0, 0, 0};
    msn.areaNameAt = "Northfield";
    MissionEvent ejection = event(kMissionEventEjection, 100, -1, 0),
                 crash = event(kMissionEventCrash, 101, -1, 0);
    // Of these 14 events nine get a line. Mission start and end, the ejection, the crash and the
    // enemy's burst at its own wingman get none.
    logEvents(
        {event(kMissionEventMissionStart, 100, -1, 0), event(kMissionEventBurst, 100, 200, 2, 30, 61.9f),
         event(kMissionEventBurst, 200, 101, 2, 10, 62.0f), event(kMissionEventBurst, 100, -1, 2, 5),
         event(kMissionEventWeaponLaunched, 200, 102, 2), event(kMissionEventKill, 100, 200, 0),
         event(kMissionEventKill, 200, 103, 0), event(kMissionEventKill, -1, 102, 0),
         event(kMissionEventBulletHit, 200, 101, 2), event(kMissionEventBurst, 200, 201, 2, 3), ejection,
         crash, event(kMissionEventMissionEnd, 100, -1, 0), event(kMissionEventWeaponLaunched, 100, 200, 7)});
    open();
    showPage(8);
    EXPECT_EQ(title.title, "Events");
    // The wording depends on who acts: the flight's own burst gives the count, the enemy's does
    // not. A kill by the flight uses text 9, a loss to a known enemy text 10, and a loss with no
    // known killer (-1) text 11.
    EXPECT_EQ(area.column(10 + 80),
              (std::vector<std::string>{"Pilot0 fired 30 20mm at Raptor", "Raptor fired 20mm at Pilot1",
                                        "Pilot0 fired 5 20mm", "Raptor launched Sidewinder at Pilot2",
                                        "Pilot0 destroyed Raptor", "Pilot3 shot down near Northfield",
                                        "Pilot2 lost near Northfield", "Pilot1 was hit by 20mm"}));
    // Nine lines: the launch of an unknown store shows only its time.
    const std::vector<std::string> times = area.column(10);
    ASSERT_EQ(times.size(), 9u);
    // 61.9 seconds after a start at 09:00:00 gives 09:01:01: the fraction is cut off, not rounded.
    EXPECT_EQ(times[0], "09:01:01");
}

// A missile that a decoy drew away from its target hits the decoy: the hit names it as one, where a
// name not found is the unknown text; a burst of one round is said in the singular.
TEST_F(DebriefPagesTest, AHitOnADecoyNamesItAndOneRoundIsSingular) {
    sources.decoys = {0x07000000};
    // 0x05000003 is neither in the decoy set nor among the named objects, so it falls back to text
    // 14. The bursts take text 17 for one round with a target, 18 for one without, and 5 for two
    // rounds without a target.
    logEvents({event(kMissionEventWeaponLaunched, 100, 200, 2),
               event(kMissionEventWeaponHit, 100, 0x07000000, 2),
               event(kMissionEventWeaponHit, 100, 0x05000003, 2), event(kMissionEventBurst, 100, 200, 2, 1),
               event(kMissionEventBurst, 100, -1, 2, 1), event(kMissionEventBurst, 100, -1, 2, 2)});
    open();
    showPage(8);
    EXPECT_EQ(area.column(10 + 80),
              (std::vector<std::string>{
                  "Pilot0 launched Sidewinder at Raptor", "Pilot0 hit a decoy with Sidewinder",
                  "Pilot0 hit someone with Sidewinder", "Pilot0 fired one 20mm at Raptor",
                  "Pilot0 fired one 20mm", "Pilot0 fired 2 20mm"}));
}

TEST_F(DebriefPagesTest, SwitchingPagesClearsTheAreaAndTheShownPagesButtonChangesNothing) {
    logEvents({event(kMissionEventBurst, 100, 200, 2, 30)});
    // The focus is set before the opening, so page 7 is already shown when the screen comes up,
    // without a further Update.
    mnu.focusItem = 7;
    open();
    EXPECT_EQ(screen->currentPage, 7);
    EXPECT_EQ(screen->lastPage, 9);
    const int refreshes = screen->refreshes, clears = area.clears;
    screen->Update();  // the focus stays on page 7
    EXPECT_EQ(screen->refreshes, refreshes);
    EXPECT_EQ(area.clears, clears);
    showPage(8);
    EXPECT_EQ(area.clears, clears + 1);
    EXPECT_EQ(area.written.size(), 2u);  // only page 8: the time and the line
    mnu.focusItem = 4;                   // outside the page buttons: page 8's button is selected again
    screen->Update();
    EXPECT_EQ(mnu.selectedItem, 8);
    EXPECT_EQ(screen->currentPage, 8);
}

TEST_F(DebriefPagesTest, MissingTextsAndColumnsGiveEmptySentencesAndZeroes) {
    // Emptied after the fixture has filled them, and before the opening, which is when the screen
    // would meet the missing texts and columns.
    texts.byIndex.clear();
    mnu.menuIni = nullptr;
    logEvents({event(kMissionEventBurst, 100, 200, 2, 30)});
    open();
    showPage(8);
    EXPECT_EQ(screen->leftColumn[0], 0);
    EXPECT_EQ(title.title, "(none)");
    // The area double does not record a null text, so two entries show that the page wrote a real,
    // empty string for the sentence.
    ASSERT_EQ(area.written.size(), 2u);  // the time and an empty sentence
    EXPECT_EQ(area.written[1].text, "");
}

}  // namespace
}  // namespace debrieftest
