/*
 * Builds a 24-bit BMP of a frame in one memory buffer and passes that buffer to writeWholeFile.
 * The two helpers store header fields low byte first, whatever the machine's own byte order. The
 * header takes the first 54 bytes; the pixel rows follow, the last row of the frame first.
 */
#include "platform/win/frame_image.h"

#include <cstring>
#include <vector>

#include "platform/os/file.h"

namespace plat::win {
namespace {

void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

}  // namespace

bool writeFrameBmp(const Frame& frame, const char* path, std::string* error) {
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
        frame.pitchBytes < frame.width * 4 || path == nullptr) {
        if (error) *error = "no picture to write";
        return false;
    }
    // A BMP row takes a multiple of 4 bytes: a width of 5 needs 15 bytes, 15 + 3 is 18, and
    // clearing the low two bits gives 16.
    const size_t rowBytes = (static_cast<size_t>(frame.width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t imageBytes = rowBytes * static_cast<size_t>(frame.height);
    // The zero fill supplies the header fields not set below, such as "no compression", and the
    // padding at the row ends.
    std::vector<uint8_t> out(54 + imageBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<uint32_t>(out.size()));
    put32(out, 10, 54);
    put32(out, 14, 40);
    put32(out, 18, static_cast<uint32_t>(frame.width));
    put32(out, 22, static_cast<uint32_t>(frame.height));
    put16(out, 26, 1);
    put16(out, 28, 24);
    put32(out, 34, static_cast<uint32_t>(imageBytes));
    put32(out, 38, 2835);  // 72 dots per inch
    put32(out, 42, 2835);
    const auto* src = reinterpret_cast<const uint8_t*>(frame.pixels);
    for (int y = 0; y < frame.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) *
                                                                      static_cast<size_t>(frame.pitchBytes));
        uint8_t* dst = &out[54 + static_cast<size_t>(frame.height - 1 - y) * rowBytes];
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t p = row[x];
            // BMP stores blue, green, red, which is the pixel's low byte upwards; its top byte is
            // dropped.
            dst[x * 3] = static_cast<uint8_t>(p);
            dst[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            dst[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
        }
    }
    return plat::os::writeWholeFile(path, out.data(), out.size(), error);
}

}  // namespace plat::win
