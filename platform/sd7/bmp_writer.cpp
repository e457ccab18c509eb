/*
 * Builds a whole BMP file in a string, 54 bytes of headers and then the rows, and hands it to the
 * file layer in one write. The two put helpers fix the byte order, so the result does not depend
 * on the machine's.
 */
#include "platform/sd7/bmp_writer.h"

#include <string>

#include "platform/os/file.h"

namespace plat::sd7 {
namespace {

// Low byte first, as BMP wants it: 0x4D42 comes out as "BM".
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

bool writeBmp24(const char* path, const uint32_t* pixels, int width, int height) {
    if (path == nullptr || pixels == nullptr || width < 1 || height < 1)
        return false;
    // Rows are rounded up to four bytes: a width of 5 gives 15 bytes and a pitch of 16.
    const uint32_t pitch = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = pitch * static_cast<uint32_t>(height);
    std::string out;
    out.reserve(54 + imageSize);
    // File header (14 bytes) and information header (40 bytes).
    put16(out, 0x4D42);
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    // A positive height tells readers that the bottom row comes first.
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageSize);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // Rows bottom-up, blue green red, padded to four bytes.
    for (int y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // The top byte of the pixel is not written.
            out += static_cast<char>(row[x] & 0xFF);
            out += static_cast<char>((row[x] >> 8) & 0xFF);
            out += static_cast<char>((row[x] >> 16) & 0xFF);
        }
        out.append(pitch - static_cast<uint32_t>(width) * 3, '\0');
    }
    return plat::os::writeWholeFile(path, out.data(), out.size());
}

} // namespace plat::sd7
