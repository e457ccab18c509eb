// The row loops of the copies and the readers against the per-pixel rules: every source kind into
// every destination layout (the device formats, and odd masks that take the general loop) at every
// row length up to past the vector widths, and files of every row order read in one piece.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "graphics/imagefile/tests/image_fixtures.h"

namespace imagetest {
namespace {

using ImageRowsTest = ImageTest;

// Builds a layout from bare channel masks, leaving pixelFormatInit to derive the losses and
// shifts.
PixelFormatDescriptor masks(int bits, uint32_t r, uint32_t g, uint32_t b) {
    PixelFormatDescriptor d;
    pixelFormatInit(d, bits, r, g, b);
    return d;
}

// The layouts a buffer may have: the device formats, and some that no fast loop may take.
std::vector<std::pair<std::string, PixelFormatDescriptor>> layouts() {
    // The last five entries differ from the device formats in one way each: swapped channels,
    // channels wider than 8 bits, masks with holes, no masks at all, and 16-bit masks in
    // three-byte pixels.
    std::vector<std::pair<std::string, PixelFormatDescriptor>> out = {
        {"565", formatOf(kPixelFormatR5G6B5)},
        {"1555", formatOf(kPixelFormatA1R5G5B5)},
        {"4444", formatOf(kPixelFormatA4R4G4B4)},
        {"888", formatOf(kPixelFormatR8G8B8)},
        {"8888", formatOf(kPixelFormatA8R8G8B8)},
        {"32 bgr", masks(32, 0xFF, 0xFF00, 0xFF0000)},
        {"32 ten bits", masks(32, 0x3FF00000, 0xFFC00, 0x3FF)},
        {"16 gaps", masks(16, 0xF00F, 0x00F0, 0x0F00)},
        {"16 none", masks(16, 0, 0, 0)},
        {"24 565", masks(24, 0xF800, 0x07E0, 0x001F)},
    };
    PixelFormatDescriptor odd = formatOf(kPixelFormatA8R8G8B8);
    // The masks still equal those of 8888, whose red shift is 16. A loop chosen by comparing masks
    // alone would therefore put red in the wrong place.
    odd.redShift = 15;  // filled in by hand, not from its masks
    out.emplace_back("8888 hand-made", odd);
    return out;
}

// Random bytes also fill any row padding and the fourth byte of the palette entries, so a copy
// that lets either leak into its result shows up. The palette is 256 entries of 4 bytes.
void fillRandom(Image* image, std::mt19937& rng) {
    for (int i = 0; i < image->dataSize(); ++i) image->pixels()[i] = static_cast<uint8_t>(rng());
    if (uint8_t* palette = image->palette())
        for (int i = 0; i < 1024; ++i) palette[i] = static_cast<uint8_t>(rng());
}

// Assembles a pixel low byte first whatever the byte order of the machine: 08 FC gives 0xFC08.
// Three-byte pixels need no special case and no read past their end.
uint32_t load(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

// The reverse of load; bits of v above the given byte count are dropped.
void store(uint8_t* p, int bytes, uint32_t v) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The pixel the copy rules give for image pixel (x, y) in the destination layout.
uint32_t expectedPixel(Image* image, int x, int y, const PixelFormatDescriptor& to) {
    const int bytes = image->bitsPerPixel() / 8;
    const uint32_t p = load(image->pixels() + y * image->rowPitch() + x * bytes, bytes);
    // A palette pointer is what tells a BMP from a TGA here, and the 24-bit BMP has one too. Only
    // one-byte pixels are looked up in it.
    if (image->palette() != nullptr) {  // BMP
        uint32_t color = p;
        if (bytes == 1) {
            // Entries lie as blue, green, red and an unused byte, which is left out of the colour.
            const uint8_t* e = image->palette() + 4 * p;
            color = static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[0];
        }
        // A BMP hands its colour to any 24-bit buffer as it is, without regard to the masks. This
        // matters for the "24 565" layout, where a TGA source does go through the masks.
        return to.bitsPerPixel == 24 ? color : pixelFromColor(color, to);
    }
    return pixelFromColor(pixelToColor(p, formatOf(image->pixelFormatCode())), to);
}

// Compares the row loops with a plain pixel-by-pixel model, first out of the images and then back
// into them. The seed is fixed, so a failure repeats with the same data.
TEST_F(ImageRowsTest, CopiesToEveryLayoutMatchThePerPixelRulesAtEveryRowLength) {
    std::mt19937 rng(5);
    // The copies out drop one column, so their rows are 0 to 66 pixels long and include 15, 16,
    // 30, 32 and 34. This exercises the short tails as well as full blocks.
    for (int width : {1, 2, 3, 4, 5, 6, 7, 9, 12, 15, 16, 17, 23, 31, 33, 35, 67}) {
        struct Source {
            const char* what;
            Image* image;
        };
        ImageHolder t16(tgaImageCreate(width, 3, 16)), t24(tgaImageCreate(width, 3, 24)),
            t32(tgaImageCreate(width, 3, 32)), b24(bmpImageCreate(width, 3, 24)),
            b8(bmpImageCreate(width, 3, 8));
        for (Image* image : {t16.image, t24.image, t32.image, b24.image, b8.image}) fillRandom(image, rng);
        for (const Source& source :
             {Source{"tga16", t16.image}, Source{"tga24", t24.image}, Source{"tga32", t32.image},
              Source{"bmp24", b24.image}, Source{"bmp8", b8.image}}) {
            for (const auto& [name, to] : layouts()) {
                const std::string what =
                    std::string(source.what) + " to " + name + ", width " + std::to_string(width);
                const int bytes = to.bitsPerPixel / 8;
                // The rectangle leaves out the first column; the destination rows have a gap after them.
                const int pitch = width * bytes + 5;
                // The whole buffer is compared afterwards, so a loop that writes past the end of
                // its row changes a 0xCD byte in the gap and fails, even if every pixel is right.
                std::vector<uint8_t> out(static_cast<size_t>(pitch) * 3, 0xCD);
                // At width 1 this rectangle is empty: the copy must still answer 1 and leave the
                // buffer as it was.
                const ImageRect rect{1, 0, width, 3};
                // Without a destination point the area lands at (0, 0), which is why the expected
                // pixels are stored at x - 1.
                ASSERT_EQ(source.image->copyRectToBuffer(out.data(), pitch, to, &rect, nullptr), 1) << what;
                std::vector<uint8_t> expected(out.size(), 0xCD);
                for (int y = 0; y < 3; ++y)
                    for (int x = 1; x < width; ++x)
                        store(expected.data() + y * pitch + (x - 1) * bytes, bytes,
                              expectedPixel(source.image, x, y, to));
                ASSERT_EQ(out, expected) << what;
            }
        }
        // And back: a buffer of every layout into a TGA of each depth and a 24-bit BMP.
        for (const auto& [name, from] : layouts()) {
            const int bytes = from.bitsPerPixel / 8;
            const int pitch = width * bytes + 3;
            std::vector<uint8_t> buffer(static_cast<size_t>(pitch) * 3);
            for (uint8_t& b : buffer) b = static_cast<uint8_t>(rng());
            // The 8-bit BMP is left out because it refuses to be filled from a buffer.
            for (Image* image : {t16.image, t24.image, t32.image, b24.image}) {
                const std::string what = name + " into " + std::to_string(image->bitsPerPixel()) +
                                         " bits, width " + std::to_string(width);
                ASSERT_EQ(image->copyFromBuffer(buffer.data(), pitch, from), 1) << what;
                PixelFormatDescriptor own = formatOf(image->pixelFormatCode());
                const int own_bytes = image->bitsPerPixel() / 8;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x) {
                        const uint32_t color =
                            pixelToColor(load(buffer.data() + y * pitch + x * bytes, bytes), from);
                        // The same exception as in expectedPixel, the other way round: a BMP takes
                        // three-byte pixels unchanged, and everything else passes through a colour
                        // and the image's own format.
                        const uint32_t want = bytes == 3 && image->palette() != nullptr
                                                  ? load(buffer.data() + y * pitch + x * bytes, 3)
                                                  : pixelFromColor(color, own);
                        ASSERT_EQ(load(image->pixels() + y * image->rowPitch() + x * own_bytes, own_bytes),
                                  want)
                            << what << " at " << x << ", " << y;
                    }
            }
        }
    }
}

// Counts the reads of the file's bytes.
class CountingFiles final : public ImageFileAccess {
public:
    // Keeps a reference, so the inner files must outlive this object. Every call is passed on, and
    // only reads are counted, including any that fail.
    explicit CountingFiles(MemoryImageFiles& inner) : inner_(inner) {}
    int openFile(const char* name) override { return inner_.openFile(name); }
    int createFile(const char* name) override { return inner_.createFile(name); }
    int readFile(int h, void* b, int n) override {
        ++reads;
        return inner_.readFile(h, b, n);
    }
    int writeFile(int h, const void* b, int n) override { return inner_.writeFile(h, b, n); }
    int seekFile(int h, int64_t o) override { return inner_.seekFile(h, o); }
    int64_t fileSize(int h) override { return inner_.fileSize(h); }
    void closeFile(int h) override { inner_.closeFile(h); }
    int reads = 0;

private:
    MemoryImageFiles& inner_;
};

// Loading must turn each stored row order into the same picture without reading row by row, so
// both the pixels and the number of reads are checked.
TEST_F(ImageRowsTest, EveryRowOrderIsReadInOnePieceAndTurnedTopDownInMemory) {
    CountingFiles counting(files);
    // One row has nothing to flip, four rows swap in pairs, and five leave a middle row that must
    // stay in place.
    for (int height : {1, 4, 5}) {
        for (int depth : {16, 24, 32}) {
            const Bytes topDown = picture(37, height, depth / 8);
            // Bit 0x20 set means the top row comes first, and bit 0x10 set means the rightmost
            // pixel comes first; the four values cover each combination.
            for (int origin : {0x00, 0x10, 0x20, 0x30}) {
                TgaLayout layout;
                layout.width = 37, layout.height = height, layout.depth = depth, layout.descriptor = origin;
                files.put("rows.tga", makeTga(layout, topDown));
                counting.reads = 0;
                ImageHolder image(tgaImageLoad(counting, "rows.tga"));
                const std::string what = std::to_string(depth) + " bits, origin " + std::to_string(origin) +
                                         ", height " + std::to_string(height);
                ASSERT_EQ(image->isValid(), 1) << what;
                EXPECT_EQ(Bytes(image->pixels(), image->pixels() + image->dataSize()), topDown) << what;
                EXPECT_EQ(counting.reads, 2) << what << ": the header, then every pixel";
            }
        }
        for (int bits : {8, 24}) {
            // Rows are padded to a multiple of 4 bytes: 37 pixels take 40 bytes at 8 bits, and 111
            // rounded up to 112 at 24 bits. The padding is part of the picture and is expected
            // back too.
            const int pitch = (37 * bits / 8 + 3) & ~3;
            const Bytes padded = picture(pitch, height, 1);
            BmpLayout layout;
            layout.width = 37, layout.height = height, layout.bits = bits;
            files.put("rows.bmp", makeBmp(layout, padded, testPalette()));
            counting.reads = 0;
            ImageHolder image(bmpImageLoad(counting, "rows.bmp"));
            ASSERT_EQ(image->isValid(), 1) << bits;
            EXPECT_EQ(Bytes(image->pixels(), image->pixels() + image->dataSize()), padded) << bits;
            EXPECT_EQ(counting.reads, bits == 8 ? 4 : 3) << bits << ": two headers, a palette, every pixel";
        }
    }
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace imagetest
