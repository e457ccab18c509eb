// The simplified radar and the warning receiver: one avnUpdate of the 128 x 128 scope picture in air
// search over 64 aircraft within the range (fade, 64 strobes with shadows, sweep, cursor; target:
// under 0.2 ms), and one warning-receiver draw over 64 aircraft and 256 ground units, a third of
// them searching, tracking or locking the owner, on a graphics engine that does nothing (target:
// under 20 us). The object manager is the OBJ double walking its objects in index order.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>

#include "avionics/Simplesensors/simple_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "objects/module_state.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/noop_services.h"

namespace {

class SimpleWorld {
public:
    SimpleWorld(int aircraftCount, int groundCount) {
        obj.objRegisterStatusFlag("AIR");
        obj.objRegisterStatusFlag("DETECTED");
        AvionicsServices& s = avionicsServices();
        s.obj = &obj;
        s.msn = &msn;
        s.gfx = &gfx;
        s.aircraftGroup = 0;
        s.landfixtureGroup = 1;
        objectModuleState().obj = &obj;
        statusFlagsInit();
        core.dir.write(
            "Simple.ini",
            "[TextureData]\nRadarTextureSize=128\nRWRTexture=Rwr.tga\n[RadarDisplay]\n"
            "FadeImageIntensity=0.8\nImageFadeTime=2.5\nNoiseLevel=0.05\nTargetStrobeSize=0.05\n"
            "StrobeIntensity=0.9\nTargetShadowIntensity=0.4\nRangeSetting[1]=40\nRangeUnit=KM\n"
            "SweepIntensity=0.6\nSweepRate=3.1\nAcquisitionSymbolHeight=0.06\n"
            "AcquisitionSymbolSize=0.08\nAcquisitionSymbolSpeed=1.2\n[RWR]\nAirSearchTexture=A.tga\n"
            "AirTrackTexture=B.tga\nAirLockTexture=C.tga\nGroundSearchTexture=D.tga\n"
            "GroundTrackTexture=E.tga\nGroundLockTexture=F.tga\nSearchPosition=0.7\nSearchSize=0.1\n");
        radar.start();
        radar.avnLoadAvionicsData("Simple.ini");
        const ObjectFlags flags = obj.objGetStatusFlags("AIR+DETECTED");
        for (int i = 0; i < aircraftCount + groundCount; ++i) {
            testkit::OrderedObject& o = objects.emplace_back();
            o.hasInfo = o.hasSensorTarget = true;
            o.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            const double bearing = 0.37 * i, distance = i == 0 ? 0.0 : 1000.0 + 140.0 * i;
            o.position =
                DVec3{50000 + distance * std::sin(bearing), 50000 + distance * std::cos(bearing), 2000};
            o.setObjectFlags(i < aircraftCount ? flags : obj.objGetStatusFlags("DETECTED"));
            o.trackState = i % 3 == 0 ? (i % 4) : 0;
            o.trackedObject = objectHandleMake(0, 0);
            o.radarSignal = 1.0f;
            obj.add(i < aircraftCount ? objectHandleMake(0, i) : objectHandleMake(1, i - aircraftCount), &o);
        }
        radar.avnSetOwnerObject(&objects[0]);
    }
    ~SimpleWorld() {
        radar.stop();
        objectModuleState().obj = nullptr;
        objectModuleState().status = ObjectStatusBits{};
        avionicsServices() = AvionicsServices{};
    }

    testkit::CoreBringup core;
    testkit::NoopMsn msn;  // every aircraft hostile
    testkit::NoopGfx gfx;
    testkit::FakeObj obj;
    SimpleAvionics radar;
    std::deque<testkit::OrderedObject> objects;
};

void BM_SimplePictureUpdate(benchmark::State& state) {
    SimpleWorld world(65, 0);
    world.radar.avnUpdate(0.02f);
    for (auto _ : state) world.radar.avnUpdate(0.02f);
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_SimplePictureUpdate)->Unit(benchmark::kMicrosecond);

void BM_WarningReceiverDraw(benchmark::State& state) {
    SimpleWorld world(65, 256);
    for (auto _ : state) {
        world.radar.avnDrawRadarDisplay();
        benchmark::DoNotOptimize(world.radar.avnUpdateRWRWarning());
    }
    state.SetItemsProcessed(state.iterations() * 320);
}
BENCHMARK(BM_WarningReceiverDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
