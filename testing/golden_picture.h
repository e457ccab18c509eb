// Golden pictures: a drawn picture compared with one stored beside the tests, within a tolerance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Compares the picture with the golden file at path (a 24-bit ".bmp" or a binary ".ppm", by the
// extension), writing the file when it does not exist yet (delete it to take a new picture after an
// intended change). Passes when at most 0.5% of the pixels differ by more than 3 in a channel. When
// dumpFolder is given, the picture is also written there under the golden's file name.
void expectGoldenPicture(const Picture& picture, const std::string& path, const char* dumpFolder = nullptr);

// Reads and writes the golden formats; false when the file cannot be read or written.
bool readGoldenPicture(const std::string& path, Picture* out);
bool writeGoldenPicture(const std::string& path, const Picture& picture);

// How many pixels differ by more than tolerance in any channel (pictures of different sizes: all).
size_t countDifferentPixels(const Picture& a, const Picture& b, int tolerance = 3);

// A screenshot file name of the running test and process ("<prefix>_<test>_<pid>.bmp"), for tests
// that take screenshots in a shared folder (the build's game folder) while others run beside them.
std::string testShotName(const char* prefix);

}  // namespace testkit
