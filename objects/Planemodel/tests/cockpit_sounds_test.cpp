// The player's cockpit sounds and seeker tone through a recording SND: breathing by load factor,
// the stall warning, wind only inside and above 100 m/s, and a tone that lives one frame per
// request, switching from the growl to the lock tone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/cockpit/cockpit_sounds.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/module_state.h"
#include "testing/recording_snd.h"

namespace planetest {
namespace {

constexpr int kBreath = 7, kWind = 8, kStall = 9;

class CockpitSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = objectModuleState().snd;
        objectModuleState().snd = &snd;
        for (AircraftSound& s : set.sounds) s.id = -1;
        set.sounds[kBreathingSound].id = kBreath;
        set.sounds[kWindSound].id = kWind;
        set.sounds[kStallSound].id = kStall;
        sounds = CockpitSounds{};
        sounds.bind(&set, &flight);
        tone = SeekerTone{};
    }
    void TearDown() override { objectModuleState().snd = previous; }
    // The volume levels set this frame, by the sound each channel plays.
    std::vector<std::string> frame(int inside) {
        snd.calls.clear();
        sounds.update(1, inside, 2.0f);
        std::vector<std::string> out;
        for (const std::string& c : snd.calls)
            if (c.rfind("sndPlaySound ", 0) == 0 || c.rfind("sndSetSoundVolumeLevel", 0) == 0 ||
                c.rfind("sndSetSoundFrequency", 0) == 0)
                out.push_back(c);
        return out;
    }

    testkit::RecordingSnd snd;
    SndInterface* previous = nullptr;
    AircraftSoundSet set{};
    FlightState flight{};
    CockpitSounds sounds;
    SeekerTone tone;
};

TEST_F(CockpitSoundsTest, BreathingStallAndWindByTheFlight) {
    struct Case {
        float g, stall, speed;
        int inside;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {3.0f, 0.0f, 0.0f, 1, {"sndPlaySound 7 0", "sndSetSoundVolumeLevel H 50"}},
        {4.5f, 0.0f, 0.0f, 1, {"sndPlaySound 7 0", "sndSetSoundVolumeLevel H 100"}},
        {2.0f, 0.0f, 0.0f, 1, {}},
        {1.0f, 0.25f, 0.0f, 1, {"sndPlaySound 9 0", "sndSetSoundVolumeLevel H 25"}},
        {1.0f,
         0.0f,
         150.0f,
         1,
         {"sndPlaySound 8 0", "sndSetSoundVolumeLevel H 10", "sndSetSoundFrequency H 1.2"}},
        {1.0f,
         0.0f,
         400.0f,
         1,
         {"sndPlaySound 8 0", "sndSetSoundVolumeLevel H 15", "sndSetSoundFrequency H 1.6"}},
        {1.0f, 0.0f, 100.0f, 1, {}},
        {1.0f, 0.0f, 150.0f, 0, {}},
    };
    for (const Case& c : cases) {
        sounds.stop();
        snd.playing.clear();
        flight.loadFactor = c.g;
        flight.stallFraction = c.stall;
        flight.trueAirspeed = c.speed;
        const std::vector<std::string> calls = frame(c.inside);
        // H: the channel handle the sound got.
        std::vector<std::string> expected;
        const int handle = sounds.breathing != -1 ? sounds.breathing
                           : sounds.stall != -1   ? sounds.stall
                                                  : sounds.wind;
        for (std::string e : c.calls) {
            const size_t at = e.find(" H ");
            if (at != std::string::npos) e.replace(at + 1, 1, std::to_string(handle));
            expected.push_back(e);
        }
        EXPECT_EQ(calls, expected) << c.g << " g, stall " << c.stall << ", " << c.speed << " m/s";
    }
    // Off stops everything; unbound plays nothing.
    flight.loadFactor = 5.0f;
    frame(1);
    ASSERT_NE(sounds.breathing, -1);
    sounds.update(0, 0, 2.0f);
    EXPECT_EQ(sounds.breathing, -1);
    EXPECT_TRUE(snd.playing.empty());
    sounds.bind(nullptr, nullptr);
    EXPECT_TRUE(frame(1).empty());
}

TEST_F(CockpitSoundsTest, TheToneLivesOneFramePerRequest) {
    snd.types = {"Growl", "Lock"};
    tone.loadSounds("Growl", "Lock");
    ASSERT_EQ(tone.searchType, 0);
    ASSERT_EQ(tone.lockType, 1);
    // Nobody asks: silent.
    tone.update(1);
    EXPECT_EQ(tone.channel, -1);
    // A strength of 30 in the cone: the growl at 50 + 30.
    tone.request(1, 80);
    tone.update(1);
    const int growl = tone.channel;
    ASSERT_NE(growl, -1);
    EXPECT_EQ(snd.callsOf("sndSetSoundVolumeLevel").back(),
              "sndSetSoundVolumeLevel " + std::to_string(growl) + " 80");
    tone.request(1, 80);
    tone.update(1);
    EXPECT_EQ(tone.channel, growl) << "a playing growl is kept";
    // Locked: the growl stops and the lock tone plays at 100.
    tone.request(2, 100);
    tone.update(1);
    EXPECT_NE(tone.channel, growl);
    EXPECT_EQ(snd.callsOf("sndPlaySound").back(), "sndPlaySound 1 0");
    EXPECT_EQ(snd.callsOf("sndSetSoundVolumeLevel").back(),
              "sndSetSoundVolumeLevel " + std::to_string(tone.channel) + " 100");
    // A frame without a request, or an outside view, goes silent.
    tone.update(1);
    EXPECT_EQ(tone.channel, -1);
    tone.request(2, 100);
    tone.update(0);
    EXPECT_EQ(tone.channel, -1);
    EXPECT_TRUE(snd.playing.empty());
    tone.releaseSounds();
    EXPECT_EQ(snd.callsOf("sndReleaseSoundType").size(), 2u);
}

}  // namespace
}  // namespace planetest
