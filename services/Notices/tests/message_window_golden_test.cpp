// The message window drawn by the real graphics engine on its headless device: a golden picture of
// coloured, wrapped and fading messages with a status line over a background picture, and the
// window moved to the middle screen of a triple-wide view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/core/interface_manager.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msg.h"
#include "testing/core_bringup.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"

namespace {

// Window places are fractions of this picture: at 480 by 360 pixels a line height of 0.05 is 18
// pixels.
constexpr int kWidth = 480;
constexpr int kHeight = 360;

class MessageWindowGolden : public ::testing::Test {
protected:
    // Rendercore is loaded before Notices because Notices acquires GFX when it starts, and without
    // GFX its window stays undrawn. The engine is brought up here as well, before a test loads
    // settings that name a font and a picture. A failed ASSERT ends the set-up, and GoogleTest
    // then skips the test body.
    void SetUp() override {
        core.install(std::string(AIRHOST_GAME_DIR) + "/Rendercore.so");
        core.install(std::string(AIRHOST_GAME_DIR) + "/Notices.so");
        ASSERT_EQ(core.load("Rendercore"), 1);
        ASSERT_EQ(core.load("Notices"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        msg = core.acquire<MsgInterface>("MSG");
        ASSERT_NE(gfx, nullptr);
        ASSERT_NE(msg, nullptr);
        const DeviceSettings s = testkit::headlessDeviceSettings(kWidth, kHeight);
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
    }
    // GoogleTest runs this even after a failed ASSERT in SetUp, so the pointers are checked for
    // null. The settings go while the engine still runs, the camera is taken out of the engine
    // before it is released, and the engine is shut down before GFX is given back. Notices is
    // unloaded before Rendercore because its exit releases GFX.
    void TearDown() override {
        if (msg != nullptr) {
            msg->msgUnloadSettings();
            core.release("MSG", msg);
        }
        if (gfx != nullptr) {
            gfx->gfxSetCamera(nullptr);
            if (camera != nullptr) gfx->gfxReleaseCamera(&camera);
            gfx->gfxShutdown();
            core.release("GFX", gfx);
        }
        EXPECT_EQ(core.unload("Notices"), 1);
        EXPECT_EQ(core.unload("Rendercore"), 1);
    }

    // The sample game's window with a dark blue picture behind it.
    void loadSettings() {
        testkit::Picture back;
        back.width = back.height = 8;
        // The count must equal width times height, 8 x 8.
        back.pixels.assign(64, 0x102040u);
        ASSERT_TRUE(testkit::writeGoldenPicture(core.dir.file("Back.bmp"), back));
        // The window is 0.30 high for six messages, so one line takes 0.05. A message has full
        // colour for 4 s and is gone at 5.5 s.
        core.dir.write("Notices.ini",
                       "[Font]\r\nTextFontName=Arial\r\nTextSize=12\r\nHorizontalAlignment=LEFT\r\n"
                       "VerticalAlignment=TOP\r\n[Notices]\r\nMaxMessages=6\r\nMessageTime=4.0\r\n"
                       "MessageFadeTime=1.5\r\n[MessageWindow]\r\nBackgroundImage=Back.bmp\r\n"
                       "TopLeftPosition=0.02,0.02\r\nBottomRightPosition=0.60,0.32\r\n"
                       "VerticalBorder=0.005\r\nHorizontalBorder=0.01\r\n");
        msg->msgLoadSettings("Notices.ini");
    }

    // Draws one frame and reads it back through a screenshot file in the core's directory. The
    // checks are EXPECTs because an ASSERT cannot be used in a function that returns a value.
    testkit::Picture frame() {
        const ColorRGB grey{0.3f, 0.3f, 0.3f};
        gfx->gfxSetBackgroundColor(&grey);
        EXPECT_EQ(gfx->gfxBeginScene(), 1);
        gfx->gfxClearBackground();
        msg->msgRender();
        gfx->gfxEndScene();
        gfx->gfxPresent();
        testkit::Picture shot;
        EXPECT_EQ(gfx->gfxTakeScreenShot("window.bmp"), 1);
        EXPECT_TRUE(testkit::readGoldenPicture(core.dir.file("window.bmp"), &shot));
        return shot;
    }

    testkit::CoreBringup core;
    GfxInterface* gfx = nullptr;
    MsgInterface* msg = nullptr;
    CameraObject* camera = nullptr;
};

TEST_F(MessageWindowGolden, MessagesStatusLineAndBackground) {
    loadSettings();
    const float green[4] = {0.3f, 1.0f, 0.3f, 1.0f};
    const float red[4] = {1.0f, 0.25f, 0.2f, 1.0f};
    msg->msgAddMessage("Mission start");
    // 4.75 s is 0.75 s into the 1.5 s fade. Only the first message is in the ring at this update,
    // so the two added below keep their full colour.
    msg->msgUpdate(4.75f);  // half faded
    msg->msgAddColoredMessage(
        green, "Lead: %s",
        "two bandits low on the nose, engaging the leader, Two cover me from above and watch the sun");
    msg->msgAddColoredMessage(red, "Warning: %d%% fuel", 20);
    // Set just before the frame, as a status line lasts for a single render.
    msg->msgSetStatusLine("Speed %d  Alt %d", 420, 3500);
    const testkit::Picture shot = frame();
    ASSERT_EQ(shot.width, kWidth);
    expectGoldenPicture(shot, std::string(AIRHOST_NOTICES_GOLDEN_DIR) + "/message_window.bmp",
                        ::testing::TempDir().c_str());
}

TEST_F(MessageWindowGolden, ATripleWideViewDrawsTheWindowOnTheMiddleScreen) {
    camera = gfx->gfxCreateCamera(kCameraPerspective);
    ASSERT_NE(camera, nullptr);
    CameraParams* params = nullptr;
    camera->cameraGetParams(&params);
    ASSERT_NE(params, nullptr);
    // The value is written through the pointer the camera handed out; no call copies it back.
    params->tripleWide = 1;
    gfx->gfxSetCamera(camera);
    loadSettings();
    msg->msgAddMessage("Tally");
    const testkit::Picture shot = frame();
    ASSERT_EQ(shot.width, kWidth);
    // The background: x from (0.02 + 1) / 3 to that plus 0.58 / 3 of the width, at the same height.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    // The corner pixel lies outside the window and stands for the cleared background. The box
    // starts inside out, so a window that was not drawn leaves left at 480 and right at -1 and
    // fails the checks below.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (shot.at(x, y) != shot.at(0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Within the two pixels that cutting the picture's place and size to whole pixels can lose.
    EXPECT_NEAR(left, 1.02 / 3 * kWidth, 2.0);
    // In pixels the window runs from 163.2 to 256 across and ends at 115.2 down.
    EXPECT_NEAR(right + 1, (1.02 + 0.58) / 3 * kWidth, 2.0);
    EXPECT_NEAR(bottom + 1, 0.32 * kHeight, 2.0);
    EXPECT_NEAR(bottom + 1 - top, 0.05 * kHeight, 1.0) << "one line of the window's sixth";
}

}  // namespace
