/*
 * Runs the real menu manager against a headless window and steers it from inside. SetUp loads the
 * device and text modules, registers the doubles and starts the manager; TearDown undoes this in
 * reverse. While mnuRunMenus holds control in run(), the application's pump observer calls
 * pumpHook(), which logs the top menu, runs the actions planned for that pump and posts a quit at
 * pumpLimit. runSteps() uses the same hook but waits for conditions instead of pump numbers.
 */
#include "menus/tests/screens_fixture.h"

#include <cstring>

#include "host/core/app_service.h"
#include "host/core/interface_manager.h"
#include "platform/os/file.h"
#include "platform/os/library.h"
#include "platform/win/input_script.h"
#include "support/interfaces/inp.h"

namespace screenstest {

namespace {

// Stores v low byte first, as BMP headers need: 54 becomes the bytes 36 00 00 00 in hex. The
// string must already hold at + 4 bytes.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void onPumpThunk(void* context) { static_cast<ScreensTest*>(context)->pumpHook(); }

const char* const kMenus = R"(
[Shellui]
Width=320
Height=240
ColorDepth=32
TextFilename=MenuText.str
FadeTime=0

[Label]
TextFontName=Arial
TextSize=12
ForegroundColor=200,200,200
TransparentBackground=TRUE

; The sample menu code: item 1 (the left top corner, and Escape) opens the system menu on top,
; item 2 leads to the credits.
[Next]
BackgroundImage=Back.bmp
MenuCodeDLL=Samplescreen.so
MenuItem001=ToSystem
MenuItem002=ToCredits

[ToSystem]
MenuItemType=HOTSPOT
Position=0,0
Width=40
Height=40
DestinationMenu=SystemMenu

[ToCredits]
MenuItemType=HOTSPOT
Position=100,100
Width=40
Height=40
DestinationMenu=Credits

; Items 1 to 6 side by side, 40 pixels wide: 2 leads to the credits, 5 quits, 6 closes.
[SystemMenu]
MenuType=PULLDOWN_MENU
Position=0,160
Width=240
Height=40
MenuCodeDLL=Escapemenu.so
MenuItem001=Sys1
MenuItem002=Sys2
MenuItem003=Sys3
MenuItem004=Sys4
MenuItem005=Sys5
MenuItem006=Sys6
[Sys1]
MenuItemType=HOTSPOT
Position=0,0
Width=40
Height=40
[Sys2]
MenuItemType=HOTSPOT
Position=40,0
Width=40
Height=40
DestinationMenu=Credits
[Sys3]
MenuItemType=HOTSPOT
Position=80,0
Width=40
Height=40
[Sys4]
MenuItemType=HOTSPOT
Position=120,0
Width=40
Height=40
[Sys5]
MenuItemType=HOTSPOT
Position=160,0
Width=40
Height=40
[Sys6]
MenuItemType=HOTSPOT
Position=200,0
Width=40
Height=40

[Credits]
BackgroundImage=Back.bmp
MenuCodeDLL=Rollpage.so
MenuItem001=CreditsText
[CreditsText]
MenuItemType=TEXTAREA
Position=0,0
Width=320
Height=200
TextSetting=Label
)";

}  // namespace

void ForwardingMnu::mnuPostMessage(int type, int value) {
    // The tick is read before the post is passed on, so the note gives the frame count at the
    // moment the screen posted.
    notes.push_back("post " + std::to_string(type) + " " + std::to_string(value) + " tick " +
                    std::to_string(clk_.countOf("clkTick")));
    m.mnuPostMessage(type, value);
}

int ForwardingMnu::mnuSetMenuBackground(const char* file) {
    const int result = m.mnuSetMenuBackground(file);
    notes.push_back(std::string("background ") + (file ? file : "(null)") + " in " +
                    plat::os::getCurrentDir() + " = " + std::to_string(result));
    return result;
}

int ForwardingMnu::mnuGetItemInterface(int id, int kind, void** out) {
    const int found = m.mnuGetItemInterface(id, kind, out);
    // Hands the screen the recorder in place of the text area found and keeps the real one in
    // area.real, where tests read its rows. One recorder serves every request, so the latest one
    // decides where its calls go.
    if (found && kind == kItemTextArea && out != nullptr && *out != nullptr) {
        area.real = static_cast<MenuTextArea*>(*out);
        *out = static_cast<MenuTextArea*>(&area);
    }
    return found;
}

void ScreensTest::SetUp() {
    plat::win::HeadlessOptions options;
    options.windowRect = plat::win::Rect{0, 0, kWidth, kHeight};
    window = std::make_unique<plat::win::HeadlessWindow>(options);
    appServiceAttachWindow(window.get(), &rect);
    ApplicationService& app = applicationService();
    app.foregroundSleepMs = 0;
    app.appSetWindowed(1);
    app.appSetActive(1);
    for (const char* module : {"Surfacedev", "Inputdev", "LexiconA"}) {
        core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
        ASSERT_EQ(core.load(module), 1) << module << ": " << plat::os::libraryError();
    }
    core.install(std::string(GAME_MODULE_DIR) + "/MenuText.str");
    for (const char* module : {"Intropage", "Finalepage", "Rollpage", "Escapemenu", "Samplescreen"})
        core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
    clk.frameTimes = {0.016f};
    ASSERT_EQ(core.im().imRegisterInterface("CPE", static_cast<CpeInterface*>(&cpe), nullptr), 1);
    manager.Initialize();
    managerStarted = true;
    ASSERT_EQ(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
    app.setPumpObserver(onPumpThunk, this);
}

void ScreensTest::TearDown() {
    applicationService().setPumpObserver(nullptr, nullptr);
    // A failed ASSERT in SetUp returns early, yet TearDown still runs; the flag keeps it from
    // shutting down a manager that was not started.
    if (managerStarted) {
        core.im().imUnregisterInterface("MNU");
        manager.Shutdown();
    }
    core.im().imUnregisterInterface("CPE");
}

void ScreensTest::writeMenus(const std::string& extra) {
    dir.write("Menus.ini", std::string(kMenus) + "\n" + extra);
    // A plain 24-bit picture of the screen's size.
    const int stride = (kWidth * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. A row is 320 * 3 = 960
    // bytes, already a multiple of 4, so the size field gets 54 + 960 * 240 = 230454.
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, static_cast<uint32_t>(54 + stride * kHeight));
    put32(bmp, 10, 54);
    put32(bmp, 14, 40);
    put32(bmp, 18, kWidth);
    put32(bmp, 22, kHeight);
    bmp[26] = 1;
    bmp[28] = 24;
    bmp += std::string(static_cast<size_t>(stride) * kHeight, '\x30');
    dir.write("Back.bmp", bmp);
}

int ScreensTest::run(const char* startMenu) {
    // Actions, notes and pumpLimitHit carry over from an earlier run, so a test with several runs
    // clears them itself.
    pumps = 0;
    menusAtPump.clear();
    return manager.mnuRunMenus("", "Menus.ini", startMenu);
}

void ScreensTest::pumpHook() {
    ++pumps;
    // Logged before this pump's actions, so their effect can show in a later entry at the
    // earliest. "SystemMenu/2" means that menu on top with two open.
    menusAtPump.push_back(std::string(manager.currentMenuName) + "/" + std::to_string(manager.menuCount()));
    auto it = actions.find(pumps);
    if (it != actions.end())
        for (auto& action : it->second) action();
    if (everyPump) everyPump();
    if (pumps == pumpLimit) {
        pumpLimitHit = true;
        window->postQuitMessage(0);
    }
}

size_t ScreensTest::runSteps(const char* startMenu, std::vector<Step> steps) {
    size_t next = 0;
    int held = 0;
    int lastTick = -1;
    everyPump = [&] {
        if (next >= steps.size()) return;
        if (!steps[next].ready()) {
            held = 0;
            return;
        }
        // With settle 2 and ready pumps at ticks 7, 7 and 8, held goes 1, 1, 2 and the step acts
        // on the third pump.
        if (ticks() != lastTick) ++held;  // frames, not pumps
        lastTick = ticks();
        if (held < steps[next].settle) return;
        held = 0;
        steps[next].act();
        if (++next == steps.size()) window->postQuitMessage(0);
    };
    run(startMenu);
    // The hook refers to locals of this function, so it must not stay set after the return.
    everyPump = nullptr;
    return next;
}

void ScreensTest::inject(const std::string& line) {
    plat::win::InputScript script = plat::win::parseInputScript("frame 0 " + line + "\n");
    ASSERT_TRUE(script.errors.empty()) << line;
    for (const plat::win::ScriptEvent& e : script.events) window->addEvent(e);
}

void ScreensTest::mouseTo(int x, int y) {
    const int position[2] = {x, y};
    manager.inp->inpSetMousePosition(position);
}

// The kind is matched from the start of the note up to a space: "post 3" finds "post 3 -1 tick 4"
// but not "post 30 0".
std::vector<std::string> ScreensTest::notesOf(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& note : mnu.notes)
        if (note.rfind(kind + " ", 0) == 0) out.push_back(note);
    return out;
}

}  // namespace screenstest
