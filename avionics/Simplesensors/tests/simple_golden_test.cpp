// The simplified radar's two pictures drawn by the real graphics engine (Rendercore.so on its
// headless device) and shown on the screen for golden pictures: the scope with its sweep, three
// strobes and the range gate of a locked target; and the icon display with friendly and enemy
// aircraft around the aircraft.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "avionics/Simplesensors/simple_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "host/core/interface_manager.h"
#include "support/interfaces/gfx.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"
#include "testing/recording_msg.h"
#include "testing/recording_msn.h"
#include "testing/recording_snd.h"
#include "testing/recording_wld.h"

namespace {

constexpr float kDegree = 0.017453292f;
constexpr int kScreen = 256;
const DVec3 kOwner{50000.0, 20000.0, 1000.0};

class SimpleGolden : public ::testing::Test {
protected:
    void SetUp() override {
        core.install(std::string(AIRHOST_GAME_DIR) + "/Rendercore.so");
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        const DeviceSettings s = testkit::headlessDeviceSettings(kScreen, kScreen);
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
        for (const char* image : {"IconScope.tga", "IconFriendly.tga", "IconEnemy.tga",
                                  "IconFriendlyGround.tga", "IconEnemyGround.tga"})
            std::filesystem::copy_file(std::string(AIRHOST_GAME_DIR) + "/" + image, core.dir.file(image));
        // The aircraft helper looks up the AIR flag by name, so it has to be registered before an
        // object is built.
        for (const char* name : {"AIR", "DETECTED"}) obj.objRegisterStatusFlag(name);
        obj.groups["AircraftGroup"] = 0;
        obj.groups["LandfixtureGroup"] = 1;
        InterfaceManager& im = core.im();
        im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
        im.imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
        im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        im.imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr);
        im.imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
        // The avionics services are fetched from the interface manager here, so the registrations
        // above must come first.
        avionicsModuleStart(false);
        radar.start();
    }
    void TearDown() override {
        // The object list is declared after the radar and so is destroyed before it; the radar has
        // to let go of its owner here.
        radar.avnSetOwnerObject(nullptr);
        radar.avnReleaseAvionics();
        radar.stop();
        avionicsModuleStop();
        // A failed assertion in SetUp still leads to TearDown, possibly with no engine acquired.
        // The shutdown follows the radar's release, so textures go back to a running engine.
        if (gfx != nullptr) {
            gfx->gfxShutdown();
            core.release("GFX", gfx);
        }
        for (const char* code : {"MSN", "OBJ", "WLD", "MSG", "SND"}) core.im().imUnregisterInterface(code);
        EXPECT_EQ(core.unload("Rendercore"), 1);
    }

    // Angles are in radians, clockwise from north (+y): bearing 40 degrees at 7000 m gives about
    // 4500 m east and 5362 m north. Index 0 is the owner, for which bearing, distance and relation
    // are ignored. Relation 1 is friendly, 0 hostile.
    testkit::OrderedObject& aircraft(int index, float bearing, float distance, float heading, int relation) {
        testkit::OrderedObject& o = objects.emplace_back();
        o.hasInfo = o.hasSensorTarget = true;
        o.position = index == 0 ? kOwner
                                : DVec3{kOwner.x + distance * std::sin(bearing),
                                        kOwner.y + distance * std::cos(bearing), kOwner.z};
        // The second row (sin, cos, 0) is the unit vector along the heading, in the same clockwise
        // sense as the bearing.
        o.orientation = Matrix3{
            {std::cos(heading), -std::sin(heading), 0}, {std::sin(heading), std::cos(heading), 0}, {0, 0, 1}};
        o.setObjectFlags(obj.objGetStatusFlags("AIR"));
        obj.add(objectHandleMake(0, index), &o);
        if (index != 0) msn.relations[{objectHandleMake(0, index), objectHandleMake(0, 0)}] = relation;
        return o;
    }

    testkit::Picture frame(int texture) {
        const ColorRGB grey{0.25f, 0.25f, 0.3f};
        gfx->gfxSetBackgroundColor(&grey);
        EXPECT_EQ(gfx->gfxBeginScene(), 1);
        // The radar fills its own texture before the screen is cleared and the texture is
        // stretched over it.
        radar.avnDrawRadarDisplay();
        gfx->gfxClearBackground();
        gfx->gfxDrawImage(0, 0, kScreen, kScreen, texture, 0);
        gfx->gfxEndScene();
        gfx->gfxPresent();
        testkit::Picture shot;
        // Only non-fatal checks work here, because gtest's ASSERT macros need a function returning
        // void.
        EXPECT_EQ(gfx->gfxTakeScreenShot("simple.bmp"), 1);
        EXPECT_TRUE(testkit::readGoldenPicture(core.dir.file("simple.bmp"), &shot));
        return shot;
    }

    testkit::CoreBringup core;
    testkit::RecordingMsn msn;
    testkit::FakeObj obj;
    testkit::RecordingWld wld;
    testkit::RecordingMsg msg;
    testkit::RecordingSnd snd;
    GfxInterface* gfx = nullptr;
    SimpleAvionics radar;
    // A deque keeps earlier elements in place as it grows, so the pointers already handed to the
    // object list and the radar stay valid.
    std::deque<testkit::OrderedObject> objects;
};

TEST_F(SimpleGolden, TheScopeWithItsSweepStrobesAndRangeGate) {
    // NoiseLevel=0 keeps noise out of a picture that must come out the same on each run.
    core.dir.write("Simple.ini",
                   "[TextureData]\r\nRadarTextureSize=128\r\n[RadarDisplay]\r\nFadeImageIntensity=0.8\r\n"
                   "ImageFadeTime=2.5\r\nNoiseLevel=0\r\nTargetStrobeSize=0.05\r\nStrobeIntensity=0.9\r\n"
                   "TargetShadowIntensity=0.4\r\nRangeSetting[1]=20\r\nRangeUnit=KM\r\nSweepIntensity=0.6\r\n"
                   "SweepRate=3.1\r\nAcquisitionSymbolHeight=0.06\r\nAcquisitionSymbolSize=0.08\r\n"
                   "AcquisitionSymbolSpeed=1.2\r\nRangeStrobeWidth=0.1\r\nRangeStrobeHeight=0.05\r\n");
    radar.avnLoadAvionicsData("Simple.ini");
    ASSERT_GE(radar.avnGetRadarTexture(), 0);
    radar.avnSetOwnerObject(&aircraft(0, 0, 0, 20 * kDegree, 0));
    // With the owner heading 20 degrees, the three hostiles lie 30 degrees left, 20 right and 100
    // right of the nose, all inside the 20 km range.
    aircraft(1, -10 * kDegree, 12000.0f, 0, 0);
    aircraft(2, 40 * kDegree, 7000.0f, 0, 0);
    aircraft(3, 120 * kDegree, 15000.0f, 0, 0);
    aircraft(4, 0, 5000.0f, 0, 1);  // friendly: no strobe
    radar.avnHandleCommand(kAvionicsNextTarget);
    radar.avnHandleCommand(kAvionicsLockSelected);
    // The 1.5 s lets the cursor arrive: at speed 1.2 it covers up to 1.2 x 0.05 x 128 = 7.68
    // pixels a step, 230 in all, and stops at the target.
    for (int i = 0; i < 30; ++i) radar.avnUpdate(0.05f);
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarTrack);
    const testkit::Picture shot = frame(radar.avnGetRadarTexture());
    testkit::expectGoldenPicture(shot, std::string(AIRHOST_SIMPLE_GOLDEN_DIR) + "/simple_scope.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

TEST_F(SimpleGolden, TheIconDisplay) {
    core.dir.write(
        "Simple.ini",
        "[TextureData]\r\nRadarTexture=IconScope.tga\r\n[RadarDisplay]\r\nFriendlyIcon=IconFriendly.tga\r\n"
        "EnemyIcon=IconEnemy.tga\r\nFriendlyGroundIcon=IconFriendlyGround.tga\r\n"
        "EnemyGroundIcon=IconEnemyGround.tga\r\nTargetIconSize=0.06\r\n");
    radar.avnLoadAvionicsData("Simple.ini");
    ASSERT_GE(radar.avnGetRadarTexture(), 0);
    radar.avnSetOwnerObject(&aircraft(0, 0, 0, 20 * kDegree, 0));
    aircraft(1, 20 * kDegree, 4000.0f, 200 * kDegree, 0);   // ahead, half way to the ring, head on
    aircraft(2, 110 * kDegree, 2000.0f, 20 * kDegree, 1);   // to the right, friendly, same heading
    // Relative to the nose this is 230 degrees clockwise; 12 km would give 1.5 at 8 km per unit,
    // hence the limit.
    aircraft(3, 250 * kDegree, 12000.0f, 90 * kDegree, 0);  // far behind left: held at 0.8
    radar.avnUpdate(0.05f);
    const testkit::Picture shot = frame(radar.avnGetRadarTexture());
    testkit::expectGoldenPicture(shot, std::string(AIRHOST_SIMPLE_GOLDEN_DIR) + "/simple_icons.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

}  // namespace
