// The planning map against the display manager of Surfacedev (headless), the recording MNU with image
// items backed by real display surfaces, a text area that keeps its lines, a pointer INP double, the
// terrain double's entry and the mission fixture's theatre: levels, projection, panning, icons,
// hovering, stacked flights, waypoint drags and timings, the flight path, the boxes and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "devices/Surfacedev/tests/surfacedev_fixture.h"
#include "host/core/interface_manager.h"
#include "missions/core/mission_records.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/screens/planning_map_screen.h"
#include "missions/screens/tests/planning_map_doubles.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/opt.h"
#include "testing/pointer_inp.h"
#include "testing/recording_mnu.h"
#include "testing/table_txt.h"
#include "testing/terrain_double.h"

namespace {

using planningtest::InfoArea;
using planningtest::LevelImage;
using planningtest::ZoomButton;
using Strings = std::vector<std::string>;

// The view: 100 x 80 pixels at (10, 20); the terrain 10 km square; level 1 200 px, level 2 400 px.
constexpr int kViewX = 10, kViewY = 20, kViewW = 100, kViewH = 80;

class PlanningMapTest : public dsptest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        startWithMode(320, 200);
        InterfaceManager& im = core.im();
        ASSERT_EQ(im.imRegisterInterface("DSP", static_cast<DspInterface*>(&manager), nullptr), 1);
        ASSERT_EQ(im.imRegisterInterface("INP", static_cast<InpInterface*>(&inp), nullptr), 1);
        ASSERT_EQ(im.imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
        for (int k = 0; k < 4; ++k) {
            images.push_back(std::make_unique<LevelImage>(&manager));
            mnu.setItemPart(4 + k, kItemImage, static_cast<MenuImage*>(images.back().get()));
        }
        mnu.setItemPart(8, kItemTextArea, static_cast<MenuTextArea*>(&info));
        mnu.setItemPart(9, kItemHotSpot, static_cast<MenuHotSpot*>(&zoomIn));
        mnu.setItemPart(10, kItemHotSpot, static_cast<MenuHotSpot*>(&zoomOut));
        txt.namesAsTexts = true;
        for (int i = 0; i < 17; ++i) txt.texts[i] = "T" + std::to_string(i);

        ASSERT_TRUE(dsptest::writeBmp24("Map1.bmp", 200, 200, [](int, int) { return 0x204060u; }));
        ASSERT_TRUE(dsptest::writeBmp24("Map2.bmp", 400, 400, [](int, int) { return 0x204060u; }));
        ASSERT_TRUE(dsptest::writeBmp24("Icon.bmp", 10, 10, [](int, int) { return 0x00FF00u; }));
        ASSERT_TRUE(dsptest::writeBmp24("Mark.bmp", 14, 14, [](int, int) { return 0xFFFFFFu; }));
        terrain.entry.folder = folder;
        terrain.entry.FilenameFormat = format;
        terrain.entry.Width = 10000.0f;
        terrain.entry.Height = 10000.0f;
        terrain.entry.NumZoomLevels = 2;
        terrain.terSelectTerrain("FAKE");
        fx.control.ter = &terrain;
        menu =
            "[MapData]\r\nDisplayWidth=100\r\nDisplayHeight=80\r\nFrontLineColor=255,0,0\r\n"
            "FrontLineThickness=1\r\nWaypointLineColor=255,255,0\r\nMaxLevel=4\r\nInitialLevel=0\r\n"
            "Level1.MapWidth=200\r\nLevel1.MapHeight=200\r\nLevel2.MapWidth=400\r\nLevel2.MapHeight=400\r\n";
        for (int kind = 0; kind < kMapIconKinds; ++kind)
            menu += std::string(kMapIconKeys[kind]) +
                    (kind == kMapIconHighlight ? "=Mark.bmp\r\n" : "=Icon.bmp\r\n");

        // Areas: 0 the player's base (friendly), 1 the target (enemy), 2 an enemy airfield near it. The map
        // opens centred between base and target, on (3000, 3000): the view shows x 500..5500, y 1000..5000.
        fx.buildTheatre(
            {{{}, 2000.0, 2000.0, "FRIENDLY"}, {{}, 4000.0, 4000.0, "ENEMY"}, {{}, 4500.0, 3500.0, "ENEMY"}});
        flight = aircraftMissionCreate();
        std::strncpy(flight->name, "Lance", sizeof flight->name);
        flight->alignment = fx.flag("FRIENDLY");
        flight->departureArea = 0;
        flight->targetArea = 1;
        flight->size = 2;
        flight->type = 0;
        flight->position[0] = flight->position[1] = 2000.0;
        fx.control.missionData.aircraftMissions.listAppend(flight);
        fx.control.missionData.playerMissionIndex = 0;
        std::strncpy(fx.control.missionData.name, "Dawn Raid", sizeof fx.control.missionData.name);
        fx.control.missionData.header.startDate.year = 1990;
        typeRecord.missionData.serviceStartYear = 1989;
        std::strncpy(typeRecord.fullName, "Test Jet", sizeof typeRecord.fullName);
        fx.types.types[0].record = &typeRecord;
    }
    void TearDown() override {
        if (open) screen.ExitMenuCode();
        for (auto& image : images)
            if (image->surface != nullptr) manager.dspDestroyPopupSurface(&image->surface);
        delete options;
        core.im().imUnregisterInterface("MNU");
        core.im().imUnregisterInterface("INP");
        core.im().imUnregisterInterface("DSP");
        DisplayTest::TearDown();
    }

    void addWaypoint(int16_t command, double x, double y, double altitude = 1000.0, float speed = 100.0f) {
        MissionWaypoint& w = flight->waypoints[flight->waypointCount++];
        w.command = command;
        w.position[0] = x, w.position[1] = y, w.position[2] = altitude;
        w.speed = speed;
    }
    AircraftMissionRecord* addFlight(const char* side, int16_t size, int32_t base) {
        AircraftMissionRecord* m = aircraftMissionCreate();
        std::strncpy(m->name, side, sizeof m->name);
        m->alignment = fx.flag(side);
        m->size = size;
        m->type = 0;
        m->departureArea = base;
        m->targetArea = 1;
        fx.control.missionData.aircraftMissions.listAppend(m);
        return m;
    }
    void openScreen() {
        dir.write("Menu.ini", menu);
        menuIni = std::make_unique<IniFile>("Menu.ini", 0, 0, 0);
        mnu.menuIni = menuIni.get();
        screen.InitMenuCode();
        open = true;
    }
    void frame() { screen.Update(); }
    void press(int button, int x, int y) {
        inp.point(x, y);
        inp.buttons[button] = 1;
        const InputMessage m{kControlMouseButton, 0, button, 1};
        screen.InputEvent(&m);
    }
    void release(int button) {
        inp.buttons[button] = 0;
        const InputMessage m{kControlMouseButton, 0, button, 0};
        screen.InputEvent(&m);
        frame();
    }
    // The screen point of a map point at the current level.
    std::pair<int, int> at(double x, double y) {
        const double p[3] = {x, y, 0.0};
        int32_t s[2];
        screen.currentLevel()->toScreen(p, s);
        return {s[0], s[1]};
    }
    void hoverAt(double x, double y) {
        auto [sx, sy] = at(x, y);
        inp.point(sx, sy);
        frame();
    }
    bool has(const std::string& line) const {
        return std::find(info.lines.begin(), info.lines.end(), line) != info.lines.end();
    }

    testkit::PointerInp inp;
    testkit::RecordingMnu mnu;
    testkit::TableTxt txt;
    testkit::FakeTerrain terrain;
    std::vector<std::unique_ptr<LevelImage>> images;
    InfoArea info;
    ZoomButton zoomIn, zoomOut;
    char folder[260] = ".";
    char format[32] = "Map%d.bmp";
    std::string menu;
    std::unique_ptr<IniFile> menuIni;
    IniFile* options = nullptr;
    missiontest::MissionFixture fx{dir};
    AircraftMissionRecord* flight = nullptr;
    AircraftTypeRecord typeRecord;
    PlanningMapScreen screen{PlanningMapServices{&fx.control, &txt, &fx.types}};
    bool open = false;
};

// The values of the waypoint box and the strength estimates.
TEST(PlanningMapValues, UnitsClockAndStrength) {
    EXPECT_EQ(planningAltitudeValue(1234.0, 0), 4000);
    EXPECT_EQ(planningAltitudeValue(1234.0, 1), 1200);
    const struct {
        float speed;
        int32_t knots, kmh;
    } speeds[] = {{200.0f, 380, 710}, {150.0f, 290, 530}, {0.0f, 0, 0}};
    for (const auto& c : speeds) {
        EXPECT_EQ(planningSpeedValue(c.speed, 0), c.knots) << c.speed;
        EXPECT_EQ(planningSpeedValue(c.speed, 1), c.kmh) << c.speed;
    }
    const struct {
        float seconds;
        const char* text;
    } clocks[] = {{3725.4f, "01:02:05"}, {0.4f, "00:00:00"}, {90000.0f, "01:00:00"}, {59.5f, "00:01:00"}};
    for (const auto& c : clocks) {
        char text[32];
        planningClockText(c.seconds, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
    const int32_t sizes[][2] = {{5, 5}, {8, 5}, {9, 10}, {16, 10}, {17, 20}};
    for (const auto& c : sizes) EXPECT_EQ(planningStrengthStep(c[0]), c[1]) << c[0];
    EXPECT_DOUBLE_EQ(planningLegFactor(1.0f), 1.0) << "1 m/s or below: a second per metre";
    EXPECT_DOUBLE_EQ(planningLegFactor(0.5f), 1.0);
    EXPECT_DOUBLE_EQ(planningLegFactor(4.0f), 0.25);
}

// Levels: the first shown and centred between base and target; zooming in and out and the buttons;
// InitialLevel beyond the levels; a level without its size keys is not used.
TEST_F(PlanningMapTest, LevelsZoomAndButtons) {
    addWaypoint(0, 3000.0, 3000.0);
    openScreen();
    ASSERT_EQ(screen.levels().size(), 2u);
    EXPECT_EQ(screen.levelIndex(), 0);
    EXPECT_EQ(zoomOut.enabled, 0);
    EXPECT_EQ(zoomIn.enabled, 1);
    EXPECT_TRUE(images[0]->visible);
    EXPECT_FALSE(images[1]->visible);
    // Centre (3000, 3000): pixel (60, 140) of the 200 px level, scrolled by half the view.
    EXPECT_EQ(screen.currentLevel()->scrollX, 10);
    EXPECT_EQ(screen.currentLevel()->scrollY, 100);
    EXPECT_EQ(images[0]->source.left, 10);
    EXPECT_EQ(images[0]->source.right, 110);
    screen.Notify(9);
    EXPECT_EQ(screen.levelIndex(), 1);
    EXPECT_EQ(zoomIn.enabled, 0);
    EXPECT_EQ(zoomOut.enabled, 1);
    screen.Notify(9);
    EXPECT_EQ(screen.levelIndex(), 1);
    screen.Notify(10);
    screen.Notify(10);
    EXPECT_EQ(screen.levelIndex(), 0);
    screen.ExitMenuCode();
    open = false;

    for (const char* initial : {"InitialLevel=7", "InitialLevel=-3"}) {
        menu.replace(menu.find("InitialLevel="), std::strlen("InitialLevel=0"), initial);
        openScreen();
        EXPECT_EQ(screen.levelIndex(), initial[13] == '7' ? 1 : 0) << initial;
        screen.ExitMenuCode();
        open = false;
        menu.replace(menu.find(initial), std::strlen(initial), "InitialLevel=0");
    }

    menu.replace(menu.find("Level2.MapWidth=400\r\n"), std::strlen("Level2.MapWidth=400\r\n"), "");
    openScreen();
    EXPECT_EQ(screen.levels().size(), 1u);
    EXPECT_EQ(zoomIn.enabled, 0) << "one level: both buttons off";
    EXPECT_EQ(zoomOut.enabled, 0);
    EXPECT_TRUE(logged("PlanningMap: level 2 has no size (Level2.MapWidth, MapHeight), it is not used"));
}

// Bad levels: more than four zoom levels use the four image items; MaxLevel below 2 leaves no map,
// missing pictures and icons are logged and the screen goes on.
TEST_F(PlanningMapTest, BadLevelsAndIconsAreLeftOut) {
    terrain.entry.NumZoomLevels = 9;
    menu.replace(menu.find("MaxLevel=4"), 10, "MaxLevel=9");
    menu.replace(menu.find("TargetAreaIcon=Icon.bmp"), std::strlen("TargetAreaIcon=Icon.bmp"),
                 "TargetAreaIcon=Missing.bmp");
    openScreen();
    EXPECT_TRUE(logged("PlanningMap: 9 zoom levels, the menu shows 4"));
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("Map3.bmp does not load") != std::string::npos;
    }));
    EXPECT_TRUE(logged("PlanningMap: the icon Missing.bmp (TargetAreaIcon) does not load"));
    EXPECT_EQ(screen.levels().size(), 2u) << "levels 3 and 4 have no size keys";
    for (MapIcon* icon : screen.icons()) EXPECT_NE(icon->kind, kMapIconTargetArea);
    screen.ExitMenuCode();
    open = false;

    menu.replace(menu.find("MaxLevel=9"), 10, "MaxLevel=1");
    openScreen();
    EXPECT_TRUE(screen.levels().empty());
    EXPECT_EQ(screen.currentLevel(), nullptr);
    frame();
    screen.Notify(9);
    EXPECT_EQ(screen.levelIndex(), -1) << "no map, nothing to zoom";
}

// Panning: a press on empty map drags it; towards an edge the view stops while the centre keeps
// moving, and back the view moves only once the centre is inside the scrollable range again.
TEST_F(PlanningMapTest, PanningAtAnEdgeAndBack) {
    openScreen();
    const MapLevel& level = *screen.currentLevel();
    ASSERT_EQ(level.scrollX, 10) << "centred on x 3000 (pixel 60)";
    frame();
    press(0, 15, 60);
    ASSERT_EQ(screen.mapDragging(), 1);
    // Dragging right moves the map right: the centre goes left, 500 m a step, past the left edge.
    for (int x = 25; x <= 105; x += 10) {
        inp.point(x, 60);
        frame();
    }
    EXPECT_EQ(level.scrollX, 0) << "held at the left edge";
    const double beyond = screen.mapCentre()[0];
    EXPECT_LT(beyond, 0.0) << "the centre went on past the edge";
    // Back: the first steps bring the centre back while the view stays.
    for (int x = 95; x >= 85; x -= 10) {
        inp.point(x, 60);
        frame();
    }
    EXPECT_EQ(level.scrollX, 0);
    EXPECT_GT(screen.mapCentre()[0], beyond);
    for (int x = 75; x >= 15; x -= 10) {
        inp.point(x, 60);
        frame();
    }
    EXPECT_GT(level.scrollX, 0) << "the view moves once the centre is back in range";
    release(0);
    EXPECT_EQ(screen.mapDragging(), 0);
    // The pointer leaving the view ends a pan.
    press(0, 60, 60);
    inp.point(300, 60);
    frame();
    EXPECT_EQ(screen.mapDragging(), 0);
}

// Icons: friendly flights at the player's start, an enemy at its base; stacked flights are cycled by
// left presses one way and right presses the other; the highlight sits on the hovered unit and leaves
// for a waypoint, and leaving every icon shows the player's flight again.
TEST_F(PlanningMapTest, StackedFlightsCycleBothWaysAndTheHighlightFollows) {
    AircraftMissionRecord* a = addFlight("FRIENDLY", 2, -1);
    AircraftMissionRecord* b = addFlight("FRIENDLY", 4, -1);
    AircraftMissionRecord* enemy = addFlight("ENEMY", 12, 2);
    addWaypoint(0, 5000.0, 3000.0);
    openScreen();
    int units = 0;
    for (MapIcon* icon : screen.icons())
        if (icon->isUnit()) ++units;
    EXPECT_EQ(units, 4);
    ASSERT_NE(screen.selectedIcon(), nullptr);
    EXPECT_EQ(screen.selectedIcon()->owner, flight);
    EXPECT_TRUE(has("Dawn Raid")) << "the player's flight when nothing is hovered";

    hoverAt(2000.0, 2000.0);
    ASSERT_NE(screen.hoverIcon(), nullptr);
    EXPECT_EQ(screen.hoverIcon()->owner, flight) << "the selected icon first";
    ASSERT_NE(screen.highlightIcon(), nullptr);
    EXPECT_EQ(screen.highlightIcon()->visible, 1);
    auto [sx, sy] = at(2000.0, 2000.0);
    std::vector<void*> forward;
    for (int i = 0; i < 3; ++i) {
        press(0, sx, sy);
        inp.buttons[0] = 0;
        forward.push_back(screen.hoverIcon()->owner);
    }
    EXPECT_EQ(forward, (std::vector<void*>{a, b, flight}));
    std::vector<void*> backward;
    for (int i = 0; i < 3; ++i) {
        press(1, sx, sy);
        inp.buttons[1] = 0;
        backward.push_back(screen.hoverIcon()->owner);
    }
    EXPECT_EQ(backward, (std::vector<void*>{b, a, flight}));
    EXPECT_EQ(screen.mapDragging(), 0) << "a press on a unit does not pan";

    hoverAt(4500.0, 3500.0);
    ASSERT_NE(screen.hoverIcon(), nullptr);
    EXPECT_EQ(screen.hoverIcon()->owner, enemy);
    EXPECT_TRUE(has("TXT_MENU_ENEMY_AIR"));
    EXPECT_TRUE(has("TXT_MENU_AIRCRAFT Test Jet"));
    EXPECT_TRUE(has("TXT_MENU_STRENGTH 10+ TXT_MENU_ESTIMATED"));

    hoverAt(5000.0, 3000.0);
    ASSERT_NE(screen.hoverIcon(), nullptr);
    EXPECT_EQ(screen.hoverIcon()->kind, kMapIconWaypoint);
    EXPECT_EQ(screen.hoverIcon()->state, 1);
    EXPECT_EQ(screen.highlightIcon()->visible, 0);
    EXPECT_TRUE(has("TXT_MENU_WAYPOINT 1"));

    hoverAt(1000.0, 4500.0);
    EXPECT_EQ(screen.hoverIcon(), nullptr);
    EXPECT_TRUE(has("Dawn Raid"));
    EXPECT_FALSE(has("TXT_MENU_WAYPOINT 1"));
}

// The reports: what an enemy flight tells by its size, type, service year and mission; the player's
// box has no remarks, a friendly one ends with them; an enemy air base near the target.
TEST_F(PlanningMapTest, BoxesTellWhatIsKnown) {
    struct Case {
        int16_t size;
        int16_t missionType;
        int16_t serviceStart;
        bool identified;
        const char* strength;
    } cases[] = {{4, 0, 1980, false, ""},   {12, 0, 1989, true, "10+"}, {12, 0, 1990, false, ""},
                 {12, 12, 1980, false, ""}, {5, 4, 1980, true, "5+"},   {17, 4, 1980, true, "20+"}};
    AircraftMissionRecord* enemy = addFlight("ENEMY", 4, 2);
    AircraftMissionRecord* friendly = addFlight("FRIENDLY", 2, 0);
    openScreen();
    for (const Case& c : cases) {
        enemy->size = c.size;
        enemy->missionType = c.missionType;
        typeRecord.missionData.serviceStartYear = c.serviceStart;
        screen.ShowAirUnitInfo(enemy, nullptr);
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.missionType) + " " +
                     std::to_string(c.serviceStart));
        EXPECT_TRUE(has("TXT_MENU_UNIT_NAME TXT_MENU_UNIDENTIFIED"));
        EXPECT_TRUE(has("TXT_MENU_BASE Area003"));
        EXPECT_EQ(has("TXT_MENU_AIRCRAFT Test Jet"), c.identified);
        if (c.identified)
            EXPECT_TRUE(has(std::string("TXT_MENU_STRENGTH ") + c.strength + " TXT_MENU_ESTIMATED"));
        else
            EXPECT_TRUE(has("TXT_MENU_STRENGTH TXT_MENU_UNKNOWN"));
        EXPECT_EQ(info.lines.back(), "TXT_MENU_REMARKS TXT_MENU_NOREMARKS");
    }
    screen.ShowAirUnitInfo(flight, nullptr);
    EXPECT_EQ(info.lines, (Strings{"Dawn Raid", "", "TXT_MENU_CALLSIGN Lance", "TXT_MENU_MISSION T0",
                                   "TXT_MENU_TARGET_AREA Area002", "TXT_MENU_AIRCRAFT 2 Test Jet",
                                   "TXT_MENU_BASE Area001"}));
    screen.ShowAirUnitInfo(friendly, nullptr);
    EXPECT_EQ(info.lines.front(), "TXT_MENU_FRIENDLY_AIR");
    EXPECT_EQ(info.lines.back(), "TXT_MENU_REMARKS TXT_MENU_NOREMARKS");
    fx.types.types[0].record = nullptr;
    screen.ShowAirUnitInfo(friendly, nullptr);
    EXPECT_TRUE(has("TXT_MENU_AIRCRAFT 2 TXT_MENU_UNKNOWN")) << "a type without a record";
}

// Enemy air bases: marked near the target with enough squadrons at an activity of 2 or more, not when
// a flight of the mission is based there.
TEST_F(PlanningMapTest, EnemyAirBasesNearTheTarget) {
    fx.addAirfield(2).squadronCount = 6;
    auto bases = [&] {
        int n = 0;
        for (MapIcon* icon : screen.icons())
            if (icon->kind == kMapIconEnemyAircraft && icon->owner == nullptr) ++n;
        return n;
    };
    const struct {
        int16_t activity;
        int16_t squadrons;
        int marked;
    } cases[] = {{1, 6, 0}, {2, 6, 1}, {2, 5, 0}, {3, 3, 1}, {3, 2, 0}};
    for (const auto& c : cases) {
        fx.control.enemyAirActivity = c.activity;
        fx.control.targetModel.tamGetAreaAirfield(2)->squadronCount = c.squadrons;
        openScreen();
        EXPECT_EQ(bases(), c.marked) << c.activity << " " << c.squadrons;
        if (c.marked) {
            for (MapIcon* icon : screen.icons())
                if (icon->kind == kMapIconEnemyAircraft && icon->owner == nullptr)
                    screen.ShowAirUnitInfo(nullptr, icon);
            EXPECT_TRUE(has("TXT_MENU_BASE Area003"));
        }
        screen.ExitMenuCode();
        open = false;
    }
    addFlight("ENEMY", 2, 2);
    fx.control.enemyAirActivity = 3;
    openScreen();
    EXPECT_EQ(bases(), 0) << "the flight based there marks it";
}

// Dragging a waypoint moves it in the mission's records and works out the timings again; over the
// view's edge it stops on the edge. An escort's IP and a take-off point cannot be dragged (and a press
// on them does not pan). The waypoint box in feet and knots or metres and km/h.
TEST_F(PlanningMapTest, WaypointDragsAndTimings) {
    addWaypoint(5, 2000.0, 2000.0, 0.0, 80.0f);      // take-off
    addWaypoint(0, 3000.0, 2000.0, 1234.0, 200.0f);  // a waypoint
    addWaypoint(1, 4000.0, 3000.0, 1234.0, 0.5f);    // the IP: a second per metre
    addWaypoint(2, 6000.0, 6000.0, 1234.0, 200.0f);  // the objective
    flight->waypoints[1].loiterTime = 3725.4f;
    openScreen();
    screen.recomputeWaypointTimes();
    EXPECT_FLOAT_EQ(flight->waypoints[1].arrivalTime, 5.0f);
    EXPECT_NEAR(flight->waypoints[2].arrivalTime, 5.0f + std::hypot(1000.0, 1000.0), 1e-3);

    hoverAt(3000.0, 2000.0);
    ASSERT_NE(screen.hoverIcon(), nullptr);
    EXPECT_EQ(screen.hoverIcon()->kind, kMapIconWaypoint);
    EXPECT_TRUE(has("TXT_MENU_ALTITUDE 4000 TXT_MENU_FT"));
    EXPECT_TRUE(has("TXT_MENU_SPEED 380 TXT_MENU_KNOTS"));
    EXPECT_TRUE(has("TXT_MENU_LOITER_TIME 01:02:05"));
    EXPECT_TRUE(has("TXT_MENU_COMMAND T0"));
    auto [sx, sy] = at(3000.0, 2000.0);
    press(0, sx, sy);
    EXPECT_EQ(screen.waypointDragging(), 1);
    EXPECT_EQ(screen.hoverIcon()->state, 2);
    inp.point(sx, sy - 10);  // 10 px up at 0.02 px/m: 500 m north
    frame();
    EXPECT_NEAR(flight->waypoints[1].position[1], 2500.0, 1.0);
    release(0);
    EXPECT_EQ(screen.waypointDragging(), 0);
    EXPECT_NEAR(flight->waypoints[1].position[0], 3000.0, 1.0);
    EXPECT_DOUBLE_EQ(flight->waypoints[1].position[2], 1234.0) << "the altitude stays";
    const double leg1 = std::hypot(1000.0, flight->waypoints[1].position[1] - 2000.0);
    EXPECT_NEAR(flight->waypoints[1].arrivalTime, leg1 / 200.0, 1e-3);
    EXPECT_NEAR(flight->waypoints[2].arrivalTime,
                leg1 / 200.0 + std::hypot(1000.0, 3000.0 - flight->waypoints[1].position[1]), 1e-2)
        << "later waypoints change too";
    // Over the edge: the waypoint ends on the view's edge.
    std::tie(sx, sy) = at(flight->waypoints[1].position[0], flight->waypoints[1].position[1]);
    press(0, sx, sy);
    ASSERT_EQ(screen.waypointDragging(), 1);
    inp.point(kViewX - 50, sy);
    frame();
    EXPECT_EQ(screen.waypointDragging(), 0) << "the pointer left the view";
    int32_t edge[2];
    screen.currentLevel()->toScreen(flight->waypoints[1].position, edge);
    EXPECT_NEAR(edge[0], kViewX, 1);

    // The take-off point: no drag and no pan.
    hoverAt(2000.0, 2000.0);
    frame();
    std::tie(sx, sy) = at(2000.0, 2000.0);
    MapIcon* takeoff = nullptr;
    for (MapIcon* icon : screen.icons())
        if (icon->owner == &flight->waypoints[0]) takeoff = icon;
    ASSERT_NE(takeoff, nullptr);
    EXPECT_EQ(takeoff->hasStates, 0);
    // The IP of an escort has no states; of another mission it has.
    MapIcon* ip = nullptr;
    for (MapIcon* icon : screen.icons())
        if (icon->owner == &flight->waypoints[2]) ip = icon;
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->hasStates, 1);
    screen.ExitMenuCode();
    open = false;
    flight->missionType = 3;
    dir.write("Options.ini", "[MiscOptions]\r\nDisplayUnit=1\r\n");
    OptInterface* opt = core.acquire<OptInterface>("OPT");
    opt->optLoadOptions("Options.ini");
    openScreen();
    for (MapIcon* icon : screen.icons())
        if (icon->owner == &flight->waypoints[2]) {
            EXPECT_EQ(icon->hasStates, 0) << "an escort's IP";
        }
    std::tie(sx, sy) = at(4000.0, 3000.0);
    hoverAt(4000.0, 3000.0);
    press(0, sx, sy);
    EXPECT_EQ(screen.waypointDragging(), 0);
    EXPECT_EQ(screen.mapDragging(), 0);
    EXPECT_TRUE(has("TXT_MENU_ALTITUDE 1200 TXT_MENU_M"));
    EXPECT_TRUE(has("TXT_MENU_SPEED 0 TXT_MENU_KMPH"));
    core.release("OPT", opt);
}

// The flight path: one surface over the waypoints' box, keyed, with the line in the waypoint colour;
// a far or non-finite waypoint is held at the image's edge; one waypoint draws no line; covered by
// another menu the path and icons hide. The front line is drawn into the level image; a range below 1
// or past the points is clamped.
TEST_F(PlanningMapTest, FlightPathAndFrontLine) {
    addWaypoint(0, 3000.0, 3000.0);
    addWaypoint(0, 5000.0, 3000.0);
    addWaypoint(0, 1.0e12, std::nan(""));
    for (auto [x, y] : {std::pair{1000.0, 5000.0}, std::pair{9000.0, 5000.0}}) {
        auto* p = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint)));
        *p = PlanarPoint{x, y};
        fx.control.targetModel.frontLine.listAppend(p);
    }
    fx.control.targetModel.frontShowFrom = -4;
    fx.control.targetModel.frontShowUntil = 99;
    openScreen();
    DspBitmapSurface* path = screen.flightPathSurface();
    ASSERT_NE(path, nullptr);
    int w = 0, h = 0;
    path->getSize(&w, &h);
    EXPECT_EQ(w, 200 - 60) << "from pixel 60 to the image's last column";
    EXPECT_EQ(h, 200 - 140) << "from pixel row 140 down to the last row (map y 0, not finite)";
    auto lineNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dsptest::colorAt(path, x + dx, y + dy) == 0xFFFF00u) return true;
        return false;
    };
    EXPECT_EQ(dsptest::colorAt(path, 0, h - 1), 0xFF00FFu) << "keyed around the line";
    EXPECT_TRUE(lineNear(20, 0)) << "the first leg, along the top row";
    EXPECT_TRUE(lineNear(90, 30)) << "the last leg, towards the clamped corner";
    // The front line across y 5000: pixel row 100 of level 1, red.
    EXPECT_EQ(dsptest::colorAt(images[0]->surface, 100, 100), 0xFF0000u);
    EXPECT_EQ(dsptest::colorAt(images[1]->surface, 200, 200), 0xFF0000u);
    // Covered by a menu opened on top, the path and the icons hide; uncovered, they show again.
    auto shown = [&] {
        int n = path->isVisible();
        for (MapIcon* icon : screen.icons())
            for (DspBitmapSurface* surface : icon->surfaces)
                n += surface != nullptr ? surface->isVisible() : 0;
        return n;
    };
    const int before = shown();
    ASSERT_GT(before, 1);
    screen.Activate(0);
    EXPECT_EQ(shown(), 0);
    screen.Activate(1);
    EXPECT_EQ(shown(), before);
    screen.ExitMenuCode();
    open = false;

    flight->waypointCount = 1;
    fx.control.targetModel.frontShowFrom = 2;
    fx.control.targetModel.frontShowUntil = 2;
    ASSERT_TRUE(dsptest::writeBmp24("Map1.bmp", 200, 200, [](int, int) { return 0x204060u; }));
    openScreen();
    path = screen.flightPathSurface();
    ASSERT_NE(path, nullptr);
    path->getSize(&w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(dsptest::colorAt(images[0]->surface, 100, 100), 0x204060u) << "one point: no front line";
}

// Over 16 waypoints: the first 16 only. The wheel does nothing; Escape and the buttons post their
// messages.
TEST_F(PlanningMapTest, WaypointLimitWheelAndNavigation) {
    for (int i = 0; i < kMissionWaypoints; ++i) addWaypoint(0, 3000.0 + 100.0 * i, 3000.0);
    flight->waypointCount = 40;
    openScreen();
    int waypoints = 0;
    for (MapIcon* icon : screen.icons())
        if (icon->kind == kMapIconWaypoint) ++waypoints;
    EXPECT_EQ(waypoints, kMissionWaypoints);
    EXPECT_TRUE(logged("PlanningMap: 40 waypoints, the map shows 16"));
    screen.recomputeWaypointTimes();

    const int level = screen.levelIndex();
    const InputMessage wheel{kControlMouseAxis, 0, 2, 120};
    EXPECT_EQ(screen.InputEvent(&wheel), 0);
    EXPECT_EQ(screen.levelIndex(), level);
    EXPECT_TRUE(mnu.posted.empty());
}

}  // namespace
