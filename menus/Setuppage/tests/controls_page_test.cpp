// The options screen's controls page with Bindings, Inputdev and LexiconA loaded for real on the
// shared core bring-up, a headless window playing an input script (each pass of a capture pumps one
// round), the sample game's control maps and texts; the menu system is the recording double.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "host/core/interface_manager.h"
#include "menus/Setuppage/setup_pages.h"
#include "platform/win/headless_window.h"
#include "platform/win/input_script.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/txt.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/list_field.h"
#include "testing/noted_menu_parts.h"
#include "testing/recording_mnu.h"
#include "testing/scripted_clk.h"
#include "testing/small_tmpfs.h"

namespace {

namespace fs = std::filesystem;

// Drives the controls page from scripted input to the resulting bindings, texts, option values and
// map files. ControlsHost builds the surroundings a page needs, and each test attaches the page
// after putting its files and options in place. Tests then call the page's own methods in the
// order a menu would and look at the control service, the noted menu items, the log and the files
// on disk. Two tests move the control folder to a small, nearly full file system to make writing
// fail.
constexpr const char* kStick = "joystick 0 name \"Flight Stick\" axes 6 buttons 12 hats 1\n";

// Everything one controls page needs, built anew for each test or case. The page is not attached
// by the constructor, so a test can still change maps and options before it calls attach().
class ControlsHost {
public:
    // The script runs with joystick 0 already described by kStick. The bindings argument is the
    // map name stored in the options and may name a map that does not exist. The frame argument is
    // the clock's time per frame in seconds, which decides how long a scripted hold lasts.
    explicit ControlsHost(const std::string& script, const char* bindings = "Default.ini",
                          float frame = 0.05f) {
        plat::win::InputScript parsed = plat::win::parseInputScript(std::string(kStick) + script);
        EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors[0].message);
        window.loadScript(parsed);
        window.showWindow(plat::win::kShowNormal);
        const std::string game = GAME_MODULE_DIR;
        for (const char* module : {"Inputdev", "LexiconA", "Bindings"}) {
            core.install(game + "/" + module + ".so");
            EXPECT_EQ(core.load(module), 1) << module;
        }
        // The second argument keeps the relative path, so the maps land in the Controls folder
        // that is set below.
        for (const char* file : {kSetupTextFile, "Controls/Default.bak", "Controls/Default.ini"})
            core.install(game + "/" + file, file);
        s.ctl = core.acquire<CtlInterface>("CTL");
        s.inp = core.acquire<InpInterface>("INP");
        s.txt = core.acquire<TxtInterface>("TXT");
        s.txt->txtLoadTextFile(kSetupTextFile);
        s.clk = &clk;
        s.app = &app;
        clk.frameTimes = {frame};
        s.inp->inpInitialize(1);
        s.ctl->ctlSetControlFolder("Controls");
        options = std::make_unique<IniFile>("Options.ini", 0, 1, kIniReadReserve);
        // The page reads these when attached. The values 40 and 31 differ from each other, so a
        // test can tell which slider got which setting.
        options->iniSetString("ControlOptions", "Bindings", bindings);
        options->iniSetInt("ControlOptions", "Sensitivity", 40);
        options->iniSetInt("ControlOptions", "DeadZone", 31);
        s.options = options.get();
        menuIni = std::make_unique<IniFile>("OptionsMenu.ini", 0, 1, kIniReadReserve);
        // Ties the page's control entries to names in the sample map. The yaw entry is given
        // RUDDER, which the first test checks through kYaw.
        const char* names[][2] = {{"PitchControl", "PITCH"},
                                  {"RollControl", "ROLL"},
                                  {"YawControl", "RUDDER"},
                                  {"ThrottleControl", "THROTTLE"},
                                  {"CameraPitchControl", "VIEW_PITCH"},
                                  {"CameraYawControl", "VIEW_YAW"},
                                  {"CameraZoomControl", "VIEW_ZOOM"}};
        for (const auto& n : names) menuIni->iniSetString("ControlNames", n[0], n[1]);
        mnu.menuIni = menuIni.get();
        // Items 1 to 5 show bindings, 6 is the sensitivity slider, 7 the dead zone slider and 8
        // the list of maps. A std::map keeps its elements in place as it grows, so the pointers
        // handed out here stay valid.
        for (int id = 1; id <= 5; ++id) page.set(id, kItemTextList, static_cast<MenuTextList*>(&texts[id]));
        for (int id = 6; id <= 7; ++id) page.set(id, kItemSlider, static_cast<MenuSlider*>(&sliders[id]));
        page.set(8, kItemList, static_cast<MenuList*>(maps.get()));
        // Item 12 must match the one attach() passes; it is also the item the screen gives its
        // controls page.
        mnu.setItemPart(12, kItemSubMenu, static_cast<MenuSubMenu*>(&page));
    }
    // A test may have detached the page or handed its map over already, so Detach runs only while
    // bindings are loaded. The interfaces are released here, while the core that supplied them
    // still exists.
    ~ControlsHost() {
        if (controls.bindingsLoaded) controls.Detach();
        s.txt->txtUnloadTextFile(kSetupTextFile);
        core.release("TXT", s.txt);
        core.release("INP", s.inp);
        core.release("CTL", s.ctl);
    }
    void attach() { controls.Attach(&mnu, 12); }
    std::string text(int item) { return texts[item].cell(0, 0); }
    int32_t id(const char* control) { return s.ctl->ctlFindControl(control); }
    // A control without a binding comes back as a descriptor of type -1, so callers need no null
    // check.
    ControlDescriptor bound(const char* control) {
        const ControlDescriptor* d = s.ctl->ctlGetBoundInput(id(control));
        return d != nullptr ? *d : ControlDescriptor{-1, -1, -1, -1};
    }
    // Reads in binary mode, so that comparing two files compares every byte, line ends included.
    std::string file(const std::string& name) {
        std::ifstream in(core.dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The text is copied into the returned string before the local buffer goes out of scope. A
    // missing key reads as "(none)".
    std::string stored(const char* key) {
        char text[260];
        return options->iniGetString("ControlOptions", key, "(none)", text, sizeof text);
    }

    // Declaration order matters: the app takes the window's address, the core uses the app, and
    // the page is built on the services record. Destruction runs the other way, so each outlives
    // what depends on it.
    plat::win::HeadlessWindow window;
    testkit::FakeApp app{&window};
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    testkit::ScriptedClk clk;
    testkit::RecordingMnu mnu;
    testkit::NotedSubMenu page;
    std::map<int, testkit::NotedTextList> texts;
    std::map<int, testkit::NotedSlider> sliders;
    testkit::ListField maps;
    std::unique_ptr<IniFile> options;
    std::unique_ptr<IniFile> menuIni;
    SetupServices s;
    ControlsPage controls{s};
};

// Writes the four fields in decimal, so flags 0x11 appear as 17 in the expected strings.
std::string describe(const ControlDescriptor& d) {
    return std::to_string(d.type) + "/" + std::to_string(d.device) + "/" + std::to_string(d.code) + "/" +
           std::to_string(d.flags);
}

// Checks what the page shows right after Attach. Items 1 and 4 each describe two axes in one text,
// while item 5 stands for a control the map lacks.
TEST(SetupControlsPage, ShowsTheMainControlsOfTheMapAndListsTheMaps) {
    ControlsHost host("frame 1 close\n");
    // Written before the page is attached, because the list of maps is filled then. The upper-case
    // extension checks that the case does not matter and that the list shows names without it.
    host.core.dir.write("Controls/Spare.INI", "[ControlSet001]\r\nGEAR=G\r\n");
    host.attach();
    EXPECT_EQ(host.controls.mapName, "Default");
    EXPECT_EQ(host.controls.controls[ControlsPage::kYaw], host.id("RUDDER"));
    EXPECT_EQ(host.text(1), "Flight Stick [1]: X Axis/Y Axis");
    EXPECT_EQ(host.text(2), "Keyboard: End");
    EXPECT_EQ(host.text(3), "Flight Stick [1]: Z Axis");
    EXPECT_EQ(host.text(4), "Mouse: X Axis/Y Axis");
    EXPECT_EQ(host.text(5), "Not assigned") << "a control the map does not have";
    EXPECT_EQ(host.maps->strings, (std::vector<std::string>{"Default", "Spare"}));
    EXPECT_EQ(host.maps->GetSelection(), 0);
}

// Each case starts a capture on one item, lets the script act and then compares the bindings.
// Input that is refused or cancelled must leave the old binding in place, and input that is
// accepted may bind several controls at once.
TEST(SetupControlsPage, CaptureBindsWhatThePlayerMovesOrPresses) {
    struct Case {
        const char* name;
        int item;
        const char* script;
        std::map<std::string, std::string> bound;  // control: type/device/code/flags, "-" for none
        const char* text;                          // the item's text afterwards
    };
    const std::string keyG = "1/0/34/1";
    // Hat cases depend on time: at 0.03 s a frame, holding from frame 2 to 5 lasts 0.09 s and is
    // ignored, while frame 2 to 12 lasts 0.3 s and binds. In the Shift case, MINUS binds key 12 to
    // THROTTLE_DOWN and its twin, key 13, to THROTTLE_UP, both with flags 17, and the throttle's
    // axis is removed.
    const Case kCases[] = {
        {"Q has no twin: ignored", 2, "frame 2 key tap Q\n", {{"RUDDER", "1/0/207/1"}}, "Keyboard: End"},
        {"the up arrow binds the flight pair's keys (the pitch's raising key the up arrow: PITCH_DOWN)",
         1,
         "frame 2 key tap UPARROW\n",
         {{"ROLL", "-"},
          {"PITCH", "-"},
          {"ROLL_RIGHT", "1/0/205/1"},
          {"ROLL_LEFT", "1/0/203/1"},
          {"PITCH_DOWN", "1/0/200/1"},
          {"PITCH_UP", "1/0/208/1"}},
         nullptr},
        {"a hat tapped for 0.09 s is ignored",
         2,
         "frame 2 joy 0 hat 0 9000\nframe 5 joy 0 hat 0 center\n",
         {{"RUDDER", "1/0/207/1"}},
         "Keyboard: End"},
        {"a hat held binds its direction",
         2,
         "frame 2 joy 0 hat 0 9000\nframe 12 joy 0 hat 0 center\n",
         {{"RUDDER", "6/0/0/3"}},
         nullptr},
        {"a hat held down binds the opposite direction",
         2,
         "frame 2 joy 0 hat 0 18000\nframe 12 joy 0 hat 0 center\n",
         {{"RUDDER", "6/0/0/1"}},
         nullptr},
        {"Escape keeps every binding",
         1,
         "frame 2 key tap ESCAPE\n",
         {{"ROLL", "4/0/0/0"}, {"PITCH", "4/0/1/0"}, {"ROLL_RIGHT", "1/0/205/1"}, {"PITCH_UP", "1/0/208/1"}},
         "Flight Stick [1]: X Axis/Y Axis"},
        {"a twin key with Shift: both keys to the throttle's key controls",
         3,
         "frame 2 key down LSHIFT\nframe 3 key tap MINUS\n",
         {{"THROTTLE", "-"}, {"THROTTLE_UP", "1/0/13/17"}, {"THROTTLE_DOWN", "1/0/12/17"}},
         nullptr},
        {"a controller axis beyond 3000",
         2,
         "frame 2 joy 0 axis 5 1000\nframe 3 joy 0 axis 5 20000\n",
         {{"RUDDER", "4/0/5/0"}},
         nullptr},
        {"the window closed", 1, "", {{"ROLL", "4/0/0/0"}}, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The close at frame 60 ends a capture that nothing else ended, such as the ignored Q. The
        // case with an empty script relies on it alone.
        ControlsHost host(std::string(c.script) + "frame 60 close\n", "Default.ini", 0.03f);
        host.attach();
        // Notify runs the whole capture, so the bindings can be checked as soon as it returns.
        host.controls.Notify(c.item);
        for (const auto& [control, expected] : c.bound) {
            const ControlDescriptor d = host.bound(control.c_str());
            EXPECT_EQ(d.type == -1 ? "-" : describe(d), expected) << control;
        }
        // A null text means that only the bindings matter for this case.
        if (c.text != nullptr) {
            EXPECT_EQ(host.text(c.item), c.text);
        }
        // However the capture ends, whether bound, cancelled or closed, its message box is closed
        // once and the mouse cursor is set up again once.
        EXPECT_EQ(host.mnu.countOf("mnuCloseMessageBox"), 1);
        EXPECT_EQ(host.mnu.countOf("mnuInitMouseCursor"), 1);
    }
}

// Checks the wording of a binding for item 2 without a capture, by putting inputs straight into
// the control service.
TEST(SetupControlsPage, TextsNamePrefixesHatDirectionsAndKeyPairs) {
    ControlsHost host("frame 1 close\n");
    host.attach();
    CtlInterface* ctl = host.s.ctl;
    const int32_t rudder = host.id("RUDDER");
    // With the rudder's own binding gone, the text falls back to the two keys that move it each
    // way.
    ctl->ctlRemoveBindings(rudder, nullptr);
    EXPECT_EQ(host.controls.bindingText(2), "Keyboard: X/Z") << "the increase and decrease keys";
    // The flags hold modifiers for keys and a direction for hats. Key 30 with 0x11 reads Left
    // Shift+A, and 0x61 adds Left Ctrl and Left Alt instead. For a hat, 1 reads as 0/180 and 6 as
    // 45/225.
    const struct {
        ControlDescriptor input;
        const char* text;
    } kCases[] = {
        {{kControlKey, 0, 30, 0x11}, "Keyboard: Left Shift+A"},
        {{kControlKey, 0, 30, 0x61}, "Keyboard: Left Ctrl+Left Alt+A"},
        {{kControlJoystickHat, 0, 0, 1}, "Flight Stick [1]: Hat Switch:0/180"},
        {{kControlJoystickHat, 0, 0, 6}, "Flight Stick [1]: Hat Switch:45/225"},
        {{kControlJoystickHat, 0, 0, 8}, "Flight Stick [1]: Hat Switch:135/315"},
    };
    for (const auto& c : kCases) {
        // The previous case's input must go first, or the rudder would have two bindings and the
        // text could describe the wrong one.
        ctl->ctlRemoveBindings(rudder, nullptr);
        ctl->ctlAddBinding(rudder, &c.input);
        EXPECT_EQ(host.controls.bindingText(2), c.text);
    }
}

// The options name Lost.INI, which never exists, and the cases remove one more fallback each time.
// The map name becomes Default in every case, even when no controls could be loaded.
TEST(SetupControlsPage, AMissingMapFallsBackToDefaultThenToACopyOfTheBackup) {
    struct Case {
        const char* name;
        bool removeDefault;
        bool removeBackup;
        bool loaded;
    };
    const Case kCases[] = {{"Default.INI", false, false, true},
                           {"a copy of Default.bak", true, false, true},
                           {"nothing at all", true, true, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ControlsHost host("frame 1 close\n", "Lost.INI");
        // The files go after the host has installed them and before attach() looks for a map.
        if (c.removeDefault) fs::remove(host.core.dir.file("Controls/Default.ini"));
        if (c.removeBackup) fs::remove(host.core.dir.file("Controls/Default.bak"));
        host.attach();
        EXPECT_EQ(host.controls.mapName, "Default");
        EXPECT_EQ(host.stored("Bindings"), "Default");
        EXPECT_EQ(host.s.ctl->ctlGetNumControls() > 0, c.loaded);
        if (c.removeDefault && !c.removeBackup) {
            // The copy is made under the name Default.INI and must equal the backup byte for byte.
            EXPECT_EQ(host.file("Controls/Default.INI"), host.file("Controls/Default.bak"));
        }
        if (c.removeBackup) {
            EXPECT_TRUE(host.core.log.contains(
                "Setuppage: control map Lost.INI, Default.INI and Default.bak are missing"));
        }
    }
}

// No map left and no room for the copy of the backup: no map of 0 bytes is left, the page reads the
// backup itself (the controls are there) and the player is told.
TEST(SetupControlsPage, ABackupThatCannotBeCopiedIsReadItself) {
    // Only the backup is put on this disk, so the page finds neither the chosen map nor the
    // default and has to turn to the backup.
    testkit::SmallTmpfs disk(64 * 1024);
    ASSERT_TRUE(disk.available()) << disk.reason();
    ControlsHost host("frame 1 close\n", "Lost.INI");
    fs::copy_file(host.core.dir.file("Controls/Default.bak"), fs::path(disk.path()) / "Default.bak");
    const std::string backup = host.file("Controls/Default.bak");
    // Leaves about 512 bytes free by the file system's own count, too little for a copy of the
    // backup.
    std::string filler(static_cast<size_t>(fs::space(disk.path()).available) - 512, 'x');
    // The temporary stream closes at the end of this statement, so the space is taken before the
    // page is attached.
    std::ofstream(fs::path(disk.path()) / "Filler.bin", std::ios::binary) << filler;
    // Replaces the host's Controls folder and must come before attach(), which looks for the maps.
    host.s.ctl->ctlSetControlFolder(disk.path().c_str());
    host.attach();
    EXPECT_FALSE(fs::exists(fs::path(disk.path()) / "Default.INI")) << "no map of 0 bytes";
    // A count above 100 shows that the backup's controls were really read and not just a few
    // defaults.
    EXPECT_GT(host.s.ctl->ctlGetNumControls(), 100);
    EXPECT_EQ(host.s.ctl->ctlFindControl("NEAREST_AIR_TARGET") >= 0, true);
    EXPECT_TRUE(
        host.core.log.contains("Not saved: the control map Default.INI could not be made from Default.bak "
                               "(No space left on device); the controls of Default.bak are used"));
}

// Follows the slider values into the control service, then through a remap and back. The remap
// button must give up the loaded map so that the popup can work on it, and Activate must load
// whichever map the options name afterwards.
TEST(SetupControlsPage, SlidersReachEveryRangedControlAndTheRemapButtonHandsTheMapOver) {
    ControlsHost host("frame 1 close\n");
    host.attach();
    host.controls.Show();
    EXPECT_EQ(host.sliders[6].value, 40);
    EXPECT_EQ(host.sliders[7].value, 31);
    // Hide applies the settings to the ranged controls in converted form: sensitivity 40 arrives
    // as saturation 135 and dead zone 31 as 15.
    host.controls.Hide();
    RangedControlParams p{};
    ASSERT_EQ(host.s.ctl->ctlGetRangedParams(host.id("THROTTLE"), &p), 1);
    EXPECT_EQ(p.saturation, 135.0f);
    EXPECT_EQ(p.deadZone, 15.0f);

    // Changed without a Hide in between, so the remap itself has to pick up the new value.
    host.sliders[6].value = 75;
    host.controls.Notify(ControlsPage::kRemapItem);
    EXPECT_EQ(host.controls.bindingsLoaded, 0);
    EXPECT_EQ(host.s.ctl->ctlGetNumControls(), 0);
    // The popup is named as the default menu, and the open message then carries -1 instead of an
    // item's number.
    EXPECT_EQ(host.mnu.defaultMenu, "Rebindbox");
    ASSERT_EQ(host.mnu.posted.size(), 1u);
    EXPECT_EQ(host.mnu.posted[0].type, MENU_OPEN);
    EXPECT_EQ(host.mnu.posted[0].value, -1);

    // The popup saved the map under another name.
    fs::copy_file(host.core.dir.file("Controls/Default.ini"), host.core.dir.file("Controls/Mine.INI"));
    host.options->iniSetString("ControlOptions", "Bindings", "Mine.INI");
    // Returning to the page loads the map again, now under the name the popup stored.
    host.controls.Activate(1);
    EXPECT_EQ(host.controls.mapName, "Mine");
    EXPECT_GT(host.s.ctl->ctlGetNumControls(), 0);
    EXPECT_EQ(host.controls.sensitivity, 75) << "the slider's value is not read back from the file";
    host.controls.Detach();
    EXPECT_EQ(host.stored("Bindings"), "Mine.INI");
    EXPECT_EQ(host.options->iniGetInt("ControlOptions", "Sensitivity", -1), 75);
}

// Leaving the page keeps the option file's name of the map as the player's file has it when it names
// the map shown (whatever the case of its extension); another map is stored with ".INI".
TEST(SetupControlsPage, LeavingThePageKeepsTheStoredNameOfTheSameMap) {
    // The second row differs from the first only in the case of the extension, and the third has
    // none. All three name the map shown, so the stored text must not change.
    const struct {
        const char* stored;
        const char* shown;  // the map chosen on the page, null: the one read
        const char* after;
    } cases[] = {{"Default.ini", nullptr, "Default.ini"},
                 {"default.Ini", nullptr, "default.Ini"},
                 {"Default", nullptr, "Default"},
                 {"Default.ini", "Mine", "Mine.INI"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ControlsHost host("frame 1 close\n", c.stored);
        host.attach();
        // Setting the name directly stands in for choosing another map in the list.
        if (c.shown != nullptr) host.controls.mapName = c.shown;
        host.controls.Detach();
        EXPECT_EQ(host.stored("Bindings"), c.after);
    }
}

// Leaving the page on a full disk, with the sliders' values to save into the map, leaves the map as
// it was, byte for byte, and says why.
TEST(SetupControlsPage, AFullDiskLeavesTheMapAsItWas) {
    testkit::SmallTmpfs disk(64 * 1024);
    if (!disk.available()) GTEST_SKIP() << "no small file system to fill: " << disk.reason();
    ControlsHost host("frame 1 close\n");
    // The map is copied before the disk is filled, so loading works and only the later save runs
    // out of room.
    fs::copy_file(host.core.dir.file("Controls/Default.ini"), fs::path(disk.path()) / "Default.ini");
    // Taken from the installed original, which this test leaves alone because the control folder
    // moves to the small disk.
    const std::string before = host.file("Controls/Default.ini");
    // The rest of the disk filled but for a little.
    std::string filler(static_cast<size_t>(fs::space(disk.path()).available) - 512, 'x');
    std::ofstream(fs::path(disk.path()) / "Filler.bin", std::ios::binary) << filler;
    host.s.ctl->ctlSetControlFolder(disk.path().c_str());
    // Attach must come after the folder change, or the page would load and save the map on the
    // roomy disk.
    host.attach();
    ASSERT_GT(host.s.ctl->ctlGetNumControls(), 0);
    host.controls.Show();
    host.controls.Hide();  // the sensitivity of 40 gives every ranged control another saturation
    // Detach is where the changed map would be saved, and the attempt has to fail without touching
    // the file.
    host.controls.Detach();
    std::ifstream in(fs::path(disk.path()) / "Default.ini", std::ios::binary);
    // Comparing inside EXPECT_TRUE keeps the map's whole contents out of a failure message.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before);
    EXPECT_TRUE(host.core.log.contains("Setuppage: the control map Default was not saved"));
}

}  // namespace
