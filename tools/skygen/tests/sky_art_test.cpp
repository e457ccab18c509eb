/*
 * Checks the generated sky from three sides. The star file is written to a temporary folder, read
 * back, decoded, and counted by class, hemisphere and brightness. Textures are made in memory by
 * name, and their size, depth and alpha are inspected. The last test writes the whole set into two
 * folders and compares the files byte for byte.
 */
#include "tools/skygen/sky_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "world/terrainfiles/byte_stream.h"

namespace {

TEST(SkyArtTest, TheStarFileHoldsStarsOfEveryClassOverTheWholeSky) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(skygen::writeSkyFiles(dir.path(), error)) << error;
    std::string bytes;
    ASSERT_TRUE(plat::os::readWholeFile(dir.file("Sky/Stars.dat").c_str(), bytes));
    // Four bytes come before the 16-byte star records, so the size alone shows a missing or extra
    // star.
    ASSERT_EQ(bytes.size(), 4u + 16u * skygen::kStarCount);
    StarList stars;
    SpanReader in(bytes.data(), static_cast<int64_t>(bytes.size()));
    ASSERT_EQ(stars.decode(in), skygen::kStarCount);
    int perClass[kStarClassCount] = {};
    int north = 0, bright = 0;
    for (int i = 0; i < stars.count(); ++i) {
        const Star& s = stars.stars()[i];
        ++perClass[s.colorClass];
        EXPECT_GE(s.longitude, 0.0f);
        EXPECT_LT(s.longitude, 360.0f);
        EXPECT_LE(std::fabs(s.latitude), 90.0f);
        north += s.latitude > 0.0f;
        bright += s.magnitude < 1.0f;
    }
    for (int c = 0; c < kStarClassCount; ++c)
        EXPECT_EQ(perClass[c], skygen::kStarsPerClass) << kStarClasses[c];
    // The split may stray from one half by an eighth of all stars, so between 3/8 and 5/8 of them
    // must lie north.
    EXPECT_NEAR(north, skygen::kStarCount / 2, skygen::kStarCount / 8) << "both hemispheres";
    EXPECT_GT(bright, 5);
    EXPECT_LT(bright, skygen::kStarCount / 3) << "few bright, many faint";
}

TEST(SkyArtTest, EveryTextureIsA32BitImageWithSeeThroughAndSolidPixelsWhereItShould) {
    testkit::CountingMem mem;
    const std::vector<std::string> names = skygen::skyFileNames();
    ASSERT_EQ(names.front(), "Sky/Stars.dat");
    for (size_t i = 1; i < names.size(); ++i) {
        Image* image = skygen::makeSkyTexture(names[i]);
        ASSERT_NE(image, nullptr) << names[i];
        ASSERT_EQ(image->isValid(), 1) << names[i];
        EXPECT_EQ(image->bitsPerPixel(), 32) << names[i];
        EXPECT_GE(image->width(), 16) << names[i];
        const int w = image->width();
        // Row and column both come from the width, so this is the middle only of a square image;
        // it is read just for the sprites below. A pixel has four bytes, with alpha at index 3.
        const uint8_t* centre = image->pixels() + (w / 2) * image->rowPitch() + (w / 2) * 4;
        const uint8_t* corner = image->pixels();
        const bool sprite =
            (names[i].find("Sun") != std::string::npos && names[i].find("Flare") == std::string::npos) ||
            names[i] == "Sky/Star.tga" || names[i] == "Sky/Moon.tga";
        if (sprite) {
            EXPECT_EQ(centre[3], 255) << names[i] << ": a solid middle";
            EXPECT_LT(corner[3], 64) << names[i] << ": see-through corners";
        }
        // The caller owns the image; without this release the live block count at the end would
        // not be zero.
        image->release();
    }
    EXPECT_EQ(skygen::makeSkyTexture("Sky/Nothing.tga"), nullptr);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST(SkyArtTest, TheSameBytesOnEveryRun) {
    testkit::CountingMem mem;
    testkit::TempDir a, b;
    std::string error;
    ASSERT_TRUE(skygen::writeSkyFiles(a.path(), error)) << error;
    ASSERT_TRUE(skygen::writeSkyFiles(b.path(), error)) << error;
    for (const std::string& name : skygen::skyFileNames()) EXPECT_EQ(a.read(name), b.read(name)) << name;
}

}  // namespace
