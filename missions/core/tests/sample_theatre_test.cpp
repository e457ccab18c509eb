// The sample game's theatre, nations, lists and formations read from the built game folder: the
// terrain list and the theatre's files through Landscape.so loaded for real, the mission-control
// folder's files through the core's file manager. Every block is given back at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/core/file_manager.h"
#include "host/core/interface_manager.h"
#include "missions/core/formation_list.h"
#include "missions/core/medals.h"
#include "missions/core/nation_list.h"
#include "missions/core/pilot_names.h"
#include "missions/core/target_area_model.h"
#include "missions/core/tests/test_constants.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/im.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/temp_dir.h"

namespace {

using missiontest::kRad;

class SampleTheatreTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().dll->dllSetLibraryPath(SAMPLE_GAME_DIR);
        fileManager().fmgPushDirectory();  // the folder stack keeps its block once it has one
        fileManager().fmgPopDirectory();
        baseline = core.heapBlocks();
        ASSERT_EQ(moduleGlobals().dll->dllLoadLibrary("Landscape"), 1);
        ASSERT_EQ(core.im().imGetInterface("TER", reinterpret_cast<void**>(&ter)), 1);
        ter->terSetTerrainFolder("Terrain");
        ter->terLoadTerrainList();
        model.terrain = ter;
    }
    void TearDown() override {
        model.tamReleaseTheater();
        nations.nationListFree();
        nations.theaterDataFree();
        formations.formationListFree();
        if (ter) core.im().imReleaseInterface("TER", reinterpret_cast<void**>(&ter));
        EXPECT_EQ(moduleGlobals().dll->dllFreeLibrary("Landscape"), 1);
        EXPECT_EQ(core.heapBlocks(), baseline) << "every block given back";
        for (const std::string& line : core.log.lines)
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
    const TargetAreaRecord& area(int32_t i) { return *model.tamGetArea(i); }

    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    TerInterface* ter = nullptr;
    TargetAreaModel model;
    NationList nations;
    FormationList formations;
    size_t baseline = 0;
};

TEST_F(SampleTheatreTest, AreasTargetsAndDrawDistancesAsWritten) {
    ASSERT_EQ(model.tamLoadTheater("Selkie"), 1);
    EXPECT_EQ(model.tamGetTargetTypeCount(), 13);
    EXPECT_STREQ(model.tamGetTargetType(7)->name, "SAMRadar");
    EXPECT_EQ(model.tamGetTargetType(7)->useLandfixture, 1);
    EXPECT_EQ(model.tamGetTargetType(7)->groundObjectType, -1) << "no ground type list yet";
    EXPECT_FLOAT_EQ(model.tamGetTargetType(4)->animationRate, 1.0f / 2.5f);

    // Location 1 of the file is owner 0. Radius as written (no target lies beyond it); the draw reach is the
    // farthest target's offset plus its type's visible distance.
    const struct {
        const char* name;
        int32_t targets;
        float radius;
        float drawReach;
        int32_t location;
    } areas[] = {
        {"Selkie Field", 7, 1200, 12000, 0},     {"Gull Strip", 4, 800, 8000, 1},
        {"Selkie Harbour", 3, 500, 6300, 0},     {"Ben Mor Radar", 1, 200, 7000, 0},
        {"Rubha Missile Site", 4, 400, 6120, 1}, {"Gull Camp", 3, 400, 5090, 1},
        {"Kyle Strip", 3, 600, 8000, 0},         {"Ness Strip", 3, 600, 8000, 1},
        {"Bray Strip", 2, 600, 8000, 0},         {"Corran Strip", 3, 600, 8000, 1},
    };
    ASSERT_EQ(model.tamGetAreaCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        const auto& a = areas[i];
        EXPECT_STREQ(area(i).name, a.name);
        EXPECT_EQ(area(i).targets.count, a.targets) << a.name;
        EXPECT_FLOAT_EQ(area(i).radius, a.radius) << a.name;
        EXPECT_NEAR(std::sqrt(area(i).drawDistanceSquared), a.drawReach, 0.5f) << a.name;
        EXPECT_EQ(area(i).location, a.location) << a.name;
        EXPECT_EQ(model.tamFindArea(a.name), i);
    }
    // The hangar after the runway is turned into the area frame by the runway's 90 degrees.
    const TargetRecord& hangar = *area(0).targets.items[1];
    EXPECT_NEAR(hangar.x, -300.0f, 1e-3f);
    EXPECT_NEAR(hangar.y, 120.0f, 1e-3f);
    EXPECT_NEAR(hangar.heading, 180 * kRad, 1e-5f);

    // Every area's centre and every target but the harbour's pier lie on dry land of the island.
    TerrainDetailSettings settings{60000.0f, 1, 3, 1, 1, 1, 2};
    ASSERT_EQ(ter->terInitTerrainSystem(&settings), 1);
    for (int32_t i = 0; i < 10; ++i) {
        const double* p = area(i).position;
        EXPECT_GT(ter->terGetHeight(p[0], p[1]), 0.0f) << area(i).name;
        EXPECT_EQ(ter->terIsWater(p[0], p[1]), 0) << area(i).name;
        for (int32_t t = 0; t < area(i).targets.count; ++t) {
            const TargetRecord& target = *area(i).targets.items[t];
            if (std::string(target.type->name) == "Pier") continue;
            EXPECT_EQ(ter->terIsWater(p[0] + target.x, p[1] + target.y), 0) << area(i).name << " " << t;
        }
    }
    ter->terCloseTerrain();

    // The same name in another case keeps what was read.
    const TargetAreaRecord* first = model.tamGetArea(0);
    ASSERT_EQ(model.tamLoadTheater("SELKIE"), 1);
    EXPECT_EQ(model.tamGetArea(0), first);
    EXPECT_EQ(model.tamLoadTheater("Nowhere"), 0) << "no terrain has it";
    EXPECT_EQ(model.tamGetAreaCount(), 0);
}

TEST_F(SampleTheatreTest, AirfieldsParentsFrontLineAndRoutes) {
    ASSERT_EQ(model.tamLoadTheater("Selkie"), 1);
    ASSERT_EQ(model.tamGetAirfieldCount(), 6);
    const AirfieldRecord& field = *area(0).airfield;
    const AirfieldRecord& strip = *area(1).airfield;
    // Whole kilometres: the harbour 0.97 km away; the camp 0.4 km away.
    EXPECT_EQ(field.parentArea, 2);
    EXPECT_EQ(strip.parentArea, 5);
    // The other strips: Kyle and Bray Strip belong to the harbour (their nearest area, 1 km off, the
    // first of those as near), Ness Strip to the missile site (0.8 km off), Corran Strip to the camp
    // (0.8 km off; the missile site lies 1.2 km off).
    EXPECT_EQ(area(6).airfield->parentArea, 2);
    EXPECT_EQ(area(7).airfield->parentArea, 4);
    EXPECT_EQ(area(8).airfield->parentArea, 2);
    EXPECT_EQ(area(9).airfield->parentArea, 5);
    EXPECT_EQ(field.squadronCount, 2);
    EXPECT_EQ(strip.squadronCount, 1);
    EXPECT_STREQ(field.modelName, "FIELD09");
    EXPECT_STREQ(strip.modelName, "FIELD02");
    ASSERT_EQ(field.runwayCount, 2);
    EXPECT_NEAR(field.runways[1].heading, 150 * kRad, 1e-5f);
    EXPECT_EQ(field.runways[0].parkingCount, 4);
    EXPECT_EQ(field.runways[0].taxiTailCount, 3);
    EXPECT_EQ(field.runways[1].taxiTailCount, 1);
    EXPECT_EQ(field.runways[1].taxiHeadCount, 0);
    ASSERT_EQ(field.lightSets.count, 2);
    const LightSet& edge = *field.lightSets.items[0];
    const LightSet& approach = *field.lightSets.items[1];
    EXPECT_EQ(edge.lightCount, 10);
    EXPECT_EQ(edge.directional, 0);
    EXPECT_EQ(approach.lightCount, 5);
    EXPECT_EQ(approach.directional, 1);
    // Seen by aircraft coming in to the runway's tail: Direction 180 turned by the runway's 90 degrees
    // points to -x.
    EXPECT_NEAR(approach.direction[0], -1.0f, 1e-5f);
    EXPECT_NEAR(approach.direction[1], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(approach.lightThreshold, 0.35f);
    EXPECT_EQ(fileManager().fmgFileExists("RunwayLight.bmp", 0), 1) << "the lights' texture, in the catalog";

    EXPECT_EQ(model.friendlyBase, model.tamGetArea(0));
    EXPECT_EQ(model.enemyBase, model.tamGetArea(1));
    EXPECT_EQ(model.frontLine.count(), 4);
    EXPECT_EQ(model.frontShowFrom, 1);
    EXPECT_EQ(model.frontShowUntil, 4);
    const struct {
        int32_t type, start, end, positions;
    } routes[] = {{2, 2, 0, 3}, {4, 5, 0, 4}, {1, 2, 1, 7}, {2, 4, 1, 3}};
    ASSERT_EQ(model.routes.count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const RouteRecord& r = *model.routes.record(i);
        EXPECT_EQ(r.routeType, routes[i].type) << i;
        EXPECT_EQ(r.startArea, routes[i].start) << i;
        EXPECT_EQ(r.endArea, routes[i].end) << i;
        EXPECT_EQ(r.positionCount, routes[i].positions) << i;
    }
    // The ferry lane lies at sea from its first point to its last, every 50 m along its legs.
    const RouteRecord& lane = *model.routes.record(2);
    TerrainDetailSettings settings{60000.0f, 1, 3, 1, 1, 1, 2};
    ASSERT_EQ(ter->terInitTerrainSystem(&settings), 1);
    for (int32_t i = 0; i + 1 < lane.positionCount; ++i) {
        const PlanarPoint& a = lane.positions[i];
        const PlanarPoint& b = lane.positions[i + 1];
        const int steps = static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 50.0);
        for (int k = 0; k <= steps; ++k) {
            const double x = a.x + (b.x - a.x) * k / steps, y = a.y + (b.y - a.y) * k / steps;
            EXPECT_EQ(ter->terIsWater(x, y), 1) << "leg " << i + 1 << " at " << x << " " << y;
        }
    }
    ter->terCloseTerrain();
}

TEST_F(SampleTheatreTest, NationsListsAndFormationsOfTheMissionControlFolder) {
    formations.readFormationFile("Formations.ini");
    ASSERT_EQ(formations.types.count(), 4);
    nations.readNationList("Nations.ini", &formations);
    ASSERT_EQ(nations.nationCount(), 3);
    NationRecord& north = *nations.nations.record(0);
    EXPECT_STREQ(north.name, "Northern Air Arm");
    EXPECT_EQ(north.formations[kFormationFighter], 1);
    EXPECT_EQ(north.formations[kFormationTank], 2);
    EXPECT_EQ(north.medalCount, 4);
    EXPECT_EQ(nations.nations.record(1)->medalCount, 2);
    EXPECT_EQ(nations.nations.record(2)->medalCount, 0);
    EXPECT_EQ(nations.nationListGetMercenary(3), 1);
    EXPECT_EQ(nations.nationListIsGenericName("allied nations"), 1);

    ASSERT_EQ(ter->terSelectTerrain("Selkie"), 1);
    nations.readTheaterData(ter, &formations);
    char text[64];
    nations.nationListGetTheaterName(text, sizeof text);
    EXPECT_STREQ(text, "Selkie Strait");
    nations.nationListGetLocationName(1, text, sizeof text);
    EXPECT_STREQ(text, "Skerry Republic Air Force");

    // The three lists of a nation, loaded once from the mission-control folder.
    char first[64] = {}, last[64] = {};
    EXPECT_EQ(nationPickPilotName(north, 1, first, last, sizeof first), 0);
    EXPECT_STRNE(first, "");
    EXPECT_STRNE(last, "");
    EXPECT_EQ(rankListGetFullName(north, 3, text, sizeof text), 0);
    EXPECT_STREQ(text, "Squadron Leader");
    EXPECT_EQ(rankListGetShortName(*nations.nations.record(1), 9, text, sizeof text), 0);
    EXPECT_STREQ(text, "Gen");
    EXPECT_EQ(callsignListLoad(north), 1);
    EXPECT_EQ(north.callsignSetCount, 4);
    int32_t entry = -1, set = -1;
    callsignFind(north, "kestrel", &entry, &set);
    EXPECT_EQ(entry, 3);
    EXPECT_EQ(set, 1);
    EXPECT_GE(callsignPickFAC(north, text, sizeof text), 0);
    EXPECT_GE(callsignPickGround(north, text, sizeof text), 0);
    EXPECT_GE(callsignPickTACC(north, text, sizeof text), 0);

    // Medal names from the generated medal text table, through the real text manager.
    ASSERT_EQ(core.load("LexiconA"), 1);
    auto* txt = core.acquire<TxtInterface>("TXT");
    ASSERT_NE(txt, nullptr);
    EXPECT_STREQ(nationGetMedalName(north, 0x6u, text, sizeof text, txt), "Marksman's Bar");
    EXPECT_STREQ(nationGetMedalName(*nations.nations.record(1), 0x1u, nullptr, 0, txt),
                 "Star of the Republic");
    core.release("TXT", txt);
    EXPECT_EQ(core.unload("LexiconA"), 1);
}

}  // namespace
