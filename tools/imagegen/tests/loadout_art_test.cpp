#include "tools/imagegen/loadout_art.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "tools/imagegen/tests/art_readback.h"

namespace {

// Every loadout picture reads back in its size; the markers and patches have keyed corners, the
// loaded marker a filled centre, and the plan view's wings reach the tip distance and no further.
TEST(LoadoutArtTest, PicturesReadBackWithTheirKeysAndWingTips) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeLoadoutArt(dir.path(), error)) << error;
    struct Case {
        const char* name;
        int width, height;
        bool keyedCorner;
        int x, y;  // a pixel to look at
        bool keyedThere;
    } cases[] = {
        {"StationEmpty.bmp", kStationMarkerSize, kStationMarkerSize, true, 5, 5, true},
        {"StationLoaded.bmp", kStationMarkerSize, kStationMarkerSize, true, 5, 5, false},
        {"PatchBase.bmp", kPatchSize, kPatchSize, true, 24, 24, false},
        {"PatchNavy.bmp", kPatchSize, kPatchSize, true, 24, 24, false},
        {"SwiftLoadout.bmp", kLoadoutPictureWidth, kLoadoutPictureHeight, false, 240, 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(c.name).c_str(), bytes));
        Image* image = bmpImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_EQ(colorAt(*image, 0, 0) == 0xFF00FF, c.keyedCorner);
        EXPECT_EQ(colorAt(*image, c.x, c.y) == 0xFF00FF, c.keyedThere);
        if (std::string(c.name) == "SwiftLoadout.bmp") {
            const uint32_t panel = colorAt(*image, 2, 110);  // the panel darkens downwards: the same row
            EXPECT_NE(colorAt(*image, 240 + 195, 110), panel) << "a wing near its tip";
            EXPECT_EQ(colorAt(*image, 240 + 205, 110), panel) << "beyond the tip";
        }
        image->release();
    }
}

}  // namespace
