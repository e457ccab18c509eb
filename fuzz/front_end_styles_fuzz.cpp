// The front end's styles, FrontEnd.ini (host/airhost/display_test_screen.h): each input is the host's
// front-end screen over the real display module (Surfacedev of the built game folder) in a headless
// window: its text styles and panel read from the file, the screen started, a few frames composed
// and presented, and the display shut down.
#include <string>

#include "fuzz/fuzz_target.h"
#include "host/airhost/display_test_screen.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"

namespace {

struct Display {
    Display() {
        fuzz::fuzzHeadlessWindow();
        fuzz::fuzzLoadGameModule("Surfacedev");
        fuzz::fuzzCheck(imGet(moduleGlobals().im, "DSP", &dsp) == 1, "the display module registers no DSP");
    }
    DspInterface* dsp = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    static Display* display = new Display;  // the module stays loaded for the whole run
    fuzz::writeScratchFile("FrontEnd.ini", {reinterpret_cast<const char*>(data), size});
    DisplayTestScreen screen(display->dsp);
    fuzz::fuzzCheck(screen.start(320, 240, true, true), "the front-end screen does not start");
    for (int frame = 0; frame < 3; ++frame) screen.frame(40);
    screen.stop();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("FrontEnd.ini", fuzz::sourceFile("data/game/FrontEnd.ini"));
    seeds.emplace_back("edges.ini",
                       "[TitleText]\nPosition=-4000,99999\nTextSize=0\nHorizontalAlignment=RIGHT\n"
                       "ForegroundColor=999,-1\nShadowOffset=-30\nTextShadow=TRUE\n"
                       "[PanelText]\nTextSize=-12\nTextFontName=\n[InfoPanel]\nTransparency=nan\n"
                       "BorderThickness=500\nHighlightLevel=-2\n[StatusText]\nVerticalAlignment=MIDDLE\n");
}
