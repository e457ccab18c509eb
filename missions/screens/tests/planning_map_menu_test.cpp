// The planning map in menu runs: the menu manager loads a map menu whose code is the screen-link
// module of place 3 (Planninglink), which takes the screen from mission control (MSN); the level
// images, the information box and the zoom buttons are the manager's own items, the texts come from
// the text manager (LexiconA) and the sample's text files, the display is Surfacedev on a headless
// window and the pointer Inputdev fed from input-script lines. The theatre is the mission fixture's.
// Stacked flights cycled both ways, the boxes of an enemy by what is known and of a waypoint in both
// units, panning at an edge and back, and the zoom buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/tests/screens_fixture.h"
#include "missions/core/mission_records.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/screens/planning_map_screen.h"
#include "missions/screens/tests/planning_map_menu.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "testing/recording_msn.h"
#include "testing/terrain_double.h"

namespace screenstest {
namespace {

using planningtest::plainBmp;

class PlanningMapMenuTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        if (HasFatalFailure()) return;
        core.install(std::string(GAME_MODULE_DIR) + "/Planninglink.so");
        for (const char* table : {"PlanningMapScreen.str", "MissionType.str", "WaypointType.str"})
            core.install(std::string(GAME_MODULE_DIR) + "/" + table);
        txt = core.acquire<TxtInterface>("TXT");
        ASSERT_NE(txt, nullptr);
        screen = std::make_unique<PlanningMapScreen>(PlanningMapServices{&fx.control, txt, &fx.types});
        msn.planningMapScreen = screen.get();
        ASSERT_EQ(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);

        core.dir.write("Map1.bmp", plainBmp(200, 200, 0x20, 0x40, 0x60));
        core.dir.write("Map2.bmp", plainBmp(400, 400, 0x20, 0x40, 0x60));
        core.dir.write("Icon.bmp", plainBmp(10, 10, 0, 0xFF, 0));
        core.dir.write("Mark.bmp", plainBmp(14, 14, 0xFF, 0xFF, 0xFF));
        terrain.entry.folder = folder;
        terrain.entry.FilenameFormat = format;
        terrain.entry.Width = 10000.0f;
        terrain.entry.Height = 10000.0f;
        terrain.entry.NumZoomLevels = 2;
        terrain.terSelectTerrain("FAKE");
        fx.control.ter = &terrain;
        // The map menu in a file of its own, as the sample's: [MapData] is read from the menu's own file.
        writeMenus();
        core.dir.write("Map.ini", planningtest::mapMenuFile(100, 80, {200, 400}));

        // Areas: 0 the player's base, 1 the target, 2 an enemy airfield. The map opens centred between
        // base and target, on (3000, 3000): the view shows x 500..5500, y 1000..5000 at 50 m a pixel.
        fx.buildTheatre(
            {{{}, 2000.0, 2000.0, "FRIENDLY"}, {{}, 4000.0, 4000.0, "ENEMY"}, {{}, 4500.0, 3500.0, "ENEMY"}});
        flight = addFlight("FRIENDLY", 2, 0);
        std::strncpy(flight->name, "Lance", sizeof flight->name);
        flight->position[0] = flight->position[1] = 2000.0;
        fx.control.missionData.playerMissionIndex = 0;
        std::strncpy(fx.control.missionData.name, "Dawn Raid", sizeof fx.control.missionData.name);
        fx.control.missionData.header.startDate.year = 1990;
        typeRecord.missionData.serviceStartYear = 1989;
        std::strncpy(typeRecord.fullName, "Test Jet", sizeof typeRecord.fullName);
        fx.types.types[0].record = &typeRecord;
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& line : core.log.lines) std::fprintf(stderr, "log: %s\n", line.c_str());
        ScreensTest::TearDown();
        core.im().imUnregisterInterface("MSN");
        if (txt != nullptr) core.release("TXT", txt);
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
    void addWaypoint(int16_t command, double x, double y, double altitude, float speed) {
        MissionWaypoint& w = flight->waypoints[flight->waypointCount++];
        w.command = command;
        w.position[0] = x, w.position[1] = y, w.position[2] = altitude;
        w.speed = speed;
    }
    // The pointer onto a map point at the current level.
    void pointAt(double x, double y) {
        const double p[3] = {x, y, 0.0};
        int32_t s[2] = {};
        ASSERT_NE(screen->currentLevel(), nullptr);
        screen->currentLevel()->toScreen(p, s);
        mouseTo(s[0], s[1]);
    }
    bool boxHas(const std::string& line) const {
        return std::find(mnu.area.lines.begin(), mnu.area.lines.end(), line) != mnu.area.lines.end();
    }
    // Steps one a frame from the fifth on; the run ends three frames after the last.
    void runFrames(const std::vector<std::function<void()>>& steps) {
        actions.clear();
        for (size_t i = 0; i < steps.size(); ++i) at(5 + static_cast<int>(i), steps[i]);
        pumpLimit = 8 + static_cast<int>(steps.size());
        run("Map");
    }

    testkit::RecordingMsn msn;
    testkit::FakeTerrain terrain;
    char folder[260] = ".";
    char format[32] = "Map%d.bmp";
    missiontest::MissionFixture fx{core.dir};
    AircraftMissionRecord* flight = nullptr;
    AircraftTypeRecord typeRecord;
    TxtInterface* txt = nullptr;
    std::unique_ptr<PlanningMapScreen> screen;
};

// Two friendly flights stacked on the player's at the base: left presses cycle them one way, right
// presses the other; the enemy's and the waypoint's boxes in the sample's words.
TEST_F(PlanningMapMenuTest, StackedFlightsCycleBothWaysAndTheBoxesUseTheSampleTexts) {
    AircraftMissionRecord* a = addFlight("FRIENDLY", 2, -1);
    AircraftMissionRecord* b = addFlight("FRIENDLY", 4, -1);
    AircraftMissionRecord* enemy = addFlight("ENEMY", 12, 2);
    addWaypoint(0, 5000.0, 3000.0, 1234.0, 200.0f);
    flight->waypoints[0].loiterTime = 3725.4f;
    std::vector<void*> hovered;
    std::vector<std::string> playerBox, enemyBox, waypointBox;
    auto noteHover = [&] {
        hovered.push_back(screen->hoverIcon() != nullptr ? screen->hoverIcon()->owner : nullptr);
    };
    std::vector<std::function<void()>> steps = {[&] { playerBox = mnu.area.lines; },
                                                [&] { pointAt(2000.0, 2000.0); }, [] {}, noteHover};
    for (const char* tap :
         {"mouse tap 0", "mouse tap 0", "mouse tap 0", "mouse tap 1", "mouse tap 1", "mouse tap 1"}) {
        steps.push_back([this, tap] { inject(tap); });
        steps.push_back([] {});
        steps.push_back(noteHover);
    }
    steps.push_back([&] { pointAt(4500.0, 3500.0); });
    steps.push_back([] {});
    steps.push_back([&] { enemyBox = mnu.area.lines; });
    steps.push_back([&] { pointAt(5000.0, 3000.0); });
    steps.push_back([] {});
    steps.push_back([&] { waypointBox = mnu.area.lines; });
    runFrames(steps);

    EXPECT_EQ(hovered, (std::vector<void*>{flight, a, b, flight, b, a, flight}));
    ASSERT_FALSE(playerBox.empty());
    EXPECT_EQ(playerBox.front(), "Dawn Raid") << "the player's flight while nothing is hovered";
    EXPECT_NE(std::find(playerBox.begin(), playerBox.end(), "Callsign: Lance"), playerBox.end());
    for (const char* line : {"Enemy air unit", "Unit: unidentified", "Aircraft: Test Jet",
                             "Strength: 10+ (estimated)", "Remarks: none"})
        EXPECT_NE(std::find(enemyBox.begin(), enemyBox.end(), line), enemyBox.end()) << line;
    for (const char* line :
         {"Waypoint 1", "Command: Waypoint", "Altitude: 4000 ft", "Speed: 380 kn", "Loiter time: 01:02:05"})
        EXPECT_NE(std::find(waypointBox.begin(), waypointBox.end(), line), waypointBox.end()) << line;
    (void)enemy;
}

// What an enemy flight's box tells by its size, mission and the type's service year; a waypoint in
// metres and km/h once the option says so.
TEST_F(PlanningMapMenuTest, AnEnemysStrengthByWhatIsKnownAndAWaypointInMetres) {
    struct Case {
        int16_t size, missionType, serviceStart;
        const char* strength;
    } cases[] = {{4, 0, 1980, "Strength: unknown"},
                 {12, 0, 1989, "Strength: 10+ (estimated)"},
                 {12, 0, 1990, "Strength: unknown"},
                 {5, 4, 1980, "Strength: 5+ (estimated)"},
                 {17, 4, 1980, "Strength: 20+ (estimated)"}};
    AircraftMissionRecord* enemy = addFlight("ENEMY", 4, 2);
    addWaypoint(0, 5000.0, 3000.0, 1234.0, 200.0f);
    std::vector<std::vector<std::string>> boxes;
    std::vector<std::function<void()>> steps;
    for (const Case& c : cases) {
        steps.push_back([&, c] {
            enemy->size = c.size;
            enemy->missionType = c.missionType;
            typeRecord.missionData.serviceStartYear = c.serviceStart;
            pointAt(1000.0, 4500.0);  // away, so the enemy is hovered anew
        });
        steps.push_back([] {});
        steps.push_back([&] { pointAt(4500.0, 3500.0); });
        steps.push_back([] {});
        steps.push_back([&] { boxes.push_back(mnu.area.lines); });
    }
    runFrames(steps);
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].strength + std::string(" ") + std::to_string(cases[i].size));
        EXPECT_NE(std::find(boxes[i].begin(), boxes[i].end(), cases[i].strength), boxes[i].end())
            << ::testing::PrintToString(boxes[i]);
        EXPECT_EQ(boxes[i].back(), "Remarks: none");
    }

    dir.write("Options.ini", "[MiscOptions]\r\nDisplayUnit=1\r\n");
    OptInterface* opt = core.acquire<OptInterface>("OPT");
    ASSERT_NE(opt, nullptr);
    opt->optLoadOptions("Options.ini");
    std::vector<std::string> waypointBox;
    runFrames({[&] { pointAt(5000.0, 3000.0); }, [] {}, [&] { waypointBox = mnu.area.lines; }});
    for (const char* line : {"Altitude: 1200 m", "Speed: 710 km/h"})
        EXPECT_NE(std::find(waypointBox.begin(), waypointBox.end(), line), waypointBox.end()) << line;
    core.release("OPT", opt);
}

// A press on the empty map drags it: towards the left edge the view stops while the centre goes on,
// and back the view moves only once the centre is in range again. The zoom buttons change the level
// and are enabled while there is a level that way.
TEST_F(PlanningMapMenuTest, PanningAtAnEdgeAndBackAndTheZoomButtons) {
    int scrollAtStart = -1, scrollAtEdge = -1, scrollBackInRange = -1, scrollOnTheWayBack = -1;
    double beyond = 0.0, onTheWayBack = 0.0;
    int dragging = -1, draggingAfter = -1;
    std::vector<int> levels, zoomInEnabled, zoomOutEnabled;
    auto hotspot = [this](int id) {
        void* part = nullptr;
        manager.mnuGetItemInterface(id, kItemHotSpot, &part);
        return static_cast<MenuHotSpot*>(part);
    };
    auto noteZoom = [&] {
        levels.push_back(screen->levelIndex());
        zoomInEnabled.push_back(hotspot(9) != nullptr ? hotspot(9)->IsEnabled() : -1);
        zoomOutEnabled.push_back(hotspot(10) != nullptr ? hotspot(10)->IsEnabled() : -1);
    };
    std::vector<std::function<void()>> steps = {[&] {
                                                    scrollAtStart = screen->currentLevel()->scrollX;
                                                    mouseTo(15, 60);
                                                },
                                                [&] { inject("mouse down 0"); },
                                                [&] { dragging = screen->mapDragging(); }};
    for (int x = 25; x <= 105; x += 10) steps.push_back([this, x] { mouseTo(x, 60); });
    steps.push_back([&] {
        scrollAtEdge = screen->currentLevel()->scrollX;
        beyond = screen->mapCentre()[0];
    });
    for (int x = 95; x >= 85; x -= 10) steps.push_back([this, x] { mouseTo(x, 60); });
    steps.push_back([&] {
        scrollOnTheWayBack = screen->currentLevel()->scrollX;
        onTheWayBack = screen->mapCentre()[0];
    });
    for (int x = 75; x >= 15; x -= 10) steps.push_back([this, x] { mouseTo(x, 60); });
    steps.push_back([&] { scrollBackInRange = screen->currentLevel()->scrollX; });
    steps.push_back([&] { inject("mouse up 0"); });
    steps.push_back([&] { draggingAfter = screen->mapDragging(); });
    steps.push_back(noteZoom);
    for (int button : {9, 9, 10}) {
        steps.push_back([this, button] { mouseTo(button == 9 ? 40 : 110, 215); });
        // Pressed and released over a frame apart, as a hand does: the button reports on the release.
        steps.push_back([this] { inject("mouse down 0"); });
        steps.push_back([this] { inject("mouse up 0"); });
        steps.push_back([] {});  // the release seen; the button's event is handled a frame later
        steps.push_back([] {});
        steps.push_back(noteZoom);
    }
    runFrames(steps);

    EXPECT_EQ(scrollAtStart, 10) << "centred on x 3000 (pixel 60 of 200)";
    EXPECT_EQ(dragging, 1) << "a press on the empty map drags it";
    EXPECT_EQ(scrollAtEdge, 0) << "held at the left edge";
    EXPECT_LT(beyond, 0.0) << "the centre went on past the edge";
    EXPECT_EQ(scrollOnTheWayBack, 0) << "the view stays while the centre comes back";
    EXPECT_GT(onTheWayBack, beyond);
    EXPECT_GT(scrollBackInRange, 0) << "the view moves once the centre is back in range";
    EXPECT_EQ(draggingAfter, 0);
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(zoomInEnabled, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(zoomOutEnabled, (std::vector<int>{0, 1, 1, 0}));
}

}  // namespace
}  // namespace screenstest
