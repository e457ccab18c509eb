/*
 * Tests three groups of pictures, each with its own writer: radar scopes and symbols, the HUD box,
 * and the warning and icon pictures. All are written to a temporary folder and decoded as TGA. In
 * the first and last groups the position in the name list decides whether a picture is an opaque
 * 24-bit face or a 32-bit symbol, so the order of those lists matters. Their pixels are copied out
 * before the image is released and compared in pairs at the end.
 */
#include "tools/imagegen/radar_art.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// Scopes are opaque 128-pixel faces; symbols are 64-pixel pictures, clear in their corners and
// opaque where they are drawn, and no two are alike.
TEST(RadarArtTest, WrittenFilesReadBackAsScopesAndSymbols) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeRadarArt(dir.path(), error)) << error;
    const std::vector<std::string> names = radarArtFileNames();
    ASSERT_EQ(names.size(), 9u);
    std::vector<std::string> pixels;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(names[i]).c_str(), bytes)) << names[i];
        Image* image = tgaImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr) << names[i];
        ASSERT_EQ(image->isValid(), 1) << names[i];
        // The first three names must be the scopes. Moving one in the list changes the size and
        // depth expected here.
        const bool scope = i < 3;
        const int size = scope ? kRadarScopeSize : kRadarSymbolSize;
        EXPECT_EQ(image->width(), size) << names[i];
        EXPECT_EQ(image->height(), size) << names[i];
        EXPECT_EQ(image->bitsPerPixel(), scope ? 24 : 32) << names[i];
        // Only 32-bit pictures have alpha. In a 24-bit scope byte 3 is already the first byte of
        // the second pixel.
        if (!scope) {
            EXPECT_EQ(image->pixels()[3], 0) << names[i] << ": clear corner";
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    opaque += image->pixels()[y * image->rowPitch() + x * 4 + 3] == 255;
            EXPECT_GT(opaque, 10) << names[i];
        }
        // Holds the whole pixel buffer, row padding included. Pictures of different sizes differ
        // by length alone: 128 x 128 at 3 bytes is 49152, 64 x 64 at 4 bytes is 16384.
        pixels.emplace_back(reinterpret_cast<const char*>(image->pixels()),
                            static_cast<size_t>(image->rowPitch()) * image->height());
        image->release();
    }
    // Nine pictures make 36 pairs, and a failure names both files of the pair.
    for (size_t i = 0; i < pixels.size(); ++i)
        for (size_t j = i + 1; j < pixels.size(); ++j)
            EXPECT_NE(pixels[i], pixels[j]) << names[i] << " " << names[j];
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

// The info box background: half clear inside, more opaque on its frame.
TEST(RadarArtTest, TheHudBoxIsAHalfClearPanelWithAFrame) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeHudArt(dir.path(), error)) << error;
    std::string bytes;
    ASSERT_TRUE(plat::os::readWholeFile(dir.file("HudBox.tga").c_str(), bytes));
    Image* image = tgaImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), kHudBoxWidth);
    EXPECT_EQ(image->height(), kHudBoxHeight);
    EXPECT_EQ(image->bitsPerPixel(), 32);
    const uint8_t* p = image->pixels();
    const int pitch = image->rowPitch();
    // The top left pixel lies on the frame. The middle one is found by whole rows of pitch bytes,
    // then 4 bytes per column, then 3 more to its alpha.
    const uint8_t corner = p[3], middle = p[(kHudBoxHeight / 2) * pitch + (kHudBoxWidth / 2) * 4 + 3];
    // Together the three checks order the alphas as 0 < middle < corner: the panel lets the scene
    // through, yet is not fully clear, and the frame covers more than it does.
    EXPECT_GT(corner, middle);
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 255);
    image->release();
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace

namespace {

// The warning receiver's and the icon display's faces are opaque squares of their size; symbols and
// icons are clear in their corners with drawn pixels, and no two pictures are alike.
TEST(RadarArtTest, WarningAndIconPicturesReadBack) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeWarningArt(dir.path(), error)) << error;
    const std::vector<std::string> names = warningArtFileNames();
    ASSERT_EQ(names.size(), 12u);
    std::vector<std::string> pixels;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(names[i]).c_str(), bytes)) << names[i];
        Image* image = tgaImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr) << names[i];
        // Entry 0 is the warning receiver's face and entry 7 the icon display's; the other ten are
        // symbols and icons. Inserting a name before either one shifts these positions.
        const bool face = i == 0 || i == 7;
        // The two faces differ in their size constants: entry 7 uses the radar scope's, not the
        // warning scope's.
        const int size = i == 0 ? kWarningScopeSize : (i == 7 ? kRadarScopeSize : kWarningSymbolSize);
        EXPECT_EQ(image->width(), size) << names[i];
        EXPECT_EQ(image->bitsPerPixel(), face ? 24 : 32) << names[i];
        // Faces carry no alpha at 24 bits, so the corner and the solid pixels are checked for the
        // other pictures only.
        if (!face) {
            EXPECT_EQ(image->pixels()[3], 0) << names[i];
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    opaque += image->pixels()[y * image->rowPitch() + x * 4 + 3] == 255;
            EXPECT_GT(opaque, 10) << names[i];
        }
        pixels.emplace_back(reinterpret_cast<const char*>(image->pixels()),
                            static_cast<size_t>(image->rowPitch()) * image->height());
        image->release();
    }
    // Every picture against each later one, 66 pairs for 12 names, faces included.
    for (size_t i = 0; i < pixels.size(); ++i)
        for (size_t j = i + 1; j < pixels.size(); ++j)
            EXPECT_NE(pixels[i], pixels[j]) << names[i] << " " << names[j];
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
