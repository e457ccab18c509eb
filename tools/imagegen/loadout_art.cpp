/*
 * Draws the loadout menu's markers, aircraft plan view and patches, each from a function that
 * gives one pixel's colour. The aircraft is a yes-or-no outline test, asked again for neighbouring
 * pixels to find its edge. The writer makes all five pictures before saving the first, so it has
 * to see that each one is released even after a failure.
 */
#include "tools/imagegen/loadout_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "graphics/imagefile/image.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::mix;
using art::Rgb;

using art::kKey;

Image* draw(int width, int height, const std::function<Rgb(int x, int y)>& shade) {
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) art::put24(*image, x, y, shade(x, y));
    return image;
}

// Inside the Swift's outline: the fuselage along x 240, swept wings to 200 pixels out, a tailplane.
bool swiftAt(float x, float y) {
    // Working with the distance from the centre line makes both halves mirror images.
    const float u = std::fabs(x - 240.0f);
    // The half-width is 12 pixels, narrowing above row 40 to 4 at the nose in row 8.
    const bool fuselage = y >= 8.0f && y <= 152.0f && u <= 12.0f - std::max(0.0f, 40.0f - y) * 0.25f;
    const float lead = 60.0f + u * 0.22f;  // the leading edge sweeps back towards the tips
    // The wing is 34 pixels deep at the centre line and 18 at the tip, where it spans rows 104 to
    // 122.
    const bool wing = u <= 200.0f && y >= lead && y <= lead + 34.0f - u * 0.08f;
    const float tailLead = 128.0f + u * 0.3f;
    const bool tail = u <= 60.0f && y >= tailLead && y <= tailLead + 16.0f;
    return fuselage || wing || tail;
}

}  // namespace

Image* makeStationMarker(bool loaded) {
    return draw(kStationMarkerSize, kStationMarkerSize, [&](int x, int y) {
        const float c = (kStationMarkerSize - 1) * 0.5f;
        const float r = std::hypot(x - c, y - c);
        // The 0.3 of slack flattens the disc's four sides to three pixels; without it each would
        // end in a single one.
        if (r > c + 0.3f) return kKey;
        if (loaded) return r > c - 1.5f ? Rgb{120, 60, 10} : Rgb{255, 200, 80};
        // The ring's inside is keyed too, so the background shows through an empty marker.
        return r > c - 1.8f ? Rgb{220, 226, 240} : kKey;
    });
}

Image* makeSwiftLoadout() {
    return draw(kLoadoutPictureWidth, kLoadoutPictureHeight, [](int x, int y) {
        const Rgb panel =
            mix(Rgb{22, 30, 56}, Rgb{10, 14, 30}, static_cast<float>(y) / kLoadoutPictureHeight);
        if (!swiftAt(static_cast<float>(x), static_cast<float>(y))) return panel;
        // A pixel with an outside neighbour is outline, which gives a line one pixel wide within
        // the shape. The test takes any coordinates, so the picture's borders need no special
        // case.
        const bool edge =
            !swiftAt(x - 1.0f, static_cast<float>(y)) || !swiftAt(x + 1.0f, static_cast<float>(y)) ||
            !swiftAt(static_cast<float>(x), y - 1.0f) || !swiftAt(static_cast<float>(x), y + 1.0f);
        return edge ? Rgb{200, 210, 230}
                    : mix(Rgb{120, 128, 140}, Rgb{80, 86, 98}, std::fabs(x - 240.0f) / 200.0f);
    });
}

Image* makePatch(int scheme) {
    // Any scheme other than 0 gets the navy field.
    const Rgb field = scheme == 0 ? Rgb{110, 116, 124} : Rgb{24, 44, 110};
    return draw(kPatchSize, kPatchSize, [&](int x, int y) {
        const float c = (kPatchSize - 1) * 0.5f;
        const float r = std::hypot(x - c, y - c);
        if (r > c) return kKey;
        if (r > c - 3.0f) return Rgb{255, 200, 80};
        // A swept arrowhead across the field.
        const bool arrow = std::fabs(x - c) * 0.8f < (y - 8.0f) * 0.5f && y < 36 && y > 8;
        // The arrowhead points up and widens by 0.625 pixels a side per row, reaching 34 pixels at
        // row 35, just inside the gold rim.
        return arrow ? Rgb{240, 240, 240} : field;
    });
}

std::vector<std::string> loadoutArtFileNames() {
    return {"StationEmpty.bmp", "StationLoaded.bmp", "SwiftLoadout.bmp", "PatchBase.bmp", "PatchNavy.bmp"};
}

bool writeLoadoutArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = loadoutArtFileNames();
    // The order must match loadoutArtFileNames, as the loop pairs them by index.
    Image* images[] = {makeStationMarker(false), makeStationMarker(true), makeSwiftLoadout(), makePatch(0),
                       makePatch(1)};
    bool ok = true;
    for (size_t i = 0; i < names.size(); ++i) {
        // After a failure the loop goes on only to release the remaining images; no further write
        // is tried, so error keeps the first message.
        if (ok)
            ok = art::writeArtImage(images[i], folder + "/" + names[i], error);
        else if (images[i] != nullptr)
            images[i]->release();
    }
    return ok;
}
