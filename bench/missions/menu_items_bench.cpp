// The menu items of the sample game as the menu system runs them: one frame of the options page
// (every input item, the drop-down list open, a text area of 500 rows scrolling, the display's
// update), opening the main menu (its definition, surfaces, texts and menu code) and opening the
// options screen (its four option pages, the display modes and the control map read). Runs on the
// core services with Surfacedev, Inputdev and LexiconA (and Bindings for the options screen) loaded
// from the build's game folder; the options screen on a folder of its own, since leaving it writes
// the option file and the control map.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "host/core/app_service.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_surface.h"
#include "platform/win/headless_window.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/txt.h"
#include "testing/core_bringup.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace {

class MenuBench {
public:
    // ownFolder: the game folder's entries linked into a folder of the benchmark's own, with copies
    // of the option file and the control maps; Bindings loaded.
    explicit MenuBench(bool ownFolder = false) : previous_(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        if (ownFolder) {
            for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
                const std::string name = entry.path().filename().string();
                if (name == "Options.ini" || name == "Controls")
                    fs::copy(entry.path(), fs::path(own_.path()) / name, fs::copy_options::recursive);
                else if (name != "Screenshots")
                    testkit::linkGameEntry(entry.path(), own_.path());
            }
        }
        fs::current_path(ownFolder ? own_.path() : AIRHOST_GAME_DIR);
        plat::win::HeadlessOptions options;
        options.windowRect = plat::win::Rect{0, 0, 800, 600};
        window_ = std::make_unique<plat::win::HeadlessWindow>(options);
        core_ = std::make_unique<testkit::CoreBringup>(testkit::CoreOptions().inCurrentFolder());
        appServiceAttachWindow(window_.get(), &rect_);
        applicationService().appSetWindowed(1);
        applicationService().appSetActive(1);
        for (const char* module : {"Surfacedev", "Inputdev", "LexiconA"})
            ok_ = ok_ && core_->load(module) == 1;
        if (ownFolder) ok_ = ok_ && core_->load("Bindings") == 1;
        if (!ok_) return;
        if (ownFolder) {
            ctl_ = core_->acquire<CtlInterface>("CTL");
            if (ctl_ != nullptr) ctl_->ctlSetControlFolder("Controls");
        }
        manager_.Initialize();
        DisplayMode mode{32, 800, 600};
        ok_ = manager_.dsp != nullptr && manager_.dsp->dspSetDisplayMode(&mode) == 1;
        manager_.mnuInitMouseCursor();
        startup_ = new (std::nothrow) IniFile("Menus.ini", 0, 0, kIniReadReserve);
        manager_.startupIni = startup_;
        manager_.inputEnabled = 1;
        std::snprintf(manager_.menuTextFile, sizeof manager_.menuTextFile, "MenuText.str");
        if (manager_.txt != nullptr) manager_.txt->txtLoadTextFile(manager_.menuTextFile);
    }
    ~MenuBench() {
        if (manager_.txt != nullptr) manager_.txt->txtUnloadTextFile(manager_.menuTextFile);
        manager_.destroyAllMenus();
        if (manager_.dsp != nullptr) manager_.dsp->dspShutdown();
        manager_.startupIni = nullptr;
        delete startup_;
        manager_.Shutdown();
        if (ctl_ != nullptr) core_->release("CTL", ctl_);
        core_.reset();
        std::filesystem::current_path(previous_);
    }
    bool ok() const { return ok_; }
    MenuManager& manager() { return manager_; }

private:
    std::filesystem::path previous_;
    testkit::TempDir own_;
    CtlInterface* ctl_ = nullptr;
    std::unique_ptr<plat::win::HeadlessWindow> window_;
    WindowRect rect_{0, 0, 800, 600};
    std::unique_ptr<testkit::CoreBringup> core_;
    MenuManager manager_;
    IniFile* startup_ = nullptr;
    bool ok_ = true;
};

template <class Part>
Part* part(MenuManager& manager, int id, int kind) {
    void* out = nullptr;
    manager.mnuGetItemInterface(id, kind, &out);
    return static_cast<Part*>(out);
}

// Item ids of the sample options page.
constexpr int kOptDetail = 6;
constexpr int kOptNotes = 10;

void BM_OptionsPageFrame(benchmark::State& state) {
    MenuBench bench;
    MenuManager& m = bench.manager();
    if (!bench.ok() || !m.openMenu("OptionsPage", 0)) {
        state.SkipWithError("the sample options page cannot be opened");
        return;
    }
    m.current->update(16);  // the sample screen fills the lists
    auto* notes = part<MenuTextArea>(m, kOptNotes, kItemTextArea);
    for (int i = 0; i < 500; ++i)
        notes->AddText(("Row " + std::to_string(i) + " of the squadron's notes").c_str(), 2);
    m.mnuFocusItem(kOptDetail);
    int row = 0;
    for (auto _ : state) {
        notes->ScrollToRow(row = (row + 7) % 500);
        m.inp->inpUpdate();
        m.current->update(16);
        m.dsp->dspUpdate(16);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OptionsPageFrame)->Unit(benchmark::kMillisecond);

void BM_OpenMainMenu(benchmark::State& state) {
    MenuBench bench;
    MenuManager& m = bench.manager();
    if (!bench.ok()) {
        state.SkipWithError("the core or the modules did not start");
        return;
    }
    for (auto _ : state) {
        if (!m.openMenu("MainMenu", 0)) {
            state.SkipWithError("the sample main menu cannot be opened");
            break;
        }
        state.PauseTiming();
        m.destroyAllMenus();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenMainMenu)->Unit(benchmark::kMillisecond);

// Opening the options screen: its definition, items and texts, and the menu code's start on the
// first frame (four option pages attached, the adapters and modes listed, the control map read).
void BM_OpenOptionsMenu(benchmark::State& state) {
    MenuBench bench(true);
    MenuManager& m = bench.manager();
    if (!bench.ok()) {
        state.SkipWithError("the core or the modules did not start");
        return;
    }
    for (auto _ : state) {
        if (!m.openMenu("OptionsMenu", 0)) {
            state.SkipWithError("the sample options menu cannot be opened");
            break;
        }
        m.current->update(16);
        state.PauseTiming();
        m.destroyAllMenus();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenOptionsMenu)->Unit(benchmark::kMillisecond);

}  // namespace
