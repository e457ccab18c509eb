/*
 * Tests the particle textures in two ways. One test lets writeEffectArt fill a temporary folder,
 * reads the files back and decodes them as TGA; the other two call makeTrail and makeFlameAtlas
 * directly and look at the image in memory. Nearly all the judging is done on alpha, through
 * alphaAt. An image belongs to the test that decoded or made it and is released there, which the
 * block count at the end of the first test relies on.
 */
#include "tools/imagegen/effect_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// Alpha is the last of a pixel's four bytes, so this holds only for 32-bit images. Rows are
// stepped by rowPitch, which need not equal width * 4.
int alphaAt(Image* image, int x, int y) { return image->pixels()[y * image->rowPitch() + x * 4 + 3]; }

// The particle textures read back as 32-bit TGAs whose alpha gives the particle its shape: clear
// corners, a dense middle, a streak down the middle, a ring, and flame cells that thin out.
TEST(EffectArtTest, ParticleTexturesReadBackWithTheirShapesInTheirAlpha) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeEffectArt(dir.path(), error)) << error;
    const struct {
        const char* name;
        int size;
        int middleX, middleY;  // a point where the shape is dense
    } files[] = {{"Particles/Smoke.tga", kSmokeSize, kSmokeSize / 2, kSmokeSize / 2},
                 {"Particles/Flame.tga", kFlameAtlasSize, 16, 20},
                 {"Particles/Spark.tga", kSparkSize, kSparkSize / 2, kSparkSize / 2},
                 {"Particles/Rain.tga", kRainSize, kRainSize / 2, kRainSize * 7 / 8},
                 {"Particles/Ripple.tga", kRippleSize, kRippleSize / 2, kRippleSize / 10},
                 {"Particles/Trail.tga", kTrailSize, 0, kTrailSize / 2}};
    // Ties the table to the writer's list: a texture added there fails here until it has its own
    // row with a dense point.
    ASSERT_EQ(effectArtFileNames().size(), std::size(files));
    for (const auto& f : files) {
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(f.name).c_str(), bytes)) << f.name;
        Image* image = tgaImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr) << f.name;
        ASSERT_EQ(image->isValid(), 1) << f.name;
        EXPECT_EQ(image->width(), f.size) << f.name;
        EXPECT_EQ(image->height(), f.size) << f.name;
        EXPECT_EQ(image->bitsPerPixel(), 32) << f.name;
        // The limit leaves room for a faint edge: an alpha of 15 passes, 16 does not.
        EXPECT_LT(alphaAt(image, 0, 0), 16) << f.name << ": a clear corner";
        EXPECT_GT(alphaAt(image, f.middleX, f.middleY), 128) << f.name;
        image->release();
    }
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

// The trail's first and last columns match, so a ribbon that repeats it shows no seam.
TEST(EffectArtTest, TheTrailRepeatsAlongItsLength) {
    testkit::CountingMem mem;
    Image* image = makeTrail(kTrailSize);
    ASSERT_NE(image, nullptr);
    int worst = 0;
    // Keeps the largest alpha difference of any row, so one bad row is enough to fail and cannot
    // be averaged away.
    for (int y = 0; y < kTrailSize; ++y)
        worst = std::max(worst, std::abs(alphaAt(image, 0, y) - alphaAt(image, kTrailSize - 1, y)));
    EXPECT_LT(worst, 24);
    image->release();
}

TEST(EffectArtTest, FlameCellsBurnDownFromTheFirstToTheLast) {
    testkit::CountingMem mem;
    Image* image = makeFlameAtlas(kFlameAtlasSize);
    ASSERT_NE(image, nullptr);
    const int cell = kFlameAtlasSize / kFlameCells;
    // Sums the alpha of one cell. Frames run along a row and then down: with four cells a side,
    // frame 6 is column 2 of row 1.
    auto coverage = [&](int frame) {
        const int x0 = (frame % kFlameCells) * cell, y0 = (frame / kFlameCells) * cell;
        long sum = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) sum += alphaAt(image, x0 + x, y0 + y);
        return sum;
    };
    // The first cell must hold over one and a half times the last one's alpha. Multiplying before
    // dividing keeps the half: a last sum of 1001 gives 3003 / 2 = 1501.
    EXPECT_GT(coverage(0), coverage(15) * 3 / 2);
    // The last flame still has to draw something; an empty cell would pass the ratio above.
    EXPECT_GT(coverage(15), 0);
    image->release();
}

}  // namespace
