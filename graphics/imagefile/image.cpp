/*
 * Picks the BMP or TGA code by a name's extension, and encodes an image by saving it into a file
 * held in memory.
 */
#include "graphics/imagefile/image.h"

#include <cstring>

#include "support/strings.h"

namespace {

// The text after the last dot of the file-name part (after the last backslash or slash).
const char* extensionOf(const char* path) {
    // Only the part after the last separator counts, so the dot in art.v2/pic is not taken for an
    // extension.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? dot + 1 : "";
}

}  // namespace

Image* imageLoad(ImageFileAccess& files, const char* fileName) {
    if (fileName == nullptr) return nullptr;
    const char* extension = extensionOf(fileName);
    if (strEqual(extension, "BMP", 0)) return bmpImageLoad(files, fileName);
    if (strEqual(extension, "TGA", 0)) return tgaImageLoad(files, fileName);
    return nullptr;
}

Image* imageCreateEmpty(int width, int height, int bits) { return tgaImageCreate(width, height, bits); }

int imageEncode(Image& image, std::vector<uint8_t>& out) {
    MemoryImageFiles files;
    if (!image.save(files, "image")) return 0;
    // MemoryImageFiles stores the bytes under this name only on closing, so save must have closed
    // its file before returning.
    const std::vector<uint8_t>* bytes = files.find("image");
    if (bytes == nullptr) return 0;
    out = *bytes;
    return 1;
}
