// The base screen on the host core: the text manager ("Airfieldpage.str") and the mission manager
// (the mission-control folder with its nation list) loaded for real; the campaign engine, mission
// control, the sounds, the clock, the random source and the menu manager as doubles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/core/interface_manager.h"
#include "menus/Airfieldpage/airfieldpage_screen.h"
#include "missions/core/mission_records.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/page_menu_double.h"
#include "testing/recording_cpe.h"
#include "testing/recording_mnu.h"
#include "testing/recording_snd.h"
#include "testing/scripted_clk.h"
#include "testing/scripted_rnd.h"

namespace {

// Mission control: the mission data a test builds, area 7 named "Skua Point" (own name "North Field")
// and owned by the North.
class BaseMsn final : public testkit::NoopMsn {
public:
    // With withData false the caller gets null in place of the mission, so code reading through
    // the pointer has to check it first.
    void msnGetMissionData(void** out) override { *out = withData ? &data : nullptr; }
    void msnGetTargetAreaName(int32_t area, char* buffer, int32_t size, int32_t ownName) override {
        strCopy(buffer, area != 7 ? "" : ownName ? "North Field" : "Skua Point", size);
    }
    void msnGetTargetAreaNationName(int32_t area, char* buffer, int32_t size) override {
        strCopy(buffer, area == 7 ? "North" : "", size);
    }
    MissionData data;
    bool withData = true;
};

// Each test gets a fresh core, doubles and screen, with one mission whose only flight is the
// player's. Tests change the mission or the menu INI first and call InitMenuCode themselves,
// because the screen takes its lines and settings there.
class AirfieldpageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These must be loaded before MMG and TXT are acquired below; ASSERT_EQ names the module
        // that failed and stops the set-up there.
        for (const char* module : {"Sortiebook", "LexiconA"}) {
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
            ASSERT_EQ(core.load(module), 1) << module;
        }
        core.install(std::string(GAME_MODULE_DIR) + "/Airfieldpage.str");
        // BaseServices has no field for the menu manager, so the double is registered with the
        // core under the name MNU.
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        s.mmg = core.acquire<MmgInterface>("MMG");
        s.txt = core.acquire<TxtInterface>("TXT");
        core.dir.write("Control/MissionControl.ini", "[MissionControl]\r\nNationList=Nations.ini\r\n");
        core.dir.write("Control/Nations.ini", "[NationData]\r\nGenericNationName=Allied Nations\r\n");
        s.mmg->mmgSetMissionControlDirectory("Control");
        s.msn = &msn;
        s.snd = &snd;
        s.clk = &clk;
        s.cpe = &cpe;
        s.rnd = &rnd;
        s.types = &types;
        // This becomes type 0, the number stored in player->type below. Its folder and basePicture
        // are joined with a backslash into the shared background, Models\Swift\SwiftBay.bmp.
        testkit::FakeAircraftTypes::Type swift;
        swift.name = "Swift";
        swift.fullName = "Swift";
        swift.folder = "Models\\Swift";
        swift.basePicture = "SwiftBay.bmp";
        types.types.push_back(swift);

        AircraftMissionRecord* player = aircraftMissionCreate();
        ASSERT_NE(player, nullptr);
        strCopy(player->name, "Kestrel", sizeof player->name);
        // Any area but 7 would leave the place and nation names empty, since BaseMsn knows no
        // other.
        player->departureArea = 7;
        player->type = 0;
        msn.data.aircraftMissions.listAppend(player);
        msn.data.header.startDate = CalendarDate{1988, 6, 3};
        msn.data.header.startTime = TimeOfDay{9, 30, 0, 0};
        strCopy(msn.data.header.aircraftTypeName, "Swift", sizeof msn.data.header.aircraftTypeName);

        menuIni = std::make_unique<IniFile>("Airfieldpage.ini", 0, 1, kIniReadReserve);
        menuIni->iniSetString("Navigation", "NextScreen", "Baypage");
        sounds(3);
        mnu.menuIni = menuIni.get();
        mnu.setItemPart(1, kItemTextArea, static_cast<MenuTextArea*>(&typedArea));
        mnu.setItemPart(2, kItemTextArea, static_cast<MenuTextArea*>(&situation));
    }
    // A non-null mnu marks a visit still open, so a test that has already left is not exited
    // twice. The screen leaves before TXT and MMG are released because it reaches them through its
    // reference to s.
    void TearDown() override {
        if (screen.mnu != nullptr) screen.ExitMenuCode();
        core.release("TXT", s.txt);
        core.release("MMG", s.mmg);
        core.im().imUnregisterInterface("MNU");
    }
    // Writes keys 1 to n, padded to three digits: 3 gives Sound003 and 12 would give Sound012.
    // Earlier keys stay, so a later call with a larger n extends the list.
    void sounds(int n) {
        for (int i = 1; i <= n; ++i)
            menuIni->iniSetString("Typewriter",
                                  ("Sound" + std::string(i < 10 ? "00" : "0") + std::to_string(i)).c_str(),
                                  ("Sounds\\Key" + std::to_string(i) + ".wav").c_str());
    }
    void set(const char* section, const char* key, int value) { menuIni->iniSetInt(section, key, value); }
    // Frames of ms milliseconds.
    void frames(int count, float ms) {
        // The clock takes seconds, so 16 ms becomes 0.016. The tick comes before Update so that
        // the screen sees this frame's time and not the previous one's.
        for (int i = 0; i < count; ++i) {
            clk.frameTimes = {ms / 1000.0f};
            clk.clkTick();
            screen.Update();
        }
    }
    // Looks at the last message only, so a test that expects no switch must clear posted first.
    bool movedOn() const { return !mnu.posted.empty() && mnu.posted.back().type == MENU_SWITCH; }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingSnd snd;
    testkit::ScriptedClk clk;
    testkit::ScriptedRnd rnd{0.5f, 0.9f, 0.1f};
    testkit::RecordingCpe cpe;
    testkit::FakeAircraftTypes types;
    BaseMsn msn;
    testkit::NotedTextArea typedArea, situation;
    std::unique_ptr<IniFile> menuIni;
    BaseServices s;
    // Declared after s because it holds a reference to it; SetUp can still fill s later, as the
    // screen reads it through that reference.
    AirfieldpageClass screen{s};
};

TEST_F(AirfieldpageTest, TheThreeLinesAreTypedOneCharacterAFrame) {
    screen.InitMenuCode();
    EXPECT_STREQ(screen.line2, "North Field, near Skua Point");
    EXPECT_STREQ(screen.line3, "North, Allied Nations");
    EXPECT_EQ(std::string(screen.line1).find("hours"), std::string(screen.line1).size() - 5) << screen.line1;
    frames(3, 16);  // TypeRate 0: a character each frame
    EXPECT_EQ(screen.typed, 3);
    // Rows: two empty ones, then the typed part; later the rows move up, line 3 last.
    EXPECT_EQ(typedArea.shown, "\n\n" + std::string(screen.line1, 3) + "\n");
    frames(screen.end1, 16);
    EXPECT_EQ(typedArea.shown, "\n" + std::string(screen.line1) + "\n" + std::string(screen.line2, 3) + "\n");
    EXPECT_NE(std::find(typedArea.ops.begin(), typedArea.ops.end(), "clear with background"),
              typedArea.ops.end());
    frames(screen.total, 16);
    EXPECT_EQ(typedArea.shown, std::string(screen.line1) + "\n" + screen.line2 + "\n" + screen.line3 + "\n");
    EXPECT_TRUE(movedOn()) << "Timer 0: on once typed";
    EXPECT_EQ(mnu.defaultMenu, "Baypage");
    EXPECT_EQ(mnu.sharedBackground, "Models\\Swift\\SwiftBay.bmp");
}

TEST_F(AirfieldpageTest, DelayTimerAndInput) {
    // These frame times are exact binary fractions of a second, so their sums carry no rounding.
    // 16 frames of 125 ms make exactly 2000, which still types nothing. Four frames of 62.5 ms
    // hold five periods of 50 yet type four characters, as a frame types one at most. Nine of
    // 15.625 ms make about 140, enough for two.
    struct Case {
        const char* what;
        int delay, typeRate, timer;
        int frameCount;
        float ms;
        int typed;
    } cases[] = {
        {"Delay 2000 keeps the area empty for two seconds", 2000, 0, 0, 16, 125, 0},
        {"the first character after the delay", 2000, 0, 0, 17, 125, 1},
        {"TypeRate 50: one character in 62 ms frames each", 0, 50, 0, 4, 62.5f, 4},
        {"TypeRate 50: 15 ms frames, 135 ms in all", 0, 50, 0, 9, 15.625f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("Typewriter", "Delay", c.delay);
        set("Typewriter", "TypeRate", c.typeRate);
        // Every case is a full visit, which also shows that typed starts again from zero: the
        // second case leaves it at 1 and the third still expects exactly 4.
        screen.InitMenuCode();
        frames(c.frameCount, c.ms);
        EXPECT_EQ(screen.typed, c.typed);
        screen.ExitMenuCode();
    }
    // A key moves on at once with the rest untyped; only once.
    set("Typewriter", "Delay", 0);
    set("Typewriter", "TypeRate", 0);
    screen.InitMenuCode();
    frames(2, 16);
    const InputMessage key{kControlKey, 0, 57, 1};
    screen.InputEvent(&key);
    screen.InputEvent(&key);
    EXPECT_EQ(mnu.countOf("mnuPostMessage"), 1);
    // Skipping leaves the lines as they were after two frames; it does not type them out first.
    EXPECT_EQ(screen.typed, 2);
    const InputMessage axis{2, 0, 0, 0};  // mouse movement counts not
    // The switch posted by the key would otherwise still be the last message and make movedOn
    // true.
    mnu.posted.clear();
    screen.ExitMenuCode();
    // A new visit is needed because the old one had already moved on and would ignore any input,
    // whatever its kind.
    screen.InitMenuCode();
    screen.InputEvent(&axis);
    EXPECT_FALSE(movedOn());
}

TEST_F(AirfieldpageTest, SoundsForLettersAndDigitsOnly) {
    sounds(9);
    screen.InitMenuCode();
    EXPECT_EQ(screen.soundCount, 7) << "nine Sound keys make seven sounds";
    EXPECT_EQ(snd.callsOf("sndCreateSoundType").size(), 7u);
    strCopy(screen.line1, "a ,1", sizeof screen.line1);
    screen.end1 = screen.end2 = screen.total = 4;
    screen.typed = 0;
    const size_t before = snd.callsOf("sndPlaySound").size();
    frames(4, 16);
    // After typing "a" the next is " " (none), after "a " the "," (none), then "1" (one); the last has
    // no next character.
    EXPECT_EQ(snd.callsOf("sndPlaySound").size() - before, 1u);
    screen.ExitMenuCode();
    EXPECT_EQ(snd.callsOf("sndReleaseSoundType").size(), 7u);
}

TEST_F(AirfieldpageTest, CarrierSituationAndNoPlayerFlight) {
    auto* player = static_cast<AircraftMissionRecord*>(msn.data.aircraftMissions.first()->data);
    // A carrier-based flight shows the ship's name where the area's own name would stand. The
    // convoy is listed first, so the carrier must be found by its flag and not by its position.
    player->flags |= kMissionCarrierBased;
    GroundMissionRecord* convoy = groundMissionCreate();
    GroundMissionRecord* carrier = groundMissionCreate();
    strCopy(convoy->name, "Trucks", sizeof convoy->name);
    strCopy(carrier->name, "Resolute", sizeof carrier->name);
    carrier->flags |= kMissionCarrier;
    msn.data.groundMissions.listAppend(convoy);
    msn.data.groundMissions.listAppend(carrier);
    cpe.setState("SELKIE", "", "The island holds.");
    set("Typewriter", "Delay", 100);
    set("Typewriter", "ScreenDelay", 3000);
    set("Navigation", "Timer", 500);
    screen.InitMenuCode();
    EXPECT_STREQ(screen.line2, "Resolute, Skua Point");
    EXPECT_EQ(situation.shown, "The island holds.\n");
    EXPECT_EQ(screen.delay, 3000) << "a situation text waits ScreenDelay";
    // The timer runs on from the end of the delay: 3000 + 500.
    EXPECT_EQ(screen.switchTime, 3500);
    screen.ExitMenuCode();

    // No player flight: nothing to type, nothing read through null; the screen still moves on.
    msn.data.playerMissionIndex = 5;
    cpe.stateMissing = true;
    screen.InitMenuCode();
    EXPECT_EQ(screen.total, 0);
    // 40 frames of 16 ms make 640 ms, more than the 600 of Delay 100 plus Timer 500; without a
    // situation text ScreenDelay plays no part.
    frames(40, 16);  // past the timer
    EXPECT_TRUE(movedOn());
}

}  // namespace
