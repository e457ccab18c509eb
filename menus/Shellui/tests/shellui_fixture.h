// The menu manager run as the host runs it: the core services with a headless window, the display,
// input and text modules loaded for real (Surfacedev, Inputdev, LexiconA), recording FAD and SND
// doubles, a frame clock on a virtual time source, and the test menu-code module (Probemenucode.so)
// whose screens report to the test (ScreenProbe "PRB"). The manager is this module's own object
// (library shellui_core), started and registered as MNU as the Shellui module does it, so the tests
// can look at its stack, history and menus.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_surface.h"
#include "menus/Shellui/tests/modules/probe_screen_api.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/app.h"
#include "testing/core_bringup.h"
#include "testing/recording_fad.h"
#include "testing/recording_snd.h"

namespace shelluitest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A message as the manager queues it: a type and its value.
inline MenuMessage msg(int type, int value = 0) { return MenuMessage{type, value}; }

// BMP files made by the tests (rows given from the top).
std::string bmp8(int width, int height, const std::function<int(int x, int y)>& pixel);
std::string bmp24(int width, int height, uint32_t rgb);

// The start-up section of the tests: 320 x 240 x 32, fades of 0.1 s, the menu text file.
inline const std::string kShellui =
    "[Shellui]\nWidth=320\nHeight=240\nColorDepth=32\nStartMenu=Main\nTextFilename=MenuText.str\n"
    "FadeTime=0.1\n";
// The test menus. Main (normal): item 1 opens Popup, 2 leads to Page, 3 to Quiet, 4 to Pull. Popup
// (popup, no surface of its own): item 1 leads to Page. Page (normal): item 1 to Popup, 2 to Main.
// Quiet (normal, RememberMenu FALSE): item 1 to Page. Pull (pulldown at 100,60, 120 x 80). Every menu
// runs the test module; only Main has music.
extern const char* const kMenus;

// A screen call as the probe saw it: "<menu> <operation> <value>" ("Main init 0", "Pop activate 0").
using Calls = std::vector<std::string>;

class ShelluiTest : public ::testing::Test, public ScreenProbe {
public:
    // The window's message pump ran (the application service's observer).
    void pumpHook();

protected:
    void SetUp() override;
    void TearDown() override;

    int screenCall(MenuScreen* screen, const char* operation, int value, const InputMessage* input,
                   MenuMessage* posts) override;
    int baseInput() override { return useBaseInput; }

    // Menus.ini: the [Shellui] section (kShellui unless given) and the test menus (kMenus), then extra
    // sections; Back.bmp, the background of the normal menus.
    void writeMenus(const std::string& extra = "", const std::string& shellui = kShellui);
    // mnuRunMenus on the game folder's Menus.ini; the pumps and the updates are counted from 0 again.
    int run(const char* startMenu = nullptr) {
        pumps = 0;
        updates.clear();
        return manager.mnuRunMenus("", "Menus.ini", startMenu);
    }
    // The names of the open menus (bottom first) by their screens ("?" for a menu without one).
    std::vector<std::string> stackNames();
    std::vector<std::string> historyNames();
    // Input events of a script line ("key down C", "mouse move 5 3"), delivered from the next pump on.
    void inject(const std::string& line);
    // The frame clock advances this many milliseconds per tick.
    static void setClockStep(uint32_t ms);
    MenuSurface* top() { return manager.current; }

    // Called for every update of a screen, with its menu's name and its count of updates (from 1);
    // messages pushed into posts are posted by the screen.
    std::function<void(const std::string& menu, int update, std::vector<MenuMessage>& posts)> onUpdate;
    // Called at every message pump (from 1).
    std::function<void(int pump)> onPump;
    // Ends a run through the window after this many pumps (a run that does not end fails the test).
    int pumpLimit = 2000;
    bool pumpLimitHit = false;
    int useBaseInput = 0;

    Calls calls;  // every screen call but the updates
    std::map<MenuScreen*, std::string> names;
    std::map<std::string, int> updates;  // per menu name, in this run
    std::vector<InputMessage> inputs;    // the events the screens got
    std::vector<int> clickedAtInput;     // mnuGetClickedItem while each of them was handled
    int pumps = 0;                       // in this run

    bool logged(const std::string& line) const { return core.log.contains(line); }
    int loggedContaining(const std::string& text) const {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    // Declared before the bring-up, so that they outlive the modules it unloads.
    std::unique_ptr<plat::win::HeadlessWindow> window;
    WindowRect rect{0, 0, kWidth, kHeight};
    testkit::RecordingFad fad;
    testkit::RecordingSnd snd;
    MenuManager manager;
    bool managerStarted = false;
    testkit::CoreBringup core;
    InterfaceManager* im = &core.im();
    testkit::TempDir& dir = core.dir;
    std::vector<std::string>& log = core.log.lines;
};

}  // namespace shelluitest
