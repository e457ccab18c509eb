// What the BMP and TGA images share: size, pitch and pixel buffer, byte-order helpers and the
// clipping of copy rectangles. Internal to the image library.
#pragma once

#include <cstdint>

#include "graphics/imagefile/image.h"

namespace imagefile {

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// A pixel of 1 to 4 bytes, little-endian.
inline uint32_t loadPixel(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}
inline void storePixel(uint8_t* p, int bytes, uint32_t v) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The part of the image a copy reads and where it lands in the destination.
struct CopyArea {
    int left, top, right, bottom;  // in the image, right and bottom exclusive
    int x, y;                      // destination of the top-left pixel
};
// The source rectangle clipped to the image (the whole image for null) and the destination point
// (0, 0 for null). false when nothing is left to copy.
bool clipCopyArea(int width, int height, const ImageRect* rect, const ImagePoint* point, CopyArea& area);

// A file handle closed when the scope ends.
class OpenedFile {
public:
    OpenedFile(ImageFileAccess& files, int handle) : files_(files), handle_(handle) {}
    ~OpenedFile() {
        if (handle_ >= 0) files_.closeFile(handle_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    int handle() const { return handle_; }
    bool read(void* buffer, int64_t size) {
        return files_.readFile(handle_, buffer, static_cast<int>(size)) == size;
    }
    bool write(const void* buffer, int64_t size) {
        return files_.writeFile(handle_, buffer, static_cast<int>(size)) == size;
    }

private:
    ImageFileAccess& files_;
    int handle_;
};

class ImageBase : public Image {
public:
    int isValid() const override { return pixels_ != nullptr ? 1 : 0; }
    void release() override { delete this; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    int rowPitch() const override { return pitch_; }
    int dataSize() const override { return dataSize_; }
    int copyToBuffer(void* destination, int destinationPitch, const PixelFormatDescriptor& format) override {
        return copyRectToBuffer(destination, destinationPitch, format, nullptr, nullptr);
    }
    int copyPixels(void* destination) override;
    uint8_t* pixels() override { return pixels_; }
    ~ImageBase() override { freePixels(); }

protected:
    // Takes the size when both sides are 1 .. kMaxImageSide: pitch = width x bits / 8, rounded up
    // to a multiple of 4 when padRows; data size = height x pitch. false otherwise.
    bool setLayout(int64_t width, int64_t height, int bits, bool padRows);
    // Allocates dataSize_ bytes through the module's memory service; logs the failure for the
    // file kind (".BMP" or ".TGA").
    bool allocatePixels(const char* fileKind);
    void freePixels();

    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    int dataSize_ = 0;
    uint8_t* pixels_ = nullptr;
};

}  // namespace imagefile
