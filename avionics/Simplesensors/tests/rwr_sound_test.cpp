// The warning receiver's tones heard through the real sound module: Audiodev.so on a headless window
// whose output runs on a virtual clock, the sample game's sounds, and the warning section of the
// Swift's simplified radar file. The tone follows the threats of the last draw: the track tone
// (1000 Hz, then 800 Hz) for a radar tracking the owner, the lock tone (1500 Hz) for a lock, nothing
// without a threat; the release gives the sound types and textures back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "avionics/shared/avionics_services.h"
#include "avionics/shared/rwr_display.h"
#include "host/core/interface_manager.h"
#include "platform/ad8/recording_output.h"
#include "platform/win/headless_window.h"
#include "support/ini_file.h"
#include "support/interfaces/snd.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/fake_obj.h"
#include "testing/recording_gfx.h"

namespace {

constexpr int kFrameMs = 20;
constexpr ObjectHandle kOwnerId = objectHandleMake(0, 0);

class RwrSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setAudioOutput(&output);
        const std::string game = AIRHOST_GAME_DIR;
        core.install(game + "/Audiodev.so", "Audiodev.so");
        std::filesystem::create_symlink(game + "/Sounds", core.dir.path() + "/Sounds");
        std::filesystem::copy_file(game + "/Models/Swift/SwiftSimple.ini", core.dir.file("Radar.ini"));
        obj.objRegisterStatusFlag("AIR");
        gfx.textureWidth = 100;
        gfx.textureHeight = 100;
        obj.groups["AircraftGroup"] = 0;
        obj.groups["LandfixtureGroup"] = 1;
        core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
        core.im().imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
        ASSERT_EQ(core.load("Audiodev"), 1);
        snd = core.acquire<SndInterface>("SND");
        ASSERT_NE(snd, nullptr);
        ASSERT_EQ(snd->sndSetSoundFolder("Sounds"), 1);
        avionicsModuleStart(false);
        owner.position = DVec3{1000.0, 1000.0, 500.0};
        owner.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        obj.add(kOwnerId, &owner);
    }
    void TearDown() override {
        rwr.release();
        EXPECT_EQ(gfx.liveTextures(), 0) << "every texture given back";
        EXPECT_EQ(snd->sndFindSoundType("LockTone"), -1) << "the lock tone's type given back";
        EXPECT_EQ(snd->sndFindSoundType("Warning"), -1) << "the track tone's type given back";
        avionicsModuleStop();
        core.release("SND", snd);
        EXPECT_EQ(core.unload("Audiodev"), 1);
        for (const char* code : {"GFX", "OBJ"}) {
            EXPECT_EQ(core.count(code), 0) << code;
            core.im().imUnregisterInterface(code);
        }
    }

    testkit::OrderedObject& emitter(int32_t group, int32_t index, double east, double north) {
        testkit::OrderedObject& o = objects.emplace_back();
        o.hasSensorTarget = true;
        o.position = o.targetPosition = DVec3{owner.position.x + east, owner.position.y + north, 0.0};
        o.trackedObject = kOwnerId;
        o.radarSignal = 1.0f;
        obj.add(objectHandleMake(group, index), &o);
        return o;
    }

    // Frames of the flight as far as the warning goes (draw, warning, sound update, 20 ms of mix);
    // the levels the warning returned and the mix of those frames.
    std::vector<int16_t> frames(int count, std::vector<int>* levels) {
        output.clear();
        for (int i = 0; i < count; ++i) {
            rwr.update(kFrameMs / 1000.0f);
            rwr.draw();
            levels->push_back(rwr.warning());
            snd->sndUpdate();
            output.advanceMs(kFrameMs);
        }
        return output.samples();
    }

    // The share of a frequency in the mix's left channel (Goertzel's filter over the energy), and
    // its loudest sample.
    double share(const std::vector<int16_t>& mix, double hz) const {
        const double c = 2.0 * std::cos(2.0 * 3.14159265358979 * hz / output.rate());
        double s1 = 0, s2 = 0, energy = 0;
        for (size_t i = 0; i < mix.size(); i += 2) {
            const double s0 = mix[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
            energy += static_cast<double>(mix[i]) * mix[i];
        }
        const double n = static_cast<double>(mix.size() / 2);
        return energy > 0 ? 2.0 * (s1 * s1 + s2 * s2 - c * s1 * s2) / (n * energy) : 0.0;
    }

    plat::ad8::RecordingOutput output;
    plat::win::HeadlessWindow window;
    testkit::FakeApp app{&window};
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    testkit::RecordingGfx gfx;
    testkit::FakeObj obj;
    SndInterface* snd = nullptr;
    testkit::OrderedObject owner;
    std::deque<testkit::OrderedObject> objects;
    RWRDisplay rwr;
};

TEST_F(RwrSoundTest, TheToneFollowsTheThreatsOfTheLastDraw) {
    {
        IniFile ini("Radar.ini", 0, 0, kIniReadReserve);
        rwr.load(ini);
    }
    ASSERT_GE(rwr.trackTone(), 0);
    ASSERT_GE(rwr.lockTone(), 0);
    rwr.setOwner(&owner);
    testkit::OrderedObject& search = emitter(0, 1, 0.0, 9000.0);
    testkit::OrderedObject& ground = emitter(1, 0, 6000.0, 0.0);
    search.trackState = 1;
    struct Case {
        const char* what;
        int32_t groundState;  // 0 none, 1 search, 2 track, 3 lock
        ObjectHandle tracked;
        int level;
        double trackShare, lockShare;  // at least (above 0) or at most (0: below 0.02)
    };
    const Case cases[] = {
        {"a searching radar only", 1, kOwnerId, 0, 0, 0},
        {"tracked", 2, kOwnerId, 1, 0.15, 0},
        {"locked", 3, kOwnerId, 2, 0, 0.15},
        {"a radar locking another aircraft", 3, objectHandleMake(0, 5), 0, 0, 0},
        {"tracked again", 2, kOwnerId, 1, 0.15, 0},
        {"nothing", 0, kOwnerId, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ground.trackState = c.groundState;
        ground.trackedObject = c.tracked;
        std::vector<int> levels;
        frames(10, &levels);  // the change settles (a stopped tone's buffer ends)
        levels.clear();
        const std::vector<int16_t> mix = frames(50, &levels);  // one second: a whole track-tone period
        for (int level : levels) EXPECT_EQ(level, c.level);
        int loudest = 0;
        for (int16_t s : mix) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        if (c.level == 0) {
            EXPECT_EQ(loudest, 0) << "silence without a threat";
            continue;
        }
        EXPECT_GT(loudest, 1000);
        const double track = share(mix, 1000.0) + share(mix, 800.0), lock = share(mix, 1500.0);
        if (c.trackShare > 0) {
            EXPECT_GT(track, c.trackShare);
        } else {
            EXPECT_LT(track, 0.02);
        }
        if (c.lockShare > 0) {
            EXPECT_GT(lock, c.lockShare);
        } else {
            EXPECT_LT(lock, 0.02);
        }
    }
    // A warning without a draw between finds no threat: the tone stops.
    ground.trackState = 3;
    rwr.draw();
    EXPECT_EQ(rwr.warning(), 2);
    EXPECT_EQ(rwr.warning(), 0);
    snd->sndUpdate();
    output.clear();
    output.advanceMs(200);
    int loudest = 0;
    for (int16_t s : output.samples()) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_EQ(loudest, 0);
}

}  // namespace
