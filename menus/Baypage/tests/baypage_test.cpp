// The hangar screen on the host core: the text manager ("MissionSummary.str") loaded for real;
// mission control, the aircraft type list and the menu manager as doubles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Baypage/baypage_screen.h"
#include "missions/core/mission_records.h"
#include "support/ini_file.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/noop_services.h"
#include "testing/page_menu_double.h"
#include "testing/recording_mnu.h"

namespace {

class HangarMsn final : public testkit::NoopMsn {
public:
    void msnGetMissionData(void** out) override { *out = &data; }
    // The summary text exists only after this call, so finding it in the area shows that the
    // screen builds the summary before reading the mission.
    void msnBuildMissionSummary() override {
        strCopy(data.summary, "Strike the bridge.", sizeof data.summary);
    }
    MissionData data;
};

struct Point {
    int objective;
    float time;
};

// Rewrites the route from the first waypoint and returns the same record, so the call can be
// nested in another. The points must fit in the record's kMissionWaypoints, as no limit is applied
// here.
AircraftMissionRecord* route(AircraftMissionRecord* m, const std::vector<Point>& points) {
    m->waypointCount = 0;
    for (const Point& p : points) {
        m->waypoints[m->waypointCount].objective = static_cast<int16_t>(p.objective);
        m->waypoints[m->waypointCount].arrivalTime = p.time;
        ++m->waypointCount;
    }
    return m;
}

TEST(HangarRouteTimes, TimeOnTargetAndLanding) {
    testkit::CountingMem mem;  // the module memory the code frees through
    // The times cover both sides of rounding: 600.4 goes down to 600, 420.5 up to 421, and -2.5
    // away from zero to -3. In the third case the second target at 500 must not count, as the
    // first one at 300 decides.
    struct Case {
        const char* what;
        std::vector<Point> points;
        int32_t onTarget, landing;
    } cases[] = {
        {"no waypoints: neither", {}, -1, -1},
        {"no target: landing only", {{0, 10.0f}, {0, 600.4f}}, -1, 600},
        {"the waypoint after the first target",
         {{0, 10.0f}, {1, 300.0f}, {0, 420.5f}, {1, 500.0f}, {0, 900.0f}},
         421,
         900},
        {"a target last: its own time", {{0, 10.0f}, {1, 299.5f}}, 300, 300},
        {"halves away from zero", {{1, 0.0f}, {0, -2.5f}}, -3, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AircraftMissionRecord* m = aircraftMissionCreate();
        ASSERT_NE(m, nullptr);
        const RouteTimes t = hangarRouteTimes(*route(m, c.points));
        EXPECT_EQ(t.onTarget, c.onTarget);
        EXPECT_EQ(t.landing, c.landing);
        m->waypointCount = 99;  // a count beyond the route is held to it
        // A count of 99 is cut to kMissionWaypoints, so the landing is read from the array's last
        // slot, which these short routes never fill. Hence only a lower bound is checked, not a
        // time.
        EXPECT_GE(hangarRouteTimes(*m).landing, -3);
        // The record was never put in a mission's list, so the test frees it itself, while mem
        // still exists.
        missionRecordDestroy(m);
    }
}

// Starts with a mission that has a name, date and time but no flight; a test that wants the rows
// below the objective appends its own player record.
class BaypageTest : public ::testing::Test {
protected:
    void SetUp() override {
        core.install(std::string(GAME_MODULE_DIR) + "/LexiconA.so");
        ASSERT_EQ(core.load("LexiconA"), 1);
        core.install(std::string(GAME_MODULE_DIR) + "/MissionSummary.str");
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        s.txt = core.acquire<TxtInterface>("TXT");
        s.msn = &msn;
        s.types = &types;
        // The order gives the type numbers used in members: Swift is 0 and Skua is 1.
        for (const char* name : {"Swift", "Skua"}) {
            testkit::FakeAircraftTypes::Type t;
            t.name = t.fullName = name;
            types.types.push_back(t);
        }
        menuIni = std::make_unique<IniFile>("Baypage.ini", 0, 1, kIniReadReserve);
        menuIni->iniSetInt("SummaryText", "RightColPosition", 200);
        mnu.menuIni = menuIni.get();
        // The screen receives the part as a void pointer and casts it back to MenuTextArea, so the
        // stored address must be that of this base and not of the double as a whole.
        mnu.setItemPart(2, kItemTextArea, static_cast<MenuTextArea*>(&summary));
        mnu.setItemPart(3, kItemText, static_cast<MenuText*>(&name));
        mnu.setItemPart(4, kItemText, static_cast<MenuText*>(&date));
        strCopy(msn.data.name, "Bridge at Skua Point", sizeof msn.data.name);
        msn.data.header.startDate = CalendarDate{1988, 6, 3};
        // Ten minutes before midnight, so that the route times run into the next day.
        msn.data.header.startTime = TimeOfDay{23, 50, 0, 0};
    }
    void TearDown() override {
        // Skipped when the screen is not open; otherwise it has to leave before the text manager
        // it uses is released.
        if (screen.mnu != nullptr) screen.ExitMenuCode();
        core.release("TXT", s.txt);
        core.im().imUnregisterInterface("MNU");
    }
    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    HangarMsn msn;
    testkit::FakeAircraftTypes types;
    std::unique_ptr<IniFile> menuIni;
    testkit::NotedTextArea summary;
    testkit::NotedText name, date;
    HangarServices s;
    BaypageClass screen{s};
};

TEST_F(BaypageTest, TheSummaryShowsFlightAircraftAndTimes) {
    AircraftMissionRecord* player = aircraftMissionCreate();
    strCopy(player->name, "Kestrel", sizeof player->name);
    player->size = 4;
    const int32_t memberTypes[] = {1, 0, 7, 1};  // 7 is no type of the list
    // The two members of type 1 are counted together although they are not next to each other,
    // giving "2 Skua"; the one of type 7 appears in no row.
    for (int i = 0; i < 4; ++i) player->members[i].aircraftType = memberTypes[i];
    // The target is at 900, so the time on target is the next waypoint's 1200 seconds, and the
    // landing is the last one's 2400.
    route(player, {{0, 0.0f}, {1, 900.0f}, {0, 1200.0f}, {0, 2400.0f}});
    msn.data.aircraftMissions.listAppend(player);
    screen.InitMenuCode();
    EXPECT_EQ(name.text, "Bridge at Skua Point");
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix and leaves the date format open.
    EXPECT_EQ(date.text.rfind("Date: ", 0), 0u) << date.text;
    const std::string& shown = summary.shown;
    for (const char* part : {":Objective: \nStrike the bridge.", "Callsign", "Aircraft", "@200,", ":Kestrel",
                             ":1 Swift", ":2 Skua", "Take-off", "Time on target", "Landing"})
        EXPECT_NE(shown.find(part), std::string::npos) << part << " in " << shown;
    EXPECT_LT(shown.find("1 Swift"), shown.find("2 Skua")) << "in type order";
    // 23:50 plus 20 minutes and 40 minutes runs past midnight.
    EXPECT_NE(shown.find("00:10"), std::string::npos) << shown;
    EXPECT_NE(shown.find("00:30"), std::string::npos) << shown;
}

TEST_F(BaypageTest, NoPlayerFlightLeavesTheRowsEmptyAndTheButtonsWork) {
    // The list has no flights at all, so the index finds none and fillSummary stops after the
    // objective.
    msn.data.playerMissionIndex = 3;
    screen.InitMenuCode();
    EXPECT_EQ(summary.shown.find("Callsign"), std::string::npos);
    struct Case {
        int item;
        int type, value;
    } cases[] = {{9, MENU_EXIT, 1}, {10, MENU_BACK, 0}, {1, MENU_OPEN, 1}, {6, MENU_SWITCH, 6}};
    for (const Case& c : cases) {
        mnu.clickedItem = c.item;
        // InputEvent asks for the clicked destination item, so the item needs a destination part
        // before the click is sent.
        mnu.setItemPart(c.item, kItemDestination, &mnu);
        // Cleared for each case so that the size of 1 below counts this click's message alone.
        mnu.posted.clear();
        const InputMessage release{kControlMouseButton, 0, 0, 0};
        screen.InputEvent(&release);
        ASSERT_EQ(mnu.posted.size(), 1u) << c.item;
        EXPECT_EQ(mnu.posted[0].type, c.type);
        EXPECT_EQ(mnu.posted[0].value, c.value);
    }
}

}  // namespace
