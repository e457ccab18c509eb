/*
 * Builds the world a menu test runs in and records what happens there. SetUp puts together window,
 * modules, virtual clock, doubles and manager, and TearDown takes them apart from the other end.
 * During a run control comes back by two ways: the message pump calls pumpHook, which can also end
 * the run, and the screens of the probe module call screenCall, which logs the call or, for an
 * update, lets the test answer with messages. Menu data and bitmaps are made in code and have to
 * be written before the run that reads them.
 */
#include "menus/Shellui/tests/shellui_fixture.h"

#include <cstring>

#include "host/core/app_service.h"
#include "host/core/frame_clock.h"
#include "platform/os/library.h"
#include "platform/win/input_script.h"

namespace shelluitest {

namespace {

// Shared by the tests of one process, as the time source is a plain function without a context;
// SetUp resets both values.
uint32_t g_now = 0;
uint32_t g_step = 16;

// Time moves only when it is read, and by one step per reading: 16, 32, 48 after a reset. An added
// reader would make the clock run faster for the others.
uint32_t virtualNow() { return g_now += g_step; }

// Little-endian, written in place: the string must already reach past at + 1. Bits above the low
// 16 are dropped.
void put16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, size_t at, uint32_t v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}

// 14 bytes of file header and 40 of info header make the 54. Fields not set here stay zero, among
// them the compression, which means plain pixels. The palette bytes are only reserved; the caller
// fills them.
std::string bmpHeader(int width, int height, int bits, size_t paletteBytes, size_t pixelBytes) {
    std::string s(54 + paletteBytes, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<uint32_t>(54 + paletteBytes + pixelBytes));
    // Where the pixels start: 54 + 1024 = 1078 with a full palette, 54 without one.
    put32(s, 10, static_cast<uint32_t>(54 + paletteBytes));
    put32(s, 14, 40);
    put32(s, 18, static_cast<uint32_t>(width));
    put32(s, 22, static_cast<uint32_t>(height));
    put16(s, 26, 1);
    put16(s, 28, static_cast<uint32_t>(bits));
    put32(s, 34, static_cast<uint32_t>(pixelBytes));
    return s;
}

// The context must be the ShelluiTest pointer SetUp passed: the class has two bases, so a pointer
// to one of them, sent through void, could give a wrong address.
void onPumpThunk(void* context) {
    auto* test = static_cast<ShelluiTest*>(context);
    test->pumpHook();
}

}  // namespace

std::string bmp8(int width, int height, const std::function<int(int x, int y)>& pixel) {
    // Rows are padded to a multiple of four bytes: a width of 5 gives 8.
    const int stride = (width + 3) & ~3;
    std::string s = bmpHeader(width, height, 8, 1024, static_cast<size_t>(stride) * height);
    // Palette entries are blue, green, red and an unused zero. Entry 100 becomes 100, 155 and 700
    // mod 256 = 188.
    for (int i = 0; i < 256; ++i) {
        s[54 + 4 * i] = static_cast<char>(i);
        s[54 + 4 * i + 1] = static_cast<char>(255 - i);
        s[54 + 4 * i + 2] = static_cast<char>(i * 7);
    }
    // A positive height means the bottom row is stored first, so counting down lets the callback
    // see y 0 as the top.
    for (int row = height - 1; row >= 0; --row) {
        std::string line(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = static_cast<char>(pixel(x, row));
        s += line;
    }
    return s;
}

std::string bmp24(int width, int height, uint32_t rgb) {
    const int stride = (width * 3 + 3) & ~3;
    std::string s = bmpHeader(width, height, 24, 0, static_cast<size_t>(stride) * height);
    std::string line(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
        // Blue comes first in the file: 0x203040 is stored as 40 30 20. With one colour
        // throughout, the order of the rows does not matter.
        line[static_cast<size_t>(x) * 3] = static_cast<char>(rgb & 0xFF);
        line[static_cast<size_t>(x) * 3 + 1] = static_cast<char>((rgb >> 8) & 0xFF);
        line[static_cast<size_t>(x) * 3 + 2] = static_cast<char>((rgb >> 16) & 0xFF);
    }
    for (int row = 0; row < height; ++row) s += line;
    return s;
}

// The hot spots of a menu do not overlap, so a click has one target: ToPage, for example, covers
// 10 to 50 across and 40 to 60 down.
const char* const kMenus = R"([Main]
BackgroundImage=Back.bmp
MenuCodeDLL=Probemenucode.so
BackgroundMusic=Music\Main.wav
MenuItem001=ToPopup
MenuItem002=ToPage
MenuItem003=ToQuiet
MenuItem004=ToPull

[Popup]
MenuType=POPUP_MENU
Position=40,40
Width=120
Height=80
MenuCodeDLL=Probemenucode.so
MenuItem001=ToPage

[Page]
BackgroundImage=Back.bmp
MenuCodeDLL=Probemenucode.so
MenuItem001=ToPopup
MenuItem002=ToMain

[Quiet]
BackgroundImage=Back.bmp
MenuCodeDLL=Probemenucode.so
RememberMenu=FALSE
MenuItem001=ToPage

[Pull]
MenuType=PULLDOWN_MENU
Position=100,60
Width=120
Height=80
MenuCodeDLL=Probemenucode.so
MenuItem001=ToPage

[ToPopup]
MenuItemType=HOTSPOT
Position=10,10
Width=40
Height=20
DestinationMenu=Popup

[ToPage]
MenuItemType=HOTSPOT
Position=10,40
Width=40
Height=20
DestinationMenu=Page

[ToQuiet]
MenuItemType=HOTSPOT
Position=10,70
Width=40
Height=20
DestinationMenu=Quiet

[ToPull]
MenuItemType=HOTSPOT
Position=10,100
Width=40
Height=20
DestinationMenu=Pull

[ToMain]
MenuItemType=HOTSPOT
Position=60,10
Width=40
Height=20
DestinationMenu=Main
)";

void ShelluiTest::writeMenus(const std::string& extra, const std::string& shellui) {
    dir.write("Menus.ini", shellui + "\n" + kMenus + "\n" + extra);
    dir.write("Back.bmp", bmp24(kWidth, kHeight, 0x203040));
}

// Call it from the test body, since SetUp puts the step back to 16.
void ShelluiTest::setClockStep(uint32_t ms) { g_step = ms; }

// A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs, so it has
// to cope with a half-built state.
void ShelluiTest::SetUp() {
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
        ASSERT_EQ(core.load(module), 1) << module << ": " << (log.empty() ? std::string() : log.back()) << " "
                                        << plat::os::libraryError();
    }
    core.install(std::string(GAME_MODULE_DIR) + "/MenuText.str");
    // Installed under the name that MenuCodeDLL gives in the menus, and not loaded here.
    core.install(PROBE_MENU_MODULE, "Probemenucode.so");
    g_now = 0;
    g_step = 16;
    frameClockSetTimeSource(virtualNow);
    ASSERT_EQ(im->imRegisterInterface("FAD", static_cast<FadInterface*>(&fad), nullptr), 1);
    ASSERT_EQ(im->imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr), 1);
    // The cast selects the ScreenProbe base, whose address may differ from that of the test
    // object; the module reads the pointer back as a ScreenProbe.
    ASSERT_EQ(im->imRegisterInterface("PRB", static_cast<ScreenProbe*>(this), nullptr), 1);
    manager.Initialize();
    // Set before the next ASSERT, so that the manager is shut down even if registering MNU fails.
    managerStarted = true;
    ASSERT_EQ(im->imRegisterInterface("MNU", static_cast<MnuInterface*>(&manager), nullptr), 1);
    app.setPumpObserver(onPumpThunk, this);
}

void ShelluiTest::TearDown() {
    // First, so that no pump during the shutdown reaches the test's hooks.
    applicationService().setPumpObserver(nullptr, nullptr);
    if (managerStarted) {
        im->imUnregisterInterface("MNU");
        manager.Shutdown();
    }
    im->imUnregisterInterface("PRB");
    im->imUnregisterInterface("SND");
    im->imUnregisterInterface("FAD");
    frameClockSetTimeSource(nullptr);
}

void ShelluiTest::pumpHook() {
    ++pumps;
    if (onPump) onPump(pumps);
    // Equality posts the quit once per run, as run sets pumps back to 0. onPump comes first and
    // may still move the limit.
    if (pumps == pumpLimit) {
        pumpLimitHit = true;
        window->postQuitMessage(0);
    }
}

int ShelluiTest::screenCall(MenuScreen* screen, const char* operation, int value, const InputMessage* input,
                            MenuMessage* posts) {
    // The name is taken at init, while the new menu is the current one; later calls may come when
    // another menu is. A new screen at a reused address replaces the old name.
    if (std::strcmp(operation, "init") == 0) names[screen] = manager.currentMenuName;
    const std::string menu = names.count(screen) != 0 ? names[screen] : std::string("?");
    if (std::strcmp(operation, "update") != 0) {
        calls.push_back(menu + " " + operation + " " + std::to_string(value));
        // Both lists grow together, so equal indexes belong to the same event.
        if (input != nullptr) {
            inputs.push_back(*input);
            clickedAtInput.push_back(manager.mnuGetClickedItem());
        }
        return 0;
    }
    // Counted by menu name, so a menu opened again in the same run goes on from its old count.
    const int count = ++updates[menu];
    std::vector<MenuMessage> out;
    if (onUpdate) onUpdate(menu, count, out);
    int n = 0;
    // Messages beyond kProbeMaxPosts are dropped, as posts has no more room.
    for (const MenuMessage& m : out)
        if (n < kProbeMaxPosts) posts[n++] = m;
    return n;
}

std::vector<std::string> ShelluiTest::stackNames() {
    std::vector<std::string> out;
    for (int i = 0; i < manager.menuCount(); ++i) {
        MenuScreen* screen = manager.menuAt(i)->screen;
        // count is asked first because operator[] would add an empty name for an unknown screen.
        out.push_back(names.count(screen) != 0 ? names[screen] : std::string("?"));
    }
    return out;
}

std::vector<std::string> ShelluiTest::historyNames() {
    std::vector<std::string> out;
    for (int i = 0; i < manager.historyCount(); ++i) out.emplace_back(manager.historyAt(i));
    return out;
}

void ShelluiTest::inject(const std::string& line) {
    // Frame 0 is already due, so the event goes out at the next pump. A line that does not parse
    // fails the test and queues nothing, but ASSERT leaves only this function and the caller goes
    // on.
    plat::win::InputScript script = plat::win::parseInputScript("frame 0 " + line + "\n");
    ASSERT_TRUE(script.errors.empty()) << line;
    for (const plat::win::ScriptEvent& e : script.events) window->addEvent(e);
}

}  // namespace shelluitest
