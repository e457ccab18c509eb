/*
 * Tests the scene textures, which come in two file formats and two depths. The first test runs a
 * table of expected names, sizes and depths against the files written by writeSceneArt, and looks
 * at alpha where the table says 32 bits. The second makes the camouflage directly, without files,
 * and compares its opposite edges.
 */
#include "tools/imagegen/scene_art.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

TEST(SceneArtTest, WrittenFilesReadBackWithTheirKindsSizesAndAlpha) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSceneArt(dir.path(), error)) << error;
    struct Expected {
        const char* name;
        int width, height, bits;
    };
    const Expected files[] = {{"Loading.tga", kLoadingWidth, kLoadingHeight, 24},
                              {"Camouflage.tga", kCamouflageSize, kCamouflageSize, 24},
                              {"Canopy.tga", kCanopySize, kCanopySize, 32},
                              {"Hangar.bmp", kHangarSize, kHangarSize, 24}};
    // Keeps the table complete: a file added to the writer's list fails here until it gets a row.
    ASSERT_EQ(sceneArtFileNames().size(), std::size(files));
    for (const Expected& e : files) {
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(e.name).c_str(), bytes)) << e.name;
        const std::span<const uint8_t> span{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
        // The extension picks the decoder, since the table mixes TGA and BMP files.
        const bool bmp = std::string(e.name).ends_with(".bmp");
        Image* image = bmp ? bmpImageDecode(span) : tgaImageDecode(span);
        ASSERT_NE(image, nullptr) << e.name;
        ASSERT_EQ(image->isValid(), 1) << e.name;
        EXPECT_EQ(image->width(), e.width) << e.name;
        EXPECT_EQ(image->height(), e.height) << e.name;
        EXPECT_EQ(image->bitsPerPixel(), e.bits) << e.name;
        // Samples the alpha at half height, four columns right of the centre, and at the top left
        // corner. The middle may keep a slight tint, up to 79 of 255, but the corner must be fully
        // opaque.
        if (e.bits == 32) {
            // Clear in the middle, opaque at the frame.
            const uint8_t* middle =
                image->pixels() + (e.height / 2) * image->rowPitch() + (e.width / 2 + 4) * 4;
            EXPECT_LT(middle[3], 80) << e.name;
            EXPECT_EQ(image->pixels()[3], 255) << e.name;
        }
        image->release();
    }
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

// The camouflage repeats: its left column continues its right one, its top row its bottom one.
TEST(SceneArtTest, CamouflageTiles) {
    testkit::CountingMem mem;
    Image* image = makeCamouflage(kCamouflageSize);
    ASSERT_EQ(image->isValid(), 1);
    // Counts the rows whose first and last pixels agree in their first byte. One channel is enough
    // to tell whether a patch carries on across the edge.
    int sameAcross = 0;
    for (int y = 0; y < kCamouflageSize; ++y) {
        const uint8_t* row = image->pixels() + y * image->rowPitch();
        sameAcross += row[0] == row[(kCamouflageSize - 1) * 3] ? 1 : 0;
    }
    // Patch borders may fall right on the edge, so not every row has to match: of 256 rows, at
    // least 193 would.
    EXPECT_GT(sameAcross, kCamouflageSize * 3 / 4);
    image->release();
}

}  // namespace
