// A sample missile-site radar's generator heard through the real sound module: Audiodev.so on a
// headless window whose audio output runs on a virtual clock, Entityhub.so with Landfixture.so and
// the sample game's ground types and sounds. The engine's loop plays while the unit stands near the
// listener, keeps playing past the length of its wave, and stops with the unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/core/interface_manager.h"
#include "platform/ad8/recording_output.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/snd.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"

namespace {

constexpr float kStep = 1.0f / 50.0f;

class GroundUnitSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setAudioOutput(&output);
        const std::string game = AIRHOST_GAME_DIR;
        for (const char* module : {"Entityhub.so", "Landfixture.so", "Audiodev.so"})
            core.install(game + "/" + module, module);
        for (const char* name : {"Objects", "Sounds", "Landfixture.ini"})
            std::filesystem::create_symlink(game + "/" + name, core.dir.path() + "/" + name);
        core.dir.write(
            "Objects.ini",
            "[StatusFlags]\r\nStatusFlag01=GROUND\r\nStatusFlag02=ENEMY\r\n"
            "[Object001]\r\nObjectDLLName=Landfixture\r\n"
            "[ObjectGroup001]\r\nGroupName=LandfixtureGroup\r\nGroupSize=4\r\nObjectFlags=GROUND\r\n");
        gfx.modelNames = {"SAMRADAR"};
        gfx.models = {&model};
        gfx.makeInstances = true;
        EXPECT_EQ(core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr), 1);
        ASSERT_EQ(core.load("Audiodev"), 1);
        snd = core.acquire<SndInterface>("SND");
        ASSERT_NE(snd, nullptr);
        ASSERT_EQ(snd->sndSetSoundFolder("Sounds"), 1);
        ASSERT_EQ(snd->sndLoadSoundList("Sounds\\SoundList.ini"), 1);
        ASSERT_NE(snd->sndFindSoundType("Diesel"), -1);
        ASSERT_EQ(core.load("Entityhub"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        ASSERT_NE(obj, nullptr);
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
        obj->objInitObjectTypes();
    }
    void TearDown() override {
        if (obj != nullptr) {
            obj->objReleaseObjectTypes();
            obj->objUnloadAll();
            core.release("OBJ", obj);
            EXPECT_EQ(core.unload("Entityhub"), 1);
        }
        if (snd != nullptr) {
            snd->sndFreeAllSoundTypes();
            core.release("SND", snd);
            EXPECT_EQ(core.unload("Audiodev"), 1);
        }
        EXPECT_EQ(core.count("GFX"), 0);
        core.im().imUnregisterInterface("GFX");
    }
    // One frame of the flight's loop as far as objects and sounds go; the loudest sample it mixed.
    int frame() {
        obj->objUpdateObjects(kStep);
        obj->objRenderObjects(kStep);
        obj->objPostRenderObjects();
        obj->objRemoveDeadObjects();
        snd->sndUpdate();
        const size_t before = output.samples().size();
        output.advanceMs(static_cast<int>(kStep * 1000.0f));
        int loudest = 0;
        const auto& samples = output.samples();
        for (size_t i = before; i < samples.size(); ++i)
            loudest = std::max(loudest, std::abs(int(samples[i])));
        return loudest;
    }

    plat::ad8::RecordingOutput output;
    plat::win::HeadlessWindow window;
    testkit::FakeApp app{&window};
    testkit::RecordingModel model{{"Base", "Mast", "Dish"}};
    testkit::RecordingGfx gfx;
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    SndInterface* snd = nullptr;
    ObjInterface* obj = nullptr;
};

TEST_F(GroundUnitSoundTest, TheGeneratorsLoopPlaysWhileTheUnitStands) {
    // Nothing sounds before the unit is there.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), 0);
    GroundUnitCreateParams p{};
    strCopy(p.head.name, "Guidance radar", sizeof p.head.name);
    p.head.position = DVec3{20.0, 30.0, 0.0};
    p.head.flags = obj->objGetStatusFlags("GROUND+ENEMY");
    p.groundType = -1;
    strCopy(p.typeName, "SAMRADAR", sizeof p.typeName);
    const ObjectHandle unit = obj->objCreateObject(obj->objFindObjectType("Landfixture"),
                                                   obj->objFindObjectGroup("LandfixtureGroup"), &p);
    ASSERT_NE(unit, kNoObject);
    // Ten seconds, far longer than the diesel's wave: every second of it sounds.
    int silentSeconds = 0;
    for (int second = 0; second < 10; ++second) {
        int loudest = 0;
        for (int i = 0; i < 50; ++i) loudest = std::max(loudest, frame());
        silentSeconds += loudest < 200 ? 1 : 0;
    }
    EXPECT_EQ(silentSeconds, 0) << "the loop plays on";
    // Gone with the unit.
    obj->objDestroyObject(unit);
    frame();
    int after = 0;
    for (int i = 0; i < 20; ++i) after = std::max(after, frame());
    EXPECT_EQ(after, 0);
}

}  // namespace
