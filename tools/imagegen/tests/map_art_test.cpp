/*
 * Round trip of the map symbols: written to a folder, decoded as 32-bit TGA, checked one by one
 * for size, a clear corner and enough solid pixels. The loop also keeps a copy of every symbol's
 * pixels, and the last step compares these copies in pairs.
 */
#include "tools/imagegen/map_art.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// Seven 16-pixel symbols with alpha, clear in their corners, drawn somewhere, no two alike.
TEST(MapArtTest, WrittenFilesReadBackAsDistinctSymbols) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeMapArt(dir.path(), error)) << error;
    const std::vector<std::string> names = mapArtFileNames();
    ASSERT_EQ(names.size(), 7u);
    std::vector<std::string> pixels;
    for (const std::string& name : names) {
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(name).c_str(), bytes)) << name;
        Image* image = tgaImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->width(), kMapSymbolSize) << name;
        EXPECT_EQ(image->bitsPerPixel(), 32) << name;
        EXPECT_EQ(image->pixels()[3], 0) << name << ": clear corner";
        // Counts only pixels with full alpha; the half-clear ones of a soft edge add nothing.
        int opaque = 0;
        for (int y = 0; y < kMapSymbolSize; ++y)
            for (int x = 0; x < kMapSymbolSize; ++x)
                opaque += image->pixels()[y * image->rowPitch() + x * 4 + 3] == 255;
        EXPECT_GT(opaque, 8) << name;
        // Copied because the image is released at the end of this pass, while the comparison runs
        // after the loop. The cast comes before the product so that it is computed as size_t.
        pixels.emplace_back(reinterpret_cast<const char*>(image->pixels()),
                            static_cast<size_t>(image->rowPitch()) * image->height());
        image->release();
    }
    // Starting j after i takes each pair once and never a symbol with itself: 21 comparisons for 7
    // symbols.
    for (size_t i = 0; i < pixels.size(); ++i)
        for (size_t j = i + 1; j < pixels.size(); ++j)
            EXPECT_NE(pixels[i], pixels[j]) << names[i] << " " << names[j];
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
