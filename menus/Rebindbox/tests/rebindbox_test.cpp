// The control remap popup with Bindings, Inputdev and LexiconA loaded for real on the shared core
// bring-up, a headless window playing an input script (each pass of the capture pumps one round),
// the sample game's default map, control map and texts; the menu system is the recording double and
// the rows and the name field noting parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "host/core/interface_manager.h"
#include "menus/Rebindbox/rebindbox_screen.h"
#include "platform/win/headless_window.h"
#include "platform/win/input_script.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/txt.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/noted_menu_parts.h"
#include "testing/recording_mnu.h"
#include "testing/scripted_clk.h"

namespace {

// Put in front of each script so that the hat and button cases have a joystick to act on.
constexpr const char* kStick = "joystick 0 name \"Flight Stick\" axes 4 buttons 12 hats 1\n";

// Holds a complete popup for one test: the constructor brings up the modules, files and menu parts
// and opens the screen, and the destructor undoes it. Tests drive it through remap and InputEvent
// and read the results from the control interface and the noted rows.
class Popup {
public:
    explicit Popup(const std::string& script) {
        plat::win::InputScript parsed = plat::win::parseInputScript(std::string(kStick) + script);
        // The conditional avoids reading errors[0] from an empty list, since the streamed message
        // must be valid in either case.
        EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors[0].message);
        window.loadScript(parsed);
        window.showWindow(plat::win::kShowNormal);
        const std::string game = GAME_MODULE_DIR;
        for (const char* module : {"Inputdev", "LexiconA", "Bindings"}) {
            core.install(game + "/" + module + ".so");
            EXPECT_EQ(core.load(module), 1) << module;
        }
        // The first name is the file in the game folder. Both maps keep their Controls/ folder,
        // which is set as the control folder below.
        for (const char* file :
             {"Rebindbox.str", "Controls.str", "Controls/Default.bak", "Controls/Default.ini"})
            core.install(game + "/" + file, file);
        s.ctl = core.acquire<CtlInterface>("CTL");
        s.inp = core.acquire<InpInterface>("INP");
        s.txt = core.acquire<TxtInterface>("TXT");
        s.clk = &clk;
        s.app = &app;
        // Each frame lasts 0.05 s, so the hat cases can state their hold times as frame counts:
        // frames 2 to 8 make 0.3 s.
        clk.frameTimes = {0.05f};
        s.inp->inpInitialize(1);
        s.ctl->ctlSetControlFolder("Controls");
        options = std::make_unique<IniFile>("Options.ini", 0, 1, kIniReadReserve);
        // Stored with its extension on purpose: the name field must show "Default", and an exit
        // without saving must leave this exact text.
        options->iniSetString("ControlOptions", "Bindings", "Default.ini");
        s.options = options.get();
        mnu.setItemPart(RebindboxScreen::kRowsItem, kItemTextList, static_cast<MenuTextList*>(&rows));
        mnu.setItemPart(RebindboxScreen::kNameItem, kItemEdit, static_cast<MenuEdit*>(&name));
        // Registered before InitMenuCode, which reaches the rows and the name field through the
        // menu.
        EXPECT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        screen.InitMenuCode();
    }
    ~Popup() {
        // The screen must leave before the interfaces are released, as ExitMenuCode still uses the
        // controls and texts. The flag prevents a second exit after a test has called exit()
        // itself.
        if (!exited) screen.ExitMenuCode();
        core.release("TXT", s.txt);
        core.release("INP", s.inp);
        core.release("CTL", s.ctl);
        core.im().imUnregisterInterface("MNU");
    }
    void exit() {
        screen.ExitMenuCode();
        exited = true;
    }
    int32_t id(const char* control) { return s.ctl->ctlFindControl(control); }
    // The id is used directly as an index, so the control has to exist in the default map.
    int rowOf(const char* control) { return screen.rowOfControl[static_cast<size_t>(id(control))]; }
    // Selects the control's row and notifies the remap, which runs its capture on the script.
    void remap(const char* control) {
        rows.SetSelectedRow(rowOf(control));
        // Returns once the capture has ended, so a test can check the result on the next line.
        screen.Notify(RebindboxScreen::kNotifyRemap);
    }
    ControlDescriptor bound(const char* control) {
        const ControlDescriptor* d = s.ctl->ctlGetBoundInput(id(control));
        // An unbound control gives a descriptor of -1 values, which equals none of the expected
        // inputs.
        return d != nullptr ? *d : ControlDescriptor{-1, -1, -1, -1};
    }
    // Column 2 is where the screen writes the bindings.
    std::string shown(const char* control) { return rows.cell(rowOf(control), 2); }
    std::string controlFile(const char* name) {
        std::ifstream in(core.dir.file(std::string("Controls/") + name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string storedBindings() {
        char text[260];
        return options->iniGetString("ControlOptions", "Bindings", "(none)", text, sizeof text);
    }

    // The order of the members matters: app points to window and core to app, so each has to be
    // constructed before its user and destroyed after it. The screen likewise refers to s.
    plat::win::HeadlessWindow window;
    testkit::FakeApp app{&window};
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    testkit::ScriptedClk clk;
    testkit::RecordingMnu mnu;
    testkit::NotedTextList rows;
    testkit::NotedEdit name;
    std::unique_ptr<IniFile> options;
    RebindboxServices s;
    RebindboxScreen screen{s};
    bool exited = false;
};

// Flags are compared too, so A alone and A with Shift count as different inputs.
bool same(const ControlDescriptor& a, const ControlDescriptor& b) {
    return a.type == b.type && a.device == b.device && a.code == b.code && a.flags == b.flags;
}

TEST(RebindboxRows, HeadingsControlsAndBindingsFromTheDefaultAndCurrentMaps) {
    Popup popup("frame 1 close\n");
    EXPECT_EQ(popup.rows.rowCount, RebindboxScreen::kRowCount);
    for (int heading : {0, 19, 58, 78, 100, 111}) {
        EXPECT_EQ(RebindboxScreen::controlOfRow(heading), -1) << heading;
        EXPECT_FALSE(popup.rows.cell(heading, 1).empty()) << heading;
    }
    // The ends of each range of the table.
    const int kRows[][2] = {{1, 0},   {18, 17},  {20, 18},   {57, 55},   {59, 59},   {77, 77},
                            {79, 83}, {99, 103}, {101, 104}, {110, 113}, {112, 114}, {126, 128}};
    // Each pair is a row and its control: row 20 gives 18 through offset -2, and row 79 gives 83
    // through offset 4.
    for (const auto& r : kRows) EXPECT_EQ(RebindboxScreen::controlOfRow(r[0]), r[1]) << r[0];
    EXPECT_EQ(RebindboxScreen::controlOfRow(127), -1);
    EXPECT_EQ(popup.s.ctl->ctlGetNumControls(), 151);  // the rows' 129, the targeting and armament keys
    EXPECT_EQ(popup.rows.cell(popup.rowOf("GEAR"), 0), "Gear");
    EXPECT_EQ(popup.shown("GEAR"), "Keyboard: G");
    EXPECT_EQ(popup.shown("QUIT_GAME"), "Keyboard: Left Alt+Q");
    EXPECT_EQ(popup.shown("CANOPY"), "---") << "a control the map leaves unbound";
    EXPECT_EQ(popup.name.text, "Default");
    EXPECT_GE(popup.screen.exitFlight, 0);
    EXPECT_GE(popup.screen.quitGame, 0);
}

// Runs one script per case against GEAR and compares the whole descriptor. In the Shift and A
// case, 0x11 is the pressed bit 1 plus the Shift bit 0x10; the lone Shift ends with 1 although it
// is taken on release.
TEST(RebindboxRemap, TakesWhatThePlayerPresses) {
    struct Case {
        const char* name;
        const char* script;
        ControlDescriptor expected;  // type -1: GEAR keeps G
    };
    // GEAR's binding in the sample map, expected wherever the script gives the capture nothing to
    // take.
    const ControlDescriptor keepsG{kControlKey, 0, 0x22, 1};
    const Case kCases[] = {
        {"Left Shift alone, on its release",
         "frame 2 key down LSHIFT\nframe 4 key up LSHIFT\n",
         {kControlKey, 0, 42, 1}},
        {"Shift then A: A with the Shift bit",
         "frame 2 key down LSHIFT\nframe 3 key down A\nframe 5 key up A\n",
         {kControlKey, 0, 30, 0x11}},
        {"a hat held for 0.3 s",
         "frame 2 joy 0 hat 0 9000\nframe 8 joy 0 hat 0 center\n",
         {kControlJoystickHat, 0, 0, 3}},
        {"a hat tapped for 0.05 s is ignored", "frame 2 joy 0 hat 0 9000\nframe 3 joy 0 hat 0 center\n",
         keepsG},
        {"a controller button on its release",
         "frame 2 joy 0 button 3 down\nframe 4 joy 0 button 3 up\n",
         {kControlJoystickButton, 0, 3, 1}},
        {"the window closed: nothing changes", "", keepsG},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The close at frame 40 ends the capture in the cases where no input qualifies; without it
        // the loop would go on waiting.
        Popup popup(std::string(c.script) + "frame 40 close\n");
        popup.remap("GEAR");
        EXPECT_TRUE(same(popup.bound("GEAR"), c.expected))
            << popup.bound("GEAR").type << " " << popup.bound("GEAR").code << " "
            << popup.bound("GEAR").flags;
        // These three hold for every case, including the closed window, because remap tidies up on
        // each path.
        EXPECT_EQ(popup.rows.selected, -1);
        EXPECT_EQ(popup.mnu.countOf("mnuCloseMessageBox"), 1);
        EXPECT_EQ(popup.mnu.countOf("mnuInitMouseCursor"), 1);
    }
}

// Covers the three outcomes for a row and an owned input: the input moves, it is refused, or the
// row is a heading and no capture starts.
TEST(RebindboxRemap, ATakenInputLeavesItsOwnerAndTheExitInputsAreRefused) {
    {
        // F belongs to FLAPS in the sample map, so taking it for GEAR must leave FLAPS without an
        // input.
        Popup popup("frame 2 key tap F\nframe 40 close\n");
        popup.remap("GEAR");
        EXPECT_EQ(popup.shown("GEAR"), "Keyboard: F");
        EXPECT_EQ(popup.shown("FLAPS"), "---");
        EXPECT_EQ(popup.s.ctl->ctlGetBoundInput(popup.id("FLAPS")), nullptr);
    }
    // Escape is bound to EXIT_FLIGHT and left Alt with Q to QUIT_GAME. The second script also
    // shows that the modifier is part of the lookup.
    for (const char* script : {"frame 2 key tap ESCAPE\n", "frame 2 key down LALT\nframe 3 key tap Q\n"}) {
        SCOPED_TRACE(script);
        Popup popup(std::string(script) + "frame 40 close\n");
        popup.remap("GEAR");
        EXPECT_EQ(popup.shown("GEAR"), "Keyboard: G");
        EXPECT_NE(popup.s.ctl->ctlGetBoundInput(popup.id("EXIT_FLIGHT")), nullptr);
        EXPECT_NE(popup.s.ctl->ctlGetBoundInput(popup.id("QUIT_GAME")), nullptr);
        // Stops this test if nothing was recorded, since calls.back() needs at least one entry.
        ASSERT_FALSE(popup.mnu.calls.empty());
        // rfind with position 0 tests for a prefix: the last call must be the error box, opened
        // after the prompt was closed. The " 1" below is the argument that sets it apart from the
        // prompt.
        EXPECT_EQ(popup.mnu.calls.back().rfind("mnuMessageBox", 0), 0u) << popup.mnu.calls.back();
        EXPECT_NE(popup.mnu.calls.back().find(" 1"), std::string::npos) << popup.mnu.calls.back();
    }
    {
        Popup popup("frame 2 key tap F\nframe 40 close\n");
        popup.rows.SetSelectedRow(19);  // a heading
        popup.screen.Notify(RebindboxScreen::kNotifyRemap);
        // No prompt at all shows that remap returned before the capture, so the tapped F stays
        // with FLAPS.
        EXPECT_EQ(popup.mnu.countOf("mnuMessageBox"), 0);
        EXPECT_EQ(popup.shown("FLAPS"), "Keyboard: F");
    }
}

// Rebinds GEAR to H in every case, then accepts or cancels with a given name and looks at the
// stored name and the files. The binding is changed even for cancel, so an unwanted save would
// show up.
TEST(RebindboxExit, AcceptSavesUnderTheCleanedNameCancelKeepsEverything) {
    struct Case {
        const char* name;
        bool accept;
        const char* typed;
        const char* bindings;  // [ControlOptions] Bindings afterwards
        const char* file;      // the map file written, null for none
    };
    const Case kCases[] = {
        {"colon and question mark", true, "My:Map?", "My_Map_.INI", "My_Map_.INI"},
        {"a plain new name", true, "Stick", "Stick.INI", "Stick.INI"},
        {"dots only: the old name stays", true, "..", "Default.ini", nullptr},
        {"cancel", false, "Other", "Default.ini", nullptr},
        {"a map that cannot be written: the old name stays", true, "Blocked", "Default.ini", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Popup popup("frame 2 key tap H\nframe 40 close\n");
        const std::string before = popup.controlFile("Default.ini");
        // A directory with the map's file name makes the save to "Blocked" fail. It exists in
        // every case and so counts in the total below.
        std::filesystem::create_directories(popup.core.dir.file("Controls/Blocked.INI"));  // in the way
        popup.remap("GEAR");
        popup.name.text = c.typed;
        popup.mnu.clickedItem = c.accept ? RebindboxScreen::kAcceptItem : RebindboxScreen::kCancelItem;
        // Type, device, code and state: code 0 with a clear state is the button release that
        // InputEvent accepts.
        const InputMessage release{kControlMouseButton, 0, 0, 0};
        popup.screen.InputEvent(&release);
        // Called explicitly because the save happens on exit and the checks below need its result.
        popup.exit();
        EXPECT_EQ(popup.storedBindings(), c.bindings);
        EXPECT_EQ(popup.controlFile("Default.ini"), before) << "the map opened is never written over";
        EXPECT_EQ(popup.s.ctl->ctlGetNumControls(), 0) << "the popup always clears the map";
        if (c.file != nullptr) {
            EXPECT_NE(popup.controlFile(c.file).find("GEAR=H"), std::string::npos);
        }
        size_t maps = 0;
        for (const auto& e : std::filesystem::directory_iterator(popup.core.dir.file("Controls"))) {
            (void)e;
            ++maps;
        }
        // Default.bak, Default.ini and the Blocked.INI directory make three; a successful save
        // adds the fourth.
        EXPECT_EQ(maps, c.file != nullptr ? 4u : 3u);
    }
}

}  // namespace
