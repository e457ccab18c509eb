/*
 * Tests the atlas on its own and then the font on a device that counts its calls. The plain atlas
 * tests need no device, while the fixture tests call make() first and then get a ready font from
 * font(). The checks rest on sizes, queue lengths and draw counts rather than on glyph shapes. The
 * last test goes through the rasterizer and looks at the finished picture.
 */
#include "graphics/font/glyph_font.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/font/glyph_atlas.h"
#include "graphics/rasterizer/tests/raster_fixture.h"
#include "support/text_style.h"

namespace {

using rastertest::RasterTest;

// Fonts on the stand-in's device; the sizes of the fonts do not depend on exact glyph pixels.
class GlyphFontTest : public RasterTest {
protected:
    void SetUp() override {
        RasterTest::SetUp();
        // Makes the rasterizer create glyph fonts, which the last test relies on when it calls
        // rastCreateFont.
        gfxModuleState().fontMaker = glyphFontMake;
    }
    // Works only after make(), which supplies raster and the device. The fixture owns the font;
    // the returned pointer is valid until TearDown.
    GlyphFont* font(int pixelHeight) {
        auto* f = new GlyphFont(raster, "Arial", pixelHeight, 0);
        fonts.emplace_back(f);
        EXPECT_EQ(f->fontCreateDeviceObjects(device()), 0);
        EXPECT_EQ(f->fontRestoreDeviceObjects(), 0);
        return f;
    }
    plat::d3d9::Device* device() { return counting(); }
    void TearDown() override {
        // The destructors release textures and buffers, so the fonts go before the base class
        // takes its device down.
        fonts.clear();
        RasterTest::TearDown();
    }
    std::vector<std::unique_ptr<GlyphFont>> fonts;
};

TEST(GlyphAtlas, SizeByHeightAndDeviceLimit) {
    struct Case {
        int height, maxTexture, size;
        float scale;
    };
    // 12, 16 and 30 on a 768-line screen are 19, 25 and 48 pixels.
    const Case cases[] = {{19, 2048, 256, 1.0f}, {20, 2048, 256, 1.0f},  {21, 2048, 512, 1.0f},
                          {25, 2048, 512, 1.0f}, {41, 2048, 1024, 1.0f}, {48, 2048, 1024, 1.0f},
                          {48, 512, 512, 0.5f}};
    // Heights 20 and 21 sit on either side of the first size step. In the last case the preferred
    // 1024 is halved to fit 512, hence the scale of 0.5.
    for (const Case& c : cases) {
        GlyphAtlas atlas;
        ASSERT_TRUE(glyphAtlasBuild("Arial", c.height, 0, c.maxTexture, atlas));
        EXPECT_EQ(atlas.size, c.size) << c.height;
        EXPECT_FLOAT_EQ(atlas.scale, c.scale) << c.height;
        EXPECT_EQ(atlas.cutRows, 0) << c.height;
        EXPECT_EQ(atlas.texels.size(), static_cast<size_t>(c.size) * c.size);
        // A glyph cell of the scaled font is about as high as the scaled height.
        const GlyphCell& a = atlas.cells['A' - kGlyphFirst];
        const float rows = (a.bottom - a.top) * static_cast<float>(atlas.size);
        // The tolerance is relative because the measured cell depends on the face: for 48 at scale
        // 0.5 it accepts 24 plus or minus 8.4 rows.
        EXPECT_NEAR(rows, c.height * c.scale, c.height * c.scale * 0.35f) << c.height;
    }
}

TEST(GlyphAtlas, ATooSmallAtlasGrowsBeforeRowsAreCut) {
    GlyphAtlas limited, grown;
    // Height 120 already prefers 1024, so nothing is scaled down, and doubling would pass the
    // limit; cutting rows is all that remains.
    ASSERT_TRUE(glyphAtlasBuild("Arial", 120, 0, 1024, limited));
    EXPECT_EQ(limited.size, 1024);
    EXPECT_GT(limited.cutRows, 0);
    // Character 255 is placed last, so it is among the cut ones whenever any row is cut.
    EXPECT_EQ(limited.cells[255 - kGlyphFirst].right, 0.0f) << "a cut character has an empty cell";
    // A limit of 2048 allows exactly one doubling.
    ASSERT_TRUE(glyphAtlasBuild("Arial", 120, 0, 2048, grown));
    EXPECT_EQ(grown.size, 2048);
    EXPECT_EQ(grown.cutRows, 0);
}

TEST(GlyphAtlas, TexelsAreWhiteWithCoverageAlpha) {
    GlyphAtlas atlas;
    ASSERT_TRUE(glyphAtlasBuild("Arial", 19, 0, 256, atlas));
    int covered = 0;
    for (uint16_t t : atlas.texels) {
        if (t == 0) continue;
        ++covered;
        ASSERT_EQ(t & 0x0FFF, 0x0FFF);
    }
    // Guards against a blank atlas, which would pass the loop above without a single check.
    EXPECT_GT(covered, 1000);
    // The space is empty: no texel of its cell is covered.
    const GlyphCell& space = atlas.cells[0];
    // Height 19 gives a 256 atlas, so multiplying by 256 turns the coordinates back into texels.
    const int x0 = static_cast<int>(space.left * 256), x1 = static_cast<int>(space.right * 256);
    const int y0 = static_cast<int>(space.top * 256), y1 = static_cast<int>(space.bottom * 256);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ASSERT_EQ(atlas.texels[y * 256 + x], 0) << x << "," << y;
}

TEST_F(GlyphFontTest, ExtentsByLines) {
    make();
    GlyphFont* f = font(19);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0, wab = 0, hab = 0, wc = 0, hc = 0;
    ASSERT_EQ(f->fontGetTextExtent("AB", &wab, &hab), 0);
    ASSERT_EQ(f->fontGetTextExtent("C", &wc, &hc), 0);
    ASSERT_EQ(f->fontGetTextExtent("AB\nC", &w2, &h2), 0);
    EXPECT_EQ(w2, std::max(wab, wc));
    // Equality is exact because the cell height is a whole number of texels and the scale is 1, so
    // nothing is lost in the conversion to int.
    EXPECT_EQ(h2, 2 * hab);
    // A tab and other control characters take no room.
    ASSERT_EQ(f->fontGetTextExtent("A\tB", &w1, &h1), 0);
    EXPECT_EQ(w1, wab);
    EXPECT_LT(f->fontGetTextExtent(nullptr, &w1, &h1), 0);
    EXPECT_LT(f->fontGetTextExtent("A", nullptr, &h1), 0);
}

TEST_F(GlyphFontTest, TextIsDrawnInOneCallPer2048Characters) {
    make();
    GlyphFont* f = font(19);
    // Without fontBegin the buffers are locked at the first text.
    const std::string text(2100, 'W');
    ASSERT_EQ(f->fontDrawText(0, 0, 0xFFFFFFFFu, text.c_str(), 0), 0);
    EXPECT_TRUE(f->locked());
    // The 2,048th quad fills the index buffer, which is drawn and locked again; the other 52
    // characters leave 104 triangles waiting.
    EXPECT_EQ(f->queuedTriangles(), 2 * (2100 - 2048));
    EXPECT_EQ(counting()->count(testkit::D3dCall::DrawIndexedPrimitive), 1);
    f->fontEnd();
    EXPECT_EQ(counting()->count(testkit::D3dCall::DrawIndexedPrimitive), 2);
    EXPECT_FALSE(f->locked());
    // Spaces, tabs and newlines queue nothing.
    f->fontDrawText(0, 0, 0xFFFFFFFFu, " \t\n ", 0);
    // The buffers are locked again even so, and the fontEnd below unlocks them without a draw.
    EXPECT_EQ(f->queuedTriangles(), 0);
    f->fontEnd();
}

TEST_F(GlyphFontTest, DeviceLossDropsTheBuffersEvenWhileLocked) {
    make();
    GlyphFont* f = font(19);
    ASSERT_EQ(f->fontBegin(), 0);
    f->fontDrawText(0, 0, 0xFFFFFFFFu, "Hi", 0);
    // The queued "Hi" is discarded here, not drawn.
    EXPECT_EQ(f->fontInvalidateDeviceObjects(), 0);
    EXPECT_FALSE(f->locked());
    EXPECT_EQ(f->queuedTriangles(), 0);
    // Without buffers nothing can be queued; restored, text draws again.
    EXPECT_LT(f->fontDrawText(0, 0, 0xFFFFFFFFu, "Hi", 0), 0);
    ASSERT_EQ(f->fontRestoreDeviceObjects(), 0);
    EXPECT_EQ(f->fontDrawText(0, 0, 0xFFFFFFFFu, "Hi", 0), 0);
    // Two characters make four triangles, which shows that nothing queued before the loss came
    // back.
    EXPECT_EQ(f->queuedTriangles(), 4);
    f->fontEnd();
    f->fontDeleteDeviceObjects();
    // This time the device pointer itself is gone, so the call fails before it tries to lock
    // anything.
    EXPECT_LT(f->fontDrawText(0, 0, 0xFFFFFFFFu, "Hi", 0), 0);
}

TEST_F(GlyphFontTest, TextThroughTheRasterizerLightsItsBoxOnly) {
    DeviceSettings s = rastertest::defaultSettings();
    make(s);
    TextFontSettings settings{};
    std::snprintf(settings.fontName, sizeof settings.fontName, "Arial");
    settings.size = 80;  // 16 pixels on the 96-line screen
    const int index = raster->rastCreateFont(&settings);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(raster->rastCreateFont(&settings), 0) << "equal settings share the font";
    raster->rastSelectFont(index);
    const ColorRGBA white{1, 1, 1, 1};
    raster->rastSetTextColor(&white);
    int w = 0, h = 0;
    raster->rastGetTextSize("HI", &w, &h);
    EXPECT_GT(w, 10);
    EXPECT_EQ(h, 16);
    // On a black background any bright pixel must come from the text.
    beginFrame({0, 0, 0});
    raster->rastBeginText();
    raster->rastDrawText("HI", 20, 30, 0, kTextAlignLeft | kTextAlignTop);
    const testkit::Picture picture = endFrame();
    int inside = 0, outside = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const bool lit = (picture.at(x, y) & 0xFF) > 0x40;
            // The text starts at 20, 30; the box leaves one pixel of slack on each side for the
            // edges.
            const bool box = x >= 19 && x <= 20 + w && y >= 29 && y <= 30 + h;
            (box ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}

}  // namespace
