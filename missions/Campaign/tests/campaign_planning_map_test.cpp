// The campaign's planning map on the display manager of Surfacedev (headless), the recording MNU with
// the planning map's part doubles, the mission fixture's module values and a campaign engine whose
// forces the test fills: which units are placed and where, and what their boxes tell by intelligence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/Surfacedev/tests/surfacedev_fixture.h"
#include "host/core/interface_manager.h"
#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_planning_map.h"
#include "missions/Campaign/campaign_units.h"
#include "missions/core/mission_records.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/screens/tests/planning_map_doubles.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "testing/ground_types_double.h"
#include "testing/pointer_inp.h"
#include "testing/recording_mnu.h"
#include "testing/table_txt.h"
#include "testing/terrain_double.h"

namespace {

using Strings = std::vector<std::string>;

// The offsets, in metres, spread units that share one place: number 0 sits on it, the next eight
// surround it, and number 9 is back at the centre. The estimate goes to the next higher multiple
// of ten even from an exact one, so 60 gives 70, and it stops at 100.
TEST(CampaignPlanningMapValues, OffsetsAndGroundEstimates) {
    const double offsets[][2] = {{0, 0},     {6000, -6000}, {-6000, 6000}, {-6000, -6000}, {6000, 6000},
                                 {0, 12000}, {0, -12000},   {12000, 0},    {-12000, 0},    {0, 0}};
    for (int n = 0; n < 10; ++n) {
        // Started at 1 so that an expected 0 proves the function wrote the value and did not just
        // leave it alone.
        double dx = 1.0, dy = 1.0;
        campaignUnitIconOffset(n, dx, dy);
        EXPECT_EQ(dx, offsets[n][0]) << n;
        EXPECT_EQ(dy, offsets[n][1]) << n;
    }
    const int32_t estimates[][2] = {{60, 70}, {65, 70}, {0, 10}, {89, 90}, {90, 100}, {100, 100}};
    for (const auto& e : estimates) EXPECT_EQ(campaignGroundStrengthEstimate(e[0]), e[1]) << e[0];
}

// The theatre: area 0 the friendly airfield, 1 an enemy airfield, 2 an enemy town; 10 km square maps of
// 200 and 400 px, the view 100 x 80 at (10, 20).
class CampaignMapTest : public dsptest::DisplayTest {
protected:
    // The display mode is started first, then the interfaces are registered, then the menu's
    // parts, files and theatre are filled in. Nothing opens the screen here; each test adds its
    // units and then calls openScreen().
    void SetUp() override {
        DisplayTest::SetUp();
        startWithMode(320, 200);
        InterfaceManager& im = core.im();
        ASSERT_EQ(im.imRegisterInterface("DSP", static_cast<DspInterface*>(&manager), nullptr), 1);
        ASSERT_EQ(im.imRegisterInterface("INP", static_cast<InpInterface*>(&inp), nullptr), 1);
        ASSERT_EQ(im.imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
        image = std::make_unique<planningtest::LevelImage>(&manager);
        // The menu gets its map image as item 4 and its info box as item 8. The casts hand over
        // the interface part of each object, not the address of the whole double.
        mnu.setItemPart(4, kItemImage, static_cast<MenuImage*>(image.get()));
        mnu.setItemPart(8, kItemTextArea, static_cast<MenuTextArea*>(&info));
        // A key without a text of its own is answered with its name, so the expected boxes below
        // show which key the screen asked for. The offensive text is the exception: its %s lets a
        // test see the area name filled in.
        txt.namesAsTexts = true;
        txt.named["TXT_MENU_OFFENSIVE"] = "Attacking %s";
        // Has to agree with Level1.MapWidth and Level1.MapHeight in the menu file below. With a
        // terrain of 100,000 m across 400 px, a pixel is 250 m, and the 6,000 m between
        // neighbouring unit icons are 24 px, more than the 10 px of an icon bitmap.
        ASSERT_TRUE(dsptest::writeBmp24("Map1.bmp", 400, 400, [](int, int) { return 0x204060u; }));
        ASSERT_TRUE(dsptest::writeBmp24("Icon.bmp", 10, 10, [](int, int) { return 0x00FF00u; }));
        terrain.entry.folder = folder;
        terrain.entry.FilenameFormat = format;
        terrain.entry.Width = terrain.entry.Height = 100000.0f;
        terrain.entry.NumZoomLevels = 1;
        terrain.terSelectTerrain("FAKE");
        engine.ter = &terrain;
        std::string menu = "[MapData]\r\nDisplayWidth=100\r\nDisplayHeight=80\r\nMaxLevel=4\r\n"
                           "Level1.MapWidth=400\r\nLevel1.MapHeight=400\r\n";
        // Every icon kind gets an entry, all with the same bitmap, so the loop keeps up by itself
        // when a kind is added to kMapIconKeys and its count.
        for (int kind = 0; kind < kMapIconKinds; ++kind)
            menu += std::string(kMapIconKeys[kind]) + "=Icon.bmp\r\n";
        dir.write("Menu.ini", menu);
        menuIni = std::make_unique<IniFile>("Menu.ini", 0, 0, 0);
        // The menu double gets a bare pointer, so the file object is kept in a member for as long
        // as the test runs.
        mnu.menuIni = menuIni.get();

        // The theatre, in the engine's own model.
        theatretest::buildTheatre(engine.targetModel, {{}, {}, {}});
        const double places[3][2] = {{30000, 30000}, {60000, 60000}, {70000, 40000}};
        const char* sides[3] = {"FRIENDLY", "ENEMY", "ENEMY"};
        // Both alignment fields get the same flag, so the area starts on the side it was read
        // with. The order gives the names: index 2 appears as Area003.
        for (int i = 0; i < 3; ++i) {
            TargetAreaRecord& area = *engine.targetModel.areas.record(i);
            area.position[0] = places[i][0];
            area.position[1] = places[i][1];
            area.alignment = area.alignmentAsRead = fx.flag(sides[i]);
        }
        // Just the first two areas are airfields, linked from both ends: ownerArea leads to the
        // area and airfield back to the record.
        engine.targetModel.airfields.blockArrayAlloc(2);
        for (int i = 0; i < 2; ++i) {
            AirfieldRecord& airfield = *engine.targetModel.airfields.record(i);
            airfield.ownerArea = i;
            engine.targetModel.areas.record(i)->airfield = &airfield;
        }
        engine.playerAlignment = fx.flag("FRIENDLY");
        typeRecord.missionData.serviceStartYear = 1950;
        std::strncpy(typeRecord.fullName, "Test Jet", sizeof typeRecord.fullName);
        // Slot 0 is what the aircraftType 0 of the added squadrons refers to; the full name above
        // is the text expected in their boxes.
        fx.types.types[0].record = &typeRecord;
        grounds.add("Test Tank", 0, "", 0, 0, 0, 0);
        friendlyForce.alignment = fx.flag("FRIENDLY");
        enemyForce.alignment = fx.flag("ENEMY");
        // The alignments of both definitions are set above, before the forces are built on them.
        forces[0] = std::make_unique<CampaignForce>(&friendlyForce, CalendarDate{1990, 1, 1});
        forces[1] = std::make_unique<CampaignForce>(&enemyForce, CalendarDate{1990, 1, 1});

        // Departure, target, name and size all come back in the resting box: callsign Viper,
        // target Area003 and "4 Test Jet". As the first mission in the list it is the one
        // missionIndex 0 selects.
        flight = aircraftMissionCreate();
        std::strncpy(flight->name, "Viper", sizeof flight->name);
        flight->alignment = fx.flag("FRIENDLY");
        flight->departureArea = 0;
        flight->targetArea = 2;
        flight->size = 4;
        flight->position[0] = flight->position[1] = 30000.0;
        engine.missionData.aircraftMissions.listAppend(flight);
    }
    // Runs opposite to SetUp. The screen leaves its menu while display, pointer and menu are still
    // registered, the image's surface goes back to the manager that owns it, and only then are the
    // interfaces taken away and the base torn down.
    void TearDown() override {
        if (open) screen.ExitMenuCode();
        if (image->surface != nullptr) manager.dspDestroyPopupSurface(&image->surface);
        // Needed when a test never opened the screen. The engine is declared after the definitions
        // and so is destroyed first, which lets units go while the definitions they point at still
        // exist; left in the forces array they would outlive them.
        for (auto& force : forces)
            if (force != nullptr) engine.forces.push_back(std::move(force));
        core.im().imUnregisterInterface("MNU");
        core.im().imUnregisterInterface("INP");
        core.im().imUnregisterInterface("DSP");
        DisplayTest::TearDown();
    }

    // Add units before openScreen(), which empties forces[]. The order matters as well, because a
    // squadron's place around its airfield follows from how many came before it.
    CampaignAirUnit* addAirUnit(int side, const char* name, int32_t base, int32_t intelligence,
                                int32_t strength = 12) {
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
        CampaignAirUnit* raw = unit.get();
        forces[side]->airUnits.push_back(std::move(unit));
        // The unit holds a bare pointer to its definition, so the definition is kept here until
        // the fixture ends.
        definitions.push_back(std::move(def));
        return raw;
    }
    // The force argument of the unit stays null; the list it joins and the alignment in its
    // definition give the side. The maximum of 100 makes strength and percentage the same number.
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
    // Hands the forces to the engine before InitMenuCode, so the screen finds the units when it
    // places its icons. Call it once: a second call would push null forces. The flag tells
    // TearDown to leave the menu again.
    void openScreen() {
        for (auto& force : forces) engine.forces.push_back(std::move(force));
        screen.InitMenuCode();
        open = true;
    }
    // Null means that the unit was not placed, which the tests use as a result and not as an
    // error.
    MapIcon* iconOf(const void* owner) {
        for (MapIcon* icon : screen.icons())
            if (icon->owner == owner) return icon;
        return nullptr;
    }
    // Looks for a whole line, not for a part of one.
    bool has(const std::string& line) const {
        return std::find(info.lines.begin(), info.lines.end(), line) != info.lines.end();
    }

    missiontest::MissionFixture fx{dir};
    testkit::PointerInp inp;
    testkit::RecordingMnu mnu;
    testkit::TableTxt txt;
    testkit::FakeTerrain terrain;
    testkit::FakeGroundTypes grounds;
    std::unique_ptr<planningtest::LevelImage> image;
    planningtest::InfoArea info;
    char folder[8] = ".";
    char format[16] = "Map%d.bmp";
    std::unique_ptr<IniFile> menuIni;
    AircraftTypeRecord typeRecord;
    ForceDefinition friendlyForce{}, enemyForce{};
    std::unique_ptr<CampaignForce> forces[2];
    std::vector<std::unique_ptr<AirUnitDefinition>> definitions;
    std::vector<std::unique_ptr<GroundUnitDefinition>> groundDefinitions;
    AircraftMissionRecord* flight = nullptr;
    // Its place after the definitions decides the order of destruction: the engine, with the units
    // handed to it, goes first.
    CampaignEngine engine;
    // Built before SetUp runs, so it receives addresses of members whose contents are filled
    // later. They have to be declared above it, which also makes it the first of them to be
    // destroyed.
    CampaignPlanningMapScreen screen{PlanningMapServices{&engine, &txt, &fx.types}, &engine, &grounds};
    bool open = false;
};

// Friendly squadrons spread around their airfield, the player's last at the offset of the count; an
// enemy squadron by its intelligence: 10 never, 20 only as the first at its airfield, 31 always; an
// enemy ground unit from 11; a retired unit not at all.
TEST_F(CampaignMapTest, UnitsArePlacedByCountAndIntelligence) {
    CampaignAirUnit* first = addAirUnit(0, "1 Sqn", 0, 100);
    CampaignAirUnit* second = addAirUnit(0, "2 Sqn", 0, 100);
    // Added third but placed last. The three other active squadrons take the offsets 0, 1 and 2,
    // and the player gets number 3, (-6000, -6000), which leads from (30000, 30000) to (24000,
    // 24000).
    CampaignAirUnit* player = addAirUnit(0, "3 Sqn", 0, 100);
    player->playerFlag = 1;
    CampaignAirUnit* third = addAirUnit(0, "4 Sqn", 0, 100);
    CampaignAirUnit* retired = addAirUnit(0, "5 Sqn", 0, 100);
    // A retired squadron takes no number either: were it counted, the player would get offset 4
    // and stand at (36000, 36000).
    retired->retired = 1;
    CampaignAirUnit* firstEnemy = addAirUnit(1, "Red 20 first", 1, 20);
    CampaignAirUnit* laterEnemy = addAirUnit(1, "Red 20 later", 1, 20);
    CampaignAirUnit* dim = addAirUnit(1, "Red 10", 1, 10);
    // Enemy squadrons that stay hidden still use up a number. This one is the fourth at its
    // airfield and gets offset 3 although just one other is shown, so it stands at (54000, 54000).
    CampaignAirUnit* known = addAirUnit(1, "Red 31", 1, 31);
    // 11 and 10 lie on both sides of the limit for enemy ground units.
    CampaignGroundUnit* seen = addGroundUnit(1, "Red Tanks", 2, 11, 60);
    CampaignGroundUnit* unseen = addGroundUnit(1, "Red Guards", 2, 10, 60);
    // A friendly unit is placed even at intelligence 0. It stands exactly on the area although
    // squadrons are there too, so ground units do not continue the squadrons' count.
    CampaignGroundUnit* ours = addGroundUnit(0, "Blue Tanks", 0, 0, 60);
    openScreen();
    ASSERT_EQ(screen.playerUnit, player);
    // Asserted because the next line reads through the pointer. The player's own icon is the one
    // selected when the screen opens.
    ASSERT_NE(screen.selectedIcon(), nullptr);
    EXPECT_EQ(screen.selectedIcon()->owner, player);
    // Point and kind are read just for placed units; the zeros in the other rows are fillers.
    const struct {
        const void* owner;
        bool placed;
        double x, y;
        int32_t kind;
    } cases[] = {{first, true, 30000, 30000, kMapIconFriendlyAircraft},
                 {second, true, 36000, 24000, kMapIconFriendlyAircraft},
                 {third, true, 24000, 36000, kMapIconFriendlyAircraft},
                 {player, true, 24000, 24000, kMapIconFriendlyAircraft},
                 {retired, false, 0, 0, 0},
                 {firstEnemy, true, 60000, 60000, kMapIconEnemyAircraft},
                 {laterEnemy, false, 0, 0, 0},
                 {dim, false, 0, 0, 0},
                 {known, true, 54000, 54000, kMapIconEnemyAircraft},
                 {seen, true, 70000, 40000, kMapIconEnemyGround},
                 {unseen, false, 0, 0, 0},
                 {ours, true, 30000, 30000, kMapIconFriendlyGround}};
    for (const auto& c : cases) {
        MapIcon* icon = iconOf(c.owner);
        // Names the unit in a failure message. The cast back from a void pointer is right as long
        // as CampaignUnit lies at the start of both unit classes.
        SCOPED_TRACE(static_cast<const CampaignUnit*>(c.owner)->definition()->unitName);
        // Fatal, so that an icon missing against expectation is not read below.
        ASSERT_EQ(icon != nullptr, c.placed);
        if (!c.placed) continue;
        EXPECT_DOUBLE_EQ(icon->point[0], c.x);
        EXPECT_DOUBLE_EQ(icon->point[1], c.y);
        EXPECT_EQ(icon->kind, c.kind);
    }
}

// The boxes: an enemy squadron of 12 at intelligence 50 is 18 strong in effect, shown 20+; its name
// from 80; under 30 nothing of its type. The player's squadron rests without its header and with its
// assigned mission; a ground unit's estimate and its offensive.
TEST_F(CampaignMapTest, BoxesTellByIntelligence) {
    CampaignAirUnit* player = addAirUnit(0, "3 Sqn", 0, 100, 4);
    player->playerFlag = 1;
    // Links the squadron to the one flight made in SetUp; the lower half of the resting box comes
    // from it.
    player->missionIndex = 0;
    CampaignAirUnit* enemy = addAirUnit(1, "Red Wing", 1, 50, 12);
    CampaignGroundUnit* tanks = addGroundUnit(1, "Red Tanks", 2, 30, 60);
    CampaignGroundUnit* ours = addGroundUnit(0, "Blue Tanks", 0, 0, 60);
    ours->targetNodeArea = 2;
    openScreen();
    // Checked straight after opening, with nothing hovered. The strength of 4 is exact and has no
    // estimate mark, and the line with the side is absent.
    EXPECT_EQ(info.lines,
              (Strings{"TXT_MENU_UNIT_NAME 3 Sqn", "TXT_MENU_BASE Area001", "TXT_MENU_AIRCRAFT Test Jet",
                       "TXT_MENU_STRENGTH 4", "TXT_MENU_SUPPLY 75 %", "", "TXT_MENU_ASSIGNED_MISSION", "",
                       "TXT_MENU_CALLSIGN Viper", "TXT_MENU_MISSION ", "TXT_MENU_TARGET_AREA Area003",
                       "TXT_MENU_AIRCRAFT 4 Test Jet"}))
        << "the resting box of the player's squadron";

    const struct {
        int32_t intelligence;
        const char* name;
        const char* aircraft;
        const char* strength;
    } cases[] = {{50, "TXT_MENU_UNIDENTIFIED", "Test Jet", "TXT_MENU_STRENGTH 20+ TXT_MENU_ESTIMATED"},
                 {80, "Red Wing", "Test Jet", "TXT_MENU_STRENGTH 10+ TXT_MENU_ESTIMATED"},
                 {29, "TXT_MENU_UNIDENTIFIED", "TXT_MENU_UNKNOWN", "TXT_MENU_STRENGTH TXT_MENU_UNKNOWN"}};
    // The screen stays open while the value changes, so each call must read the intelligence anew
    // and not keep what it knew when the icons were placed. The base is told at all three values.
    for (const auto& c : cases) {
        enemy->intelligence = c.intelligence;
        screen.ShowAirUnitInfo(enemy, iconOf(enemy));
        EXPECT_EQ(info.lines,
                  (Strings{"TXT_MENU_ENEMY_AIR", "", std::string("TXT_MENU_UNIT_NAME ") + c.name,
                           "TXT_MENU_BASE Area002", std::string("TXT_MENU_AIRCRAFT ") + c.aircraft,
                           c.strength, "", "TXT_MENU_REMARKS TXT_MENU_NOREMARKS"}))
            << c.intelligence;
    }
    screen.ShowGroundUnitInfo(tanks, iconOf(tanks));
    EXPECT_EQ(info.lines, (Strings{"TXT_MENU_ENEMY_GROUND", "", "TXT_MENU_UNIT_NAME TXT_MENU_UNIDENTIFIED",
                                   "TXT_MENU_POSITION Area003", "TXT_MENU_TYPE Test Tank",
                                   "TXT_MENU_STRENGTH 100 % TXT_MENU_ESTIMATED", "",
                                   "TXT_MENU_REMARKS TXT_MENU_NOREMARKS"}))
        << "60 of 100 at 30: 60 + 42 = 102 in effect, at most 100";
    // 11 is enough for an icon, as the placing test shows, but not for type or strength.
    tanks->intelligence = 11;
    screen.ShowGroundUnitInfo(tanks, iconOf(tanks));
    EXPECT_TRUE(has("TXT_MENU_TYPE TXT_MENU_UNKNOWN"));
    EXPECT_TRUE(has("TXT_MENU_STRENGTH TXT_MENU_UNKNOWN"));
    screen.ShowGroundUnitInfo(ours, iconOf(ours));
    EXPECT_EQ(info.lines.front(), "TXT_MENU_FRIENDLY_GROUND");
    // A friendly unit shows its true 60 %; the estimate for enemies would have turned 60 into 70.
    EXPECT_TRUE(has("TXT_MENU_STRENGTH 60 %"));
    // The offensive takes a line of its own after the remarks heading, which then stands without a
    // text behind it.
    EXPECT_EQ(info.lines[info.lines.size() - 2], "TXT_MENU_REMARKS");
    EXPECT_EQ(info.lines.back(), "Attacking Area003");

    // Hovered, the player's squadron shows the friendly header.
    MapIcon* own = iconOf(player);
    ASSERT_NE(own, nullptr);
    // Goes through the hover path, unlike the direct calls above. The same squadron rested without
    // a header at opening, so the header here comes from being hovered.
    screen.setHoverIcon(own);
    EXPECT_EQ(info.lines.front(), "TXT_MENU_FRIENDLY_AIR");
    // Without a unit the box keeps just a blank line and the empty remarks; neither null may be
    // read.
    screen.ShowAirUnitInfo(nullptr, nullptr);
    EXPECT_EQ(info.lines, (Strings{"", "TXT_MENU_REMARKS TXT_MENU_NOREMARKS"}));
}

}  // namespace
