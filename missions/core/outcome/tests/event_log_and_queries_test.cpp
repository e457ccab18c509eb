// The event log and the flight and mission queries on a mission-control object of the test's own
// globals (no services acquired): flights, members and the header set by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "support/dates.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

// The other object is always 7, because these tests do not look at it. The time is left at zero.
MissionEvent event(int32_t kind, int32_t object, int16_t merge, int32_t count = 1, int32_t value = 0) {
    MissionEvent e{};
    e.kind = kind;
    e.count = count;
    e.object = object;
    e.other = 7;
    e.value = value;
    e.mergeFlag = merge;
    return e;
}

// The members are constructed in this order and destroyed in reverse, so the memory and log
// doubles exist before the core comes up and outlast it.
class OutcomeObjectTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
};

// The steps share one log and run in order, so each row's expected index and count depend on the
// rows before it. Moving or adding a row changes the later answers.
TEST_F(OutcomeObjectTest, TheEventLogStoresMergesAndDropsAsItShould) {
    MissionControlBase control;
    // Room for three entries lets the fourth step fill the log, so the remaining rows test a full
    // one.
    control.status.events.blockArrayAlloc(3);
    // This is the handle used by the crash event in the last row.
    control.playerObject = 42;
    control.missionTime = 10.0f;
    struct Step {
        MissionEvent e;
        float time;
        int32_t index;  // what msnLogEvent answers
        int16_t stored;
        const char* what;
    } steps[] = {
        {event(kMissionEventBulletHit, 5, 1, 2), 10.0f, 0, 1, "a first event: entry 0"},
        {event(kMissionEventBulletHit, 5, 1, 3), 10.0f, 0, 1, "the same frame, merge flag: merged"},
        {event(kMissionEventBulletHit, 5, 0, 1), 10.0f, 1, 2, "without the merge flag: appended"},
        {event(kMissionEventBulletHit, 5, 1, 1), 10.5f, 2, 3, "a frame later: appended"},
        {event(kMissionEventMissionEnd, -1, 0), 10.5f, -1, 3, "kinds from 10 on are never stored"},
        {event(kMissionEventBulletHit, 5, 1, 4), 10.5f, 2, 3, "the log is full: merging still works"},
        {event(kMissionEventKill, 5, 1), 10.5f, -1, 3, "full: dropped"},
        {event(kMissionEventCrash, 42, 0), 10.5f, -1, 3, "the player's crash, dropped but heard"},
    };
    for (const Step& s : steps) {
        // The clock is set before each event, since an event merges only with one of the same
        // time: the step at 10.5 starts a new entry although its merge flag is set.
        control.missionTime = s.time;
        EXPECT_EQ(control.msnLogEvent(&s.e), s.index) << s.what;
        EXPECT_EQ(control.status.eventCount, s.stored) << s.what;
    }
    // Entry 0 took the counts 2 and 3. Entry 2 took 1 and, once the log was full, 4 more.
    EXPECT_EQ(control.status.events.record(0)->count, 5);
    EXPECT_EQ(control.status.events.record(2)->count, 5);
    EXPECT_EQ(control.status.events.record(2)->time, 10.5f);
    EXPECT_TRUE(log.contains("Mission Event Log is FULL!"));
    // The crash could not be stored, yet the player's object is cleared, so that effect must not
    // depend on room in the log.
    EXPECT_EQ(control.msnGetPlayerObject(), kNoObject) << "the player crashed";
    // An update keeps the time and adds the counts; indices outside the log change nothing.
    MissionEvent update = event(kMissionEventWeaponHit, 9, 0, 4, 3);
    // A time unlike any in the log, so it would show up if the update copied it.
    update.time = 99.0f;
    control.msnUpdateLogEvent(1, &update);
    const MissionEvent& e = *control.status.events.record(1);
    EXPECT_EQ(e.kind, kMissionEventWeaponHit);
    // Entry 1 was stored with a count of 1, and the update adds 4.
    EXPECT_EQ(e.count, 5);
    EXPECT_EQ(e.time, 10.0f);
    // These are the indices just outside the three entries on either side.
    for (int32_t index : {-1, 3}) control.msnUpdateLogEvent(index, &update);
    EXPECT_EQ(control.status.events.record(0)->kind, kMissionEventBulletHit);
    EXPECT_EQ(control.msnLogEvent(nullptr), -1);
    // Without a log nothing is stored, and nothing breaks.
    MissionControlBase empty;
    // The second object never had its events array allocated, so there is no room for even one
    // entry.
    const MissionEvent kill = event(kMissionEventKill, 5, 1);
    EXPECT_EQ(empty.msnLogEvent(&kill), -1);
    EXPECT_EQ(empty.status.eventCount, 0);
}

// One mission record serves the whole test and its type is changed on the way, so the order of the
// checks matters.
TEST_F(OutcomeObjectTest, FlightQueriesGiveTheirDefaultsOutsideTheFlights) {
    MissionControlBase control;
    AircraftMissionRecord* transport = aircraftMissionCreate();
    transport->size = 2;
    transport->missionType = kMissionTypeTransport;
    control.missionData.aircraftMissions.listAppend(transport);
    // Two flights but one mission record: flight 1 stays without a formation. With
    // firstGroundFlight at 2, both count as aircraft flights.
    control.status.flights.blockArrayAlloc(2);
    for (int32_t i = 0; i < 2; ++i) flightRecordInit(*control.status.flights.record(i));
    control.status.firstGroundFlight = 2;
    FlightRecord& f = *control.status.flights.record(0);
    f.size = 2;
    f.members[0] = 11;
    f.members[1] = 12;
    f.members[2] = 13;  // beyond the size
    f.status = 1;
    // The flight is made its own objective, so member 11 would qualify as a target and the mission
    // type alone decides the answers below.
    f.objectiveReference = 0;
    // Status: 2 outside the array; a flight without a formation still takes a status.
    EXPECT_EQ(control.msnGetFlightStatus(-1), 2);
    // Index 2 is the first one past the array.
    EXPECT_EQ(control.msnGetFlightStatus(2), 2);
    EXPECT_EQ(control.msnGetFlightStatus(0), 1);
    control.msnSetFlightStatus(1, 1, 80);
    EXPECT_EQ(control.msnGetFlightStatus(1), 1);
    EXPECT_EQ(control.status.flights.record(1)->resultValue, 80);
    // Setting a status outside the array must do nothing; there is no result to check.
    control.msnSetFlightStatus(5, 1, 80);
    // Membership and types.
    EXPECT_EQ(control.msnIsObjectInFlight(12, 0), 1);
    EXPECT_EQ(control.msnIsObjectInFlight(13, 0), 0) << "beyond the size";
    EXPECT_EQ(control.msnIsObjectInFlight(12, 1), 0) << "size 0";
    EXPECT_EQ(control.msnIsObjectInFlight(12, -1), 0);
    // The type is set in slot 1 only, so handle 12 has to be answered from its own slot.
    transport->members[1].aircraftType = 1;
    EXPECT_EQ(control.msnGetObjectTypeIndex(12), 1);
    EXPECT_EQ(control.msnGetObjectTypeIndex(-1), -1);
    EXPECT_EQ(control.msnGetObjectTypeIndex(99), -1);
    // A transport flight has no target, even one of its objective flight's members.
    EXPECT_EQ(control.msnIsMissionTarget(11, 0), 0);
    EXPECT_EQ(control.msnIsMissionTarget(-1, 0), 0);
    // Nothing but the mission type changes here, and the same object becomes a target.
    transport->missionType = kMissionTypeCap;
    EXPECT_EQ(control.msnIsMissionTarget(11, 0), 1) << "a CAP flight's objective flight's member";
    EXPECT_EQ(control.msnIsMissionTarget(11, 3), 0) << "no such flight";
    transport->missionType = kMissionTypeStrike;
    // This handle belongs to no flight. It counts because a strike compares the object with the
    // mission's objective directly.
    transport->objectiveId = 0x40000003;
    EXPECT_EQ(control.msnIsMissionTarget(0x40000003, 0), 1);
    // Names: only the player's flight answers; a member index of Size or more names nobody.
    char buffer[16];
    std::strcpy(buffer, "untouched");
    // The player is put in flight 1, so all three name queries about flight 0 must leave the
    // buffer alone.
    control.missionData.playerMissionIndex = 1;
    control.msnGetFlightMemberName(0, 0, buffer, sizeof buffer);
    control.msnGetFlightMemberShortName(0, 0, buffer, sizeof buffer);
    control.msnGetObjectShortName(11, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "untouched");
    // One index below the range, the first one beyond the size of 2, and one far beyond it.
    for (int32_t member : {-1, 2, 40})
        EXPECT_EQ(control.msnGetFlightMemberTypeName(0, member, buffer, sizeof buffer), 0) << member;
    EXPECT_EQ(control.msnGetFlightMemberTypeName(0, 0, buffer, 0), 0) << "no room";
    EXPECT_EQ(control.msnGetObjectTypeName(-1, buffer, sizeof buffer), 0);
}

// The expected path is the type's folder, a backslash and its loading screen. Type 0 also has a
// loadout file, which must not be picked instead.
TEST_F(OutcomeObjectTest, ThePlayerAircraftDataFileIsItsTypesLoadingPicture) {
    MissionControlBase control;
    testkit::FakeAircraftTypes types;
    types.types.resize(2);
    types.types[0].folder = "Aircraft\\Jet";
    types.types[0].loadoutFile = "Loads.ini";
    types.types[0].loadingScreen = "Loading.bmp";
    types.types[1].folder = "Aircraft\\Prop";
    types.types[1].loadingScreen = "Wait.bmp";
    // A reference to the module's global pointer, so the assignments below change what mission
    // control sees. The old value is kept, because the fake list is local and the global would
    // otherwise point to a destroyed object after the test.
    ObjectTypeList*& list = missionModule().aircraftTypes;
    ObjectTypeList* const before = list;
    list = nullptr;
    EXPECT_STREQ(control.msnGetPlayerAircraftDataFile(), "") << "no type list";
    list = &types;
    const struct {
        // The indices -1 and 2 lie just outside the two types and must give an empty text, not
        // null.
        int32_t type;
        const char* file;
    } cases[] = {{1, "Aircraft\\Prop\\Wait.bmp"}, {0, "Aircraft\\Jet\\Loading.bmp"}, {-1, ""}, {2, ""}};
    for (const auto& c : cases) {
        control.missionData.playerAircraftType = c.type;
        const char* file = control.msnGetPlayerAircraftDataFile();
        ASSERT_NE(file, nullptr) << c.type;
        EXPECT_STREQ(file, c.file) << c.type;
    }
    list = before;
}

TEST_F(OutcomeObjectTest, DateAndTimeOfTheMissionFollowItsClocks) {
    MissionControlBase control;
    std::strcpy(control.missionData.header.mapName, "Selkie");
    // Starting half an hour before midnight on the last day of the year makes a single hour change
    // the time, the day, the month and the year together.
    control.missionData.header.startTime.timeSet(23, 30, 0);
    control.missionData.header.startDate = CalendarDate{1991, 12, 31};
    EXPECT_STREQ(control.msnGetMissionMap(), "Selkie");
    struct Case {
        // The date follows startClock and the time of day follows missionTime. In the skipped-time
        // row the two differ, so the time reaches 1:30 while the date stays on 1 January. The row
        // with 1799.9 expects 23:59:59; rounding up would already give midnight.
        float startClock, missionTime;
        CalendarDate date;
        TimeOfDay time;
        const char* what;
    } cases[] = {
        {0.0f, 0.0f, {1991, 12, 31}, {23, 30, 0, 0}, "at the start"},
        {1799.9f, 1799.9f, {1991, 12, 31}, {23, 59, 59, 0}, "whole seconds, truncated"},
        {3600.0f, 3600.0f, {1992, 1, 1}, {0, 30, 0, 1}, "an hour on: the next day, and the next year"},
        {3600.0f, 3600.0f + 3600.0f, {1992, 1, 1}, {1, 30, 0, 1}, "an hour of skipped time later"},
        {0.0f, -1800.0f, {1991, 12, 31}, {23, 0, 0, 0}, "a clock before 0"},
    };
    for (const Case& c : cases) {
        control.startClock = c.startClock;
        control.missionTime = c.missionTime;
        CalendarDate date{};
        TimeOfDay time{};
        control.msnGetMissionDate(&date);
        control.msnGetTimeOfDay(&time);
        // Year, month and day are packed into one number, such as 19911231, so a single comparison
        // covers all three and a failure can be read as a date. The time below is packed the same
        // way, 23:59:59 as 235959.
        EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day,
                  c.date.year * 10000 + c.date.month * 100 + c.date.day)
            << c.what;
        EXPECT_EQ(time.hours * 10000 + time.minutes * 100 + time.seconds,
                  c.time.hours * 10000 + c.time.minutes * 100 + c.time.seconds)
            << c.what;
        // The day carry is compared separately, since the packed time leaves it out.
        EXPECT_EQ(time.days, c.time.days) << c.what;
    }
    TimeOfDay start{};
    control.msnGetStartTime(&start);
    // The clock still stands at -1800 from the last case, so 23:30 shows that the start time
    // ignores it.
    EXPECT_EQ(start.hours, 23);
    EXPECT_EQ(start.minutes, 30);
    // A null destination must be accepted and skipped by both functions.
    control.msnGetMissionDate(nullptr);
    control.msnGetTimeOfDay(nullptr);
}

}  // namespace
