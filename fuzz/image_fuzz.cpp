// BMP and TGA files: both decoders on every input; a decoded picture is converted into every pixel
// format of the engine (whole, clipped and offset rectangles), filled back from a buffer, encoded
// and decoded again, which must give the same pixels.
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "graphics/imagefile/image.h"

namespace {

// Spare pixels on each side of the picture in the conversion buffer, and also the offset at which
// rectangles are placed.
constexpr int kMargin = 8;

// Leaves the picture changed: each pass reads the buffer back into it, so the next format converts
// what the last one left. Callers must take any copy they want to compare beforehand.
void convertEverywhere(Image& image) {
    const int w = image.width(), h = image.height();
    // Four bytes a pixel, whatever the format. A picture 5 pixels wide gets a pitch of (5 + 16) *
    // 4 = 84 bytes.
    const int pitch = (w + 2 * kMargin) * 4;
    std::vector<uint8_t> buffer(static_cast<size_t>(pitch) * (h + 2 * kMargin));
    // For a 5 x 3 picture these are (1, 0, 3, 2) inside it, (-8, -3, 13, 6) reaching past every
    // edge, and (5, 3, 0, 0) with its corners swapped.
    const ImageRect rects[] = {
        {w / 4, h / 4, w / 2 + 1, h / 2 + 1}, {-kMargin, -3, w + kMargin, h + 3}, {w, h, 0, 0}};
    const ImagePoint point{kMargin, kMargin};
    for (int32_t code = 0; code <= 11; ++code) {
        PixelFormatDescriptor format;
        pixelFormatFromCode(format, code);
        if (code == kPixelFormatP8) format.bitsPerPixel = 8;
        image.copyToBuffer(buffer.data(), pitch, format);
        for (const ImageRect& rect : rects)
            image.copyRectToBuffer(buffer.data(), pitch, format, &rect, &point);
        image.copyFromBuffer(buffer.data(), pitch, format);
    }
}

// Takes over the picture and releases it on every path. Null means the decoder refused the input,
// which is a normal outcome.
void exercise(Image* image) {
    if (image == nullptr) return;
    // The product is formed in 64 bits, so large sides cannot overflow it. The cap is 1048576
    // pixels: 1024 x 1024 is still exercised, 1025 x 1024 is only released.
    if (image->isValid() && static_cast<int64_t>(image->width()) * image->height() <= (1 << 20)) {
        std::vector<uint8_t> raw(static_cast<size_t>(image->dataSize()));
        image->copyPixels(raw.data());
        std::vector<uint8_t> encoded;
        if (imageEncode(*image, encoded)) {
            // A picture with a palette is expected back as a BMP and one without as a TGA,
            // whichever decoder it first came from.
            const bool bmp = image->palette() != nullptr;
            Image* again = bmp ? bmpImageDecode(encoded) : tgaImageDecode(encoded);
            fuzz::fuzzCheck(again != nullptr && again->isValid(), "an encoded picture does not decode");
            fuzz::fuzzCheck(again->width() == image->width() && again->height() == image->height() &&
                                again->bitsPerPixel() == image->bitsPerPixel(),
                            "an encoded picture changed its size");
            std::vector<uint8_t> back(static_cast<size_t>(again->dataSize()));
            again->copyPixels(back.data());
            fuzz::fuzzCheck(back == raw, "an encoded picture changed its pixels");
            again->release();
        }
        // Last, because it overwrites the pixels that the comparison above depends on.
        convertEverywhere(*image);
    }
    image->release();
}

// Fills the picture with a fixed pattern, encodes it and releases it; an invalid picture gives an
// empty string. With seed 1 the first bytes are 0, 19 and 37, from 1, 38 and 75 halved.
std::string encoded(Image* image, uint32_t seed) {
    std::vector<uint8_t> bytes;
    if (image->isValid()) {
        uint8_t* p = image->pixels();
        for (int i = 0; i < image->dataSize(); ++i) p[i] = static_cast<uint8_t>((i * 37 + seed) >> 1);
        // A palette is 256 entries of four bytes, hence 1024.
        if (uint8_t* palette = image->palette())
            for (int i = 0; i < 1024; ++i) palette[i] = static_cast<uint8_t>(i * 7);
        imageEncode(*image, bytes);
    }
    image->release();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();  // the memory service: pictures are freed through it
    const std::span<const uint8_t> bytes(data, size);
    exercise(bmpImageDecode(bytes));
    exercise(tgaImageDecode(bytes));
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    fuzz::fuzzCoreFolder();
    // Odd widths make BMP rows need padding to a multiple of four bytes: 5 bytes become 8 here,
    // and 9 become 12 in the next one.
    seeds.emplace_back("paletted.bmp", encoded(bmpImageCreate(5, 3, 8), 1));
    seeds.emplace_back("true_colour.bmp", encoded(bmpImageCreate(3, 4, 24), 2));
    seeds.emplace_back("a1r5g5b5.tga", encoded(tgaImageCreate(4, 3, 16), 3));
    seeds.emplace_back("r8g8b8.tga", encoded(tgaImageCreate(3, 2, 24), 4));
    seeds.emplace_back("a8r8g8b8.tga", encoded(tgaImageCreate(2, 5, 32), 5));
}
