// Selkie Field drawn by the real graphics engine on the headless device through the theatre's
// per-frame target work: the airfield, hangars, tower, windsock and fuel tank intact, then with a
// damaged hangar and a destroyed fuel tank. Pictures are compared with the golden ones beside the
// tests (at most 0.5% of the pixels may differ by more than 3 in a channel).
#include <cmath>
#include <string>

#include "missions/core/targets/tests/sample_field_fixture.h"
#include "testing/golden_picture.h"

namespace {

using targettest::SampleFieldTest;

class SamplePictureTest : public SampleFieldTest {
protected:
    SamplePictureTest() {
        width = 400;
        height = 300;
    }
    void SetUp() override {
        SampleFieldTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        camera = gfx->gfxCreateCamera(0);
        ASSERT_NE(camera, nullptr);
        CameraParams* params = nullptr;
        camera->cameraGetParams(&params);
        params->viewportLeft = 0;
        params->viewportTop = 0;
        params->viewportRight = width - 1;
        params->viewportBottom = height - 1;
        params->fieldOfView = 75.0f;
        params->aspect = static_cast<float>(width) / static_cast<float>(height);
        params->nearDistance = 1.0f;
        params->farDistance = 6000.0f;
        params->minPixelSize = 1.0f;
        gfx->gfxSetCamera(camera);
        // 90 m up over the runway's south edge, looking north down across it: the two hangars on the
        // left, the tower, the fuel tank on the right.
        const double eye[3] = {16175.0, 15100.0, 90.0};
        const double at[3] = {16175.0, 15560.0, kGround};
        float forward[3] = {static_cast<float>(at[0] - eye[0]), static_cast<float>(at[1] - eye[1]),
                            static_cast<float>(at[2] - eye[2])};
        const float length =
            std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
        for (float& f : forward) f /= length;
        const float across = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1]);
        const float right[3] = {forward[1] / across, -forward[0] / across, 0.0f};
        const float up[3] = {right[1] * forward[2] - right[2] * forward[1],
                             right[2] * forward[0] - right[0] * forward[2],
                             right[0] * forward[1] - right[1] * forward[0]};
        const float rows[9] = {right[0],   right[1], right[2], forward[0], forward[1],
                               forward[2], up[0],    up[1],    up[2]};
        camera->cameraSetPosition(eye);
        camera->cameraSetOrientation(rows);
        camera->cameraUpdateProjection();
        env.lightLevel = 1.0f;
        env.windDirection = 0.8f;
    }

    testkit::Picture frame(const char* name) {
        const ColorRGB sky{0.55f, 0.68f, 0.85f};
        const ColorRGB ambient{0.8f, 0.8f, 0.8f};
        gfx->gfxSetLightingEnabled(1);
        gfx->gfxSetAmbientColor(&ambient);
        gfx->gfxSetBackgroundColor(&sky);
        gfx->gfxSetFogEnabled(0);
        if (gfx->gfxBeginScene()) {
            gfx->gfxClearBackground();
            model().tamDrawTargets();
            gfx->gfxSetFPUControl();
            gfx->gfxEnableLights();
            gfx->gfxRenderObjects();
            gfx->gfxDisableLights();
            gfx->gfxEndFrameStatistics();
            gfx->gfxEndScene();
        }
        gfx->gfxPresent();
        testkit::Picture picture;
        const std::string file = std::string(name) + ".bmp";
        EXPECT_EQ(gfx->gfxTakeScreenShot(file.c_str()), 1);
        EXPECT_TRUE(testkit::readGoldenPicture(core.dir.path() + "/" + file, &picture));
        return picture;
    }

    const std::string golden = TARGETS_GOLDEN_DIR;
};

TEST_F(SamplePictureTest, SelkieFieldIntactThenWithADamagedHangarAndADestroyedFuelTank) {
    const testkit::Picture intact = frame("intact");
    testkit::expectGoldenPicture(intact, golden + "/selkie_field_intact.bmp");

    TargetRecord& hangar = target(0, 1);
    TargetRecord& tank = target(0, 5);
    ASSERT_STREQ(tank.type->name, "FuelTank");
    hangar.damage = 50;
    model().targetUpdateShownModel(hangar);
    tank.damage = 100;
    model().targetUpdateShownModel(tank);
    ASSERT_EQ(sourceOf(hangar), gfx->gfxGetModel(hangar.type->damagedModel));
    ASSERT_EQ(sourceOf(tank), gfx->gfxGetModel(tank.type->destroyedModel));

    const testkit::Picture damaged = frame("damaged");
    testkit::expectGoldenPicture(damaged, golden + "/selkie_field_damaged.bmp");
    EXPECT_GT(testkit::countDifferentPixels(intact, damaged), 100u);
}

}  // namespace
