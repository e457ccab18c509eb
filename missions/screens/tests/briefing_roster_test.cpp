// What the briefing and the roster write: the briefing's date-time group, wind and situation, its
// forces; the roster's rows with their morale, condition, status and assignment.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/core/generation/generation.h"
#include "missions/core/mission_records.h"
#include "missions/core/roster/squadron_pilot.h"
#include "missions/debrief/tests/debrief_doubles.h"
#include "missions/screens/mission_screens.h"
#include "missions/screens/tests/screen_doubles.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/recording_mnu.h"
#include "testing/recording_msn.h"

namespace {

using debrieftest::RecordingTextArea;
using debrieftest::RecordingTitle;
using debrieftest::TextTables;
using screentest::FakeScreenSources;
using screentest::pilotRecord;

// Only the date moves, the hour stays: 10 June 02:30 gives 9 June, hour 2, while 04:00 exactly
// keeps 10 June. The step back crosses months and years: 1 March goes to 28 February in 2001 but
// to 29 February in the leap year 2000, and 1 January 2001 to 31 December 2000.
TEST(BriefingRules, TheDateTimeGroupMovesBackADayBefore0400) {
    struct Case {
        CalendarDate date;
        int hours, minutes;
        CalendarDate group;
        int hour;
    } cases[] = {
        {{2001, 6, 10}, 2, 30, {2001, 6, 9}, 2}, {{2001, 6, 10}, 4, 0, {2001, 6, 10}, 4},
        {{2001, 3, 1}, 1, 0, {2001, 2, 28}, 1},  {{2000, 3, 1}, 3, 59, {2000, 2, 29}, 3},
        {{2001, 1, 1}, 0, 0, {2000, 12, 31}, 0}, {{2001, 6, 10}, 23, 59, {2001, 6, 10}, 23},
    };
    for (const Case& c : cases) {
        TimeOfDay start{};
        start.timeSet(c.hours, c.minutes, 0);
        CalendarDate group{};
        // Starts at -1 so that the midnight case, which expects 0, fails if the hour is left
        // unwritten.
        int32_t hour = -1;
        briefingDateTimeGroup(c.date, start, group, hour);
        EXPECT_EQ(group.year, c.group.year) << c.date.day << " " << c.hours;
        EXPECT_EQ(group.month, c.group.month) << c.date.day << " " << c.hours;
        EXPECT_EQ(group.day, c.group.day) << c.date.day << " " << c.hours;
        EXPECT_EQ(hour, c.hour);
    }
}

// Sectors run from 0 to 11 and wrap: 5.4 gives 11 and 6.0 gives 0. Speeds are multiplied by the
// factor, rounded to the nearest 5 and held between 5 and 25: 7.4 shows 5, 7.5 shows 10, 10 with
// factor 2 shows 20, 500 shows 25.
TEST(BriefingRules, WindInSectorsOf30DegreesAndSpeedsInStepsOf5) {
    struct Direction {
        float value;
        int sector;
    } directions[] = {{6.0f, 0},    {-7.6f, 11}, {-6.6f, 0}, {0.0f, 6},     {5.4f, 11},   {30.0f, 0},
                      {100.0f, 10}, {-30.0f, 1}, {NAN, 0},   {INFINITY, 0}, {-1.0e30f, 0}};
    // The last three values, not a number, infinity and -1e30, must still give a sector in range:
    // 0.
    for (const Direction& d : directions) EXPECT_EQ(briefingWindSector(d.value), d.sector) << d.value;
    struct Speed {
        float speed, factor;
        int shown;
    } speeds[] = {{5.0f, 1.0f, 5},   {7.4f, 1.0f, 5},   {7.5f, 1.0f, 10},   {22.4f, 1.0f, 20},
                  {22.5f, 1.0f, 25}, {25.0f, 1.0f, 25}, {500.0f, 1.0f, 25}, {10.0f, 2.0f, 20},
                  {-4.0f, 1.0f, 5},  {NAN, 1.0f, 5}};
    // A negative speed and one that is not a number both end at the lower bound, 5.
    for (const Speed& s : speeds) EXPECT_EQ(briefingWindSpeed(s.speed, s.factor), s.shown) << s.speed;
}

// The core up, the recording MNU with the text areas, a mission whose flight 0 (Falcon, squadron 2,
// formation 7) is the player's, of a pair, on 10 June 2001 at 02:30.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MissionScreenServices has no field for the menu system, so the recording one is
        // registered with the interface manager instead; TearDown takes the registration back.
        ASSERT_EQ(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
        msn.missionData = &data;
        data.header.startDate = {2001, 6, 10};
        // 02:30 lies before 04:00, so the briefing dates its message 9 June while the roster still
        // shows 10 June.
        data.header.startTime.timeSet(2, 30, 0);
        data.missionNumber = 40;
        data.playerMissionIndex = 0;
        data.playerPosition = 0;
        strCopy(data.name, "Falcon", sizeof data.name);
        strCopy(data.summary, "Hold the line.", sizeof data.summary);
        strCopy(data.callsigns.taccName, "Lighthouse", sizeof data.callsigns.taccName);
        // The first mission added has index 0, which is what playerMissionIndex names above.
        mine = addMission("Falcon", kMissionCap, 1);
        mine->squadron = 2;
        mine->targetArea = 3;
        mine->departureArea = 1;
        mine->formationType = 7;
        // The key 2 matches the squadron given to the player's flight.
        sources.squadrons[2] = "Gannet Flight";
        // The key starts with the area number: 3 is the flight's target area, 1 in the next line
        // its departure area. The second number is 0 for the target and 1 for the departure.
        msn.areaNames[{3, 0}] = "Rubha";
        msn.areaNames[{1, 1}] = "Selkie Field";
        services = MissionScreenServices{&msn, &texts, &sources};
    }
    void TearDown() override { core.im().imUnregisterInterface("MNU"); }

    // The record goes to the end of the mission list, so its index is the number of missions added
    // before it. The returned pointer lets a test change the record afterwards.
    AircraftMissionRecord* addMission(const char* name, int16_t type, int32_t alignment) {
        AircraftMissionRecord* m = aircraftMissionCreate();
        strCopy(m->name, name, sizeof m->name);
        m->missionType = type;
        m->alignment = alignment;
        // No objective by default; the escort test replaces this with the index of the guarded
        // mission.
        m->objectiveId = -1;
        data.aircraftMissions.listAppend(m);
        return m;
    }
    // The text must be on disk before IniFile reads it. The recording menu system gets a bare
    // pointer, so the parsed file is kept alive in menuIni.
    void menuDefinition(const std::string& text) {
        core.dir.write("Menu.ini", text);
        menuIni = std::make_unique<IniFile>("Menu.ini", 0, 0, kIniReadReserve);
        mnu.menuIni = menuIni.get();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingMsn msn;
    TextTables texts;
    FakeScreenSources sources;
    MissionData data;
    AircraftMissionRecord* mine = nullptr;
    std::unique_ptr<IniFile> menuIni;
    MissionScreenServices services;
};

class BriefingTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        mnu.setItemPart(4, kItemTextArea, static_cast<MenuTextArea*>(&area));
        // Keyed by text number. The formats matter to the tests: 7 takes one number, 8 takes two,
        // 11 a count and a type name.
        texts.byIndex[kBriefingTextFile] = {
            {1, "SITUATION"},        {2, "MISSION"},    {4, "WEATHER"}, {5, "FORCES"},  {6, "MSN"},
            {7, "Visibility %d km"}, {8, "Wind %d/%d"}, {9, "Support"}, {10, "Ground"}, {11, "%d x %s"}};
        // A situation is Base followed by further sentences: a patrol uses Default, close support
        // uses an offensive sentence and then CAS. The squadron, the ground unit and the target
        // area fill the placeholders.
        core.dir.write(
            "Briefing.txt",
            "[HEADER]\r\nFrom=FROM COMMAND\r\nTo=TO %s AT %s\r\n[SITUATION]\r\nBase=War goes on.\r\n"
            "EnemyOffensive2=The enemy attacks %s.\r\nFriendlyOffensive1=%s advance on %s.\r\n"
            "CAS=%s flies support.\r\nDefault=%s holds the sky.\r\n"
            "[DefaultUnitNames]\r\nFriendlyGround=2nd Rifles\r\n");
        sources.briefingPath = "Briefing.txt";
        // The visibility entries count from 1 while weatherType counts from 0, so type 1 set below
        // reads Visibility[2], 40000 metres.
        menuDefinition(
            "[WeatherData]\r\nWindSpeedUnit=KNOTS\r\nVisibilityDisplayUnit=KM\r\nVisibility[2]=40000\r\n"
            "[DisplayData]\r\nRightCol=300\r\n");
        data.weather.weatherType = 1;
        data.weather.startWindDirection = -7.6f;
        data.weather.startWindSpeed = 5.0f;
    }
    void TearDown() override {
        // The screen must close while MNU is still registered, hence before the base TearDown. It
        // is null when a test has already closed and reset it, so that ExitMenuCode does not run
        // twice.
        if (screen != nullptr) screen->ExitMenuCode();
        ScreenTest::TearDown();
    }
    // Opens the briefing; the texts written, in order.
    std::vector<std::string> open() {
        // Assigning a new screen destroys the one before it, but without ExitMenuCode; a test that
        // opens twice has to close the first itself. The area is not cleared here either, so
        // earlier texts would be returned again.
        screen = std::make_unique<BriefingScreen>(services);
        screen->InitMenuCode();
        std::vector<std::string> out;
        for (const debrieftest::Written& w : area.written) out.push_back(w.text);
        return out;
    }
    // Joins the texts written at one x with "|", so that a whole column can be compared as one
    // string.
    std::string at(int x) const {
        std::string out;
        for (const std::string& t : area.column(x)) out += (out.empty() ? "" : "|") + t;
        return out;
    }

    RecordingTextArea area;
    std::unique_ptr<BriefingScreen> screen;
};

TEST_F(BriefingTest, WritesTheMessageOfAPatrol) {
    const std::vector<std::string> lines = open();
    // Stops the test here if too little was written, since the lines below are read by index.
    ASSERT_GE(lines.size(), 12u);
    // The start, 10 June 02:30, counts to 9 June: day 09, hour 02, and 00 where the minutes stand,
    // not 30.
    EXPECT_EQ(lines[0], "090200Z S7:2001-06-09 01");
    EXPECT_EQ(lines[1], "FROM COMMAND");
    // The names are stored as "Gannet Flight" and "Selkie Field"; this line shows them in
    // capitals.
    EXPECT_EQ(lines[2], "TO GANNET FLIGHT AT SELKIE FIELD");
    EXPECT_EQ(lines[3], "MSN 1-40");
    EXPECT_EQ(lines[4], "SITUATION");
    // Base, then Default with the squadron's name.
    EXPECT_EQ(lines[5], "War goes on. Gannet Flight holds the sky.");
    EXPECT_EQ(lines[6], "MISSION");
    EXPECT_EQ(lines[7], "Hold the line.");
    EXPECT_EQ(lines[8], "WEATHER");
    // 40000 m in kilometres: 40 -> 8 x 5; 5 knots shows 5.
    EXPECT_EQ(lines[9], "Visibility 40 km");
    // Direction -7.6 is sector 11, and 11 x 30 = 330 degrees.
    EXPECT_EQ(lines[10], "Wind 330/5");
    EXPECT_EQ(at(0),
              "090200Z S7:2001-06-09 01|FROM COMMAND|TO GANNET FLIGHT AT SELKIE FIELD|MSN 1-40|SITUATION|"
              "War goes on. Gannet Flight holds the sky.|MISSION|Hold the line.|WEATHER|Visibility 40 km|"
              "Wind 330/5|FORCES|Gannet Flight|Support");
    EXPECT_EQ(at(300), "Falcon|LIGHTHOUSE");
    // The forces' right column starts on the squadron's line.
    int squadronLine = -1, flightLine = -2;
    // The two start values differ, so the comparison also fails when neither text was written.
    for (const debrieftest::Written& w : area.written) {
        if (w.x == 0 && w.text == "Gannet Flight") squadronLine = w.y;
        if (w.x == 300 && w.text == "Falcon") flightLine = w.y;
    }
    EXPECT_EQ(flightLine, squadronLine);
    // The text file stays loaded as long as the briefing is open.
    EXPECT_EQ(texts.loaded[kBriefingTextFile], 1);
}

// Sub-type 0 tells of a friendly advance, with the default ground unit's name and the target area;
// sub-type 4 tells of an enemy attack on that area. The CAS sentence follows in both.
TEST_F(BriefingTest, CloseSupportTellsTheGroundBattleFromEitherSide) {
    struct Case {
        int16_t subType;
        const char* situation;
    } cases[] = {
        {0, "War goes on. 2nd Rifles advance on Rubha. Gannet Flight flies support."},
        {4, "War goes on. The enemy attacks Rubha. Gannet Flight flies support."},
    };
    mine->missionType = kMissionCas;
    // Owl and Red Column have alignment 2, the player's flight 1. Only Kestrel and Blue Column, of
    // his own side, may appear among the forces.
    addMission("Owl", kMissionFac, 2);
    addMission("Kestrel", kMissionFac, 1);
    GroundMissionRecord* enemy = groundMissionCreate();
    strCopy(enemy->name, "Red Column", sizeof enemy->name);
    enemy->alignment = 2;
    data.groundMissions.listAppend(enemy);
    GroundMissionRecord* own = groundMissionCreate();
    strCopy(own->name, "Blue Column", sizeof own->name);
    own->alignment = 1;
    data.groundMissions.listAppend(own);
    for (const Case& c : cases) {
        // Both cases write to the same area, so the texts and the cursor of the first must go
        // before the second opens.
        area.Clear();
        area.SetCursor(0, 0);
        mine->missionSubType = c.subType;
        const std::vector<std::string> lines = open();
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[5], c.situation);
        // Compares from the last "FORCES" on, leaving out the lines above it. Without that heading
        // substr throws and the test fails.
        EXPECT_EQ(at(0).substr(at(0).rfind("FORCES")), "FORCES|Gannet Flight|Support|Ground|2nd Rifles");
        EXPECT_EQ(at(300), "Falcon|LIGHTHOUSE|Kestrel|Blue Column");
        // Closed and reset in each round, so neither the next open nor TearDown meets a screen
        // already closed.
        screen->ExitMenuCode();
        screen.reset();
    }
}

TEST_F(BriefingTest, AnEscortNamesTheFlightItGuards) {
    mine->missionType = kMissionEscort;
    // Index 1 is Heron, added next; the player's own flight is index 0.
    mine->objectiveId = 1;
    AircraftMissionRecord* bombers = addMission("Heron", kMissionStrike, 1);
    // Size 4 and type 5 fill text 11, "%d x %s", giving "4 x Tern Mk 2" on the left, with Heron in
    // the right column.
    bombers->size = 4;
    bombers->type = 5;
    sources.typeFullNames[5] = "Tern Mk 2";
    open();
    EXPECT_EQ(at(0).substr(at(0).rfind("FORCES")), "FORCES|Gannet Flight|4 x Tern Mk 2|Support");
    EXPECT_EQ(at(300), "Falcon|Heron|LIGHTHOUSE");
}

// The placeholders do not match the values supplied: To gets two names but asks for %d and %n,
// Default asks for three strings instead of one, and the wind text asks for a string instead of
// two numbers. The expected result is the raw format, with nothing filled in.
TEST_F(BriefingTest, DataFormatsThatAskForOtherFieldsAreShownAsWritten) {
    core.dir.write("Briefing.txt", "[HEADER]\r\nTo=TO %d %n\r\n[SITUATION]\r\nDefault=%s%s%s\r\n");
    texts.byIndex[kBriefingTextFile][8] = "Wind %s";
    const std::vector<std::string> lines = open();
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[1], "");  // no From: an empty text
    EXPECT_EQ(lines[2], "TO %d %n");
    EXPECT_EQ(lines[5], "%s%s%s");
    EXPECT_EQ(lines[10], "Wind %s");
}

// Nothing is written without a briefing path, yet the text file is loaded once on opening and must
// be released again on closing.
TEST_F(BriefingTest, WithoutATerrainTheBriefingStaysEmpty) {
    sources.briefingPath.clear();
    EXPECT_TRUE(open().empty());
    EXPECT_EQ(texts.loaded[kBriefingTextFile], 1);
    screen->ExitMenuCode();
    screen.reset();
    EXPECT_EQ(texts.loaded[kBriefingTextFile], 0);
}

class RosterTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        mnu.setItemPart(2, kItemTextArea, static_cast<MenuTextArea*>(&header));
        mnu.setItemPart(3, kItemTextArea, static_cast<MenuTextArea*>(&rows));
        mnu.setItemPart(4, kItemText, static_cast<MenuText*>(&name));
        mnu.setItemPart(5, kItemText, static_cast<MenuText*>(&when));
        menuDefinition("[RosterText]\r\nMissionsOffset=200\r\nKillsOffset=250\r\nAAKillsOffset=240\r\n"
                       "AGKillsOffset=260\r\nStatusOffset=300\r\nMoraleOffset=400\r\nConditionOffset=500\r\n"
                       "AssignedOffset=600\r\n");
        std::map<std::string, std::string>& keyed = texts.byKey[kRosterTextFile];
        // Each text carries its own level number, so a row shows directly which of the levels 0 to
        // 4 was chosen.
        for (int i = 0; i < 5; ++i) {
            keyed["TXT_MENU_ROSTER_STATUS_" + std::to_string(i)] = "status" + std::to_string(i);
            keyed["TXT_MENU_ROSTER_MORALE_" + std::to_string(i)] = "morale" + std::to_string(i);
            keyed["TXT_MENU_ROSTER_FATIGUE_" + std::to_string(i)] = "fit" + std::to_string(i);
        }
        texts.byIndex[kRosterTextFile] = {{1, "Pilot"}, {2, "Missions"}, {14, "Date:"}};
        sources.pilot = pilotRecord("Ann", "Player", 12, 3, 4, 0, 80);
        // Two positions to an element: position 3 becomes 3 / 2 + 1 = 2 and 3 % 2 + 1 = 2, shown
        // as "2-2".
        msn.positionCounts[1] = 2;
    }
    // A roster pilot with a morale and a flight position.
    void addPilot(const SquadronPilotRecord& record, int morale, int position) {
        auto* pilot = new SquadronPilot();
        pilot->record = record;
        pilot->setCurrentMorale(static_cast<int16_t>(morale));
        pilot->memberSlot = position;
        sources.pilots.pilots.push_back(pilot);
    }
    // The texts of a row (by its line), joined by "|".
    std::string row(int line) const {
        std::string out;
        // A line is 10 high, so row 2 is what was written at y 20.
        for (const debrieftest::Written& w : rows.written)
            if (w.y == line * 10) out += (out.empty() ? "" : "|") + w.text;
        return out;
    }
    // The screen is gone when this returns; the tests read what the areas and titles recorded.
    void open() {
        RosterScreen screen(services);
        screen.InitMenuCode();
        screen.ExitMenuCode();
    }

    RecordingTextArea header, rows;
    RecordingTitle name, when;
};

// The expected levels go in steps of 20 up to 4: morale 39 gives 1, 50 would give 2, and 100 stays
// at 4. Condition counts down from 100: fatigue 41 leaves 59 and gives 2, fatigue 0 gives 4,
// fatigue 100 gives 0. Position -1 shows no assignment, and a pilot with status 2 shows neither
// morale, condition nor assignment.
TEST_F(RosterTest, RowsShowMoraleConditionAndTheFlightPosition) {
    struct Case {
        SquadronPilotRecord record;
        int morale, position;
        const char* row;
    } cases[] = {
        {pilotRecord("Bo", "Able", 5, 1, 2, 0, 0), 39, 3, "Bo Able|5|1|2|status0|morale1|fit4|Falcon 2-2"},
        {pilotRecord("Cy", "Baker", 0, 0, 0, 0, 100), 0, -1, "Cy Baker|0|0|0|status0|morale0|fit0"},
        {pilotRecord("Di", "Cole", 9, 0, 0, 2, 50), 90, 1, "Di Cole|9|0|0|status2"},
        {pilotRecord("Ed", "Dunn", 1, 0, 0, 0, 41), 100, 0, "Ed Dunn|1|0|0|status0|morale4|fit2|Falcon 1-1"},
    };
    for (const Case& c : cases) addPilot(c.record, c.morale, c.position);
    open();
    // The player first, at morale 100 and his member position.
    EXPECT_EQ(row(0), "Ann Player|12|3|4|status0|morale4|fit1|Falcon 1-1");
    // Row 0 is the player's, so the pilot of case i stands in row i + 1.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(row(static_cast<int>(i) + 1), cases[i].row) << i;
    EXPECT_EQ(name.title, "Falcon");
    // The start date as it is: the roster does not move it back for a start before 04:00.
    EXPECT_EQ(when.title, "Date: s0:2001-06-10");
    EXPECT_EQ(texts.loaded[kRosterTextFile], 0);
    // Columns from [RosterText]: the numbers centred, the texts from their offsets.
    EXPECT_EQ(rows.column(240).size(), 5u);
    // Headings use the same offsets as the rows: 200 is MissionsOffset.
    EXPECT_EQ(header.column(200), (std::vector<std::string>{"Missions"}));
    EXPECT_EQ(header.written.back().y, 10);
}

TEST_F(RosterTest, AFormationWithoutPositionsCountsOne) {
    // With no count known, one position to an element is assumed: position 3 gives 3 / 1 + 1 = 4
    // and 3 % 1 + 1 = 1, so "4-1".
    msn.positionCounts.clear();
    addPilot(pilotRecord("Bo", "Able", 5, 1, 2, 0, 0), 50, 3);
    open();
    EXPECT_EQ(row(1), "Bo Able|5|1|2|status0|morale2|fit4|Falcon 4-1");
}

}  // namespace
