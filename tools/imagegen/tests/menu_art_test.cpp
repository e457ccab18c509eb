/*
 * Checks the menu pictures against the sizes, rectangles and colour key declared in the art
 * headers. One loop decodes each written file and branches on its name: hot-spot map, full
 * backgrounds, pulldown, and everything else as a cursor or wait frame. Hot spots are read as raw
 * palette indices through indexAt, visible pictures as colours through colorAt. The frames are
 * collected in two sets that are counted after the loop.
 */
#include "tools/imagegen/menu_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "tools/imagegen/sample_art.h"
#include "tools/imagegen/tests/art_readback.h"

namespace {

// Gives the stored byte without going through the palette, so it makes sense only at 8 bits per
// pixel. In the hot-spot map that byte is the button's number.
int indexAt(Image& image, int x, int y) { return image.pixels()[y * image.rowPitch() + x]; }

// Integer division rounds down, which still lands inside any rectangle at least one pixel wide:
// left 10 and right 11 give 10.
int centreX(const ArtRect& r) { return (r.left + r.right) / 2; }
int centreY(const ArtRect& r) { return (r.top + r.bottom) / 2; }

// The menus find their buttons through the hot-spot map and the rectangles the pictures share with
// the menu definitions; cursor frames and the pulldown's corners are keyed.
TEST(MenuArtTest, WrittenFilesReadBackAsTheMenusUseThem) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeMenuArt(dir.path(), error)) << error;
    // Sets of raw pixel data: a frame equal to an earlier one adds no entry and shows up as a
    // short count at the end.
    std::set<std::vector<uint8_t>> cursorPictures, waitPictures;
    for (const std::string& name : menuArtFileNames()) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(name).c_str(), bytes));
        Image* image = bmpImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->isValid(), 1);
        const int w = image->width(), h = image->height();
        if (name == "MainMenuHotSpots.bmp") {
            ASSERT_EQ(image->bitsPerPixel(), 8);
            EXPECT_EQ(w, kBackgroundWidth);
            EXPECT_EQ(indexAt(*image, centreX(kMainQuickButton), centreY(kMainQuickButton)), 1);
            EXPECT_EQ(indexAt(*image, centreX(kMainOptionsButton), centreY(kMainOptionsButton)), 6);
            // The right edge is exclusive: the column at right is already outside the button and
            // must read 0, the value for no button.
            EXPECT_EQ(indexAt(*image, kMainQuickButton.right, centreY(kMainQuickButton)), 0);
            EXPECT_EQ(indexAt(*image, 0, 0), 0);
        } else if (name == "MainMenu.bmp" || name == "OptionsPage.bmp") {
            EXPECT_EQ(image->bitsPerPixel(), 24);
            EXPECT_EQ(w, kBackgroundWidth);
            EXPECT_EQ(h, kBackgroundHeight);
            const ArtRect& button = name == "MainMenu.bmp" ? kMainQuickButton : kOptionsBackButton;
            // Compares the button's left edge with a pixel four columns outside it, on the same
            // row so that a background that changes with height does not matter.
            EXPECT_NE(colorAt(*image, button.left, centreY(button)),
                      colorAt(*image, button.left - 4, centreY(button)))
                << "the button's frame stands out";
        } else if (name == "QuickMenu.bmp") {
            ASSERT_EQ(image->bitsPerPixel(), 8);
            EXPECT_EQ(w, kQuickMenuWidth);
            EXPECT_EQ(h, kQuickMenuHeight);
            EXPECT_EQ(colorAt(*image, 0, 0), kColorKey);
            EXPECT_EQ(colorAt(*image, w - 1, h - 1), kColorKey);
            EXPECT_NE(colorAt(*image, w / 2, h / 4), kColorKey);
        } else {
            const bool cursor = name.rfind("Cursor", 0) == 0;
            EXPECT_EQ(w, cursor ? kCursorSize : kWaitSize);
            EXPECT_EQ(colorAt(*image, w - 1, 0), kColorKey);
            // Asks for more drawn pixels than the picture is wide, so a single line across it is
            // not enough: w pixels fill one row, one more needs a second.
            int drawn = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) drawn += colorAt(*image, x, y) != kColorKey ? 1 : 0;
            EXPECT_GT(drawn, w);
            (cursor ? cursorPictures : waitPictures)
                .emplace(image->pixels(), image->pixels() + image->dataSize());
        }
        image->release();
    }
    // Both counts depend on the frames being collected by name: a name starting with Cursor goes
    // to the first set, any other that reaches the last branch to the second.
    EXPECT_EQ(cursorPictures.size(), static_cast<size_t>(kCursorFrames));
    EXPECT_EQ(waitPictures.size(), static_cast<size_t>(kWaitFrames));
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
