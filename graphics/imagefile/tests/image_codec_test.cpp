/*
 * Tests the BMP and TGA readers and writers on files built in memory. Most tests build a file from
 * a layout and known pixels, load it, and compare pixels, properties and log lines; many also save
 * the image and compare the bytes with the input. The failure tests damage the file, limit writes
 * or make allocation fail, then expect an image without pixels, the right message and no block
 * left allocated. The log and the block counter belong to the fixture and add up over a test, so
 * loops clear the log before each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "graphics/imagefile/tests/image_fixtures.h"

namespace imagetest {
namespace {

// Copies dataSize() bytes, row padding included, so comparisons cover the padding too. The image
// must have pixels.
Bytes pixelsOf(Image* image) { return Bytes(image->pixels(), image->pixels() + image->dataSize()); }

// Hides the file size, so the readers cannot refuse a short file before they allocate.
class UnsizedFiles final : public ImageFileAccess {
public:
    // Keeps only a reference, so the wrapped files must outlive this object.
    explicit UnsizedFiles(MemoryImageFiles& inner) : inner_(inner) {}
    int openFile(const char* name) override { return inner_.openFile(name); }
    int createFile(const char* name) override { return inner_.createFile(name); }
    int readFile(int h, void* b, int n) override { return inner_.readFile(h, b, n); }
    int writeFile(int h, const void* b, int n) override { return inner_.writeFile(h, b, n); }
    int seekFile(int h, int64_t o) override { return inner_.seekFile(h, o); }
    int64_t fileSize(int) override { return -1; }
    void closeFile(int h) override { inner_.closeFile(h); }

private:
    MemoryImageFiles& inner_;
};

using ImageCodecTest = ImageTest;

// The same top-down picture is stored in each of the four origins, so the loader has to undo a
// different order each time: rows reversed for 0x00, rows and pixels for 0x10, nothing for 0x20
// and pixels for 0x30.
TEST_F(ImageCodecTest, TgaOfEveryDepthAndOriginLoadsTopDownAndSavesBackByteForByte) {
    for (int depth : {16, 24, 32}) {
        const Bytes topDown = picture(3, 2, depth / 8);
        for (int origin : {0x00, 0x10, 0x20, 0x30}) {
            TgaLayout layout;
            layout.depth = depth;
            layout.descriptor = origin | (depth == 32 ? 8 : 0);  // alpha bits are kept as they are
            const Bytes file = makeTga(layout, topDown);
            files.put("in.tga", file);
            ImageHolder image(tgaImageLoad(files, "in.tga"));
            const std::string what = std::to_string(depth) + " bits, origin " + std::to_string(origin);
            ASSERT_EQ(image->isValid(), 1) << what;
            EXPECT_EQ(image->width(), 3);
            EXPECT_EQ(image->height(), 2);
            EXPECT_EQ(image->bitsPerPixel(), depth);
            EXPECT_EQ(image->rowPitch(), 3 * depth / 8) << "TGA rows are not padded";
            // Two rows of three pixels: 12 bytes at 16 bits, 18 at 24 and 24 at 32.
            EXPECT_EQ(image->dataSize(), 6 * depth / 8);
            EXPECT_EQ(image->pixelFormatCode(), depth == 16 ? 6 : (depth == 24 ? 9 : 10));
            EXPECT_EQ(image->palette(), nullptr);
            EXPECT_EQ(pixelsOf(image.image), topDown) << what;

            ASSERT_EQ(image->save(files, "out.tga"), 1) << what;
            // Byte equality also requires that the origin is remembered and the pixels are put
            // back in that order, though they are held top-down in memory.
            EXPECT_EQ(*files.find("out.tga"), file) << what;
        }
    }
    // A load or save that succeeds logs nothing.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ImageCodecTest, BmpOfBothDepthsLoadsTopDownWithPaddedRowsAndSavesBackByteForByte) {
    struct Case {
        int width, height, bits, pitch;
    };
    // The last number is the row size rounded up to a multiple of 4: 3 pixels of 3 bytes are 9 and
    // become 12, 4 pixels are 12 already, 5 bytes become 8, and 1 becomes 4.
    for (const Case& c : {Case{3, 2, 24, 12}, Case{4, 3, 24, 12}, Case{5, 2, 8, 8}, Case{1, 1, 8, 4}}) {
        BmpLayout layout{c.width, c.height, c.bits, 0};
        const Bytes rows = picture(c.pitch, c.height, 1);  // padding bytes included
        const Bytes palette = testPalette();
        const Bytes file = makeBmp(layout, rows, palette);
        files.put("in.bmp", file);
        ImageHolder image(bmpImageLoad(files, "in.bmp"));
        ASSERT_EQ(image->isValid(), 1) << c.width << "x" << c.height;
        EXPECT_EQ(image->rowPitch(), c.pitch);
        EXPECT_EQ(image->dataSize(), c.pitch * c.height);
        EXPECT_EQ(image->pixelFormatCode(), c.bits == 8 ? 1 : 9);
        EXPECT_EQ(pixelsOf(image.image), rows);
        if (c.bits == 8) {
            // 256 entries of 4 bytes make the 1024 bytes compared.
            EXPECT_EQ(Bytes(image->palette(), image->palette() + 1024), palette);
        } else {  // 24 bits: the built-in colour cube
            const uint8_t* cube = image->palette();
            // Entries are 4 bytes with blue first, hence the factor 4. The index splits into 3
            // bits of red, 3 of green and 2 of blue, so 0x25, binary 001 001 01, has 1 in each of
            // them.
            EXPECT_EQ(cube[4 * 0xFF + 0], 255);
            EXPECT_EQ(cube[4 * 0x25 + 0], 85);  // blue (1) * 255 / 3
            EXPECT_EQ(cube[4 * 0x25 + 1], 36);  // green (1) * 255 / 7
            EXPECT_EQ(cube[4 * 0x25 + 2], 36);  // red (1) * 255 / 7
        }
        ASSERT_EQ(image->save(files, "out.bmp"), 1);
        EXPECT_EQ(*files.find("out.bmp"), file)
            << "54 header bytes (and the palette), then the rows bottom-up";
    }
    EXPECT_TRUE(log.lines.empty());
}

// Goes from creation through save to load with no prepared file, so the writer and the reader must
// agree with each other.
TEST_F(ImageCodecTest, CreatedImagesOfEveryFormatRoundTripThroughTheirFiles) {
    struct Case {
        const char* name;
        Image* (*create)(int, int, int);
        int bits;
        int code;
    };
    // The mixed case of the extensions shows that the file type is chosen without regard to case.
    // The last entry goes through the general creation function instead of one for a single file
    // type.
    const Case cases[] = {
        {"a.bmp", bmpImageCreate, 8, 1},     {"b.BMP", bmpImageCreate, 24, 9},
        {"c.tga", tgaImageCreate, 16, 6},    {"d.Tga", tgaImageCreate, 24, 9},
        {"e.TGA", imageCreateEmpty, 32, 10},
    };
    for (const Case& c : cases) {
        ImageHolder made(c.create(7, 5, c.bits));
        ASSERT_EQ(made->isValid(), 1) << c.name;
        EXPECT_EQ(made->pixelFormatCode(), c.code);
        // New images must start out black, which is why the pattern is written only after this
        // check.
        EXPECT_TRUE(
            std::all_of(made->pixels(), made->pixels() + made->dataSize(), [](uint8_t b) { return b == 0; }));
        // Stepping by 13 makes neighbouring bytes differ, so a shifted or swapped row would show.
        // The cast wraps the value at 256.
        for (int i = 0; i < made->dataSize(); ++i) made->pixels()[i] = static_cast<uint8_t>(i * 13 + 1);
        ASSERT_EQ(made->save(files, c.name), 1) << c.name;
        ImageHolder loaded(imageLoad(files, c.name));
        ASSERT_NE(loaded.image, nullptr) << c.name;
        ASSERT_EQ(loaded->isValid(), 1) << c.name;
        EXPECT_EQ(loaded->width(), 7);
        EXPECT_EQ(loaded->height(), 5);
        EXPECT_EQ(pixelsOf(loaded.image), pixelsOf(made.image)) << c.name;
    }
    // None of these names ends in a known extension: one has it only in the folder part, one has
    // an extra letter after it, and one is empty.
    for (const char* other : {"pic.png", "pic", "maps.bmp\\pic", "pic.bmpx", ""}) {
        // The file is really there, so the null result must come from its name and not from a
        // failed open.
        files.put(other, Bytes(64, 0));
        EXPECT_EQ(imageLoad(files, other), nullptr) << other;
    }
    // The holders lived inside the loop, so by now each image has been released.
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(ImageCodecTest, TgaImageIdAndColourMapAreSkippedAndNotWrittenBack) {
    const Bytes topDown = picture(3, 2, 3);
    TgaLayout layout;
    // The loader has to pass over 5 bytes of id and 4 map entries of 3 bytes, 17 bytes in all,
    // before it reaches the pixels.
    layout.idLength = 5;
    layout.colorMapType = 1;
    layout.colorMapLength = 4;
    layout.colorMapDepth = 24;
    files.put("id.tga", makeTga(layout, topDown));
    ImageHolder image(tgaImageLoad(files, "id.tga"));
    ASSERT_EQ(image->isValid(), 1);
    EXPECT_EQ(pixelsOf(image.image), topDown);
    ASSERT_EQ(image->save(files, "plain.tga"), 1);
    // The expected file is built from the default layout, so the saved header must show no id and
    // no map as well as leaving out their bytes.
    EXPECT_EQ(*files.find("plain.tga"), makeTga(TgaLayout{}, topDown));
}

TEST_F(ImageCodecTest, BmpWithAGapBeforeItsRowsIsSavedWithTheRowsRightAfterTheHeaders) {
    const Bytes rows = picture(12, 2, 1);
    // The rows start at offset 70, which is 16 bytes after the 54 bytes of headers. A reader that
    // ignored the offset would take the gap for pixels.
    files.put("gap.bmp", makeBmp(BmpLayout{3, 2, 24, 70}, rows));
    ImageHolder image(bmpImageLoad(files, "gap.bmp"));
    ASSERT_EQ(image->isValid(), 1);
    EXPECT_EQ(pixelsOf(image.image), rows);
    ASSERT_EQ(image->save(files, "nogap.bmp"), 1);
    EXPECT_EQ(*files.find("nogap.bmp"), makeBmp(BmpLayout{3, 2, 24, 0}, rows));
}

// Each case breaks one thing, or two to show which is checked first, and names the exact message
// expected.
TEST_F(ImageCodecTest, MalformedFilesAreRefusedWithTheirLogLineAndNothingAllocated) {
    const Bytes rgb = picture(12, 2, 1);
    const Bytes bmp = makeBmp(BmpLayout{}, rgb);
    const Bytes bmp8 = makeBmp(BmpLayout{4, 2, 8, 0}, picture(4, 2, 1), testPalette());
    auto tga = [](TgaLayout s) { return makeTga(s, picture(s.width, s.height, s.depth / 8)); };
    // Takes the file by value, so the original stays whole for the next case.
    auto cut = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    TgaLayout type10, depth8, bothBad, zeroWide, huge, tooBigSide;
    type10.imageType = 10;
    depth8.depth = 8;
    bothBad.depth = 8;
    bothBad.imageType = 1;
    zeroWide.width = 0;
    // 65535 x 65535 pixels exceed 32 bits once multiplied by the pixel size, so the sides must be
    // checked before any size is computed from them.
    huge.width = huge.height = 65535;
    // One more than the limit on one side only. The other side is 1, so the total is small and the
    // side limit alone must refuse it.
    tooBigSide.width = kMaxImageSide + 1;
    tooBigSide.height = 1;
    Bytes hugeFile = makeTga(huge, {});
    Bytes tooBigFile = makeTga(tooBigSide, {});

    struct Case {
        const char* name;
        Bytes bytes;
        const char* line;
    };
    // The cuts fall just inside the part that is named: 53 of 54 header bytes, 1000 of 1024
    // palette bytes, 17 of 18 TGA header bytes and 17 of 18 pixel bytes. In both.tga the depth and
    // the type are wrong, and the expected line shows that depth is checked first. The width in
    // min.bmp has no positive counterpart in 32 bits, so it cannot be handled by changing its
    // sign.
    const Case cases[] = {
        {"neg.bmp", makeBmp(BmpLayout{3, -2, 24, 0}, rgb), "...invalid .BMP image size 3 x -2 in neg.bmp!"},
        {"zero.bmp", makeBmp(BmpLayout{0, 2, 24, 0}, rgb), "...invalid .BMP image size 0 x 2 in zero.bmp!"},
        {"wide.bmp", makeBmp(BmpLayout{100000, 100000, 24, 0}, {}),
         "...invalid .BMP image size 100000 x 100000 in wide.bmp!"},
        {"min.bmp", makeBmp(BmpLayout{-2147483647 - 1, 1, 8, 0}, {}, testPalette()),
         "...invalid .BMP image size -2147483648 x 1 in min.bmp!"},
        {"16.bmp", makeBmp(BmpLayout{3, 2, 16, 0}, rgb), "...color depth of 16 bit is not supported!!"},
        {"h.bmp", cut(bmp, 10), "...error reading .BMP file header for h.bmp!"},
        {"i.bmp", cut(bmp, 53), "...error reading .BMP file info for i.bmp!"},
        {"p.bmp", cut(bmp8, 54 + 1000), "...error reading .BMP file palette!"},
        {"r.bmp", cut(bmp, bmp.size() - 1), "...error reading .BMP file!"},
        {"o.bmp", makeBmp(BmpLayout{3, 2, 24, 0xFFFFFFF0u}, {}), "...error reading .BMP file!"},
        {"t10.tga", tga(type10), "...unsupported targa image type, 10!"},
        {"d8.tga", tga(depth8), "...color depth of 8 bit is not supported!!"},
        {"both.tga", tga(bothBad), "...color depth of 8 bit is not supported!!"},
        {"z.tga", tga(zeroWide), "...invalid .TGA image size 0 x 2 in z.tga!"},
        {"huge.tga", hugeFile, "...invalid .TGA image size 65535 x 65535 in huge.tga!"},
        {"big.tga", tooBigFile, "...invalid .TGA image size 16385 x 1 in big.tga!"},
        {"h.tga", cut(tga(TgaLayout{}), 17), "...error reading .TGA file header for h.tga!"},
        {"r.tga", cut(tga(TgaLayout{}), 18 + 17), "...error reading .TGA file!"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        files.put(c.name, c.bytes);
        ImageHolder image(imageLoad(files, c.name));
        // A known extension gives an image object even when the file is refused; only an unknown
        // one gives null.
        ASSERT_NE(image.image, nullptr) << c.name;
        EXPECT_EQ(image->isValid(), 0) << c.name;
        EXPECT_EQ(image->pixels(), nullptr) << c.name;
        EXPECT_EQ(image->save(files, "never.bmp"), 0) << c.name;
        ASSERT_FALSE(log.lines.empty()) << c.name;
        // Only the first line is compared, so anything logged after the load, for instance by the
        // save attempt, does not matter.
        EXPECT_EQ(log.lines.front(), c.line) << c.name;
        // The holder is still alive here, so a refused image must hold no block itself.
        EXPECT_EQ(mem.liveBlocks(), 0u) << c.name;
    }
    // Saving an image without pixels must fail before the file is created, or an empty one would
    // be left behind.
    EXPECT_EQ(files.find("never.bmp"), nullptr);

    log.lines.clear();
    ImageHolder missing(tgaImageLoad(files, "nope.tga"));
    EXPECT_EQ(missing->isValid(), 0);
    EXPECT_TRUE(log.contains("...unable to open .TGA file nope.tga!"));
    ImageHolder missingBmp(bmpImageLoad(files, "nope.bmp"));
    EXPECT_TRUE(log.contains("...unable to open .BMP file nope.bmp!"));
}

// With no size to compare against, the reader finds out that data is missing only when a read
// comes up short, after the pixels are allocated. It must then free them itself.
TEST_F(ImageCodecTest, ShortPixelDataFreesThePixelsWhenTheFileSizeIsUnknown) {
    UnsizedFiles unsized(files);
    const Bytes tga = makeTga(TgaLayout{}, picture(3, 2, 3));
    const Bytes bmp = makeBmp(BmpLayout{}, picture(12, 2, 1));
    files.put("short.tga", Bytes(tga.begin(), tga.end() - 4));
    files.put("short.bmp", Bytes(bmp.begin(), bmp.end() - 4));
    // The offset lies just below 2^32, far past the end, so the failure has to come from the seek
    // or from the read after it.
    files.put("far.bmp", makeBmp(BmpLayout{3, 2, 24, 0xFFFFFFF0u}, {}));
    const std::pair<const char*, const char*> cases[] = {{"short.tga", "...error reading .TGA file!"},
                                                         {"short.bmp", "...error reading .BMP file!"},
                                                         {"far.bmp", "...error reading .BMP file!"}};
    for (const auto& [name, line] : cases) {
        log.lines.clear();
        ImageHolder image(imageLoad(unsized, name));
        EXPECT_EQ(image->isValid(), 0) << name;
        EXPECT_EQ(mem.liveBlocks(), 0u) << name;
        // Compares the whole log, so a second message for the same failure would also fail the
        // test.
        EXPECT_EQ(log.lines, std::vector<std::string>{line}) << name;
    }
}

// First come sizes and depths refused on creation, then valid requests for which the allocation
// itself fails.
TEST_F(ImageCodecTest, CreationAndAllocationFailuresLeaveImagesWithoutPixels) {
    struct Case {
        Image* (*create)(int, int, int);
        int w, h, bits;
        const char* line;
    };
    // 16 and 32 bits are refused for BMP and 8 bits for TGA, though the other type takes them.
    // 65536 x 65536 at 4 bytes is 2^34, which wraps to 0 in 32 bits and would look like a tiny
    // image if it were multiplied first.
    const Case cases[] = {
        {bmpImageCreate, 4, 4, 16, "....bmp color depth of 16 bit is not supported!!"},
        {bmpImageCreate, 4, 4, 32, "....bmp color depth of 32 bit is not supported!!"},
        {tgaImageCreate, 4, 4, 8, "...targa color depth of 8 bit is not supported!!"},
        {bmpImageCreate, 0, 4, 24, "...invalid .bmp image size 0 x 4!"},
        {bmpImageCreate, 4, -1, 8, "...invalid .bmp image size 4 x -1!"},
        {tgaImageCreate, 16385, 1, 32, "...invalid .tga image size 16385 x 1!"},
        {tgaImageCreate, 65536, 65536, 32, "...invalid .tga image size 65536 x 65536!"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        ImageHolder image(c.create(c.w, c.h, c.bits));
        EXPECT_EQ(image->isValid(), 0) << c.line;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    }

    mem.failAllocations(true);
    log.lines.clear();
    ImageHolder bmp(bmpImageCreate(3, 4, 24));
    EXPECT_EQ(bmp->isValid(), 0);
    // 3 pixels of 3 bytes are padded from 9 to 12, and 4 rows make 48. The TGA below has no
    // padding, so its 2 rows of 9 bytes make 18.
    EXPECT_TRUE(log.contains("...unable to allocate enough memory for .BMP file (size 48)!"));
    files.put("ok.tga", makeTga(TgaLayout{}, picture(3, 2, 3)));
    ImageHolder tga(tgaImageLoad(files, "ok.tga"));
    EXPECT_EQ(tga->isValid(), 0);
    EXPECT_TRUE(log.contains("...unable to allocate enough memory for .TGA file (size 18)!"));
    // Switched back on so that the failure does not reach beyond this test.
    mem.failAllocations(false);
}

// Save must stop at the first short write and report it once; the budget decides which part is
// cut.
TEST_F(ImageCodecTest, SaveReportsTheFirstIncompleteWrite) {
    ImageHolder bmp8(bmpImageCreate(3, 2, 8));
    ImageHolder tga(tgaImageCreate(3, 2, 24));
    struct Case {
        Image* image;
        int64_t budget;
        const char* line;
    };
    // The budget is the number of bytes that can be written. 20 covers the 14-byte file header and
    // 6 bytes of the info, 54 + 1023 is one byte short of the palette, and the next case lets
    // through 5 of the 8 bytes of rows. The TGA cases end one byte short of the header and of the
    // pixels.
    const Case cases[] = {
        {bmp8.image, 0, "...error writing .BMP file header for x!"},
        {bmp8.image, 20, "...error writing .BMP file info for x!"},
        {bmp8.image, 54 + 1023, "...error writeing .BMP file palette!"},
        {bmp8.image, 54 + 1024 + 5, "...error writing .BMP file!"},
        {tga.image, 17, "...error writing .TGA file header for x!"},
        {tga.image, 18 + 17, "...error writing .TGA file!"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        files.limitWrites(c.budget);
        EXPECT_EQ(c.image->save(files, "x"), 0) << c.line;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    }
    // Lifts the limit, so the failure below can only come from the empty name.
    files.limitWrites(-1);
    log.lines.clear();
    EXPECT_EQ(tga->save(files, ""), 0);
    EXPECT_TRUE(log.contains("...unable to create .TGA file !"));
}

// Thousands of damaged files: every one is either refused or read into a consistent image,
// without touching memory outside the buffers (run under the address sanitizer).
TEST_F(ImageCodecTest, DamagedAndRandomInputsNeverReadOutsideTheirBuffers) {
    std::vector<std::pair<bool, Bytes>> seeds;  // (is BMP, file)
    seeds.emplace_back(true, makeBmp(BmpLayout{5, 3, 24, 0}, picture(16, 3, 1)));
    seeds.emplace_back(true, makeBmp(BmpLayout{6, 2, 8, 0}, picture(8, 2, 1), testPalette()));
    for (int origin : {0x00, 0x10, 0x20, 0x30}) {
        TgaLayout s;
        s.width = 4;
        // Spreads the three depths over the origins: 24 bits for 0x00 and 0x20, 16 for 0x10 and 32
        // for 0x30.
        s.depth = origin == 0x10 ? 16 : (origin == 0x30 ? 32 : 24);
        s.descriptor = origin;
        seeds.emplace_back(false, makeTga(s, picture(4, 2, s.depth / 8)));
    }
    // The seed is fixed and the output of mt19937 is set by the standard, so a failing input comes
    // up again on each run.
    std::mt19937 random(20240613u);
    int valid = 0, refused = 0;
    // An ASSERT inside the lambda leaves only the lambda. The test goes on with the next input and
    // still ends as failed.
    auto check = [&](bool isBmp, const Bytes& bytes) {
        log.lines.clear();
        ImageHolder image(isBmp ? bmpImageDecode(bytes) : tgaImageDecode(bytes));
        ASSERT_NE(image.image, nullptr);
        if (!image->isValid()) {
            ++refused;
            return;
        }
        ++valid;
        ASSERT_GT(image->width(), 0);
        ASSERT_GT(image->height(), 0);
        // Ties the three values together, since the copy and the encoder below walk the pixels by
        // them.
        ASSERT_EQ(image->dataSize(), image->rowPitch() * image->height());
        PixelFormatDescriptor argb;
        pixelFormatFromCode(argb, kPixelFormatA8R8G8B8);
        // The buffer has exactly the size needed, so a write even one byte too far is caught by
        // the sanitizer. The cast comes first so that the product is computed as size_t and not as
        // int.
        std::vector<uint8_t> out(static_cast<size_t>(image->width()) * image->height() * 4);
        EXPECT_EQ(image->copyToBuffer(out.data(), image->width() * 4, argb), 1);
        Bytes saved;
        EXPECT_EQ(imageEncode(*image.image, saved), 1);
    };
    for (const auto& [isBmp, file] : seeds) {
        // Tries each possible cut, from no bytes at all up to the whole file, which is included
        // because of the <=.
        for (size_t n = 0; n <= file.size(); ++n) check(isBmp, Bytes(file.begin(), file.begin() + n));
        for (int round = 0; round < 400; ++round) {
            Bytes damaged = file;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f) {
                // The min keeps the position inside a file shorter than 80 bytes. With 80, the 54
                // header bytes of a BMP and the 18 of a TGA are in reach, along with some of what
                // follows.
                const size_t at = random() % std::min<size_t>(damaged.size(), 80);  // headers mostly
                damaged[at] = static_cast<uint8_t>(random());
            }
            // About one damaged file in three is also cut; the remainder is below the old size, so
            // it always gets shorter.
            if (random() % 3 == 0) damaged.resize(random() % damaged.size());
            check(isBmp, damaged);
        }
    }
    for (int round = 0; round < 1000; ++round) {
        // Pure noise of 0 to 199 bytes, given to the two decoders in turn.
        Bytes noise(random() % 200);
        for (auto& b : noise) b = static_cast<uint8_t>(random());
        check(round % 2 == 0, noise);
    }
    // Guards against a run that proves nothing: if nearly all inputs were refused, or nearly all
    // accepted, one of the two paths would go untested.
    EXPECT_GT(valid, 100);
    EXPECT_GT(refused, 1000);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
}  // namespace imagetest
