// Texture slots: registration (size limit, format choice, DXT1, palettes), bad ids and images,
// priority and preload; render-target textures and switching the render target.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/rasterizer/tests/raster_fixture.h"

namespace rastertest {
namespace {

using testkit::D3dCall;

// Helpers here read back what actually reached the slot's texture, so the tests judge contents and
// format and not only return codes.
class Textures : public RasterTest {
protected:
    // Reads four bytes at y * pitch + x * 4, so it fits only levels with 32-bit texels. Rows are
    // stepped by pitch, which may exceed width * 4. The mask drops the top byte, so expected
    // values are written without alpha.
    uint32_t texel(d3d::Texture* t, uint32_t level, int x, int y) {
        d3d::LockedRect r;
        EXPECT_EQ(t->LockRect(level, &r, nullptr, d3d::kLockReadOnly), d3d::kOk);
        uint32_t v = 0;
        std::memcpy(&v, static_cast<uint8_t*>(r.bits) + y * r.pitch + x * 4, 4);
        t->UnlockRect(level);
        return v & 0x00FFFFFFu;
    }
    // Gives 0 for an empty slot and then leaves *width untouched, so a caller's old width
    // survives.
    uint32_t levelFormat(int id, uint32_t* width = nullptr) {
        d3d::SurfaceDesc desc;
        d3d::Texture* t = raster->slotTexture(id);
        if (t == nullptr) return 0;
        t->GetLevelDesc(0, &desc);
        if (width != nullptr) *width = desc.width;
        return desc.format;
    }
};

TEST_F(Textures, ASizeLimitFiltersEveryLevelFromTheWholeImage) {
    make();
    // Must come before the registration, since the limit shapes the texture while it is created.
    raster->rastSetTextureSizeLimit(256);
    // Left half red, right half blue: a texture cut from the image's corner would be red only.
    registerTexture(raster, 0,
                    TestImage::argb(512, 512, [](int x, int) { return x < 256 ? 0xFFFF0000u : 0xFF0000FFu; }),
                    0);
    d3d::Texture* t = raster->slotTexture(0);
    ASSERT_NE(t, nullptr);
    d3d::SurfaceDesc desc;
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.width, 256u);
    EXPECT_EQ(desc.height, 256u);
    // A full chain from 256 down to 1 (256, 128, 64, 32, 16, 8, 4, 2, 1) is 9 levels.
    ASSERT_EQ(t->GetLevelCount(), 9u);
    // Halving 512 to 256 maps x 10 to source column 20 (red) and x 240 to column 480 (blue).
    EXPECT_EQ(texel(t, 0, 10, 10), 0xFF0000u);
    EXPECT_EQ(texel(t, 0, 240, 10), 0x0000FFu);
    // Level 3 is 32 x 32, one texel per 16 source columns: x 2 starts at column 32, x 30 at column
    // 480.
    EXPECT_EQ(texel(t, 3, 2, 2), 0xFF0000u);
    EXPECT_EQ(texel(t, 3, 30, 2), 0x0000FFu);
    const uint32_t last = texel(t, 8, 0, 0);  // the whole image averaged
    // Half the columns carry 255 and half 0, so the mean is 127.5; the tolerance of 2 absorbs
    // rounding at each level.
    EXPECT_NEAR(static_cast<int>(last >> 16), 0x80, 2);
    EXPECT_NEAR(static_cast<int>(last & 0xFF), 0x80, 2);
}

// Each row builds a new rasterizer under its own adapter profile and registers an 8 x 8 image,
// then compares the format of level 0.
TEST_F(Textures, FormatChoiceAndTheDxt1Rule) {
    struct Case {
        int code, bytes, colorDepth, compression;
        bool dxt1;
        uint32_t format;
    };
    // DXT1 comes out only when compression is on, the adapter supports it and the source is R5G6B5
    // or R8G8B8. Without support the choice falls back to colour depth: R5G6B5 stays as it is at
    // 16 and widens to A8R8G8B8 at 32. Sources with alpha are not compressed, and the two 16-bit
    // alpha formats keep their layout even at depth 32.
    const Case cases[] = {
        {kPixelFormatR5G6B5, 2, 32, 0, true, d3d::kFmtA8R8G8B8},
        {kPixelFormatR5G6B5, 2, 16, 0, true, d3d::kFmtR5G6B5},
        {kPixelFormatR5G6B5, 2, 32, 1, true, d3d::kFmtDxt1},
        {kPixelFormatR5G6B5, 2, 16, 1, false, d3d::kFmtR5G6B5},
        {kPixelFormatR5G6B5, 2, 32, 1, false, d3d::kFmtA8R8G8B8},
        {kPixelFormatR8G8B8, 3, 16, 1, true, d3d::kFmtDxt1},
        {kPixelFormatA8R8G8B8, 4, 32, 1, true, d3d::kFmtA8R8G8B8},
        {kPixelFormatA8R8G8B8, 4, 16, 0, true, d3d::kFmtA4R4G4B4},
        {kPixelFormatA1R5G5B5, 2, 32, 1, true, d3d::kFmtA1R5G5B5},
        {kPixelFormatA4R4G4B4, 2, 32, 0, true, d3d::kFmtA4R4G4B4},
        {kPixelFormatL8, 1, 16, 1, true, d3d::kFmtR5G6B5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " depth " << c.colorDepth << " compression "
                                        << c.compression << " dxt1 " << c.dxt1);
        d3d::AdapterProfile profile;
        profile.supportDxt1 = c.dxt1;
        // Set before make(), so that the rasterizer is created against this profile.
        d3d::setAdapterProfile(profile);
        make();
        settings().colorDepth = c.colorDepth;  // read at registration
        raster->rastSetTextureCompression(c.compression);
        registerTexture(raster, 1, new TestImage(8, 8, c.code, c.bytes));
        EXPECT_EQ(levelFormat(1), c.format);
        // The next row needs a rasterizer made under its own profile. The pointer is cleared
        // because the last pass ends with no make() to replace it.
        delete raster;
        raster = nullptr;
    }
}

TEST_F(Textures, PalettedImagesUseTheirPalette) {
    make();
    auto* image = new TestImage(4, 4, kPixelFormatP8, 1);
    // 256 entries of 4 bytes each; all start black, so a lookup of the wrong entry would read 0.
    image->paletteBytes().assign(1024, 0);
    const uint8_t entry[4] = {0x10, 0x20, 0xF0, 0};  // blue, green, red
    // Byte 4 is where entry 1 starts, and every pixel below holds index 1. Stored as blue 0x10,
    // green 0x20, red 0xF0, it reads back as 0xF02010.
    std::memcpy(&image->paletteBytes()[4], entry, 4);
    std::fill(image->bytes().begin(), image->bytes().end(), 1);
    registerTexture(raster, 2, image);
    EXPECT_EQ(texel(raster->slotTexture(2), 0, 1, 1), 0xF02010u);
}

TEST_F(Textures, BadIdsAndImagesAreLoggedAndLeaveNothingBehind) {
    make();
    counting()->resetCounts();
    auto* image = TestImage::argb(4, 4, [](int, int) { return 0xFFFFFFFFu; });
    // Slots run from 0 to 31, so 32 and -1 are the nearest ids outside on either side.
    EXPECT_EQ(raster->rastRegisterTexture(32, image, 1), 0);
    EXPECT_EQ(raster->rastRegisterTexture(-1, image, 1), 0);
    // Checked before the null image and the unknown format are tried: a bad id has to be refused
    // before the device is asked for a texture.
    EXPECT_EQ(counting()->count(D3dCall::CreateTexture), 0);
    EXPECT_EQ(raster->rastRegisterTexture(4, nullptr, 1), 0);
    EXPECT_EQ(raster->rastClearTextureSlot(40), 0);
    raster->rastUnregisterTexture(33);
    raster->rastSetTexturePriority(-5, 1, 1);
    image->release();
    // A valid slot and size but a pixel format code that cannot be loaded, so the failure comes
    // while level 0 is filled and slot 4 must still end up empty.
    auto* unknown = new TestImage(4, 4, 11, 4);
    EXPECT_EQ(raster->rastRegisterTexture(4, unknown, 1), 0);
    unknown->release();
    EXPECT_EQ(raster->slotTexture(4), nullptr);
    EXPECT_TRUE(logged("Unable to RegisterTexture: Invalid Texture ID 32!"));
    EXPECT_TRUE(logged("Unable to RegisterTexture: Invalid Texture ID -1!"));
    // A null image is reported as a size of 0 x 0.
    EXPECT_TRUE(logged("Unable to RegisterTexture: failed to create texture, size 0 x 0!"));
    // Clearing a slot shares the wording of registration, so the message for id 40 names
    // RegisterTexture.
    EXPECT_TRUE(logged("Unable to RegisterTexture: Invalid Texture ID 40!"));
    EXPECT_TRUE(logged("Unable to UnregisterTexture: Invalid Texture ID 33!"));
    EXPECT_TRUE(logged("Unable to SetTexturePriority: Invalid Texture ID -5!"));
    EXPECT_TRUE(logged("Unable to RegisterTexture: failed to load texture, surface level 0!"));
}

TEST_F(Textures, PriorityOnceAndPreloadOnce) {
    make();
    registerTexture(raster, 3, TestImage::argb(4, 4, [](int, int) { return 0xFF000000u; }));
    d3d::Texture* t = raster->slotTexture(3);
    raster->rastSetTexturePriority(3, 2, 1);
    // The repeated call must not preload again, hence a preload count of 1 after two calls.
    raster->rastSetTexturePriority(3, 2, 1);
    EXPECT_EQ(t->GetPriority(), 2u);
    EXPECT_EQ(t->preloadCount(), 1u);
    raster->rastSetTexturePriority(4, 2, 1);  // an empty slot: nothing
    // Registering over a slot replaces (and releases) the texture it held.
    t->AddRef();
    registerTexture(raster, 3, TestImage::argb(4, 4, [](int, int) { return 0xFF000000u; }));
    // The test's own reference kept the replaced texture alive. A count of 0 shows that the slot
    // had already let go; had it not, 1 would remain.
    EXPECT_EQ(t->Release(), 0u);
    // Clearing a slot that still holds a texture releases it.
    t = raster->slotTexture(3);
    // Taken before the slot is cleared, so the object outlives it and the last Release can report
    // the count.
    t->AddRef();
    EXPECT_EQ(raster->rastClearTextureSlot(3), 1);
    EXPECT_EQ(raster->slotTexture(3), nullptr);
    EXPECT_EQ(t->Release(), 0u);
}

TEST_F(Textures, RenderTargetTexturesAndSwitching) {
    make();
    // Asks for 1024 and gets 256 with no limit set by this test; under the limit of 128 below, the
    // same width gives 128.
    EXPECT_EQ(raster->rastCreateRenderTargetTexture(6, 1024, 512, 32), 1);
    uint32_t width = 0;
    EXPECT_EQ(levelFormat(6, &width), d3d::kFmtX8R8G8B8);
    EXPECT_EQ(width, 256u);
    raster->rastSetTextureSizeLimit(128);
    EXPECT_EQ(raster->rastCreateRenderTargetTexture(7, 1024, 64, 32), 1);
    levelFormat(7, &width);
    EXPECT_EQ(width, 128u);
    EXPECT_EQ(raster->rastCreateRenderTargetTexture(99, 64, 64, 32), 0);
    EXPECT_EQ(counting()->count(D3dCall::CreateDepthStencilSurface), 1);  // shared by both

    beginFrame();
    // Counted from here, so that the work of beginFrame stays out of the figures below.
    counting()->resetCounts();
    raster->rastSetRenderTarget(-1);  // no texture target in use: the caches are reset only
    EXPECT_EQ(counting()->count(D3dCall::SetRenderTarget), 0);
    EXPECT_EQ(counting()->count(D3dCall::SetRenderState), 27);
    raster->rastSetRenderTarget(8);  // a slot without a texture: nothing changes
    EXPECT_EQ(counting()->count(D3dCall::GetRenderTarget), 0);

    raster->rastSetRenderTarget(6);
    raster->rastSetRenderTarget(7);
    raster->rastSetRenderTarget(-1);
    // Three switches, but the original target is fetched just once, on leaving the back buffer;
    // going from slot 6 to 7 must not save slot 6 as the one to return to.
    EXPECT_EQ(counting()->count(D3dCall::GetRenderTarget), 1);
    EXPECT_EQ(counting()->count(D3dCall::SetRenderTarget), 3);
    // Once on entering the texture targets and once on going back: slots 6 and 7 share one depth
    // surface, so the switch between them needs no change.
    EXPECT_EQ(counting()->count(D3dCall::SetDepthStencilSurface), 2);
    d3d::Surface* target = nullptr;
    // Asks the wrapped device itself for its current target, which must be the back buffer again.
    counting()->inner()->GetRenderTarget(0, &target);
    d3d::Surface* back = nullptr;
    counting()->inner()->GetBackBuffer(0, 0, 0, &back);
    EXPECT_EQ(target, back);
    // Both getters add a reference to the surface they return, so each is given back, even though
    // the two pointers are equal.
    target->Release();
    back->Release();
    endFrame();

    d3d::AdapterProfile profile;
    profile.supportRenderTargetTextures = false;
    d3d::setAdapterProfile(profile);
    delete raster;
    // A new rasterizer is needed to take up the profile without render-target textures; a modest
    // 64 x 64 request is then refused.
    make();
    EXPECT_EQ(raster->rastCreateRenderTargetTexture(6, 64, 64, 32), 0);
}

}  // namespace
}  // namespace rastertest
