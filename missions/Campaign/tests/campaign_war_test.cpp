// The sample campaign's war from day to day, through the engine on the sample game: upgrades, the
// ground units' retreats and advances over the nodes, the front line and the sides it gives the areas,
// the squadrons' moves of base, a reconnaissance's intelligence and the player's weapon stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/tests/campaign_sample_fixture.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/weapon_types.h"
#include "support/list.h"
#include "support/module_globals.h"

namespace {

using campaigntest::CampaignSampleTest;
using campaigntest::flyPlayersFlight;
using campaigntest::startRecord;

template <typename Unit>
Unit* unitNamed(const std::vector<std::unique_ptr<Unit>>& units, const char* name) {
    for (auto& u : units)
        if (strEqual(u->definition()->unitName, name, 0)) return u.get();
    return nullptr;
}

CampaignAirUnit* airUnit(CampaignEngine& e, const char* name) {
    for (auto& f : e.forces)
        if (CampaignAirUnit* u = unitNamed(f->airUnits, name)) return u;
    return nullptr;
}

CampaignGroundUnit* groundUnit(CampaignEngine& e, const char* name) {
    for (auto& f : e.forces)
        if (CampaignGroundUnit* u = unitNamed(f->groundUnits, name)) return u;
    return nullptr;
}

std::map<int32_t, int32_t> stockOf(const CampaignAirUnit& unit) {
    std::map<int32_t, int32_t> out;
    for (const WeaponStock& s : unit.stocks) out[s.weapon] += s.quantity;
    return out;
}

class CampaignWarTest : public CampaignSampleTest {
protected:
    void startAs(const char* service, const char* unit, int32_t weaponSupply = 1) {
        startEngine();
        engine.cmpGetCampaignList();
        CampaignStartRecord start = startRecord(service, unit);
        start.weaponSupply = weaponSupply;
        ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
        for (const char* name : {"Selkie Field", "Selkie Harbour", "Ben Mor Radar", "Rubha Missile Site",
                                 "Gull Camp", "Gull Strip", "Kyle Strip", "Bray Strip", "Ness Strip"})
            areas[name] = engine.targetModel.tamFindArea(name);
        north = engine.forces[0]->alignment();
        skerry = engine.forces[1]->alignment();
    }
    // The day's result, then the campaign's update.
    CampaignResult dayResult() {
        CampaignResult* result = nullptr;
        engine.cmpGetCampaignResult(&result);
        EXPECT_NE(result, nullptr);
        const CampaignResult copy = result != nullptr ? *result : CampaignResult{};
        engine.cmpUpdateCampaign();
        return copy;
    }
    bool northern(int32_t area) {
        return engine.compareAlignments(engine.targetModel.tamGetAreaAlignment(area), north) == 1;
    }

    std::map<std::string, int32_t> areas;
    int32_t north = 0;
    int32_t skerry = 0;
};

// Two days of the sample under draws in the middle of their ranges. The first: the Ben Mor Guard takes
// Rubha; the line moves and Rubha is the Northern side's; the Rubha Brigade falls back to Gull Camp and
// its regiment, told to move on, to Gull Strip; the volunteer fighters (PRIMARY) trade their Teals for
// the Wrens their allies fly. The next day every unit holds the node it moved to, and the Guard takes
// Gull Camp: Gull Strip, the Skerry base, belongs to Gull Camp and goes over with it, which wins.
TEST_F(CampaignWarTest, TheWarMovesFromDayToDay) {
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    CampaignAirUnit* fighters = airUnit(engine, "Strait Volunteer Fighters");
    CampaignGroundUnit* guard = groundUnit(engine, "Ben Mor Guard");
    CampaignGroundUnit* brigade = groundUnit(engine, "Rubha Brigade");
    CampaignGroundUnit* regiment = groundUnit(engine, "Gull Camp Regiment");
    ASSERT_TRUE(fighters != nullptr && guard != nullptr && brigade != nullptr && regiment != nullptr);
    const int32_t teal = engine.aircraftType("Teal"), wren = engine.aircraftType("Wren");
    ASSERT_EQ(fighters->type, teal);
    const std::vector<PlanarPoint> lineBefore = engine.theatreFrontLine();

    engine.cmpCreateNextMission();
    const CampaignResult first = dayResult();
    EXPECT_EQ(first.capturedArea, areas["Rubha Missile Site"]);
    EXPECT_TRUE(northern(areas["Rubha Missile Site"]));
    const std::vector<PlanarPoint> lineAfter = engine.theatreFrontLine();
    ASSERT_EQ(lineAfter.size(), lineBefore.size());
    bool moved = false;
    for (size_t i = 0; i < lineAfter.size(); ++i)
        moved = moved || lineAfter[i].x != lineBefore[i].x || lineAfter[i].y != lineBefore[i].y;
    EXPECT_TRUE(moved) << "the theatre's front line";
    EXPECT_EQ(fighters->type, wren);
    EXPECT_EQ(fighters->reequipped, 1);
    EXPECT_EQ(fighters->strength, 6) << "a whole squadron of the new type";
    for (int32_t i = 0; i < kMaxUnitAircraft; ++i)
        EXPECT_EQ(fighters->slots[i].inUse ? fighters->slots[i].type : -2, i < 6 ? wren : -2) << i;
    EXPECT_EQ(guard->baseArea, areas["Rubha Missile Site"]);
    EXPECT_EQ(brigade->baseArea, areas["Gull Camp"]);
    EXPECT_EQ(regiment->baseArea, areas["Gull Strip"]);

    engine.cmpCreateNextMission();
    for (CampaignGroundUnit* unit : {guard, brigade, regiment}) {
        EXPECT_EQ(unit->active, 1) << unit->definition()->unitName;
        ASSERT_NE(unit->node, nullptr) << unit->definition()->unitName;
        EXPECT_EQ(unit->node->area(), unit->baseArea) << unit->definition()->unitName;
        EXPECT_EQ(unit->node->occupant, unit) << unit->definition()->unitName;
    }
    const CampaignResult second = dayResult();
    EXPECT_EQ(second.capturedArea, areas["Gull Camp"]);
    EXPECT_EQ(engine.compareAlignments(engine.areaAlignment(areas["Gull Strip"]), north), 1);
    EXPECT_EQ(second.endState, 1) << "the Skerry base went over with its area";
}

// PRIMARY draws a fighter that came into service after the unit's own; ANY takes its force's fighter.
// Neither changes a unit already flying the newest type, nor one whose side has nothing newer.
TEST_F(CampaignWarTest, UpgradesDrawANewerTypeOrTheForcesRoleType) {
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    const int32_t wren = engine.aircraftType("Wren");
    const struct {
        const char* unit;
        int32_t policy;
        int32_t pending;
    } cases[] = {
        {"Strait Volunteer Fighters", kAvailPrimary, wren},
        {"Strait Volunteer Fighters", kAvailAny, wren},
        {"Night Herons", kAvailPrimary, -1},       // the Wren is the Northern side's newest fighter
        {"Night Herons", kAvailAny, -1},           // ... and its force's fighter
        {"Red Lynx Regiment", kAvailPrimary, -1},  // the Skerry Republic has only its Tern
    };
    for (const auto& c : cases) {
        CampaignAirUnit* unit = airUnit(engine, c.unit);
        ASSERT_NE(unit, nullptr) << c.unit;
        auto& definition = const_cast<AirUnitDefinition&>(*unit->airDefinition());
        const int32_t policy = definition.upgradeType;
        definition.upgradeType = c.policy;
        unit->pendingType = -1;
        engine.drawUpgrade(*unit->force, *unit);
        EXPECT_EQ(unit->pendingType, c.pending) << c.unit << " " << c.policy;
        definition.upgradeType = policy;
    }
}

// A ground unit's fixed upgrade: the Ben Mor Guard trades its light tanks for battle tanks from June
// 10th, on its force's first ground replacement day after it (every tenth day), as strong as the
// replacements allow; not before the date. Draws high in their ranges: the day's battles are held.
TEST_F(CampaignWarTest, AGroundUnitTakesItsFixedUpgradeWithItsForcesReplacements) {
    rnd.whenEmpty = 0.9f;
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    CampaignGroundUnit* guard = groundUnit(engine, "Ben Mor Guard");
    ASSERT_NE(guard, nullptr);
    const int32_t light = engine.groundType("LIGHTTANK"), tank = engine.groundType("TANK");
    ASSERT_TRUE(light >= 0 && tank >= 0);
    ASSERT_EQ(guard->type, light);
    const CalendarDate upgrade{1988, 6, 10};
    CampaignForce& north = *engine.forces[0];
    for (int day = 0; day < 20 && guard->type == light; ++day) {
        const CalendarDate replaced = north.lastGroundReplacement;
        engine.cmpCreateNextMission();
        const bool passed = dateLessEqual(upgrade, engine.date);
        ASSERT_EQ(dayResult().endState, 0);
        ASSERT_EQ(guard->active, 1);
        const bool replacements = dateGreater(north.lastGroundReplacement, replaced);
        if (guard->type != light) {
            EXPECT_TRUE(passed && replacements)
                << engine.date.year << "-" << engine.date.month << "-" << engine.date.day;
        }
    }
    ASSERT_EQ(guard->type, tank);
    EXPECT_EQ(guard->reequipped, 1);
    EXPECT_EQ(guard->pendingType, -1);
    EXPECT_EQ(guard->strength, std::min(guard->maxStrength(), north.definition()->groundUnitReplacement))
        << "as many battle tanks as the replacements give";
    EXPECT_TRUE(logged("Ben Mor Guard re-equips with TANK"));
    // The next days keep the new type.
    engine.cmpCreateNextMission();
    ASSERT_EQ(dayResult().endState, 0);
    EXPECT_EQ(guard->type, tank);
    EXPECT_EQ(guard->reequipped, 0);
}

// The theatre between missions: a target the day's flight damaged is mended by the next day, one it
// destroyed is repaired at its type's rate (a hangar, 10 points a day) over the days that pass, and the
// next mission is built on the repaired theatre; each area counts the days since it was last the day's
// main target (up to 4). Draws high in their ranges: the day's battles are held.
TEST_F(CampaignWarTest, TheTheatresTargetsAreRepairedDayByDay) {
    rnd.whenEmpty = 0.9f;
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    const TargetAreaRecord* field = engine.targetModel.tamGetArea(areas["Selkie Field"]);
    ASSERT_NE(field, nullptr);
    auto targetOf = [&](const char* type) -> TargetRecord* {
        for (int32_t i = 0; i < field->targets.count; ++i)
            if (TargetRecord* t = field->targets.items[i];
                t != nullptr && t->type != nullptr && strEqual(t->type->name, type, 0))
                return t;
        return nullptr;
    };
    engine.cmpCreateNextMission();
    // The day's main target area starts its count of days again; the others count on from the start.
    const int32_t main = engine.mainTargetArea;
    const int32_t other = main == areas["Selkie Harbour"] ? areas["Gull Camp"] : areas["Selkie Harbour"];
    ASSERT_GE(main, 0);
    EXPECT_EQ(engine.targetModel.tamGetAreaAge(main), 0);
    EXPECT_EQ(engine.targetModel.tamGetAreaAge(other), 1);
    TargetRecord* hangar = targetOf("Hangar");
    TargetRecord* tower = targetOf("Tower");
    ASSERT_TRUE(hangar != nullptr && tower != nullptr);
    ASSERT_EQ(hangar->type->repairRate, 10.0f);
    // What the flight left: the hangar destroyed, the tower damaged.
    hangar->damage = 100;
    hangar->repairProgress = 0;
    tower->damage = 50;
    ASSERT_EQ(dayResult().endState, 0);
    EXPECT_EQ(tower->damage, 0) << "mended within the day";
    EXPECT_EQ(hangar->damage, 100);
    EXPECT_GE(hangar->repairProgress, 10) << "a day's repair at least";
    EXPECT_LT(hangar->repairProgress, 100);
    EXPECT_EQ(engine.targetModel.tamGetAreaAge(main), 1) << "a day older";
    EXPECT_EQ(engine.targetModel.tamGetAreaAge(other), 2);
    // The next mission starts from the campaign's copy of the theatre, which keeps the repairs.
    for (int day = 0; day < 20 && hangar->damage >= 100; ++day) {
        engine.cmpCreateNextMission();
        EXPECT_EQ(tower->damage, 0);
        ASSERT_EQ(dayResult().endState, 0);
    }
    EXPECT_EQ(hangar->damage, 0) << "repaired once its progress reached 100";
    EXPECT_TRUE(logged("destroyed targets repaired"));
}

// A mission's targets: when the player's flight is a strike, its target is the mission's target (the
// flight's world places it awake); no target of an earlier day's mission stays one.
TEST_F(CampaignWarTest, ThePlayersStrikeTargetIsTheMissionsTarget) {
    rnd.whenEmpty = 0.9f;
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    int32_t strikes = 0;
    for (int day = 0; day < 30; ++day) {
        engine.cmpCreateNextMission();
        const AircraftMissionRecord* mine =
            engine.msnGetAircraftMission(engine.missionData.playerMissionIndex);
        ASSERT_NE(mine, nullptr);
        const bool strike = mine->missionType == kCmpStrike;
        strikes += strike ? 1 : 0;
        for (int32_t a = 0; a < engine.targetModel.tamGetAreaCount(); ++a) {
            const TargetAreaRecord* area = engine.targetModel.tamGetArea(a);
            for (int32_t i = 0; i < area->targets.count; ++i)
                EXPECT_EQ(area->targets.items[i]->missionTarget,
                          strike && targetHandleMake(a, i) == mine->objectiveId ? 1 : 0)
                    << "day " << day << ", area " << a << ", target " << i;
        }
        if (dayResult().endState != 0) break;
    }
    EXPECT_GE(strikes, 1);
}

// The player's force moves its air offensive on by one entry after each day whose strike package the
// player flew in, never past its last entry: the sample's forces have two, and the days go on past the
// second such day with the phase at the last.
TEST_F(CampaignWarTest, TheAirOffensiveNeverMovesPastItsLastEntry) {
    rnd.whenEmpty = 0.9f;
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    CampaignForce* force = engine.playerForce;
    ASSERT_NE(force, nullptr);
    const int32_t last = static_cast<int32_t>(force->definition()->airOffensive.size()) - 1;
    ASSERT_EQ(last, 1);
    int32_t movedOnAtTheLast = 0;
    for (int day = 0; day < 30; ++day) {
        engine.cmpCreateNextMission();
        const bool movesOn = engine.secondMission != 0;
        const int32_t before = force->phase;
        const int32_t end = dayResult().endState;
        if (movesOn) {
            EXPECT_EQ(force->phase, std::min(before + 1, last)) << "day " << day;
            if (before == last) ++movedOnAtTheLast;
        }
        EXPECT_LE(force->phase, last) << "day " << day;
        if (end != 0) break;
    }
    EXPECT_GE(movedOnAtTheLast, 1) << "no day moved the offensive on from its last entry";
}

// After the first day (the Ben Mor Guard at Rubha, Ben Mor left empty). A unit whose area turned
// hostile falls back to a friendly neighbour, learning that it was seen; a unit in good heart moves up
// to a friendly node nearer the front when stronger than its occupant, which takes the unit's place;
// the next day each holds the node it moved to.
TEST_F(CampaignWarTest, GroundUnitsFallBackAndMoveUp) {
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    engine.cmpCreateNextMission();
    dayResult();
    engine.cmpCreateNextMission();
    CampaignGroundUnit* company = groundUnit(engine, "Field Defence Company");
    CampaignGroundUnit* brigade = groundUnit(engine, "Rubha Brigade");
    CampaignGroundUnit* regiment = groundUnit(engine, "Gull Camp Regiment");
    ASSERT_TRUE(company != nullptr && brigade != nullptr && regiment != nullptr);
    ASSERT_EQ(company->baseArea, areas["Selkie Field"]);
    ASSERT_EQ(brigade->baseArea, areas["Gull Camp"]);
    ASSERT_EQ(regiment->baseArea, areas["Gull Strip"]);

    // Selkie Field lost for the day: the company falls back to Ben Mor.
    engine.dayAlignments[areas["Selkie Field"]] = skerry;
    const int32_t known = company->intelligence;
    engine.groundUnitStrategy(*company, 100);
    EXPECT_EQ(company->moveTarget, areas["Ben Mor Radar"]);
    EXPECT_GE(company->intelligence, std::min(known + 50, 100));
    engine.dayAlignments[areas["Selkie Field"]] = north;
    company->setMoveTarget(-1);

    // The regiment (its strength better known to no one) moves up to Gull Camp, nearer the front, and
    // the brigade there goes back to Gull Strip; draws at the bottom of their ranges pass every chance.
    ASSERT_LT(engine.frontDistance(areas["Gull Camp"]), engine.frontDistance(areas["Gull Strip"]));
    ASSERT_GT(regiment->effectiveStrength(), brigade->effectiveStrength());
    rnd.push({0.0f, 0.0f, 0.0f, 0.0f});
    engine.groundUnitStrategy(*regiment, 100);
    rnd.script.clear();
    EXPECT_EQ(regiment->moveTarget, areas["Gull Camp"]);
    EXPECT_EQ(brigade->moveTarget, areas["Gull Strip"]);
    // A unit with a move target keeps it.
    engine.groundUnitStrategy(*brigade, 100);
    EXPECT_EQ(brigade->moveTarget, areas["Gull Strip"]);
    engine.forceAfterMission(*engine.forces[1]);
    EXPECT_EQ(regiment->baseArea, areas["Gull Camp"]);
    EXPECT_EQ(brigade->baseArea, areas["Gull Strip"]);
    engine.prepareDay();
    for (CampaignGroundUnit* unit : {regiment, brigade}) {
        EXPECT_EQ(unit->active, 1) << unit->definition()->unitName;
        ASSERT_NE(unit->node, nullptr) << unit->definition()->unitName;
        EXPECT_EQ(unit->node->area(), unit->baseArea) << unit->definition()->unitName;
    }
}

// The airfields of the sample lie on an island of a few kilometres: a squadron moves between them only
// when the front line (as the theatre's year began, which the airfield search measures from) lies far
// off or close by. A strong squadron more than a quarter of its type's radius from the front moves to an
// airfield of its side nearer the front; a weak one (a quarter of its aircraft or less) moves to one
// further from it; a squadron with a dated rebase follows that instead.
TEST_F(CampaignWarTest, SquadronsMoveTowardOrAwayFromTheFront) {
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    engine.rebuildDayArrays();
    const int32_t field = areas["Selkie Field"], strip = areas["Gull Strip"];
    // Both airfields the Northern side's for the day, with room; its strips further west left
    // to the enemy, so that nothing lies further from the front than Selkie Field.
    for (const char* other : {"Kyle Strip", "Bray Strip"}) engine.dayAlignments[areas[other]] = skerry;
    engine.dayAlignments[strip] = north;
    engine.airfieldUnits[strip] = 0;
    engine.airfieldUnits[field] = 1;
    CampaignAirUnit* kestrels = engine.playerUnit;
    const struct {
        const char* what;
        double frontY;  // the line far north of both fields, or between them
        int32_t strength;
        int32_t expected;
    } cases[] = {
        {"strong and far off: toward the front", 200000.0, 10, strip},
        {"weak and close: away from it", 16600.0, 2, -1},  // nothing further than Selkie Field
        {"strong and close: stays", 16600.0, 10, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(campaigntest::frontSnapshotAt(engine, c.frontY));
        kestrels->baseArea = field;
        kestrels->moveTarget = -1;
        kestrels->strength = c.strength;
        kestrels->losses = 0;
        rnd.push({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        engine.moveBase(*kestrels);
        rnd.script.clear();
        EXPECT_EQ(kestrels->moveTarget, c.expected);
    }
    // From Gull Strip, weak: away to Selkie Field, which counts the unit.
    kestrels->baseArea = strip;
    kestrels->moveTarget = -1;
    kestrels->strength = 2;
    const int32_t atField = engine.airfieldUnits[field];
    rnd.push({0.0f, 0.0f});
    engine.moveBase(*kestrels);
    rnd.script.clear();
    EXPECT_EQ(kestrels->moveTarget, field);
    EXPECT_EQ(engine.airfieldUnits[field], atField + 1);
    // The volunteer fighters' dated rebase from the harbour to Selkie Field (June 8th) comes first.
    CampaignAirUnit* fighters = airUnit(engine, "Strait Volunteer Fighters");
    ASSERT_NE(fighters, nullptr);
    engine.date = CalendarDate{1988, 6, 8};
    engine.airUnitStrategy(*engine.forces[0], *fighters, 100, 0);
    EXPECT_EQ(fighters->moveTarget, field);
}

// A reconnaissance flown over Gull Strip: every Skerry unit based there is known better, by 10, 40 or
// 60 for the outcome classes 1 to 3 (none for a failure); the Northern side's units learn nothing.
TEST_F(CampaignWarTest, AReconnaissanceRaisesTheIntelligenceOnTheUnitsItFound) {
    const struct {
        int16_t outcome;
        int32_t gain;
    } cases[] = {{0, 0}, {1, 10}, {2, 40}, {3, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        if (started) engine.engineStop();
        started = false;
        ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
        engine.cmpCreateNextMission();
        AircraftMissionRecord* mine = engine.msnGetAircraftMission(engine.missionData.playerMissionIndex);
        ASSERT_NE(mine, nullptr);
        mine->missionType = kCmpRecon;
        mine->targetArea = areas["Gull Strip"];
        ASSERT_NO_FATAL_FAILURE(flyPlayersFlight(engine, {0, 0}));
        engine.status.result = c.outcome;
        std::map<CampaignUnit*, int32_t> before;
        for (auto& force : engine.forces)
            for (auto& unit : force->airUnits) before[unit.get()] = unit->intelligence;
        engine.cmpUpdateCampaign();
        for (auto& force : engine.forces)
            for (auto& unit : force->airUnits) {
                if (!unit->active || unit->inMission) continue;
                const bool there =
                    force.get() == engine.forces[1].get() && unit->baseArea == areas["Gull Strip"];
                EXPECT_EQ(unit->intelligence, std::min(before[unit.get()] + (there ? c.gain : 0), 100))
                    << unit->definition()->unitName;
            }
    }
}

// The player's stock after its flight is the mission's stores less what the flight used up: all that
// its lost leader carried, and what its wingman fired; an unflown flight gives back all it loaded. Draws
// high in their ranges: the day's battles are held.
TEST_F(CampaignWarTest, TheStockGivesUpWhatTheFlightUsed) {
    rnd.whenEmpty = 0.9f;
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    const std::map<int32_t, int32_t> full = stockOf(*engine.playerUnit);
    engine.cmpCreateNextMission();
    AircraftMissionRecord* mine = engine.msnGetAircraftMission(engine.missionData.playerMissionIndex);
    ASSERT_NE(mine, nullptr);
    ASSERT_GE(mine->size, 2);
    // The day's close support loads nothing of the stock (its rockets and bombs are none the squadron
    // keeps): the flight is fitted for a strike instead, as the loadout screen would, from the stock.
    for (ListNode* n = engine.missionData.stores.first(); n != nullptr; n = n->next) modFree(n->data);
    engine.missionData.stores.listClear();
    for (WeaponStock& s : engine.playerUnit->stocks) s.quantity = full.at(s.weapon);
    mine->missionType = kCmpStrike;
    aircraftSetDefaultStores(engine, *mine);
    engine.loadPlayerFlightFromStock(*mine);
    std::map<int32_t, int32_t> leader;
    int32_t fired = -1;
    for (const StationLoad& load : mine->members[0].loads)
        if (load.weaponType >= 0 && load.count > 0) {
            leader[load.weaponType] += load.count;
            fired = load.weaponType;
        }
    ASSERT_GE(fired, 0) << "the flight carries something of its stock";
    EXPECT_NE(stockOf(*engine.playerUnit), full) << "the stock gave up the flight's loads";
    ASSERT_NO_FATAL_FAILURE(flyPlayersFlight(engine, {4, 0}));
    FlightRecord* f = engine.status.flights.record(engine.missionData.playerMissionIndex);
    f->members[0] = 700;
    f->members[1] = 701;
    engine.status.events.blockArrayAlloc(2);
    *engine.status.events.record(0) =
        MissionEvent{kMissionEventWeaponLaunched, 1, 701, -1, fired, 0, 0, {0, 0}, 0, 0};
    *engine.status.events.record(1) =
        MissionEvent{kMissionEventWeaponLaunched, 5, 999, -1, fired, 0, 0, {0, 0}, 0, 0};
    engine.status.eventCount = 2;
    CampaignResult* result = nullptr;
    engine.cmpGetCampaignResult(&result);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->endState, 0);
    engine.cmpUpdateCampaign();
    std::map<int32_t, int32_t> expected = full;
    for (const auto& [weapon, count] : leader) expected[weapon] -= count;
    expected[fired] -= 1;  // the wingman's one shot; another flight's five are not the squadron's
    EXPECT_EQ(stockOf(*engine.playerUnit), expected);
    EXPECT_TRUE(logged("Iron Kestrels's weapons after the flight"));

    // An unflown mission: everything back.
    engine.cmpCreateNextMission();
    engine.status.events.blockArrayFree();
    engine.status.eventCount = 0;
    EXPECT_EQ(dayResult().endState, 0);
    EXPECT_EQ(stockOf(*engine.playerUnit), expected);
}

// The player's squadron enters with its supplies, each raised by trunc(rnd(4)) times the weapon's stock
// per aircraft (its record's): draws in the middle of their ranges give two steps.
TEST_F(CampaignWarTest, TheSquadronsStockStartsFromItsSuppliesAndEachWeaponsStep) {
    ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels"));
    const std::map<int32_t, int32_t> stock = stockOf(*engine.playerUnit);
    const struct {
        const char* weapon;
        int32_t supply;  // the data file's
    } cases[] = {{"Lance", 40}, {"Dart", 60}, {"Anvil", 24}, {"Hailstone", 12}, {"B250", 6}, {"Sting", 6}};
    for (const auto& c : cases) {
        const int32_t weapon = engine.weaponType(c.weapon);
        const WeaponRecord* record = loadoutPlanner().weaponRecord(weapon);
        ASSERT_NE(record, nullptr) << c.weapon;
        ASSERT_GT(record->stock, 1) << c.weapon;
        EXPECT_EQ(stock.at(weapon), c.supply + 2 * record->stock) << c.weapon;
    }
}

// A squadron that used up its stock gets the weapons its whole squadron would load for its main
// mission: every day with an unlimited weapon supply, on its force's resupply days otherwise (the
// Northern force's fall every fifth day); and a squadron that changes its type has its stock made
// for the new one (the volunteer fighters' Wrens).
TEST_F(CampaignWarTest, TheStockIsResuppliedAndMadeForANewType) {
    rnd.whenEmpty = 0.9f;
    const struct {
        int32_t supply;
        bool firstDay;  // resupplied after the first day already
    } cases[] = {{2, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.supply);
        if (started) engine.engineStop();
        started = false;
        ASSERT_NO_FATAL_FAILURE(startAs("Northern Air Arm", "Iron Kestrels", c.supply));
        engine.playerUnit->stocks.clear();
        engine.cmpCreateNextMission();
        ASSERT_EQ(dayResult().endState, 0);
        EXPECT_EQ(!engine.playerUnit->stocks.empty(), c.firstDay);
        for (int day = 0; day < 8 && engine.playerUnit->stocks.empty(); ++day) {
            engine.cmpCreateNextMission();
            ASSERT_EQ(dayResult().endState, 0);
        }
        const std::map<int32_t, int32_t> stock = stockOf(*engine.playerUnit);
        const int32_t bombs = engine.weaponType("B250");
        ASSERT_TRUE(stock.count(bombs)) << "the strike loadout's bombs";
        EXPECT_EQ(stock.at(bombs) % engine.playerUnit->strength, 0) << "so many for each aircraft";
    }
    if (started) engine.engineStop();
    started = false;
    ASSERT_NO_FATAL_FAILURE(startAs("Strait Volunteer Wing", "Strait Volunteer Fighters"));
    EXPECT_TRUE(engine.playerUnit->stocks.empty()) << "the volunteers keep no stock of their own";
    engine.cmpCreateNextMission();
    ASSERT_EQ(dayResult().endState, 0);
    ASSERT_EQ(engine.playerUnit->type, engine.aircraftType("Wren"));
    EXPECT_FALSE(engine.playerUnit->stocks.empty());
    EXPECT_TRUE(logged("Strait Volunteer Fighters's weapons made for its new type"));
}

}  // namespace
