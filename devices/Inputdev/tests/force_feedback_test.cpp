// Force feedback (FFB) of the Inputdev module loaded for real, on the headless window whose
// controllers declared with `ffb` have recording motors: availability, device selection by control
// descriptor, projects read through FMG (also from a catalog, and the sample game's), starting,
// stopping and scaling effects, and malformed projects refused.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devices/Inputdev/tests/inputdev_host.h"
#include "host/core/catalog_writer.h"
#include "support/interfaces/ffb.h"
#include "support/interfaces/fmg.h"

namespace inputdev::testing {
namespace {

using plat::win::HapticRecord;

// Controller 0 has no force feedback, 1 and 2 have.
const char kScript[] = "joystick 0 name \"Pad\" axes 2\n"
                       "joystick 1 name \"Stick\" axes 3 ffb\n"
                       "joystick 2 name \"Wheel\" axes 1 ffb\n";

// The project holds four parts over three effects (2 + 1 + 1), and the tests below rely on that
// total when they count created, stopped and destroyed motor effects. Effects 0 and 2 differ only
// in letter case, so that a lookup by name has two candidates.
const char kProject[] = "FFPROJECT 1\n"
                        "EFFECTS 3\n"
                        "EFFECT Rumble 2\n"
                        "  sine magnitude 5000 period 50\n"
                        "  constant magnitude 2000 gain 8000\n"
                        "EFFECT Kick 1\n"
                        "  constant duration 100\n"
                        "EFFECT rumble 1\n"
                        "  triangle period 20\n";

// The second value is the controller, so this is an axis of "Stick", the first controller in
// kScript that has motors.
constexpr ControlDescriptor kAxis1{kControlJoystickAxis, 1, 0, 0};

class FfbTest : public ::testing::Test {
protected:
    // Each test calls this itself instead of a SetUp override, because the script differs between
    // tests. It has to return void, since a failing ASSERT_NE returns from the function it stands
    // in.
    void start(const char* script = kScript) {
        HostOptions o;
        o.script = script;
        host = std::make_unique<InputdevHost>(o);
        ffb = host->core.acquire<FfbInterface>("FFB");
        ASSERT_NE(ffb, nullptr);
        // Whatever was recorded while the module loaded is dropped, so that a test counts from
        // zero.
        window().clearHapticRecords();
    }
    // The host is null when a test has already taken it down itself. Otherwise FFB goes back
    // first, because unload() releases only INP before it expects the module to go.
    void TearDown() override {
        if (host == nullptr) return;
        host->core.release("FFB", ffb);
        host->unload();
    }
    plat::win::HeadlessWindow& window() { return host->window; }
    // The selected controller 1 with kProject loaded, records cleared.
    void loadProject() {
        host->core.dir.write("Effects.ffb", kProject);
        ASSERT_EQ(ffb->ffbSelectDevice(&kAxis1), 1);
        ASSERT_EQ(ffb->ffbLoadEffects("Effects.ffb"), 1);
        window().clearHapticRecords();
    }
    // Picks the records of one operation, in the order they were made. The result is a copy, so it
    // stays usable after clearHapticRecords.
    std::vector<HapticRecord> records(int32_t op) const {
        std::vector<HapticRecord> out;
        for (const HapticRecord& r : host->window.hapticRecords())
            if (r.op == op) out.push_back(r);
        return out;
    }

    std::unique_ptr<InputdevHost> host;
    // Borrowed from the core inside host, and acquired by start(); it must not be used once the
    // host is unloaded.
    FfbInterface* ffb = nullptr;
};

TEST_F(FfbTest, TheModuleRegistersFfbBesideInpAndTakesItDown) {
    start();
    EXPECT_TRUE(host->core.registered("INP"));
    EXPECT_TRUE(host->core.registered("FFB"));
    EXPECT_EQ(ffb->ffbIsAvailable(), 1);
    host->core.release("FFB", ffb);
    host->unload();
    EXPECT_FALSE(host->core.registered("FFB"));
    EXPECT_FALSE(host->core.registered("INP"));
    // With the host gone, TearDown returns at once and does not release FFB a second time. The
    // destructor's own unload() finds no module left and does nothing.
    host.reset();
}

TEST_F(FfbTest, WithoutAForceFeedbackControllerNothingLoadsAndEveryEffectAnswersNothing) {
    start("joystick 0 name \"Pad\" axes 2\n");
    host->core.dir.write("Effects.ffb", kProject);
    EXPECT_EQ(ffb->ffbIsAvailable(), 0);
    const ControlDescriptor axis{kControlJoystickAxis, 0, 0, 0};
    EXPECT_EQ(ffb->ffbIsForceFeedbackControl(&axis), 0);
    EXPECT_EQ(ffb->ffbSelectDevice(&axis), 0);
    EXPECT_EQ(ffb->ffbLoadEffects("Effects.ffb"), 0);
    EXPECT_EQ(ffb->ffbFindEffect("Kick"), -1);
    // With no project loaded even index 0 is out of range, so the calls must answer 0 or do
    // nothing, and the record list checked at the end must still be empty.
    for (int index : {-1, 0, 1}) {
        EXPECT_EQ(ffb->ffbStartEffect(index), 0);
        EXPECT_EQ(ffb->ffbIsEffectPlaying(index), 0);
        ffb->ffbSetEffectGain(index, 50);
        ffb->ffbStopEffect(index);
    }
    ffb->ffbStopAllEffects();
    ffb->ffbUnloadEffects();
    EXPECT_TRUE(window().hapticRecords().empty());
}

TEST_F(FfbTest, OnlyAnAxisOfAControllerWithForceFeedbackIsAForceFeedbackControl) {
    start();
    struct Case {
        ControlDescriptor control;
        int expected;
    };
    // Only the first two rows name an axis on a controller with motors. The others fail for one
    // reason each: a controller without motors, a button, a key, a mouse axis, and then controller
    // numbers that do not exist. The value 1 << 30 checks that a huge number is refused rather
    // than used as an index.
    const Case cases[] = {
        {{kControlJoystickAxis, 1, 2, 0}, 1},
        {{kControlJoystickAxis, 2, 0, 0}, 1},
        {{kControlJoystickAxis, 0, 0, 0}, 0},
        {{kControlJoystickButton, 1, 0, 1}, 0},
        {{kControlKey, 0, 30, 1}, 0},
        {{kControlMouseAxis, 0, 0, 0}, 0},
        {{kControlJoystickAxis, 3, 0, 0}, 0},
        {{kControlJoystickAxis, -1, 0, 0}, 0},
        {{kControlJoystickAxis, 1 << 30, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ffb->ffbIsForceFeedbackControl(&c.control), c.expected)
            << c.control.type << " " << c.control.device;
    }
    EXPECT_EQ(ffb->ffbIsForceFeedbackControl(nullptr), 0);
    // Each answer of 1 opened a temporary device and closed it again.
    EXPECT_EQ(records(HapticRecord::kOpen).size(), 2u);
    // As many closes as opens: asking about a control leaves no device open behind it.
    EXPECT_EQ(records(HapticRecord::kClose).size(), 2u);
}

TEST_F(FfbTest, SelectingAKeyOrMouseControlDeletesTheDeviceAndAnswersZero) {
    start();
    host->core.dir.write("Effects.ffb", kProject);
    EXPECT_EQ(ffb->ffbSelectDevice(&kAxis1), 1);
    ASSERT_EQ(records(HapticRecord::kOpen).size(), 1u);
    EXPECT_EQ(records(HapticRecord::kOpen)[0].controller, 1);
    const ControlDescriptor key{kControlKey, 0, 30, 1};
    const ControlDescriptor mouse{kControlMouseAxis, 0, 1, 0};
    EXPECT_EQ(ffb->ffbSelectDevice(&key), 0);
    // The close comes at once here because no effects are loaded;
    // EffectsOutliveADeviceSelectedAway shows the other case, where loaded effects keep the device
    // open.
    EXPECT_EQ(records(HapticRecord::kClose).size(), 1u);
    EXPECT_EQ(ffb->ffbSelectDevice(&mouse), 0);
    EXPECT_EQ(ffb->ffbSelectDevice(nullptr), 0);
    // No device: no project.
    EXPECT_EQ(ffb->ffbLoadEffects("Effects.ffb"), 0);
    // A controller without force feedback stays current but opens nothing.
    const ControlDescriptor pad{kControlJoystickAxis, 0, 1, 0};
    EXPECT_EQ(ffb->ffbSelectDevice(&pad), 0);
    EXPECT_EQ(ffb->ffbLoadEffects("Effects.ffb"), 0);
    // Still the single open from the first selection, so neither the pad nor the refused loads
    // opened anything.
    EXPECT_EQ(records(HapticRecord::kOpen).size(), 1u);
}

// Follows one project through its whole life: lookup, start, gain, stop, bad indexes, stop all and
// unload. The records are cleared between the stages so that each count covers one stage only.
TEST_F(FfbTest, EffectsAreFoundByNameStartedStoppedAndScaled) {
    start();
    loadProject();
    EXPECT_EQ(ffb->ffbFindEffect("Kick"), 1);
    EXPECT_EQ(ffb->ffbFindEffect("RUMBLE"), 0);  // the first of two, letter case ignored
    EXPECT_EQ(ffb->ffbFindEffect("Spin"), -1);
    EXPECT_EQ(ffb->ffbFindEffect(""), -1);
    EXPECT_EQ(ffb->ffbFindEffect(nullptr), -1);

    // Stopping an effect that never started leaves the motors alone.
    ffb->ffbStopEffect(0);
    // Empty because loadProject cleared the records after the load, and stopping an idle effect
    // sends nothing to its two parts.
    EXPECT_TRUE(window().hapticRecords().empty());

    EXPECT_EQ(ffb->ffbStartEffect(0), 1);
    EXPECT_EQ(ffb->ffbIsEffectPlaying(0), 1);
    EXPECT_EQ(ffb->ffbIsEffectPlaying(1), 0);
    const std::vector<HapticRecord> starts = records(HapticRecord::kStart);
    ASSERT_EQ(starts.size(), 2u);  // both parts, until stopped
    for (const HapticRecord& r : starts)
        EXPECT_EQ(static_cast<uint32_t>(r.value), plat::win::kHapticRepeatForever);

    // The gain percent goes to every part, × 100, clamped to 0..100 first.
    struct GainCase {
        int percent;
        int32_t gain;
    };
    // 50 gives 50 × 100 = 5000, while 150 is first cut to 100 and gives 10000, and -5 is raised to
    // 0. The second part has a gain of 8000 in the project, yet it receives the same value as the
    // first: the new gain replaces the project's and is not multiplied with it.
    for (const GainCase& c :
         {GainCase{50, 5000}, GainCase{150, 10000}, GainCase{-5, 0}, GainCase{100, 10000}}) {
        window().clearHapticRecords();
        ffb->ffbSetEffectGain(0, c.percent);
        const std::vector<HapticRecord> gains = records(HapticRecord::kGain);
        ASSERT_EQ(gains.size(), 2u) << c.percent;
        EXPECT_EQ(gains[0].value, c.gain) << c.percent;
        EXPECT_EQ(gains[1].value, c.gain) << c.percent;
        // Different effect handles prove that the two records belong to the two parts, and not to
        // one part set twice.
        EXPECT_NE(gains[0].effect, gains[1].effect);
    }

    window().clearHapticRecords();
    ffb->ffbStopEffect(0);
    EXPECT_EQ(ffb->ffbIsEffectPlaying(0), 0);
    EXPECT_EQ(records(HapticRecord::kStop).size(), 2u);

    // Indexes outside the project are ignored.
    window().clearHapticRecords();
    // Index 3 is the first one past the three effects, so it checks the upper bound exactly.
    for (int index : {-1, 3, 1000}) {
        EXPECT_EQ(ffb->ffbStartEffect(index), 0);
        EXPECT_EQ(ffb->ffbIsEffectPlaying(index), 0);
        ffb->ffbSetEffectGain(index, 10);
        ffb->ffbStopEffect(index);
    }
    EXPECT_TRUE(window().hapticRecords().empty());

    // Stop all clears every flag; unloading destroys the effects and forgets the names.
    EXPECT_EQ(ffb->ffbStartEffect(1), 1);
    EXPECT_EQ(ffb->ffbStartEffect(2), 1);
    ffb->ffbStopAllEffects();
    for (int index : {0, 1, 2}) EXPECT_EQ(ffb->ffbIsEffectPlaying(index), 0);
    // Drops the records of the starts and of the stop-all, leaving only what unloading does.
    window().clearHapticRecords();
    ffb->ffbUnloadEffects();
    // One destroy per part, not per effect: 2 + 1 + 1 = 4.
    EXPECT_EQ(records(HapticRecord::kDestroy).size(), 4u);
    EXPECT_EQ(ffb->ffbFindEffect("Kick"), -1);
    EXPECT_EQ(ffb->ffbStartEffect(1), 0);
}

TEST_F(FfbTest, AStartTheMotorsRefuseLeavesTheEffectStopped) {
    start();
    loadProject();
    // From here the window's motors turn down every start, so the playing flag may be set only
    // after the motors have accepted.
    window().refuseHapticStarts(true);
    EXPECT_EQ(ffb->ffbStartEffect(1), 0);
    EXPECT_EQ(ffb->ffbIsEffectPlaying(1), 0);
}

TEST_F(FfbTest, EffectsOutliveADeviceSelectedAway) {
    start();
    loadProject();
    const ControlDescriptor key{kControlKey, 0, 30, 1};
    EXPECT_EQ(ffb->ffbSelectDevice(&key), 0);
    // The loaded effects still play on the controller they were made for.
    EXPECT_EQ(ffb->ffbStartEffect(1), 1);
    // Kick has one part, hence one start. The record names controller 1 although a key is the
    // current selection.
    ASSERT_EQ(records(HapticRecord::kStart).size(), 1u);
    EXPECT_EQ(records(HapticRecord::kStart)[0].controller, 1);
    EXPECT_TRUE(records(HapticRecord::kClose).empty());
    ffb->ffbUnloadEffects();
    // The device closes only now: the loaded effects kept it open after the selection moved away,
    // and unloading them lets it go.
    EXPECT_EQ(records(HapticRecord::kClose).size(), 1u);
}

TEST_F(FfbTest, AProjectIsReadFromACatalog) {
    start();
    // The project exists only inside the catalog, as no loose file is written in this test. The
    // entry is stored in capitals and asked for as "Catalog.ffb", so the lookup has to ignore
    // letter case.
    ASSERT_TRUE(catalogWriteFile("Forces.cat", {{"CATALOG.FFB", kProject}}));
    FmgInterface* fmg = host->core.acquire<FmgInterface>("FMG");
    ASSERT_EQ(fmg->fmgOpenCatalog("Forces.cat"), 1);
    ASSERT_EQ(ffb->ffbSelectDevice(&kAxis1), 1);
    EXPECT_EQ(ffb->ffbLoadEffects("Catalog.ffb"), 1);
    EXPECT_EQ(ffb->ffbFindEffect("Kick"), 1);
    EXPECT_EQ(records(HapticRecord::kCreate).size(), 4u);
    ffb->ffbUnloadEffects();
    fmg->fmgCloseCatalog("Forces.cat");
    host->core.release("FMG", fmg);
}

TEST_F(FfbTest, TheSampleGamesSixEffectsAreFoundByName) {
    start();
    // Opened as binary so that the bytes, line ends included, reach the module unchanged.
    std::ifstream in(std::string(SAMPLE_GAME_DIR) + "/Effects.ffb", std::ios::binary);
    ASSERT_TRUE(in) << "the sample effect project";
    std::ostringstream text;
    text << in.rdbuf();
    host->core.dir.write("Effects.ffb", text.str());
    ASSERT_EQ(ffb->ffbSelectDevice(&kAxis1), 1);
    ASSERT_EQ(ffb->ffbLoadEffects("Effects.ffb"), 1);
    std::vector<int> found;
    for (const char* name : {"AeroForce", "StallBuffet", "Explosion", "WeaponRelease", "GunHit", "GunFire"}) {
        const int index = ffb->ffbFindEffect(name);
        EXPECT_GE(index, 0) << name;
        EXPECT_EQ(ffb->ffbStartEffect(index), 1) << name;
        found.push_back(index);
    }
    // An effect's index is its position in the project, so reordering the effects in the sample
    // file breaks this check even though every name is still found.
    EXPECT_EQ(found, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(FfbTest, MalformedProjectsAreRefusedAndAProjectLoadedBeforeIsGone) {
    start();
    loadProject();
    // Kick is playing when the first bad file arrives, so the refused load also has to deal with a
    // running effect.
    EXPECT_EQ(ffb->ffbStartEffect(1), 1);
    const std::string head = "FFPROJECT 1\nEFFECTS 1\n";
    // "missing name" has the part count where the name belongs, and "truncated" promises three
    // parts but gives one. The huge counts promise far more than the text holds, the part count
    // even exceeding 32 bits. "binary" passes its length of 4 because its first byte is zero,
    // which would otherwise end the string at once.
    const std::pair<const char*, std::string> cases[] = {
        {"unknown kind", head + "EFFECT A 1\n  spin magnitude 5\n"},
        {"missing name", head + "EFFECT 1\n  constant\n"},
        {"truncated", head + "EFFECT A 3\n  constant\n"},
        {"truncated header", "FFPROJ"},
        {"huge effect count", "FFPROJECT 1\nEFFECTS 2147483647\n"},
        {"huge part count", head + "EFFECT A 99999999999\n  constant\n"},
        {"binary", std::string("\x00\xff\x10\x80", 4)},
    };
    for (const auto& [what, text] : cases) {
        host->core.dir.write("Bad.ffb", text);
        EXPECT_EQ(ffb->ffbLoadEffects("Bad.ffb"), 0) << what;
        // Several cases name their effect A before the error comes, so this shows that a half-read
        // project leaves no effect behind.
        EXPECT_EQ(ffb->ffbFindEffect("A"), -1) << what;
        EXPECT_EQ(ffb->ffbStartEffect(0), 0) << what;
    }
    // The first load stopped and destroyed every part of the project loaded before; missing and
    // empty files load nothing.
    EXPECT_EQ(records(HapticRecord::kStop).size(), 4u);
    // Four stops although only Kick was started: dropping a project stops all its parts, unlike
    // ffbStopEffect on an idle effect. The counts cover all seven bad loads, so the later ones
    // added none.
    EXPECT_EQ(records(HapticRecord::kDestroy).size(), 4u);
    host->core.dir.write("Empty.ffb", "");
    EXPECT_EQ(ffb->ffbLoadEffects("Empty.ffb"), 0);
    EXPECT_EQ(ffb->ffbLoadEffects("Missing.ffb"), 0);
    EXPECT_EQ(ffb->ffbLoadEffects(nullptr), 0);
    // A good project loads again afterwards.
    EXPECT_EQ(ffb->ffbLoadEffects("Effects.ffb"), 1);
}

}  // namespace
}  // namespace inputdev::testing
