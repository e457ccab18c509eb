/*
 * Checks the sample menu's pictures after a round trip through files: the background, the popup
 * and the radar animation. The name list is tested first, then each file is decoded as BMP and
 * sent by name to its own checks, with any name not listed there treated as a radar frame. Colours
 * go through colorAt, so the paletted popup can be compared with kColorKey like any other picture.
 */
#include "tools/imagegen/sample_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "tools/imagegen/tests/art_readback.h"

namespace {

TEST(SampleArtTest, WrittenFilesReadBackWithTheirSizesAndKeyedEdges) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSampleArt(dir.path(), error)) << error;
    const std::vector<std::string> names = sampleArtFileNames();
    // Two single pictures plus the radar frames. The last name also fixes the numbering with two
    // digits and that the frames end the list.
    ASSERT_EQ(names.size(), 2u + kRadarFrames);
    EXPECT_EQ(names.back(), "Radar08.bmp");
    // Holds one copy of each different radar picture, so its size after the loop is the number of
    // distinct frames.
    std::set<std::vector<uint8_t>> radarPictures;
    for (const std::string& name : names) {
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(name).c_str(), bytes)) << name;
        Image* image = bmpImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->isValid(), 1) << name;
        const int w = image->width(), h = image->height();
        if (name == "MenuBackground.bmp") {
            EXPECT_EQ(w, kBackgroundWidth);
            EXPECT_EQ(h, kBackgroundHeight);
            EXPECT_EQ(image->bitsPerPixel(), 24);
            EXPECT_NE(colorAt(*image, 10, 10), colorAt(*image, 10, h - 10));  // sky above, fields below
        } else if (name == "Popup.bmp") {
            EXPECT_EQ(image->bitsPerPixel(), 8);
            EXPECT_EQ(w, kPopupWidth);
            EXPECT_EQ(h, kPopupHeight);
            for (int i = 0; i < 4; ++i) {  // the keyed margin on every side, and the round corners
                EXPECT_EQ(colorAt(*image, i, h / 2), kColorKey);
                EXPECT_EQ(colorAt(*image, w - 1 - i, h / 2), kColorKey);
                EXPECT_EQ(colorAt(*image, w / 2, i), kColorKey);
                EXPECT_EQ(colorAt(*image, w / 2, h - 1 - i), kColorKey);
            }
            // Lies outside the four-pixel margin tested above, on both axes, so it is keyed only
            // because the corner is rounded.
            EXPECT_EQ(colorAt(*image, 5, 5), kColorKey);
            EXPECT_NE(colorAt(*image, w / 2, h / 2), kColorKey);
            // On the middle row, 20 pixels in, the popup's body must have begun; this bounds how
            // wide the keyed margin may grow.
            EXPECT_NE(colorAt(*image, 20, h / 2), kColorKey);
        } else {
            EXPECT_EQ(w, kRadarSize);
            EXPECT_EQ(colorAt(*image, 0, 0), kColorKey);
            EXPECT_NE(colorAt(*image, w / 2, h / 2), kColorKey);
            radarPictures.emplace(image->pixels(), image->pixels() + image->dataSize());
        }
        image->release();
    }
    EXPECT_EQ(radarPictures.size(), static_cast<size_t>(kRadarFrames));  // every frame differs
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
