// The host program in-process on the sample game with --viewer: the graphics engine shows the scene
// of Viewer.ini; a screenshot after the fade-in shows the sky, the fogged ground and the text line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/airhost/host_program.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "testing/golden_picture.h"

namespace {

// The screenshots are read back while the host's memory manager still runs.
struct Shots {
    bool early = false;
    bool late = false;
    testkit::Picture earlyPicture;
    testkit::Picture latePicture;
};

constexpr int64_t kLateFrame = 90;  // at least 1.4 s at the viewer's 16 ms frames: the fade is over

void onFrame(void* context, ImInterface* im, int64_t frame) {
    auto* shots = static_cast<Shots*>(context);
    if (frame != 2 && frame != kLateFrame) return;
    GfxInterface* gfx = nullptr;
    if (!imGet(im, "GFX", &gfx)) return;
    const char* name = frame == 2 ? "ViewerTestEarly.bmp" : "ViewerTestLate.bmp";
    const bool taken =
        gfx->gfxTakeScreenShot(name) != 0 &&
        testkit::readGoldenPicture(name, frame == 2 ? &shots->earlyPicture : &shots->latePicture);
    (frame == 2 ? shots->early : shots->late) = taken;
    std::remove(name);
    imRelease(im, "GFX", &gfx);
}

TEST(HostViewer, TheViewerShowsTheSceneAfterItsFadeIn) {
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.viewer = true;
    options.frames = kLateFrame + 2;
    Shots shots;
    HostHooks hooks;
    hooks.frame = onFrame;
    hooks.context = &shots;
    ASSERT_EQ(runHost(options, hooks), 0);
    ASSERT_TRUE(shots.early && shots.late) << "Rendercore is not in the sample game's module list";

    const testkit::Picture& early = shots.earlyPicture;
    const testkit::Picture& late = shots.latePicture;
    ASSERT_EQ(late.width, 800);
    ASSERT_EQ(late.height, 600);
    auto brightness = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    // Dark while fading in.
    EXPECT_LT(brightness(early.at(400, 30)), brightness(late.at(400, 30)) / 2);
    // The sky colour above the horizon, the ground below it, the text line at the top left.
    EXPECT_EQ(late.at(400, 30), 0x8CA5CCu);
    const uint32_t ground = late.at(400, 590);
    EXPECT_GT((ground >> 8) & 0xFF, (ground >> 16) & 0xFF) << "greener than red";
    int white = 0;
    for (int y = 15; y < 45; ++y)
        for (int x = 10; x < 170; ++x) white += late.at(x, y) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 30);
}

}  // namespace
