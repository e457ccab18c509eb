// The flight control assist (stick damping, trim, throttle-for-drag) on a bare flight state, the
// force-feedback effects of the player's aircraft on a recording FFB, and the control events and AI
// orders of the aircraft's own switches on the aircraft tests' Jet given manual flaps of two settings
// (up to 80 and 60 m/s) and an airbrake.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/control_events.h"
#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/force_feedback_effects.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/ffb.h"
#include "support/interfaces/object_parts.h"
#include "testing/module_doubles.h"
#include "testing/route_group.h"
#include "testing/table_txt.h"

namespace planetest {
namespace {

// A flight state, rigid body and [FlightControl] figures for the assist alone.
struct AssistRig {
    // The flight state points at the rig's own controls array, and the assist is given pointers to
    // the rig's data and state, so a rig must stay where it was built and not be copied. The
    // controls are pitch, roll, yaw and throttle, in that order.
    AssistRig() {
        state.body = &body;
        state.typeData = &flight;
        flight.controls = controls;
        flight.controlCount = 4;
        data.pitchDamper = 0.3f;
        data.rollDamper = 0.4f;
        data.yawDamper = 0.2f;
        assist.setUp(&data, &state, 9000.0f);
    }
    RigidBody body;
    FlightState flight{};
    ObjectState state{};
    FlightControlData data{};
    float controls[4] = {0, 0, 0, 0};
    FlightControlAssist assist;
};

// Runs one assist step for each case and compares all four controls, so a case also shows that the
// axes it does not concern are left alone.
TEST(FlightControlAssist, DampsTheStickInTheAirAndLimitsIt) {
    struct Case {
        const char* what;
        int level;
        int16_t wheels;
        Vec3 rates;  // pitch, roll, yaw (rad/s)
        float trim;
        float in[4];
        float out[4];
    };
    // At level 2 the full roll damping is rate x rollDamper, 1 x 0.4. Against the roll it applies
    // whole, -0.3 - 0.4 = -0.7; with the stick at 0.25 the same way half applies, 0.25 - 0.2 =
    // 0.05; at 0.6 none does. Yaw is added instead: 0.1 + 0.5 x 0.2 x 5 = 0.6. The 1.0 taken off
    // at level 1 is more than rate x rollDamper, which would be 0.8. The sticks are limited to 1
    // and the throttle to 0 to 1, except where the assist does not act.
    const Case cases[] = {
        {"on the wheels: unchanged, unclamped",
         2,
         3,
         {2, 1, 1},
         0.1f,
         {1.5f, -2, 0.3f, 1.4f},
         {1.5f, -2, 0.3f, 1.4f}},
        {"level 0: unchanged", 0, 0, {2, 1, 1}, 0.1f, {1.5f, -2, 0.3f, 1.4f}, {1.5f, -2, 0.3f, 1.4f}},
        {"level 1: 2 rad/s of roll takes 1.0 off, no yaw damping",
         1,
         0,
         {0, 2, 1},
         0,
         {0, 0.2f, 0.3f, 0.5f},
         {0, -0.8f, 0.3f, 0.5f}},
        {"level 2: rolling the same way at 0.6, no roll damping",
         2,
         0,
         {0, 1, 0},
         0,
         {0, 0.6f, 0, 0.5f},
         {0, 0.6f, 0, 0.5f}},
        {"level 2: at 0.25, half", 2, 0, {0, 1, 0}, 0, {0, 0.25f, 0, 0.5f}, {0, 0.05f, 0, 0.5f}},
        {"level 2: to the left at -0.25, half",
         2,
         0,
         {0, -1, 0},
         0,
         {0, -0.25f, 0, 0.5f},
         {0, -0.05f, 0, 0.5f}},
        {"level 2: against the roll, full", 2, 0, {0, 1, 0}, 0, {0, -0.3f, 0, 0.5f}, {0, -0.7f, 0, 0.5f}},
        {"level 2: the yaw rate x damper x 5", 2, 0, {0, 0, 0.5f}, 0, {0, 0, 0.1f, 0.5f}, {0, 0, 0.6f, 0.5f}},
        {"pitch damping and throttle clamped", 1, 0, {2, 0, 0}, 0, {0.5f, 0, 0, 1.4f}, {1, 0, 0, 1}},
        {"the trim added, throttle not below 0",
         1,
         0,
         {0, 0, 0},
         0.1f,
         {-0.5f, 0, 0, -0.2f},
         {-0.4f, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The assist changes the controls in place, so each case gets a new rig and no output
        // becomes the next case's input.
        AssistRig rig;
        rig.flight.wheelContacts = c.wheels;
        rig.body.angularVelocity = c.rates;
        rig.assist.pitchTrim = c.trim;
        for (int i = 0; i < 4; ++i) rig.controls[i] = c.in[i];
        rig.assist.applyControlAssist(c.level);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rig.controls[i], c.out[i], 1e-6f) << i;
    }
}

// The caller fills the sums during a step and updateTrimEstimate turns them into estimates, then
// clears them. One rig is kept throughout because the smoothing depends on the previous step's
// result.
TEST(FlightControlAssist, TrimAndThrottleForDragFollowTheStepsSums) {
    AssistRig rig;
    FlightControlAssist& a = rig.assist;
    EXPECT_FLOAT_EQ(a.getCeiling(), 9000.0f);
    EXPECT_FLOAT_EQ(a.getDryThrottleLimit(), 0.85f);
    // With an afterburner the dry range ends lower on the throttle, at 0.65 instead of 0.85.
    rig.flight.afterburnerType = 1;
    EXPECT_FLOAT_EQ(a.getDryThrottleLimit(), 0.65f);
    // Throttle 0.5 at 1,000 N of thrust: 0.0005 per newton; 400 N of drag need 0.2.
    rig.controls[3] = 0.5f;
    a.thrustSum = 1000.0f;
    a.dragSum = 400.0f;
    a.updateTrimEstimate(1);
    EXPECT_FLOAT_EQ(a.throttlePerThrust, 0.0005f);
    // Only 0.3 of the new figure is taken in each step and 0.7 of the old one kept. Starting from
    // 0, the needed 0.2 gives 0.3 x 0.2 = 0.06.
    EXPECT_FLOAT_EQ(a.throttleForDrag, 0.06f);
    // The sum must start the next step at zero, or thrust would be counted twice.
    EXPECT_EQ(a.thrustSum, 0.0f);
    // At 0.05 the ratio of the last step with more throttle is kept.
    rig.controls[3] = 0.05f;
    // Taking the ratio here would give 0.05 / 5000 = 0.00001. Since the old 0.0005 is kept, 400 N
    // still need 0.2, and the smoothed throttle moves on to 0.102.
    a.thrustSum = 5000.0f;
    a.dragSum = 400.0f;
    a.updateTrimEstimate(1);
    EXPECT_FLOAT_EQ(a.throttlePerThrust, 0.0005f);
    EXPECT_FLOAT_EQ(a.throttleForDrag, 0.7f * 0.06f + 0.3f * 0.2f);

    // The trim is the moment without the hinge part, divided by pressure x effectiveness, with the
    // sign reversed: -(100 - 20) / (1000 x 2) = -0.04. Very large moments are held at 0.2 either
    // way. With no effectiveness there is nothing to divide by and the trim is 0, as it is at
    // level 0.
    struct TrimCase {
        int level;
        float effectiveness;
        float pitchMoment;
        float trim;
    };
    // q = 1,000 Pa; the hinge moments (20) are not the airframe's to trim.
    for (const TrimCase& c : {TrimCase{1, 2.0f, 100.0f, -0.04f}, TrimCase{2, 2.0f, 1.0e6f, -0.2f},
                              TrimCase{1, 2.0f, -1.0e6f, 0.2f}, TrimCase{1, 0.0f, 100.0f, 0.0f},
                              TrimCase{0, 2.0f, 100.0f, 0.0f}}) {
        rig.flight.dynamicPressure = 1000.0f;
        a.controlEffectiveness = c.effectiveness;
        a.pitchMomentSum = c.pitchMoment;
        a.hingeMomentSum = 20.0f;
        // Set to a value that no case expects, so an expected trim of 0 shows that the old trim
        // was removed and not merely left alone.
        a.pitchTrim = 0.15f;
        a.updateTrimEstimate(c.level);
        EXPECT_NEAR(a.pitchTrim, c.trim, 1e-6f) << c.level << " " << c.effectiveness << " " << c.pitchMoment;
        // The sums are cleared in every case, also at level 0 and with no effectiveness, where no
        // trim is worked out from them.
        EXPECT_EQ(a.pitchMomentSum, 0.0f);
        EXPECT_EQ(a.hingeMomentSum, 0.0f);
    }
}

// An FFB whose project holds the named effects; every call written down.
class RecordingFfb final : public FfbInterface {
public:
    int ffbLoadEffects(const char*) override { return 1; }
    void ffbUnloadEffects() override {}
    int ffbIsAvailable() override { return available; }
    int ffbIsForceFeedbackControl(const ControlDescriptor*) override { return 0; }
    int ffbSelectDevice(const ControlDescriptor*) override { return 0; }
    // The request is written down before the lookup, so a name the project lacks still shows up in
    // the calls. Such a name gives -1, the same value that marks an effect not found.
    int ffbFindEffect(const char* name) override {
        calls.push_back(std::string("find ") + name);
        auto it = effects.find(name);
        return it != effects.end() ? it->second : -1;
    }
    // The started state is remembered so that ffbIsEffectPlaying answers as a device would; the
    // rule of starting an effect only once depends on that answer.
    int ffbStartEffect(int index) override {
        calls.push_back("start " + std::to_string(index));
        playing[index] = 1;
        return 1;
    }
    void ffbStopEffect(int index) override {
        calls.push_back("stop " + std::to_string(index));
        playing[index] = 0;
    }
    // An index never started is entered in the map with 0 and so counts as not playing.
    int ffbIsEffectPlaying(int index) override { return playing[index]; }
    // Records the percentage as received, which is how the tests see whether the caller has
    // already limited it.
    void ffbSetEffectGain(int index, int percent) override {
        calls.push_back("gain " + std::to_string(index) + " " + std::to_string(percent));
    }
    void ffbStopAllEffects() override {}

    int available = 1;
    std::map<std::string, int> effects;
    std::map<int, int> playing;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Goes from no interface through no device to a working one on the same object, so each stage
// starts with the handles the previous one left.
TEST(ForceFeedbackEffects, FoundByNameOnlyWithADevice) {
    testkit::CountingMem mem;  // the module memory the code frees through
    char aero[] = "AeroForce", buffet[] = "StallBuffet", boom[] = "Explosion", gunFire[] = "GunFire";
    // The position in the array decides which effect a name belongs to. The two null entries are
    // effects without a name, weapon release and gun hit.
    char* names[kFfbEffectCount] = {aero, buffet, boom, nullptr, nullptr, gunFire};
    ForceFeedbackEffects e;
    e.readEffectNames(names);
    aero[0] = 'X';  // the effects keep copies
    EXPECT_STREQ(e.name(kFfbAeroForce), "AeroForce");
    EXPECT_EQ(e.name(kFfbWeaponRelease), nullptr);
    RecordingFfb ffb;
    ffb.effects = {{"AeroForce", 0}, {"StallBuffet", 1}, {"GunFire", 2}};
    // No FFB, or no device: the handles stay -1 and nothing plays.
    e.findEffects(nullptr);
    ffb.available = 0;
    e.findEffects(&ffb);
    for (int k = 0; k < kFfbEffectCount; ++k) EXPECT_EQ(e.handle(k), -1) << k;
    // With a handle of -1 not even the gain is sent, so the call list has to stay empty.
    e.setAeroForceEffect(&ffb, true, 50);
    e.playExplosion(&ffb);
    EXPECT_TRUE(ffb.calls.empty());
    ffb.available = 1;
    e.findEffects(&ffb);
    // An effect the project lacks (Explosion) is -1 alone; names not set are not asked for.
    const int32_t expected[kFfbEffectCount] = {0, 1, -1, -1, -1, 2};
    for (int k = 0; k < kFfbEffectCount; ++k) EXPECT_EQ(e.handle(k), expected[k]) << k;
    // The names are looked up in the order of their slots, and the two failed attempts before have
    // added no lookups.
    EXPECT_EQ(ffb.calls, (Calls{"find AeroForce", "find StallBuffet", "find Explosion", "find GunFire"}));
    // A later flight without a device keeps what was found.
    ffb.available = 0;
    e.findEffects(&ffb);
    EXPECT_EQ(e.handle(kFfbGunFire), 2);
    // The names are released while the module memory declared at the top of the test is still
    // there, and the pointers read null afterwards.
    e.freeEffectNames();
    EXPECT_EQ(e.name(kFfbAeroForce), nullptr);
}

TEST(ForceFeedbackEffects, GainsAreSentAsPercentsAndEffectsStartOnce) {
    testkit::CountingMem mem;  // the module memory the code frees through
    char aero[] = "AeroForce", buffet[] = "StallBuffet", boom[] = "Explosion", release[] = "Release",
         hit[] = "GunHit", gunFire[] = "GunFire";
    char* names[kFfbEffectCount] = {aero, buffet, boom, release, hit, gunFire};
    ForceFeedbackEffects e;
    e.readEffectNames(names);
    RecordingFfb ffb;
    ffb.effects = {{"AeroForce", 0}, {"StallBuffet", 1}, {"Explosion", 2},
                   {"Release", 3},   {"GunHit", 4},      {"GunFire", 5}};
    e.findEffects(&ffb);
    struct GainCase {
        int gain;
        const char* sent;
    };
    // Gains are limited to 0 to 100 before they are sent, so 150 arrives as 100 and -5 as 0. A
    // gain of 0 still starts the effect.
    for (const GainCase& c : {GainCase{150, "gain 0 100"}, GainCase{-5, "gain 0 0"}, GainCase{0, "gain 0 0"},
                              GainCase{37, "gain 0 37"}, GainCase{100, "gain 0 100"}}) {
        ffb.calls.clear();
        // Without clearing this, the effect would still be playing from the case before and only
        // its gain would be sent.
        ffb.playing.clear();
        e.setAeroForceEffect(&ffb, true, c.gain);
        EXPECT_EQ(ffb.calls, (Calls{c.sent, "start 0"})) << c.gain;
    }
    // Playing already: the gain alone; off: stopped.
    ffb.calls.clear();
    // Effect 0 is still playing from the last pass of the loop above, so no start follows the
    // gain. The buffet is not, so it gets its limited gain first and then its start.
    e.setAeroForceEffect(&ffb, true, 20);
    e.setStallBuffetEffect(&ffb, true, 250);
    e.setStallBuffetEffect(&ffb, false, 250);
    e.setAeroForceEffect(&ffb, false, 20);
    EXPECT_EQ(ffb.calls, (Calls{"gain 0 20", "gain 1 100", "start 1", "stop 1", "stop 0"}));
    // The gun buzz starts once while the trigger is held; the one-shot effects start every time.
    ffb.calls.clear();
    // No gain is sent for the gun; the second call finds the effect playing and does nothing.
    e.setGunFireEffect(&ffb, true);
    e.setGunFireEffect(&ffb, true);
    e.setGunFireEffect(&ffb, false);
    e.playExplosion(&ffb);
    e.playWeaponRelease(&ffb);
    e.playWeaponRelease(&ffb);
    EXPECT_EQ(ffb.calls, (Calls{"start 5", "stop 5", "start 2", "start 3", "start 3"}));
}

// The Jet with two manual flap settings (setting 1 below 80 m/s, setting 2 below 60) and an airbrake.
std::string switchedJet(int settings = 2) {
    // Adds the two systems by editing the text of the Jet's data: each name goes in after an
    // existing SystemName line, and the sections are appended at the end. Both lines searched for
    // must be in jetData(), since replace throws when find returns npos.
    std::string data = jetData();
    const std::string systems = "SystemName[001]=WingTank\n";
    data.replace(data.find(systems), systems.size(), systems + "SystemName[002]=Flap\n");
    const std::string body = "SystemName[002]=BodyTank\n";
    data.replace(data.find(body), body.size(), body + "SystemName[003]=Brake\n");
    data +=
        "[Flap]\nSystemType=HIGHLIFT_DEVICE\nMinDeflection=0\nMaxDeflection=40\nControlRate=100\n"
        "CLiftdc=0.2\nCDdc=0.05\nDeploymentMethod=MANUAL\nSetting[1].Angle=20\nSetting[1].DeployValue=80\n";
    // Left out for a count of 1, which gives a type whose flaps have a single setting.
    if (settings > 1) data += "Setting[2].Angle=40\nSetting[2].DeployValue=60\n";
    data += "[Brake]\nSystemType=AIRBRAKE\nMaxDeflection=60\nDeployTime=1.5\nRetractTime=2\nDragArea=0.8\n"
            "MaxDeploySpeed=200\n";
    return data;
}

// Runs the switches on an aircraft flying slowly enough for both flap settings. The messages are
// checked through numbered texts, so a test can tell which one was shown without depending on its
// wording.
class SwitchTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        // The module finds its text interface by this name, so the double is registered before any
        // test starts the module.
        im.registered["TXT"] = static_cast<TxtInterface*>(&txt);
        for (int n : {4, 5, 12, 13, 22, 23, 24, 25, 26, 31, 32})
            txt.texts[n] = "Message " + std::to_string(n);
    }
    // Starts the module and makes the aircraft at 50 m/s, below the 60 and 80 of the flap
    // settings, with the gear flag cleared. The result can be null, so the tests assert it before
    // use.
    Aircraft* begin(int settings = 2) {
        start("[GameplayOptions]\nFlightModel=1\n", switchedJet(settings));
        Aircraft* a = makeAirframe(airborne(1000.0, 50.0f));
        if (a != nullptr) {
            a->flight().equivalentAirspeed = 50.0f;
            a->flight().flags &= ~static_cast<uint32_t>(kFlightGearDown);
        }
        return a;
    }
    // Empties the list as it reads it, so each check sees only the messages since the last one.
    // Calling it without using the result discards them.
    std::vector<std::string> takeMessages() {
        std::vector<std::string> out = msg.texts();
        msg.messages.clear();
        return out;
    }
    // The two bits stand for settings 1 and 2 and are not added up: at setting 2 only the second
    // is set, and with the flaps up neither is.
    uint32_t flapBits(Aircraft* a) { return a->flight().flags & (kFlightFlaps1 | kFlightFlaps2); }

    testkit::TableTxt txt;
};

// Compares the flags, state bits and control values with a copy taken beforehand, for indices in
// gaps, far past the end and below zero.
TEST_F(SwitchTest, IndicesWithoutAnEntryDoNothing) {
    Aircraft* a = begin();
    ASSERT_NE(a, nullptr);
    playerControl(a);
    // Replaces the aircraft's own controls with a zeroed array of known length, so that any write
    // shows and the limit on the count can be tested.
    float controls[14] = {};
    a->flight().controls = controls;
    a->flight().controlCount = 14;
    const uint32_t flags = a->flight().flags, flags2 = a->flight().flags2, bits = a->state.stateBits;
    for (int32_t index : {11, 62, 69, 70, 100, 1000, -1, -1000}) {
        a->handleControlEvent(index);
        // The marker for a control event in progress must be down again even when the index had no
        // entry.
        EXPECT_FALSE(handlingControlEvent());
        EXPECT_EQ(a->flight().flags, flags) << index;
        EXPECT_EQ(a->flight().flags2, flags2) << index;
        EXPECT_EQ(a->state.stateBits, bits) << index;
        for (float c : controls) EXPECT_EQ(c, 0.0f) << index;
    }
    EXPECT_TRUE(takeMessages().empty());
    // 12 and 13 are momentary controls, written only inside the vehicle's control values.
    a->handleControlEvent(12);
    a->handleControlEvent(13);
    EXPECT_EQ(controls[12], 1.0f);
    EXPECT_EQ(controls[13], 1.0f);
    controls[12] = controls[13] = 0.0f;
    // With 13 values the last valid index is 12, so event 13 must not write, although the array
    // itself has room for it.
    a->flight().controlCount = 13;
    a->handleControlEvent(13);
    EXPECT_EQ(controls[13], 0.0f);
}

// Steps through the settings at 50 m/s and then at 70, which is allowed for setting 1 but too fast
// for setting 2.
TEST_F(SwitchTest, FlapsStepWithinTheirSpeeds) {
    Aircraft* a = begin();
    ASSERT_NE(a, nullptr);
    playerControl(a);
    a->handleControlEvent(kEventFlapsDown);
    EXPECT_EQ(flapBits(a), kFlightFlaps1);
    EXPECT_EQ(a->state.sounds[9].request, 2);
    a->handleControlEvent(kEventFlapsDown);
    EXPECT_EQ(flapBits(a), kFlightFlaps2);
    a->handleControlEvent(kEventFlapsDown);  // no third setting: stays at 2, nothing said
    EXPECT_EQ(flapBits(a), kFlightFlaps2);
    a->handleControlEvent(kEventFlapsUp);
    a->handleControlEvent(kEventFlapsUp);
    EXPECT_EQ(flapBits(a), 0u);
    // Four messages for five key presses: 23 for setting 1, 22 for setting 2, 23 again on the way
    // back and 25 for up. The press beyond the last setting adds none.
    EXPECT_EQ(takeMessages(),
              (std::vector<std::string>{"Message 23", "Message 22", "Message 23", "Message 25"}));
    // Too fast for setting 2 (above 60 m/s) from setting 1: refused, said only for a control event.
    a->flight().equivalentAirspeed = 70.0f;
    // 70 m/s is below the 80 of setting 1, so this first step from up is accepted; its message is
    // dropped before the refusal is checked.
    a->handleControlEvent(kEventFlapsDown);
    EXPECT_EQ(flapBits(a), kFlightFlaps1);
    takeMessages();
    a->handleControlEvent(kEventFlapsDown);
    EXPECT_EQ(flapBits(a), kFlightFlaps1);
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Message 26"}));
    // The same refused step made by a direct call returns 0 and leaves no message.
    EXPECT_EQ(stepFlaps(*a, 1), 0);
    EXPECT_TRUE(takeMessages().empty());
    // +2 from up goes straight to setting 2 below the first setting's speed.
    a->flight().flags &= ~static_cast<uint32_t>(kFlightFlaps1);
    // The speed is still 70 m/s here, above the 60 of setting 2. Only the first setting's 80
    // counts for a step of two from up, whereas the single step from setting 1 was refused.
    EXPECT_EQ(stepFlaps(*a, 2), 1);
    EXPECT_EQ(flapBits(a), kFlightFlaps2);
}

// A type with a single setting reports message 24 where one with two settings reports 23. Further
// steps, by one or by two, return 0 and leave the flaps as they are.
TEST_F(SwitchTest, OneFlapSettingStaysAtItsSetting) {
    Aircraft* a = begin(1);
    ASSERT_NE(a, nullptr);
    playerControl(a);
    EXPECT_EQ(stepFlaps(*a, 1), 1);
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Message 24"}));
    EXPECT_EQ(stepFlaps(*a, 1), 0);
    EXPECT_EQ(stepFlaps(*a, 2), 0);
    EXPECT_EQ(flapBits(a), kFlightFlaps1);
    EXPECT_TRUE(takeMessages().empty());
}

// Order 17 means flaps up, 18 setting 1 and 19 setting 2. Each names the setting to reach, not a
// step, so the result is 1 when the flaps had to move and 0 when they were already there.
TEST_F(SwitchTest, TheAIsFlapAndAirbrakeOrdersGoByTheCurrentSetting) {
    Aircraft* a = begin();
    ASSERT_NE(a, nullptr);
    // getInterface returns the part through an untyped pointer, so the cast below has to match the
    // interface asked for.
    void* part = nullptr;
    ASSERT_NE(a->getInterface(kInterfaceAIOrder, &part), 0);
    auto* orders = static_cast<AIOrderPart*>(part);
    struct Case {
        int32_t order;
        uint32_t before;
        uint32_t after;
        int32_t result;
    };
    const Case cases[] = {
        {18, 0, kFlightFlaps1, 1},              // up: one step down
        {18, kFlightFlaps1, kFlightFlaps1, 0},  // at setting 1: nothing
        {18, kFlightFlaps2, kFlightFlaps1, 1},  // at setting 2: one step up
        {17, kFlightFlaps2, 0, 1},
        {17, kFlightFlaps1, 0, 1},
        {17, 0, 0, 0},
        {19, 0, kFlightFlaps2, 1},
        {19, kFlightFlaps1, kFlightFlaps2, 1},
        {19, kFlightFlaps2, kFlightFlaps2, 0},
    };
    for (const Case& c : cases) {
        // Replaces just the two flap bits, so every case starts from its own setting with the rest
        // of the flags untouched.
        a->flight().flags =
            (a->flight().flags & ~static_cast<uint32_t>(kFlightFlaps1 | kFlightFlaps2)) | c.before;
        EXPECT_EQ(orders->executeCommand(c.order, -1, nullptr), c.result) << c.order << " from " << c.before;
        EXPECT_EQ(flapBits(a), c.after) << c.order << " from " << c.before;
    }
    // The airbrake out unless out, in when out; an AI's switches say nothing.
    EXPECT_EQ(orders->executeCommand(21, -1, nullptr), 0);
    EXPECT_EQ(orders->executeCommand(20, -1, nullptr), 1);
    EXPECT_NE(a->flight().flags & kFlightAirbrake, 0u);
    EXPECT_EQ(orders->executeCommand(20, -1, nullptr), 0);
    EXPECT_EQ(orders->executeCommand(21, -1, nullptr), 1);
    EXPECT_EQ(a->flight().flags & kFlightAirbrake, 0u);
    EXPECT_TRUE(takeMessages().empty());
    // Order 2: airborne with gear and flaps up.
    a->flight().flags |= kFlightFlaps2 | kFlightGearDown | kFlightCatapultPending | kFlightOnCarrier;
    a->flight().flags &= ~static_cast<uint32_t>(kFlightAirborne);
    EXPECT_EQ(orders->executeCommand(2, 0, nullptr), 1);
    EXPECT_EQ(a->flight().flags & (kFlightFlaps1 | kFlightFlaps2 | kFlightGearDown | kFlightCatapultPending |
                                   kFlightOnCarrier),
              0u);
    EXPECT_NE(a->flight().flags & kFlightAirborne, 0u);
}

// The autopilot and the AI exclude each other: switching either on takes the aircraft from the
// other, while switching the AI off does not bring the autopilot back.
TEST_F(SwitchTest, AirbrakeAutopilotAndAIControlSwitches) {
    Aircraft* a = begin();
    ASSERT_NE(a, nullptr);
    playerControl(a);
    a->handleControlEvent(kEventAirbrake);
    EXPECT_NE(a->flight().flags & kFlightAirbrake, 0u);
    EXPECT_EQ(a->state.sounds[8].request, 2);
    a->handleControlEvent(kEventAirbrake);
    EXPECT_EQ(a->flight().flags & kFlightAirbrake, 0u);
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Message 12", "Message 13"}));
    // The autopilot holds the altitude it was switched on at and takes the aircraft from the AI.
    a->state.stateBits |= kStateAIFlies;
    a->body.position.z = 1234.0;
    a->handleControlEvent(kEventAutopilot);
    EXPECT_NE(a->flight().flags & kFlightAutopilot, 0u);
    EXPECT_EQ(a->state.stateBits & kStateAIFlies, 0u);
    EXPECT_FLOAT_EQ(aircraftModule().autopilotAltitude, 1234.0f);
    // The AI takes over from the autopilot, and gives the aircraft back.
    a->handleControlEvent(kEventAiControl);
    EXPECT_NE(a->state.stateBits & kStateAIFlies, 0u);
    EXPECT_EQ(a->flight().flags & kFlightAutopilot, 0u);
    a->handleControlEvent(kEventAiControl);
    EXPECT_EQ(a->state.stateBits & kStateAIFlies, 0u);
    a->handleControlEvent(kEventAutopilot);
    a->handleControlEvent(kEventAutopilot);
    EXPECT_EQ(a->flight().flags & kFlightAutopilot, 0u);
    // Taking over from the autopilot gives message 4 alone; 32 appears only when the autopilot's
    // own key switches it off.
    EXPECT_EQ(takeMessages(),
              (std::vector<std::string>{"Message 31", "Message 4", "Message 5", "Message 31", "Message 32"}));
    // A type without an airbrake or flaps: the switches do nothing.
    a->flight().flags &= ~static_cast<uint32_t>(kFlightAirbrake);
    // The aircraft sees its type record as const, but the test needs a type without these systems,
    // so it clears the capability flags in the loaded record itself. Every aircraft of that type
    // would be affected, which is why this comes last.
    const_cast<AircraftTypeRecord*>(a->type())->systemFlags &=
        ~static_cast<uint32_t>(kTypeHasAirbrake | kTypeManualFlaps);
    EXPECT_EQ(toggleAirbrake(*a), 0);
    EXPECT_EQ(stepFlaps(*a, 1), 0);
    EXPECT_EQ(a->flight().flags & (kFlightAirbrake | kFlightFlaps1), 0u);
}

// Sets the waypoint directly, sends one key event and checks that the pilot and the group agree on
// the result. Starts the module itself instead of using begin(), because the record needs a
// formation before the aircraft is made.
TEST_F(SwitchTest, WaypointKeysStepTheRouteButNotOntoOrOffTheAirfieldsPoints) {
    start("[GameplayOptions]\nFlightModel=1\n", switchedJet());
    // Take-off, three route points, line-up, touchdown.
    testkit::RouteGroup group;
    // The place in this list is the waypoint index: 0 is the take-off, 1 to 3 the route, 4 the
    // line-up and 5 the touchdown. The keys may therefore move only between 1 and 3.
    for (const int16_t kind : {5, 0, 1, 2, 8, 9}) group.add(kind, 0.0, 0.0, 1000.0);
    AircraftRecord r = airborne();
    r.formation = &group;
    Aircraft* a = make(r);
    ASSERT_NE(a, nullptr);
    playerControl(a);
    struct Case {
        int32_t from, event, to;
    };
    const Case cases[] = {
        {1, kEventNextWaypoint, 2},     {2, kEventNextWaypoint, 3},
        {3, kEventPreviousWaypoint, 2}, {3, kEventNextWaypoint, 3},  // not onto the line-up
        {1, kEventPreviousWaypoint, 1},                              // nor onto the take-off
        {4, kEventPreviousWaypoint, 4}, {0, kEventNextWaypoint, 0},  // nor off them
        {5, kEventNextWaypoint, 5},
    };
    for (const Case& c : cases) {
        a->pilot().setWaypoint(c.from);
        a->handleControlEvent(c.event);
        EXPECT_EQ(a->pilot().getWaypoint(), c.to) << c.from << " key " << c.event;
        // The group's current point must follow the pilot's, including when the key was refused
        // and the point stays at the start index.
        EXPECT_EQ(group.current, c.to) << c.from << " key " << c.event;
    }
    // Past either end of a plain route nothing moves.
    group.route.clear();
    for (int i = 0; i < 3; ++i) group.add(0, 0.0, 0.0, 1000.0);
    // Stepping back from 1 to 0 works here, while on the first route it was refused because point
    // 0 was the take-off.
    for (const Case& c : {Case{2, kEventNextWaypoint, 2}, Case{0, kEventPreviousWaypoint, 0},
                          Case{1, kEventPreviousWaypoint, 0}}) {
        a->pilot().setWaypoint(c.from);
        a->handleControlEvent(c.event);
        EXPECT_EQ(a->pilot().getWaypoint(), c.to) << c.from << " key " << c.event;
    }
}

}  // namespace
}  // namespace planetest
