// The sample campaign through CampaignEngine (on the test's globals) on the sample game: Landscape,
// LexiconA, Entityhub and Sortiebook loaded for real from the built game folder, the real aircraft type
// module, the sample theatre, nations and campaign; draws from a scripted RND in the middle of their
// ranges. And the Campaign module itself, loaded by the mission manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "host/core/interface_manager.h"
#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/tests/campaign_sample_fixture.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/theatre/routes.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/sample_mission_world.h"
#include "testing/scripted_rnd.h"
#include "testing/temp_dir.h"

namespace {

using campaigntest::CampaignSampleTest;
using campaigntest::flyPlayersFlight;
using campaigntest::slotNumbers;
using campaigntest::startRecord;

// The airfield search's setting: the sample started as the Iron Kestrels, the day's arrays made, and
// Gull Strip taken as an airfield of the player's side, its other strips left to the enemy for the day
// (so that the side has the two airfields the cases count on).
struct SearchSetting {
    int32_t field = -1, strip = -1, side = 0, type = -1;
};

void prepareAirfieldSearch(CampaignEngine& engine, SearchSetting& out) {
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    engine.rebuildDayArrays();
    out.field = engine.targetModel.tamFindArea("Selkie Field");
    out.strip = engine.targetModel.tamFindArea("Gull Strip");
    ASSERT_GE(out.field, 0);
    ASSERT_GE(out.strip, 0);
    out.side = engine.areaAlignment(out.field);
    const int32_t enemy = engine.areaAlignment(out.strip);
    for (int32_t i = 0; i < engine.targetModel.tamGetAirfieldCount(); ++i) {
        const int32_t a = engine.targetModel.tamGetAirfieldArea(i);
        if (a >= 0 && a != out.field && a != out.strip) engine.dayAlignments[a] = enemy;
    }
    engine.dayAlignments[out.strip] = out.side;
    out.type = engine.playerUnit->type;
}

std::vector<std::string> names(PackedStringBuffer& list) {
    std::vector<std::string> out;
    for (list.strbufRewind(); list.strbufHasMore(); list.strbufNext()) out.emplace_back(list.strbufCurrent());
    return out;
}

TEST_F(CampaignSampleTest, ListSelectionServicesAndUnits) {
    startEngine();
    ASSERT_EQ(engine.cmpGetCampaignList(), 1);
    PackedStringBuffer list;
    list.strbufAllocate(4096);
    engine.cmpCopyCampaignNames(&list);
    EXPECT_EQ(names(list), std::vector<std::string>{"Selkie Island"});
    EXPECT_EQ(engine.cmpGetServiceCount(), 0) << "nothing selected yet";
    engine.cmpSelectCampaign("selkie island");
    IniFile* first = engine.campaignIni;
    ASSERT_NE(first, nullptr);
    engine.cmpSelectCampaign("Selkie Island");
    EXPECT_EQ(engine.campaignIni, first) << "the same name keeps the open INI";
    EXPECT_STREQ(engine.campaignFolder, "SELKIE");
    list.strbufReset();
    EXPECT_EQ(engine.cmpGetServiceNames(&list), 2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Northern Air Arm", "Strait Volunteer Wing"}));
    const int32_t north = engine.nations.nationListFindId("Northern Air Arm");
    const int32_t volunteers = engine.nations.nationListFindId("Strait Volunteer Wing");
    const struct {
        int32_t nation;
        int units;
        int startDate;         // of unit 1
        int missingStartDate;  // of unit 9
    } cases[] = {{north, 2, 1988, 0}, {volunteers, 2, 1988, 0}, {999, 0, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine.cmpGetUnitCount(c.nation), c.units) << c.nation;
        EXPECT_EQ(engine.cmpGetUnitStartDate(c.nation, 1), c.startDate) << c.nation;
        EXPECT_EQ(engine.cmpGetUnitStartDate(c.nation, 9), c.missingStartDate) << c.nation;
    }
    list.strbufReset();
    engine.cmpGetUnitNames(north, &list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Iron Kestrels", "Night Herons"}));
    char desc[260] = "untouched";
    engine.cmpGetUnitDescriptionFile(999, 1, desc, sizeof desc);
    EXPECT_STREQ(desc, "untouched");
    engine.cmpGetUnitDescriptionFile(north, 2, desc, sizeof desc);
    EXPECT_STREQ(desc, "SELKIE\\HERONS.TXT");
    engine.cmpSelectCampaign("No Such War");
    EXPECT_EQ(engine.campaignIni, nullptr);
    EXPECT_EQ(engine.cmpGetServiceCount(), 0);
}

TEST_F(CampaignSampleTest, BeforeAnyCampaignTheOperationsHandOutNothing) {
    startEngine();
    CampaignResult* result = reinterpret_cast<CampaignResult*>(&engine);
    engine.cmpGetCampaignResult(&result);
    EXPECT_EQ(result, nullptr);
    CampaignStateRecord* state = reinterpret_cast<CampaignStateRecord*>(&engine);
    EXPECT_EQ(engine.cmpGetCampaignState(&state), nullptr);
    EXPECT_EQ(state, nullptr);
    engine.cmpCreateNextMission();
    engine.cmpUpdateCampaign();
    EXPECT_EQ(engine.missionData.aircraftMissions.count(), 0);
    EXPECT_TRUE(logged("CampaignEngine::cmpCreateNextMission: no campaign"));
    // The save name keeps 259 characters and its NUL.
    const std::string longName(300, 'x');
    engine.cmpSetCampaignName(longName.c_str());
    EXPECT_EQ(std::strlen(engine.saveName), 259u);
}

TEST_F(CampaignSampleTest, StartingTheSampleCampaign) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Night Herons");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    EXPECT_TRUE(logged("CampaignEngine::cmpStartNewCamapign"));
    const CampaignDefinitions& d = engine.definitions;
    EXPECT_EQ(d.forces.size(), 2u);
    ASSERT_EQ(d.airUnits.size(), 10u);
    // The enemy's squadrons at Gull Strip, by what the player's side knows of them.
    const int32_t intelligence[4] = {10, 20, 31, 80};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.airUnits[3 + i].intelligence, intelligence[i]) << d.airUnits[3 + i].unitName;
        EXPECT_EQ(d.airUnits[3 + i].baseArea, engine.targetModel.tamFindArea("Gull Strip"));
    }
    EXPECT_EQ(d.groundUnits.size(), 5u);
    EXPECT_EQ(d.carriers.size(), 1u);
    EXPECT_EQ(d.nodes.size(), 6u);
    EXPECT_EQ(d.airUnits[0].aircraftType, 0) << "Swift";
    EXPECT_EQ(d.airUnits[0].squadron, 2) << "VA-7";
    EXPECT_EQ(d.forces[1].baseArea, engine.targetModel.tamFindArea("Gull Strip"));
    EXPECT_EQ(d.carriers[0].carrierType, 11) << "CARRIER, the twelfth of the sample's ground types";
    ASSERT_NE(engine.playerUnit, nullptr);
    EXPECT_STREQ(engine.playerUnit->definition()->unitName, "Night Herons");
    EXPECT_EQ(engine.forces[0]->offensive, 1);
    EXPECT_EQ(engine.date.year, 1988);
    // Forces: the node graph of the sample and each unit's side.
    EXPECT_EQ(engine.nodes[0]->hopDistance(engine.nodes[5].get()), 4)
        << "Selkie Field, Ben Mor, Rubha, Gull Camp, Gull Strip";
    EXPECT_EQ(engine.nodes[1]->hopDistance(engine.nodes[3].get()), 3)
        << "Selkie Harbour to Rubha Missile Site";
    EXPECT_EQ(engine.forces[1]->airUnit(0)->alignment(), static_cast<int32_t>(missionModule().enemy));
    // The state record: the campaign's screens (the unit names none of its own).
    CampaignStateRecord* state = nullptr;
    ASSERT_NE(engine.cmpGetCampaignState(&state), nullptr);
    EXPECT_STREQ(state->screen, "Airfieldpage");
    EXPECT_STREQ(state->folder, "SELKIE");
    CampaignStateRecord* again = nullptr;
    engine.cmpGetCampaignState(&again);
    EXPECT_EQ(again, state);

    // An unknown unit falls back to the first air unit of the first force.
    CampaignStartRecord other = startRecord("Northern Air Arm", "Nobody");
    ASSERT_EQ(engine.cmpStartNewCamapign(&other), 1);
    EXPECT_STREQ(engine.playerUnit->definition()->unitName, "Iron Kestrels");
    EXPECT_STREQ(engine.unitScreens.endText[0], "SELKIEWIN.TXT") << "no unit section: the campaign's texts";
    engine.cmpCreateNextMission();
    EXPECT_STREQ(engine.missionData.name, "Iron Kestrels") << "the mission is named after the unit flown";
    CampaignStartRecord kestrels = startRecord("Northern Air Arm", "iron kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&kestrels), 1);
    engine.cmpCreateNextMission();
    EXPECT_STREQ(engine.missionData.name, "Iron Kestrels") << "as the campaign's data writes it";
    EXPECT_STREQ(engine.unitScreens.endText[0], "KESTRELSWIN.TXT") << "the unit's own text";
    EXPECT_STREQ(engine.unitScreens.endText[1], "SELKIELOSE.TXT") << "an empty key takes the campaign's";
}

TEST_F(CampaignSampleTest, ACampaignWithoutAnAirUnitDoesNotStart) {
    startEngine();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    strCopy(start.campaignName, "No Such War", sizeof start.campaignName);
    EXPECT_EQ(engine.cmpStartNewCamapign(&start), 0);
    EXPECT_TRUE(logged("Campaign: No Such War has no air unit for the player, the campaign cannot start"));
    engine.cmpCreateNextMission();
    EXPECT_EQ(engine.missionData.aircraftMissions.count(), 0);
    CampaignStateRecord* state = nullptr;
    EXPECT_EQ(engine.cmpGetCampaignState(&state), nullptr);
}

// Indexes and counts of the files that name nothing: an engine on definitions of the test's own.
TEST(CampaignEngineRules, OutOfRangeIndexesAndEmptyCounts) {
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    auto engine = std::make_unique<CampaignEngine>();
    CampaignDefinitions& d = engine->definitions;
    d.forces.resize(2);
    for (ForceDefinition& f : d.forces) f.startInterdiction = f.startGroundOffensive = -1;
    d.settings.forceWithInitiative = 2;  // the third force of two
    d.airUnits.resize(1);
    d.airUnits[0] = AirUnitDefinition{};
    d.airUnits[0].forceId = 5;  // no such force: no unit
    engine->createForces();
    EXPECT_EQ(engine->forces[0]->offensive + engine->forces[1]->offensive, 0);
    EXPECT_EQ(engine->forces[0]->airUnitCount() + engine->forces[1]->airUnitCount(), 0);
    // A force without air-offensive phases finds no target.
    EXPECT_EQ(engine->chooseTarget(engine->forces[0].get(), 0), -1);
    // A flight with no formation (base count 0) is sized as by a base of 1: 2, 3 or 4 of 8.
    AircraftMissionRecord* record = aircraftMissionCreate();
    ASSERT_NE(record, nullptr);
    record->size = 8;
    record->nationId = -1;
    engine->sizeByFormation(*record);
    EXPECT_GE(record->size, 2);
    EXPECT_LE(record->size, 4);
    missionRecordDestroy(record);
}

TEST(CampaignMissionHour, DayOnlyAndNightTypes) {
    const struct {
        int32_t hours, minutes, capability, chance10;
        int32_t newHours, dayMoved;
    } cases[] = {
        {5, 50, 0, 0, 6, 0},    // before daylight: 06:50 of the same day
        {17, 10, 0, 0, 7, 1},   // after dark: 07:10 of the next day
        {10, 0, 0, 0, 10, 0},   // a day hour stays
        {10, 0, 1, 0, 16, 0},   // a night type flies at dusk
        {22, 30, 2, 1, 22, 0},  // sometimes night-capable and the chance holds
        {22, 30, 2, 0, 7, 1},
    };
    for (const auto& c : cases) {
        TimeOfDay t{};
        t.hours = c.hours;
        t.minutes = c.minutes;
        CalendarDate day{1988, 6, 30};
        EXPECT_EQ(CampaignEngine::adjustMissionHour(t, c.capability, c.chance10, day), c.dayMoved) << c.hours;
        EXPECT_EQ(t.hours, c.newHours) << c.hours;
        EXPECT_EQ(t.minutes, c.minutes) << c.hours;
        EXPECT_EQ(day.month, c.dayMoved ? 7 : 6) << c.hours;
    }
}

TEST(CampaignStartTimes, ByMissionTypeAroundThePlayersFlight) {
    // t0 1000 s, escort lead 120 s, spacing 60 s. The player escorts flight 3.
    const CampaignEngine::FlightTiming timing{1000.0f, 120.0f, 60.0f};
    AircraftMissionRecord player{};
    player.missionType = kCmpEscort;
    player.objectiveId = 3;
    const struct {
        int16_t type;
        int32_t index;
        int sameSide, sweepDraw;
        float expected;
    } cases[] = {
        {kCmpStrike, 3, 1, 0, 880.0f},   // the escorted flight leads by the escort lead
        {kCmpStrike, 4, 1, 0, 1000.0f},  // any other strike at t0
        {kCmpSweep, 5, 1, 7, 940.0f},    // a sweep whose draw is not 0 goes ahead
        {kCmpSweep, 6, 1, 0, 1000.0f},   // ... one whose draw is 0 does not
        {kCmpSweep, 3, 1, 7, 880.0f},    // the escorted rule comes first
        {kCmpCap, 7, 1, 0, 1000.0f},     // own side: counter 0, then 1
        {kCmpIntercept, 8, 1, 0, 1060.0f},
        {kCmpCap, 9, 0, 0, 1060.0f},  // other side: counter from 1, then
                                      // 2
        {kCmpIntercept, 10, 0, 0, 1120.0f},
        {kCmpEscort, 11, 1, 0, 1120.0f},
        {kCmpSead, 12, 1, 0, 940.0f},
        {kCmpFac, 13, 0, 0, 940.0f},
        {kCmpTransport, 14, 1, 0, 940.0f},
        {kCmpRecon, 15, 0, 0, 1000.0f},
    };
    int32_t own = 0, other = 1;
    for (const auto& c : cases) {
        AircraftMissionRecord m{};
        m.missionType = c.type;
        EXPECT_FLOAT_EQ(
            CampaignEngine::flightStartTime(m, c.index, player, c.sameSide, c.sweepDraw, timing, own, other),
            c.expected)
            << c.index;
    }
    EXPECT_EQ(own, 2);
    EXPECT_EQ(other, 3);
    // A sweep the player's own flight flies against keeps t0.
    AircraftMissionRecord cap{};
    cap.missionType = kCmpCap;
    cap.objectiveId = 3;
    AircraftMissionRecord sweep{};
    sweep.missionType = kCmpSweep;
    EXPECT_FLOAT_EQ(CampaignEngine::flightStartTime(sweep, 3, cap, 1, 7, timing, own, other), 1000.0f);
    // A close-support player's objective is a ground mission: a sweep of the same index still goes ahead.
    AircraftMissionRecord cas{};
    cas.missionType = kCmpCas;
    cas.objectiveId = 3;
    EXPECT_FLOAT_EQ(CampaignEngine::flightStartTime(sweep, 3, cas, 1, 7, timing, own, other), 940.0f);
}

TEST_F(CampaignSampleTest, TheFirstMissionMatchesTheStoredSummary) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    engine.cmpCreateNextMission();
    const std::string summary = campaignMissionSummary(engine);
    const std::string golden = std::string(GOLDEN_DIR) + "/first_mission.txt";
    // A missing golden file is written (retake it by deleting it) and the test fails.
    if (std::getenv("AIRHOST_UPDATE_GOLDEN") != nullptr || !std::ifstream(golden).good()) {
        std::ofstream(golden, std::ios::binary) << summary;
        ADD_FAILURE() << "golden summary written to " << golden;
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(summary, expected.str());
    EXPECT_EQ(engine.missionData.header.missionKind, 2);
    EXPECT_STREQ(engine.nextScreenName, "Airfieldpage");
    // The player's flight is the player's unit's mission, flown with its aircraft numbers.
    AircraftMissionRecord* mine = engine.msnGetAircraftMission(engine.missionData.playerMissionIndex);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(engine.unitOfMission(mine->flightIndex), engine.playerUnit);
    EXPECT_LE(mine->size, 4);
    EXPECT_EQ(mine->members[0].aircraftNumber, 101);
}

// Unlinks the last aircraft mission and frees it.
void dropLastAircraftMission(CampaignEngine& e) {
    List& list = e.missionData.aircraftMissions;
    ListNode* last = list.listSeek(list.count() - 1);
    if (last == nullptr) return;
    auto* record = static_cast<AircraftMissionRecord*>(last->data);
    list.listRemoveCurrent();
    missionRecordDestroy(record);
}

const GroundMissionRecord* groundMission(CampaignEngine& e, int32_t index) {
    ListNode* n = e.missionData.groundMissions.listSeek(index);
    return n != nullptr ? static_cast<const GroundMissionRecord*>(n->data) : nullptr;
}

// The first day's ground battle as the ground generation sets groups up: the attacker drives the last
// 2 km to the base point of its connection in the nation's ground formation, the defender holds that
// point facing away from its area, toward the attack; every unit of each group stands in its slot
// with the group's type; close support flies over the group it attacks.
TEST_F(CampaignSampleTest, TheGroundBattlesGroupsAreSetUpThroughTheGroundGeneration) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    engine.cmpCreateNextMission();
    CampaignForce* force = engine.offensiveForce;
    ASSERT_NE(force, nullptr);
    CampaignGroundUnit* attacker = force->groundUnit(force->offensiveUnit);
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(attacker->node, nullptr);
    double battle[2] = {0.0, 0.0};
    attacker->node->basePoint(attacker->connectionIndex, battle);
    double centre[2] = {0.0, 0.0};
    ASSERT_TRUE(engine.targetModel.tamGetAreaPosition(attacker->targetNodeArea, centre));
    ASSERT_EQ(engine.missionData.groundMissions.count(), 2);
    const GroundMissionRecord* attack = groundMission(engine, 0);
    const GroundMissionRecord* hold = groundMission(engine, 1);
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(attacker->missionIndex, 0);

    const struct {
        const GroundMissionRecord* group;
        int16_t waypoints;
        double fromBattle;  // metres from the battle point at the start
        bool moves;
    } cases[] = {{attack, 2, 2000.0, true}, {hold, 0, 0.0, false}};
    for (const auto& c : cases) {
        const GroundMissionRecord& g = *c.group;
        SCOPED_TRACE(g.name);
        ASSERT_GE(g.type, 0) << "the sample's ground types are known";
        const NationRecord* nation = engine.nations.nationListGetById(g.nationId);
        ASSERT_NE(nation, nullptr);
        EXPECT_EQ(g.formationType, nation->formations[kFormationTank]);
        EXPECT_GE(g.size, 3);
        EXPECT_LE(g.size, engine.formations.formationListGetPositionCount(g.formationType, 0));
        EXPECT_EQ(g.waypointCount, c.waypoints);
        EXPECT_NEAR(std::hypot(g.position[0] - battle[0], g.position[1] - battle[1]), c.fromBattle, 1.0);
        EXPECT_EQ((g.flags & kMissionMobileObject) != 0, c.moves || (g.flags & kMissionMobileObject) != 0);
        for (int32_t m = 0; m < g.size; ++m) {
            EXPECT_EQ(g.objects[m].groundType, g.type) << m;
            EXPECT_LT(std::hypot(g.objects[m].head.position.x - g.position[0],
                                 g.objects[m].head.position.y - g.position[1]),
                      1000.0)
                << m;
        }
        EXPECT_EQ(g.objects[g.size].groundType, -1) << "no unit beyond the group's size";
    }
    // The attack: two waypoints at the battle point, the first its objective, heading for the area.
    EXPECT_EQ(attack->waypoints[0].objective, 1);
    EXPECT_EQ(attack->waypoints[0].command, kGroundOrderAttackPosition);
    EXPECT_DOUBLE_EQ(attack->waypoints[1].position[0], battle[0]);
    EXPECT_DOUBLE_EQ(attack->waypoints[1].position[1], battle[1]);
    EXPECT_FLOAT_EQ(attack->heading, headingOf(centre[0] - battle[0], centre[1] - battle[1]));
    EXPECT_GT(attack->speed, 0.0f);
    // The defence: standing, facing away from the area's centre.
    EXPECT_FLOAT_EQ(hold->speed, 0.0f);
    EXPECT_FLOAT_EQ(hold->heading, headingOf(battle[0] - centre[0], battle[1] - centre[1]));
    // Each close support's objective waypoint is over the group it attacks.
    int closeSupport = 0;
    for (ListNode* n = engine.missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto* r = static_cast<const AircraftMissionRecord*>(n->data);
        if (r->missionType != kCmpCas) continue;
        ++closeSupport;
        const GroundMissionRecord* target = groundMission(engine, r->objectiveId);
        ASSERT_NE(target, nullptr);
        for (int32_t w = 0; w < r->waypointCount; ++w) {
            if (r->waypoints[w].objective == 0) continue;
            EXPECT_NEAR(r->waypoints[w].position[0], target->position[0], 1.0) << r->flightIndex;
            EXPECT_NEAR(r->waypoints[w].position[1], target->position[1], 1.0) << r->flightIndex;
        }
    }
    EXPECT_EQ(closeSupport, 2);
}

// A carrier-based player's flight has its carrier sail in the mission: one ship mission of the carrier
// alone at its station, that starts with the mission.
TEST_F(CampaignSampleTest, ACarrierBasedPlayerFliesFromItsCarrier) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Night Herons");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    engine.cmpCreateNextMission();
    const AircraftMissionRecord* mine = engine.msnGetAircraftMission(engine.missionData.playerMissionIndex);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(engine.unitOfMission(mine->flightIndex), engine.playerUnit);
    EXPECT_NE(mine->flags & kMissionCarrierBased, 0);
    ASSERT_NE(engine.playerUnit->carrier, nullptr);
    const CampaignCarrierUnit& carrier = *engine.playerUnit->carrier;
    int carriers = 0;
    for (ListNode* n = engine.missionData.groundMissions.first(); n != nullptr; n = n->next) {
        const auto* g = static_cast<const GroundMissionRecord*>(n->data);
        if ((g->flags & kMissionCarrier) == 0) continue;
        ++carriers;
        EXPECT_STREQ(g->name, "Northern Carrier Group");
        EXPECT_EQ(g->type, carrier.type);
        EXPECT_EQ(g->size, 1);
        EXPECT_EQ(g->objects[0].groundType, carrier.type);
        EXPECT_NE(g->flags & kMissionNavalUnits, 0);
        EXPECT_FLOAT_EQ(g->startTime, 0.0f) << "the ship is there from the start";
        double station[2] = {0.0, 0.0};
        ASSERT_TRUE(engine.targetModel.tamGetAreaPosition(carrier.baseArea, station));
        EXPECT_DOUBLE_EQ(g->position[0], station[0]);
        EXPECT_DOUBLE_EQ(g->position[1], station[1]);
    }
    EXPECT_EQ(carriers, 1);
    EXPECT_EQ(carrier.missionIndex, engine.missionData.groundMissions.count() - 1);
}

// A unit's weight for a mission by what its aircraft type can fly (the type list's roles), what it is
// built for (its primary roles), the hour, and the day's other flights. The enemy's Red Lynx Regiment
// flies the Tern (primary CAP, SWEEP, INTERCEPT; secondary ESCORT, STRIKE, CAS; by day only).
TEST_F(CampaignSampleTest, UnitWeightsByRoleReadinessAndTheDaysFlights) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    CampaignAirUnit* lynx = engine.forces[1]->airUnit(0);
    ASSERT_NE(lynx, nullptr);
    ASSERT_STREQ(lynx->definition()->unitName, "Red Lynx Regiment");
    lynx->active = 1;
    lynx->missionIndex = -1;
    lynx->strength = 14;
    lynx->supply = 75;  // 10 aircraft fly
    lynx->pilots = 16;
    const int32_t skerry = lynx->definition()->nation;
    const int32_t near = engine.targetModel.tamFindArea("Gull Camp");
    ASSERT_GE(near, 0);
    const struct {
        int16_t type;
        int32_t hour;
        int16_t size;
        bool ternFlies;  // another flight of the day flies the Tern
        int32_t expected;
    } cases[] = {
        {kCmpRecon, 10, 4, false, 0},    // the Tern cannot fly it
        {kCmpCap, 10, 4, false, 500},    // primary: 100, halved (no Tern flies today), x10 own nation
        {kCmpCap, 10, 4, true, 1000},    // ... the type is flown already: not halved
        {kCmpCap, 22, 4, true, 250},     // at night a day-only type is quartered
        {kCmpCap, 10, 20, true, 500},    // 10 of 20 available: halved
        {kCmpEscort, 10, 4, false, 10},  // secondary without another Tern flight: 1
        {kCmpEscort, 10, 4, true, 250},  // secondary with one: halved
        {kCmpSweep, 10, 4, true, 600},   // primary
    };
    for (const auto& c : cases) {
        AircraftMissionRecord* record = aircraftMissionCreate();
        ASSERT_NE(record, nullptr);
        record->missionType = c.type;
        record->size = c.size;
        record->nationId = static_cast<int16_t>(skerry);
        record->targetArea = near;
        AircraftMissionRecord* other = nullptr;
        if (c.ternFlies) {
            other = aircraftMissionCreate();
            ASSERT_NE(other, nullptr);
            other->type = lynx->type;
            other->departureArea = -1;
            engine.missionData.aircraftMissions.listAppend(other);
        }
        engine.savedTime.hours = c.hour;
        EXPECT_EQ(engine.unitWeight(*lynx, *record), c.expected)
            << campaignMissionTypeName(c.type) << " at " << c.hour << " size " << c.size;
        if (other != nullptr) dropLastAircraftMission(engine);
        missionRecordDestroy(record);
    }
}

// Flights sent by a force's policy: an aircraft type of the nation that can fly the mission, drawn by
// rating (PRIMARY: among those built for it); FIXED and NEVER send none. A transport only while fewer
// than 10 aircraft missions exist, from the force's base to its area nearest the main target.
TEST_F(CampaignSampleTest, PolicyFlightsForwardAirControlAndTransport) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    AircraftTypeRecord records[3];
    testkit::FakeAircraftTypes types;
    const char* nationNames[3] = {"Northern Air Arm", "Northern Air Arm", "Skerry Republic Air Force"};
    const uint32_t fac = 1u << kCmpFac, transport = 1u << kCmpTransport;
    const uint32_t primary[3] = {fac | transport, 0, fac};
    const uint32_t secondary[3] = {0, fac, 0};
    for (int i = 0; i < 3; ++i) {
        strCopy(records[i].missionData.nationName, nationNames[i], sizeof records[i].missionData.nationName);
        records[i].missionData.rating = 50;
        testkit::FakeAircraftTypes::Type t;
        t.name = "T" + std::to_string(i);
        t.primaryRoles = primary[i];
        t.secondaryRoles = secondary[i];
        t.record = &records[i];
        types.types.push_back(t);
    }
    ObjectTypeList* real = missionModule().aircraftTypes;
    missionModule().aircraftTypes = &types;
    const int32_t north = engine.nations.nationListFindId("Northern Air Arm");
    const int32_t skerry = engine.nations.nationListFindId("Skerry Republic Air Force");
    const struct {
        int32_t policy, nation, missionType;
        std::vector<int32_t> allowed;
    } cases[] = {
        {kAvailAny, north, kCmpFac, {0, 1}},   // both Northern types can fly it
        {kAvailPrimary, north, kCmpFac, {0}},  // only the first is built for it
        {kAvailFixed, north, kCmpFac, {-1}},
        {kAvailNever, north, kCmpFac, {-1}},
        {kAvailAny, skerry, kCmpFac, {2}},
        {kAvailAny, skerry, kCmpTransport, {-1}},  // no Skerry type carries
        {kAvailAny, north, kCmpTransport, {0}},
    };
    for (const auto& c : cases) {
        for (float draw : {0.0f, 0.99f}) {
            rnd.push({draw});
            const int32_t t = engine.policyAircraftType(c.policy, c.nation, c.missionType);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), t), c.allowed.end())
                << c.policy << " " << c.nation << " " << c.missionType << " gave " << t;
        }
    }
    rnd.script.clear();
    // The transport: nothing from 10 aircraft missions on.
    CampaignForce* north0 = engine.forces[0].get();
    engine.definitions.forces[0].randomTransportType = kAvailAny;
    engine.mainTargetArea = engine.targetModel.tamFindArea("Ben Mor Radar");
    engine.playerUnit->baseArea = engine.targetModel.tamFindArea("Selkie Field");
    for (int i = 0; i < 10; ++i) {
        AircraftMissionRecord* filler = aircraftMissionCreate();
        ASSERT_NE(filler, nullptr);
        filler->flightIndex = static_cast<int16_t>(i);
        engine.missionData.aircraftMissions.listAppend(filler);
    }
    EXPECT_EQ(engine.taskTransport(north0), -1);
    EXPECT_EQ(engine.missionData.aircraftMissions.count(), 10);
    dropLastAircraftMission(engine);
    const int32_t index = engine.taskTransport(north0);
    ASSERT_EQ(index, 9);
    const AircraftMissionRecord* flight = engine.msnGetAircraftMission(index);
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->missionType, kCmpTransport);
    EXPECT_EQ(flight->type, 0);
    EXPECT_EQ(flight->size, 1);
    EXPECT_EQ(flight->departureArea, engine.targetModel.tamFindArea("Selkie Field"));
    EXPECT_EQ(flight->targetArea, engine.transportDestination(north0));
    EXPECT_NE(flight->targetArea, engine.definitions.forces[0].baseArea);
    EXPECT_EQ(engine.compareAlignments(engine.areaAlignment(flight->targetArea), north0->alignment()), 1);
    EXPECT_EQ(engine.unitOfMission(index), nullptr) << "no squadron flies it";
    EXPECT_EQ(north0->transportMission, index);
    EXPECT_EQ(engine.taskTransport(north0), index) << "one a day";
    EXPECT_EQ(engine.missionData.aircraftMissions.count(), 10);
    missionModule().aircraftTypes = real;
}

// A day without an offensive: no ground battle and no package; besides the player's own mission
// only background flights (reconnaissance and the patrols answering it, sweeps and patrols, transports).
TEST_F(CampaignSampleTest, ADayWithoutAnOffensiveHasOnlyThePlayersAndBackgroundMissions) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    for (auto& force : engine.forces) {
        force->offensive = 0;
        force->supply = 0;  // too little to take the offensive
    }
    engine.cmpCreateNextMission();
    EXPECT_EQ(engine.offensiveForce, nullptr);
    EXPECT_EQ(engine.missionData.groundMissions.count(), 0);
    ASSERT_NE(engine.msnGetAircraftMission(engine.missionData.playerMissionIndex), nullptr);
    EXPECT_EQ(engine.unitOfMission(engine.missionData.playerMissionIndex), engine.playerUnit);
    int background = 0;
    for (ListNode* n = engine.missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto* r = static_cast<const AircraftMissionRecord*>(n->data);
        if (r->flightIndex == engine.missionData.playerMissionIndex) continue;
        ++background;
        EXPECT_TRUE(r->missionType == kCmpSweep || r->missionType == kCmpCap || r->missionType == kCmpRecon ||
                    r->missionType == kCmpTransport)
            << campaignMissionTypeName(r->missionType);
    }
    EXPECT_GT(background, 0) << "the sweeps and patrols of a quiet day";
}

// The airfield search on the sample theatre, with Gull Strip taken as a second airfield of the player's
// side and both taking 4 squadrons: airfields with room (fewer units than the squadrons they take), from
// an area only those nearer the front (toward) or further from it; any airfield of the side, full or
// not, as the last resort.
TEST_F(CampaignSampleTest, TheAirfieldSearchDrawsAmongTheSidesAirfieldsWithRoom) {
    startEngine();
    SearchSetting s;
    ASSERT_NO_FATAL_FAILURE(prepareAirfieldSearch(engine, s));
    const int32_t field = s.field, strip = s.strip, side = s.side, type = s.type;
    for (int32_t a : {field, strip}) {
        ASSERT_NE(engine.targetModel.tamGetAreaAirfield(a), nullptr);
        engine.targetModel.tamGetAreaAirfield(a)->squadronCount = 4;
    }
    // The front line across the island between the two, nearer the strip (0 km) than the field (1 km).
    ASSERT_NO_FATAL_FAILURE(campaigntest::frontSnapshotAt(engine, 16600.0));
    ASSERT_EQ(tamGetAreaFrontDistanceKm(engine.targetModel, field), 1);
    ASSERT_EQ(tamGetAreaFrontDistanceKm(engine.targetModel, strip), 0);
    const struct {
        int32_t fieldUnits, stripUnits, from, toward, anyFriendly;
        float draw;
        int32_t expected;
    } cases[] = {
        {0, 4, -1, 0, 0, 0.99f, field},    // the strip is full
        {4, 4, -1, 0, 0, 0.5f, -1},        // both full
        {4, 4, -1, 0, 1, 0.5f, -2},        // ... any airfield of the side
        {0, 0, strip, 0, 0, 0.5f, field},  // away from the front
        {0, 0, strip, 1, 0, 0.5f, -1},     // toward it: none nearer
        {0, 0, field, 1, 0, 0.5f, strip}, {0, 0, field, 0, 0, 0.5f, -1},
        {0, 0, field, 0, 1, 0.5f, -2},  // none further: any airfield of the side
    };
    for (const auto& c : cases) {
        engine.airfieldUnits[field] = c.fieldUnits;
        engine.airfieldUnits[strip] = c.stripUnits;
        rnd.script.clear();
        rnd.push({c.draw});
        const int32_t got = engine.searchAirfield(side, type, c.from, c.toward, c.anyFriendly);
        if (c.expected == -2) {
            EXPECT_TRUE(got == field || got == strip) << got;
        } else {
            EXPECT_EQ(got, c.expected) << c.fieldUnits << " " << c.stripUnits << " from " << c.from;
        }
        if (got >= 0) {
            const int32_t before = got == field ? c.fieldUnits : c.stripUnits;
            EXPECT_EQ(engine.airfieldUnits[got], before + 1) << "the chosen airfield counts the unit";
        }
    }
    rnd.script.clear();
}

// Each airfield takes as many squadrons as the theatre gives it: Selkie Field 2, Gull Strip 1 (its
// default). A full one is left out of the draw, and the room left weighs the last resort.
TEST_F(CampaignSampleTest, TheAirfieldSearchCountsEachAirfieldsOwnSquadrons) {
    startEngine();
    SearchSetting s;
    ASSERT_NO_FATAL_FAILURE(prepareAirfieldSearch(engine, s));
    const int32_t field = s.field, strip = s.strip, side = s.side, type = s.type;
    ASSERT_EQ(engine.targetModel.tamGetAreaAirfield(field)->squadronCount, 2);
    ASSERT_EQ(engine.targetModel.tamGetAreaAirfield(strip)->squadronCount, 1);
    const struct {
        int32_t fieldUnits, stripUnits, anyFriendly;
        int32_t expected;  // -2: either
    } cases[] = {
        {1, 1, 0, field},  // the strip is full with one
        {2, 0, 0, strip},  // the field with two
        {2, 1, 0, -1},     // both
        {2, 1, 1, -2},     // ... any airfield of the side, each weighing 1
    };
    for (const auto& c : cases)
        for (float draw : {0.0f, 0.99f}) {
            SCOPED_TRACE(std::to_string(c.fieldUnits) + " " + std::to_string(c.stripUnits) + " draw " +
                         std::to_string(draw));
            engine.airfieldUnits[field] = c.fieldUnits;
            engine.airfieldUnits[strip] = c.stripUnits;
            rnd.script.clear();
            rnd.push({draw});
            const int32_t got = engine.searchAirfield(side, type, -1, 0, c.anyFriendly);
            if (c.expected == -2) {
                EXPECT_EQ(got, draw < 0.5f ? field : strip) << "two full airfields weigh alike";
            } else {
                EXPECT_EQ(got, c.expected);
            }
        }
    rnd.script.clear();
}

// The player's own mission's target area by its type's rule: the side searched and the kinds its
// targets must be of; near a main target the nearest such area within 25 km.
TEST_F(CampaignSampleTest, ThePlayersTargetAreaFollowsItsTypesSideAndKinds) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    engine.cmpCreateNextMission();
    const int32_t own = engine.playerUnit->alignment();
    for (int32_t main : {-1, engine.targetModel.tamFindArea("Gull Camp")}) {
        engine.mainTargetArea = main;
        for (int16_t type :
             {kCmpSweep, kCmpCap, kCmpIntercept, kCmpStrike, kCmpSead, kCmpRecon, kCmpTraining}) {
            const CampaignEngine::PlayerTargetRule rule = CampaignEngine::playerTargetRule(type);
            for (float draw : {0.0f, 0.6f, 0.99f}) {
                rnd.script.clear();
                rnd.push({draw, draw, draw});
                const int32_t area = engine.playerTargetArea(type);
                if (area < 0) continue;
                SCOPED_TRACE(std::string(campaignMissionTypeName(type)) + " main " + std::to_string(main));
                const int same = engine.msnCompareAlignments(engine.areaAlignment(area), own);
                if (rule.side == CampaignEngine::kSideOwn) {
                    EXPECT_EQ(same, 1) << area;
                }
                if (rule.side == CampaignEngine::kSideEnemy) {
                    EXPECT_EQ(same, 0) << area;
                }
                // A strategic node's area may hold none of the kinds; when the node's chance fails (the
                // draw at the top of its range) or there is none, the area holds one worth the value.
                if (rule.nodeChance == 0 || (rule.nodeChance < 100 && draw > 0.9f)) {
                    EXPECT_GT(campaignAreaTargetValue(engine.targetModel, area, rule.kinds, rule.leastValue),
                              0)
                        << area;
                }
            }
        }
    }
    rnd.script.clear();
    EXPECT_EQ(CampaignEngine::playerTargetRule(kCmpCap).kinds, 61681u);
    EXPECT_EQ(CampaignEngine::playerTargetRule(kCmpCas).nodeChance, 100);
    EXPECT_EQ(CampaignEngine::playerTargetRule(kCmpAntiShip).routeKind, 1);
    EXPECT_EQ(CampaignEngine::playerTargetRule(kCmpArmedRecon).routeKind, 2);
}

// The player's squadron loads from its own weapon stock: the stock is the mission's stores (the
// loadout screen's supply), every member carries the flight's loads, only what the stock holds, and
// the stock gives up what they carry. The sample Swift's air-to-air loadout names the Dart at all four
// stations (three under the wings and fuselage, one in the bay).
TEST_F(CampaignSampleTest, ThePlayersFlightLoadsFromItsSquadronsStock) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    engine.cmpCreateNextMission();
    const int32_t dart = engine.weaponType("Dart");
    const int32_t anvil = engine.weaponType("Anvil");
    ASSERT_GE(dart, 0);
    ASSERT_GE(anvil, 0);
    const struct {
        int32_t darts;         // the squadron's Darts
        int32_t loadedPerJet;  // Darts each of the two jets carries
    } cases[] = {{60, 4}, {1, 0}, {0, 0}};
    for (const auto& c : cases) {
        engine.playerUnit->stocks = {{dart, c.darts}, {anvil, 24}};
        engine.missionData.stores.listRewind();
        while (engine.missionData.stores.count() > 0) {
            modFree(engine.missionData.stores.first()->data);
            engine.missionData.stores.listRewind();
            engine.missionData.stores.listRemoveCurrent();
        }
        AircraftMissionRecord* flight = aircraftMissionCreate();
        ASSERT_NE(flight, nullptr);
        flight->type = engine.playerUnit->type;
        flight->missionType = kCmpCap;
        flight->nationId = static_cast<int16_t>(engine.playerUnit->definition()->nation);
        flight->size = 2;
        aircraftSetDefaultStores(engine, *flight);
        engine.loadPlayerFlightFromStock(*flight);
        int32_t carried = 0;
        for (int32_t k = 0; k < flight->size; ++k)
            for (int32_t s = 0; s < kStationLoads; ++s) {
                const StationLoad& load = flight->members[k].loads[s];
                EXPECT_EQ(load.weaponType, flight->loads[s].weaponType) << k << " " << s;
                if (load.weaponType == -1 || load.count <= 0) continue;
                EXPECT_EQ(load.weaponType, dart) << "only what the stock and the loadout have";
                if (k == 0) carried += load.count;
            }
        EXPECT_EQ(carried, c.loadedPerJet) << c.darts;
        EXPECT_EQ(engine.playerUnit->stocks[0].quantity, c.darts - 2 * c.loadedPerJet) << c.darts;
        EXPECT_EQ(engine.playerUnit->stocks[1].quantity, 24) << "not loaded, not given up";
        // The mission's stores: the stock as it was before the flight took its loads.
        std::map<int32_t, int32_t> stores;
        for (ListNode* n = engine.missionData.stores.first(); n != nullptr; n = n->next)
            stores[static_cast<const StoreEntry*>(n->data)->weaponType] +=
                static_cast<const StoreEntry*>(n->data)->count;
        EXPECT_EQ(stores[anvil], 24);
        EXPECT_EQ(stores[dart], c.darts);
        missionRecordDestroy(flight);
    }
}

// Each mission's roster is a copy of the squadron the campaign keeps: the same pilots with their
// records from mission to mission, not a squadron drawn anew.
TEST_F(CampaignSampleTest, EachMissionFliesTheCampaignsOwnSquadron) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    ASSERT_EQ(engine.squadronRoster.count(), engine.playerUnit->pilots - 1);
    SquadronPilot* veteran = nullptr;
    ASSERT_TRUE(engine.squadronRoster.rosterGetPilot(0, &veteran));
    veteran->record.missionsFlown = 7;
    veteran->record.airKills = 2;
    const std::string name = std::string(veteran->record.firstName) + " " + veteran->record.lastName;
    for (int mission = 0; mission < 2; ++mission) {
        engine.cmpCreateNextMission();
        ASSERT_EQ(engine.roster.count(), engine.squadronRoster.count()) << mission;
        SquadronPilot* flown = nullptr;
        ASSERT_TRUE(engine.roster.rosterGetPilot(0, &flown));
        EXPECT_NE(flown, veteran) << "a copy";
        EXPECT_EQ(std::string(flown->record.firstName) + " " + flown->record.lastName, name) << mission;
        EXPECT_EQ(flown->record.missionsFlown, 7) << mission;
        EXPECT_EQ(flown->record.airKills, 2) << mission;
    }
}

// The sample's first day: the offensive's battle for its target node, the mission left unflown. A
// capture moves the front line toward the hostile neighbours and sends the node's occupant back to a
// friendly neighbour.
TEST_F(CampaignSampleTest, TheFirstDaysBattleMovesTheFrontAndTheDefenderRetreats) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    engine.cmpCreateNextMission();
    CampaignForce* force = engine.offensiveForce;
    ASSERT_NE(force, nullptr);
    CampaignGroundUnit* attacker = force->groundUnit(force->offensiveUnit);
    ASSERT_NE(attacker, nullptr) << "the offensive has a ground battle";
    const int32_t area = attacker->targetNodeArea;
    CampaignGroundUnit* defender = nullptr;
    for (auto& node : engine.nodes)
        if (node->area() == area) defender = node->occupant;
    std::vector<PlanarPoint> frontBefore;
    for (ListNode* n = engine.targetModel.frontLine.first(); n != nullptr; n = n->next)
        frontBefore.push_back(*static_cast<const PlanarPoint*>(n->data));
    CampaignResult* result = nullptr;
    engine.cmpGetCampaignResult(&result);
    ASSERT_NE(result, nullptr);
    // Scripted draws in the middle of their ranges: the attacker takes its target node.
    EXPECT_EQ(result->capturedArea, area);
    EXPECT_EQ(result->heldArea, -1);
    // The defender falls back to a neighbour of its node that its side holds.
    ASSERT_NE(defender, nullptr);
    ASSERT_NE(defender->node, nullptr);
    bool neighbour = false;
    for (int32_t i = 0; i < defender->node->neighbourCount(); ++i)
        neighbour = neighbour || defender->node->neighbour(i)->area() == defender->moveTarget;
    EXPECT_TRUE(neighbour) << "moves to area " << defender->moveTarget;
    EXPECT_EQ(engine.compareAlignments(engine.areaAlignment(defender->moveTarget), defender->alignment()), 1);
    // The front line's points near the taken area move, the far ones stay; the update puts the line into the
    // theatre.
    ASSERT_EQ(engine.engineFront.size(), frontBefore.size());
    size_t moved = 0;
    for (size_t i = 0; i < frontBefore.size(); ++i)
        if (frontBefore[i].x != engine.engineFront[i].x || frontBefore[i].y != engine.engineFront[i].y)
            ++moved;
    EXPECT_GT(moved, 0u);
    EXPECT_LT(moved, frontBefore.size());
    const std::vector<PlanarPoint> moving = engine.engineFront;
    engine.cmpUpdateCampaign();
    size_t i = 0;
    for (ListNode* n = engine.targetModel.frontLine.first(); n != nullptr; n = n->next, ++i) {
        ASSERT_LT(i, moving.size());
        EXPECT_EQ(static_cast<const PlanarPoint*>(n->data)->x, moving[i].x);
        EXPECT_EQ(static_cast<const PlanarPoint*>(n->data)->y, moving[i].y);
    }
    EXPECT_EQ(i, moving.size());
}

// The Iron Kestrels (aircraft 101 to 110) fly a pair: the leader lost, its wingman damaged. By the
// campaign's aircraft supply: LIMITED empties the leader's slot and puts the damaged one behind the
// sound ones; NORMAL keeps the first two members' aircraft, the strength down by the loss; UNLIMITED
// loses nothing and fills the squadron (brought to its 12 for the mission) with new aircraft numbered
// on from the force's counter (the Strait Volunteers took 0 to 3, the volunteer fighters 4 to 7, the
// Kyle Attack Flight 8 to 11 and the Selkie Reserve Flight 12; on their new aircraft the same day the
// volunteer fighters' Wrens 13 to 18 and the Kyle Attack Flight's Swifts 19 to 26). In the middle of June
// the squadron takes its fixed upgrade's paint.
TEST_F(CampaignSampleTest, ASquadronsAircraftComeBackFromItsFlightIntoItsSlots) {
    startEngine();
    engine.cmpGetCampaignList();
    const std::vector<int32_t> sound = {103, 104, 105, 106, 107, 108, 109, 110};
    auto then = [&](std::vector<int32_t> tail) {
        std::vector<int32_t> all = sound;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const struct {
        int32_t supply;
        std::vector<int32_t> numbers;
    } cases[] = {{0, then({102})}, {1, then({101})}, {2, then({101, 102, 27, 28})}};
    for (const auto& c : cases) {
        CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
        start.aircraftSupply = c.supply;
        ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
        CampaignAirUnit& unit = *engine.playerUnit;
        ASSERT_EQ(slotNumbers(unit),
                  (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110}));
        engine.cmpCreateNextMission();
        ASSERT_EQ(unit.missionIndex, engine.missionData.playerMissionIndex);
        ASSERT_NO_FATAL_FAILURE(flyPlayersFlight(engine, {4, 2}));
        CampaignResult* result = nullptr;
        engine.cmpGetCampaignResult(&result);
        ASSERT_NE(result, nullptr);
        engine.cmpUpdateCampaign();
        EXPECT_EQ(slotNumbers(unit), c.numbers) << "supply " << c.supply;
        EXPECT_EQ(unit.strength, static_cast<int32_t>(c.numbers.size())) << "supply " << c.supply;
        int32_t free = 0;
        for (const UnitAircraftSlot& s : unit.slots)
            if (!s.inUse) free += s.number == static_cast<int16_t>(0xFFFF) ? 1 : 0;
        EXPECT_EQ(free, kMaxUnitAircraft - unit.strength) << "a free slot's number is 65535";
    }
    // The squadron's paint: the Swift's base set until the upgrade's date, then its navy set on every
    // aircraft.
    CampaignAirUnit& unit = *engine.playerUnit;
    EXPECT_STREQ(unit.textureName, "Base");
    const int32_t grey = unit.textureSet;
    // Draws high in their ranges: the battles the Northern offensive fights are held against it.
    rnd.whenEmpty = 0.9f;
    for (int day = 0; day < 30 && dateLess(engine.date, CalendarDate{1988, 6, 15}); ++day) {
        engine.cmpCreateNextMission();
        CampaignResult* result = nullptr;
        engine.cmpGetCampaignResult(&result);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->endState, 0);
        engine.cmpUpdateCampaign();
    }
    ASSERT_FALSE(dateLess(engine.date, CalendarDate{1988, 6, 15}));
    EXPECT_STREQ(unit.textureName, "Navy");
    EXPECT_EQ(unit.textureSet, 1) << "the Swift's second texture set";
    EXPECT_NE(unit.textureSet, grey);
    for (const UnitAircraftSlot& s : unit.slots) {
        if (s.inUse) {
            EXPECT_EQ(s.textureSet, unit.textureSet) << s.number;
        }
    }
}

// What the sample campaign lets happen from day to day: the Northern force's transport (the Zephyr,
// built for it) among the day's flights, each said in the log with its type and where it flies; its
// fighter role drawn between the Wren and the exported Teal, so that a replacement day's draw can change
// it; the volunteers' Vireos at Kyle Strip re-equipping with the force's Swift (ANY); the weak reserve at
// Selkie Field moving back to a strip further from the front; the Skerry guards moving from Gull Strip
// to the enemy's second field, Corran Strip, which belongs to Gull Camp (so it stays theirs while the
// camp holds); and a resupply day adding the B250 and Stings that the squadron's strike loadout takes
// beyond its stock.
TEST_F(CampaignSampleTest, TheSampleCampaignsDaysShowItsTransportRolesUpgradeMovesAndResupply) {
    startEngine();
    engine.cmpGetCampaignList();
    CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&start), 1);
    CampaignForce& north = *engine.forces[0];
    const int32_t zephyr = engine.aircraftType("Zephyr"), wren = engine.aircraftType("Wren"),
                  teal = engine.aircraftType("Teal"), swift = engine.aircraftType("Swift"),
                  vireo = engine.aircraftType("Vireo");
    ASSERT_GE(zephyr, 0);
    ASSERT_GE(teal, 0);
    EXPECT_EQ(north.roleTypes[3], zephyr) << "the transport role";

    // The fighter role has two candidates: a re-draw from the Teal can give the Wren.
    std::vector<int32_t> fighters;
    for (float draw : {0.0f, 0.99f}) {
        north.roleTypes[0] = teal;
        rnd.push({draw});
        engine.drawRoleTypes(north, true);
        fighters.push_back(north.roleTypes[0]);
    }
    std::sort(fighters.begin(), fighters.end());
    EXPECT_EQ(fighters, (std::vector<int32_t>{std::min(wren, teal), std::max(wren, teal)}));
    rnd.script.clear();

    auto unit = [&](const char* name) -> CampaignAirUnit* {
        for (auto& force : engine.forces)
            for (auto& u : force->airUnits)
                if (std::strcmp(u->definition()->unitName, name) == 0) return u.get();
        return nullptr;
    };
    CampaignAirUnit* kyle = unit("Kyle Attack Flight");
    CampaignAirUnit* reserve = unit("Selkie Reserve Flight");
    CampaignAirUnit* guards = unit("Skerry Guards Flight");
    ASSERT_NE(kyle, nullptr);
    ASSERT_NE(reserve, nullptr);
    ASSERT_NE(guards, nullptr);
    EXPECT_EQ(kyle->type, vireo);
    EXPECT_EQ(reserve->baseArea, engine.targetModel.tamFindArea("Selkie Field"));
    const int32_t gullStrip = engine.targetModel.tamFindArea("Gull Strip");
    const int32_t corran = engine.targetModel.tamFindArea("Corran Strip");
    ASSERT_GE(corran, 0);
    EXPECT_NE(engine.targetModel.tamGetAreaAirfield(corran), nullptr);
    EXPECT_EQ(engine.targetModel.tamFindParentArea(corran), engine.targetModel.tamFindArea("Gull Camp"));
    EXPECT_EQ(guards->baseArea, gullStrip);
    auto areaName = [&](int32_t area) { return std::string(engine.targetModel.tamGetAreaName(area, 1)); };
    auto* weapons = static_cast<WeaponTypeList*>(missionModule().missileTypes);
    ASSERT_NE(weapons, nullptr);
    auto stock = [&](const char* name) {
        const int32_t w = weapons->findType(name);
        for (const WeaponStock& s : engine.playerUnit->stocks)
            if (s.weapon == w) return s.quantity;
        return 0;
    };
    const int32_t bombsAtStart = stock("B250");
    EXPECT_GT(bombsAtStart, 0);

    // Quiet days (no force strong enough for an offensive), so that the war does not end before the
    // first resupply day.
    for (auto& force : engine.forces) {
        force->offensive = 0;
        force->supply = 0;
    }
    bool transported = false;
    int32_t mostBombs = 0;
    for (int day = 0; day < 8; ++day) {
        engine.cmpCreateNextMission();
        const AircraftMissionRecord* transport = engine.msnGetAircraftMission(north.transportMission);
        if (transport != nullptr) {
            transported = true;
            EXPECT_EQ(transport->type, zephyr);
            EXPECT_EQ(transport->missionType, kCmpTransport);
            const std::string line = "Campaign: Northern Air Arm flies its transport, a Zephyr, from " +
                                     areaName(transport->departureArea) + " to " +
                                     areaName(transport->targetArea);
            EXPECT_TRUE(logged(line)) << line;
        }
        ASSERT_NO_FATAL_FAILURE(flyPlayersFlight(engine, {0, 0}));
        CampaignResult* result = nullptr;
        engine.cmpGetCampaignResult(&result);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->endState, 0) << day;
        engine.cmpUpdateCampaign();
        mostBombs = std::max(mostBombs, stock("B250"));
    }
    EXPECT_TRUE(transported) << "a transport on one of the days";
    EXPECT_EQ(kyle->type, swift);
    EXPECT_TRUE(logged("Campaign: Kyle Attack Flight re-equips with Swift"));
    const std::string moved = engine.targetModel.tamGetAreaName(reserve->baseArea, 1);
    EXPECT_TRUE(moved == "Kyle Strip" || moved == "Bray Strip") << moved;
    EXPECT_TRUE(logged("Campaign: Selkie Reserve Flight moves from Selkie Field to "));
    EXPECT_EQ(guards->baseArea, corran) << areaName(guards->baseArea);
    EXPECT_TRUE(logged("Campaign: Skerry Guards Flight moves from Gull Strip to Corran Strip"));
    EXPECT_TRUE(logged("Campaign: Iron Kestrels's weapons resupplied:"));
    EXPECT_GT(mostBombs, bombsAtStart) << "the resupply added bombs";
}

TEST_F(CampaignSampleTest, TheModuleRegistersBothFacesAndLeavesNothingHeld) {
    const InterfaceEntry* before = core.im().findEntry("MMG");
    const int32_t mmgCount = before != nullptr ? before->count : -1;
    mmg->mmgLoadMissionControlList("MissionControlList.ini");
    // Two rounds of load, start, mission and unload: what the first leaves in the services' caches (the
    // file manager's folder scans, the terrain's entries) stays; the second must give back all it took.
    size_t blocks = 0;
    for (int round = 0; round < 2; ++round) {
        mmg->mmgLoadMissionControl("Campaign");
        ASSERT_EQ(mmg->mmgIsMissionControlLoaded(), 1);
        auto* cpe = core.acquire<CpeInterface>("CPE");
        ASSERT_NE(cpe, nullptr);
        EXPECT_TRUE(core.registered("MSN"));
        EXPECT_EQ(cpe->cmpGetCampaignList(), 1);
        cpe->cmpSelectCampaign("Selkie Island");
        CampaignStartRecord start = startRecord("Northern Air Arm", "Iron Kestrels");
        EXPECT_EQ(cpe->cmpStartNewCamapign(&start), 1);
        cpe->cmpCreateNextMission();
        auto* msn = core.acquire<MsnInterface>("MSN");
        ASSERT_NE(msn, nullptr);
        msn->msnDestroy(1);  // the module's static engine is never freed
        core.release("MSN", msn);
        core.release("CPE", cpe);
        mmg->mmgUnloadMissionControl();
        EXPECT_FALSE(core.registered("CPE"));
        EXPECT_FALSE(core.registered("MSN"));
        if (round == 0) blocks = core.heapBlocks();
    }
    EXPECT_TRUE(logged("Campaign MissionControl DLL Initialized..."));
    EXPECT_TRUE(logged("CampaignEngine::cmpCreateNextMission"));
    EXPECT_TRUE(logged("Campaign MissionControl DLL Deinitialized..."));
    const InterfaceEntry* after = core.im().findEntry("MMG");
    EXPECT_EQ(after != nullptr ? after->count : -1, mmgCount);
    EXPECT_EQ(core.heapBlocks(), blocks) << "the second round gives back every block it took";
}

}  // namespace
