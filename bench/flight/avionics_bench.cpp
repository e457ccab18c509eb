// The full radar's step: one avnUpdate in SEARCH over 64 aircraft of the group, half of them in the
// beam (each of those a line-of-sight test over the terrain double, a contact refreshed), and one
// TRACK step on a locked target (target for the search step: under 20 us). The object manager is
// the OBJ double walking its objects in index order; the terrain double (rolling ridges) tests
// segments every 2 km; the search step is also timed with every aircraft in sight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <string>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "graphics/engine/gfx_engine.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "objects/module_state.h"
#include "platform/d3d9/adapter_profile.h"
#include "platform/os/file.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/headless_device.h"
#include "testing/noop_services.h"
#include "testing/terrain_double.h"

namespace {

constexpr int kAircraft = 64;

// The world's line of sight is the terrain double's (clear everywhere without one).
class TerrainWld final : public testkit::NoopWld {
public:
    explicit TerrainWld(TerInterface* ground) : terrain(ground) {}
    int32_t wldTerrainQuery(const double a[3], const double b[3]) override {
        if (blind) return 0;
        return terrain != nullptr ? terrain->terLineOfSight(a, b) : 1;
    }
    TerInterface* terrain;
    bool blind = false;  // nothing is in sight
};

class RadarWorld {
public:
    RadarWorld() {
        terrain.segmentStep = 2000.0;
        terrain.height = [](double x, double y) {
            return static_cast<float>(200.0 + 150.0 * std::sin(x * 1e-3) * std::cos(y * 1e-3));
        };
        obj.objRegisterStatusFlag("AIR");
        obj.objRegisterStatusFlag("DETECTED");
        AvionicsServices& s = avionicsServices();
        s.obj = &obj;
        s.msn = &msn;
        s.wld = &wld;
        s.aircraftGroup = 0;
        s.avionicsOption = 2;
        objectModuleState().obj = &obj;
        statusFlagsInit();
        core.dir.write(
            "Radar.ini",
            "[AvionicsData]\nAvailableModes=SEARCH,ACQUISITION,TRACK\nRangeSetting[1]=40\nRangeUnit=KM\n"
            "MinReturn=0.5\nMinAltitude=300\nMaxAzimuthAngle=60\nMaxElevationAngle=60\n"
            "MinElevationAngle=-60\nScanPattern[1].BarElevation[1]=0\nScanPattern[1].ScanRate=0\n"
            "ScanPattern[1].ScanBeamAngle=20\nScanPattern[1].ScanArc=0\nSearchRangeSetting=1\n"
            "SearchStrength=1000\nSearchTargetTime=5\nTrackRangeSetting=1\nTrackStrength=1000\n"
            "AcquisitionTime=0.1\nAcquisitionSymbolSpeed=5\n");
        radar.start();
        radar.avnLoadAvionicsData("Radar.ini");
        // The owner at the middle of the terrain heading north; even indices ahead inside the 20-degree
        // beam, odd ones behind.
        for (int i = 0; i < kAircraft; ++i) {
            testkit::OrderedObject& o = aircraft.emplace_back();
            o.hasInfo = o.hasSensorTarget = true;
            o.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            o.setObjectFlags(obj.objGetStatusFlags("AIR+DETECTED"));
            const double ahead = (i % 2 == 0 ? 1.0 : -1.0) * (5000.0 + 400.0 * i);
            const double across = ahead * 0.1 * std::sin(i * 0.7);
            o.position =
                i == 0 ? DVec3{50000, 50000, 3000} : DVec3{50000 + across, 50000 + ahead, 2500.0 + 20.0 * i};
            o.floatValues[1] = static_cast<float>(o.position.z - 200.0);
            o.radarCrossSection = 5.0f;
            obj.add(objectHandleMake(0, i), &o);
        }
        radar.avnSetOwnerObject(&aircraft[0]);
    }
    ~RadarWorld() {
        radar.stop();
        objectModuleState().obj = nullptr;
        avionicsServices() = AvionicsServices{};
    }

    testkit::CoreBringup core;
    testkit::FakeTerrain terrain{100000.0f, 100000.0f};
    TerrainWld wld{&terrain};
    testkit::NoopMsn msn;
    testkit::FakeObj obj;
    RadarAvionics radar;
    std::deque<testkit::OrderedObject> aircraft;
};

// Argument 1: line of sight over the terrain double; 0: every aircraft in sight (the radar alone).
void BM_RadarSearchStep(benchmark::State& state) {
    RadarWorld world;
    if (state.range(0) == 0) world.wld.terrain = nullptr;
    world.radar.avnUpdate(0.02f);
    for (auto _ : state) world.radar.avnUpdate(0.02f);
    state.counters["contacts"] = world.radar.contactCount();
    state.SetItemsProcessed(state.iterations() * kAircraft);
}
BENCHMARK(BM_RadarSearchStep)->Arg(1)->Arg(0)->ArgName("terrain")->Unit(benchmark::kMicrosecond);

void BM_RadarTrackStep(benchmark::State& state) {
    RadarWorld world;
    world.radar.avnUpdate(0.02f);
    world.radar.avnHandleCommand(kAvionicsNextTarget);
    // The still beam refreshes the contact at every step, which sends the cursor after it again:
    // the search sees nothing while the cursor settles.
    world.wld.blind = true;
    for (int i = 0; i < 200 && !world.radar.cursorOnContact(); ++i) world.radar.avnUpdate(0.02f);
    world.wld.blind = false;
    world.radar.avnHandleCommand(kAvionicsLockSelected);
    for (int i = 0; i < 50 && world.radar.avnGetRadarMode() != kRadarTrack; ++i) world.radar.avnUpdate(0.02f);
    if (world.radar.avnGetRadarMode() != kRadarTrack) state.SkipWithError("no track");
    for (auto _ : state) world.radar.avnUpdate(0.02f);
    state.counters["tracking"] = world.radar.avnGetRadarMode() == kRadarTrack ? 1 : 0;
}
BENCHMARK(BM_RadarTrackStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- The scope picture

// The search over 64 aircraft ahead, every one in a beam as wide as the front hemisphere, so that the
// contact window holds 64 contacts; the sweep crosses 60 degrees a second over +-60. The picture is
// painted with the sample aircraft's SEARCH symbols (horizon bar, elevation strobe, B sweep with its
// trail and the ground clutter over the terrain double, dithered sweep, 64 target strobes,
// acquisition bars, azimuth cursor) with picture noise. Argument 0 leaves the symbol list empty (the
// search step and the fade alone); the picture's symbols cost the difference (target for the
// picture update: under 50 us).
// A graphics engine that only makes the radar's dynamic texture (so that the radar has its picture).
class TextureGfx final : public testkit::NoopGfx {
public:
    int gfxCreateTexture(int, int, int) override { return 1; }
    int gfxCreateRenderTarget(int, int, int) override { return -1; }
};

class PictureWorld {
public:
    // With a graphics engine the radar makes its textures there, with the sample's scope background
    // and horizon bar.
    explicit PictureWorld(bool symbols, GfxInterface* gfx = nullptr) {
        terrain.segmentStep = 2000.0;
        terrain.height = [](double x, double y) {
            return static_cast<float>(200.0 + 150.0 * std::sin(x * 1e-3) * std::cos(y * 1e-3));
        };
        obj.objRegisterStatusFlag("AIR");
        obj.objRegisterStatusFlag("DETECTED");
        AvionicsServices& s = avionicsServices();
        s.obj = &obj;
        s.msn = &msn;
        s.wld = &wld;
        s.ter = &terrain;
        s.gfx = gfx != nullptr ? gfx : &textures;
        s.aircraftGroup = 0;
        s.avionicsOption = 0;
        for (const char* image : {"RadarScope.tga", "RadarHorizonBar.tga"})
            std::filesystem::copy_file(std::string(AIRHOST_GAME_DIR) + "/" + image, core.dir.file(image));
        objectModuleState().obj = &obj;
        statusFlagsInit();
        const std::string list =
            symbols ? "Symbol[01]=HORIZON_LINE\nSymbol[02]=ELEVATION_STROBE\nSymbol[03]=B_SWEEP\n"
                      "Symbol[04]=DITHERED_B_SWEEP\nSymbol[05]=TARGET_SYMBOL\n"
                      "Symbol[06]=ACQUISITION_SYMBOL\nSymbol[07]=AZIMUTH_CURSOR\n"
                    : "";
        core.dir.write(
            "Radar.ini",
            "[AvionicsData]\nAvailableModes=SEARCH,ACQUISITION,TRACK\nRangeSetting[1]=80\n"
            "RangeUnit=KM\nMinReturn=0.5\nMaxAzimuthAngle=60\nScanPattern[1].BarElevation[1]=-3\n"
            "ScanPattern[1].ScanRate=60\nScanPattern[1].ScanBeamAngle=180\nScanPattern[1].ScanArc=60\n"
            "SearchRangeSetting=1\nSearchTargetTime=30\nTrackRangeSetting=1\n"
            "[TextureData]\nRadarTexture=RadarScope.tga\n[RadarDisplay]\nHorizonBarSize=0.3\n"
            "HorizonBarTexture=RadarHorizonBar.tga\nFadeImageIntensity=0.35\nImageFadeTime=1.2\n"
            "TargetFadeTime=30\n"
            "ElevationScale=30\nElevationStrobeSize=0.04\nTargetStrobeSize=0.06\n"
            "TargetShadowIntensity=0.4\nAcquisitionSymbolHeight=0.05\nAcquisitionSymbolSize=0.06\n"
            "NoiseLevel=0.05\nDitheredSweepIntensity=0.3\nDitheredSweepWidth=0.05\n"
            "AzimuthCursorIntensity=0.6\nGroundClutter=0.15\nDisplayLimitLeft=4\n"
            "DisplayLimitRight=123\nDisplayLimitTop=4\nDisplayLimitBottom=123\n"
            "[RadarDisplaySEARCH]\n" +
                list);
        radar.start();
        radar.avnLoadAvionicsData("Radar.ini");
        for (int i = 0; i <= kAircraft; ++i) {
            testkit::OrderedObject& o = aircraft.emplace_back();
            o.hasInfo = o.hasSensorTarget = true;
            o.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            o.setObjectFlags(obj.objGetStatusFlags("AIR+DETECTED"));
            const double ahead = 3000.0 + 900.0 * i, across = ahead * 0.8 * std::sin(i * 0.9);
            o.position =
                i == 0 ? DVec3{50000, 20000, 3000} : DVec3{50000 + across, 20000 + ahead, 2500.0 + 20.0 * i};
            o.floatValues[1] = 2000.0f;
            obj.add(objectHandleMake(0, i), &o);
        }
        radar.avnSetOwnerObject(&aircraft[0]);
        for (int i = 0; i < 20; ++i) radar.avnUpdate(0.02f);
    }
    ~PictureWorld() {
        radar.stop();
        objectModuleState().obj = nullptr;
        avionicsServices() = AvionicsServices{};
    }

    testkit::CoreBringup core;
    TextureGfx textures;
    testkit::FakeTerrain terrain{100000.0f, 100000.0f};
    TerrainWld wld{nullptr};
    testkit::NoopMsn msn;
    testkit::FakeObj obj;
    RadarAvionics radar;
    std::deque<testkit::OrderedObject> aircraft;
};

void BM_RadarSearchWithPicture(benchmark::State& state) {
    PictureWorld world(state.range(0) != 0);
    if (world.radar.picture() == nullptr) state.SkipWithError("no picture");
    for (auto _ : state) world.radar.avnUpdate(0.02f);
    state.counters["contacts"] = world.radar.contactCount();
}
BENCHMARK(BM_RadarSearchWithPicture)->Arg(0)->Arg(1)->ArgName("symbols")->Unit(benchmark::kMicrosecond);

// The picture's update alone over the same 64 contacts, the sweep standing where the last step left
// it (its trail and clutter then paint nothing).
void BM_RadarPictureUpdate(benchmark::State& state) {
    PictureWorld world(true);
    if (world.radar.picture() == nullptr) state.SkipWithError("no picture");
    for (auto _ : state) world.radar.updatePicture(0.02f);
    state.counters["contacts"] = world.radar.contactCount();
}
BENCHMARK(BM_RadarPictureUpdate)->Unit(benchmark::kMicrosecond);

// The radar texture drawn through the graphics engine on the headless device with one rasterizer
// thread: the picture into the dynamic texture, then background, picture and horizon bar into the
// render target, inside a scene (reported).
void BM_RadarDrawDisplay(benchmark::State& state) {
    plat::d3d9::setRasterThreadCount(1);
    gfxModuleState() = GfxModuleState();
    {
        GfxEngine engine;
        engine.engineModuleStart();
        const DeviceSettings s = testkit::headlessDeviceSettings(640, 480);
        const EngineSettings e{0, 0, 0, 2, 1};
        if (!engine.gfxInitialize(&s, &e)) {
            state.SkipWithError("no device");
            return;
        }
        {
            PictureWorld world(true, &engine);
            if (world.radar.avnGetRadarTexture() < 0) state.SkipWithError("no radar texture");
            for (auto _ : state) {
                engine.gfxBeginScene();
                world.radar.avnDrawRadarDisplay();
                engine.gfxEndScene();
            }
            world.radar.avnReleaseAvionics();
        }
        engine.gfxShutdown();
    }
    gfxModuleState() = GfxModuleState();
}
BENCHMARK(BM_RadarDrawDisplay)->Unit(benchmark::kMicrosecond);
