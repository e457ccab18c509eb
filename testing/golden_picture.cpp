/*
 * Stores and compares test pictures, with the file format chosen by the path's extension. Both
 * readers fill a Picture and both writers take one, so the comparison never sees a format.
 * expectGoldenPicture ties them together: it writes the optional dump, reads the golden or creates
 * it, checks the sizes, and only then counts differing pixels against the allowance.
 */
#include "testing/golden_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "graphics/imagefile/image.h"
#include "platform/win/frame_image.h"
#include "support/module_globals.h"
#include "testing/module_doubles.h"
#include "testing/system_files.h"

namespace testkit {

namespace {

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    // The length test comes first because the unsigned subtraction would wrap on a text shorter
    // than the suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool readPpm(const std::string& path, Picture* p) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string magic;
    int maxv = 0;
    in >> magic >> p->width >> p->height >> maxv;
    // Takes exactly one separator byte after the 255. Skipping whitespace instead would swallow
    // leading pixel bytes such as 0x20 or 0x0A.
    in.get();
    // maxv is read last and starts at 0, so a header that fails to parse at an earlier field is
    // refused here as well.
    if (magic != "P6" || maxv != 255 || p->width <= 0 || p->height <= 0) return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(p->width) * p->height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read sets the stream's fail state, so a truncated file is refused, while bytes after
    // the pixels are ignored.
    if (!in) return false;
    p->pixels.resize(static_cast<size_t>(p->width) * p->height);
    for (size_t i = 0; i < p->pixels.size(); ++i)
        p->pixels[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

bool writePpm(const std::string& path, const Picture& p) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    for (uint32_t c : p.pixels) {
        // Each cast keeps the low eight bits: 0x00102030 goes out as 10 20 30, and the top byte is
        // dropped.
        const char rgb[3] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

bool readBmp(const std::string& path, Picture* p) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The image's blocks come from the module's memory service, and without one they are never
    // freed: a test without one lends the decode a memory service for its span.
    std::optional<CountingMem> lent;
    if (moduleGlobals().mem == nullptr) lent.emplace();
    Image* image = bmpImageDecode(bytes);
    if (image == nullptr) return false;
    bool ok = image->isValid() != 0;
    if (ok) {
        p->width = image->width();
        p->height = image->height();
        p->pixels.assign(static_cast<size_t>(p->width) * p->height, 0);
        PixelFormatDescriptor argb;
        pixelFormatFromCode(argb, kPixelFormatA8R8G8B8);
        // The pitch is in bytes, four to a pixel with no padding. The format's alpha byte may land
        // in the top eight bits, which countDifferentPixels does not look at.
        ok = image->copyToBuffer(p->pixels.data(), p->width * 4, argb) != 0;
    }
    // Released on the invalid path too, and before lent goes out of scope, so the blocks return to
    // the service that gave them.
    image->release();
    return ok;
}

bool writeBmp(const std::string& path, const Picture& p) {
    plat::win::Frame frame;
    // The frame only borrows the pixels, so p must outlive the write.
    frame.pixels = p.pixels.data();
    frame.width = p.width;
    frame.height = p.height;
    frame.pitchBytes = p.width * 4;
    return plat::win::writeFrameBmp(frame, path.c_str());
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool readGoldenPicture(const std::string& path, Picture* out) {
    return endsWith(path, ".bmp") ? readBmp(path, out) : readPpm(path, out);
}

bool writeGoldenPicture(const std::string& path, const Picture& picture) {
    return endsWith(path, ".bmp") ? writeBmp(path, picture) : writePpm(path, picture);
}

size_t countDifferentPixels(const Picture& a, const Picture& b, int tolerance) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size());
    size_t bad = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        // Shifts 0, 8 and 16 visit blue, green and red. With a tolerance of 3, 0x10 against 0x13
        // passes and 0x10 against 0x14 counts; the break keeps a pixel from counting once per
        // channel.
        for (int s = 0; s < 24; s += 8) {
            const int d =
                static_cast<int>((a.pixels[i] >> s) & 255) - static_cast<int>((b.pixels[i] >> s) & 255);
            if (d > tolerance || d < -tolerance) {
                ++bad;
                break;
            }
        }
    }
    return bad;
}

void expectGoldenPicture(const Picture& picture, const std::string& path, const char* dumpFolder) {
    // Dumped before any check, since a failed ASSERT below returns at once and the picture is
    // wanted most then.
    if (dumpFolder != nullptr && dumpFolder[0] != 0)
        writeGoldenPicture(std::string(dumpFolder) + "/" + fileNameOf(path), picture);
    Picture golden;
    if (!readGoldenPicture(path, &golden)) {
        ASSERT_TRUE(writeGoldenPicture(path, picture)) << path;
        std::printf("golden picture %s written\n", path.c_str());
        return;
    }
    ASSERT_EQ(golden.width, picture.width) << path;
    ASSERT_EQ(golden.height, picture.height) << path;
    const size_t bad = countDifferentPixels(golden, picture);
    // Integer division: 800000 pixels allow 4000 to differ, and a picture of fewer than 200 pixels
    // allows none.
    if (bad <= golden.pixels.size() / 200) return;
    // A missing font draws other glyphs or none: the failure names what to install.
    const std::string missing = missingSystemFiles();
    if (!missing.empty())
        ADD_FAILURE() << path << " cannot match on this machine: " << missing << "(" << bad
                      << " pixels differ)";
    else
        ADD_FAILURE() << path << ": " << bad << " pixels differ";
}

// Must be called while a test runs, as current_test_info() is null otherwise.
std::string testShotName(const char* prefix) {
    return std::string(prefix) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(getpid()) + ".bmp";
}

}  // namespace testkit
