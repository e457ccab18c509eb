// The flight engine module on the shared core bring-up, with the real text manager (LexiconA), a
// scripted clock and recording doubles of every other service registered in its place. A test
// writes the start-up file's text, sets the doubles up and runs a flight through FLT; the doubles'
// call lines and the hooks of the control map double (onUpdate runs inside every frame from the
// third on) show what the engine did.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/interface_manager.h"
#include "services/Lexicon/str_writer.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/fake_obj.h"
#include "testing/recording_avn.h"
#include "testing/recording_camera.h"
#include "testing/recording_com.h"
#include "testing/recording_env.h"
#include "testing/recording_fad.h"
#include "testing/recording_gfx.h"
#include "testing/recording_hud.h"
#include "testing/recording_msg.h"
#include "testing/recording_msn.h"
#include "testing/recording_net.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/recording_spc.h"
#include "testing/recording_vmg.h"
#include "testing/recording_wld.h"
#include "testing/scripted_clk.h"
#include "testing/scripted_ctl.h"
#include "testing/terrain_double.h"

namespace aerodyntest {

// The flight commands, in the order the engine registers them.
inline const std::vector<std::string> kCommandNames = {
    "QUIT_GAME",   "EXIT_FLIGHT", "PAUSE_FLIGHT", "TIME_COMPRESSION", "NORMAL_TIME",
    "SCREEN_SHOT", "CHANGE_TIME", "SKIP_TO_NEXT", "TOGGLE_COCKPIT",   "RADIO_RADIOCHAT",
    "MAP",         "CHAT_ALL",    "CHAT_ENEMY",   "CHAT_FRIENDLY",    "CHAT_TARGET",
    "EJECT",       "AUTOPILOT",   "MAP_ZOOM"};

// A start-up file with every module and data file named and the simulation step of 0.1 s.
inline std::string flightText(const std::string& extraAerodyn = "", const std::string& extraSections = "") {
    return "[Aerodyn]\r\n"
           "HUDDLL=Hud\r\nHUDDataFilename=Hud.ini\r\n"
           "RadiochatDLL=Radio\r\nRadiochatDataFilename=Radio.ini\r\n"
           "SoundList=Sounds.ini\r\nViewList=Views.ini\r\nSparkfx=Sparkfx.ini\r\n"
           "Skyweather=Sky.ini\r\nNotices=Notices.ini\r\nVoiceover=Speech.ini\r\n"
           "TextFilename=FlightText.str\r\nEjectView=Chase\r\n" +
           extraAerodyn +
           "[GraphicsSettings]\r\nZBufferDepth=16\r\n"
           "[FarSceneClip]\r\nFarClipDistance=80000\r\nNearClipDistance=1500\r\n"
           "[NormalSceneClip]\r\nFarClipDistance=1500\r\nNearClipDistance=40\r\n"
           "[NearSceneClip]\r\nFarClipDistance=40\r\nNearClipDistance=0.5\r\n"
           "[MapSettings]\r\nMapMaxSize=60000\r\nMapMinSize=2000\r\nMapInitSize=20000\r\nMapScaleRate=2\r\n"
           "ZoomControl=MAP_ZOOM\r\n"
           "[TextStrings]\r\nGamePaused=TXT_PAUSED\r\nGameUnpaused=TXT_UNPAUSED\r\n"
           "TimeCompress=TXT_COMPRESS\r\nNormalTime=TXT_NORMAL\r\nTimeSet=TXT_TIME_SET\r\n"
           "StartFlight=TXT_START\r\nWaitJoin=TXT_WAIT\r\n"
           "[SkipToNext]\r\nTimer=3.0\r\nSkipToNextView=Flyby\r\nAutoPilotCommand=AUTOPILOT\r\n"
           "[StartView]\r\nStartView000=Cockpit\r\n" +
           extraSections;
}

class FlightRig {
public:
    // network: NET is registered before the engine starts and mission control calls the flight a
    // network flight.
    // without: codes of services left unregistered.
    // beforeLoad: runs after the doubles are registered and before the engine is loaded (a test
    // loads real modules in place of doubles it left out).
    explicit FlightRig(bool network = false, std::vector<std::string> without = {},
                       const std::function<void(FlightRig&)>& beforeLoad = {})
        : without_(std::move(without)), core(testkit::CoreOptions().use(&app).use(&clk)) {
        core.install(std::string(AIRHOST_GAME_DIR) + "/LexiconA.so");
        core.install(std::string(AIRHOST_GAME_DIR) + "/Aerodyn.so");
        core.install(STUB_MODULE, "Hud.so");
        core.install(STUB_MODULE, "Radio.so");
        EXPECT_EQ(core.load("LexiconA"), 1);
        EXPECT_TRUE(
            strTableWriteFile(core.dir.file("FlightText.str").c_str(), {{"TXT_PAUSED", "Paused"},
                                                                        {"TXT_UNPAUSED", "Resumed"},
                                                                        {"TXT_COMPRESS", "Time x%d"},
                                                                        {"TXT_NORMAL", "Normal time"},
                                                                        {"TXT_TIME_SET", "Time set to %s"},
                                                                        {"TXT_START", "All pilots ready"},
                                                                        {"TXT_WAIT", "Waiting for"}}));
        options("");
        ctl.controls.clear();
        for (const std::string& name : kCommandNames) ctl.controls.push_back({name});
        vmg.addView("Cockpit");
        vmg.addView("Chase");
        vmg.addView("Flyby");
        gfx.cameraQueue = {&mainCamera, &mapCamera, &mirrorCamera};
        msn.createMissionObjectsResult = 1;
        msn.canPause = msn.canChangeTimeCompression = msn.canChangeTimeOfDay = msn.canSkipTime = 1;
        for (const auto& [code, object] : services()) reg(code, object);
        if (network) {
            reg("NET", static_cast<NetInterface*>(&net));
            extra_.push_back("NET");
            msn.multiplayer = 1;
        }
        if (beforeLoad) beforeLoad(*this);
        EXPECT_EQ(core.load("Aerodyn"), 1);
        flt = core.acquire<FltInterface>("FLT");
        EXPECT_NE(flt, nullptr);
    }
    ~FlightRig() {
        core.release("FLT", flt);
        EXPECT_EQ(core.unload("Aerodyn"), 1);
        for (const auto& [code, object] : services()) core.im().imUnregisterInterface(code);
        for (const char* code : extra_) core.im().imUnregisterInterface(code);
        TxtInterface* txt = core.acquire<TxtInterface>("TXT");
        if (txt != nullptr) txt->txtUnloadAllTextFiles();
        core.release("TXT", txt);
        EXPECT_EQ(core.unload("LexiconA"), 1);
    }
    FlightRig(const FlightRig&) = delete;
    FlightRig& operator=(const FlightRig&) = delete;

    // Registers a double (owner 0) under the code for the rest of the test.
    void reg(const char* code, void* object) { core.im().imRegisterInterface(code, object, nullptr); }
    // The optional modules' doubles: HUD, AVN, COM (and NET for network flights).
    void withFlightModules() {
        for (const auto& [code, object] :
             std::vector<std::pair<const char*, void*>>{{"HUD", static_cast<HudInterface*>(&hud)},
                                                        {"AVN", static_cast<AvnInterface*>(&avn)},
                                                        {"COM", static_cast<ComInterface*>(&com)}}) {
            reg(code, object);
            extra_.push_back(code);
        }
    }

    // Writes the player's option file (the bindings file always named) and makes it OPT's.
    void options(const std::string& text) {
        core.dir.write("Options.ini", "[ControlOptions]\r\nBindings=Default.ini\r\n" + text);
        OptInterface* opt = core.acquire<OptInterface>("OPT");
        EXPECT_NE(opt->optLoadOptions("Options.ini"), nullptr);
        core.release("OPT", opt);
    }
    // Writes the start-up file and runs a flight from it.
    int run(const std::string& text) {
        core.dir.write("Flight.ini", text);
        return flt->fltRunFlight("", "Flight.ini");
    }
    // Ends the flight with the exit code once the control map was updated this many times.
    void endAfterUpdates(int updates) {
        ctl.onUpdate = [this, updates] {
            if (++ctlUpdates >= updates) flt->fltEndFlight(1);
            if (onFrame) onFrame(ctlUpdates);
        };
    }
    // Every double writes its call lines into one list as well, in the order they came.
    void journalInto(std::vector<std::string>* lines) {
        gfx.journal = ter.journal = obj.journal = wld.journal = snd.journal = ctl.journal = vmg.journal =
            pts.journal = env.journal = msn.journal = msg.journal = spc.journal = fad.journal = hud.journal =
                avn.journal = com.journal = net.journal = lines;
    }
    int32_t control(const char* name) { return ctl.ctlFindControl(name); }
    void fire(const char* name) { ctl.fire(control(name)); }

    std::vector<std::string> without_;
    testkit::FakeApp app;
    testkit::ScriptedClk clk;
    testkit::RecordingGfx gfx;
    testkit::FakeTerrain ter;
    testkit::FakeObj obj;
    testkit::RecordingWld wld;
    testkit::RecordingSnd snd;
    testkit::ScriptedCtl ctl;
    testkit::RecordingVmg vmg;
    testkit::RecordingPts pts;
    testkit::RecordingEnv env;
    testkit::RecordingMsn msn;
    testkit::RecordingMsg msg;
    testkit::RecordingSpc spc;
    testkit::RecordingFad fad;
    testkit::RecordingHud hud;
    testkit::RecordingAvn avn;
    testkit::RecordingCom com;
    testkit::RecordingNet net;
    testkit::RecordingCamera mainCamera{0};
    testkit::RecordingCamera mapCamera{1};
    testkit::RecordingCamera mirrorCamera{0};
    testkit::CoreBringup core;
    FltInterface* flt = nullptr;
    int ctlUpdates = 0;
    std::function<void(int)> onFrame;  // called with the update count inside each frame from the third

private:
    std::vector<std::pair<const char*, void*>> services() {
        std::vector<std::pair<const char*, void*>> all = {
            {"GFX", static_cast<GfxInterface*>(&gfx)}, {"TER", static_cast<TerInterface*>(&ter)},
            {"OBJ", static_cast<ObjInterface*>(&obj)}, {"WLD", static_cast<WldInterface*>(&wld)},
            {"SND", static_cast<SndInterface*>(&snd)}, {"CTL", static_cast<CtlInterface*>(&ctl)},
            {"VMG", static_cast<VmgInterface*>(&vmg)}, {"PTS", static_cast<PtsInterface*>(&pts)},
            {"ENV", static_cast<EnvInterface*>(&env)}, {"MSN", static_cast<MsnInterface*>(&msn)},
            {"MSG", static_cast<MsgInterface*>(&msg)}, {"SPC", static_cast<SpcInterface*>(&spc)},
            {"FAD", static_cast<FadInterface*>(&fad)}};
        std::vector<std::pair<const char*, void*>> out;
        for (const auto& service : all)
            if (std::find(without_.begin(), without_.end(), service.first) == without_.end())
                out.push_back(service);
        return out;
    }
    std::vector<const char*> extra_;
};

}  // namespace aerodyntest
