// Loading and unloading of a flight through the module: the fixed order of the calls each service
// receives, the failures of the load and what they leave behind, acquisitions and memory given
// back, the optional modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "flight/Aerodyn/tests/flight_rig.h"
#include "support/interfaces/ter.h"
#include "testing/fake_player.h"

namespace aerodyntest {
namespace {

// The operation names of call lines, in order.
std::vector<std::string> names(const std::vector<std::string>& calls) {
    // Call lines hold the operation name, then a space and the arguments. A line without a space
    // gives npos from find, so substr keeps it whole: "hudReleaseHUD" stays as it is, "hudInitHUD
    // Hud.ini" becomes "hudInitHUD".
    std::vector<std::string> out;
    for (const std::string& c : calls) out.push_back(c.substr(0, c.find(' ')));
    return out;
}

// The names among a list of operations, in order.
std::vector<std::string> only(const std::vector<std::string>& calls, const std::vector<std::string>& keep) {
    // The outer loop runs over the calls, so the result has the order and the repeats of the
    // calls, whatever the order of keep. A name listed twice in keep would come out twice for each
    // call.
    std::vector<std::string> out;
    for (const std::string& n : names(calls))
        for (const std::string& k : keep)
            if (n == k) out.push_back(n);
    return out;
}

// Compares whole lines, arguments included. It therefore suits calls recorded without arguments,
// such as "terCloseTerrain"; a line "name 1" is not counted for "name".
int count(const std::vector<std::string>& calls, const std::string& line) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), line));
}

// Counts log lines by their beginning alone, so a test can check a message whose end varies, such
// as the module named in it. A line shorter than head compares unequal and is not counted.
int linesStarting(const FlightRig& rig, const std::string& head) {
    int n = 0;
    for (const std::string& line : rig.core.log.lines) n += line.compare(0, head.size(), head) == 0 ? 1 : 0;
    return n;
}

// Each service's own list is compared here, which fixes the order within a service but not between
// services; the journal test further down does that.
TEST(FlightLoading, ASkippedFlightLoadsToThePlayerAndUnloadsInReverse) {
    FlightRig rig;
    rig.msn.playerObject = 7;
    // SkipFlight ends the load once the player object is set, and the unloading follows without a
    // frame loop. The result is 0, as after a flown flight; 1 is kept for a load that failed.
    EXPECT_EQ(rig.run(flightText() + "[Debug]\r\nSkipFlight=TRUE\r\n"), 0);

    // The whole list is compared, so an added mission call fails the test as well. msnEndMission
    // comes although msnStartMission never did: the unloading does not depend on the mission
    // having started.
    EXPECT_EQ(names(rig.msn.calls),
              (std::vector<std::string>{"msnIsMultiplayer", "msnGetPlayerAircraftDataFile",
                                        "msnCreateMissionObjects", "msnGetPlayerObject", "msnEndMission",
                                        "msnDestroyMissionObjects"}));
    // Filtered, because the loading screen draws through the same service in between. The texture
    // limits are set again before each part that loads textures; the terrain sets the size limit
    // alone. Two cameras are created, the main one and the map's, and both are released before the
    // shutdown.
    EXPECT_EQ(only(rig.gfx.calls, {"gfxInitialize", "gfxClearScreen", "gfxGetDeviceSettings",
                                   "gfxCreateCamera", "gfxSetCamera", "gfxSetTextureSizeLimit",
                                   "gfxSetTextureCompression", "gfxReleaseCamera", "gfxShutdown"}),
              (std::vector<std::string>{"gfxInitialize", "gfxClearScreen", "gfxGetDeviceSettings",
                                        "gfxCreateCamera", "gfxSetCamera", "gfxSetTextureSizeLimit",
                                        "gfxSetTextureCompression", "gfxCreateCamera",
                                        "gfxSetTextureSizeLimit",                              // terrain
                                        "gfxSetTextureSizeLimit", "gfxSetTextureCompression",  // objects
                                        "gfxSetTextureSizeLimit", "gfxSetTextureCompression",  // cockpit
                                        "gfxReleaseCamera", "gfxReleaseCamera", "gfxShutdown"}));
    EXPECT_EQ(names(rig.env.calls), (std::vector<std::string>{"envSetSkyDistance", "envLoadEnvironmentData",
                                                              "envUnloadEnvironmentData"}));
    // Arguments matter here: with no terrain file in play, the environment file of the start-up
    // file is the first and only one loaded.
    EXPECT_EQ(rig.env.calls[1], "envLoadEnvironmentData Sky.ini");
    // The stream and the playing sounds are stopped before the sound types are freed.
    EXPECT_EQ(only(rig.snd.calls, {"sndSetOutputFormat", "sndLoadSoundList", "sndResetListener",
                                   "sndStopStream", "sndStopAllSounds", "sndFreeAllSoundTypes"}),
              (std::vector<std::string>{"sndSetOutputFormat", "sndLoadSoundList", "sndResetListener",
                                        "sndStopStream", "sndStopAllSounds", "sndFreeAllSoundTypes"}));
    EXPECT_EQ(names(rig.spc.calls),
              (std::vector<std::string>{"spcLoadSpeechData", "spcShowSubtitles", "spcUnloadSpeechData"}));
    EXPECT_EQ(names(rig.pts.calls), (std::vector<std::string>{"ptsLoadSparkfxData", "ptsUnloadSparkfxData"}));
    EXPECT_EQ(names(rig.vmg.calls), (std::vector<std::string>{"vmgLoadViewData", "vmgUnloadViewData"}));
    EXPECT_EQ(names(rig.wld.calls),
              (std::vector<std::string>{"wldCreateGrid", "wldSetWorldLimits", "wldDestroyGrid"}));
    EXPECT_EQ(rig.ter.calls, (std::vector<std::string>{"terInitTerrainSystem", "terCloseTerrain"}));
    EXPECT_EQ(names(rig.msg.calls), (std::vector<std::string>{"msgLoadSettings", "msgUnloadSettings"}));
    // The 7 shows that the handle given by the mission is the one handed to the object service.
    EXPECT_EQ(rig.obj.calls, (std::vector<std::string>{"objInitObjectTypes", "objSetPlayerObject 7",
                                                       "objReleaseObjectTypes"}));
    // The head-up display, avionics and radio menu are not taken up; no frame ran.
    EXPECT_TRUE(rig.hud.calls.empty());
    EXPECT_EQ(rig.msn.countOf("msnUpdate"), 0);
}

// Flies twice in one rig. The first flight checks that the module acquisitions balance; the second
// repeats this and also compares heap blocks, with the start-up allocations of the services
// already made.
TEST(FlightLoading, AFullFlightTakesUpTheFlightModulesAndGivesEverythingBack) {
    FlightRig rig;
    rig.withFlightModules();
    rig.msn.playerObject = 7;
    rig.clk.frameTimes = {0.05f};
    // One counted frame is the third of the flight: the first two do not read the controls, so
    // they do not count.
    rig.endAfterUpdates(1);
    const char* codes[] = {"GFX", "TER", "OBJ", "MSN", "CTL", "HUD", "AVN", "COM", "TXT", "OPT"};
    // The counts are taken after the rig has set up its services, so acquisitions held by the rig
    // itself are part of the baseline and only what a flight adds or drops shows up.
    std::vector<int> before;
    for (const char* code : codes) before.push_back(rig.core.count(code));
    // A first flight lets the services make what they keep for good; a flight itself leaves nothing.
    EXPECT_EQ(rig.run(flightText()), 0);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(rig.core.count(codes[i]), before[i]) << codes[i];
    // Measured after the first flight, not before it, so that what the services keep for good does
    // not look like a leak of the second.
    const size_t blocks = rig.core.heapBlocks();
    // The second flight is given its controls, views and cameras anew. The order counts: views are
    // addressed by index (Cockpit 0, Chase 1, Flyby 2), and the load creates the main camera
    // before the map camera.
    for (const std::string& name : kCommandNames) rig.ctl.controls.push_back({name});
    for (const char* view : {"Cockpit", "Chase", "Flyby"}) rig.vmg.addView(view);
    rig.gfx.cameraQueue = {&rig.mainCamera, &rig.mapCamera};
    // The counter of control updates decides when the flight ends, so it starts from zero again
    // for the second flight.
    rig.ctlUpdates = 0;
    // The checks below use the first and last entries and whole sequences, which would mix both
    // flights if the lists were not emptied.
    rig.hud.calls.clear();
    rig.com.calls.clear();
    rig.msn.calls.clear();
    rig.ctl.calls.clear();
    rig.vmg.calls.clear();
    EXPECT_EQ(rig.run(flightText()), 0);

    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(rig.core.count(codes[i]), before[i]) << codes[i];
    // Equal block counts mean that the second load and unload gave back as many blocks as they
    // took.
    EXPECT_EQ(rig.core.heapBlocks(), blocks);
    // First and last entries are checked, so no head-up display call may come before its loading
    // or after its release; the radio menu is held to the same.
    EXPECT_EQ(rig.hud.calls.front(), "hudInitHUD Hud.ini");
    EXPECT_EQ(rig.hud.calls.back(), "hudReleaseHUD");
    EXPECT_EQ(rig.com.calls.front(), "comLoadRadioMenu Radio.ini");
    EXPECT_EQ(rig.com.calls.back(), "comUnloadRadioMenu");
    EXPECT_EQ(names(rig.msn.calls).front(), "msnIsMultiplayer");
    // Steps 26 to 35 around the frames, and the unloading's order.
    const std::vector<std::string> msn =
        only(rig.msn.calls, {"msnCreateMissionObjects", "msnLoadSpeechConcepts", "msnGetMissionDate",
                             "msnGetTimeOfDay", "msnGetMissionData", "msnStartMission", "msnEndMission",
                             "msnFreeSpeechConcepts", "msnDestroyMissionObjects"});
    // Compared with a skipped flight, the speech concepts, the date, the time, the mission data
    // and the start are added. The speech concepts are freed before the mission objects are
    // destroyed.
    EXPECT_EQ(msn, (std::vector<std::string>{"msnCreateMissionObjects", "msnLoadSpeechConcepts",
                                             "msnGetMissionDate", "msnGetTimeOfDay", "msnGetMissionData",
                                             "msnStartMission", "msnEndMission", "msnFreeSpeechConcepts",
                                             "msnDestroyMissionObjects"}));
    // ctlActivate stands twice because its argument is cut off: once before the frames and once in
    // the unloading. ctlUpdate stands once though three frames ran, since only the third reads the
    // controls.
    EXPECT_EQ(only(rig.ctl.calls, {"ctlLoadBindings", "ctlSetKeyRepeat", "ctlActivate", "ctlSetInputHook",
                                   "ctlUpdate", "ctlClearBindings"}),
              (std::vector<std::string>{"ctlLoadBindings", "ctlSetKeyRepeat", "ctlActivate",
                                        "ctlSetInputHook", "ctlUpdate", "ctlActivate", "ctlClearBindings"}));
    EXPECT_EQ(rig.vmg.callsOf("vmgSetViewObjects").front(), "vmgSetViewObjects 0 7 1");
    // Every flight command is bound by name.
    for (const std::string& name : kCommandNames) {
        // These two are left out because they are read as inputs, one as a bound key fed to the
        // player and one as a ranged value, and are not fired like the other commands.
        if (name == "AUTOPILOT" || name == "MAP_ZOOM") continue;
        EXPECT_NE(std::find(rig.ctl.calls.begin(), rig.ctl.calls.end(), "ctlFindControl " + name),
                  rig.ctl.calls.end())
            << name;
    }
    EXPECT_TRUE(rig.core.log.contains("Aerodyn DLL Initialized..."));
}

// The operation names of a journal from the last line starting with `from` through the last one
// starting with `to` (to the end when empty), leaving out the names in `drop`.
std::vector<std::string> span(const std::vector<std::string>& journal, const std::string& from,
                              const std::string& to, const std::vector<std::string>& drop = {}) {
    // The search runs on bare names, so from and to must be given without arguments.
    const std::vector<std::string> all = names(journal);
    // With from absent the span starts at the beginning; with to absent or empty it runs to the
    // end.
    size_t first = 0;
    size_t last = all.size();
    // The loop does not stop at a match, so later ones overwrite earlier ones. In a flight of
    // three frames, "fadAdvance" to "gfxPresent" thus gives the last frame, not one reaching back
    // to an earlier presentation. last is one past its match, which keeps the closing call in the
    // span.
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == from) first = i;
        if (all[i] == to) last = i + 1;
    }
    std::vector<std::string> out;
    // Names are dropped after the bounds are found, so dropping a name does not move the span.
    for (size_t i = first; i < last; ++i)
        if (std::find(drop.begin(), drop.end(), all[i]) == drop.end()) out.push_back(all[i]);
    return out;
}

// The services write into one shared journal, which makes the order between them part of the
// check. A change that moves a call past one of another service fails here even where the separate
// lists still agree.
TEST(FlightLoading, LoadingAFrameAndUnloadingCallTheServicesInOneOrder) {
    FlightRig rig;
    rig.withFlightModules();
    rig.msn.playerObject = 7;
    testkit::FakePlayer player;
    // The player's handle now leads to a live vehicle, so the frame runs with a player object
    // present.
    rig.obj.add(7, &player);
    // Turned on so that the per-frame object calls, such as objUpdateObjects and objRenderObjects,
    // appear in the journal.
    rig.obj.recordLoops = true;
    rig.clk.frameTimes = {0.05f};
    rig.endAfterUpdates(1);
    std::vector<std::string> journal;
    // Has to come before the run: the load is compared from its first call, msnIsMultiplayer.
    rig.journalInto(&journal);
    EXPECT_EQ(rig.run(flightText()), 0);
    // player is declared after rig and so is destroyed before it. Taking the entry out here keeps
    // the rig from holding a pointer to a vehicle that no longer exists.
    rig.obj.add(7, nullptr);

    // Loading, without the loading screen's own drawing and fades and the commands' registration.
    const std::vector<std::string> screen = {
        "gfxBeginScene", "gfxClearBackground", "gfxSetAntialias",    "gfxEndText", "gfxEndScene",
        "gfxPresent",    "gfxCreateFont",      "fadSetFadeTime",     "fadFadeIn",  "fadFadeOut",
        "fadUpdate",     "ctlFindControl",     "ctlSetControlTarget"};
    // The mission is asked whether it is multiplayer before the graphics start. Object types and
    // terrain come before the mission objects, and the player handle is fetched only once these
    // exist. The view is set and updated before the date and time reach the environment.
    EXPECT_EQ(span(journal, "msnIsMultiplayer", "ctlSetInputHook", screen),
              (std::vector<std::string>{"msnIsMultiplayer",
                                        "gfxInitialize",
                                        "gfxClearScreen",
                                        "gfxGetDeviceSettings",
                                        "gfxCreateCamera",
                                        "gfxSetCamera",
                                        "sndSetOutputFormat",
                                        "gfxSetTextureSizeLimit",
                                        "gfxSetTextureCompression",
                                        "msnGetPlayerAircraftDataFile",
                                        "gfxCreateCamera",  // map
                                        "msgLoadSettings",
                                        "sndLoadSoundList",
                                        "sndResetListener",
                                        "spcLoadSpeechData",
                                        "spcShowSubtitles",
                                        "ptsLoadSparkfxData",
                                        "envSetSkyDistance",
                                        "envLoadEnvironmentData",
                                        "ctlLoadBindings",
                                        "ctlSetKeyRepeat",
                                        "vmgLoadViewData",
                                        "objInitObjectTypes",
                                        "gfxSetTextureSizeLimit",
                                        "terInitTerrainSystem",
                                        "wldCreateGrid",
                                        "wldSetWorldLimits",
                                        "gfxSetTextureSizeLimit",
                                        "gfxSetTextureCompression",
                                        "msnCreateMissionObjects",
                                        "msnGetPlayerObject",
                                        "gfxSetTextureSizeLimit",
                                        "gfxSetTextureCompression",
                                        "objSetPlayerObject",
                                        "msnLoadSpeechConcepts",
                                        "hudInitHUD",
                                        "comLoadRadioMenu",
                                        "vmgFindView",
                                        "vmgSetViewObjects",
                                        "vmgUpdate",
                                        "msnGetMissionDate",
                                        "envSetDate",
                                        "msnGetTimeOfDay",
                                        "envSetTime",
                                        "gfxSetTextureCompression",
                                        "objEnablePlayerControl",
                                        "ctlActivate",
                                        "msnGetMissionData",
                                        "vmgSetEnabled",
                                        "ctlSetInputHook"}));

    // The third frame, the first that steps.
    EXPECT_EQ(
        span(journal, "fadAdvance", "gfxPresent"),
        (std::vector<std::string>{
            "fadAdvance", "ctlUpdate", "objUpdateObjects", "wldUpdate", "ptsUpdate", "msnGetPlayerObject",
            "msnUpdate", "spcUpdate", "vmgUpdate", "gfxSetCamera", "sndSetListenerPosition",
            "sndSetListenerVelocity", "sndSetListenerOrientation", "ptsSetCameraPosition",
            "ptsSetCameraVelocity", "ptsSetCameraOrientation", "envUpdate", "msgUpdate", "comUpdate",
            "ptsSetWind", "ptsSetLightLevel", "gfxBeginScene", "avnDrawRadarDisplay", "gfxSetLightingEnabled",
            "gfxSetFogEnabled", "gfxSetAntialias", "gfxSetShadowsEnabled", "gfxClearBackground",
            // hand-off
            "envRenderBackground", "terUpdateView", "msnUpdateTargets", "ptsRender", "objRenderObjects",
            "objPostRenderObjects", "gfxSetFPUControl",
            // far slice
            "gfxSetShadowsEnabled", "gfxSetupView", "gfxEnableLights", "envRender", "terRender", "msnNoOp11",
            "gfxRenderMeshes",
            // normal and near slices
            "gfxClearZBuffer", "gfxRenderObjects", "gfxSetShadowsEnabled", "gfxClearZBuffer",
            "gfxRenderObjects", "gfxSetShadowsEnabled", "gfxSetFogEnabled",
            // overlay, closing of the scene, head-up display, messages, radio menu
            "envRenderOverlay", "gfxRenderMeshes", "gfxDisableLights", "gfxEndFrameStatistics",
            "gfxSetAntialias", "gfxSetupView", "gfxClearZBuffer", "hudSetViewPosition",
            "hudSetViewOrientation", "hudDrawHUD", "msgRender", "comRender", "gfxRenderMeshes", "gfxEndScene",
            "objRemoveDeadObjects", "gfxPresent"}));

    // The span has no end name, so a call after msgUnloadSettings would fail too. Dependants go
    // first: the mission objects are destroyed before their object types are released, and both
    // cameras are released before the graphics shut down. The message settings outlast the
    // graphics.
    EXPECT_EQ(span(journal, "sndStopStream", ""), (std::vector<std::string>{"sndStopStream",
                                                                            "sndStopAllSounds",
                                                                            "sndFreeAllSoundTypes",
                                                                            "ctlActivate",
                                                                            "ctlClearBindings",
                                                                            "msnEndMission",
                                                                            "hudReleaseHUD",
                                                                            "comUnloadRadioMenu",
                                                                            "wldDestroyGrid",
                                                                            "vmgUnloadViewData",
                                                                            "msnFreeSpeechConcepts",
                                                                            "msnDestroyMissionObjects",
                                                                            "objReleaseObjectTypes",
                                                                            "spcUnloadSpeechData",
                                                                            "ptsUnloadSparkfxData",
                                                                            "terCloseTerrain",
                                                                            "envUnloadEnvironmentData",
                                                                            "gfxReleaseCamera",
                                                                            "gfxReleaseCamera",
                                                                            "gfxShutdown",
                                                                            "msgUnloadSettings"}));
}

// The cases follow the order of the load, so each one fails with more already loaded than the one
// before and tests a longer unloading.
TEST(FlightLoading, EachFailureIsLoggedUnloadsWhatWasLoadedAndGivesOne) {
    struct Case {
        const char* what;
        const char* line;
        // A plain function pointer is enough, since the lambdas in the table capture nothing; each
        // changes the fresh rig before its flight.
        void (*set)(FlightRig&);
        const char* startup;
    };
    const Case cases[] = {
        {"missing start-up file", "Error Reading Missing.ini!", [](FlightRig&) {}, "Missing.ini"},
        {"graphics", "Error Setting Graphics Display!", [](FlightRig& r) { r.gfx.initializeResult = 0; },
         "Flight.ini"},
        {"terrain", "...error while loading terrain!", [](FlightRig& r) { r.ter.initResult = 0; },
         "Flight.ini"},
        {"mission objects", "...error while creating mission objects!",
         [](FlightRig& r) { r.msn.createMissionObjectsResult = 0; }, "Flight.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlightRig rig;
        c.set(rig);
        const int opt = rig.core.count("OPT");
        // Written for all the cases. The first fails only because it asks for another name, which
        // is never written.
        rig.core.dir.write("Flight.ini", flightText());
        // The flight is started directly instead of through rig.run, because the name of the
        // start-up file is part of the case.
        EXPECT_EQ(rig.flt->fltRunFlight("", c.startup), 1);
        EXPECT_TRUE(rig.core.log.contains(c.line));
        EXPECT_EQ(rig.msn.countOf("msnUpdate"), 0);
        // The options are acquired early, so this also covers the case that fails before any
        // service is loaded.
        EXPECT_EQ(rig.core.count("OPT"), opt);
        // Whatever came up went down again.
        EXPECT_EQ(rig.gfx.initialized, 0);
        // The two lists are both empty or both filled: the first two cases never reach the
        // environment, the last two load it and must unload it.
        EXPECT_EQ(rig.env.callsOf("envLoad").empty(), rig.env.callsOf("envUnload").empty());
        // Calls are counted, not successes. In the terrain case the initialization returns 0 and
        // must still be followed by one terCloseTerrain; the next check asks the same of the
        // mission objects.
        EXPECT_EQ(count(rig.ter.calls, "terInitTerrainSystem"), count(rig.ter.calls, "terCloseTerrain"));
        EXPECT_EQ(rig.msn.countOf("msnCreateMissionObjects"), rig.msn.countOf("msnDestroyMissionObjects"));
        // With the graphics failing no camera is made, 0 against 0; in the terrain and mission
        // cases both exist, 2 against 2.
        EXPECT_EQ(rig.gfx.count("gfxCreateCamera"), rig.gfx.count("gfxReleaseCamera"));
    }
}

// Three different absences: a module file that loads but offers no service, a file that does not
// exist, and an empty name. Only the second is logged, and the flight runs in all three.
TEST(FlightLoading, MissingOptionalModulesLeaveTheirPartsOut) {
    {
        FlightRig rig;  // no HUD, AVN or COM registered; the module files exist
        rig.endAfterUpdates(1);
        EXPECT_EQ(rig.run(flightText()), 0);
        EXPECT_EQ(linesStarting(rig, "Unable to load"), 0);
    }
    {
        FlightRig rig;
        rig.endAfterUpdates(1);
        // Stands in place of the usual flight text, so the flight also has to run on defaults for
        // everything but the two module names.
        const std::string text = "[Aerodyn]\r\nHUDDLL=NoSuchHud\r\nRadiochatDLL=NoSuchRadio\r\n";
        EXPECT_EQ(rig.run(text), 0);
        EXPECT_EQ(linesStarting(rig, "Unable to load HUD DLL "), 1);
        EXPECT_EQ(linesStarting(rig, "Unable to load Radiochat DLL "), 1);
    }
    {
        FlightRig rig;
        rig.withFlightModules();
        rig.endAfterUpdates(1);
        // The modules are registered in this rig, so their silence comes from the empty names
        // alone: an empty name means the part is not wanted.
        EXPECT_EQ(rig.run("[Aerodyn]\r\nHUDDLL=\r\nRadiochatDLL=\r\n"), 0);
        EXPECT_TRUE(rig.hud.calls.empty());
        EXPECT_TRUE(rig.com.calls.empty());
        EXPECT_EQ(linesStarting(rig, "Unable to load"), 0);
    }
}

// The list given to the rig names the services left out. Without views there is nothing to show
// the cockpit in, yet ShowCockpit is on, so the frame has to cope with the missing view service.
TEST(FlightLoading, AFlightRunsWithoutParticlesOrViews) {
    FlightRig rig(false, {"PTS", "VMG"});
    rig.withFlightModules();
    rig.clk.frameTimes = {0.05f};
    rig.endAfterUpdates(3);
    const int msn = rig.core.count("MSN");
    EXPECT_EQ(rig.run(flightText("ShowCockpit=TRUE\r\n")), 0);
    // Frames of 0.05 s are shorter than the simulation step, so each of the three counted frames
    // makes exactly one object update.
    EXPECT_EQ(rig.obj.updates.size(), 3u);
    EXPECT_EQ(rig.core.count("MSN"), msn);
    EXPECT_EQ(linesStarting(rig, "Unable to load"), 0);
}

TEST(FlightLoading, TheRealTerrainAndEnvironmentModulesServeAFlight) {
    namespace fs = std::filesystem;
    // Setup handed to the rig, which leaves its own terrain and environment services out so that
    // the real ones can take their codes.
    auto realWorld = [](FlightRig& r) {
        for (const char* folder : {"Terrain", "Sky"})
            fs::copy(fs::path(AIRHOST_GAME_DIR) / folder, r.core.dir.file(folder),
                     fs::copy_options::recursive);
        // The modules are copied in and loaded before the terrain service is acquired; until then
        // nothing answers to "TER".
        r.core.install(std::string(AIRHOST_GAME_DIR) + "/Landscape.so");
        r.core.install(std::string(AIRHOST_GAME_DIR) + "/Skyweather.so");
        EXPECT_EQ(r.core.load("Landscape"), 1);
        EXPECT_EQ(r.core.load("Skyweather"), 1);
        TerInterface* ter = r.core.acquire<TerInterface>("TER");
        // A failed ASSERT returns from this lambda only, not from the test, and needs the lambda
        // to return void.
        ASSERT_NE(ter, nullptr);
        // The order is fixed: the folder tells where to look, the list is read from it, and the
        // selection picks a name from that list.
        ter->terSetTerrainFolder("Terrain");
        ter->terLoadTerrainList();
        EXPECT_NE(ter->terSelectTerrain("SELKIE"), 0);
        r.core.release("TER", ter);
    };
    FlightRig rig(false, {"TER", "ENV"}, realWorld);
    rig.clk.frameTimes = {0.05f};
    rig.endAfterUpdates(3);
    // Taken once the setup has released its own acquisition, so the comparison after the run
    // covers the flight alone.
    const int ter = rig.core.count("TER");
    const int env = rig.core.count("ENV");
    EXPECT_EQ(rig.run(flightText("", "[LowDetailOption]\r\nHorizonDistance=20000\r\nDetailLevel=1\r\n")), 0);
    EXPECT_EQ(rig.obj.updates.size(), 3u);
    EXPECT_EQ(rig.core.count("TER"), ter);
    EXPECT_EQ(rig.core.count("ENV"), env);
    EXPECT_FALSE(rig.core.log.contains("...error while loading terrain!"));
}

TEST(FlightLoading, TheTerrainsEnvironmentFileComesFirstAndTheStartupOnesIsTheFallback) {
    FlightRig rig;
    // The fields of the entry are plain char pointers while literals are constant, hence the
    // casts; the texts must only be read.
    rig.ter.entry.folder = const_cast<char*>("Terrain\\Fake");
    rig.ter.entry.EnvironmentFile = const_cast<char*>("Env.ini");
    rig.ter.entry.Latitude = 48.5f;
    rig.ter.terSelectTerrain("FAKE");
    // Makes each environment load fail, so that both files are tried within one flight.
    rig.env.loadResult = 0;
    rig.endAfterUpdates(1);
    // Even with both loads failing the result is 0: a missing environment does not stop a flight,
    // unlike missing terrain.
    EXPECT_EQ(rig.run(flightText()), 0);
    EXPECT_EQ(rig.env.callsOf("env").size() > 4, true);
    const std::vector<std::string> head(rig.env.calls.begin(), rig.env.calls.begin() + 4);
    // The terrain's file is looked for inside the terrain's folder, joined with a backslash. The
    // latitude is set although that load failed, and before the fallback, which is named as it
    // stands in the start-up file.
    EXPECT_EQ(head, (std::vector<std::string>{"envSetSkyDistance 60000",
                                              "envLoadEnvironmentData Terrain\\Fake\\Env.ini",
                                              "envSetLatitude 48.5", "envLoadEnvironmentData Sky.ini"}));
}

TEST(FlightLoading, ALocalFlightNeverKeepsANetworkSessionAlive) {
    FlightRig rig(true);
    // The rig offers a network service, but the mission says the flight is local, and the
    // mission's answer decides.
    rig.msn.multiplayer = 0;
    rig.endAfterUpdates(1);
    EXPECT_EQ(rig.run(flightText()), 0);
    // count compares whole lines, so "netUpdate" does not cover "netUpdateClock", which needs its
    // own check.
    EXPECT_EQ(count(rig.net.calls, "netUpdate"), 0);
    EXPECT_EQ(count(rig.net.calls, "netUpdateClock"), 0);
}

}  // namespace
}  // namespace aerodyntest
