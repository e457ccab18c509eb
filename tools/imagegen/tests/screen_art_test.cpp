/*
 * Writes the screens' pictures to a temporary folder and decodes each as BMP. The system menu is
 * the one paletted picture and has its own checks of rows, divider and corner; the others must be
 * 24-bit and 800 x 600. Whole file contents are gathered in a set, whose size after the loop shows
 * whether two pictures came out the same.
 */
#include "tools/imagegen/screen_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "tools/imagegen/sample_art.h"
#include "tools/imagegen/tests/art_readback.h"

namespace {

// The screens' pictures have the sizes their menus expect; the system menu's rows are the 40-pixel
// rows of its items, its corners keyed; the pictures differ from each other.
TEST(ScreenArtTest, WrittenFilesReadBackAsTheScreensUseThem) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeScreenArt(dir.path(), error)) << error;
    std::set<std::string> contents;
    for (const std::string& name : screenArtFileNames()) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(name).c_str(), bytes));
        contents.insert(bytes);
        Image* image = bmpImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->isValid(), 1);
        if (name == "SystemMenu.bmp") {
            ASSERT_EQ(image->bitsPerPixel(), 8);
            EXPECT_EQ(image->width(), kSystemMenuWidth);
            // Six rows of 40 pixels, 240 in all.
            EXPECT_EQ(image->height(), kSystemMenuRowHeight * kSystemMenuRows);
            EXPECT_EQ(colorAt(*image, 0, 0), kColorKey);
            EXPECT_NE(colorAt(*image, 110, 20), kColorKey);
            EXPECT_NE(colorAt(*image, 110, 20), colorAt(*image, 110, 60)) << "rows alternate";
            EXPECT_NE(colorAt(*image, 110, 40), colorAt(*image, 110, 39)) << "a divider between rows";
        } else {
            EXPECT_EQ(image->bitsPerPixel(), 24);
            EXPECT_EQ(image->width(), 800);
            EXPECT_EQ(image->height(), 600);
        }
        image->release();
    }
    EXPECT_EQ(contents.size(), screenArtFileNames().size());
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
