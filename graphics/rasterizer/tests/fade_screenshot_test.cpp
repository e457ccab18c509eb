// The screen fade drawn at the end of the frame, and screenshots of the presented picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/imagefile/image_file_access.h"
#include "graphics/rasterizer/tests/raster_fixture.h"

namespace rastertest {
namespace {

class Fade : public RasterTest {
protected:
    // Fade quad draws of one frame that draws nothing else.
    int frameDraws() {
        counting()->resetCounts();
        EXPECT_EQ(raster->rastBeginScene(nullptr), 1);
        raster->rastEndScene();
        raster->rastPresent();
        return counting()->count(testkit::D3dCall::DrawPrimitive);
    }
    uint32_t quadColor() {
        uint32_t color = 0;
        void* data = nullptr;
        EXPECT_EQ(raster->fadeQuadBuffer()->Lock(0, 0, &data, d3d::kLockReadOnly), d3d::kOk);
        std::memcpy(&color, static_cast<uint8_t*>(data) + 16, 4);
        raster->fadeQuadBuffer()->Unlock();
        return color;
    }
    // A textured quad and two coloured bars in screen space.
    void drawScene() {
        const uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
        MaterialDefinition textured =
            makeMaterial(0, kBlendOne, {{1, kStageTextureModulateDiffuse, kStageTexture}});
        raster->rastSetMaterial(&textured);
        const ColorVertex q[4] = {{8, 0, 8, 1, 1, 1, 1, 0, 0},
                                  {72, 0, 8, 1, 1, 1, 1, 2, 0},
                                  {8, 0, 72, 1, 1, 1, 1, 0, 2},
                                  {72, 0, 72, 1, 1, 1, 1, 2, 2}};
        raster->rastDrawMeshTransformed(kVertexColorTex1, 2, q, 4, quad, 6);
        MaterialDefinition plain = makeMaterial(0, kBlendOne, {});
        raster->rastSetMaterial(&plain);
        const ColorVertex bars[8] = {{80, 0, 10, 1, 0, 0, 1, 0, 0}, {120, 0, 10, 1, 0, 0, 1, 0, 0},
                                     {80, 0, 40, 1, 0, 0, 1, 0, 0}, {120, 0, 40, 1, 0, 0, 1, 0, 0},
                                     {80, 0, 50, 0, 0, 1, 1, 0, 0}, {120, 0, 50, 0, 0, 1, 1, 0, 0},
                                     {80, 0, 88, 0, 0, 1, 1, 0, 0}, {120, 0, 88, 0, 0, 1, 1, 0, 0}};
        const uint16_t barIndices[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
        raster->rastDrawMeshTransformed(kVertexColorTex1, 4, bars, 8, barIndices, 12);
    }
};

// The quad is drawn once after every rebuild, and in every frame while the level is below 100 or the
// colour has alpha; a setter that changes nothing rebuilds nothing.
TEST_F(Fade, QuadIsDrawnOnceAfterAChangeAndInEveryFrameWhileItShows) {
    make();
    struct Step {
        const char* what;
        int level;  // -1: not set
        bool setColor;
        ColorRGBA color;
        int firstFrame, secondFrame;
    };
    const Step steps[] = {
        {"fresh device", -1, false, {}, 0, 0},
        {"level 99", 99, false, {}, 1, 1},
        {"level 100 again", 100, false, {}, 1, 0},
        {"the same level twice", 100, false, {}, 0, 0},
        {"the stored colour", -1, true, {0, 0, 0, 0}, 0, 0},
        {"colour with alpha", -1, true, {0.2f, 0.4f, 0.6f, 0.5f}, 1, 1},
        {"level above 100, alpha kept", 150, false, {}, 1, 1},
        {"alpha back to 0", -1, true, {0.2f, 0.4f, 0.6f, 0.0f}, 1, 0},
        {"level below 0", -5, false, {}, 1, 1},
    };
    for (const Step& step : steps) {
        if (step.level != -1) raster->rastSetFadeLevel(step.level);
        if (step.setColor) raster->rastSetFadeColor(&step.color);
        EXPECT_EQ(frameDraws(), step.firstFrame) << step.what;
        EXPECT_EQ(frameDraws(), step.secondFrame) << step.what;
    }
    raster->rastSetFadeLevel(150);
    EXPECT_EQ(quadColor(), 0x00336699u);  // the plain colour (alpha 0)
}

// A reset makes the fade buffer again with a transparent black colour; the quad is written at once
// from the kept level, so a fade in progress still shows in the next frame.
TEST_F(Fade, AfterAResetTheQuadIsWrittenFromTheKeptLevel) {
    make();
    const ColorRGBA white{1, 1, 1, 0};
    raster->rastSetFadeLevel(50);
    raster->rastSetFadeColor(&white);
    EXPECT_EQ(quadColor(), 0x7F7F3FFFu);
    raster->device()->injectLoss(d3d::kErrDeviceNotReset);
    raster->rastPresent();
    ASSERT_EQ(raster->rastIsDeviceReady(), 1);
    EXPECT_EQ(raster->fadeLevel(), 50);
    EXPECT_EQ(raster->fadeColor().a, 0.0f);
    EXPECT_EQ(quadColor(), 0x7F000000u);  // black at alpha (1 - 0) x (1 - 0.5)
    EXPECT_EQ(frameDraws(), 1);
    raster->rastSetFadeColor(&white);  // differs from the reset colour: written again
    EXPECT_EQ(quadColor(), 0x7F7F3FFFu);
}

// Level 50 over colour (1, 1, 1, 0): the quad (127, 63, 255) at alpha 0.5 blends over everything of
// the frame. The screenshot taken after presenting is the presented picture, pixel for pixel.
TEST_F(Fade, FrameAtLevel50AndItsScreenshot) {
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    MemoryImageFiles files;
    gfxModuleState().imageFiles = &files;
    const ColorRGBA white{1, 1, 1, 0};
    raster->rastSetFadeLevel(50);
    raster->rastSetFadeColor(&white);
    beginFrame({0.0f, 0.0f, 0.0f});
    drawScene();
    const testkit::Picture frame = endFrame();
    expectGolden(frame, "fade_level_50");
    // A black pixel becomes half the quad's colour; a red one gains red.
    EXPECT_EQ(frame.at(2, 94), 0x3F1F7Fu);
    const uint32_t red = frame.at(100, 20);
    EXPECT_NEAR(static_cast<int>(red >> 16), (255 + 127) / 2, 2);
    EXPECT_NEAR(static_cast<int>(red & 0xFF), 255 / 2, 2);

    ASSERT_EQ(raster->rastTakeScreenShot("Shot0001.bmp"), 1);
    const std::vector<uint8_t>* bytes = files.find("Shot0001.bmp");
    ASSERT_NE(bytes, nullptr);
    Image* shot = bmpImageDecode(*bytes);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->isValid(), 1);
    EXPECT_EQ(shot->bitsPerPixel(), 24);
    testkit::Picture saved;
    saved.width = shot->width();
    saved.height = shot->height();
    for (int y = 0; y < saved.height; ++y)
        for (int x = 0; x < saved.width; ++x) {
            const uint8_t* p = shot->pixels() + y * shot->rowPitch() + x * 3;
            saved.pixels.push_back(static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]);
        }
    shot->release();
    EXPECT_EQ(saved.width, frame.width);
    EXPECT_EQ(testkit::countDifferentPixels(saved, frame, 0), 0u);
    EXPECT_EQ(counting()->count(testkit::D3dCall::GetFrontBufferData), 1);
}

// Failures give 0 with their log line (or none, for a write that fails), and leave nothing behind.
TEST_F(Fade, ScreenshotFailures) {
    make();
    MemoryImageFiles files;
    gfxModuleState().imageFiles = &files;
    files.limitWrites(100);
    EXPECT_EQ(raster->rastTakeScreenShot("Short.bmp"), 0);  // the file cannot be written whole
    raster->device()->injectLoss(d3d::kErrDeviceLost);
    EXPECT_EQ(raster->rastTakeScreenShot("Lost.bmp"), 0);
    EXPECT_TRUE(logged("gfxTakeScreenShot: GetFrontBufferData Failed! <HRESULT: " +
                       std::to_string(d3d::kErrDeviceLost) + ">"));
    EXPECT_EQ(files.find("Lost.bmp"), nullptr);
    EXPECT_EQ(raster->rastTakeScreenShot(nullptr), 0);
    raster->device()->injectLoss(d3d::kOk);
}

}  // namespace
}  // namespace rastertest
