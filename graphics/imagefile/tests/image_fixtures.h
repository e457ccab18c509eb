// Test images written byte by byte, independently of the readers under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/imagefile/image.h"
#include "testing/module_doubles.h"

namespace imagetest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v);
    put16(b, v >> 16);
}

// A picture of w x h pixels of the given byte size, top-down and left to right, with every byte
// different from its neighbours.
inline Bytes picture(int w, int h, int bytesPerPixel) {
    Bytes p(static_cast<size_t>(w) * h * bytesPerPixel);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 37 + 11);
    return p;
}

struct TgaLayout {
    int width = 3;
    int height = 2;
    int depth = 24;
    int descriptor = 0x20;
    int imageType = 2;
    int idLength = 0;
    int colorMapType = 0;
    int colorMapLength = 0;
    int colorMapDepth = 0;
};

// A TGA file holding the top-down picture in the row order its descriptor states.
inline Bytes makeTga(const TgaLayout& s, const Bytes& topDown) {
    Bytes b;
    b.push_back(static_cast<uint8_t>(s.idLength));
    b.push_back(static_cast<uint8_t>(s.colorMapType));
    b.push_back(static_cast<uint8_t>(s.imageType));
    put16(b, 0);
    put16(b, static_cast<uint32_t>(s.colorMapLength));
    b.push_back(static_cast<uint8_t>(s.colorMapDepth));
    put16(b, 0);
    put16(b, 0);
    put16(b, static_cast<uint32_t>(s.width));
    put16(b, static_cast<uint32_t>(s.height));
    b.push_back(static_cast<uint8_t>(s.depth));
    b.push_back(static_cast<uint8_t>(s.descriptor));
    for (int i = 0; i < s.idLength; ++i) b.push_back(static_cast<uint8_t>('A' + i));
    if (s.colorMapType != 0)
        for (int i = 0; i < s.colorMapLength * ((s.colorMapDepth + 7) / 8); ++i) b.push_back(0xEE);
    const int px = s.depth / 8;
    const bool topFirst = (s.descriptor & 0x20) != 0;
    const bool rightFirst = (s.descriptor & 0x10) != 0;
    for (int r = 0; r < s.height && !topDown.empty(); ++r) {
        const int y = topFirst ? r : s.height - 1 - r;
        for (int c = 0; c < s.width; ++c) {
            const int x = rightFirst ? s.width - 1 - c : c;
            const uint8_t* p = topDown.data() + (static_cast<size_t>(y) * s.width + x) * px;
            b.insert(b.end(), p, p + px);
        }
    }
    return b;
}

struct BmpLayout {
    int width = 3;
    int height = 2;
    int bits = 24;
    uint32_t pixelOffset = 0;  // 0: right after the headers and palette
};

// A bottom-up BMP file of the top-down rows (each row given with its padding). Rows are written only
// as far as they are given.
inline Bytes makeBmp(const BmpLayout& s, const Bytes& paddedTopDown, const Bytes& palette = {}) {
    const int64_t pitch = s.width > 0 ? (int64_t{s.width} * s.bits / 8 + 3) & ~int64_t{3} : 0;
    const int64_t rows = s.height > 0 ? s.height : -int64_t{s.height};
    const uint32_t natural = 54 + (s.bits == 8 ? 1024 : 0);
    const uint32_t offset = s.pixelOffset ? s.pixelOffset : natural;
    const auto imageSize = static_cast<uint32_t>(pitch * rows);
    Bytes b;
    put16(b, 0x4D42);
    put32(b, offset + imageSize);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(s.width));
    put32(b, static_cast<uint32_t>(s.height));
    put16(b, 1);
    put16(b, static_cast<uint32_t>(s.bits));
    put32(b, 0);
    put32(b, imageSize);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    if (s.bits == 8) b.insert(b.end(), palette.begin(), palette.end());
    if (offset < 1u << 20) b.resize(offset, 0);
    const int64_t given =
        pitch > 0 ? std::min<int64_t>(rows, static_cast<int64_t>(paddedTopDown.size()) / pitch) : 0;
    for (int64_t r = given - 1; r >= 0; --r) {
        const auto first = paddedTopDown.begin() + r * pitch;
        b.insert(b.end(), first, first + pitch);
    }
    return b;
}

// A palette of 256 distinct entries (blue, green, red, 0).
inline Bytes testPalette() {
    Bytes p(1024);
    for (int i = 0; i < 256; ++i) {
        p[4 * i] = static_cast<uint8_t>(i);
        p[4 * i + 1] = static_cast<uint8_t>(255 - i);
        p[4 * i + 2] = static_cast<uint8_t>(i * 7);
        p[4 * i + 3] = 0;
    }
    return p;
}

// The pixel format of a format code.
inline PixelFormatDescriptor formatOf(int code) {
    PixelFormatDescriptor d;
    pixelFormatFromCode(d, code);
    return d;
}

// Deletes an image at the end of a scope.
struct ImageHolder {
    Image* image = nullptr;
    explicit ImageHolder(Image* i) : image(i) {}
    ~ImageHolder() {
        if (image) image->release();
    }
    ImageHolder(const ImageHolder&) = delete;
    ImageHolder& operator=(const ImageHolder&) = delete;
    Image* operator->() const { return image; }
};

// Module services for the images: counted allocations and a log that keeps its lines.
class ImageTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    MemoryImageFiles files;
};

}  // namespace imagetest
