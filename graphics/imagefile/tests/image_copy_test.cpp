/*
 * Checks the pixel copies between images and caller-owned buffers, in both directions, against
 * hand-worked bytes. Images come from the create functions, get known pixels written straight into
 * their memory, and are then copied through the common Image interface, so BMP and TGA share the
 * same tables. A copy answers 1 or 0, and refusals are also checked through the lines collected in
 * the fixture's log. The holders release the images at the end of each scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/imagefile/tests/image_fixtures.h"

namespace imagetest {
namespace {

using ImageCopyTest = ImageTest;

// Each case converts one pixel through 8-bit channels and cuts it down to the destination masks.
// For 565, 0x00FF8040 becomes (31 << 11) | (32 << 5) | 8 = 0xFC08, stored low byte first as 08 FC.
TEST_F(ImageCopyTest, CopyToBufferConvertsEachPixelForTheDestinationDepth) {
    // A 24-bit BMP, an 8-bit BMP and TGAs of each depth, each with one known pixel at (1, 0).
    ImageHolder bmp24(bmpImageCreate(3, 2, 24));
    uint8_t* p = bmp24->pixels() + 3;
    p[0] = 0x40, p[1] = 0x80, p[2] = 0xFF;  // blue, green, red: 0x00FF8040

    ImageHolder bmp8(bmpImageCreate(3, 2, 8));
    bmp8->pixels()[1] = 0x25;  // colour cube: blue 85, green 36, red 36
    ImageHolder tga16(tgaImageCreate(3, 2, 16));
    // The pixel reads as 0xFC1F. Five full bits widen to 0xF8, not 0xFF, because the low three
    // bits stay zero; the alpha bit is dropped on the way out.
    tga16->pixels()[2] = 0x1F, tga16->pixels()[3] = 0xFC;  // A1R5G5B5 with alpha: red and blue full
    ImageHolder tga32(tgaImageCreate(3, 2, 32));
    tga32->pixels()[4] = 0x40, tga32->pixels()[5] = 0x80, tga32->pixels()[6] = 0xFF,
    tga32->pixels()[7] = 0x7F;

    struct Case {
        const char* what;
        Image* image;
        int destinationCode;
        std::vector<uint8_t> pixel;  // the bytes written for pixel (1, 0)
    };
    const Case cases[] = {
        {"bmp24 to 565", bmp24.image, 5, {0x08, 0xFC}},
        {"bmp24 to 24", bmp24.image, 9, {0x40, 0x80, 0xFF}},
        {"bmp24 to 32", bmp24.image, 10, {0x40, 0x80, 0xFF, 0x00}},
        {"bmp8 to 32", bmp8.image, 10, {85, 36, 36, 0}},
        {"bmp8 to 24", bmp8.image, 9, {85, 36, 36}},
        {"bmp8 to 1555", bmp8.image, 6, {0x8A, 0x10}},  // (4 << 10) | (4 << 5) | 10
        {"tga16 to 32", tga16.image, 10, {0xF8, 0x00, 0xF8, 0x00}},
        {"tga16 to 565", tga16.image, 5, {0x1F, 0xF8}},
        {"tga32 to 24", tga32.image, 9, {0x40, 0x80, 0xFF}},
        {"tga32 to 4444", tga32.image, 7, {0x84, 0x0F}},
    };
    for (const Case& c : cases) {
        const PixelFormatDescriptor d = formatOf(c.destinationCode);
        const int bytes = d.bitsPerPixel / 8;
        // The filler makes an unwritten byte visible: where a 32-bit case expects a final 0,
        // finding 0xCD would mean that the copy skipped the fourth byte. The 8 extra bytes are the
        // 4-byte gaps after the two rows.
        std::vector<uint8_t> out(static_cast<size_t>(2 * 3 * bytes + 8), 0xCD);
        ASSERT_EQ(c.image->copyToBuffer(out.data(), 3 * bytes + 4, d), 1) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + bytes, out.begin() + 2 * bytes), c.pixel) << c.what;
    }
    std::vector<uint8_t> out(16, 0xCD);
    // Only the bit count is set. A paletted image passes its index through to an 8-bit buffer, so
    // no masks are needed.
    PixelFormatDescriptor eight{};
    eight.bitsPerPixel = 8;
    ASSERT_EQ(bmp8->copyToBuffer(out.data(), 3, eight), 1);
    EXPECT_EQ(out[1], 0x25) << "paletted to 8 bits: the index";

    struct Refusal {
        Image* image;
        int bits;
    };
    // An 8-bit destination is open to the paletted image only, since the others have no index to
    // give; 12 bits fits no layout at all.
    for (const Refusal& r : {Refusal{bmp24.image, 8}, Refusal{tga32.image, 8}, Refusal{bmp8.image, 12}}) {
        // The log is emptied per case so that the comparison below proves exactly one line was
        // written.
        log.lines.clear();
        PixelFormatDescriptor d{};
        d.bitsPerPixel = r.bits;
        EXPECT_EQ(r.image->copyToBuffer(out.data(), 16, d), 0);
        EXPECT_EQ(log.lines, std::vector<std::string>{"...buffer color depth of " + std::to_string(r.bits) +
                                                      " is unsupported!"});
    }
}

TEST_F(ImageCopyTest, SourceRectangleIsClippedAndLandsAtTheDestinationPoint) {
    ImageHolder image(tgaImageCreate(3, 2, 32));
    // Every pixel gets a different nonzero value with a zero top byte, so a 32-bit copy leaves it
    // unchanged and 0 in the destination can only mean untouched.
    for (int i = 0; i < 6; ++i) reinterpret_cast<uint32_t*>(image->pixels())[i] = 0x010101u * (i + 1);
    const PixelFormatDescriptor argb = formatOf(10);
    struct Case {
        const char* what;
        ImageRect rect;
        ImagePoint point;
        std::vector<uint32_t> expected;  // a 4 x 3 destination, 0 = untouched
    };
    const uint32_t a = 0x010101, b = 2 * a, c = 3 * a, d = 4 * a, e = 5 * a, f = 6 * a;
    // Right and bottom are exclusive. In the second case the rectangle shrinks to columns 1 and 2
    // of both rows, and b lands at (1, 1), element 1 * 4 + 1 = 5. Clipping at the left or top does
    // not move the destination point: a still lands at (3, 2), element 11. A rectangle with
    // nothing left counts as success.
    const Case cases[] = {
        {"whole", {0, 0, 3, 2}, {0, 0}, {a, b, c, 0, d, e, f, 0, 0, 0, 0, 0}},
        {"clipped right and bottom", {1, 0, 5, 9}, {1, 1}, {0, 0, 0, 0, 0, b, c, 0, 0, e, f, 0}},
        {"clipped left and top", {-2, -1, 1, 1}, {3, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, a}},
        {"empty", {2, 1, 2, 2}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"outside", {3, 0, 6, 2}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& cs : cases) {
        std::vector<uint32_t> out(12, 0);
        EXPECT_EQ(image->copyRectToBuffer(out.data(), 16, argb, &cs.rect, &cs.point), 1) << cs.what;
        EXPECT_EQ(out, cs.expected) << cs.what;
    }
}

TEST_F(ImageCopyTest, CopyFromBufferFillsTheWholeImage) {
    // Two rows of two source pixels, rows 4 bytes longer than needed.
    const uint32_t argb[] = {0x80FF8040, 0x00010203, 0xDEAD, 0x00102030, 0x00FFFFFF, 0xBEEF};
    const uint16_t rgb565[] = {0xFC08, 0x0000, 0xFFFF, 0xFFFF, 0xF800, 0xFFFF};
    const uint8_t rgb24[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};

    ImageHolder bmp(bmpImageCreate(2, 2, 24));
    ASSERT_EQ(bmp->copyFromBuffer(argb, 12, formatOf(10)), 1);
    // The pointer is taken once and read after each later copy, so the copies must write into the
    // existing pixel memory.
    const uint8_t* px = bmp->pixels();  // pitch 8
    EXPECT_EQ(std::vector<uint8_t>(px, px + 6), (std::vector<uint8_t>{0x40, 0x80, 0xFF, 0x03, 0x02, 0x01}));
    EXPECT_EQ(std::vector<uint8_t>(px + 8, px + 14),
              (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF}));
    ASSERT_EQ(bmp->copyFromBuffer(rgb565, 6, formatOf(5)), 1);
    // 0xFC08 widens to red 0xF8, green 0x80 and blue 0x40; the red of 0xFF lost its low bits in
    // the 565 source.
    EXPECT_EQ(std::vector<uint8_t>(px, px + 6), (std::vector<uint8_t>{0x40, 0x80, 0xF8, 0, 0, 0}));
    ASSERT_EQ(bmp->copyFromBuffer(rgb24, 8, formatOf(9)), 1);
    EXPECT_EQ(std::vector<uint8_t>(px + 8, px + 14), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));

    ImageHolder tga(tgaImageCreate(2, 2, 16));
    ASSERT_EQ(tga->copyFromBuffer(argb, 12, formatOf(10)), 1);
    const auto* t = reinterpret_cast<const uint16_t*>(tga->pixels());
    EXPECT_EQ(t[0], 0x7E08);  // A1R5G5B5 of 0xFF8040; the source alpha is not carried
    EXPECT_EQ(t[3], 0x7FFF);
    std::vector<uint8_t> before(tga->pixels(), tga->pixels() + tga->dataSize());
    // The two kinds differ here: a TGA accepts an 8-bit source as a successful copy of nothing,
    // while the BMP at the end of this test refuses it and logs a line.
    PixelFormatDescriptor eight{};
    eight.bitsPerPixel = 8;
    EXPECT_EQ(tga->copyFromBuffer(rgb24, 8, eight), 1) << "other depths change nothing";
    EXPECT_EQ(std::vector<uint8_t>(tga->pixels(), tga->pixels() + tga->dataSize()), before);
    EXPECT_TRUE(log.lines.empty());

    ImageHolder bmp8(bmpImageCreate(2, 2, 8));
    EXPECT_EQ(bmp8->copyFromBuffer(argb, 12, formatOf(10)), 0);
    EXPECT_TRUE(log.contains("...copying to 8 bit .bmp is not supported!!"));
    EXPECT_EQ(bmp->copyFromBuffer(rgb24, 8, eight), 0);
    EXPECT_TRUE(log.contains("...buffer color depth of 8 is unsupported!"));
}

TEST_F(ImageCopyTest, ImagesWithoutPixelsRefuseEveryCopy) {
    // Neither depth can be created, yet the create functions still return an object. It has no
    // pixels, and each operation on it must answer 0 instead of touching memory.
    ImageHolder bmp(bmpImageCreate(2, 2, 16));
    ImageHolder tga(tgaImageCreate(2, 2, 8));
    uint8_t buffer[64] = {};
    const PixelFormatDescriptor argb = formatOf(10);
    for (Image* image : {bmp.image, tga.image}) {
        EXPECT_EQ(image->copyToBuffer(buffer, 8, argb), 0);
        EXPECT_EQ(image->copyFromBuffer(buffer, 8, argb), 0);
        EXPECT_EQ(image->copyPixels(buffer), 0);
        EXPECT_EQ(image->save(files, "x"), 0);
    }
    EXPECT_TRUE(log.contains("...invalid .bmp file!"));
    EXPECT_TRUE(log.contains("...invalid .tga file!"));

    ImageHolder good(tgaImageCreate(2, 1, 24));
    // The last of the 6 bytes is marked, so finding it in the buffer shows that the copy reached
    // the end of the data.
    good->pixels()[5] = 9;
    EXPECT_EQ(good->copyPixels(buffer), 1);
    EXPECT_EQ(buffer[5], 9);
}

}  // namespace
}  // namespace imagetest
