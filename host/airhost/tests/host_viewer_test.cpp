// The host program in-process on the sample game with --viewer: the graphics engine shows the scene
// of Viewer.ini; a screenshot after the fade-in shows the sky, the fogged ground and the text line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/airhost/host_program.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "testing/golden_picture.h"
#include "testing/temp_dir.h"

namespace host_viewer_test {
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

// A screenshot taken two seconds into the run (125 frames of the headless run's stepped 16 ms): the
// sentence was spoken at 1.2 s and its subtitle lives 5.5 s.
struct SubtitleShot {
    bool taken = false;
    testkit::Picture picture;
};

void onSubtitleFrame(void* context, ImInterface* im, int64_t frame) {
    auto* shot = static_cast<SubtitleShot*>(context);
    if (shot->taken || frame < 125) return;
    GfxInterface* gfx = nullptr;
    if (!imGet(im, "GFX", &gfx)) return;
    shot->taken = gfx->gfxTakeScreenShot("ViewerTestSubtitle.bmp") != 0 &&
                  testkit::readGoldenPicture("ViewerTestSubtitle.bmp", &shot->picture);
    std::remove("ViewerTestSubtitle.bmp");
    imRelease(im, "GFX", &gfx);
}

TEST(HostViewer, TheEngineCirclesTheListenerAndTheSpokenSentenceIsSubtitled) {
    testkit::TempDir dir;
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.viewer = true;
    options.seconds = 3.0;
    options.soundWav = dir.file("viewer.wav");
    SubtitleShot shot;
    HostHooks hooks;
    hooks.frame = onSubtitleFrame;
    hooks.context = &shot;
    ASSERT_EQ(runHost(options, hooks), 0);

    // The subtitle: white text in the message window's line above its bottom edge (0.22 of 600).
    ASSERT_TRUE(shot.taken);
    int white = 0;
    for (int y = 100; y < 132; ++y)
        for (int x = 10; x < 480; ++x) white += shot.picture.at(x, y) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 30) << "no subtitle in the message window";

    // 16-bit stereo at 44.1 kHz: the engine starts on the listener's right and turns left, so the
    // right channel leads first and the left one later.
    const std::string wav = dir.read("viewer.wav");
    ASSERT_GT(wav.size(), 44u + 4 * 44100u);
    auto sample = [&](size_t frame, int channel) {
        const size_t at = 44 + frame * 4 + static_cast<size_t>(channel) * 2;
        return static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8);
    };
    const size_t frames = (wav.size() - 44) / 4;
    constexpr size_t kWindow = 44100 / 8;
    int rightFirst = -1, leftLater = -1, peak = 0;
    for (size_t w = 0; (w + 1) * kWindow <= frames; ++w) {
        double left = 0, right = 0;
        for (size_t i = w * kWindow; i < (w + 1) * kWindow; ++i) {
            left += std::abs(sample(i, 0));
            right += std::abs(sample(i, 1));
            peak = std::max(
                {peak, std::abs(static_cast<int>(sample(i, 0))), std::abs(static_cast<int>(sample(i, 1)))});
        }
        if (rightFirst < 0 && right > 1.3 * left && right > 100.0 * kWindow) rightFirst = static_cast<int>(w);
        if (rightFirst >= 0 && leftLater < 0 && left > 1.3 * right && left > 100.0 * kWindow)
            leftLater = static_cast<int>(w);
    }
    EXPECT_GT(peak, 2000) << "the mix is not silent";
    EXPECT_GE(rightFirst, 0) << "the engine was never heard on the right";
    EXPECT_GT(leftLater, rightFirst) << "the engine did not move to the left";
}

}  // namespace
}  // namespace host_viewer_test
