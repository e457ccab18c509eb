/*
 * Mixes float colours, stores them in images as blue, green and red bytes, and writes the finished
 * image to a file. Pixels go straight into the image's memory, so x and y must lie inside it.
 */
#include "tools/imagegen/art_pixels.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"

namespace art {

Rgb mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds to the nearest byte and limits the range: 99.6 becomes 100, 300 becomes 255.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

void put(Image& image, int x, int y, Rgb c, float alpha) {
    const int bytes = image.bitsPerPixel() / 8;
    uint8_t* p = image.pixels() + static_cast<ptrdiff_t>(y) * image.rowPitch() + x * bytes;
    p[0] = channel(c.b);
    p[1] = channel(c.g);
    p[2] = channel(c.r);
    if (bytes == 4) p[3] = channel(alpha);
}

void put24(Image& image, int x, int y, Rgb c) {
    uint8_t* p = image.pixels() + static_cast<ptrdiff_t>(y) * image.rowPitch() + x * 3;
    p[0] = channel(c.b);
    p[1] = channel(c.g);
    p[2] = channel(c.r);
}

// Takes over the caller's reference: the image is released on success and failure alike and must
// not be used afterwards.
bool writeArtImage(Image* image, const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    const bool encoded = image != nullptr && image->isValid() && imageEncode(*image, bytes) == 1;
    if (image != nullptr) image->release();
    if (!encoded || !plat::os::writeWholeFile(path.c_str(), bytes.data(), bytes.size())) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace art
