// The sample campaign through CampaignEngine (on the test's globals) on the sample game: Landscape,
// LexiconA, Entityhub and Sortiebook loaded for real from the built game folder, the real aircraft type
// module, the sample theatre, nations and campaign; draws from a scripted RND in the middle of their
// ranges. And the Campaign module itself, loaded by the mission manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/core/interface_manager.h"
#include "missions/Campaign/campaign_engine.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/sample_mission_world.h"
#include "testing/scripted_rnd.h"
#include "testing/temp_dir.h"

namespace {

std::vector<std::string> names(PackedStringBuffer& list) {
    std::vector<std::string> out;
    for (list.strbufRewind(); list.strbufHasMore(); list.strbufNext()) out.emplace_back(list.strbufCurrent());
    return out;
}

CampaignStartRecord startRecord(const char* service, const char* unit) {
    CampaignStartRecord r{};
    strCopy(r.campaignName, "Selkie Island", sizeof r.campaignName);
    strCopy(r.service, service, sizeof r.service);
    strCopy(r.unitName, unit, sizeof r.unitName);
    r.length = kLengthNormal;
    r.aircraftSupply = 1;
    return r;
}

class CampaignSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        rnd.whenEmpty = 0.5f;
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        mmg->mmgSetCampaignDirectory("Campaigns");
    }
    void TearDown() override {
        if (started) engine.engineStop();
        world.close(core, ter, obj, mmg);
    }
    void startEngine() {
        ASSERT_EQ(engine.engineStart(), 1);
        started = true;
        engine.seedFixed = true;
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : core.log.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    testkit::ScriptedRnd rnd;
    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder().use(&rnd)};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    CampaignEngine engine;
    bool started = false;
};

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
    } cases[] = {{north, 2, 1988, 0}, {volunteers, 1, 1988, 0}, {999, 0, -1, -1}};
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
    ASSERT_EQ(d.airUnits.size(), 7u);
    // The enemy's squadrons at Gull Strip, by what the player's side knows of them.
    const int32_t intelligence[4] = {10, 20, 31, 80};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.airUnits[3 + i].intelligence, intelligence[i]) << d.airUnits[3 + i].unitName;
        EXPECT_EQ(d.airUnits[3 + i].baseArea, engine.targetModel.tamFindArea("Gull Strip"));
    }
    EXPECT_EQ(d.groundUnits.size(), 4u);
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
    EXPECT_EQ(engine.nodes[0]->hopDistance(engine.nodes[5].get()), 3)
        << "Selkie Field, Ben Mor, Gull Camp, Gull Strip";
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
    CampaignStartRecord kestrels = startRecord("Northern Air Arm", "iron kestrels");
    ASSERT_EQ(engine.cmpStartNewCamapign(&kestrels), 1);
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
    if (std::getenv("AIRHOST_UPDATE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << summary;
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
