// The generation draws: their edge cases on scripted draws, and their statistics over 10,000 draws of
// the core's own random numbers (each within three standard deviations).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "missions/core/generation/generation.h"
#include "missions/core/generation/tests/generation_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "support/dates.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "support/vector_math.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

using missiontest::AircraftMission;
using missiontest::GroundMission;
using missiontest::kDraws;

// The core's table of random numbers repeats after 4,096 values: a fresh seed every 256 draws keeps
// the 10,000 draws from repeating themselves (no draw here takes 16 values).
void reseedEvery256(int i) {
    if (i % 256 == 0) moduleGlobals().rnd->rndSetSeed(static_cast<uint32_t>(1000 + i / 256));
}

// The share of draws for which the test holds is p within three standard deviations.
void expectShare(const std::function<bool()>& draw, double p, const char* what) {
    int hits = 0;
    for (int i = 0; i < kDraws; ++i) {
        reseedEvery256(i);
        hits += draw() ? 1 : 0;
    }
    const double sigma = std::sqrt(p * (1.0 - p) / kDraws);
    EXPECT_NEAR(hits / static_cast<double>(kDraws), p, 3.0 * sigma + 1e-9) << what;
}

// --- Scripted draws.
class DrawEdgesTest : public ::testing::Test {
protected:
    void SetUp() override { day = f.addAircraft({"Swift", "Northland", kRoleAttack, 62, 210, 150}); }
    AircraftMission flight(int16_t nation, int16_t missionType = kMissionStrike) {
        AircraftMission r(aircraftMissionCreate());
        r->nationId = nation;
        r->missionType = missionType;
        strCopy(r->name, "old", sizeof r->name);
        return r;
    }
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    gentest::GenerationFixture f{core};
    int32_t day = -1;
};

TEST_F(DrawEdgesTest, CallsignsBySetInTurn) {
    // Northland's list has two sets (Gannet Puffin; Falcon Merlin Hobby Kestrel) and two defaults.
    f.control.callsigns.numCallsignSet = 3;
    f.control.callsigns.callsignPerSet = 8;
    struct Case {
        int32_t set;
        float draw;
        const char* name;
        int16_t number;
        int32_t next;
    } cases[] = {
        {2, 0.5f, "OSPREY", 1 + 3 * 8, 0},  // set 3 is not in the file: DefaultCallsign, still counted
        {0, 0.6f, "PUFFIN", 1 + 1 * 8, 1},
        {1, 0.99f, "KESTREL", 3 + 2 * 8, 2},
    };
    for (const Case& c : cases) {
        f.control.currentCallsignSet = c.set;
        rnd.push({c.draw});
        AircraftMission r = flight(1);
        aircraftMissionAssignCallsign(f.control, *r);
        EXPECT_STREQ(r->name, c.name) << c.set;
        EXPECT_EQ(r->callsign, c.number) << c.set;
        EXPECT_EQ(f.control.currentCallsignSet, c.next) << c.set;
    }
    // The first flight of a mission (set -1) takes a default name and draws the set to go on with.
    msnBeginGeneratedMission(f.control);
    rnd.push({0.0f, 0.7f});
    AircraftMission first = flight(1);
    aircraftMissionAssignCallsign(f.control, *first);
    EXPECT_STREQ(first->name, "HERON");
    EXPECT_EQ(first->callsign, 0);
    EXPECT_EQ(f.control.currentCallsignSet, 2) << "trunc(0.7 x 3)";

    // A FAC flight and a nation not in the list keep everything; the set does not move.
    AircraftMission unnamed[] = {flight(1, kMissionFac), flight(9)};
    for (AircraftMission& r : unnamed) {
        aircraftMissionAssignCallsign(f.control, *r);
        EXPECT_STREQ(r->name, "old");
        EXPECT_EQ(r->callsign, 0);
    }
    EXPECT_EQ(f.control.currentCallsignSet, 2);

    // A nation whose list has no sets nor defaults keeps its name (upper case), numbers (set + 1) x 8 - 1.
    core.dir.write("SouthCalls.lst", "[GroundCallsign]\r\nRampart\r\n");
    AircraftMission south = flight(2);
    aircraftMissionAssignCallsign(f.control, *south);
    EXPECT_STREQ(south->name, "OLD");
    EXPECT_EQ(south->callsign, 3 * 8 - 1);
    EXPECT_EQ(f.control.currentCallsignSet, 0) << "still advances, back to 0 at NumCallsignSet";
}

TEST_F(DrawEdgesTest, SpecialCallsigns) {
    core.dir.write("NorthCalls.lst",
                   "[GroundCallsign]\r\nAnvil\r\nBastion\r\n[FACCallsign]\r\nShepherd\r\n[TACCCallsign]\r\n");
    GroundMission convoy(groundMissionCreate()), ships(groundMissionCreate());
    strCopy(convoy->name, "Trucks", sizeof convoy->name);
    strCopy(ships->name, "Ships", sizeof ships->name);
    ships->flags = kMissionNavalUnits;
    AircraftMission fac = flight(1, kMissionFac), strike = flight(1);
    f.control.missionData.groundMissions.listAppend(convoy.get());
    f.control.missionData.groundMissions.listAppend(ships.get());
    f.control.missionData.aircraftMissions.listAppend(fac.get());
    f.control.missionData.aircraftMissions.listAppend(strike.get());
    strCopy(f.control.missionData.callsigns.taccName, "KEPT", 64);

    // Without a player nation every index is -1.
    msnAssignSpecialCallsigns(f.control);
    EXPECT_EQ(f.control.missionData.callsigns.ground, -1);

    f.control.playerNation = f.control.nations.nationListGetById(1);
    rnd.push({0.6f, 0.0f});
    msnAssignSpecialCallsigns(f.control);
    const SpecialCallsigns& s = f.control.missionData.callsigns;
    EXPECT_EQ(s.ground, 1);
    EXPECT_STREQ(convoy->name, "BASTION");
    EXPECT_STREQ(ships->name, "Ships") << "naval units keep theirs";
    EXPECT_EQ(s.fac, 0);
    EXPECT_STREQ(fac->name, "SHEPHERD");
    EXPECT_EQ(fac->callsign, 0);
    EXPECT_STREQ(strike->name, "old");
    EXPECT_EQ(s.tacc, -1) << "an empty section";
    EXPECT_STREQ(s.taccName, "KEPT");
    f.control.missionData.groundMissions.listClear();
    f.control.missionData.aircraftMissions.listClear();
}

TEST_F(DrawEdgesTest, AltitudeClassByMissionTypeCeilingAndRole) {
    // Sample High 7500, VeryHigh 10500. Ceilings: 10500 gives CAP (10500 - 7500) / 250 = 12; 30000 is
    // capped at 40 for CAP and SWEEP only.
    const int32_t fighter = f.addAircraft({"Dart", "Northland", kRoleFighter, 60, 250, 200, kDayOnly, 30000});
    const int32_t striker = f.addAircraft({"Mace", "Northland", kRoleAttack, 60, 200, 150, kDayOnly, 9000, 60,
                                           1980, 2010, 3, 0, 0, 0, 1u << kMissionStrike});
    const int32_t heavy = f.addAircraft({"Hauler", "Northland", kRoleBomber, 60, 150, 100, kDayOnly, 13000});
    auto rndInt = [](int percentDrawn) { return (percentDrawn + 0.5f) / 100.0f; };  // rndRandomInt(100) = n
    struct Case {
        int32_t type;
        int16_t missionType;
        int16_t size;
        std::vector<float> draws;
        int16_t expected;
        size_t drawsUsed;
    } cases[] = {
        {fighter, kMissionCap, 4, {rndInt(40)}, 3, 1},           // capped at 40: 40 <= 40 succeeds
        {fighter, kMissionSweep, 4, {rndInt(41)}, 0, 1},         // 41 > 40
        {fighter, kMissionCas, 4, {}, 1, 0},                     // not a bomber: low, no draw
        {striker, kMissionStrike, 4, {}, 0, 0},                  // STRIKE its primary role, a flight of four
        {striker, kMissionStrike, 1, {rndInt(50)}, 1, 1},        // a single aircraft, 50 %
        {day, kMissionStrike, 4, {}, 1, 0},                      // STRIKE not among its primary roles
        {heavy, kMissionStrike, 4, {rndInt(5)}, 4, 1},           // (13000 - 10500) / 500 = 5
        {heavy, kMissionCas, 4, {rndInt(6), rndInt(22)}, 3, 2},  // then (13000 - 7500) / 250 = 22, no cap
        {heavy, kMissionAntiShip, 4, {rndInt(6), rndInt(23)}, 0, 2},
        {fighter, kMissionEscort, 4, {}, 0, 0},
        {-1, kMissionCas, 4, {}, 0, 0},  // no type record: class 0
    };
    for (const Case& c : cases) {
        rnd.draws.clear();
        for (float d : c.draws) rnd.push({d});
        AircraftMission r = flight(1, c.missionType);
        r->type = c.type;
        r->size = c.size;
        r->altitudeClass = 2;
        aircraftMissionPickAltitude(f.control, *r);
        EXPECT_EQ(r->altitudeClass, c.expected) << c.type << " " << c.missionType;
        EXPECT_EQ(rnd.draws.size(), c.drawsUsed) << c.type << " " << c.missionType;
        rnd.script.clear();
    }
}

TEST_F(DrawEdgesTest, WeatherStartTimeAndNumber) {
    // Inclement as read, A drawn 2000: A - 3000 = -1000 is raised to 2000 with t = 1.5.
    rnd.push({0.0f, 0.2f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    missionGenerateWeather(f.control, day, 5);
    const MissionWeather& w = f.control.missionData.weather;
    EXPECT_EQ(w.weatherType, 4);
    EXPECT_FLOAT_EQ(w.weatherAlt, 2000.0f);
    EXPECT_FLOAT_EQ(w.weatherThickness, 200.0f + 0.75f);
    EXPECT_FLOAT_EQ(w.fogAmount, 1.0f);
    EXPECT_EQ(w.hasHighLayer, 1);
    EXPECT_FLOAT_EQ(w.highLayerAlt, 1000.0f + 200.75f + 2000.0f);
    EXPECT_FLOAT_EQ(w.contrailAlt, 7000.0f);
    EXPECT_NEAR(w.startWindSpeed, 0.5f * 7.71666f + 2.57222f, 1e-4);
    EXPECT_NEAR(w.windGustingAmount, 0.5f * 7.71666f + 2.57222f, 1e-4);

    // A class beyond 5 is drawn like 0 (a day-only type draws 0..2).
    rnd.script.clear();
    rnd.draws.clear();
    f.control.missionData.header.startDate.month = 7;
    missionGenerateWeather(f.control, day, 9);
    EXPECT_EQ(rnd.draws[0].scale, 3.0f);
    EXPECT_EQ(w.weatherType, 0);

    // Start times: a day start at 6:10 becomes 7:10; no type record leaves the hour 0.
    struct Case {
        int32_t type;
        std::vector<float> draws;
        int32_t hour, minute, second, days;
    } cases[] = {
        {day, {10.0f / 60, 0.5f, 1.5f / 8}, 7, 10, 30, 0},
        {day, {45.0f / 60, 0.0f, 1.5f / 8}, 6, 45, 0, 0},
        {-1, {0.5f, 0.5f}, 0, 30, 30, 0},
    };
    for (const Case& c : cases) {
        for (float d : c.draws) rnd.push({d});
        TimeOfDay t{};
        missionRandomStartTime(f.control, c.type, &t);
        EXPECT_EQ(t.hours, c.hour);
        EXPECT_EQ(t.minutes, c.minute);
        EXPECT_EQ(t.seconds, c.second);
        EXPECT_EQ(t.days, c.days);
        rnd.script.clear();
    }
    const int32_t night = f.addAircraft({"Owl", "Northland", kRoleFighter, 60, 200, 150, kNightOnly});
    rnd.push({0.0f, 0.0f, 0.95f});
    TimeOfDay late{};
    missionRandomStartTime(f.control, night, &late);
    EXPECT_EQ(late.hours, 1) << "25 o'clock";
    EXPECT_EQ(late.days, 1);

    rnd.push({0.99f});
    EXPECT_EQ(missionNumberFromDate(CalendarDate{1995, 3, 14}), (3 * 30 + 14) * 20 + 19);
}

// --- The core's random numbers.
class DrawStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { moduleGlobals().rnd->rndSetSeed(7); }
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    gentest::GenerationFixture f{core};
};

TEST_F(DrawStatisticsTest, ChancesAltitudesWeatherAndStartHours) {
    expectShare([] { return chancePercent(10) == 1; }, 0.11, "chancePercent(10)");

    const int32_t low = f.addAircraft({"Low", "Northland", kRoleFighter, 60, 250, 200, kDayOnly, 10500});
    const int32_t high = f.addAircraft({"High", "Northland", kRoleFighter, 60, 250, 200, kDayOnly, 30000});
    AircraftMission cap(aircraftMissionCreate());
    cap->missionType = kMissionCap;
    for (auto [type, p] : {std::pair{low, 0.13}, std::pair{high, 0.41}}) {
        cap->type = type;
        expectShare(
            [&] {
                aircraftMissionPickAltitude(f.control, *cap);
                return cap->altitudeClass == 3;
            },
            p, "CAP class 3");
    }

    // Weather classes: a day-only type in July (0.92 clear, 0.08 scattered, never overcast or inclement);
    // a night-capable type in January.
    const int32_t night = f.addAircraft({"Owl", "Northland", kRoleFighter, 60, 200, 150, kDayAndNight});
    struct Case {
        int32_t type;
        int32_t month;
        std::vector<double> shares;  // weather classes 0..4
    } cases[] = {
        {low, 7, {0.92, 0.08, 0.0, 0.0, 0.0}},
        {low, 1, {0.41333, 0.33333, 0.25333, 0.0, 0.0}},
        {night, 1, {0.248, 0.2, 0.2, 0.17248, 0.17952}},
    };
    for (const Case& c : cases) {
        f.control.missionData.header.startDate.month = c.month;
        std::vector<int> counts(5, 0);
        for (int i = 0; i < kDraws; ++i) {
            reseedEvery256(i);
            missionGenerateWeather(f.control, c.type, 0);
            ASSERT_GE(f.control.missionData.weather.weatherType, 0);
            ASSERT_LE(f.control.missionData.weather.weatherType, 4);
            ++counts[f.control.missionData.weather.weatherType];
        }
        for (int k = 0; k < 5; ++k) {
            const double p = c.shares[k], sigma = std::sqrt(p * (1 - p) / kDraws);
            EXPECT_NEAR(counts[k] / double(kDraws), p, 3 * sigma + 1e-9)
                << c.type << " month " << c.month << " class " << k;
        }
    }

    // Start hours: by day 5..12 and never 6:00-6:44 (7:00 takes their share); at night 16..25, the last
    // two carried into the next day.
    std::vector<int> hours(24, 0);
    for (int i = 0; i < kDraws; ++i) {
        reseedEvery256(i);
        TimeOfDay t{};
        missionRandomStartTime(f.control, low, &t);
        ASSERT_TRUE(t.hours >= 5 && t.hours <= 12 && t.days == 0) << t.hours;
        ASSERT_FALSE(t.hours == 6 && t.minutes < 45);
        ++hours[t.hours];
    }
    EXPECT_NEAR(hours[7] / double(kDraws), 0.21875, 3 * std::sqrt(0.21875 * 0.78125 / kDraws));
    const int32_t owl = f.addAircraft({"Owl2", "Northland", kRoleFighter, 60, 200, 150, kNightOnly});
    int nextDay = 0;
    for (int i = 0; i < kDraws; ++i) {
        reseedEvery256(i);
        TimeOfDay t{};
        missionRandomStartTime(f.control, owl, &t);
        const bool evening = t.hours >= 16 && t.hours <= 23 && t.days == 0;
        const bool carried = t.hours <= 1 && t.days == 1;
        ASSERT_TRUE(evening || carried) << t.hours << " " << t.days;
        nextDay += carried ? 1 : 0;
    }
    EXPECT_NEAR(nextDay / double(kDraws), 0.2, 3 * std::sqrt(0.2 * 0.8 / kDraws));
}

TEST_F(DrawStatisticsTest, TypePicksFollowTheirWeights) {
    // Year 1990. Own types: rating 60 in service 2 years, availability 5: 60 x 50 / 100 = 30; ten years:
    // 60 x 90 / 100 = 54. An ally's type first exported in 1990, rating 80: 80 x 10 / 100 = 8.
    core.dir.write("Nations.ini", "[NationData]\r\nGenericNationName=Everyone\r\n"
                                  "[Nation001]\r\nName=Northland\r\nAlignment=FRIENDLY\r\n"
                                  "[Nation002]\r\nName=Southmark\r\nAlignment=ENEMY\r\n"
                                  "[Nation003]\r\nName=Eastholm\r\nAlignment=FRIENDLY\r\n");
    f.control.nations.readNationList("Nations.ini", &f.control.formations);
    const int32_t a =
        f.addAircraft({"A", "Northland", kRoleFighter, 60, 250, 200, kDayOnly, 12000, 60, 1988, 2010, 5});
    const int32_t b =
        f.addAircraft({"B", "Everyone", kRoleFighter, 60, 250, 200, kDayOnly, 12000, 60, 1980, 2010, 5});
    const int32_t c = f.addAircraft(
        {"C", "Eastholm", kRoleFighter, 60, 250, 200, kDayOnly, 12000, 80, 1970, 2010, 5, 1990, 2000, 4});
    f.addAircraft({"Enemy", "Southmark", kRoleFighter, 60, 250, 200, kDayOnly, 12000, 80, 1970, 2010, 5, 1980,
                   2000, 4});
    f.addAircraft({"Bomber", "Northland", kRoleBomber, 60, 250, 200, kDayOnly, 12000, 60, 1980, 2010, 5});
    std::vector<int> counts(5, 0);
    for (int i = 0; i < kDraws; ++i) {
        reseedEvery256(i);
        const int32_t t = msnPickAircraftType(f.control, kRoleFighter, 0, 0, 1990, 0, 1);
        ASSERT_GE(t, 0);
        ++counts[t];
    }
    for (auto [type, p] : {std::pair{a, 30.0 / 92}, std::pair{b, 54.0 / 92}, std::pair{c, 8.0 / 92}})
        EXPECT_NEAR(counts[type] / double(kDraws), p, 3 * std::sqrt(p * (1 - p) / kDraws)) << type;

    // Ground: role values 50 and 20, the same years; an ally's export 100 x 10 / 100 = 10.
    f.control.missionData.header.startDate.year = 1990;
    f.ground.add("Tank A", kGroundRoleTank, "Northland", 1988, 2010, 5, 50);           // 50 x 50 / 100 = 25
    f.ground.add("Tank B", kGroundRoleTank, "Everyone", 1980, 2010, 5, 20);            // 20 x 90 / 100 = 18
    f.ground.add("Tank C", kGroundRoleTank, "Eastholm", 1970, 2010, 5, 100, 1990, 3);  // 10
    // The enemy's, exported since 1985 with availability 3: 100 x 30 / 100 = 30 for its side only.
    f.ground.add("Tank D", kGroundRoleTank, "Southmark", 1970, 2010, 5, 100, 1985, 3);
    // By nation (Northland), and by side: the generic Tank B judged as own, every nation's type as an
    // export of that side (Tank A is not exported: no weight).
    const int32_t friendly = f.flag("FRIENDLY"), enemy = f.flag("ENEMY");
    const struct {
        std::function<int32_t()> pick;
        std::vector<double> shares;  // Tank A .. Tank D
    } draws[] = {
        {[&] { return msnPickGroundUnitType(f.control, kGroundRoleTank, 0, 1, 0); },
         {25.0 / 53, 18.0 / 53, 10.0 / 53, 0.0}},
        {[&] { return f.control.msnPickGroundUnitTypeForSide(kGroundRoleTank, friendly, 0); },
         {0.0, 18.0 / 28, 10.0 / 28, 0.0}},
        {[&] { return f.control.msnPickGroundUnitTypeForSide(kGroundRoleTank, enemy, 0); },
         {0.0, 18.0 / 48, 0.0, 30.0 / 48}},
    };
    for (const auto& d : draws) {
        std::vector<int> groundCounts(4, 0);
        for (int i = 0; i < kDraws; ++i) {
            reseedEvery256(i);
            const int32_t t = d.pick();
            ASSERT_TRUE(t >= 0 && t < 4) << t;
            ++groundCounts[t];
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(groundCounts[k] / double(kDraws), d.shares[k],
                        3 * std::sqrt(d.shares[k] * (1 - d.shares[k]) / kDraws) + 1e-9)
                << &d - draws << " type " << k;
    }
}

}  // namespace
