// The draws of a generated single mission (year, time of a period, date shifted into the type's
// service, activity levels) from a scripted random source, where a fraction f drawn for RND(x) gives
// f * x; and the player's tasking of SolosortieControl on an empty theatre: what an invalid mission
// type and an unlisted aircraft type leave behind; the strike value of an area.
#include <gtest/gtest.h>

#include "missions/Solosortie/mission_setup.h"
#include "missions/Solosortie/solosortie_control.h"
#include "missions/core/module_values.h"
#include "missions/core/tests/theatre_builder.h"
#include "support/mission_params.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

// Checks the draws behind a generated mission one by one, then the tasking and the valuing of
// targets that rest on them. The draw tests load a script of fractions, call one free function and
// compare the result with a table, so a changed number or order of draws in that function shows up
// as a wrong value. The tasking tests drive a SolosortieControl directly, with the module's shared
// pointers aimed at the fixture's own objects for the length of a test. Both fixtures hand their
// random source to the core bring-up, through which the mission code draws.
class SoloDrawTest : public ::testing::Test {
protected:
    testkit::RecordingDbg log;
    testkit::ScriptedRnd rnd;
    // Members are built in the order declared and destroyed in reverse, so rnd must stay above
    // core, which is given its address.
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
};

// Each further draw is reached only when the one before it came out at the bottom of its range, so
// the script's length shows how deep a case goes. The third draw picks years past the start: with
// a longest service life of 10, 0.95 * 10 = 9.5 is cut to 9, giving 1959 from 1950 and 1979 from
// the period's 1970.
TEST_F(SoloDrawTest, YearsWithinServiceAndPeriod) {
    struct Case {
        const char* what;
        int32_t first, last;
        YearPeriod period;
        // An initializer_list does not own its floats. They last here because the local array is
        // initialized in place; a Case copied out of this function would be left pointing at dead
        // storage.
        std::initializer_list<float> script;
        int32_t year;
    } cases[] = {
        {"24 draws in 25: the first year", 1970, 1995, {}, {0.5f}, 1970},
        {"then most of the rest: the year after", 1970, 1995, {}, {0.0f, 0.5f}, 1971},
        {"else up to the longest service life on", 1970, 1995, {}, {0.0f, 0.0f, 0.95f}, 1979},
        {"service outside the period keeps its own years",
         1950,
         1960,
         {1970, 1980, 10},
         {0.0f, 0.0f, 0.95f},
         1959},
        {"the period inside the service clips it", 1960, 1995, {1970, 1980, 10}, {0.0f, 0.0f, 0.95f}, 1979},
        {"one year of service: that year", 1980, 1980, {}, {0.0f, 0.0f, 0.99f}, 1980},
        {"one year of service: or the next", 1980, 1980, {}, {0.0f, 0.5f}, 1981},
        {"a period ending before it starts draws no earlier year",
         1970,
         1995,
         {1990, 1975, 10},
         {0.0f, 0.0f, 0.99f},
         1990},
        {"a longest service life of 0 draws no further", 1970, 1995, {0, 9999, 0}, {0.0f, 0.0f, 0.99f}, 1970},
        {"a negative longest service life draws no earlier year",
         1970,
         1995,
         {0, 9999, -5},
         {0.0f, 0.0f, 0.99f},
         1970},
    };
    for (const Case& c : cases) {
        rnd.script = c.script;
        EXPECT_EQ(soloDrawYear(c.first, c.last, c.period), c.year) << c.what;
    }
}

// Period 7 runs past midnight. Its rows fit nine hours from 17: 0.8 * 9 = 7.2 gives 17 + 7 = 24,
// reported as hour 0 one day on, and 0.99 gives 25, hour 1. Values outside 1 to 7 draw over the
// whole day, so 0.5 * 24 is 12.
TEST_F(SoloDrawTest, TimesOfThePeriods) {
    struct Case {
        int32_t missionTime;
        float hourDraw;
        int32_t hours, days;
    } cases[] = {{1, 0.99f, 6, 0}, {2, 0.99f, 9, 0},  {3, 0.0f, 10, 0}, {4, 0.99f, 13, 0},
                 {5, 0.5f, 15, 0}, {6, 0.99f, 16, 0}, {7, 0.0f, 17, 0}, {7, 0.8f, 0, 1},
                 {7, 0.99f, 1, 1}, {0, 0.5f, 12, 0},  {9, 0.99f, 23, 0}};
    for (const Case& c : cases) {
        rnd.script = {0.5f, 0.25f, c.hourDraw};  // minutes, seconds, then the hour
        const TimeOfDay t = soloPeriodTime(c.missionTime);
        EXPECT_EQ(t.hours, c.hours) << "time " << c.missionTime << " draw " << c.hourDraw;
        EXPECT_EQ(t.days, c.days) << "time " << c.missionTime << " draw " << c.hourDraw;
        // 0.5 * 60 and 0.25 * 60; the two fractions differ so that swapped minute and second draws
        // would fail.
        EXPECT_EQ(t.minutes, 30);
        EXPECT_EQ(t.seconds, 15);
    }
}

// A shift is 4 to 11 months: 4 plus the whole part of 8 times the draw. The rule for the last year
// is applied to the date already moved on, so one call can take two draws: 1979-11 plus 11 months
// is 1980-10, and 4 back from there is 1980-06. With a single year of service the result may fall
// before it, as 1979-08 does.
TEST_F(SoloDrawTest, DatesMovedIntoTheYearsOfService) {
    struct Case {
        const char* what;
        CalendarDate date;
        int32_t first, last;
        std::initializer_list<float> script;
        CalendarDate shifted;
    } cases[] = {
        {"first year: 4 months on", {1970, 3, 5}, 1970, 1995, {0.0f}, {1970, 7, 5}},
        {"first year: 11 months on, into the next year", {1970, 10, 5}, 1970, 1995, {0.99f}, {1971, 9, 5}},
        {"last year: 4 months back", {1995, 9, 5}, 1970, 1995, {0.0f}, {1995, 5, 5}},
        {"last year: back into the year before", {1995, 2, 5}, 1970, 1995, {0.0f}, {1994, 10, 5}},
        {"a year between: unchanged", {1980, 2, 5}, 1970, 1995, {0.99f}, {1980, 2, 5}},
        {"one year of service: on, then back", {1980, 3, 1}, 1980, 1980, {0.0f, 0.99f}, {1979, 8, 1}},
        {"moved on into the last year: moved back again",
         {1979, 11, 1},
         1979,
         1980,
         {0.99f, 0.0f},
         {1980, 6, 1}},
    };
    for (const Case& c : cases) {
        rnd.script = c.script;
        CalendarDate date = c.date;
        soloShiftIntoService(date, c.first, c.last);
        EXPECT_EQ(date.year, c.shifted.year) << c.what;
        EXPECT_EQ(date.month, c.shifted.month) << c.what;
        EXPECT_EQ(date.day, c.shifted.day) << c.what;
    }
    // A drawn date: a day beyond the month carries into the next.
    rnd.script = {0.1f, 0.99f};
    // Month 1 + trunc(0.1 * 12) = 2 and day 1 + trunc(0.99 * 31) = 31. February 1981 has 28 days,
    // so the 31st becomes March 3.
    const CalendarDate date = soloRandomDate(1981);
    EXPECT_EQ(date.year, 1981);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 3);
}

// Level 0 asks for a random one, 1 + trunc(2 * draw): 0.49 still gives 1 and 0.5 gives 2, so 3
// comes only from an explicit choice.
TEST_F(SoloDrawTest, ActivityLevels) {
    for (float draw : {0.0f, 0.49f}) {
        rnd.script = {draw};
        EXPECT_EQ(soloActivityLevel(0), 1) << draw;
    }
    for (float draw : {0.5f, 0.99f}) {
        rnd.script = {draw};
        EXPECT_EQ(soloActivityLevel(0), 2) << draw;
    }
    // The source records its draws, and those of the loops above would make the check for none
    // fail.
    rnd.draws.clear();
    EXPECT_EQ(soloActivityLevel(3), 3);
    EXPECT_EQ(soloActivityLevel(1), 1);
    EXPECT_TRUE(rnd.draws.empty()) << "a chosen level draws nothing";
}

// Points the module's shared values at this fixture's types and target model, and puts the old
// values back afterwards, since those pointers would otherwise outlive the objects they name.
class SoloTaskingTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = missionModule();
        missionModule().aircraftTypes = &types;
        missionModule().targetModel = &control.targetModel;
    }
    void TearDown() override {
        // Runs before the restore, so that the missions are cleared while the module still refers
        // to this test's objects.
        control.msnClearMissions();
        missionModule() = saved;
    }
    testkit::RecordingDbg log;
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    testkit::FakeAircraftTypes types;
    SolosortieControl control;
    MissionModuleValues saved;
};

TEST_F(SoloTaskingTest, InvalidMissionTypesFallBackWithEveryActivityAtOne) {
    // 4 is the valid type among them: it logs no complaint but finds no target on the empty
    // theatre, so it ends in the same fallback state.
    for (int32_t type : {9, 10, -1, 12, 4}) {
        // Set above 1 before every call, so that a 1 found afterwards was written by that call and
        // not left by the previous type.
        control.enemyAirActivity = 3;
        control.enemyAirDefenseActivity = 3;
        control.friendlyAirActivity = 2;
        control.friendlyAirDefenseActivity = 2;
        log.lines.clear();
        control.soloTaskPlayerFlight(type, 1, -1);
        const bool invalid = type != 4;
        EXPECT_EQ(log.contains("Invalid player mission type (" + std::to_string(type) + ")!"), invalid)
            << type;
        // No theatre: the fallbacks run too, each with every activity at 1.
        EXPECT_EQ(control.enemyAirActivity, 1) << type;
        EXPECT_EQ(control.friendlyAirDefenseActivity, 1) << type;
        EXPECT_EQ(control.missionData.header.missionKind, 1) << "a generated single mission";
        EXPECT_EQ(control.missionData.aircraftMissions.count(), 0);
        EXPECT_EQ(control.tasking.area, -1);
    }
}

TEST_F(SoloTaskingTest, AnUnlistedAircraftTypeCreatesNothing) {
    // Only the address of params is passed on, but the setup choices are read from the request
    // around it, so the block has to sit inside a whole MissionSetupRequest.
    MissionSetupRequest request{};
    strCopy(request.params.aircraftTypeName, "Nobody's Plane", sizeof request.params.aircraftTypeName);
    request.params.missionType = 4;
    control.msnCreateMission(&request.params);
    EXPECT_TRUE(
        log.contains("Solosortie: the aircraft type Nobody's Plane is not in the type list, no mission is "
                     "created!"));
    EXPECT_EQ(control.missionData.aircraftMissions.count(), 0);
    EXPECT_EQ(control.missionData.name[0], 0);
    control.msnCreateMission(nullptr);  // no block: nothing
    EXPECT_EQ(control.missionData.aircraftMissions.count(), 0);
}

// The value belongs to the type, so both power plants are worth 40. The one built with 100 and the
// refinery built with a last 0 must add nothing: the first case is 40 + 10 + 2 = 52, and counting
// either would make it 92 or 142.
TEST_F(SoloTaskingTest, StrikeValuesOfAnArea) {
    theatretest::buildTheatre(control.targetModel, {{{kKindPowerPlant},
                                                     {kKindHangar},
                                                     {kKindAaa},
                                                     {kKindEwRadar},
                                                     {kKindPowerPlant, 0, 100},
                                                     {kKindOilRefinery, 0, 0, 0},
                                                     {kKindTower}}});
    TargetAreaModel& model = control.targetModel;
    model.types.record(kKindPowerPlant)->targetValue = 40;
    model.types.record(kKindHangar)->targetValue = 10;
    model.types.record(kKindAaa)->targetValue = 5;
    model.types.record(kKindEwRadar)->targetValue = 7;
    model.types.record(kKindOilRefinery)->targetValue = 90;
    model.types.record(kKindTower)->targetValue = 2;
    struct Case {
        const char* what;
        int32_t least;
        uint32_t mask;
        int32_t value;
    } cases[] = {
        {"every live target but the air defences", 0, 0xFFFFFFFFu, 52},
        {"worth at least 5", 5, 0xFFFFFFFFu, 50},
        {"the air defence mask exactly", 0, kKindMaskAirDefences, 12},
        {"the runway and hangar kinds", 0, (1u << kKindHangar) | (1u << kKindTower), 12},
        {"air defences in a wider mask count nothing", 0, kKindMaskAirDefences | 1u, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(control.areaComputeStrikeValue(0, c.least, c.mask), c.value) << c.what;
    EXPECT_EQ(control.areaComputeStrikeValue(5, 0, 0xFFFFFFFFu), 0) << "no such area";
}

}  // namespace
