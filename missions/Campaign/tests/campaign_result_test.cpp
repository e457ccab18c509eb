// The campaign's result and day rules worked by hand: the outcome percent, the end state, the days to
// the next mission and the date or time they move, the "#" texts, and a force's after-mission update
// (replacement pools, the offensive's end) on an engine with definitions of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_text.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "testing/core_bringup.h"
#include "testing/scripted_rnd.h"

namespace {

// The core's sides as these tests give their forces.
void useTestSides() {
    missionModule().friendly = 0x10000;
    missionModule().enemy = 0x20000;
    missionModule().allSides = 0x30000;
}

TEST(CampaignResultRules, OutcomePercentByClassAndDifficulty) {
    const struct {
        int32_t status, value, outcomeClass, difficulty, percent;
    } cases[] = {
        {1, 60, 0, 1, 75},                       // class 0 limits to 75
        {1, 10, 0, 1, 60},  {1, 80, 1, 1, 100},  // class 1 limits to 100
        {1, 10, 2, 1, 100},                      // class 2 raises to 100
        {1, 90, 2, 1, 140}, {1, 10, 3, 1, 125},  // class 3 raises to 125
        {2, 10, 1, 0, 85},                       // EASY + 25
        {2, 10, 1, 2, 50},                       // HARD - 10 when not achieved
        {1, 10, 1, 2, 60},                       // HARD and achieved: no change
    };
    for (const auto& c : cases)
        EXPECT_EQ(campaignOutcomePercent(c.status, c.value, c.outcomeClass, c.difficulty), c.percent)
            << c.status << " " << c.value << " " << c.outcomeClass << " " << c.difficulty;
}

// A mercenary unit pays its loadout costs from the mission's earnings.
TEST(CampaignResultRules, AMercenaryUnitsBalancesPayTheLoadoutCosts) {
    const struct {
        int32_t earned;
        float costs, funds;
        int32_t before, after;
    } cases[] = {{5000, 0.0f, 25000.0f, 5000, 30000},
                 {5000, 250000.0f, 1500000.0f, -245000, 1255000},
                 {0, std::nanf(""), 100.0f, 0, 100},
                 {0, 1.0e12f, 0.0f, -2000000000, -2000000000}};
    for (const auto& c : cases) {
        int32_t before = 0, after = 0;
        campaignMercenaryBalance(c.earned, c.costs, c.funds, before, after);
        EXPECT_EQ(before, c.before) << c.costs;
        EXPECT_EQ(after, c.after) << c.costs;
    }
}

TEST(CampaignResultRules, EndStates) {
    const struct {
        const char* what;
        int32_t baseOwner, member, maxMissions, length, flown, present, state;
    } cases[] = {
        {"SHORT halves MaxMissions 10: the fifth mission ends it", -1, 0, 10, kLengthShort, 4, 1, 3},
        {"SHORT, the fourth goes on", -1, 0, 10, kLengthShort, 3, 1, 0},
        {"LONG doubles", -1, 0, 10, kLengthLong, 18, 1, 0},
        {"LONG, the twentieth", -1, 0, 10, kLengthLong, 19, 1, 3},
        {"member result 3 despite a capture of no base", -1, 3, 10, kLengthNormal, 0, 1, 6},
        {"member result 4", -1, 4, 10, kLengthNormal, 0, 1, 5},
        {"member result 2", -1, 2, 10, kLengthNormal, 0, 1, 7},
        {"a hostile force's base taken wins", 0, 3, 10, kLengthNormal, 0, 1, 1},
        {"a friendly force's base taken loses", 1, 0, 10, kLengthNormal, 0, 1, 2},
        {"the unit left", -1, 0, 10, kLengthNormal, 0, 0, 4},
        {"no MaxMissions never runs out", -1, 0, 0, kLengthNormal, 500, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(campaignEndState(c.baseOwner, c.member, c.maxMissions, c.length, c.flown, c.present),
                  c.state)
            << c.what;
}

TEST(CampaignResultRules, DaysToTheNextMissionAndWhatTheyMove) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double rate, drawn;
        int32_t length;
        double unitRate;
        int extra;
        double days;
    } cases[] = {
        {1.0, 0.5, kLengthNormal, 1.0, 0, 1.5}, {1.0, 0.5, kLengthShort, 1.0, 0, 3.0},
        {1.0, 0.5, kLengthLong, 1.0, 0, 0.75},  {1.0, 0.5, kLengthNormal, 2.0, 1, 4.0},
        {nan, 0.5, kLengthNormal, 1.0, 0, 0.5}, {-3.0, -1.0, kLengthNormal, 1.0, 0, 0.0},
        {inf, 0.0, kLengthNormal, 1.0, 0, 0.0}, {1.0, 0.0, kLengthNormal, nan, 0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(campaignDaysToNext(c.rate, c.drawn, c.length, c.unitRate, c.extra, 1.0), c.days)
            << c.rate << " " << c.drawn << " " << c.length;

    testkit::ScriptedRnd rnd;
    rnd.whenEmpty = 0.99f;  // chance(trunc(1.5 x 50) = 75) fails: the weather stays
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    auto engine = std::make_unique<CampaignEngine>();
    // 1.5 days: 129,600 seconds, one day and twelve hours.
    engine->date = CalendarDate{1988, 6, 30};
    engine->savedTime.timeSet(10, 15, 0);
    engine->savedWeather = 3;
    engine->advanceDate(1.5);
    EXPECT_EQ(engine->date.month, 7);
    EXPECT_EQ(engine->date.day, 1);
    EXPECT_EQ(engine->savedTime.hours, 22);
    EXPECT_EQ(engine->savedTime.minutes, 15);
    EXPECT_EQ(engine->savedWeather, 3);
    EXPECT_EQ(engine->firstMission, 0) << "the next mission keeps the saved time";
    // Two days or more: the date moves whole days, the weather and the time are drawn again.
    engine->advanceDate(2.9);
    EXPECT_EQ(engine->date.day, 3);
    EXPECT_EQ(engine->savedWeather, 0);
    EXPECT_EQ(engine->firstMission, 1);
    // Nothing: the date stays.
    engine->advanceDate(0.0);
    EXPECT_EQ(engine->date.day, 3);
}

TEST(CampaignResultRules, TextLetters) {
    CampaignTextValues v;
    v.aircraft = "Swift Mk2";
    v.base = "Selkie Field, North";
    v.date = "June 30, 1988";
    v.service = "Northern Air Arm";
    v.unit = "Night Herons";
    const struct {
        std::string source, text;
    } cases[] = {
        {"#u fly the #a from #b.", "Night Herons fly the Swift Mk2 from Selkie Field, North."},
        {"#U #S #D", "NIGHT HERONS NORTHERN AIR ARM JUNE 30, 1988"},
        {"on #d, #s#B", "on June 30, 1988, Northern Air ArmSELKIE FIELD, NORTH"},
        {"a #x b #Q c ##", "a  b  c "},  // other letters dropped with their "#"; "##" drops the second "#"
        {"the end #", "the end "},       // a final "#" ends the text
        {"#", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(campaignBuildText(c.source.data(), c.source.size(), v), c.text) << c.source;
    // At most the limit, also in the middle of a value.
    const std::string s = "ab#u";
    EXPECT_EQ(campaignBuildText(s.data(), s.size(), v, 5), "abNig");
    // A NUL in the file ends the text.
    const std::string withNul("one\0two", 7);
    EXPECT_EQ(campaignBuildText(withNul.data(), withNul.size(), v), "one");
}

TEST(CampaignResultRules, AForceAfterItsMission) {
    testkit::ScriptedRnd rnd;
    rnd.whenEmpty = 0.5f;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    auto engine = std::make_unique<CampaignEngine>();
    CampaignDefinitions& d = engine->definitions;
    d.settings.forceWithInitiative = 0;
    d.forces.resize(1);
    ForceDefinition& f = d.forces[0];
    f.startInterdiction = f.startGroundOffensive = -1;
    f.supplyForOffensive = 60;
    f.aircraftReplacementTime = 5;
    f.aircraftReplacement = 4;
    engine->date = CalendarDate{1988, 6, 1};
    engine->createForces();
    CampaignForce& force = *engine->forces[0];
    engine->offensiveForce = &force;
    force.supply = 65;
    force.morale = 50;
    force.dayFlag = 1;  // the day's battle took nothing: the offensive ends
    force.supplyChange = 4;
    force.lastAircraftReplacement = CalendarDate{1988, 5, 1};
    engine->start_.length = kLengthNormal;
    engine->forceAfterMission(force);
    EXPECT_EQ(force.offensive, 0);
    EXPECT_EQ(force.supply, 59) << "min(SupplyForOffensive - 1, 69 - 10)";
    // Replacements were due though no unit misses anything (nothing divides by 0).
    EXPECT_EQ(force.lastAircraftReplacement.month, 6);
    // Ratings stay within 0..100 whatever the changes.
    force.supplyChange = 1000;
    force.moraleChange = -1000;
    force.dayFlag = 0;
    engine->forceAfterMission(force);
    EXPECT_EQ(force.supply, 100);
    EXPECT_EQ(force.morale, 0);
}

// A ground unit at full strength whose FIXED upgrade has come re-equips on its force's replacement day
// with as many of the new type as the pool gives: with nothing missing the pool stays whole. Before the
// upgrade's date, and on a day without replacements, it keeps its type.
TEST(CampaignResultRules, AUnitAtFullStrengthReequipsWithTheWholePool) {
    testkit::ScriptedRnd rnd;
    rnd.whenEmpty = 0.5f;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    auto engine = std::make_unique<CampaignEngine>();
    CampaignDefinitions& d = engine->definitions;
    d.settings.forceWithInitiative = -1;
    d.forces.resize(1);
    ForceDefinition& f = d.forces[0];
    f.startInterdiction = f.startGroundOffensive = -1;
    f.groundUnitReplacementTime = 5;
    f.groundUnitReplacement = 3;
    d.groundUnits.resize(1);
    GroundUnitDefinition& g = d.groundUnits[0];
    g.forceId = 0;
    g.baseArea = -1;
    g.maxStrength = g.startStrength = 4;
    g.groundType = 2;
    g.upgradeType = kAvailFixed;
    g.upgradeCount = 1;
    g.upgrades[0] = UnitUpgrade{CalendarDate{1988, 6, 3}, 7};
    engine->date = CalendarDate{1988, 6, 1};
    engine->createForces();
    CampaignForce& force = *engine->forces[0];
    CampaignGroundUnit& unit = *force.groundUnits[0];
    unit.activate();
    force.lastGroundReplacement = CalendarDate{1988, 5, 1};
    auto day = [&](const CalendarDate& date) {
        engine->date = date;
        unit.takeFixedUpgrade(date);
        engine->forceAfterMission(force);
    };
    day(CalendarDate{1988, 6, 2});
    EXPECT_EQ(unit.type, 2) << "before the upgrade's date";
    EXPECT_EQ(unit.strength, 4);
    day(CalendarDate{1988, 6, 4});
    EXPECT_EQ(unit.type, 2) << "no replacements due";
    EXPECT_EQ(unit.pendingType, -1);
    day(CalendarDate{1988, 6, 7});
    EXPECT_EQ(unit.type, 7);
    EXPECT_EQ(unit.strength, 3) << "the whole pool";
    EXPECT_EQ(unit.reequipped, 1);
}

// Postures with and without an offensive, worked by hand: the rate of the force's posture, q turned to
// 200 - q for a negative rate (with an offensive only for the defender at q <= 100), supply change
// rate x q / 100, morale change near((q - 100) / 2) plus near((100 - supply) / 5) without an offensive.
TEST(CampaignResultRules, PosturesWithAndWithoutAnOffensive) {
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    const struct Case {
        const char* what;
        int offensive;  // 0 none, 1 this force holds it, 2 the other force does
        int32_t rate;   // of the posture in use
        int32_t q;
        int32_t supplyChange, moraleChange;
    } cases[] = {
        {"holds the offensive", 1, 6, 80, 4, -10},
        {"defends at q <= 100: 200 - q", 2, -4, 80, -4, 10},
        {"defends at q > 100: q kept", 2, -4, 150, -6, 25},
        {"no offensive", 0, 3, 80, 2, -10 + 6},
        {"no offensive, a negative rate: 200 - q", 0, -2, 80, -2, 10 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = std::make_unique<CampaignEngine>();
        CampaignDefinitions& d = engine->definitions;
        d.settings.forceWithInitiative = -1;
        d.forces.resize(2);
        for (ForceDefinition& f : d.forces) {
            f.startInterdiction = f.startGroundOffensive = -1;
            f.offensiveSupplyRate = c.offensive == 1 ? c.rate : 0;
            f.defensiveSupplyRate = c.offensive == 2 ? c.rate : 0;
            f.normalSupplyRate = c.offensive == 0 ? c.rate : 0;
        }
        engine->date = CalendarDate{1988, 6, 1};
        engine->createForces();
        CampaignForce& force = *engine->forces[0];
        force.supply = 70;
        engine->offensiveForce = c.offensive == 1   ? &force
                                 : c.offensive == 2 ? engine->forces[1].get()
                                                    : nullptr;
        engine->updatePosture(force, c.q);
        EXPECT_EQ(force.supplyChange, c.supplyChange);
        EXPECT_EQ(force.moraleChange, c.moraleChange);
    }
}

// A day before the player's unit enters: every force's posture takes the day's drawn percent, whichever
// side it is on (the player's flight, which mirrors it for the other side, is not flown).
TEST(CampaignResultRules, ADayWithoutThePlayerGivesEveryForceTheDaysPercent) {
    testkit::ScriptedRnd rnd;
    rnd.whenEmpty = 0.5f;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    useTestSides();
    auto engine = std::make_unique<CampaignEngine>();
    CampaignDefinitions& d = engine->definitions;
    d.settings.forceWithInitiative = -1;
    d.forces.resize(2);
    for (int i = 0; i < 2; ++i) {
        ForceDefinition& f = d.forces[i];
        f.alignment = i == 0 ? 0x10000 : 0x20000;
        f.baseArea = -1;
        f.startInterdiction = f.startGroundOffensive = -1;
        f.normalSupplyRate = 10;
        f.supply = 50;
    }
    engine->date = CalendarDate{1988, 6, 1};
    engine->createForces();
    engine->playerAlignment = 0x10000;
    engine->evaluateMission(80);
    for (auto& force : engine->forces) {
        EXPECT_EQ(force->supplyChange, 8) << "10 x 80 / 100";
        EXPECT_EQ(force->moraleChange, -10 + 10) << "near((80 - 100) / 2) + near((100 - 50) / 5)";
    }
}

// The player's unit after its flight at each aircraft supply level, with a fixed upgrade and a dated
// rebase due: members 0, 2 and 3 of four lost.
TEST(CampaignResultRules, ThePlayersUnitLossesUpgradeAndRebase) {
    testkit::ScriptedRnd rnd;
    rnd.whenEmpty = 0.5f;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    useTestSides();
    const struct { int32_t level, losses; } cases[] = {{0, 3}, {1, 1}, {2, 0}};
    for (const auto& c : cases) {
        auto engine = std::make_unique<CampaignEngine>();
        CampaignDefinitions& d = engine->definitions;
        d.settings.forceWithInitiative = -1;
        d.forces.resize(1);
        d.forces[0].alignment = 0x10000;
        d.forces[0].startInterdiction = d.forces[0].startGroundOffensive = -1;
        d.airUnits.resize(1);
        AirUnitDefinition& a = d.airUnits[0];
        a = AirUnitDefinition{};
        a.forceId = 0;
        a.maxStrength = a.startStrength = 12;
        a.carrierNumber = -1;
        a.startNumber = -1;
        a.upgradeType = kAvailFixed;
        a.upgradeCount = 2;
        a.upgrades[0] = UnitUpgrade{CalendarDate{1988, 5, 1}, 5};
        a.upgrades[1] = UnitUpgrade{CalendarDate{1989, 1, 1}, 6};  // not yet
        a.rebaseCount = 1;
        a.rebases[0] = UnitRebase{CalendarDate{1988, 5, 20}, 2};
        for (WeaponSupply& w : a.supplies) w = WeaponSupply{-1, 0};
        engine->date = CalendarDate{1988, 6, 1};
        engine->createForces();
        engine->dayAlignments = {0x10000, 0x20000, 0x10000};
        CampaignAirUnit& unit = *engine->forces[0]->airUnit(0);
        unit.active = unit.present = 1;
        unit.playerFlag = 1;
        unit.inMission = 1;
        unit.missionIndex = 0;
        unit.baseArea = 0;
        unit.aircraftSupplyLevel = c.level;
        engine->status.flights.blockArrayAlloc(1);
        FlightRecord& f = *engine->status.flights.record(0);
        f.size = 4;
        const int16_t states[4] = {4, 0, 5, 4};
        for (int m = 0; m < 4; ++m) f.memberStates[m] = states[m];
        engine->airUnitStrategy(*engine->forces[0], unit, 100, 0);
        EXPECT_EQ(unit.losses, c.losses) << "supply level " << c.level;
        EXPECT_EQ(unit.pendingType, 5) << "the latest upgrade passed";
        EXPECT_EQ(unit.moveTarget, 2) << "the rebase to a friendly area";
    }
}

}  // namespace
