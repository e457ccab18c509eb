// Pictures on the real rasterizer: tiles by the device's maximum texture size, their pixels, file
// kinds, failed loads, drawing through the engine's screen images, release; and the sample game's
// pictures and textures loaded from the generated game folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/imagefile/image.h"
#include "graphics/imagefile/image_file_access.h"
#include "graphics/scene/gfx_picture.h"
#include "graphics/scene/tests/scene_fixture.h"
#include "testing/core_bringup.h"
#include "testing/temp_dir.h"

namespace scenetest {
namespace {

namespace d3d = plat::d3d9;

std::vector<uint8_t> encoded(Image* image) {
    std::vector<uint8_t> bytes;
    imageEncode(*image, bytes);
    return bytes;
}

// A TGA image whose pixel bytes count up, so that every region is different.
Image* patternImage(int width, int height, int bits) {
    Image* image = tgaImageCreate(width, height, bits);
    for (int i = 0; i < image->dataSize(); ++i) image->pixels()[i] = static_cast<uint8_t>(i * 31 + i / 977);
    return image;
}

class Pictures : public SceneOnDevice {
protected:
    void startWithLimit(int maxTextureSize) {
        d3d::AdapterProfile profile;
        profile.maxTextureSize = static_cast<uint32_t>(maxTextureSize);
        d3d::setAdapterProfile(profile);
        gfxModuleState().imageFiles = &files;
        start();
    }
    MemoryImageFiles files;
};

TEST_F(Pictures, TilesByTheMaximumTextureSize) {
    startWithLimit(256);
    Image* source = patternImage(600, 300, 32);
    files.put("Wide.TGA", encoded(source));  // the name the picture asks for
    GfxPicture picture("Wide");              // the default extension is TGA
    EXPECT_EQ(picture.pictureGetWidth(), 600);
    EXPECT_EQ(picture.pictureGetHeight(), 300);
    ASSERT_EQ(picture.tileCount(), 6);
    const int widths[3] = {256, 256, 88}, heights[2] = {256, 44};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const PictureTile* t = picture.tile(row * 3 + column);
            EXPECT_EQ(t->x, column * 256);
            EXPECT_EQ(t->y, row * 256);
            EXPECT_EQ(t->width, widths[column]);
            EXPECT_EQ(t->height, heights[row]);
            ASSERT_GE(t->texture, 0);
            EXPECT_NE(raster->slotTexture(t->texture), nullptr);
            // The tile holds the image's region byte for byte, alpha included.
            const TextureEntry* e = textures->entry(t->texture);
            EXPECT_EQ(e->hasAlpha, 1);
            for (int y = 0; y < t->height; y += 7)
                EXPECT_EQ(std::memcmp(e->image->pixels() + y * e->pitch,
                                      source->pixels() + (t->y + y) * source->rowPitch() + t->x * 4,
                                      t->width * 4),
                          0)
                    << row << "," << column << " row " << y;
        }
    const PictureTile* corner = picture.tile(5);
    EXPECT_FLOAT_EQ(corner->fx, 512.0f / 600.0f);
    EXPECT_FLOAT_EQ(corner->fy, 256.0f / 300.0f);
    EXPECT_FLOAT_EQ(corner->fwidth, 88.0f / 600.0f);
    EXPECT_FLOAT_EQ(corner->fheight, 44.0f / 300.0f);
    source->release();

    picture.pictureDraw(10, 20);
    picture.pictureDrawRel(0.5f, 0.25f, 0.5f, 0.5f);
    ASSERT_EQ(engine.images.size(), 12u);
    EXPECT_EQ(engine.images[0], "image 10 20 256 256 " + std::to_string(picture.tile(0)->texture) + " 0");
    EXPECT_EQ(engine.images[5], "image 522 276 88 44 " + std::to_string(corner->texture) + " 0");
    char rel[128];
    std::snprintf(rel, sizeof rel, "imageRel %g %g %g %g %d 0", 0.5f + 0.5f * corner->fx,
                  0.25f + 0.5f * corner->fy, 0.5f * corner->fwidth, 0.5f * corner->fheight, corner->texture);
    EXPECT_EQ(engine.images[11], rel);
}

TEST_F(Pictures, OneTileFileKindsFailuresAndRelease) {
    startWithLimit(256);
    Image* square = patternImage(256, 256, 24);
    files.put("Square.tga", encoded(square));
    square->release();
    Image* bmp = bmpImageCreate(40, 30, 8);
    files.put("Badge.BMP", encoded(bmp));
    bmp->release();
    Image* paletted = bmpImageCreate(300, 20, 8);
    for (int i = 0; i < 256; ++i) paletted->palette()[4 * i + 2] = static_cast<uint8_t>(i);  // red ramp
    for (int x = 0; x < 300; ++x) paletted->pixels()[x] = static_cast<uint8_t>(x % 256);
    files.put("Strip.bmp", encoded(paletted));
    paletted->release();

    const int before = textures->count();
    {
        GfxPicture one("Square.tga");
        ASSERT_EQ(one.tileCount(), 1);
        EXPECT_STREQ(textures->entry(one.tile(0)->texture)->name, "tx000000");
        EXPECT_EQ(textures->entry(one.tile(0)->texture)->image, nullptr);  // the devices have it
        EXPECT_FLOAT_EQ(one.tile(0)->fwidth, 1.0f);

        GfxPicture badge("Badge.BMP");
        EXPECT_EQ(badge.pictureGetWidth(), 40);
        EXPECT_EQ(badge.tileCount(), 1);

        // A paletted image larger than the limit: 24-bit tiles with the palette's colours.
        GfxPicture strip("Strip.bmp");
        ASSERT_EQ(strip.tileCount(), 2);
        const TextureEntry* second = textures->entry(strip.tile(1)->texture);
        EXPECT_EQ(second->image->bitsPerPixel(), 24);
        EXPECT_EQ(second->image->pixels()[2], 0);            // x 256: palette entry 0
        EXPECT_EQ(second->image->pixels()[3 * 43 + 2], 43);  // x 299: entry 43
    }
    // Deleting a picture releases its textures.
    for (int i = before; i < textures->count(); ++i) EXPECT_EQ(textures->texListIsValid(i), 0) << i;

    log.lines.clear();
    GfxPicture missing("Nowhere");
    EXPECT_EQ(missing.pictureGetWidth(), 0);
    EXPECT_EQ(missing.pictureGetHeight(), 0);
    EXPECT_EQ(missing.tileCount(), 0);
    EXPECT_TRUE(logged("Failed to load texture Nowhere!"));
    missing.pictureDraw(0, 0);
    missing.pictureDrawRel(0, 0, 1, 1);
    EXPECT_TRUE(engine.images.empty());
    GfxPicture empty("");
    EXPECT_EQ(empty.tileCount(), 0);
}

// The sample game's loading screen and textures, loaded from the generated game folder through the
// file manager: 1024 x 768 on a device of 512 gives four tiles.
TEST_F(Pictures, SampleGamePicturesAndTextures) {
    d3d::AdapterProfile profile;
    profile.maxTextureSize = 512;
    d3d::setAdapterProfile(profile);
    {
        // The file manager of the core bring-up, in the game folder.
        testkit::ScopedWorkingDir game(AIRHOST_GAME_DIR);
        testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().inCurrentFolder()};
        start();
        GfxPicture loading("Loading");
        EXPECT_EQ(loading.pictureGetWidth(), 1024);
        ASSERT_EQ(loading.tileCount(), 4);
        EXPECT_EQ(loading.tile(3)->width, 512);
        EXPECT_EQ(loading.tile(3)->height, 256);
        for (int i = 0; i < 4; ++i) EXPECT_NE(raster->slotTexture(loading.tile(i)->texture), nullptr) << i;

        struct Texture {
            const char* name;
            int alpha, width;
        };
        for (const Texture& t :
             {Texture{"Camouflage", 0, 128}, Texture{"Canopy.tga", 1, 64}, Texture{"Hangar.bmp", 0, 64}}) {
            const int id = textures->texListLoad(t.name, 0, 0);
            ASSERT_GE(id, 0) << t.name;
            EXPECT_EQ(textures->texListHasAlpha(id), t.alpha) << t.name;
            int w = 0, h = 0;
            textures->texListGetSize(id, &w, &h);
            EXPECT_EQ(w, t.width) << t.name;
            EXPECT_NE(raster->slotTexture(id), nullptr) << t.name;
        }
    }
}

}  // namespace
}  // namespace scenetest
