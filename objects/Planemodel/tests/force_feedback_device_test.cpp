// The player's force-feedback effects played through the real Inputdev module's FFB on the headless
// window, whose controller declared with `ffb` records what its motors are told: the sample game's
// effect project, the names of the sample's [ForceFeedback] settings.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devices/Inputdev/tests/inputdev_host.h"
#include "objects/Planemodel/aircraft/force_feedback_effects.h"
#include "support/interfaces/ffb.h"

namespace {

using plat::win::HapticRecord;

std::string sampleFile(const char* name) {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a key of the sample's Planemodel.ini [ForceFeedback].
std::string sampleEffectName(const std::string& settings, const std::string& key) {
    const size_t section = settings.find("[ForceFeedback]");
    const size_t at = settings.find(key + "=", section);
    if (section == std::string::npos || at == std::string::npos) return "";
    const size_t from = at + key.size() + 1;
    return settings.substr(from, settings.find_first_of("\r\n", from) - from);
}

TEST(ForceFeedbackDevice, TheSampleEffectsPlayOnTheControllersMotors) {
    inputdev::testing::HostOptions o;
    o.script = "joystick 0 name \"Stick\" axes 3 ffb\n";
    inputdev::testing::InputdevHost host(o);
    auto* ffb = host.core.acquire<FfbInterface>("FFB");
    ASSERT_NE(ffb, nullptr);
    host.core.dir.write("Effects.ffb", sampleFile("Effects.ffb"));
    const ControlDescriptor stick{kControlJoystickAxis, 0, 1, 0};
    ASSERT_EQ(ffb->ffbSelectDevice(&stick), 1);
    ASSERT_EQ(ffb->ffbLoadEffects("Effects.ffb"), 1);

    const std::string settings = sampleFile("Planemodel.ini");
    std::vector<std::string> names;
    for (const char* key : {"AeroForceEffect", "StallBuffetEffect", "ExplosionEffect", "WeaponReleaseEffect",
                            "GunHitEffect", "GunFireEffect"})
        names.push_back(sampleEffectName(settings, key));
    char* pointers[kFfbEffectCount];
    for (int k = 0; k < kFfbEffectCount; ++k) pointers[k] = names[k].data();
    ForceFeedbackEffects effects;
    effects.readEffectNames(pointers);
    effects.findEffects(ffb);
    for (int k = 0; k < kFfbEffectCount; ++k) EXPECT_EQ(effects.handle(k), k) << names[k];

    auto records = [&](int32_t op) {
        std::vector<HapticRecord> out;
        for (const HapticRecord& r : host.window.hapticRecords())
            if (r.op == op) out.push_back(r);
        return out;
    };
    // The aerodynamic load (one part): a gain of 150 reaches the motor as full gain, -5 as none; it
    // starts once.
    struct GainCase {
        int gain;
        int32_t device;
        size_t starts;
    };
    for (const GainCase& c : {GainCase{150, 10000, 1}, GainCase{-5, 0, 0}, GainCase{40, 4000, 0}}) {
        host.window.clearHapticRecords();
        effects.setAeroForceEffect(ffb, true, c.gain);
        const std::vector<HapticRecord> gains = records(HapticRecord::kGain);
        ASSERT_EQ(gains.size(), 1u) << c.gain;
        EXPECT_EQ(gains[0].value, c.device) << c.gain;
        EXPECT_EQ(gains[0].controller, 0);
        EXPECT_EQ(records(HapticRecord::kStart).size(), c.starts) << c.gain;
    }
    host.window.clearHapticRecords();
    effects.setAeroForceEffect(ffb, false, 0);
    EXPECT_EQ(records(HapticRecord::kStop).size(), 1u);
    // The explosion's two parts start; the gun buzz starts once while the trigger is held.
    host.window.clearHapticRecords();
    effects.playExplosion(ffb);
    EXPECT_EQ(records(HapticRecord::kStart).size(), 2u);
    host.window.clearHapticRecords();
    effects.setGunFireEffect(ffb, true);
    effects.setGunFireEffect(ffb, true);
    EXPECT_EQ(records(HapticRecord::kStart).size(), 1u);
    effects.setGunFireEffect(ffb, false);
    EXPECT_EQ(records(HapticRecord::kStop).size(), 1u);
    EXPECT_EQ(ffb->ffbIsEffectPlaying(effects.handle(kFfbGunFire)), 0);

    host.core.release("FFB", ffb);
}

}  // namespace
