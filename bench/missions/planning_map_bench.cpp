// The planning map on the display manager (800 x 600, headless): a frame of a map with 300 unit icons
// after a pan step (every icon placed again, then the hover search), and opening and closing the
// sample game's map (its three level pictures of Selkie Island and its fifteen icons) for a flight.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devices/Surfacedev/display_manager.h"
#include "host/core/interface_manager.h"
#include "missions/core/mission_records.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/screens/planning_map_screen.h"
#include "missions/screens/tests/planning_map_doubles.h"
#include "support/ini_file.h"
#include "support/interfaces/app.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/pointer_inp.h"
#include "testing/recording_mnu.h"
#include "testing/table_txt.h"
#include "testing/terrain_double.h"

namespace {

// The map's world: the display manager registered as DSP, the pointer as INP, the recording MNU with
// four level images, the box and the zoom buttons; a theatre of 20 areas and the player's flight.
struct MapRig {
    explicit MapRig(const std::string& gameFolder) {
        // The sample's menu names its pictures relative to the game folder.
        savedFolder = std::filesystem::current_path();
        std::filesystem::current_path(gameFolder);
        app.rect = WindowRect{0, 0, 800, 600};
        moduleGlobals().app = &app;
        manager.start();
        DisplayMode mode{32, 800, 600};
        manager.dspSetDisplayMode(&mode);
        InterfaceManager& im = core.im();
        im.imRegisterInterface("DSP", static_cast<DspInterface*>(&manager), nullptr);
        im.imRegisterInterface("INP", static_cast<InpInterface*>(&inp), nullptr);
        im.imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr);
        for (int k = 0; k < 4; ++k) {
            images.push_back(std::make_unique<planningtest::LevelImage>(&manager));
            images.back()->x = 24;
            images.back()->y = 64;
            mnu.setItemPart(4 + k, kItemImage, static_cast<MenuImage*>(images.back().get()));
        }
        mnu.setItemPart(8, kItemTextArea, static_cast<MenuTextArea*>(&info));
        mnu.setItemPart(9, kItemHotSpot, static_cast<MenuHotSpot*>(&zoomIn));
        mnu.setItemPart(10, kItemHotSpot, static_cast<MenuHotSpot*>(&zoomOut));
        txt.namesAsTexts = true;
        terrain.entry.folder = folder;
        terrain.entry.FilenameFormat = format;
        terrain.entry.Width = terrain.entry.Height = 32000.0f;
        terrain.entry.NumZoomLevels = 3;
        terrain.terSelectTerrain("FAKE");
        fx.control.ter = &terrain;
        menuIni = std::make_unique<IniFile>("PlanningMapMenu.ini", 0, 0, 0);
        mnu.menuIni = menuIni.get();

        std::vector<missiontest::AreaSetup> areas;
        for (int i = 0; i < 20; ++i)
            areas.push_back(
                {{}, 12000.0 + 400.0 * i, 12000.0 + 300.0 * (i % 7), i < 2 ? "FRIENDLY" : "ENEMY"});
        fx.buildTheatre(areas);
        flight = aircraftMissionCreate();
        flight->alignment = fx.flag("FRIENDLY");
        flight->departureArea = 0;
        flight->targetArea = 5;
        flight->position[0] = flight->position[1] = 12000.0;
        for (int i = 0; i < 8; ++i) {
            MissionWaypoint& w = flight->waypoints[flight->waypointCount++];
            w.command = 0;
            w.position[0] = 13000.0 + 700.0 * i;
            w.position[1] = 12500.0 + 500.0 * (i % 3);
            w.speed = 200.0f;
        }
        fx.control.missionData.aircraftMissions.listAppend(flight);
    }
    ~MapRig() {
        for (auto& image : images)
            if (image->surface != nullptr) manager.dspDestroyPopupSurface(&image->surface);
        core.im().imUnregisterInterface("MNU");
        core.im().imUnregisterInterface("INP");
        core.im().imUnregisterInterface("DSP");
        manager.stop();
        std::filesystem::current_path(savedFolder);
    }
    // Other flights: enemies at the theatre's bases.
    void addFlights(int count) {
        for (int i = 0; i < count; ++i) {
            AircraftMissionRecord* m = aircraftMissionCreate();
            m->alignment = fx.flag("ENEMY");
            m->departureArea = 2 + i % 18;
            m->size = 2;
            fx.control.missionData.aircraftMissions.listAppend(m);
        }
    }

    testkit::FakeApp app;
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    DisplayManager manager;
    testkit::PointerInp inp;
    testkit::RecordingMnu mnu;
    testkit::TableTxt txt;
    testkit::FakeTerrain terrain;
    std::vector<std::unique_ptr<planningtest::LevelImage>> images;
    planningtest::InfoArea info;
    planningtest::ZoomButton zoomIn, zoomOut;
    std::filesystem::path savedFolder;
    char folder[32] = "Terrain\\Selkie";
    char format[32] = "SelkieMap%d.bmp";
    std::unique_ptr<IniFile> menuIni;
    missiontest::MissionFixture fx{core.dir};
    AircraftMissionRecord* flight = nullptr;
};

// One frame of a map of 300 unit icons while it is panned: the pan step places every icon and the
// flight path again, then the hover search over the icons.
void BM_PlanningMapPanAndHoverFrame(benchmark::State& state) {
    MapRig rig(AIRHOST_GAME_DIR);
    rig.addFlights(299);
    PlanningMapScreen screen{PlanningMapServices{&rig.fx.control, &rig.txt, &rig.fx.types}};
    screen.InitMenuCode();
    screen.Notify(9);
    rig.inp.point(200, 300);
    rig.inp.buttons[0] = 1;
    const InputMessage press{kControlMouseButton, 0, 0, 1};
    screen.InputEvent(&press);
    int step = 0;
    for (auto _ : state) {
        rig.inp.point(200 + (step++ % 2 == 0 ? 3 : 0), 300);
        screen.Update();
        screen.updateHover();
    }
    state.counters["icons"] = static_cast<double>(screen.icons().size());
    screen.ExitMenuCode();
}
BENCHMARK(BM_PlanningMapPanAndHoverFrame)->Unit(benchmark::kMicrosecond);

// Opening the sample map (three level pictures up to 2048 px square, fifteen icons, the front line and
// the flight path) and closing it again.
void BM_PlanningMapOpenSample(benchmark::State& state) {
    MapRig rig(AIRHOST_GAME_DIR);
    rig.addFlights(6);
    PlanningMapScreen screen{PlanningMapServices{&rig.fx.control, &rig.txt, &rig.fx.types}};
    for (auto _ : state) {
        screen.InitMenuCode();
        screen.ExitMenuCode();
    }
    screen.InitMenuCode();
    state.counters["levels"] = static_cast<double>(screen.levels().size());
    state.counters["icons"] = static_cast<double>(screen.icons().size());
    screen.ExitMenuCode();
}
BENCHMARK(BM_PlanningMapOpenSample)->Unit(benchmark::kMillisecond);

}  // namespace
