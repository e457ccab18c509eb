/*
 * Computes the textures of the sample models and the gunsight as TGA images in memory. Each
 * function creates its own image, hands it back at once if creation failed, and otherwise works
 * out every pixel from its coordinates and the arguments. The irregular patterns rest on hash,
 * which turns two coordinates and a seed into a fixed number, so equal arguments give equal
 * pictures. Nothing is written to disk here; the caller receives the image.
 */
#include "tools/imagegen/model_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::channel;
using art::put;
using art::Rgb;

// Scrambles the inputs with unsigned arithmetic, which may wrap, and keeps 16 bits, so the result
// runs from 0 to just under 1 (65535 / 65536). A changed constant alters every texture that draws
// on it.
float hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

}  // namespace

Image* makeModelSkin(SkinKind kind, int size) {
    Image* image = tgaImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return image;
    Rgb base{}, line{};
    switch (kind) {
    case SkinKind::kAircraft: base = {150, 156, 120}, line = {90, 96, 70}; break;
    case SkinKind::kAircraftNavy: base = {112, 124, 140}, line = {70, 80, 96}; break;
    case SkinKind::kVehicle: base = {104, 110, 64}, line = {60, 66, 36}; break;
    case SkinKind::kBuilding: base = {170, 166, 156}, line = {120, 116, 108}; break;
    case SkinKind::kShip: base = {128, 132, 136}, line = {84, 88, 92}; break;
    }
    // The lower limit of 4 matters for sizes under 8, where size / 8 is 0 and the remainders below
    // would divide by zero. A size of 64 gives panels of 8 pixels.
    const int panel = std::max(4, size / 8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool seam = x % panel == 0 || y % panel == 0;
            // The grain stays within 7 either way. Panels alternate like a chessboard between full
            // and 92 percent brightness, so a red of 150 becomes 138 on every second one before
            // the grain; seams keep the plain line colour.
            const float grain = (hash(x, y, static_cast<uint32_t>(kind)) - 0.5f) * 14.0f;
            const float shade = 1.0f - 0.08f * static_cast<float>((x / panel + y / panel) % 2);
            Rgb c = seam ? line : Rgb{base.r * shade + grain, base.g * shade + grain, base.b * shade + grain};
            put(*image, x, y, c);
        }
    return image;
}

Image* makeRemainsTexture(RemainsKind kind, int size) {
    Image* image = tgaImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return image;
    const bool crater = kind == RemainsKind::kCrater;
    const uint32_t seed = crater ? 21u : 23u;
    // Gives six patches a side: at size 64 a cell is about 10.7 pixels, so x = 0 to 10 share the
    // first patch.
    const float cell = std::max(2.0f, static_cast<float>(size) / 6.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Coarse patches from a hash of the cell, with fine grain on top.
            const float patch = hash(static_cast<int>(static_cast<float>(x) / cell),
                                     static_cast<int>(static_cast<float>(y) / cell), seed);
            // Each layer has a seed of its own, so that the grain, clods and streaks do not follow
            // the patches.
            const float grain = (hash(x, y, seed + 1u) - 0.5f) * 22.0f;
            Rgb c{};
            if (crater) {
                // Roughly a third of the patches drop to 45 percent, a red of 92 to 41.4 before
                // the grain. The clods come afterwards and so cover char as well.
                const float dark = patch < 0.35f ? 0.45f : 1.0f;  // char
                c = {(92.0f + grain) * dark, (72.0f + grain) * dark, (52.0f + grain) * dark};
                if (hash(x / 3, y / 3, seed + 2u) > 0.93f) c = {120.0f, 98.0f, 72.0f};  // clods
            } else {
                // The first hash ignores y, so a chosen pair of columns is a streak over the whole
                // height; the second hash breaks it into pieces of 8 rows.
                const bool streak = hash(x / 2, 0, seed + 3u) > 0.82f && hash(x / 2, y / 8, seed + 4u) > 0.3f;
                c = streak ? Rgb{118.0f + grain, 62.0f + grain * 0.5f, 30.0f}
                           : Rgb{46.0f + grain + 20.0f * patch, 44.0f + grain + 18.0f * patch,
                                 42.0f + grain + 16.0f * patch};
            }
            put(*image, x, y, c);
        }
    return image;
}

Image* makeDamageOverlay(int size, bool destroyed) {
    Image* image = tgaImageCreate(size, size, 32);
    if (image == nullptr || !image->isValid()) return image;
    const int blotches = destroyed ? 9 : 4;
    std::vector<float> cx, cy, radius;
    for (int i = 0; i < blotches; ++i) {
        cx.push_back(hash(i, 1, destroyed ? 7u : 3u) * static_cast<float>(size));
        cy.push_back(hash(i, 2, destroyed ? 7u : 3u) * static_cast<float>(size));
        // The varying factor runs from 0.6 to 1.6: at size 100 a damaged blotch has a radius of
        // 7.2 to 19.2, a destroyed one 13.2 to 35.2.
        radius.push_back((destroyed ? 0.22f : 0.12f) * static_cast<float>(size) * (0.6f + hash(i, 3, 5u)));
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The destroyed overlay is nowhere fully clear: a cover of 0.35 gives an alpha of 0.35
            // * 1.6 * 255, about 143.
            float cover = destroyed ? 0.35f : 0.0f;
            for (int i = 0; i < blotches; ++i) {
                const float d =
                    std::hypot(static_cast<float>(x) - cx[i], static_cast<float>(y) - cy[i]) / radius[i];
                // The strongest blotch counts, not the sum. Its cover falls from 1 at the centre
                // to 0 at the rim, and the factor 1.6 below keeps it opaque out to 0.375 of the
                // radius.
                cover = std::max(cover, 1.0f - d);
            }
            const float alpha = std::clamp(cover * 1.6f, 0.0f, 1.0f) * 255.0f;
            const float dark = destroyed ? 20.0f : 45.0f;
            put(*image, x, y, {dark + 20 * hash(x, y, 9u), dark, dark * 0.8f}, alpha);
        }
    return image;
}

Image* makeRoundel(int size, int number) {
    Image* image = tgaImageCreate(size, size, 32);
    if (image == nullptr || !image->isValid()) return image;
    const float c = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
            const float r = std::hypot(dx, dy) / c;
            Rgb colour{0, 0, 0};
            float alpha = 0.0f;
            if (r < 0.3f) {
                colour = {200, 40, 40}, alpha = 255;
            } else if (r < 0.6f) {
                colour = {240, 240, 240}, alpha = 255;
            } else if (r < 0.8f) {
                colour = {30, 50, 140}, alpha = 255;
            } else if (r < 0.95f && number > 0) {
                const float angle = std::atan2(dy, dx) + 3.14159265f;
                // Segment 0 begins at the left, and the remainder folds a full turn (12) back onto
                // it. A number of 3 lights segments 0 to 2, a quarter of the ring; 12 or more
                // light all of it.
                const int segment = static_cast<int>(angle / 6.2831853f * 12.0f) % 12;
                if (segment < number) colour = {250, 220, 60}, alpha = 255;
            }
            put(*image, x, y, colour, alpha);
        }
    return image;
}

Image* makeSightImage(SightImage kind, int size) {
    Image* image = tgaImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return image;
    const float c = static_cast<float>(size) / 2.0f;
    const Rgb mark{230, 230, 230}, dark{0, 0, 0};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Coordinates run from -1 to 1 at any size. With an even size the pixels nearest the
            // centre line are 1 / size away from it, so the bar and the tabs, 0.04 to each side,
            // show only when that size is above 25.
            const float dx = (static_cast<float>(x) + 0.5f - c) / c,
                        dy = (static_cast<float>(y) + 0.5f - c) / c;
            const float r = std::hypot(dx, dy);
            bool on = false;
            switch (kind) {
            case SightImage::kRing: on = std::fabs(r - 0.8f) < 0.05f || r < 0.07f; break;
            case SightImage::kPipper: on = r < 0.12f || std::fabs(r - 0.35f) < 0.04f; break;
            case SightImage::kRollTabs: on = std::fabs(dy) < 0.04f && std::fabs(dx) > 0.85f; break;
            case SightImage::kRangeBar: on = std::fabs(dx) < 0.04f && dy < 0.0f && dy > -0.9f; break;
            }
            put(*image, x, y, on ? mark : dark);
        }
    return image;
}
