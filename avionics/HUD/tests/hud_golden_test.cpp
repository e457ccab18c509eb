// The head-up display drawn by the real graphics engine (Rendercore.so on its headless device) over a
// plain scene, against a golden picture: the status lines, the player's box, the target's box, the
// diamond on the target, the cone toward a waypoint off the screen and the radar picture, with the
// sample game's data file, text table, box background and cone. The texts are checked by region: each
// box and the status line hold pixels of their colours, where the data file puts them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "avionics/HUD/hud_system.h"
#include "services/Lexicon/text_manager.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/mission_records.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"
#include "testing/recording_avn.h"
#include "testing/recording_msn.h"
#include "testing/recording_vmg.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// Pixels of the region (fractions of the screen) whose colour is near the colour: green-ish, red-ish.
int countNear(const testkit::Picture& p, float x0, float y0, float x1, float y1, uint32_t rgb) {
    int n = 0;
    for (int y = static_cast<int>(y0 * kHeight); y < static_cast<int>(y1 * kHeight); ++y)
        for (int x = static_cast<int>(x0 * kWidth); x < static_cast<int>(x1 * kWidth); ++x) {
            const uint32_t c = p.at(x, y);
            int d = 0;
            for (int shift : {0, 8, 16})
                d +=
                    std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF));
            if (d < 90) ++n;
        }
    return n;
}

TEST(HudGolden, MarkersBoxesAndTheRadarPictureOverAPlainScene) {
    testkit::CoreBringup core;
    const std::string game = AIRHOST_GAME_DIR;
    core.install(game + "/Rendercore.so");
    ASSERT_EQ(core.load("Rendercore"), 1);
    auto* gfx = core.acquire<GfxInterface>("GFX");
    ASSERT_NE(gfx, nullptr);
    const DeviceSettings settings = testkit::headlessDeviceSettings(kWidth, kHeight);
    const EngineSettings engine{0, 0, 0, 2, 1};
    ASSERT_EQ(gfx->gfxInitialize(&settings, &engine), 1);
    for (const char* file : {"HUD.ini", "HudText.str", "HudBox.tga", "RadarScope.tga"})
        std::filesystem::copy_file(game + "/" + file, core.dir.file(file));
    std::filesystem::create_directories(core.dir.file("Models"));
    std::filesystem::copy_file(game + "/Models/HudCone.LOD", core.dir.file("Models/HudCone.LOD"));
    TextManager text;
    text.start(Language::kBritish);

    CameraObject* camera = gfx->gfxCreateCamera(kCameraPerspective);
    ASSERT_NE(camera, nullptr);
    CameraParams* p = nullptr;
    camera->cameraGetParams(&p);
    p->viewportRight = kWidth - 1;
    p->viewportBottom = kHeight - 1;
    p->fieldOfView = 70.0f;
    p->aspect = static_cast<float>(kWidth) / kHeight;
    p->nearDistance = 0.01f;
    p->farDistance = 20000.0f;
    const double eye[3] = {0.0, -30.0, 608.0};
    camera->cameraSetPosition(eye);
    gfx->gfxSetCamera(camera);

    testkit::FakeObj obj;
    for (const char* name : {"AIR", "GROUND", "REMOTEOBJECT", "ENEMY"}) obj.objRegisterStatusFlag(name);
    std::deque<testkit::OrderedObject> objects;
    auto add = [&](int index, const DVec3& at, const char* name) -> testkit::OrderedObject& {
        testkit::OrderedObject& o = objects.emplace_back();
        o.hasInfo = o.hasSensorTarget = true;
        o.position = at;
        o.name = name;
        o.typeFullName = "Swift";
        o.setObjectFlags(obj.objGetStatusFlags("AIR"));
        o.floatValues = {{0, static_cast<float>(at.z)}, {1, 450.0f}, {3, 120.0f}, {4, 0.8f}};
        o.forwardSpeed = 120.0f;
        obj.add(objectHandleMake(0, index), &o);
        return o;
    };
    testkit::OrderedObject& player = add(0, DVec3{0.0, 0.0, 600.0}, "Lead");
    testkit::OrderedObject& enemy = add(1, DVec3{300.0, 3000.0, 800.0}, "Raider 1");
    player.targetId = enemy.getObjectID();
    player.hasWaypoint = true;
    player.waypoint = DVec3{6000.0, 1000.0, 600.0};  // far to the right: off the screen
    obj.playerObject = player.getObjectID();
    testkit::RecordingVmg vmg;
    vmg.current = vmg.addView("Chase");
    vmg.views[0].camera.focusObject = player.getObjectID();
    testkit::RecordingMsn msn;
    MissionData mission;
    mission.header.missionKind = 1;
    msn.missionData = &mission;
    msn.missionState = 1;
    testkit::RecordingAvn avn;
    avn.radarMode = kRadarSearch;
    avn.radarTexture = gfx->gfxLoadTexture("RadarScope.tga", 0, 1);
    ASSERT_GE(avn.radarTexture, 0);

    HudServices& s = hudServices();
    s.gfx = gfx;
    s.camera = camera;
    s.obj = &obj;
    s.vmg = &vmg;
    s.msn = &msn;
    s.txt = &text;
    s.avn = &avn;
    s.air = obj.objGetStatusFlags("AIR");
    s.ground = obj.objGetStatusFlags("GROUND");
    testkit::Picture shot;
    {
        HudSystem hud;
        hud.hudInitHUD("HUD.ini");
        ASSERT_EQ(hud.displayCount(), 4);
        const ColorRGB sky{0.25f, 0.35f, 0.55f};
        gfx->gfxSetBackgroundColor(&sky);
        for (int frame = 0; frame < 12; ++frame) {  // the radar picture opens over twelve frames
            ASSERT_EQ(gfx->gfxBeginScene(), 1);
            gfx->gfxClearBackground();
            gfx->gfxSetupView();
            hud.hudSetViewPosition(eye);
            hud.hudDrawHUD();
            gfx->gfxRenderMeshes();
            gfx->gfxEndScene();
            gfx->gfxPresent();
        }
        ASSERT_EQ(gfx->gfxTakeScreenShot("hud.bmp"), 1);
        ASSERT_TRUE(testkit::readGoldenPicture(core.dir.file("hud.bmp"), &shot));
        hud.hudReleaseHUD();
    }
    s = HudServices{};
    testkit::expectGoldenPicture(shot, std::string(AIRHOST_HUD_GOLDEN_DIR) + "/hud_frame.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));

    // By region: the status line at the top centre, the player's box at the left under the message
    // window's place (NormalColor),
    // the target's box at the bottom right (EnemyTargetColor), the radar picture at the top right.
    const uint32_t normal = 0x59FF73, enemyColor = 0xFF5940;
    EXPECT_GT(countNear(shot, 0.35f, 0.0f, 0.65f, 0.06f, normal), 20) << "the mission line";
    EXPECT_GT(countNear(shot, 0.01f, 0.15f, 0.28f, 0.37f, normal), 80) << "the player's box";
    EXPECT_EQ(countNear(shot, 0.01f, 0.70f, 0.28f, 0.99f, normal), 0) << "nothing over the panel's corner";
    EXPECT_GT(countNear(shot, 0.72f, 0.80f, 0.99f, 0.99f, enemyColor), 80) << "the target's box";
    EXPECT_EQ(countNear(shot, 0.72f, 0.80f, 0.99f, 0.99f, normal), 0) << "the target's box is in its colour";
    EXPECT_NE(shot.at(static_cast<int>(0.865f * kWidth), static_cast<int>(0.17f * kHeight)),
              shot.at(5, kHeight / 2))
        << "the radar picture";

    gfx->gfxReleaseTexture(avn.radarTexture);
    gfx->gfxSetCamera(nullptr);
    gfx->gfxReleaseCamera(&camera);
    gfx->gfxShutdown();
    core.release("GFX", gfx);
    text.stop();
    EXPECT_EQ(core.unload("Rendercore"), 1);
}

}  // namespace
