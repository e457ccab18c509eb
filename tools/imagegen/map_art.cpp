/*
 * Draws the seven map symbols pixel by pixel and writes each one to its own TGA file. writeMapArt
 * walks the name list and turns each position into a MapSymbolArt value, so the list and the enum
 * must keep the same order. makeMapSymbol tests every pixel against a formula for the shape and
 * passes the symbol's colour with alpha 255 or 0.
 */
#include "tools/imagegen/map_art.h"

#include <cmath>

#include "graphics/imagefile/image.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::put;
using art::Rgb;

const Rgb kBlue{80, 150, 255};
const Rgb kRed{240, 60, 50};
const Rgb kYellow{250, 230, 70};

}  // namespace

Image* makeMapSymbol(MapSymbolArt kind) {
    const int n = kMapSymbolSize;
    Image* image = tgaImageCreate(n, n, 32);
    if (image == nullptr || !image->isValid()) return image;
    // The centre lies between pixels: with n = 16 it is 7.5, so dx and dy take the values 0.5, 1.5
    // up to 7.5 on either side and the shapes mirror evenly.
    const float c = (n - 1) * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x - c, dy = y - c, r = std::hypot(dx, dy);
            bool on = false;
            Rgb colour = kYellow;
            switch (kind) {
            case MapSymbolArt::kFriendly:  // a ring
                on = std::fabs(r - 5.5f) < 1.2f;
                colour = kBlue;
                break;
            case MapSymbolArt::kEnemy:  // a diamond
                on = std::fabs(std::fabs(dx) + std::fabs(dy) - 6.0f) < 1.2f;
                colour = kRed;
                break;
            case MapSymbolArt::kWaypoint: on = r < 3.0f; break;
            case MapSymbolArt::kInitialPoint:  // a triangle pointing up
                // The half width grows by 0.6 a row from the apex at dy = -6. Only its outer 1.6
                // is drawn, which leaves the inside open, and dy > 3.5 closes the base: of the
                // rows at half steps just dy = 4.5 passes.
                on = dy > -6.0f && dy < 5.0f && std::fabs(dx) < (dy + 6.0f) * 0.6f &&
                     (dy > 3.5f || std::fabs(dx) > (dy + 6.0f) * 0.6f - 1.6f);
                break;
            case MapSymbolArt::kTarget:  // a cross in a ring
                on = std::fabs(r - 6.0f) < 1.0f ||
                     (r < 6.0f && (std::fabs(dx) < 0.8f || std::fabs(dy) < 0.8f));
                colour = kRed;
                break;
            case MapSymbolArt::kFriendlyRunway:
            case MapSymbolArt::kEnemyRunway:  // a runway strip across two taxiways
                on = (std::fabs(dy) < 1.6f && std::fabs(dx) < 7.0f) ||
                     (std::fabs(std::fabs(dx) - 4.0f) < 0.8f && std::fabs(dy) < 5.0f);
                colour = kind == MapSymbolArt::kFriendlyRunway ? kBlue : kRed;
                break;
            }
            put(*image, x, y, colour, on ? 255.0f : 0.0f);
        }
    return image;
}

std::vector<std::string> mapArtFileNames() {
    return {"MapFriendly.tga", "MapEnemy.tga",      "MapWaypoint.tga", "MapIP.tga",
            "MapTarget.tga",   "MapRunwayBlue.tga", "MapRunwayRed.tga"};
}

bool writeMapArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = mapArtFileNames();
    // The first failure ends the loop; symbols written before it stay in the folder.
    for (size_t i = 0; i < names.size(); ++i)
        if (!art::writeArtImage(makeMapSymbol(static_cast<MapSymbolArt>(i)), folder + "/" + names[i], error))
            return false;
    return true;
}
