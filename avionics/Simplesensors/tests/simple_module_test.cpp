// The Simplesensors module through the module loader: its set-up (the services in order, without
// TER), its log lines, every operation with the services missing, and its exit with nothing held;
// then a load of the sample game's two data files over recording graphics and sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "support/interfaces/avn.h"
#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"
#include "testing/recording_snd.h"

namespace {

int lineOf(const testkit::CoreLog& log, const std::string& text) {
    const auto it = std::find(log.lines.begin(), log.lines.end(), text);
    return it == log.lines.end() ? -1 : static_cast<int>(it - log.lines.begin());
}

TEST(SimplesensorsModule, StartsAndExitsWithItsServicesMissing) {
    testkit::CoreBringup core;
    core.install(SIMPLESENSORS_MODULE);
    const size_t baseline = core.heapBlocks();
    ASSERT_EQ(core.load("Simplesensors"), 1);
    std::vector<int> order;
    for (const char* code : {"GFX", "MSN", "OBJ", "TXT", "WLD", "MSG", "SND"}) {
        order.push_back(lineOf(core.log, std::string("Unable to get Interface ") + code + "!"));
        EXPECT_GE(order.back(), 0) << code;
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(lineOf(core.log, "Unable to get Interface TER!"), -1);
    EXPECT_GT(lineOf(core.log, "Simplesensors DLL Initialized..."), order.back());
    auto* avn = core.acquire<AvnInterface>("AVN");
    ASSERT_NE(avn, nullptr);
    avn->avnLoadAvionicsData("NoSuchRadar.ini");
    avn->avnSetOwnerObject(nullptr);
    for (int command = 20; command <= 36; ++command) avn->avnHandleCommand(command);
    avn->avnUpdate(0.05f);
    avn->avnDrawRadarDisplay();
    EXPECT_EQ(avn->avnGetTargetID(), -1);
    EXPECT_EQ(avn->avnGetTargetRange(), -1.0f);
    GameObject* target = reinterpret_cast<GameObject*>(&core);
    avn->avnGetTargetObject(&target);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(avn->avnIsBoresightLock(), 1);
    EXPECT_EQ(avn->avnUpdateRWRWarning(), 0);
    EXPECT_EQ(avn->avnGetRWRTexture(), -1);
    EXPECT_EQ(avn->avnGetEOTexture(), -1);
    avn->avnReleaseAvionics();
    core.release("AVN", avn);
    ASSERT_EQ(core.unload("Simplesensors"), 1);
    EXPECT_GE(lineOf(core.log, "Simplesensors DLL Deinitialized..."), 0);
    EXPECT_FALSE(core.registered("AVN"));
    EXPECT_EQ(core.heapBlocks(), baseline);
}

// The sample files: the picture style makes its scope and the warning receiver's target; the icon
// style shows its render target; the EO texture is none whatever the file says; every texture and
// sound type comes back.
TEST(SimplesensorsModule, LoadsTheSampleFilesAndGivesEverythingBack) {
    testkit::RecordingGfx gfx;
    testkit::RecordingSnd snd;
    gfx.createdTextureBits = 24;
    gfx.textureWidth = 64;
    gfx.textureHeight = 64;
    testkit::CoreBringup core;
    core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
    core.im().imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
    core.install(SIMPLESENSORS_MODULE);
    const size_t baseline = core.heapBlocks();
    ASSERT_EQ(core.load("Simplesensors"), 1);
    auto* avn = core.acquire<AvnInterface>("AVN");
    ASSERT_NE(avn, nullptr);
    for (const char* file : {"SwiftSimple.ini", "SwiftSimpleIcons.ini"}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(AIRHOST_GAME_DIR "/Models/Swift/") + file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        core.dir.write(file, text.str());
        avn->avnLoadAvionicsData(file);
        EXPECT_GE(avn->avnGetRadarTexture(), 0);
        EXPECT_GE(avn->avnGetRWRTexture(), 0);
        EXPECT_EQ(avn->avnGetEOTexture(), -1);
        EXPECT_EQ(snd.types.size(), 2u);
        avn->avnReleaseAvionics();
        EXPECT_EQ(gfx.liveTextures(), 0);
    }
    EXPECT_EQ(snd.callsOf("sndReleaseSoundType").size(), 4u);
    core.release("AVN", avn);
    ASSERT_EQ(core.unload("Simplesensors"), 1);
    EXPECT_EQ(core.count("GFX"), 0);
    EXPECT_EQ(core.count("SND"), 0);
    EXPECT_EQ(core.heapBlocks(), baseline);
    core.im().imUnregisterInterface("GFX");
    core.im().imUnregisterInterface("SND");
}

}  // namespace
