// Rendercore.so loaded through the module loader on the headless device: its registrations, a frame
// of screen drawing, text and fade through GFX, a screenshot, and shut-down and unload.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/core/interface_manager.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/mlt.h"
#include "support/text_style.h"
#include "testing/core_bringup.h"
#include "testing/golden_picture.h"

namespace {

class RendercoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        core.install(std::string(AIRHOST_GAME_DIR) + "/Rendercore.so");
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
    }
    void TearDown() override {
        if (gfx != nullptr) core.release("GFX", gfx);
    }

public:
    static DeviceSettings settings() {
        DeviceSettings s{};
        s.width = 160;
        s.height = 120;
        s.colorDepth = 32;
        s.depthBufferWanted = 1;
        s.depthBits = 24;
        s.maxVertices = 1024;
        s.maxIndices = 3072;
        s.textureListSize = 16;
        s.modelListSize = 8;
        s.maxMeshesPerScene = 16;
        s.maxModelsPerScene = 16;
        s.lightListSize = 8;
        return s;
    }

protected:
    testkit::CoreBringup core;
    GfxInterface* gfx = nullptr;
};

TEST_F(RendercoreTest, RegistersGfxWithTheModuleAndMltWithoutAnOwner) {
    const auto* gfxEntry = core.im().findEntry("GFX");
    const auto* mltEntry = core.im().findEntry("MLT");
    ASSERT_NE(gfxEntry, nullptr);
    ASSERT_NE(mltEntry, nullptr);
    EXPECT_NE(gfxEntry->owner, nullptr);
    EXPECT_EQ(mltEntry->owner, nullptr);
    EXPECT_TRUE(core.log.contains("Rendercore DLL Initialized..."));
    // A host holding MLT does not keep the module loaded; GFX held does.
    auto* mlt = core.acquire<MltInterface>("MLT");
    EXPECT_EQ(core.unload("Rendercore"), 0);
    core.release("GFX", gfx);
    EXPECT_EQ(core.unload("Rendercore"), 1);
    EXPECT_TRUE(core.log.contains("Rendercore DLL Deinitialized..."));
    core.release("MLT", mlt);
}

TEST_F(RendercoreTest, AFrameOfScreenDrawingTextAndFade) {
    const DeviceSettings s = settings();
    const EngineSettings e{0, 0, 0, 2, 1};
    ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);

    // A 32 x 32 texture, opaque blue, through lock and unlock.
    const int texture = gfx->gfxCreateTexture(32, 32, 1);
    ASSERT_GE(texture, 0);
    void* pixels = nullptr;
    ASSERT_EQ(gfx->gfxLockTexture(texture, &pixels), 1);
    auto* p = static_cast<uint32_t*>(pixels);
    for (int i = 0; i < 32 * 32; ++i) p[i] = 0xFF0000FFu;
    gfx->gfxUnlockTexture(texture, &pixels);
    EXPECT_EQ(pixels, nullptr);

    TextFontSettings font{};
    std::snprintf(font.fontName, sizeof font.fontName, "Arial");
    font.size = 40;
    const int fontIndex = gfx->gfxCreateFont(&font);
    ASSERT_EQ(fontIndex, 0);
    gfx->gfxSelectFont(fontIndex);
    const ColorRGBA white{1, 1, 1, 1};
    gfx->gfxSetTextColor(&white);

    const ColorRGB grey{0.5f, 0.5f, 0.5f};
    gfx->gfxSetBackgroundColor(&grey);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxClearBackground();
    const float c1[2] = {0.0f, 0.0f}, c2[2] = {0.25f, 0.25f};
    const ColorRGBA red{1, 0, 0, 1};
    gfx->gfxFillRectangleRel(c1, c2, &red);
    gfx->gfxDrawImage(80, 0, 40, 30, texture, 0);
    gfx->gfxBeginText();
    gfx->gfxDrawText("AIR", 10, 100, 0, kTextAlignLeft | kTextAlignMiddle);
    gfx->gfxEndText();
    gfx->gfxEndScene();
    gfx->gfxPresent();
    ASSERT_EQ(gfx->gfxTakeScreenShot("frame.bmp"), 1);
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(core.dir.path() + "/frame.bmp", &shot));
    ASSERT_EQ(shot.width, 160);
    EXPECT_EQ(shot.at(20, 15), 0xFF0000u);   // the rectangle: 0.25 x 160 = 40 by 30
    EXPECT_EQ(shot.at(45, 35), 0x7F7F7Fu);   // background
    EXPECT_EQ(shot.at(100, 15), 0x0000FFu);  // the image
    int lit = 0;
    for (int y = 90; y < 110; ++y)
        for (int x = 10; x < 60; ++x) lit += (shot.at(x, y) & 0xFF) > 0xC0 ? 1 : 0;
    EXPECT_GT(lit, 20) << "the text";

    // A fade to black at level 0 covers everything.
    const ColorRGBA black{0, 0, 0, 1};
    gfx->gfxSetScreenFadeColor(&black);
    gfx->gfxSetScreenFadeLevel(0);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxClearBackground();
    gfx->gfxEndScene();
    gfx->gfxPresent();
    ASSERT_EQ(gfx->gfxTakeScreenShot("faded.bmp"), 1);
    ASSERT_TRUE(testkit::readGoldenPicture(core.dir.path() + "/faded.bmp", &shot));
    EXPECT_EQ(shot.at(80, 60), 0u);

    gfx->gfxShutdown();
    EXPECT_TRUE(core.log.contains("...max model per scene: 0 / 16"));
    // The engine starts again after a shut-down.
    ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
    gfx->gfxShutdown();
}

// Starting, shutting down and unloading the engine gives every core-heap block back, so a host
// that brings the engine up and down for each flight does not grow its heap.
TEST(RendercoreCycleTest, InitShutdownAndUnloadLeaveNoBlockBehind) {
    testkit::CoreBringup core;
    core.install(std::string(AIRHOST_GAME_DIR) + "/Rendercore.so");
    const size_t baseline = core.heapBlocks();
    const DeviceSettings s = RendercoreTest::settings();
    const EngineSettings e{0, 0, 0, 2, 1};
    for (int cycle = 1; cycle <= 3; ++cycle) {
        ASSERT_EQ(core.load("Rendercore"), 1);
        auto* gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
        EXPECT_GE(gfx->gfxCreateTexture(32, 32, 1), 0);
        TextFontSettings font{};
        std::snprintf(font.fontName, sizeof font.fontName, "Arial");
        font.size = 20;
        EXPECT_GE(gfx->gfxCreateFont(&font), 0);  // the engine's lists keep it until the shut-down
        gfx->gfxShutdown();
        core.release("GFX", gfx);
        ASSERT_EQ(core.unload("Rendercore"), 1);
        EXPECT_EQ(core.heapBlocks(), baseline) << "after cycle " << cycle;
    }
}

}  // namespace
