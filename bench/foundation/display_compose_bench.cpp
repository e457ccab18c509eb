// Composing an 800 x 600 front-end frame through the display manager: a background, four keyed
// popups and a text surface; frames that redraw the whole background, and frames that restore only
// the dirty rectangle of one moved popup.
#include <benchmark/benchmark.h>

#include <cstring>

#include "devices/Surfacedev/display_manager.h"
#include "support/interfaces/app.h"
#include "support/module_globals.h"
#include "testing/fake_app.h"

namespace {

struct FrontEnd {
    FrontEnd() {
        saved = moduleGlobals();
        app.rect = WindowRect{0, 0, 800, 600};
        moduleGlobals().app = &app;
        manager.start();
        DisplayMode mode{32, 800, 600};
        manager.dspSetDisplayMode(&mode);
        manager.dspCreateBackgroundSurface("none")->fillWithColor(0x305080);
        const int size[2] = {128, 96};
        for (int i = 0; i < 4; ++i) {
            popups[i] = manager.dspCreatePopupSurface(size);
            popups[i]->fillWithColor(0xFF00FF);
            const DspRectangle body{
                8, 8, 120, 88, 2, 0xE0E0E0, 0x203050 + 0x101010u * static_cast<uint32_t>(i)};
            popups[i]->dspDrawRectangle(&body);
            popups[i]->setPosition(60 + 170 * i, 200);
        }
        TextSettings title{};
        title.text = "AIRHOST";
        std::strcpy(title.fontName, "Arial");
        title.textSize = 40;
        title.x = 400;
        title.y = 40;
        title.alignFlags = kDspAlignCenter | kDspAlignTop;
        title.foregroundColor = 0xFFFFFF;
        title.transparentBackground = 1;
        title.backgroundColor = 0x305080;
        manager.dspCreateTextSurface(&title)->setVisible(1);
    }
    ~FrontEnd() {
        manager.stop();
        moduleGlobals() = saved;
    }
    testkit::FakeApp app;
    ModuleGlobals saved;
    DisplayManager manager;
    DspBitmapSurface* popups[4] = {};
};

// Every composed frame draws the whole background (calls 10 ms apart: each idle call asks for it).
void BM_ComposeFullFrame(benchmark::State& state) {
    FrontEnd front;
    for (auto _ : state) {
        front.manager.dspUpdate(10);
        front.manager.dspUpdate(10);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeFullFrame)->Unit(benchmark::kMicrosecond);

// Past the full redraws: one popup moves each frame, only its old place is restored.
void BM_ComposeDirtyFrame(benchmark::State& state) {
    FrontEnd front;
    for (int i = 0; i < DisplayManager::kFullRedrawFrames + 2; ++i) front.manager.dspUpdate(17);
    int x = 0;
    for (auto _ : state) {
        front.popups[1]->setPosition(230 + (x++ & 15), 200);
        front.manager.dspUpdate(17);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeDirtyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
