/*
 * Paints the full-screen pictures and the system menu panel and saves them into a folder. The
 * splash and the campaign end share one landscape painter and differ in colours and sun position;
 * the splash then draws an aircraft over the finished landscape. The credits page and the hangar
 * bay are computed directly, and the menu panel is an 8-bit image whose pixels are palette
 * indices. writeScreenArt makes each picture just before it is written.
 */
#include "tools/imagegen/screen_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/imagefile/image.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::channel;
using art::mix;
using art::put24;
using art::Rgb;

// A landscape: sky from the top colour to the horizon colour, a sun, the sea below the horizon and an
// island on it.
Image* landscape(int width, int height, Rgb top, Rgb horizon, Rgb sun, float sunX, Rgb sea) {
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    // For a height of 600 this is row 372. With a height of 1 it is 0, and the sky branch that
    // divides by it is then not entered.
    const int horizonY = height * 62 / 100;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c;
            if (y < horizonY) {
                c = mix(top, horizon, static_cast<float>(y) / horizonY);
                // sunX is a share of the width, but the sun sits a fixed 40 pixels above the
                // horizon. Its disc of radius 34 therefore clears the horizon, while the halo out
                // to 90 is cut off there.
                const float d = std::hypot(x - sunX * width, y - horizonY + 40.0f);
                if (d < 34.0f)
                    c = sun;
                else if (d < 90.0f)
                    c = mix(sun, c, (d - 34.0f) / 56.0f);
            } else {
                const float t = static_cast<float>(y - horizonY) / (height - horizonY);
                c = mix(mix(horizon, sea, 0.6f), sea, t);
                // x / 13 is constant over 13 pixels, so a glint is a dash of that length, repeated
                // every 299 pixels. In row 391 the dashes start at 0, 299 and 598; the factor 7
                // shifts them from row to row.
                if ((y * 7 + x / 13) % 23 == 0) c = mix(c, horizon, 0.5f);  // glints
            }
            // The island: a low ridge left of the centre.
            const float ridge = horizonY -
                                70.0f * std::exp(-std::pow((x - width * 0.32f) / (width * 0.14f), 2.0f)) -
                                25.0f * std::exp(-std::pow((x - width * 0.45f) / (width * 0.08f), 2.0f));
            // The two bell curves raise the ridge by about 72 pixels at its highest. It stays at
            // or above horizonY, so the six rows below the horizon are darkened across the full
            // width.
            if (y >= ridge && y < horizonY + 6) c = mix(Rgb{18, 26, 22}, c, 0.15f);
            put24(*image, x, y, c);
        }
    return image;
}

}  // namespace

Image* makeSplash(int width, int height) {
    Image* image =
        landscape(width, height, {40, 60, 120}, {250, 170, 110}, {255, 236, 180}, 0.72f, {20, 44, 80});
    if (image == nullptr || !image->isValid()) return image;
    // An aircraft seen from below, over the sea: fuselage, wings, tail.
    const float cx = width * 0.62f, cy = height * 0.30f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The aircraft's position scales with the image but its size does not: one unit is 120
            // pixels, so the fuselage is about 240 long. The tail lies at positive u, so the nose
            // points left.
            const float u = (x - cx) / 120.0f, v = (y - cy) / 120.0f;
            const bool fuselage = std::fabs(v) < 0.06f && u > -1.0f && u < 1.0f;
            const bool wing = std::fabs(u + 0.05f) < 0.16f - 0.08f * std::fabs(v) && std::fabs(v) < 0.9f;
            const bool tail = u > 0.78f && u < 0.95f && std::fabs(v) < 0.3f;
            if (fuselage || wing || tail) put24(*image, x, y, {24, 28, 36});
        }
    return image;
}

Image* makeCreditsPage(int width, int height) {
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = mix(Rgb{12, 18, 40}, Rgb{4, 6, 14}, static_cast<float>(y) / height);
            // Faint contour lines of a chart.
            const float h = std::sin(x * 0.013f) * 40.0f + std::cos(y * 0.017f + x * 0.004f) * 30.0f;
            // A line appears where the height field passes a multiple of 24. Without the absolute
            // value, fmod would return negative remainders and whole areas would pass the test.
            if (std::fmod(std::fabs(h + y * 0.2f), 24.0f) < 1.0f) c = mix(c, Rgb{60, 80, 120}, 0.35f);
            put24(*image, x, y, c);
        }
    return image;
}

Image* makeCampaignEnd(int width, int height) {
    // The sun stands at 22 percent of the width, where the island's slope is about 42 pixels high
    // at 800 x 600, so the ridge covers roughly the lower half of the disc.
    return landscape(width, height, {20, 16, 48}, {200, 90, 70}, {255, 170, 120}, 0.22f, {14, 20, 40});
}

Image* makeHangarBay(int width, int height) {
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    const float floorY = height * 0.68f;
    const float cx = width * 0.5f, cy = height * 0.56f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c;
            if (y < floorY) {
                // The back wall: ribbed panels under roof trusses, lamps along the top.
                const float rib = 0.5f + 0.5f * std::cos(x * 2.0f * 3.14159265f / 40.0f);
                c = mix(Rgb{70, 76, 84}, Rgb{112, 118, 126}, rib * (0.6f + 0.4f * y / floorY));
                if (y < height * 0.16f) c = mix(Rgb{30, 32, 36}, c, y / (height * 0.16f));
                if (std::fabs(std::fmod(x + y * 1.0f, 120.0f) - 60.0f) < 2.0f && y < height * 0.16f)
                    c = Rgb{50, 52, 58};  // trusses
                // Lamps repeat every 200 pixels, centred at 100, 300 and so on. They come after
                // the trusses so that their glow covers them.
                const float lamp = std::hypot(std::fmod(x, 200.0f) - 100.0f, y - height * 0.06f);
                if (lamp < 40.0f) c = mix(Rgb{255, 244, 210}, c, lamp / 40.0f);
            } else {
                // The floor: polished concrete with a yellow guide line to the aircraft.
                const float t = (y - floorY) / (height - floorY);
                c = mix(Rgb{92, 96, 98}, Rgb{58, 60, 62}, t);
                if (std::fabs(x - cx) < 3.0f + 10.0f * t) c = Rgb{210, 180, 40};
            }
            // The aircraft seen head-on: fuselage disc, swept wings, fin, intakes and gear legs.
            const float u = (x - cx) / (width * 0.5f), v = (y - cy) / (height * 0.5f);
            const bool fuselage = std::hypot(u * 1.0f, v * 1.3f) < 0.085f;
            const bool wing = std::fabs(u) < 0.62f && std::fabs(v - 0.015f - 0.05f * std::fabs(u)) < 0.018f;
            const bool fin = std::fabs(u) < 0.012f && v < 0.0f && v > -0.34f;
            const bool tailplane = std::fabs(u) < 0.22f && std::fabs(v + 0.06f) < 0.010f;
            // The legs end at v = 0.24, which is 0.56 + 0.12 = 0.68 of the height, exactly floorY.
            // Moving cy or the floor alone would lift the aircraft off it or sink it.
            const bool gear =
                (std::fabs(std::fabs(u) - 0.14f) < 0.008f || std::fabs(u) < 0.008f) && v > 0.02f && v < 0.24f;
            const bool tyre = (std::fabs(std::fabs(u) - 0.14f) < 0.025f || std::fabs(u) < 0.02f) &&
                              std::fabs(v - 0.24f) < 0.03f;
            // The order is the layering: the fuselage hides the wing roots, and the tyres hide the
            // ends of the legs.
            if (wing || fin || tailplane) c = mix(Rgb{120, 132, 120}, Rgb{86, 98, 86}, std::fabs(u));
            if (fuselage) c = mix(Rgb{150, 160, 150}, Rgb{60, 66, 60}, std::hypot(u, v) / 0.085f);
            if (gear) c = Rgb{40, 40, 44};
            if (tyre) c = Rgb{18, 18, 20};
            put24(*image, x, y, c);
        }
    return image;
}

Image* makeSystemMenu(int width, int height) {
    enum : uint8_t { kKey, kFrame, kBody, kDivider, kBand };
    Image* image = bmpImageCreate(width, height, 8);
    if (image == nullptr || !image->isValid()) return image;
    const Rgb colours[] = {{255, 0, 255}, {200, 214, 236}, {22, 32, 66}, {90, 110, 160}, {34, 48, 92}};
    uint8_t* pal = image->palette();
    for (size_t i = 0; i < sizeof colours / sizeof colours[0]; ++i) {
        pal[4 * i] = channel(colours[i].b);
        pal[4 * i + 1] = channel(colours[i].g);
        pal[4 * i + 2] = channel(colours[i].r);
        pal[4 * i + 3] = 0;
    }
    // The minimum of 1 keeps the division and modulo by row defined when the height is below the
    // row count.
    const int row = std::max(1, height / kSystemMenuRows);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The sum of both edge distances cuts the corners diagonally: 2, 3 gives 5 and is
            // colour key, 3, 3 gives 6 and is panel.
            const int corner =
                std::min(std::min(x, width - 1 - x), 6) + std::min(std::min(y, height - 1 - y), 6);
            uint8_t index = (y / row) % 2 == 0 ? kBody : kBand;
            if (corner < 6)
                index = kKey;
            else if (x < 2 || x >= width - 2 || y < 2 || y >= height - 2)
                index = kFrame;
            else if (y % row == 0)
                index = kDivider;
            image->pixels()[static_cast<ptrdiff_t>(y) * image->rowPitch() + x] = index;
        }
    return image;
}

std::vector<std::string> screenArtFileNames() {
    return {"Splash.bmp", "Credits.bmp", "CampaignEnd.bmp", "SystemMenu.bmp", "SwiftBay.bmp"};
}

bool writeScreenArt(const std::string& folder, std::string& error) {
    // The chain stops at the first failure, and later pictures are not even made. The names are
    // spelled out again here, so a change must also be made in screenArtFileNames.
    return art::writeArtImage(makeSplash(800, 600), folder + "/Splash.bmp", error) &&
           art::writeArtImage(makeCreditsPage(800, 600), folder + "/Credits.bmp", error) &&
           art::writeArtImage(makeCampaignEnd(800, 600), folder + "/CampaignEnd.bmp", error) &&
           art::writeArtImage(makeSystemMenu(kSystemMenuWidth, kSystemMenuRowHeight * kSystemMenuRows),
                              folder + "/SystemMenu.bmp", error) &&
           art::writeArtImage(makeHangarBay(800, 600), folder + "/SwiftBay.bmp", error);
}
