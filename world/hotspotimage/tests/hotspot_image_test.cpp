// The 8-bit image reader: row padding, sampling, refused files with their log lines, and a pass of
// mutated files, all read through the host core's file manager.
#include "world/hotspotimage/hotspot_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes little-endian over bytes that must already exist; it does not grow the buffer.
void put32(Bytes& b, size_t at, int32_t v) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    std::memcpy(b.data() + at, bytes, 4);
}

// A bitmap file: headers, `colours` palette entries, rows bottom first padded with 0xEE. The pixel
// of column c, row r counted from the top is pixel(c, r).
struct BmpLayout {
    int32_t width = 3;
    int32_t height = 3;
    int bits = 8;
    int32_t infoSize = 40;
    int32_t compression = 0;
    int colours = 256;
};

Bytes makeBmp(const BmpLayout& s, int (*pixel)(int c, int r)) {
    // Counts bytes, not pixels: 3 pixels of 24 bits take 9 bytes, padded to 12.
    const int32_t stride = (s.width * (s.bits / 8) + 3) & ~3;
    // With 256 colours the pixels start at 14 + 40 + 1024 = 1078.
    const int32_t offset = 14 + 40 + 4 * s.colours;
    Bytes b(static_cast<size_t>(offset), 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, offset);
    put32(b, 14, s.infoSize);
    put32(b, 18, s.width);
    put32(b, 22, s.height);
    b[26] = 1;
    b[28] = static_cast<uint8_t>(s.bits);
    put32(b, 30, s.compression);
    for (int i = 0; i < s.colours; ++i) b[54 + 4 * i] = static_cast<uint8_t>(i);
    // A negative height goes into the header as given, but the rows are still written, so the file
    // is complete and the height alone is unusual.
    const int32_t rows = s.height < 0 ? -s.height : s.height;
    for (int32_t stored = 0; stored < rows; ++stored) {
        const int r = rows - 1 - stored;  // stored bottom row first
        for (int32_t x = 0; x < stride; ++x)
            b.push_back(x < s.width * (s.bits / 8) ? static_cast<uint8_t>(pixel(x, r)) : 0xEE);
    }
    // The file size is known once the rows are in place, so this field is filled last.
    put32(b, 2, static_cast<int32_t>(b.size()));
    return b;
}

// The tens digit is the row and the units digit the column. In the 3 x 3 and 5 x 2 images the
// values are distinct and at most 22, so none can be taken for the padding byte 0xEE.
int grid(int c, int r) { return 10 * r + c; }

// Each test writes its bytes to a real file in a temporary folder and loads it through the file
// manager. The member dir refers into core and so must be declared after it.
class HotSpotImageTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Freed before the count below, or the pixels of a test's last image would show up as a
        // live block.
        hotSpotImageFree(&image);
        EXPECT_EQ(mem.liveBlocks(), 0u);
        EXPECT_EQ(fileManager().openFileCount(), 0) << "the file is closed in every case";
    }
    int load(const Bytes& file) {
        dir.write("Map.bmp", std::string(file.begin(), file.end()));
        // Cleared so that a later check of the log sees the lines of this load alone.
        log.lines.clear();
        return hotSpotImageLoad(&image, "Map.bmp");
    }
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::TempDir& dir = core.dir;
    HotSpotImage image;
};

TEST_F(HotSpotImageTest, RowsKeepTheirPaddingAndSamplesRoundToTheNearestPixel) {
    // Width 5 gives a stride of 8, so each stored row ends in three padding bytes.
    BmpLayout five;
    five.width = 5;
    five.height = 2;
    ASSERT_EQ(load(makeBmp(five, grid)), 1);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.stride, 8);
    // u = 1 is the last column; v = 1 the first row stored (the bottom one), v = 0 the top one.
    EXPECT_EQ(hotSpotImageSample(&image, 1.0f, 1.0f), grid(4, 1));
    EXPECT_EQ(hotSpotImageSample(&image, 0.0f, 0.0f), grid(0, 0));
    EXPECT_EQ(hotSpotImageSample(&image, 0.125f, 0.0f), grid(1, 0));  // 4 x 0.125 = 0.5 rounds up
    // 4 x 0.124 = 0.496 rounds down to column 0, and with two rows 0.49 rounds to row 0; the next
    // line moves v to 0.5, which rounds up to row 1.
    EXPECT_EQ(hotSpotImageSample(&image, 0.124f, 0.49f), grid(0, 0));
    EXPECT_EQ(hotSpotImageSample(&image, 0.124f, 0.5f), grid(0, 1));
    // Sweeps the unit square finely enough to reach each column and both rows; a wrong stride or
    // column would bring up a padding byte.
    for (float u = 0.0f; u <= 1.0f; u += 0.01f)
        for (float v = 0.0f; v <= 1.0f; v += 0.05f) EXPECT_NE(hotSpotImageSample(&image, u, v), 0xEE);

    // Loads over an image that still holds pixels, so the block count in TearDown also shows that
    // the old ones were released.
    ASSERT_EQ(load(makeBmp(BmpLayout{}, grid)), 1);
    EXPECT_EQ(hotSpotImageSample(&image, 0.5f, 0.5f), grid(1, 1));  // the middle of a 3 x 3 image
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // On a side of 3, -0.3 scales to -0.6 and rounds to -1, and 1.3 scales to 2.6 and rounds to 3,
    // both outside 0 to 2. A nearer value such as -0.2 would round back to 0.
    for (float u : {-0.3f, 1.3f, nan, std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(hotSpotImageSample(&image, u, 0.5f), -1) << u;
        EXPECT_EQ(hotSpotImageSample(&image, 0.5f, u), -1) << u;
    }
    // A small palette: the pixels are found at the offset the header gives.
    BmpLayout sixteen;
    // The pixels now start at 118 instead of 1078.
    sixteen.colours = 16;
    ASSERT_EQ(load(makeBmp(sixteen, grid)), 1);
    EXPECT_EQ(hotSpotImageSample(&image, 0.0f, 1.0f), grid(0, 2));
    hotSpotImageFree(&image);
    EXPECT_EQ(hotSpotImageSample(&image, 0.5f, 0.5f), -1);
}

TEST_F(HotSpotImageTest, FilesThatAreNotPlainEightBitImagesAreRefused) {
    struct Case {
        const char* what;
        Bytes file;
        const char* line;
    };
    // Starts from a layout that loads and changes what the case is about, so the refusal can be
    // put down to that change.
    auto with = [](void (*edit)(BmpLayout&)) {
        BmpLayout s;
        edit(s);
        return makeBmp(s, grid);
    };
    // 1078 bytes of headers and palette and 12 of pixels, 1090 in all. An offset of 5000 lies past
    // that, and 30 lies inside the 54 header bytes.
    Bytes good = makeBmp(BmpLayout{}, grid);
    Bytes offsetBeyond = good;
    put32(offsetBeyond, 10, 5000);
    Bytes offsetInHeader = good;
    put32(offsetInHeader, 10, 30);
    // The cases keep pointers into this string, so it must outlive them.
    const std::string info = "...error reading HotSpot Image file info!";
    // The cut lengths pick the read that fails: 9 bytes end inside the file header, 40 inside the
    // information header and 300 inside the palette. With the offset beyond the file the palette
    // read is capped at 1024 bytes and succeeds, so the refusal comes at the seek.
    const Case cases[] = {
        {"24 bits", with([](BmpLayout& s) { s.bits = 24; }), "...HotSpot Image is 24-bit, it must be 8-bit!"},
        {"a larger header", with([](BmpLayout& s) { s.infoSize = 108; }), info.c_str()},
        {"run-length compressed", with([](BmpLayout& s) { s.compression = 1; }), info.c_str()},
        {"top-down rows", with([](BmpLayout& s) { s.height = -3; }), info.c_str()},
        {"width 0", with([](BmpLayout& s) { s.width = 0; }), info.c_str()},
        {"too wide", with([](BmpLayout& s) {
             s.width = 20000;
             s.height = 1;
         }),
         info.c_str()},
        {"pixel offset inside the headers", offsetInHeader, info.c_str()},
        {"pixel offset beyond the file", offsetBeyond, "...error reading HotSpot Image file!"},
        {"pixel rows cut short", Bytes(good.begin(), good.end() - 1), "...error reading HotSpot Image file!"},
        {"palette cut short", Bytes(good.begin(), good.begin() + 300),
         "...error reading HotSpot Image file palette!"},
        {"information header cut short", Bytes(good.begin(), good.begin() + 40),
         "...error reading HotSpot Image file info!"},
        {"file header cut short", Bytes(good.begin(), good.begin() + 9),
         "...error reading HotSpot Image file header!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.file), 0);
        EXPECT_TRUE(log.contains(c.line)) << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(hotSpotImageSample(&image, 0.5f, 0.5f), -1);
    }
    log.lines.clear();
    EXPECT_EQ(hotSpotImageLoad(&image, "Missing.bmp"), 0);
    EXPECT_TRUE(log.contains("...unable to open HotSpot Image file Missing.bmp!"));
    // No memory for the pixels (the file manager's own blocks still come).
    struct NoPixelMem final : MemInterface {
        // The pixel block is recognised by its size: 3 rows of stride 4 make 12 bytes.
        void* memAllocate(size_t size, int, int, const char*) override {
            return size == 12 ? nullptr : std::malloc(size);
        }
        void memFree(void* block) override { std::free(block); }
        void memFreeOwner(const char*) override {}
        void memCompactMemory() override {}
        void memReport(const char*) override {}
    } noPixels;
    // The image is empty here, so the load has no block of the counting allocator to release
    // through this one. The counting allocator goes back in before TearDown looks at it.
    moduleGlobals().mem = &noPixels;
    EXPECT_EQ(load(good), 0);
    moduleGlobals().mem = &mem;
    EXPECT_TRUE(log.contains("...unable to allocate memory for HotSpot Image file Map.bmp, size = 12!"));
}

TEST_F(HotSpotImageTest, MutatedFilesNeverReadOutsideTheirBuffers) {
    const Bytes good = makeBmp(BmpLayout{}, grid);
    // A fixed seed makes each run mutate the files alike, so a failing round can be repeated.
    uint32_t seed = 99;
    // Unsigned arithmetic wraps, which the generator relies on. Its low bits repeat after few
    // steps, so positions and new bytes are taken from higher bits.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 800; ++round) {
        Bytes file = good;
        // One to four edits a file; they stop early once a cut has left it empty.
        for (int e = 0, n = 1 + static_cast<int>(next() % 4); e < n && !file.empty(); ++e) {
            const uint32_t r = next();
            // About one edit in five cuts the file to a length from 0 up to its present size. Of
            // the others, an odd r stays within the first 58 bytes: the 54 of the headers and the
            // first palette entry.
            if (r % 5 == 0)
                file.resize((r >> 8) % (file.size() + 1));
            else  // mostly the headers, where the sizes live
                file[(r >> 8) % std::min<size_t>(file.size(), r % 2 ? 58 : file.size())] =
                    static_cast<uint8_t>(next() >> 24);
        }
        // A mutated file may still load. Its sides are then at least 1 and the points lie within
        // the unit square, so a sample of -1 would be wrong. Steps of 0.25 are exact in a float,
        // so the far edge at 1.0 is sampled too.
        if (load(file)) {
            for (float u = 0.0f; u <= 1.0f; u += 0.25f)
                for (float v = 0.0f; v <= 1.0f; v += 0.25f) EXPECT_GE(hotSpotImageSample(&image, u, v), 0);
        }
        hotSpotImageFree(&image);
    }
}

}  // namespace
