// Image objects: an uncompressed pixel buffer with the header of the BMP or TGA file it was read
// from or will be written to. In memory every image holds its rows top-down, pixels left to right;
// BMP rows are padded to a multiple of 4 bytes, TGA rows are not padded.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/imagefile/image_file_access.h"
#include "graphics/imagefile/pixel_format.h"

// Image sides above this are refused by the readers and the creators.
inline constexpr int32_t kMaxImageSide = 16384;

// A rectangle of pixels; right and bottom are exclusive.
struct ImageRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct ImagePoint {
    int32_t x;
    int32_t y;
};

// Operations in table order. A failed load or creation leaves an image without pixels
// (isValid() == 0), which the caller deletes.
class Image {
public:
    // 1 when the image holds pixels.
    virtual int isValid() const = 0;
    // Frees the pixels and deletes the object.
    virtual void release() = 0;
    // Writes the image as a file of its kind; 1 when every write was complete.
    virtual int save(ImageFileAccess& files, const char* fileName) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // 8, 16, 24 or 32.
    virtual int bitsPerPixel() const = 0;
    // Bytes per row in memory.
    virtual int rowPitch() const = 0;
    // Bytes of the pixel buffer.
    virtual int dataSize() const = 0;
    // BMP: 8 bits 1, 24 bits 9; TGA: 16 bits 6, 24 bits 9, 32 bits 10; else 0.
    virtual int pixelFormatCode() const = 0;
    // Converts the source rectangle (clipped to the image; the whole image when null) into the
    // destination buffer of the given pitch and format, its top-left pixel at the destination
    // point (0, 0 when null). 1/0.
    virtual int copyRectToBuffer(void* destination, int destinationPitch, const PixelFormatDescriptor& format,
                                 const ImageRect* sourceRect, const ImagePoint* destinationPoint) = 0;
    // The whole image at 0, 0.
    virtual int copyToBuffer(void* destination, int destinationPitch,
                             const PixelFormatDescriptor& format) = 0;
    // The raw pixel buffer, dataSize() bytes; 0 without pixels.
    virtual int copyPixels(void* destination) = 0;
    // Fills the whole image from the rows of a buffer of the given pitch and format. 1/0.
    virtual int copyFromBuffer(const void* source, int sourcePitch, const PixelFormatDescriptor& format) = 0;
    virtual uint8_t* pixels() = 0;
    // 256 entries of blue, green, red, 0 for a BMP; null for a TGA.
    virtual uint8_t* palette() = 0;
    virtual ~Image() = default;
};

// By the extension of the name (the text after the last dot of its file-name part, any case):
// "BMP" or "TGA"; null for any other extension.
Image* imageLoad(ImageFileAccess& files, const char* fileName);
// An empty TGA image.
Image* imageCreateEmpty(int width, int height, int bits);

// BMP images: 8-bit paletted and 24-bit.
Image* bmpImageCreate(int width, int height, int bits);
Image* bmpImageLoad(ImageFileAccess& files, const char* fileName);
// TGA images: uncompressed true colour of 16 (A1R5G5B5), 24 and 32 bits.
Image* tgaImageCreate(int width, int height, int bits);
Image* tgaImageLoad(ImageFileAccess& files, const char* fileName);

// Codecs over bytes in memory. The decoders return an image (perhaps without pixels) or null
// when no object could be made; imageEncode gives 1 with the file's bytes in out.
Image* bmpImageDecode(std::span<const uint8_t> bytes);
Image* tgaImageDecode(std::span<const uint8_t> bytes);
int imageEncode(Image& image, std::vector<uint8_t>& out);
