// TGA images: uncompressed true colour (image type 2) of 16, 24 and 32 bits, in any of the four
// row orders of the image descriptor; top-down, left to right in memory.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/imagefile/image_base.h"
#include "graphics/imagefile/pixel_rows.h"
#include "support/module_globals.h"

namespace imagefile {
namespace {

constexpr int kHeaderBytes = 18;
constexpr uint8_t kTrueColorType = 2;
// Bits 4 and 5 of the image descriptor: where the first pixel of the file lies.
constexpr uint8_t kOriginMask = 0x30;
// When set, each row of the file starts with its rightmost pixel.
constexpr uint8_t kRightToLeft = 0x10;
// When clear, the file starts with the bottom row.
constexpr uint8_t kTopDown = 0x20;

// The 18-byte file header.
struct TgaHeader {
    // Length of the image ID, which lies between the header and the pixels and has to be skipped.
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapDepth = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    // Also serves as the depth of the image in memory; 0 until a create or load gets far enough to
    // fill the header.
    uint8_t pixelDepth = 0;
    // Keeps the row order of the file, not that of the pixels in memory, which is top-down and
    // left to right once loaded. save uses it to write the rows back in their original order.
    uint8_t descriptor = 0;
};

// Fields are picked out by offset because the struct cannot be laid over the file: the 16-bit
// fields at odd offsets such as 3 and 5 would be moved by alignment. The caller provides all 18
// bytes.
TgaHeader decodeHeader(const uint8_t* p) {
    TgaHeader h;
    h.idLength = p[0];
    h.colorMapType = p[1];
    h.imageType = p[2];
    h.colorMapFirst = get16(p + 3);
    h.colorMapLength = get16(p + 5);
    h.colorMapDepth = p[7];
    h.xOrigin = get16(p + 8);
    h.yOrigin = get16(p + 10);
    h.width = get16(p + 12);
    h.height = get16(p + 14);
    h.pixelDepth = p[16];
    h.descriptor = p[17];
    return h;
}

// Must keep the same offsets as decodeHeader, or a saved file will not load again.
void encodeHeader(const TgaHeader& h, uint8_t* p) {
    p[0] = h.idLength;
    p[1] = h.colorMapType;
    p[2] = h.imageType;
    put16(p + 3, h.colorMapFirst);
    put16(p + 5, h.colorMapLength);
    p[7] = h.colorMapDepth;
    put16(p + 8, h.xOrigin);
    put16(p + 10, h.yOrigin);
    put16(p + 12, h.width);
    put16(p + 14, h.height);
    p[16] = h.pixelDepth;
    p[17] = h.descriptor;
}

bool supportedDepth(int bits) { return bits == 16 || bits == 24 || bits == 32; }

// Mirrors a row of pixels of the given size in place.
void reverseRow(uint8_t* row, int width, int bytes) {
    // Swaps whole pixels from both ends inward, so the bytes inside a pixel keep their order. With
    // width 3, pixels 0 and 2 change places and pixel 1 stays.
    for (int a = 0, b = width - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * bytes, row + (a + 1) * bytes, row + b * bytes);
}

// An image that create or load could not finish has no pixels, and the methods here that use
// pixels test for that first. The factory functions below call one of the two on a fresh object.
class TgaImage final : public ImageBase {
public:
    void create(int width, int height, int bits);
    void load(ImageFileAccess& files, const char* name);

    int save(ImageFileAccess& files, const char* fileName) override;
    int bitsPerPixel() const override { return header_.pixelDepth; }
    int pixelFormatCode() const override {
        switch (header_.pixelDepth) {
        case 16: return kPixelFormatA1R5G5B5;
        case 24: return kPixelFormatR8G8B8;
        case 32: return kPixelFormatA8R8G8B8;
        default: return 0;
        }
    }
    int copyRectToBuffer(void* destination, int destinationPitch, const PixelFormatDescriptor& format,
                         const ImageRect* sourceRect, const ImagePoint* destinationPoint) override;
    int copyFromBuffer(const void* source, int sourcePitch, const PixelFormatDescriptor& format) override;
    uint8_t* palette() override { return nullptr; }

private:
    int pixelBytes() const { return header_.pixelDepth / 8; }
    // The product is formed in 64 bits so that a tall image with a long pitch cannot overflow int.
    // Row 0 is the top row.
    uint8_t* row(int y) { return pixels_ + static_cast<int64_t>(y) * pitch_; }

    TgaHeader header_;
};

void TgaImage::create(int width, int height, int bits) {
    if (!supportedDepth(bits)) {
        dbgPrint("...targa color depth of %d bit is not supported!!", bits);
        return;
    }
    if (!setLayout(width, height, bits, false)) {
        dbgPrint("...invalid .tga image size %d x %d!", width, height);
        return;
    }
    header_ = TgaHeader{};
    header_.imageType = kTrueColorType;
    header_.width = static_cast<uint16_t>(width);
    header_.height = static_cast<uint16_t>(height);
    header_.pixelDepth = static_cast<uint8_t>(bits);
    // Matches the order in memory, so save can write the pixels of a created image in one piece.
    header_.descriptor = kTopDown;
    if (allocatePixels(".TGA")) std::memset(pixels_, 0, static_cast<size_t>(dataSize_));
}

void TgaImage::load(ImageFileAccess& files, const char* name) {
    OpenedFile file(files, files.openFile(name));
    if (file.handle() < 0) {
        dbgPrint("...unable to open .TGA file %s!", logText(name));
        return;
    }
    uint8_t bytes[kHeaderBytes];
    if (!file.read(bytes, kHeaderBytes)) {
        dbgPrint("...error reading .TGA file header for %s!", logText(name));
        return;
    }
    // Stored before the checks, so a refused file still reports its depth through bitsPerPixel.
    header_ = decodeHeader(bytes);
    if (!supportedDepth(header_.pixelDepth)) {
        dbgPrint("...color depth of %d bit is not supported!!", static_cast<int>(header_.pixelDepth));
        return;
    }
    if (header_.imageType != kTrueColorType) {
        dbgPrint("...unsupported targa image type, %d!", static_cast<int>(header_.imageType));
        return;
    }
    if (!setLayout(header_.width, header_.height, header_.pixelDepth, false)) {
        dbgPrint("...invalid .TGA image size %d x %d in %s!", static_cast<int>(header_.width),
                 static_cast<int>(header_.height), logText(name));
        return;
    }
    // The image ID and a colour map, when the header announces them, come before the pixels.
    const int64_t skipped =
        header_.idLength +
        (header_.colorMapType != 0 ? int64_t{header_.colorMapLength} * ((header_.colorMapDepth + 7) / 8) : 0);
    // An ID of 5 bytes and a colour map of 16 entries of 24 bits skip 5 + 16 * 3 = 53 bytes, so
    // the pixels start at offset 71. Entry sizes round up to whole bytes: 15 bits take 2.
    const int64_t fileBytes = files.fileSize(file.handle());
    // Comparing with the file size before allocating keeps a short file with a large size in its
    // header from claiming memory. Extra bytes after the pixels are accepted. A negative size
    // skips this test and leaves the decision to the read.
    if (fileBytes >= 0 && kHeaderBytes + skipped + dataSize_ > fileBytes) {
        dbgPrint("...error reading .TGA file!");
        return;
    }
    if (!allocatePixels(".TGA")) return;

    // All rows in one read, then turned into the top-down, left-to-right order in memory.
    bool complete = skipped == 0 || files.seekFile(file.handle(), kHeaderBytes + skipped) == 1;
    // Skipped when the seek failed, since the bytes at the old position would not be pixels.
    complete = complete && file.read(pixels_, dataSize_);
    const uint8_t origin = header_.descriptor & kOriginMask;
    // The two corrections are independent: origin 0x00 needs only the flip, 0x30 only the
    // mirroring, 0x10 both and 0x20 neither.
    if (complete && !(origin & kTopDown)) flipRows(pixels_, pitch_, height_);
    if (complete && (origin & kRightToLeft)) mirrorRows(pixels_, pitch_, height_, width_, pixelBytes());
    if (!complete) {
        dbgPrint("...error reading .TGA file!");
        // A partly read picture is given up, so that later calls treat the image as having no
        // pixels.
        freePixels();
        return;
    }
    // What was skipped is not kept, so a save writes a header without it.
    header_.idLength = 0;
    header_.colorMapType = 0;
    header_.colorMapFirst = 0;
    header_.colorMapLength = 0;
    header_.colorMapDepth = 0;
}

int TgaImage::save(ImageFileAccess& files, const char* fileName) {
    if (pixels_ == nullptr) {
        dbgPrint("...invalid .tga file!");
        return 0;
    }
    // Created only after the pixel check, so an image without pixels leaves no file behind.
    OpenedFile file(files, files.createFile(fileName));
    if (file.handle() < 0) {
        dbgPrint("...unable to create .TGA file %s!", logText(fileName));
        return 0;
    }
    uint8_t bytes[kHeaderBytes];
    encodeHeader(header_, bytes);
    if (!file.write(bytes, kHeaderBytes)) {
        dbgPrint("...error writing .TGA file header for %s!", logText(fileName));
        return 0;
    }
    const uint8_t origin = header_.descriptor & kOriginMask;
    bool complete = true;
    if (origin == kTopDown) {
        complete = file.write(pixels_, dataSize_);
    } else {
        // Rows are mirrored in a copy because the image must keep its left-to-right order after
        // the save. The buffer stays empty when no mirroring is needed.
        std::vector<uint8_t> mirrored;
        if (origin & kRightToLeft) mirrored.resize(static_cast<size_t>(pitch_));
        for (int i = 0; complete && i < height_; ++i) {
            // For a bottom-up file of 5 rows, the first row written is row 4 and the last is row
            // 0.
            const uint8_t* source = row((origin & kTopDown) ? i : height_ - 1 - i);
            if (origin & kRightToLeft) {
                std::memcpy(mirrored.data(), source, mirrored.size());
                reverseRow(mirrored.data(), width_, pixelBytes());
                source = mirrored.data();
            }
            complete = file.write(source, pitch_);
        }
    }
    if (!complete) {
        dbgPrint("...error writing .TGA file!");
        return 0;
    }
    return 1;
}

int TgaImage::copyRectToBuffer(void* destination, int destinationPitch, const PixelFormatDescriptor& format,
                               const ImageRect* sourceRect, const ImagePoint* destinationPoint) {
    if (pixels_ == nullptr) {
        dbgPrint("...invalid .tga file!");
        return 0;
    }
    const int destinationBits = format.bitsPerPixel;
    // A TGA has no palette index to offer, so 8-bit buffers are refused here along with the
    // unknown depths.
    if (!supportedDepth(destinationBits)) {
        dbgPrint("...buffer color depth of %d is unsupported!", destinationBits);
        return 0;
    }
    CopyArea area;
    // Nothing left after clipping is a successful copy of nothing.
    if (!clipCopyArea(width_, height_, sourceRect, destinationPoint, area)) return 1;

    PixelFormatDescriptor own;
    pixelFormatFromCode(own, pixelFormatCode());
    const int inBytes = pixelBytes();
    const int outBytes = destinationBits / 8;
    // Built once for the whole area, since both formats stay the same from row to row.
    const PixelRowConverter convert(inBytes, own, outBytes, format);
    auto* out = static_cast<uint8_t*>(destination);
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* in = row(y) + static_cast<int64_t>(area.left) * inBytes;
        // Rows count from the top of the clipped area. Copying from (1, 0) to point (1, 1) with
        // 32-bit pixels and a pitch of 16 starts reading at byte 4 of the row and writing at byte
        // 16 + 4 = 20.
        uint8_t* dst = out + static_cast<int64_t>(area.y + y - area.top) * destinationPitch +
                       static_cast<int64_t>(area.x) * outBytes;
        convert.convert(in, dst, area.right - area.left);
    }
    return 1;
}

int TgaImage::copyFromBuffer(const void* source, int sourcePitch, const PixelFormatDescriptor& format) {
    if (pixels_ == nullptr) {
        dbgPrint("...invalid .tga file!");
        return 0;
    }
    const int sourceBits = format.bitsPerPixel;
    if (!supportedDepth(sourceBits)) return 1;  // other depths change nothing

    PixelFormatDescriptor own;
    pixelFormatFromCode(own, pixelFormatCode());
    // The buffer's format is now the input and the image's own the output, the reverse of
    // copyRectToBuffer. The source must hold height_ rows at the given pitch; no size is passed
    // that could be checked.
    const PixelRowConverter convert(sourceBits / 8, format, pixelBytes(), own);
    const auto* in = static_cast<const uint8_t*>(source);
    for (int y = 0; y < height_; ++y)
        convert.convert(in + static_cast<int64_t>(y) * sourcePitch, row(y), width_);
    return 1;
}

}  // namespace
}  // namespace imagefile

// Null means only that the object itself could not be allocated. A bad depth or size still gives
// an object, without pixels, so callers test isValid and release it in either case.
Image* tgaImageCreate(int width, int height, int bits) {
    auto* image = new (std::nothrow) imagefile::TgaImage();
    if (image != nullptr) image->create(width, height, bits);
    return image;
}

Image* tgaImageLoad(ImageFileAccess& files, const char* fileName) {
    auto* image = new (std::nothrow) imagefile::TgaImage();
    if (image != nullptr) image->load(files, fileName);
    return image;
}

Image* tgaImageDecode(std::span<const uint8_t> bytes) {
    // The file object lives only for this call. That is enough because loading reads the pixels
    // into the image's own memory and keeps no reference to the file.
    SpanImageFile file(bytes);
    return tgaImageLoad(file, "memory");
}
