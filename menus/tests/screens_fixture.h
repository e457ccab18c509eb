// The small screens (Intropage, Finalepage, Rollpage, Escapemenu) loaded for real by the menu manager,
// run on the host core with a headless window, the display, input and text modules (Surfacedev,
// Inputdev, LexiconA), a scripted frame clock and a campaign engine double. The screens reach the
// manager through a forwarding MNU that writes down what they post and set, and which rows they
// scroll the credits to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menus/Shellui/menu_manager.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/app.h"
#include "support/interfaces/menu_item.h"
#include "testing/core_bringup.h"
#include "testing/recording_cpe.h"
#include "testing/scripted_clk.h"

namespace screenstest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class ScreensTest;

// A text area that passes every call on and notes the rows it is scrolled to, the texts written at
// a place ("text @x,y fflags") and the lines added since it was last cleared ("" for a new line).
class ScrollNotingArea final : public MenuTextArea {
public:
    MenuTextArea* real = nullptr;
    std::vector<int> scrolls;
    std::vector<std::string> placed;
    std::vector<std::string> lines;
    int clears = 0;

    int GetInterface(int kind, void** out) override { return real->GetInterface(kind, out); }
    int IsActive() override { return real->IsActive(); }
    void SetActive(int flag) override { real->SetActive(flag); }
    int GetVisibleLineCount() override { return real->GetVisibleLineCount(); }
    int GetLineHeight() override { return real->GetLineHeight(); }
    void GetCursor(int out[2]) override { real->GetCursor(out); }
    void SetCursor(int x, int y) override { real->SetCursor(x, y); }
    void GetSize(int* width, int* height) override { real->GetSize(width, height); }
    void Clear() override {
        ++clears;
        lines.clear();
        real->Clear();
    }
    void SetClearOnRedraw(int flag) override { real->SetClearOnRedraw(flag); }
    void AddColouredText(const char* text, int flags, const uint8_t rgb[3]) override {
        lines.emplace_back(text != nullptr ? text : "");
        real->AddColouredText(text, flags, rgb);
    }
    void AddText(const char* text, int flags) override {
        lines.emplace_back(text != nullptr ? text : "");
        real->AddText(text, flags);
    }
    void AddTextAt(const char* text, int x, int y, int flags) override {
        placed.push_back(std::string(text) + " @" + std::to_string(x) + "," + std::to_string(y) + " f" +
                         std::to_string(flags));
        real->AddTextAt(text, x, y, flags);
    }
    void NewLine() override {
        lines.emplace_back("");
        real->NewLine();
    }
    void LoadTextFile(const char* name) override { real->LoadTextFile(name); }
    void ScrollToRow(int row) override {
        scrolls.push_back(row);
        real->ScrollToRow(row);
    }
};

// The MNU the screens acquire: every operation goes to the manager; posts, default menus and
// backgrounds are written down ("post 3 -1 tick 4", "default Next", "background End.bmp in <folder>
// = 1").
class ForwardingMnu final : public MnuInterface {
public:
    ForwardingMnu(MenuManager& manager, testkit::ScriptedClk& clk) : m(manager), clk_(clk) {}

    int mnuRunMenus(const char* a, const char* b, const char* c) override { return m.mnuRunMenus(a, b, c); }
    int mnuGetMouseOverItem() override { return m.mnuGetMouseOverItem(); }
    void mnuFocusItem(int id) override { m.mnuFocusItem(id); }
    int mnuGetClickedItem() override { return m.mnuGetClickedItem(); }
    int mnuGetFocusItem() override { return m.mnuGetFocusItem(); }
    void mnuSetSelectedItem(int id) override { m.mnuSetSelectedItem(id); }
    void mnuPostMessage(int type, int value) override;
    void mnuHandleInput(const InputMessage* message) override { m.mnuHandleInput(message); }
    void mnuGetScreenSize(int* w, int* h) override { m.mnuGetScreenSize(w, h); }
    void mnuSetDefaultMenu(const char* name) override {
        notes.push_back(std::string("default ") + (name ? name : "(null)"));
        m.mnuSetDefaultMenu(name);
    }
    int mnuSetMenuBackground(const char* file) override;
    void mnuSetSharedBackground(const char* file) override { m.mnuSetSharedBackground(file); }
    void mnuPushMenuHistory(const char* name) override { m.mnuPushMenuHistory(name); }
    void mnuPopMenuHistory() override { m.mnuPopMenuHistory(); }
    void mnuClearMenuHistory() override { m.mnuClearMenuHistory(); }
    void mnuSetRememberMenu(int flag) override { m.mnuSetRememberMenu(flag); }
    void mnuSetBackgroundMusic(const char* file) override { m.mnuSetBackgroundMusic(file); }
    int mnuGetItemInterface(int id, int kind, void** out) override;
    void mnuGetMenuString(const char* key, char* buffer, int size) override {
        m.mnuGetMenuString(key, buffer, size);
    }
    const char* mnuGetMenuStringPtr(const char* key) override { return m.mnuGetMenuStringPtr(key); }
    IniFile* mnuGetMenuIni(int menuOnly) override { return m.mnuGetMenuIni(menuOnly); }
    void mnuHideMenuCursor() override { m.mnuHideMenuCursor(); }
    void mnuShowWaitCursor() override { m.mnuShowWaitCursor(); }
    void mnuHideWaitCursor() override { m.mnuHideWaitCursor(); }
    int mnuMessageBox(const char* text, int type) override { return m.mnuMessageBox(text, type); }
    void mnuCloseMessageBox() override { m.mnuCloseMessageBox(); }
    int mnuInputBox(const char* p, const char* i, char* o, int s, const char* info) override {
        return m.mnuInputBox(p, i, o, s, info);
    }
    void mnuInitMouseCursor() override { m.mnuInitMouseCursor(); }
    int mnuIsInfoTextShown() override { return m.mnuIsInfoTextShown(); }
    int mnuIsHelpTextShown() override { return m.mnuIsHelpTextShown(); }

    std::vector<std::string> notes;
    ScrollNotingArea area;  // stands for every text area handed out

private:
    MenuManager& m;
    testkit::ScriptedClk& clk_;
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Menus.ini: the start-up section (no fades, menu text file), the test menus and extra sections;
    // Back.bmp for the normal menus.
    void writeMenus(const std::string& extra = "");
    // mnuRunMenus from the menu; the pumps are counted from 0.
    int run(const char* startMenu);
    // Input events of a script line ("key tap A", "mouse tap 0") at a pump.
    void at(int pump, std::function<void()> action) { actions[pump].push_back(std::move(action)); }
    void inject(const std::string& line);
    void mouseTo(int x, int y);
    // A step of a run driven by what the menu shows rather than by pump counts (the manager draws a
    // frame only every few pumps): once `ready` has held over `settle` frames in a row, `act` runs and
    // the next step waits.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
        int settle = 1;
    };
    // mnuRunMenus from the menu through the steps; the run ends once the last step has run (or at
    // pumpLimit). The number of steps run.
    size_t runSteps(const char* startMenu, std::vector<Step> steps);
    // Notes of one kind ("post", "default", "background").
    std::vector<std::string> notesOf(const std::string& kind) const;
    int ticks() const { return clk.countOf("clkTick"); }

public:
    void pumpHook();

protected:
    // Declared before the bring-up, so that they outlive the modules it unloads.
    testkit::ScriptedClk clk;
    testkit::RecordingCpe cpe;
    std::unique_ptr<plat::win::HeadlessWindow> window;
    WindowRect rect{0, 0, kWidth, kHeight};
    MenuManager manager;
    ForwardingMnu mnu{manager, clk};
    bool managerStarted = false;
    bool registerCpe = true;
    testkit::CoreBringup core{testkit::CoreOptions().use(&clk)};
    const testkit::TempDir& dir = core.dir;

    std::map<int, std::vector<std::function<void()>>> actions;
    std::function<void()> everyPump;       // called at every pump after the pump's actions
    std::vector<std::string> menusAtPump;  // the top menu's name at each pump
    int pumps = 0;
    int pumpLimit = 400;
    bool pumpLimitHit = false;
};

}  // namespace screenstest
