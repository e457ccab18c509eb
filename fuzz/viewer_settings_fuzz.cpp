// The model viewer's file, Viewer.ini (host/airhost/model_viewer.h): each input is a run of the viewer
// of a few frames in a headless window on a virtual clock, over the recording GFX (offering two models,
// Swift and Warden) with recording SND and MSG for its engine sound and message window. What must hold:
// the run ends normally, every model instance it made is given back, and the viewer's text line fits
// its field.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "host/airhost/model_viewer.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msg.h"
#include "testing/recording_snd.h"

namespace {

constexpr int kFrames = 4;

struct Viewer {
    Viewer() {
        window = &fuzz::fuzzHeadlessWindow(onPump, this);
        gfx.modelNames = {"Swift", "Warden"};
        gfx.models = {nullptr, nullptr};
        ImInterface* im = moduleGlobals().im;
        im->imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
        im->imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
        im->imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr);
    }
    static void onPump(void* context) {
        auto* viewer = static_cast<Viewer*>(context);
        if (++viewer->pumps == kFrames) viewer->window->postQuitMessage(0);
    }
    plat::win::HeadlessWindow* window = nullptr;
    testkit::RecordingGfx gfx;
    testkit::RecordingSnd snd;
    testkit::RecordingMsg msg;
    int pumps = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    static Viewer* viewer = new Viewer;  // the window and the doubles stay for the whole run
    fuzz::writeScratchFile("Viewer.ini", {reinterpret_cast<const char*>(data), size});
    viewer->pumps = 0;
    viewer->gfx.calls.clear();
    fuzz::fuzzCheck(runModelViewer(moduleGlobals().im, "Viewer.ini", 320, 240) == 0, "the viewer run failed");
    fuzz::fuzzCheck(viewer->gfx.liveInstances() == 0, "a model instance kept after the run");
    for (const std::string& call : viewer->gfx.callsOf("gfxDrawText"))
        fuzz::fuzzCheck(call.size() < 128 + 64, "a text line longer than its field");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("Viewer.ini", fuzz::sourceFile("data/game/Viewer.ini"));
    seeds.emplace_back("edges.ini",
                       "[Viewer]\nWidth=-1\nHeight=99999\nMaxVertices=-5\nCamera=nan,0\nTarget=0,0,0\n"
                       "FieldOfView=0\nFarDistance=-1\nGroundSize=inf\nFadeSeconds=0\n"
                       "[Model001]\nName=swift\nTextureSet=7\nAnimation=99\nDamagedNode=Nowhere\n"
                       "[Model002]\nName=Missing\n[Model004]\nName=Warden\n"
                       "[Sound]\nEngineSound=Jet\nEngineRadius=nan\nEngineTurnSeconds=0\n");
}
