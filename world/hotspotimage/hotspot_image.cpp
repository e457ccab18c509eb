/*
 * Loads a bitmap front to back, checking the header fields before they serve as offsets or sizes,
 * and then answers samples from the pixel block in memory. A wrapper object owns the open file, so
 * each return path closes it, and it counts its own position to refuse reads past the end. The
 * image is emptied before a load and filled in after the last read has succeeded, so a failure
 * leaves it empty. It owns its pixels until it is freed or loaded again.
 */
#include "world/hotspotimage/hotspot_image.h"

#include <cmath>

#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

namespace {

constexpr int64_t kFileHeaderSize = 14;
constexpr int64_t kInfoHeaderSize = 40;
// 256 entries of 4 bytes.
constexpr int64_t kPaletteSize = 1024;

// An open file of the module's FMG with its size and position; closed with the object.
class ImageFile {
public:
    explicit ImageFile(const char* name) : fmg_(moduleGlobals().fmg) {
        if (fmg_ == nullptr || name == nullptr) return;
        handle_ = fmg_->fmgOpenFile(name, 0);
        if (handle_ >= 0) size_ = fmg_->fmgGetFileSize(name);
    }
    ~ImageFile() {
        if (handle_ >= 0) fmg_->fmgCloseFile(handle_);
    }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    bool isOpen() const { return handle_ >= 0; }
    int64_t remaining() const { return size_ - position_; }
    bool readBytes(void* buffer, int64_t size) {
        // A request that does not fit fails before anything is read; a size of 0 succeeds.
        if (size < 0 || size > remaining()) return false;
        auto* out = static_cast<uint8_t*>(buffer);
        while (size > 0) {
            // The file manager takes a 32-bit count, so larger reads go in pieces of at most 2^30
            // bytes.
            const int32_t want = static_cast<int32_t>(size < (1 << 30) ? size : (1 << 30));
            const int32_t got = fmg_->fmgReadFile(handle_, out, want);
            // Stopping on 0 as well keeps a read that makes no progress from looping forever.
            if (got <= 0) return false;
            out += got;
            size -= got;
            position_ += got;
        }
        return true;
    }
    bool seekTo(int64_t offset) {
        if (offset < 0 || offset > size_) return false;
        fmg_->fmgSeekFile(handle_, static_cast<int32_t>(offset), 0);
        position_ = offset;
        return true;
    }

private:
    FmgInterface* fmg_;
    int32_t handle_ = -1;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// The bytes are widened to unsigned before shifting, as a top byte of 128 or more would not fit a
// signed int. FD FF FF FF gives -3.
int32_t le32(const uint8_t* b) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

int load(HotSpotImage* image, const char* fileName, ImageFile& in) {
    uint8_t fileHeader[kFileHeaderSize];
    if (!in.readBytes(fileHeader, kFileHeaderSize)) {
        dbgPrint("...error reading HotSpot Image file header!");
        return 0;
    }
    // Going through uint32_t keeps an offset with its top bit set large and positive, so the later
    // range check refuses it.
    const int64_t pixelOffset = static_cast<uint32_t>(le32(fileHeader + 10));
    uint8_t info[kInfoHeaderSize];
    if (!in.readBytes(info, kInfoHeaderSize)) {
        dbgPrint("...error reading HotSpot Image file info!");
        return 0;
    }
    const int32_t infoSize = le32(info);
    const int32_t width = le32(info + 4);
    const int32_t height = le32(info + 8);
    const int bits = info[14] | info[15] << 8;
    const int32_t compression = le32(info + 16);
    // Only the plain 40-byte header of an uncompressed, bottom-up image of sensible size is read.
    if (infoSize != kInfoHeaderSize || compression != 0 || width <= 0 || height <= 0 ||
        width > kHotSpotImageMaxSide || height > kHotSpotImageMaxSide ||
        pixelOffset < kFileHeaderSize + kInfoHeaderSize) {
        dbgPrint("...error reading HotSpot Image file info!");
        return 0;
    }
    if (bits != 8) {
        dbgPrint("...HotSpot Image is %d-bit, it must be 8-bit!", bits);
        return 0;
    }
    // The palette runs up to the pixels (at most 256 entries); its colours are not used.
    int64_t palette = pixelOffset - kFileHeaderSize - kInfoHeaderSize;
    // With 16 colours the pixels start at 118, so 118 - 54 = 64 bytes are read.
    if (palette > kPaletteSize) palette = kPaletteSize;
    uint8_t colours[kPaletteSize];
    if (!in.readBytes(colours, palette)) {
        dbgPrint("...error reading HotSpot Image file palette!");
        return 0;
    }
    // Stored rows are padded to a multiple of 4 bytes: width 5 gives 8.
    const int32_t stride = (width + 3) & ~3;
    const int64_t size = static_cast<int64_t>(stride) * height;
    // The seek comes first because remaining() counts from the current position. Checking the size
    // before allocating keeps a short file with large sides from claiming a large block.
    if (!in.seekTo(pixelOffset) || size > in.remaining()) {
        dbgPrint("...error reading HotSpot Image file!");
        return 0;
    }
    auto* pixels = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(size)));
    if (pixels == nullptr) {
        dbgPrint("...unable to allocate memory for HotSpot Image file %s, size = %d!", fileName,
                 static_cast<int>(size));
        return 0;
    }
    if (!in.readBytes(pixels, size)) {
        // The image does not own the block yet, so nothing else would release it.
        modFree(pixels);
        dbgPrint("...error reading HotSpot Image file!");
        return 0;
    }
    image->pixels = pixels;
    image->width = width;
    image->height = height;
    image->stride = stride;
    return 1;
}

}  // namespace

int hotSpotImageLoad(HotSpotImage* image, const char* fileName) {
    if (image == nullptr) return 0;
    // Reads the old pointer, so the image must have been initialised, if only to its defaults.
    hotSpotImageFree(image);
    ImageFile in(fileName);
    if (!in.isOpen()) {
        dbgPrint("...unable to open HotSpot Image file %s!", logText(fileName));
        return 0;
    }
    return load(image, fileName, in);
}

int32_t hotSpotImageSample(const HotSpotImage* image, float u, float v) {
    if (image == nullptr || image->pixels == nullptr) return -1;
    // Scaling by width - 1 puts u = 1 on the last column. The range test follows the rounding, so
    // a point slightly outside still counts: at width 5, u = -0.1 gives -0.4, which rounds to
    // column 0.
    const float c = std::round(static_cast<float>(image->width - 1) * u);
    const float r = std::round(static_cast<float>(image->height - 1) * v);
    // Written so that NaN falls outside as well.
    if (!(c >= 0.0f && c <= static_cast<float>(image->width - 1))) return -1;
    if (!(r >= 0.0f && r <= static_cast<float>(image->height - 1))) return -1;
    // Converted after the range tests, since casting NaN or an out-of-range float to an integer is
    // undefined.
    const int32_t column = static_cast<int32_t>(c);
    const int32_t row = static_cast<int32_t>(r);
    // At height 3, row 0 is read from stored row 2.
    return image->pixels[static_cast<int64_t>(image->height - 1 - row) * image->stride + column];
}

void hotSpotImageFree(HotSpotImage* image) {
    if (image == nullptr) return;
    // The reset that follows clears the pointer, so a second call does not release the same block
    // again.
    modFree(image->pixels);
    *image = HotSpotImage{};
}
