// The campaign's planning map in menu runs: the menu manager loads the map menu whose code is the
// screen-link module of place 3, which takes the campaign's map screen from mission control (MSN); the
// box and the level image are the manager's items, the texts the sample's through the text manager
// (LexiconA), the display and pointer Surfacedev and Inputdev on a headless window. Which enemy units
// are placed by intelligence, and what their boxes tell when the pointer is on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/tests/screens_fixture.h"
#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_planning_map.h"
#include "missions/Campaign/campaign_units.h"
#include "missions/core/mission_records.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/screens/tests/planning_map_menu.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/txt.h"
#include "testing/ground_types_double.h"
#include "testing/recording_msn.h"
#include "testing/terrain_double.h"

namespace screenstest {
namespace {

using Strings = std::vector<std::string>;

// The theatre, 100 km square on a 160 px level (625 m a pixel) seen through a 100 px view: area 0 the
// friendly airfield, 1 an enemy airfield, 2 an enemy town, 3 a friendly town. The player's flight goes
// from 0 to 2, so the view is centred on (50000, 35000) and shows every area.
class CampaignMapMenuTest : public ScreensTest {
protected:
    // The base fixture comes first because everything below builds on its core. The screen is made
    // before the MSN registration that offers it, and the bitmaps, menu file and theatre are in
    // place before a test runs the menu.
    void SetUp() override {
        ScreensTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // lines below would go on with a core that was never finished.
        if (HasFatalFailure()) return;
        core.install(std::string(GAME_MODULE_DIR) + "/Planninglink.so");
        for (const char* table : {"PlanningMapScreen.str", "MissionType.str", "WaypointType.str"})
            core.install(std::string(GAME_MODULE_DIR) + "/" + table);
        // Acquired here and given back in TearDown; the null check there covers a run that stopped
        // before this point.
        txt = core.acquire<TxtInterface>("TXT");
        ASSERT_NE(txt, nullptr);
        // Made here and not as a plain member because it needs txt, which exists only after the
        // acquire above. It keeps working on the fixture's engine, types and ground types, so
        // those have to outlive it.
        screen = std::make_unique<CampaignPlanningMapScreen>(PlanningMapServices{&engine, txt, &fx.types},
                                                             &engine, &grounds);
        msn.planningMapScreen = screen.get();
        ASSERT_EQ(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);

        // The name is the format Map%d.bmp filled with level 1, and the 160 px match the level
        // size given to mapMenuFile below. A change of one needs the other, or the scale of 625 m
        // a pixel no longer holds.
        core.dir.write("Map1.bmp", planningtest::plainBmp(160, 160, 0x20, 0x40, 0x60));
        core.dir.write("Icon.bmp", planningtest::plainBmp(10, 10, 0, 0xFF, 0));
        core.dir.write("Mark.bmp", planningtest::plainBmp(14, 14, 0xFF, 0xFF, 0xFF));
        terrain.entry.folder = folder;
        terrain.entry.FilenameFormat = format;
        terrain.entry.Width = terrain.entry.Height = 100000.0f;
        terrain.entry.NumZoomLevels = 1;
        terrain.terSelectTerrain("FAKE");
        engine.ter = &terrain;
        writeMenus();
        core.dir.write("Map.ini", planningtest::mapMenuFile(100, 100, {160}));

        theatretest::buildTheatre(engine.targetModel, {{}, {}, {}, {}});
        // The flight goes from area 0 to area 2, and the middle between (30000, 30000) and (70000,
        // 40000) is (50000, 35000). At 625 m a pixel the 100 px view spans 62,500 m, so it reaches
        // from 18,750 to 81,250 in x and from 3,750 to 66,250 in y. An area moved outside those
        // ranges could no longer be pointed at.
        const double places[4][2] = {{30000, 30000}, {60000, 60000}, {70000, 40000}, {40000, 50000}};
        const char* sides[4] = {"FRIENDLY", "ENEMY", "ENEMY", "FRIENDLY"};
        // Indices count from zero while the names in the boxes count from one: area 1 is read as
        // Area002 and area 2 as Area003.
        for (int i = 0; i < 4; ++i) {
            TargetAreaRecord& area = *engine.targetModel.areas.record(i);
            area.position[0] = places[i][0];
            area.position[1] = places[i][1];
            area.alignment = area.alignmentAsRead = fx.flag(sides[i]);
        }
        engine.targetModel.airfields.blockArrayAlloc(2);
        for (int i = 0; i < 2; ++i) {
            // Airfield and area refer to each other, so both directions are set. Areas 2 and 3 get
            // no airfield; the tests put ground units there and keep the squadrons at 0 and 1.
            AirfieldRecord& airfield = *engine.targetModel.airfields.record(i);
            airfield.ownerArea = i;
            engine.targetModel.areas.record(i)->airfield = &airfield;
        }
        engine.playerAlignment = fx.flag("FRIENDLY");
        // A start year before the forces' date of 1990, so the type is already in service when the
        // campaign begins.
        typeRecord.missionData.serviceStartYear = 1950;
        std::strncpy(typeRecord.fullName, "Test Jet", sizeof typeRecord.fullName);
        // Index 0 is the aircraftType that addAirUnit writes into its definitions; it is where the
        // boxes get "Test Jet" from.
        fx.types.types[0].record = &typeRecord;
        // The first ground type added, matching the groundType 0 of addGroundUnit.
        grounds.add("Test Tank", 0, "", 0, 0, 0, 0);
        friendlyForce.alignment = fx.flag("FRIENDLY");
        enemyForce.alignment = fx.flag("ENEMY");
        // Each force is built on a definition that is a member of the fixture, so the alignment
        // has to be set before and the definition has to outlive the force.
        forces[0] = std::make_unique<CampaignForce>(&friendlyForce, CalendarDate{1990, 1, 1});
        forces[1] = std::make_unique<CampaignForce>(&enemyForce, CalendarDate{1990, 1, 1});

        flight = aircraftMissionCreate();
        std::strncpy(flight->name, "Viper", sizeof flight->name);
        flight->alignment = fx.flag("FRIENDLY");
        flight->departureArea = 0;
        flight->targetArea = 2;
        flight->size = 4;
        flight->position[0] = flight->position[1] = 30000.0;
        // The first entry of the list, which is why the test gives the player's squadron
        // missionIndex 0.
        engine.missionData.aircraftMissions.listAppend(flight);
    }
    void TearDown() override {
        ScreensTest::TearDown();
        // Forces that look() did not hand over go to the engine now, so that their units die with
        // it. The engine is destroyed before the definitions, whereas the forces array is
        // destroyed after them and would leave units pointing at definitions already gone. Entries
        // moved earlier are null and are skipped.
        for (auto& force : forces)
            if (force != nullptr) engine.forces.push_back(std::move(force));
        // The registered object is a member of this fixture, so its registration must end before
        // the fixture does.
        core.im().imUnregisterInterface("MSN");
        if (txt != nullptr) core.release("TXT", txt);
    }

    // Side 0 is friendly and 1 is enemy. Call it before look(), which moves the forces into the
    // engine and leaves forces[side] null. The order of calls counts too, since being first at an
    // airfield can decide whether a squadron is shown.
    CampaignAirUnit* addAirUnit(int side, const char* name, int32_t base, int32_t intelligence,
                                int32_t strength) {
        auto def = std::make_unique<AirUnitDefinition>();
        *def = AirUnitDefinition{};
        std::snprintf(def->unitName, sizeof def->unitName, "%s", name);
        def->baseArea = base;
        def->maxStrength = 20;
        def->aircraftType = 0;
        def->alignment = side == 0 ? friendlyForce.alignment : enemyForce.alignment;
        auto unit = std::make_unique<CampaignAirUnit>(def.get(), &engine, forces[side].get());
        unit->active = 1;
        unit->intelligence = intelligence;
        unit->strength = strength;
        unit->supply = 75;
        // Moving a unique_ptr moves the ownership and not the unit, so this pointer stays good
        // after the push and after the force itself goes to the engine.
        CampaignAirUnit* raw = unit.get();
        forces[side]->airUnits.push_back(std::move(unit));
        definitions.push_back(std::move(def));
        return raw;
    }
    // Works like addAirUnit, but the unit is built without a force pointer and belongs to its side
    // through the list it is pushed to and its alignment. With a maximum of 100 the strength reads
    // directly as a percentage: 60 is 60 %.
    CampaignGroundUnit* addGroundUnit(int side, const char* name, int32_t base, int32_t intelligence,
                                      int32_t strength) {
        auto def = std::make_unique<GroundUnitDefinition>();
        *def = GroundUnitDefinition{};
        std::snprintf(def->unitName, sizeof def->unitName, "%s", name);
        def->baseArea = base;
        def->maxStrength = 100;
        def->groundType = 0;
        def->alignment = side == 0 ? friendlyForce.alignment : enemyForce.alignment;
        auto unit = std::make_unique<CampaignGroundUnit>(def.get(), &engine, nullptr);
        unit->active = 1;
        unit->intelligence = intelligence;
        unit->strength = strength;
        CampaignGroundUnit* raw = unit.get();
        forces[side]->groundUnits.push_back(std::move(unit));
        groundDefinitions.push_back(std::move(def));
        return raw;
    }
    // Compares addresses, not names: a unit counts as placed when some icon of the screen has it
    // as owner.
    bool placed(const void* owner) const {
        const auto& icons = screen->icons();
        return std::any_of(icons.begin(), icons.end(),
                           [owner](MapIcon* icon) { return icon->owner == owner; });
    }
    // Takes a place in metres on the map and lets the current level turn it into screen pixels, so
    // the tests stay independent of where the view lies.
    void pointAt(double x, double y) {
        const double p[3] = {x, y, 0.0};
        int32_t s[2] = {};
        // Guards the dereference below; a failure leaves pointAt alone and the caller carries on.
        ASSERT_NE(screen->currentLevel(), nullptr);
        screen->currentLevel()->toScreen(p, s);
        mouseTo(s[0], s[1]);
    }
    // Runs the map: before each frame's pointing, `change` (if any); the box read two frames later.
    struct Look {
        std::function<void()> change;
        double x, y;
    };
    // One opening step, then three steps a look: change and move away, point, record. Changing the
    // unit before the pointer returns makes the new hover build its box from the new value. The
    // forces are moved out here, so a test can call this once, after its units are added.
    std::vector<Strings> look(const std::vector<Look>& looks, const std::function<void()>& atOpen) {
        for (auto& force : forces) engine.forces.push_back(std::move(force));
        std::vector<Strings> boxes;
        std::vector<Step> steps = {{[] { return true; }, atOpen, 2}};
        for (const Look& l : looks) {
            steps.push_back({[] { return true; },
                             [this, l] {
                                 if (l.change) l.change();
                                 pointAt(10.0, 10.0);  // away, so the next unit is hovered anew
                             }});
            steps.push_back({[] { return true; }, [this, l] { pointAt(l.x, l.y); }, 2});
            steps.push_back({[] { return true; }, [this, &boxes] { boxes.push_back(mnu.area.lines); }, 3});
        }
        pumpLimit = 20000;
        // Six looks make 1 + 3 * 6 = 19 steps. A smaller result means that the run ended early and
        // boxes is short.
        EXPECT_EQ(runSteps("Map", steps), steps.size());
        return boxes;
    }

    testkit::RecordingMsn msn;
    testkit::FakeTerrain terrain;
    testkit::FakeGroundTypes grounds;
    char folder[8] = ".";
    char format[16] = "Map%d.bmp";
    missiontest::MissionFixture fx{core.dir};
    AircraftTypeRecord typeRecord;
    ForceDefinition friendlyForce{}, enemyForce{};
    std::unique_ptr<CampaignForce> forces[2];
    std::vector<std::unique_ptr<AirUnitDefinition>> definitions;
    std::vector<std::unique_ptr<GroundUnitDefinition>> groundDefinitions;
    AircraftMissionRecord* flight = nullptr;
    // Declared after the definitions so that it is destroyed before them, together with the units
    // it has taken over.
    CampaignEngine engine;
    TxtInterface* txt = nullptr;
    std::unique_ptr<CampaignPlanningMapScreen> screen;
};

// An enemy squadron by its intelligence: 10 never, 20 only as the first at its airfield, 31 always; an
// enemy ground unit from 11. The player's squadron's box while nothing is hovered; an enemy squadron of
// 12 at 50 is 18 strong in effect, shown 20+, its name from 80, under 30 nothing of its type; a ground
// unit's estimate at 30 and nothing at 11; a friendly ground unit's offensive.
TEST_F(CampaignMapMenuTest, UnitsArePlacedAndTheirBoxesTellByIntelligence) {
    CampaignAirUnit* player = addAirUnit(0, "3 Sqn", 0, 100, 4);
    player->playerFlag = 1;
    player->missionIndex = 0;
    // Must be the first enemy at area 1: the next one, at 20, is expected to stay hidden just
    // because it comes later.
    CampaignAirUnit* enemy = addAirUnit(1, "Red Wing", 1, 50, 12);
    CampaignAirUnit* laterEnemy = addAirUnit(1, "Red 20 later", 1, 20, 12);
    CampaignAirUnit* dim = addAirUnit(1, "Red 10", 1, 10, 12);
    CampaignAirUnit* known = addAirUnit(1, "Red 31", 1, 31, 12);
    CampaignGroundUnit* tanks = addGroundUnit(1, "Red Tanks", 2, 30, 60);
    CampaignGroundUnit* unseen = addGroundUnit(1, "Red Guards", 2, 10, 60);
    CampaignGroundUnit* ours = addGroundUnit(0, "Blue Tanks", 3, 0, 60);
    ours->targetNodeArea = 2;
    Strings resting;
    std::vector<bool> shown;
    // The change runs inside a later step, so unit and value are captured by copy.
    auto setIntelligence = [](CampaignUnit* unit, int32_t value) {
        return [unit, value] { unit->intelligence = value; };
    };
    // The first three looks hover the same squadron at 50, 80 and 29, which crosses the limits for
    // its name and its type. The other enemy placed there, "Red 31", is not at the same point: the
    // offset of 6,000 m is 9.6 px on each axis. A null change keeps the value from creation, so
    // the tanks are first seen at 30.
    const std::vector<Strings> boxes = look(
        {{setIntelligence(enemy, 50), 60000, 60000},
         {setIntelligence(enemy, 80), 60000, 60000},
         {setIntelligence(enemy, 29), 60000, 60000},
         {nullptr, 70000, 40000},
         {setIntelligence(tanks, 11), 70000, 40000},
         {nullptr, 40000, 50000}},
        [&] {
            // Taken before the first pointing, while the box still shows the player's squadron.
            resting = mnu.area.lines;
            for (const void* unit : {static_cast<const void*>(enemy), static_cast<const void*>(laterEnemy),
                                     static_cast<const void*>(dim), static_cast<const void*>(known),
                                     static_cast<const void*>(tanks), static_cast<const void*>(unseen)})
                shown.push_back(placed(unit));
        });
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, true, false}))
        << "50 first at its airfield, 20 later, 10, 31, ground 30, ground 10";
    // Five lines are needed before begin() + 5 below may be formed.
    ASSERT_GE(resting.size(), 5u);
    EXPECT_EQ(Strings(resting.begin(), resting.begin() + 5),
              (Strings{"Unit: 3 Sqn", "Base: Area001", "Aircraft: Test Jet", "Strength: 4", "Supply: 75 %"}))
        << "the resting box of the player's squadron";
    EXPECT_NE(std::find(resting.begin(), resting.end(), "Assigned mission"), resting.end());
    ASSERT_EQ(boxes.size(), 6u);
    // The figures fit an addition of strength times (100 - intelligence) percent: 12 at 50 gains 6
    // and makes 18, shown as 20+; 12 at 80 gains 2.4 and makes about 14, shown as 10+. Better
    // intelligence thus gives the smaller figure here.
    const struct {
        const char* name;
        const char* aircraft;
        const char* strength;
    } squadron[] = {{"Unit: unidentified", "Aircraft: Test Jet", "Strength: 20+ (estimated)"},
                    {"Unit: Red Wing", "Aircraft: Test Jet", "Strength: 10+ (estimated)"},
                    {"Unit: unidentified", "Aircraft: unknown", "Strength: unknown"}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(boxes[static_cast<size_t>(i)],
                  (Strings{"Enemy air unit", "", squadron[i].name, "Base: Area002", squadron[i].aircraft,
                           squadron[i].strength, "", "Remarks: none"}))
            << i;
    EXPECT_EQ(boxes[3], (Strings{"Enemy ground unit", "", "Unit: unidentified", "Position: Area003",
                                 "Type: Test Tank", "Strength: 100 % (estimated)", "", "Remarks: none"}))
        << "60 of 100 at 30: 60 + 42 = 102 in effect, at most 100";
    EXPECT_NE(std::find(boxes[4].begin(), boxes[4].end(), "Type: unknown"), boxes[4].end());
    EXPECT_NE(std::find(boxes[4].begin(), boxes[4].end(), "Strength: unknown"), boxes[4].end());
    // front() and back() need at least one line.
    ASSERT_FALSE(boxes[5].empty());
    EXPECT_EQ(boxes[5].front(), "Friendly ground unit");
    EXPECT_EQ(boxes[5].back(), "Offensive against Area003");
}

}  // namespace
}  // namespace screenstest
