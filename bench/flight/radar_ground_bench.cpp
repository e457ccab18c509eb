// The full radar's ground modes: one avnUpdate in GROUND_MAP (range-azimuth picture) over rolling
// terrain with water to the west, 256 ground units of which about 10 lie in the swept beam (each a
// line of sight over the terrain double), and the mission target (target: under 0.5 ms); and one
// avnUpdate in TERRAIN_AVOIDANCE toward the same hills (target: under 0.2 ms). The terrain is the
// terrain double (segments tested every 50 m), not the sample theatre's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "objects/module_state.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/noop_services.h"
#include "testing/terrain_double.h"

namespace {

// Times single radar updates in a world built from test doubles around one owner object.
// GroundWorld points the process-wide avionics services and object module state at its own
// members, writes the radar's option file, places the owner and the ground units, and runs ten
// untimed updates. Each benchmark makes its own GroundWorld, confirms that the radar reached the
// state it wants to measure, and then times avnUpdate alone. The destructor takes the shared state
// back out before the members it points to are gone.
class GroundTextureGfx final : public testkit::NoopGfx {
public:
    int gfxCreateTexture(int, int, int) override { return 1; }
    int gfxCreateRenderTarget(int, int, int) override { return -1; }
};

class GroundSightWld final : public testkit::NoopWld {
public:
    // Answers from the terrain double, so sight lines and the TER service share one height
    // function. The pointer is not tested for null; GroundWorld sets it before the radar starts.
    int32_t wldTerrainQuery(const double a[3], const double b[3]) override {
        return terrain->terLineOfSight(a, b);
    }
    // Limits x and y to 0..99999, just inside the 100000 by 100000 terrain, and leaves z alone. It
    // returns 1 whether or not the point moved: x = 100500 becomes 99999.
    int wldClampToArea(double p[3]) override {
        p[0] = p[0] < 0 ? 0 : (p[0] > 99999 ? 99999 : p[0]);
        p[1] = p[1] < 0 ? 0 : (p[1] > 99999 ? 99999 : p[1]);
        return 1;
    }
    TerInterface* terrain = nullptr;
};

class GroundWorld {
public:
    explicit GroundWorld(bool terrainAvoidance) {
        terrain.segmentStep = 50.0;
        // Heights run from -80 to 320. Under the owner at (50000, 30000) the formula gives about
        // 185, so it sits some 1300 above the ground.
        terrain.height = [](double x, double y) {
            return static_cast<float>(120.0 + 200.0 * std::sin(x * 7e-4) * std::cos(y * 5e-4));
        };
        // The shore lies 8000 west of the owner, inside the 20 km range setting.
        terrain.water = [](double x, double) { return x < 42000.0 ? 1 : 0; };
        wld.terrain = &terrain;
        obj.objRegisterStatusFlag("GROUND");
        obj.objRegisterStatusFlag("DETECTED");
        AvionicsServices& s = avionicsServices();
        s.obj = &obj;
        s.msn = &msn;
        s.wld = &wld;
        s.ter = &terrain;
        s.gfx = &textures;
        s.aircraftGroup = 0;
        s.landfixtureGroup = 1;
        objectModuleState().obj = &obj;
        statusFlagsInit();
        core.dir.write(
            "Radar.ini",
            std::string("[AvionicsData]\nAvailableModes=GROUND_MAP,TERRAIN_AVOIDANCE\nStartMode=") +
                (terrainAvoidance ? "TERRAIN_AVOIDANCE" : "GROUND_MAP") +
                "\nRangeSetting[1]=20\nRangeUnit=KM\nGroundMapRangeSetting=1\n"
                "TerrainAvoidanceRangeSetting=1\nMinElevationAngle=-60\nMaxElevationAngle=20\n"
                "ScanPattern[1].ScanRate=60\nScanPattern[1].ScanBeamAngle=4\nScanPattern[1].ScanArc=60\n"
                "ClearanceDistance=150\nGroundSearchStrength=400\nMinReturn=1\n"
                "[RadarDisplay]\nMapBackgroundLevel=0.25\nMapHighlightLevel=0.8\nNoiseLevel=0.05\n"
                "StrobeIntensity=0.8\nFadeImageIntensity=0.35\nImageFadeTime=1.2\n"
                "[RadarDisplayGROUND_MAP]\nPPI=FALSE\n[RadarDisplayTERRAIN_AVOIDANCE]\nPPI=FALSE\n");
        radar.start();
        radar.avnLoadAvionicsData("Radar.ini");
        // A deque keeps its elements in place as it grows, so the addresses given to obj survive
        // the later emplace_back calls.
        testkit::OrderedObject& owner = objects.emplace_back();
        owner.hasInfo = true;
        owner.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        owner.position = DVec3{50000, 30000, 1500};
        obj.add(objectHandleMake(0, 0), &owner);
        // 256 ground units fanned over +-60 degrees ahead within 20 km.
        for (int i = 0; i < 256; ++i) {
            testkit::OrderedObject& o = objects.emplace_back();
            o.hasSensorTarget = true;
            // Four passes over 64 bearings, -1.046 to 1.014 rad, while the distance grows from
            // 2000 to 19850. Unit 64 is back at the first bearing, 6480 out.
            const double bearing = (i % 64 - 32) * 0.0327, distance = 2000.0 + 70.0 * i;
            o.position =
                DVec3{50000 + distance * std::sin(bearing), 30000 + distance * std::cos(bearing), 300.0};
            obj.add(objectHandleMake(1, i), &o);
        }
        radar.avnSetOwnerObject(&owner);
        for (int i = 0; i < 10; ++i) radar.avnUpdate(0.02f);
    }
    ~GroundWorld() {
        radar.stop();
        objectModuleState().obj = nullptr;
        objectModuleState().status = ObjectStatusBits{};
        avionicsServices() = AvionicsServices{};
    }

    testkit::CoreBringup core;
    GroundTextureGfx textures;
    testkit::FakeTerrain terrain{100000.0f, 100000.0f};
    GroundSightWld wld;
    testkit::NoopMsn msn;
    testkit::FakeObj obj;
    RadarAvionics radar;
    std::deque<testkit::OrderedObject> objects;
};

void BM_RadarGroundMapUpdate(benchmark::State& state) {
    GroundWorld world(false);
    // After SkipWithError the timing loop makes no passes.
    if (world.radar.groundPicture() == nullptr) state.SkipWithError("no ground picture");
    for (auto _ : state) world.radar.avnUpdate(0.02f);
}
BENCHMARK(BM_RadarGroundMapUpdate)->Unit(benchmark::kMicrosecond);

void BM_RadarTerrainAvoidanceUpdate(benchmark::State& state) {
    GroundWorld world(true);
    if (world.radar.mode() != kRadarTerrainAvoidance) state.SkipWithError("not in terrain avoidance");
    for (auto _ : state) world.radar.avnUpdate(0.02f);
}
BENCHMARK(BM_RadarTerrainAvoidanceUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
