// The golden frame of Rendercore.so: the four sample models of the game folder lit by a sun, fogged,
// casting stencil shadows on a ground plane, the Warden's turret with its damaged overlay, the Swift's
// gear half up (sequence 0 at t = 0.5), a text line and a partial fade, drawn through GFX on the
// headless device and compared with the stored picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/interfaces/gfx.h"
#include "testing/core_bringup.h"
#include "testing/golden_picture.h"
#include "testing/sample_model_scene.h"

namespace {

TEST(RendercoreSampleModels, GoldenFrameOfTheFourModels) {
    testkit::CoreBringup core;
    core.install(std::string(AIRHOST_GAME_DIR) + "/Rendercore.so");
    ASSERT_EQ(core.load("Rendercore"), 1);
    auto* gfx = core.acquire<GfxInterface>("GFX");
    ASSERT_NE(gfx, nullptr);
    {
        testkit::SampleModelScene scene;
        testkit::SampleSceneSettings settings;
        settings.text = "Rendercore 3D";
        ASSERT_TRUE(scene.start(gfx, std::string(AIRHOST_GAME_DIR) + "/Models", settings));
        const int triangles = scene.drawFrame(1.0f, 80);
        EXPECT_GT(triangles, 200);
        ASSERT_EQ(gfx->gfxTakeScreenShot("models.bmp"), 1);
        testkit::Picture shot;
        ASSERT_TRUE(testkit::readGoldenPicture(core.dir.path() + "/models.bmp", &shot));
        testkit::expectGoldenPicture(shot, std::string(AIRHOST_RENDERCORE_GOLDEN_DIR) + "/sample_models.bmp",
                                     std::getenv("AIRHOST_GOLDEN_DUMP"));
        scene.stop();
    }
    EXPECT_FALSE(core.log.contains("Failed to load texture"));
    core.release("GFX", gfx);
}

}  // namespace
