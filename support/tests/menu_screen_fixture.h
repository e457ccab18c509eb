// A menu-code module run as the menu system runs it, on the host core with a headless window: the
// MNU double registered, and the display module, the mission manager and the text manager loaded
// for real from copies in the temporary game folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/core/app_service.h"
#include "host/core/interface_manager.h"
#include "platform/os/library.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/dsp.h"
#include "support/menu_screen.h"
#include "support/tests/modules/test_menu_code_api.h"
#include "testing/core_bringup.h"
#include "testing/recording_mnu.h"

namespace menutest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

inline plat::win::HeadlessOptions windowOptions() {
    plat::win::HeadlessOptions options;
    options.windowRect = plat::win::Rect{0, 0, kWidth, kHeight};
    return options;
}

class MenuScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        appServiceAttachWindow(&window, &rect);
        ApplicationService& app = applicationService();
        app.foregroundSleepMs = 0;
        app.appSetWindowed(1);
        app.appSetActive(1);
        core.install(TEST_MENU_MODULE, "Menus/Testmenucode.so");
        for (const char* module : {"Surfacedev", "Sortiebook", "LexiconA"})
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
    }
    void TearDown() override {
        if (screen != nullptr) exitMenuCode();
        if (exchangeRegistered) im->imUnregisterInterface("PLX");
        if (code != nullptr) plat::os::libraryClose(code);
        if (dsp != nullptr) imRelease(im, "DSP", &dsp);
        if (mnuRegistered) im->imUnregisterInterface("MNU");
    }
    void registerMnu() {
        ASSERT_EQ(im->imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
        mnuRegistered = true;
    }
    void loadModule(const char* name) { ASSERT_EQ(core.load(name), 1) << name; }
    // The display in the mode the menu system sets before its first menu.
    void startDisplay() {
        loadModule("Surfacedev");
        ASSERT_EQ(imGet(im, "DSP", &dsp), 1);
        DisplayMode mode{32, kWidth, kHeight};
        ASSERT_EQ(dsp->dspSetDisplayMode(&mode), 1);
    }
    // The menu-code module opened by its file name, as a menu definition names it.
    void openCode() {
        code = plat::os::libraryOpen("Menus\\Testmenucode.so");
        ASSERT_NE(code, nullptr) << plat::os::libraryError();
    }
    template <typename F>
    F symbol(const char* name) {
        return reinterpret_cast<F>(plat::os::librarySymbol(code, name));
    }
    void initMenuCode() {
        if (code == nullptr) openCode();
        auto init = symbol<InitMenuCodeFunction>("InitMenuCode");
        ASSERT_NE(init, nullptr);
        init(im, &screen);
        ASSERT_NE(screen, nullptr);
    }
    void exitMenuCode() {
        symbol<ExitMenuCodeFunction>("ExitMenuCode")();
        screen = nullptr;
    }
    // The screen saves or loads the current pilot when notified (its module's own interfaces).
    int savePilot(const PilotProfile& record) {
        exchange.record = record;
        exchange.result = -1;
        screen->Notify(kNotifySavePilot);
        return exchange.result;
    }
    int loadPilot(PilotProfile& record) {
        exchange.record = record;
        exchange.result = -1;
        screen->Notify(kNotifyLoadPilot);
        record = exchange.record;
        return exchange.result;
    }
    void registerExchange() {
        ASSERT_EQ(im->imRegisterInterface("PLX", &exchange, nullptr), 1);
        exchangeRegistered = true;
    }

    bool logged(const std::string& line) const { return core.log.contains(line); }
    int loggedContaining(const std::string& text) const {
        return static_cast<int>(
            std::count_if(core.log.lines.begin(), core.log.lines.end(),
                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    // Declared before the bring-up, so that they outlive the modules it unloads.
    plat::win::HeadlessWindow window{windowOptions()};
    WindowRect rect{0, 0, kWidth, kHeight};
    testkit::RecordingMnu mnu;
    PilotExchange exchange{};
    testkit::CoreBringup core;
    InterfaceManager* im = &core.im();
    testkit::TempDir& dir = core.dir;
    bool mnuRegistered = false;
    DspInterface* dsp = nullptr;
    plat::os::LibraryHandle code = nullptr;
    MenuScreen* screen = nullptr;
    bool exchangeRegistered = false;
};

}  // namespace menutest
