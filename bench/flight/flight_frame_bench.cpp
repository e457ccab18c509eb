// One displayed frame of the flight engine's frame routine over services that do nothing: the time
// and step bookkeeping, the per-frame updates handed out, the camera tracking the player, the scene
// drawn in its depth slices with the cockpit and the overlays. What is timed is the engine's own
// work per frame (target: well under 10 µs).
#include <benchmark/benchmark.h>

#include <string>

#include "flight/Aerodyn/flight_service.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/noop_services.h"

namespace {

class BenchGfx final : public testkit::NoopGfx {
public:
    int gfxInitialize(const DeviceSettings*, const EngineSettings*) override { return 1; }
    CameraObject* gfxCreateCamera(int) override { return &camera; }
    int gfxBeginScene() override { return 1; }
    testkit::NoopCamera camera;
};

class BenchClk final : public testkit::NoopClk {
public:
    uint32_t clkGetFrameMs() override { return 20; }
    float clkGetFrameSeconds() override { return 0.02f; }
};

class BenchTer final : public testkit::NoopTer {
public:
    int32_t terInitTerrainSystem(const TerrainDetailSettings*) override { return 1; }
};

class BenchMsn final : public testkit::NoopMsn {
public:
    int msnCreateMissionObjects() override { return 1; }
    int msnCanPause() override { return 1; }
};

class BenchFad final : public testkit::NoopFad {
public:
    int fadUpdate(int) override { return 1; }  // every fade over at once
};

// The flight engine loaded from a small start-up file onto the no-op services.
class FrameRig {
public:
    FrameRig() : core(testkit::CoreOptions().use(&app)) {
        core.dir.write("Flight.ini", "[Aerodyn]\r\nDeltaT=0.01\r\nMaxDeltaT=0.25\r\nShowCockpit=TRUE\r\n"
                                     "[GraphicsSettings]\r\nZBufferDepth=16\r\n");
        aerodyn::FlightServices s;
        s.gfx = &gfx;
        s.clk = &clk;
        s.obj = &obj;
        s.msn = &msn;
        s.ter = &ter;
        s.wld = &wld;
        s.snd = &snd;
        s.ctl = &ctl;
        s.vmg = &vmg;
        s.pts = &pts;
        s.env = &env;
        s.msg = &msg;
        s.spc = &spc;
        s.fad = &fad;
        flight.startWith(s);
        loaded = flight.load("Flight.ini");
    }
    ~FrameRig() {
        if (loaded) flight.unload();
        flight.stop();
    }

    testkit::FakeApp app;
    BenchGfx gfx;
    BenchClk clk;
    testkit::NoopObj obj;
    BenchMsn msn;
    BenchTer ter;
    testkit::NoopWld wld;
    testkit::NoopSnd snd;
    testkit::NoopCtl ctl;
    testkit::NoopVmg vmg;
    testkit::NoopPts pts;
    testkit::NoopEnv env;
    testkit::NoopMsg msg;
    testkit::NoopSpc spc;
    BenchFad fad;
    testkit::CoreBringup core;
    aerodyn::FlightService flight;
    int loaded = 0;
};

// A frame of two 0.01 s steps (0.02 s of frame time), after the first two frames that step nothing.
void BM_FlightFrame(benchmark::State& state) {
    FrameRig rig;
    if (!rig.loaded) {
        std::string why = "the flight did not load:";
        for (const std::string& line : rig.core.log.lines) why += " " + line;
        state.SkipWithError(why.c_str());
        return;
    }
    rig.flight.runFrame();
    rig.flight.runFrame();
    const int32_t before = rig.flight.frameCount();
    for (auto _ : state) rig.flight.runFrame();
    if (rig.flight.frameCount() - before != static_cast<int32_t>(state.iterations()))
        state.SkipWithError("frames were not run");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlightFrame);

}  // namespace
