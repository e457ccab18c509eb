// The frame of a flight through the real loop with a scripted clock: the fixed simulation step,
// the capped time, the first two frames, the depth slices, the cloud overlay, the map and the
// frame frozen while the window is inactive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flight/Aerodyn/tests/flight_rig.h"

namespace aerodyntest {
namespace {

// Runs a flight whose frames take the scripted times (the first two step nothing) and gives the
// steps of each frame from the third on.
std::vector<std::vector<float>> stepsOf(FlightRig& rig, const std::vector<float>& frames,
                                        const std::string& aerodyn, const char* zBuffer = nullptr) {
    rig.clk.frameTimes = frames;
    std::vector<size_t> marks;
    const int stepped = static_cast<int>(frames.size()) - 2;
    rig.ctl.onUpdate = [&] {
        marks.push_back(rig.obj.updates.size());
        if (static_cast<int>(marks.size()) >= stepped) rig.flt->fltEndFlight(1);
    };
    std::string text = flightText(aerodyn);
    if (zBuffer != nullptr) text.replace(text.find("ZBufferDepth=16"), 15, zBuffer);
    EXPECT_EQ(rig.run(text), 0);
    marks.push_back(rig.obj.updates.size());
    std::vector<std::vector<float>> out;
    for (size_t i = 0; i + 1 < marks.size(); ++i)
        out.emplace_back(rig.obj.updates.begin() + static_cast<long>(marks[i]),
                         rig.obj.updates.begin() + static_cast<long>(marks[i + 1]));
    return out;
}

// The operation names of the call lines from the last one named `from` to the end.
std::vector<std::string> lastFrom(const std::vector<std::string>& calls, const std::string& from) {
    size_t start = 0;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].compare(0, from.size(), from) == 0) start = i;
    std::vector<std::string> out;
    for (size_t i = start; i < calls.size(); ++i) out.push_back(calls[i].substr(0, calls[i].find(' ')));
    return out;
}

// A quit (the window closed) stays a quit when an end of the flight follows it in the same frame,
// as the host's end of a network flight can.
TEST(FlightFrame, AnEndAfterAQuitKeepsTheQuit) {
    FlightRig rig;
    rig.clk.frameTimes = {0.05f};
    rig.ctl.onUpdate = [&] {
        rig.flt->fltEndFlight(2);
        rig.flt->fltEndFlight(1);
    };
    EXPECT_EQ(rig.run(flightText("")), 1);
}

TEST(FlightFrame, AFrameCallsTheServicesInTheirOrder) {
    FlightRig rig;
    rig.withFlightModules();
    rig.msn.playerObject = 7;
    rig.vmg.views[0].insideView = 1;
    rig.obj.recordLoops = true;
    rig.clk.frameTimes = {0.05f};
    rig.ctl.onUpdate = [&] {
        rig.flt->fltEndFlight(1);
        for (auto* calls : {&rig.gfx.calls, &rig.env.calls, &rig.msn.calls, &rig.obj.calls, &rig.hud.calls,
                            &rig.snd.calls, &rig.pts.calls, &rig.com.calls, &rig.ter.calls})
            calls->clear();
    };
    EXPECT_EQ(rig.run(flightText("ShowCockpit=TRUE\r\n")), 0);
    // The third frame, from its step on: objects, mission, camera, listener, services, the scene in
    // slices, the cockpit, the overlays, presentation.
    EXPECT_EQ(
        lastFrom(rig.gfx.calls, "gfxSetCamera"),
        (std::vector<std::string>{
            "gfxSetCamera", "gfxBeginScene", "gfxSetLightingEnabled", "gfxSetFogEnabled", "gfxSetAntialias",
            "gfxSetShadowsEnabled", "gfxClearBackground", "gfxSetFPUControl",              // hand-off
            "gfxSetShadowsEnabled", "gfxSetupView", "gfxEnableLights", "gfxRenderMeshes",  // far
            "gfxClearZBuffer", "gfxRenderObjects",                                         // normal
            "gfxSetShadowsEnabled", "gfxClearZBuffer", "gfxRenderObjects", "gfxSetShadowsEnabled",  // near
            "gfxSetFogEnabled", "gfxSetupView", "gfxClearZBuffer", "gfxRenderMeshes",               // cockpit
            "gfxRenderMeshes", "gfxDisableLights", "gfxEndFrameStatistics", "gfxSetAntialias", "gfxSetupView",
            "gfxClearZBuffer", "gfxRenderMeshes", "gfxEndScene", "gfxPresent",
            // unloading
            "gfxReleaseCamera", "gfxReleaseCamera", "gfxShutdown"}));
    EXPECT_EQ(lastFrom(rig.env.calls, "envUpdate"),
              (std::vector<std::string>{"envUpdate", "envRenderBackground", "envRender", "envRenderOverlay",
                                        "envUnloadEnvironmentData"}));
    EXPECT_EQ(lastFrom(rig.obj.calls, "objUpdateObjects"),
              (std::vector<std::string>{"objUpdateObjects", "objRenderObjects", "objPostRenderObjects",
                                        "objRemoveDeadObjects", "objReleaseObjectTypes"}));
    EXPECT_EQ(lastFrom(rig.hud.calls, "hudSetViewPosition"),
              (std::vector<std::string>{"hudSetViewPosition", "hudSetViewOrientation", "hudDrawHUD",
                                        "hudReleaseHUD"}));
    EXPECT_EQ(lastFrom(rig.ter.calls, "terUpdateView"),
              (std::vector<std::string>{"terUpdateView", "terRender", "terCloseTerrain"}));
    EXPECT_EQ(lastFrom(rig.com.calls, "comUpdate"),
              (std::vector<std::string>{"comUpdate", "comRender", "comUnloadRadioMenu"}));
    EXPECT_EQ(lastFrom(rig.pts.calls, "ptsUpdate"),
              (std::vector<std::string>{"ptsUpdate", "ptsSetCameraPosition", "ptsSetCameraVelocity",
                                        "ptsSetCameraOrientation", "ptsSetWind", "ptsSetLightLevel",
                                        "ptsRender", "ptsUnloadSparkfxData"}));
}

TEST(FlightFrame, TheSimulatedTimeIsCutIntoFixedSteps) {
    struct Case {
        const char* what;
        float deltaT;
        float frame;
        float compression;
        std::vector<float> steps;
    };
    const Case cases[] = {
        {"below the step", 0.1f, 0.05f, 1.0f, {0.05f}},
        {"remainder joins the last step", 0.1f, 0.25f, 1.0f, {0.1f, 0.15f}},
        {"two whole steps", 0.1f, 0.2f, 1.0f, {0.1f, 0.1f}},
        {"one whole step", 0.1f, 0.1f, 1.0f, {0.1f}},
        {"no time at all", 0.1f, 0.0f, 1.0f, {0.0f}},
        {"no compression: one step of nothing", 0.1f, 0.1f, 0.0f, {0.0f}},
        {"eight exact steps",
         0.125f,
         0.25f,
         4.0f,
         {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}},
        {"seven steps of 0.8", 0.1f, 0.2f, 4.0f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.2f}},
        {"capped frame time", 0.1f, 0.5f, 4.0f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlightRig rig;
        const std::string aerodyn = "DeltaT=" + std::to_string(c.deltaT) +
                                    "\r\nMaxDeltaT=" + (c.frame == 0.5f ? "0.2" : "0.25") +
                                    "\r\nStartTimeCompression=" + std::to_string(c.compression) + "\r\n";
        const auto frames = stepsOf(rig, {0.1f, 0.1f, c.frame}, aerodyn);
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(frames[0][i], c.steps[i], 1e-5) << i;
        if (c.frame > 0.0f) {
            EXPECT_NEAR(rig.flt->fltGetUpdateRate(), static_cast<float>(c.steps.size()) / c.frame, 1e-3);
        }
    }
}

TEST(FlightFrame, TheFirstTwoFramesStepNothingButTellTheMission) {
    FlightRig rig;
    stepsOf(rig, {0.05f, 0.05f, 0.05f}, "");
    // The third frame stepped once: everything before came from the first two frames.
    ASSERT_EQ(rig.obj.updates.size(), 1u);
    ASSERT_GE(rig.msn.updates.size(), 3u);
    EXPECT_FLOAT_EQ(rig.msn.updates[0], 0.05f);
    EXPECT_FLOAT_EQ(rig.msn.updates[1], 0.05f);
    EXPECT_EQ(rig.msn.countOf("msnStartMission"), 1);
    EXPECT_EQ(rig.fad.callsOf("fadAdvance").size(), 1u);
    EXPECT_EQ(rig.ctl.countOf("ctlUpdate"), 1);
}

TEST(FlightFrame, APausedFrameUpdatesObjectsWithZeroAndSimulatesNothing) {
    FlightRig rig;
    stepsOf(rig, {0.1f, 0.1f, 0.1f, 0.1f}, "StartPaused=TRUE\r\n");
    EXPECT_EQ(rig.obj.updates, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(rig.msn.updates.back(), 0.0f);
    EXPECT_EQ(rig.env.callsOf("envUpdate").back(), "envUpdate 0");
    EXPECT_FLOAT_EQ(rig.flt->fltGetUpdateRate(), 0.0f);
    EXPECT_EQ(rig.wld.calls.end(), std::find(rig.wld.calls.begin(), rig.wld.calls.end(), "wldUpdate"));
}

// The far distances the main camera's projection was updated with in the last frame's scene.
std::vector<std::string> slices(const FlightRig& rig) {
    std::vector<std::string> out;
    for (const std::string& c : rig.mainCamera.calls)
        if (c.rfind("cameraUpdateProjection", 0) == 0) out.push_back(c.substr(23));
    // One frame's passes: the hand-off, far, (normal), near, cockpit.
    const size_t perFrame = out.size() / 3;
    return std::vector<std::string>(out.end() - static_cast<long>(perFrame), out.end());
}

TEST(FlightFrame, TheSceneIsDrawnInDepthSlices) {
    {
        FlightRig rig;
        stepsOf(rig, {0.05f, 0.05f, 0.05f}, "");
        EXPECT_EQ(slices(rig),
                  (std::vector<std::string>{"80000 0.5", "80000 1500", "1500 40", "40 0.5", "10 0.01"}));
    }
    {
        // A 24-bit depth buffer: no normal slice; the near one reaches out to its end.
        FlightRig rig;
        rig.options("[GraphicsOptions]\r\nDisplayDepth=32\r\n");
        stepsOf(rig, {0.05f, 0.05f, 0.05f}, "", "ZBufferDepth=24");
        EXPECT_EQ(slices(rig), (std::vector<std::string>{"80000 0.5", "80000 1500", "1500 0.5", "10 0.01"}));
    }
}

TEST(FlightFrame, TheCloudOverlayFollowsTheLensFlareOption) {
    struct Case {
        int lensFlare;
        int inside;
        int overlays;  // per frame
    };
    for (const Case c : {Case{0, 1, 1}, Case{1, 0, 1}, Case{1, 1, 0}, Case{2, 0, 0}}) {
        SCOPED_TRACE(c.lensFlare * 10 + c.inside);
        FlightRig rig;
        rig.vmg.views[0].insideView = c.inside;
        rig.options("[GraphicsOptions]\r\nLensFlare=" + std::to_string(c.lensFlare) + "\r\n");
        stepsOf(rig, {0.05f, 0.05f, 0.05f}, "");
        EXPECT_EQ(static_cast<int>(rig.env.callsOf("envRenderOverlay").size()), 3 * c.overlays);
    }
}

TEST(FlightFrame, LeavingTheCockpitViewShowsTheCockpitAgain) {
    FlightRig rig;
    rig.vmg.views[0].insideView = 1;
    rig.onFrame = [&](int n) {
        if (n == 1) rig.fire("TOGGLE_COCKPIT");  // hides the cockpit
        if (n == 2) rig.vmg.current = 1;         // an outside view
        if (n == 3) rig.vmg.current = 0;         // inside again
    };
    rig.endAfterUpdates(3);
    rig.clk.frameTimes = {0.05f};
    EXPECT_EQ(rig.run(flightText("ShowCockpit=TRUE\r\n")), 0);
    EXPECT_EQ(rig.vmg.callsOf("vmgSetShowCockpit"),
              (std::vector<std::string>{"vmgSetShowCockpit 1", "vmgSetShowCockpit 1", "vmgSetShowCockpit 0",
                                        "vmgSetShowCockpit 1"}));
}

TEST(FlightFrame, AnInactiveWindowFreezesTheFrame) {
    FlightRig rig;
    rig.clk.frameTimes = {0.05f};
    int ticks = 0;
    int inactiveTicks = 0;
    rig.clk.onTick = [&] {
        ++ticks;
        if (rig.app.active == 0 && ++inactiveTicks == 3) rig.app.active = 1;
    };
    rig.ctl.onUpdate = [&] {
        ++rig.ctlUpdates;
        if (rig.ctlUpdates == 1) rig.app.active = 0;
        if (rig.ctlUpdates == 2) rig.flt->fltEndFlight(1);
    };
    EXPECT_EQ(rig.run(flightText()), 0);
    // Four frames were presented; the three inactive rounds only ticked the clock.
    EXPECT_EQ(rig.msn.updates.size(), 4u);
    EXPECT_EQ(inactiveTicks, 3);
    EXPECT_EQ(rig.obj.updates.size(), 2u);
}

}  // namespace
}  // namespace aerodyntest
