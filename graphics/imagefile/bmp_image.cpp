// BMP images: 8-bit paletted and 24-bit, rows bottom-up in the file and top-down in memory.
#include <cstring>
#include <new>

#include "graphics/imagefile/image_base.h"
#include "graphics/imagefile/pixel_rows.h"
#include "support/module_globals.h"

namespace imagefile {
namespace {

// Turns BMP files into top-down pixel buffers and back, makes blank images, and copies pixels
// between an image and a caller's buffer in another pixel format. The functions at the end make a
// BmpImage and run create or load on it. Those fill the headers, the palette and the base class's
// layout before allocating pixels, so a failure on the way leaves an image without pixels. The
// save and copy methods test for that state first and return 0. The bit count in info_, 8 or 24
// once pixels exist, decides whether the palette takes part.
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kPaletteBytes = 256 * 4;
constexpr uint16_t kBmpType = 0x4D42;  // "BM"

// The 14-byte file header.
struct BmpFileHeader {
    // Alignment padding makes this struct larger than the 14 bytes in the file, so it is converted
    // field by field. The member order matters, because decodeFileHeader and create fill it by
    // position.
    uint16_t type = 0;
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t pixelOffset = 0;
};

// The 40-byte information header.
struct BmpInfoHeader {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};

BmpFileHeader decodeFileHeader(const uint8_t* p) {
    return BmpFileHeader{get16(p), get32(p + 2), get16(p + 6), get16(p + 8), get32(p + 10)};
}

void encodeFileHeader(const BmpFileHeader& h, uint8_t* p) {
    put16(p, h.type);
    put32(p + 2, h.fileSize);
    put16(p + 6, h.reserved1);
    put16(p + 8, h.reserved2);
    put32(p + 10, h.pixelOffset);
}

BmpInfoHeader decodeInfoHeader(const uint8_t* p) {
    BmpInfoHeader h;
    h.headerSize = get32(p);
    // Width and height are signed: the bytes F6 FF FF FF must become -10, so that setLayout
    // refuses the value as below 1.
    h.width = static_cast<int32_t>(get32(p + 4));
    h.height = static_cast<int32_t>(get32(p + 8));
    h.planes = get16(p + 12);
    h.bitCount = get16(p + 14);
    h.compression = get32(p + 16);
    h.imageSize = get32(p + 20);
    h.xPixelsPerMetre = static_cast<int32_t>(get32(p + 24));
    h.yPixelsPerMetre = static_cast<int32_t>(get32(p + 28));
    h.colorsUsed = get32(p + 32);
    h.colorsImportant = get32(p + 36);
    return h;
}

void encodeInfoHeader(const BmpInfoHeader& h, uint8_t* p) {
    put32(p, h.headerSize);
    put32(p + 4, static_cast<uint32_t>(h.width));
    put32(p + 8, static_cast<uint32_t>(h.height));
    put16(p + 12, h.planes);
    put16(p + 14, h.bitCount);
    put32(p + 16, h.compression);
    put32(p + 20, h.imageSize);
    put32(p + 24, static_cast<uint32_t>(h.xPixelsPerMetre));
    put32(p + 28, static_cast<uint32_t>(h.yPixelsPerMetre));
    put32(p + 32, h.colorsUsed);
    put32(p + 36, h.colorsImportant);
}

// Where the rows start in a file this module writes: right after the headers and the palette.
uint32_t writtenPixelOffset(int bits) {
    // 54 bytes for a 24-bit image and 54 + 1024 = 1078 for a paletted one. save writes exactly
    // these parts before the rows, so the two must change together.
    return kFileHeaderBytes + kInfoHeaderBytes + (bits == 8 ? kPaletteBytes : 0);
}

class BmpImage final : public ImageBase {
public:
    void create(int width, int height, int bits);
    void load(ImageFileAccess& files, const char* name);

    int save(ImageFileAccess& files, const char* fileName) override;
    int bitsPerPixel() const override { return info_.bitCount; }
    int pixelFormatCode() const override {
        return info_.bitCount == 8 ? kPixelFormatP8 : (info_.bitCount == 24 ? kPixelFormatR8G8B8 : 0);
    }
    int copyRectToBuffer(void* destination, int destinationPitch, const PixelFormatDescriptor& format,
                         const ImageRect* sourceRect, const ImagePoint* destinationPoint) override;
    int copyFromBuffer(const void* source, int sourcePitch, const PixelFormatDescriptor& format) override;
    uint8_t* palette() override { return palette_; }

private:
    void fillColorCube();
    // The palette colour of an index as 0x00RRGGBB.
    uint32_t paletteColor(uint8_t index) const {
        // Entries are stored as blue, green, red, 0, so the bytes 55 6D 48 00 give 0x00486D55.
        const uint8_t* e = palette_ + 4 * index;
        return static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[0];
    }

    BmpFileHeader file_;
    BmpInfoHeader info_;
    uint8_t palette_[kPaletteBytes] = {};
};

// Builds a fixed palette from the bits of the index: the low two give blue, the next three green
// and the top three red, each stretched to 0..255. Index 77 is binary 010 011 01, so blue is 1 *
// 255 / 3 = 85, green 3 * 255 / 7 = 109 and red 2 * 255 / 7 = 72.
void BmpImage::fillColorCube() {
    for (int i = 0; i < 256; ++i) {
        palette_[4 * i + 0] = static_cast<uint8_t>((i & 3) * 255 / 3);
        palette_[4 * i + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        palette_[4 * i + 2] = static_cast<uint8_t>((i >> 5) * 255 / 7);
        palette_[4 * i + 3] = 0;
    }
}

void BmpImage::create(int width, int height, int bits) {
    if (bits != 8 && bits != 24) {
        dbgPrint("....bmp color depth of %d bit is not supported!!", bits);
        return;
    }
    // The layout comes first because the header fields below use dataSize_. A 24-bit image of 5 x
    // 2 has rows of 15 bytes padded to 16, so dataSize_ is 32, the offset 54 and the file size 86.
    if (!setLayout(width, height, bits, true)) {
        dbgPrint("...invalid .bmp image size %d x %d!", width, height);
        return;
    }
    const uint32_t offset = writtenPixelOffset(bits);
    file_ = BmpFileHeader{kBmpType, offset + static_cast<uint32_t>(dataSize_), 0, 0, offset};
    info_ = BmpInfoHeader{};
    info_.headerSize = kInfoHeaderBytes;
    info_.width = width;
    info_.height = height;
    info_.planes = 1;
    info_.bitCount = static_cast<uint16_t>(bits);
    info_.imageSize = static_cast<uint32_t>(dataSize_);
    fillColorCube();
    // Zero bytes are black at 24 bits; at 8 bits they are index 0, which the colour cube also
    // makes black.
    if (allocatePixels(".BMP")) std::memset(pixels_, 0, static_cast<size_t>(dataSize_));
}

void BmpImage::load(ImageFileAccess& files, const char* name) {
    OpenedFile file(files, files.openFile(name));
    if (file.handle() < 0) {
        dbgPrint("...unable to open .BMP file %s!", logText(name));
        return;
    }
    // One buffer serves both headers, so the first must be decoded before the second read
    // overwrites it.
    uint8_t header[kInfoHeaderBytes];
    if (!file.read(header, kFileHeaderBytes)) {
        dbgPrint("...error reading .BMP file header for %s!", logText(name));
        return;
    }
    file_ = decodeFileHeader(header);
    if (!file.read(header, kInfoHeaderBytes)) {
        dbgPrint("...error reading .BMP file info for %s!", logText(name));
        return;
    }
    info_ = decodeInfoHeader(header);

    const int bits = info_.bitCount;
    if (bits == 8) {
        if (!file.read(palette_, kPaletteBytes)) {
            dbgPrint("...error reading .BMP file palette!");
            return;
        }
    } else if (bits == 24) {
        // There is no palette to read at this depth; the colour cube keeps palette() filled.
        fillColorCube();
    } else {
        dbgPrint("...color depth of %d bit is not supported!!", bits);
        return;
    }

    // Top-down files (negative height) and absurd sizes are refused before any allocation.
    if (!setLayout(info_.width, info_.height, bits, true)) {
        dbgPrint("...invalid .BMP image size %d x %d in %s!", info_.width, info_.height, logText(name));
        return;
    }
    const int64_t fileBytes = files.fileSize(file.handle());
    // The sum is made in 64 bits because pixelOffset can be any 32-bit value: in 32 bits
    // 0xFFFFFFF0 + 32 would wrap to 16. A negative size means the source cannot tell, and then a
    // short file is noticed only by the read below.
    if (fileBytes >= 0 && int64_t{file_.pixelOffset} + dataSize_ > fileBytes) {
        dbgPrint("...error reading .BMP file!");
        return;
    }
    if (!allocatePixels(".BMP")) return;
    // The rows are bottom-up in the file: read in one piece, then turned over in memory.
    bool complete = files.seekFile(file.handle(), file_.pixelOffset) == 1 && file.read(pixels_, dataSize_);
    if (complete) flipRows(pixels_, pitch_, height_);
    if (!complete) {
        dbgPrint("...error reading .BMP file!");
        // A partly filled buffer must not remain, because isValid() only looks at whether there is
        // one.
        freePixels();
    }
}

int BmpImage::save(ImageFileAccess& files, const char* fileName) {
    if (pixels_ == nullptr) {
        dbgPrint("...invalid .bmp file!");
        return 0;
    }
    OpenedFile file(files, files.createFile(fileName));
    if (file.handle() < 0) {
        dbgPrint("...unable to create .BMP file %s!", logText(fileName));
        return 0;
    }
    // The headers as held, except that the layout fields describe the file written here (a file
    // read with a gap before its rows, or with a longer information header, is written without).
    BmpFileHeader fileHeader = file_;
    fileHeader.pixelOffset = writtenPixelOffset(info_.bitCount);
    fileHeader.fileSize = fileHeader.pixelOffset + static_cast<uint32_t>(dataSize_);
    BmpInfoHeader info = info_;
    info.headerSize = kInfoHeaderBytes;

    uint8_t header[kInfoHeaderBytes];
    encodeFileHeader(fileHeader, header);
    if (!file.write(header, kFileHeaderBytes)) {
        dbgPrint("...error writing .BMP file header for %s!", logText(fileName));
        return 0;
    }
    encodeInfoHeader(info, header);
    if (!file.write(header, kInfoHeaderBytes)) {
        dbgPrint("...error writing .BMP file info for %s!", logText(fileName));
        return 0;
    }
    if (info_.bitCount == 8 && !file.write(palette_, kPaletteBytes)) {
        dbgPrint("...error writeing .BMP file palette!");
        return 0;
    }
    // The last row in memory goes first, the reverse of what load does. Whole pitches are written,
    // padding included, so the rows add up to the dataSize_ counted in fileSize.
    for (int row = height_ - 1; row >= 0; --row) {
        if (!file.write(pixels_ + static_cast<int64_t>(row) * pitch_, pitch_)) {
            dbgPrint("...error writing .BMP file!");
            return 0;
        }
    }
    return 1;
}

int BmpImage::copyRectToBuffer(void* destination, int destinationPitch, const PixelFormatDescriptor& format,
                               const ImageRect* sourceRect, const ImagePoint* destinationPoint) {
    if (pixels_ == nullptr) {
        dbgPrint("...invalid .bmp file!");
        return 0;
    }
    const int bits = info_.bitCount;
    const int destinationBits = format.bitsPerPixel;
    // An 8-bit destination receives palette indices, so it is accepted only from a paletted image;
    // no nearest colour is searched for.
    const bool supported = destinationBits == 16 || destinationBits == 24 || destinationBits == 32 ||
                           (destinationBits == 8 && bits == 8);
    if (!supported) {
        dbgPrint("...buffer color depth of %d is unsupported!", destinationBits);
        return 0;
    }
    CopyArea area;
    // An empty intersection is a successful copy of nothing, hence 1. Only the source side is
    // clipped: the caller must supply a destination with room for the clipped area at the given
    // point.
    if (!clipCopyArea(width_, height_, sourceRect, destinationPoint, area)) return 1;

    const int outBytes = destinationBits / 8;
    const int inBytes = bits / 8;
    const int count = area.right - area.left;
    // 24 bits: the bytes are the colour (blue, green, red), so the image's own layout is R8G8B8.
    // Paletted: each index through a table of its 256 destination pixels (the palette's blue,
    // green and red bytes for 24 bits).
    PixelFormatDescriptor own;
    pixelFormatFromCode(own, kPixelFormatR8G8B8);
    const PixelRowConverter convert(3, own, outBytes, destinationBits == 24 ? own : format);
    // Stays unfilled when the image has 24 bits or when indices are copied unchanged, since
    // neither path reads it. Otherwise 256 conversions up front replace one per pixel.
    uint32_t table[256];
    if (bits == 8 && destinationBits != 8)
        for (int i = 0; i < 256; ++i)
            table[i] = destinationBits == 24 ? paletteColor(static_cast<uint8_t>(i))
                                             : pixelFromColor(paletteColor(static_cast<uint8_t>(i)), format);
    auto* out = static_cast<uint8_t*>(destination);
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* in =
            pixels_ + static_cast<int64_t>(y) * pitch_ + static_cast<int64_t>(area.left) * inBytes;
        // The area's top row lands on destination row area.y: with top 3 and area.y 10, image row
        // 5 goes to row 10 + 5 - 3 = 12.
        uint8_t* row = out + static_cast<int64_t>(area.y + y - area.top) * destinationPitch +
                       static_cast<int64_t>(area.x) * outBytes;
        if (bits == 24)
            convert.convert(in, row, count);
        else if (destinationBits == 8)
            std::memcpy(row, in, static_cast<size_t>(count));
        else
            convertIndexedRow(in, table, outBytes, row, count);
    }
    return 1;
}

// Fills a 24-bit image row by row; a paletted one is refused, as each colour would need a matching
// palette entry. The buffer's size is not passed in, so the caller must supply height_ rows of
// sourcePitch bytes with width_ pixels in each.
int BmpImage::copyFromBuffer(const void* source, int sourcePitch, const PixelFormatDescriptor& format) {
    if (pixels_ == nullptr) {
        dbgPrint("...invalid .bmp file!");
        return 0;
    }
    if (info_.bitCount != 24) {
        dbgPrint("...copying to %d bit .bmp is not supported!!", static_cast<int>(info_.bitCount));
        return 0;
    }
    const int sourceBits = format.bitsPerPixel;
    if (sourceBits != 16 && sourceBits != 24 && sourceBits != 32) {
        dbgPrint("...buffer color depth of %d is unsupported!", sourceBits);
        return 0;
    }
    // The colour's blue, green and red bytes: the R8G8B8 layout.
    PixelFormatDescriptor own;
    pixelFormatFromCode(own, kPixelFormatR8G8B8);
    const PixelRowConverter convert(sourceBits / 8, format, 3, own);
    const auto* in = static_cast<const uint8_t*>(source);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = in + static_cast<int64_t>(y) * sourcePitch;
        uint8_t* dst = pixels_ + static_cast<int64_t>(y) * pitch_;
        // A 24-bit source is copied as bytes. Only width_ * 3 bytes are written, so the padding at
        // the end of the row is left alone.
        if (sourceBits == 24)
            std::memcpy(dst, src, static_cast<size_t>(width_) * 3);
        else
            convert.convert(src, dst, width_);
    }
    return 1;
}

}  // namespace
}  // namespace imagefile

// Null means that the object itself could not be made. A refused size or depth still returns an
// object, so callers must test isValid() and release it either way.
Image* bmpImageCreate(int width, int height, int bits) {
    auto* image = new (std::nothrow) imagefile::BmpImage();
    if (image != nullptr) image->create(width, height, bits);
    return image;
}

Image* bmpImageLoad(ImageFileAccess& files, const char* fileName) {
    auto* image = new (std::nothrow) imagefile::BmpImage();
    if (image != nullptr) image->load(files, fileName);
    return image;
}

// The bytes are needed only during this call, as load copies the pixels into the image's own
// buffer. The name selects nothing, but SpanImageFile refuses a null one, and it appears in log
// messages.
Image* bmpImageDecode(std::span<const uint8_t> bytes) {
    SpanImageFile file(bytes);
    return bmpImageLoad(file, "memory");
}
