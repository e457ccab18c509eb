/*
 * Paints the award pictures pixel by pixel from two style tables and writes them as bitmaps. Each
 * maker returns its image unpainted when creation fails; otherwise it settles one colour per
 * pixel, with later shapes covering earlier ones. The writer hands every result straight to
 * art::writeArtImage, which releases it, while a direct caller of a maker has to release the image
 * itself. The tables give both colours and file names, so the name list and the writer agree on
 * them.
 */
#include "tools/imagegen/award_art.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "graphics/imagefile/image.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::mix;
using art::put24;
using art::Rgb;

struct MedalStyle {
    const char* file;
    Rgb stripeA, stripeB;
    Rgb metal;
    bool star;
};

// The row count is repeated as a plain 4 in makeMedal and writeAwardArt, so a new row needs both
// changed; awardArtFileNames walks the table and follows by itself.
constexpr MedalStyle kMedals[] = {
    {"MedalWings.bmp", {30, 60, 150}, {230, 230, 240}, {214, 180, 90}, false},
    {"MedalMarksman.bmp", {160, 30, 40}, {240, 200, 60}, {200, 200, 210}, true},
    {"MedalService.bmp", {20, 100, 60}, {240, 240, 240}, {214, 180, 90}, true},
    {"MedalWound.bmp", {110, 20, 90}, {250, 250, 250}, {180, 120, 70}, false},
};

struct PhotoStyle {
    const char* file;
    Rgb sky, kit, skin;
};

// The row count is repeated as a plain 3 in makePilotPhoto and writeAwardArt.
constexpr PhotoStyle kPhotos[] = {
    {"Photo01.bmp", {120, 160, 210}, {70, 80, 60}, {220, 180, 150}},
    {"Photo02.bmp", {200, 150, 110}, {40, 50, 80}, {170, 120, 90}},
    {"Photo03.bmp", {90, 110, 140}, {90, 60, 40}, {120, 80, 60}},
};

// Inside a five-pointed star of radius r around the centre.
bool inStar(float dx, float dy, float r) {
    // The quarter turn puts angle 0 straight up, as y grows downwards. Folding with fabs is
    // harmless because the star is symmetric about its vertical axis.
    const float angle = std::atan2(dy, dx) + 3.14159265f / 2.0f;
    const float sector = std::fmod(std::fabs(angle) * 5.0f / (2.0f * 3.14159265f), 1.0f);
    // The outline falls from r at a point to 0.45 r in a notch: straight up gives sector 0 and r,
    // 36 degrees further on gives sector 0.5 and 0.45 r.
    const float edge = r * (0.45f + 0.55f * std::fabs(sector - 0.5f) * 2.0f);
    return std::hypot(dx, dy) < edge;
}

}  // namespace

Image* makeMedal(int width, int height, int style) {
    // The second modulo keeps negative styles inside the table: -1 becomes 3.
    const MedalStyle& s = kMedals[((style % 4) + 4) % 4];
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    const float cx = width * 0.5f, cy = height * 0.66f, r = width * 0.3f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Velvet, a little lighter in the middle.
            Rgb c = mix(Rgb{40, 16, 24}, Rgb{14, 6, 10}, std::hypot(x - cx, y - height * 0.5f) / width);
            // The ribbon: stripes from the top down to the badge.
            const int ribbonLeft = width * 3 / 10, ribbonRight = width * 7 / 10;
            // At a width of 160 the ribbon covers x 48 to 111, and the 0 to 4 stripe index gives
            // A, B, A, B, A. It runs on to the badge's centre so that the badge hides its lower
            // end.
            if (x >= ribbonLeft && x < ribbonRight && y < cy) {
                const int stripe = (x - ribbonLeft) * 5 / (ribbonRight - ribbonLeft);
                c = stripe % 2 == 0 ? s.stripeA : s.stripeB;
                if (y > height * 0.30f) c = mix(c, Rgb{0, 0, 0}, 0.25f);  // the fold's shade
            }
            const float dx = x - cx, dy = y - cy;
            const bool badge = s.star ? inStar(dx, dy, r) : std::hypot(dx, dy) < r;
            if (badge) {
                // Metal lit from the top left, with a raised rim.
                const float light = 0.75f + 0.25f * (-dx - dy) / (2.0f * r);
                // On the rim the light is about 0.93 at the upper left and 0.57 at the lower
                // right, so the metal is never black.
                c = mix(Rgb{0, 0, 0}, s.metal, light);
                if (!s.star && std::hypot(dx, dy) > r * 0.82f) c = mix(c, Rgb{255, 255, 230}, 0.2f);
            }
            put24(*image, x, y, c);
        }
    return image;
}

namespace {

// A pixel of a paletted picture whose palette is the 6 x 6 x 6 colour cube.
void putCube(Image& image, int x, int y, Rgb c) {
    // Steps of 51 turn 0 .. 255 into levels 0 .. 5. The colour {120, 160, 210} gives 2, 3, 4 and
    // index 2 * 36 + 3 * 6 + 4 = 94.
    const auto level = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f) / 51.0f));
    };
    image.pixels()[static_cast<ptrdiff_t>(y) * image.rowPitch() + x] =
        static_cast<uint8_t>(level(c.r) * 36 + level(c.g) * 6 + level(c.b));
}

}  // namespace

Image* makePilotPhoto(int width, int height, int style) {
    const bool empty = style < 0;
    // The pilots' photos are paletted, a page of the file system each; the empty frame is 24-bit.
    Image* image = bmpImageCreate(width, height, empty ? 24 : 8);
    if (image == nullptr || !image->isValid()) return image;
    if (!empty) {
        // This has to be the inverse of putCube's index: entry 94 gives blue 94 % 6 = 4, green 15
        // % 6 = 3 and red 94 / 36 = 2, each times 51. Bytes are stored blue first.
        uint8_t* pal = image->palette();
        for (int i = 0; i < 216; ++i) {
            pal[4 * i] = static_cast<uint8_t>(i % 6 * 51);
            pal[4 * i + 1] = static_cast<uint8_t>(i / 6 % 6 * 51);
            pal[4 * i + 2] = static_cast<uint8_t>(i / 36 * 51);
            pal[4 * i + 3] = 0;
        }
    }
    // The empty frame borrows row 0 only to bind the reference; none of its colours are used.
    const PhotoStyle& s = kPhotos[empty ? 0 : style % 3];
    const float cx = width * 0.5f, headY = height * 0.4f, headR = width * 0.2f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = empty ? Rgb{60, 60, 66}
                          : mix(s.sky, mix(s.sky, Rgb{255, 255, 255}, 0.4f), static_cast<float>(y) / height);
            const float dx = x - cx;
            // The shoulders slope: at 48 x 60 the half-width grows from about 14 pixels at row 40
            // to 20 at the bottom.
            const bool shoulders = y > height * 0.66f && std::fabs(dx) < width * 0.42f - (height - y) * 0.3f;
            const bool neck = y > headY && y < height * 0.72f && std::fabs(dx) < headR * 0.45f;
            // Shrinking the vertical distance makes the head taller than it is wide.
            const bool head = std::hypot(dx, (y - headY) * 0.85f) < headR;
            const bool helmet = head && y < headY - headR * 0.2f;
            // The order matters: the helmet is part of the head and must be tested first, and the
            // neck must come before the shoulders it overlaps.
            if (empty) {
                if (head || neck || shoulders) c = Rgb{90, 90, 98};  // a grey outline of a pilot
            } else if (helmet) {
                c = mix(s.kit, Rgb{0, 0, 0}, 0.3f);
            } else if (head || neck) {
                c = s.skin;
            } else if (shoulders) {
                c = s.kit;
            }
            const int edge = width >= 100 ? 3 : 1;
            if (x < edge || y < edge || x >= width - edge || y >= height - edge)
                c = Rgb{230, 225, 210};  // the print's edge
            // The writer must match the depth chosen at creation: put24 stores three bytes a
            // pixel, putCube one palette index.
            if (empty)
                put24(*image, x, y, c);
            else
                putCube(*image, x, y, c);
        }
    return image;
}

Image* makePhotoFrame(int width, int height) {
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distance to the nearest border, 0 on the outermost pixels. The gilt is six pixels
            // wide with a bright line at 2 and 3, so on a photo four pixels smaller per side it
            // overlaps two pixels of the print.
            const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            Rgb c{255, 0, 255};
            if (edge < 6)
                c = mix(Rgb{150, 110, 40}, Rgb{240, 210, 130}, edge == 2 || edge == 3 ? 1.0f : 0.3f);
            put24(*image, x, y, c);
        }
    return image;
}

std::vector<std::string> awardArtFileNames() {
    std::vector<std::string> names;
    for (const MedalStyle& s : kMedals) names.emplace_back(s.file);
    names.emplace_back("NoPhoto.bmp");
    names.emplace_back("PhotoFrame.bmp");
    for (const PhotoStyle& s : kPhotos) names.emplace_back(std::string("Pilots/") + s.file);
    return names;
}

// Stops at the first picture that fails, leaving the files already written in place.
bool writeAwardArt(const std::string& folder, std::string& error) {
    for (int i = 0; i < 4; ++i)
        if (!art::writeArtImage(makeMedal(kMedalWidth, kMedalHeight, i), folder + "/" + kMedals[i].file,
                                error))
            return false;
    if (!art::writeArtImage(makePilotPhoto(kPhotoWidth, kPhotoHeight, -1), folder + "/NoPhoto.bmp", error) ||
        !art::writeArtImage(makePhotoFrame(kPhotoWidth + 8, kPhotoHeight + 8), folder + "/PhotoFrame.bmp",
                            error))
        return false;
    // The result is not examined because a missing folder shows up as a failed write of the first
    // photo below.
    std::error_code ignored;
    std::filesystem::create_directories(folder + "/Pilots", ignored);
    for (int i = 0; i < 3; ++i)
        if (!art::writeArtImage(makePilotPhoto(kPilotPhotoWidth, kPilotPhotoHeight, i),
                                folder + "/Pilots/" + kPhotos[i].file, error))
            return false;
    return true;
}
