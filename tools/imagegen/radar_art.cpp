/*
 * Draws the pictures of the radar, the HUD box, the warning receiver and the icon display, and
 * writes them as TGA files. The make functions decide each pixel from its distance or angle to the
 * centre; scopes and round faces are 24-bit, symbols and the box carry alpha. The write functions
 * pair images with file names by position, so a list of names and the matching images must keep
 * one order. Each write function stops writing at the first failure and returns false.
 */
#include "tools/imagegen/radar_art.h"

#include <cmath>

#include "graphics/imagefile/image.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::mix;
using art::put;
using art::Rgb;

using art::kPi;
const Rgb kPhosphor{120, 230, 140};

bool near(float v, float target, float width) { return std::fabs(v - target) < width; }

}  // namespace

Image* makeRadarScope(RadarScope kind) {
    const int n = kRadarScopeSize;
    Image* image = tgaImageCreate(n, n, 24);
    if (image == nullptr || !image->isValid()) return image;
    const Rgb face = kind == RadarScope::kCamera ? Rgb{40, 44, 40} : Rgb{6, 22, 10};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Darkens the face outwards: the weight of black is 0 in the middle, 0.5 halfway along
            // a side and about 0.71 in the corners.
            Rgb p = mix(face, Rgb{0, 0, 0}, std::hypot(fx - n / 2.0f, fy - n / 2.0f) / n);
            bool line = false;
            switch (kind) {
            case RadarScope::kAir:
                // Range lines every quarter, azimuth ticks every sixth, a frame.
                line = (y % (n / 4) == 0) || (x % (n / 6) == 0 && y % 4 < 2) || x < 2 || y < 2 ||
                       x >= n - 2 || y >= n - 2;
                break;
            case RadarScope::kGround: {
                // A sector of 100 degrees from the bottom centre, with range arcs.
                const float dx = fx - n / 2.0f, dy = static_cast<float>(n - 1) - fy;
                // With dx as the first argument the angle is 0 straight up and positive to the
                // right, so one limit on its absolute value bounds both sides of the sector.
                const float r = std::hypot(dx, dy), a = std::atan2(dx, dy);
                const bool inside = r < n - 4 && std::fabs(a) < 50 * kPi / 180;
                if (!inside) p = Rgb{0, 0, 0};
                // The side lines are tested as an angle and so widen with range: 0.02 radians is 2
                // pixels at r = 100.
                line = inside && (near(std::fabs(a), 50 * kPi / 180, 0.02f) ||
                                  near(std::fmod(r, n / 4.0f), 0.0f, 0.6f));
                break;
            }
            case RadarScope::kCamera:
                // Sine times cosine stays within -1 to 1, so the blend weight stays within 0 to 1
                // and the pattern moves smoothly between the two greys.
                p = mix(p, Rgb{90, 96, 90}, 0.5f + 0.5f * std::sin(fy * 0.15f) * std::cos(fx * 0.07f));
                // The last condition leaves the middle of the crosshair open: its lines begin more
                // than 8 pixels from the centre.
                line = (near(fx, n / 2.0f, 0.6f) || near(fy, n / 2.0f, 0.6f)) &&
                       std::fabs(fx - n / 2.0f) + std::fabs(fy - n / 2.0f) > 8;
                break;
            }
            // Camera lines replace the pixel, while those of the other two scopes only tint it, so
            // the shading still shows through.
            if (line) p = kind == RadarScope::kCamera ? Rgb{230, 230, 230} : mix(p, kPhosphor, 0.45f);
            put(*image, x, y, p);
        }
    return image;
}

Image* makeRadarSymbol(RadarSymbolArt kind) {
    const int n = kRadarSymbolSize;
    Image* image = tgaImageCreate(n, n, 32);
    if (image == nullptr || !image->isValid()) return image;
    const float c = (n - 1) * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x - c, dy = y - c, r = std::hypot(dx, dy);
            bool on = false;
            switch (kind) {
            case RadarSymbolArt::kRateCircle:
                // The condition dy < -c + 12 amounts to y < 12, so the mark at the top covers the
                // first twelve rows and crosses the circle.
                on = near(r, c - 3, 1.2f) || (std::fabs(dx) < 1.2f && dy < -c + 12);
                break;
            case RadarSymbolArt::kHorizonBar: on = std::fabs(dy) < 1.5f && std::fabs(dx) > 6; break;
            case RadarSymbolArt::kRadarCircle:
                // The angle is shifted to start at 0 and cut every 0.4 radians, with 0.25 of each
                // drawn. A full turn holds 15.7 such steps, so there are sixteen dashes and the
                // last gap is shorter.
                on = near(r, c - 2, 1.0f) && std::fmod(std::atan2(dy, dx) + kPi, 0.4f) < 0.25f;
                break;
            case RadarSymbolArt::kHeatCircle: on = near(r, c - 2, 1.5f); break;
            case RadarSymbolArt::kAimDot: on = r < 5.0f; break;
            case RadarSymbolArt::kSteeringCircle:
                // The bar starts at the top of the inner circle, dy = -c / 2, and reaches 8 pixels
                // outwards from there.
                on = near(r, c * 0.5f, 1.2f) || (std::fabs(dx) < 1.0f && near(dy, -c * 0.5f - 4, 4));
                break;
            }
            put(*image, x, y, kPhosphor, on ? 255.0f : 0.0f);
        }
    return image;
}

std::vector<std::string> radarArtFileNames() {
    return {"RadarScope.tga",      "RadarMap.tga",        "RadarCamera.tga",
            "RadarRateCircle.tga", "RadarHorizonBar.tga", "RadarLaunchCircle.tga",
            "RadarHeatCircle.tga", "RadarAimDot.tga",     "RadarSteering.tga"};
}

bool writeRadarArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = radarArtFileNames();
    // The scopes are listed in the order of the first three names, so their enum values do not
    // matter here. The symbols below are cast from 0 to 5 and do depend on the order of
    // RadarSymbolArt.
    const RadarScope scopes[] = {RadarScope::kAir, RadarScope::kGround, RadarScope::kCamera};
    for (int i = 0; i < 3; ++i)
        if (!art::writeArtImage(makeRadarScope(scopes[i]), folder + "/" + names[i], error)) return false;
    for (int i = 0; i < 6; ++i)
        if (!art::writeArtImage(makeRadarSymbol(static_cast<RadarSymbolArt>(i)), folder + "/" + names[3 + i],
                                error))
            return false;
    return true;
}

Image* makeHudBox() {
    Image* image = tgaImageCreate(kHudBoxWidth, kHudBoxHeight, 32);
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < kHudBoxHeight; ++y)
        for (int x = 0; x < kHudBoxWidth; ++x) {
            // Both parts are translucent: the frame, one pixel wide, has alpha 200 and the inside
            // 120, so the rim stands out from the filling.
            const bool frame = x == 0 || y == 0 || x == kHudBoxWidth - 1 || y == kHudBoxHeight - 1;
            put(*image, x, y, frame ? mix(kPhosphor, Rgb{0, 0, 0}, 0.3f) : Rgb{4, 16, 8},
                frame ? 200.0f : 120.0f);
        }
    return image;
}

bool writeHudArt(const std::string& folder, std::string& error) {
    return art::writeArtImage(makeHudBox(), folder + "/HudBox.tga", error);
}

// --- The warning receiver and the icon display

namespace {

enum class Shape { kChevron, kSquare, kArrow };

// Distance-like outline test of the shape at (dx, dy) from the centre (y down), of half size h.
float shapeEdge(Shape shape, float dx, float dy, float h) {
    // The result is negative inside, 0 on the outline and positive outside, which makeShape relies
    // on. Taking the largest term means a point must satisfy every side to be inside: for a square
    // with h = 10, (6, 2) gives -4.
    switch (shape) {
    case Shape::kSquare: return std::fmax(std::fabs(dx), std::fabs(dy)) - h;
    case Shape::kChevron: return std::fmax(std::fabs(dx) * 0.9f + dy * 0.45f, -dy) - h * 0.6f;
    // Points up: the half width is (h + 0.8 * dy) / 1.6, which is 0.125 h at the top and 1.125 h
    // at the bottom.
    case Shape::kArrow: return std::fmax(std::fabs(dx) * 1.6f - dy * 0.8f, std::fabs(dy)) - h;
    }
    return 0.0f;
}

// fill: 0 outline, 1 double outline, 2 filled.
Image* makeShape(Shape shape, int fill, Rgb colour) {
    const int n = kWarningSymbolSize;
    Image* image = tgaImageCreate(n, n, 32);
    if (image == nullptr || !image->isValid()) return image;
    const float c = (n - 1) * 0.5f, h = n * 0.4f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float e = shapeEdge(shape, x - c, y - c, h);
            bool on = std::fabs(e) < 1.0f;
            // The second line runs where the edge value is -4, inside the first; for the square
            // that is 4 pixels further in.
            if (fill == 1) on = on || std::fabs(e + 4.0f) < 1.0f;
            // Using 1 and not 0 as the limit takes in the outer half of the outline, so a filled
            // shape is as large as an outlined one.
            if (fill == 2) on = e < 1.0f;
            put(*image, x, y, colour, on ? 255.0f : 0.0f);
        }
    return image;
}

Image* makeRoundFace(int n, bool aircraftOutline) {
    Image* image = tgaImageCreate(n, n, 24);
    if (image == nullptr || !image->isValid()) return image;
    const float c = (n - 1) * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x - c, dy = y - c, r = std::hypot(dx, dy) / c;
            Rgb p = r < 1.0f ? mix(Rgb{8, 20, 12}, Rgb{0, 0, 0}, r * 0.6f) : Rgb{0, 0, 0};
            // Here r is a fraction of c, so 1.2 / c stands for 1.2 pixels to each side, whatever
            // the size of the face.
            const bool ring = near(r, 0.5f, 1.2f / c) || near(r, 0.97f, 1.2f / c);
            const bool plane =
                aircraftOutline && ((std::fabs(dx) < 1.0f && std::fabs(dy) < c * 0.15f) ||
                                    (std::fabs(dy + 1.0f) < 1.0f && std::fabs(dx) < c * 0.12f));
            if (ring || plane) p = mix(p, kPhosphor, 0.6f);
            put(*image, x, y, p);
        }
    return image;
}

}  // namespace

std::vector<std::string> warningArtFileNames() {
    return {"RwrScope.tga",        "RwrAirSearch.tga",   "RwrAirTrack.tga",        "RwrAirLock.tga",
            "RwrGroundSearch.tga", "RwrGroundTrack.tga", "RwrGroundLock.tga",      "IconScope.tga",
            "IconFriendly.tga",    "IconEnemy.tga",      "IconFriendlyGround.tga", "IconEnemyGround.tga"};
}

bool writeWarningArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = warningArtFileNames();
    const Rgb kinds[3] = {Rgb{120, 230, 140}, Rgb{250, 200, 60}, Rgb{250, 70, 60}};
    // All twelve images exist before the first is written, in the order of warningArtFileNames.
    // For the chevrons and the first three squares, fill and colour advance together from outline
    // to double outline to filled.
    Image* images[12] = {
        makeRoundFace(kWarningScopeSize, true),          makeShape(Shape::kChevron, 0, kinds[0]),
        makeShape(Shape::kChevron, 1, kinds[1]),         makeShape(Shape::kChevron, 2, kinds[2]),
        makeShape(Shape::kSquare, 0, kinds[0]),          makeShape(Shape::kSquare, 1, kinds[1]),
        makeShape(Shape::kSquare, 2, kinds[2]),          makeRoundFace(kRadarScopeSize, false),
        makeShape(Shape::kArrow, 2, Rgb{90, 230, 110}),  makeShape(Shape::kArrow, 2, Rgb{250, 70, 60}),
        makeShape(Shape::kSquare, 2, Rgb{90, 230, 110}), makeShape(Shape::kSquare, 2, Rgb{230, 120, 40})};
    bool ok = true;
    for (int i = 0; i < 12; ++i) {
        // After a failure the loop still runs to the end, because images not yet handed to
        // writeArtImage have to be released here. No further write is tried, so error keeps the
        // message of the first failure.
        if (ok)
            ok = art::writeArtImage(images[i], folder + "/" + names[i], error);
        else if (images[i] != nullptr)
            images[i]->release();
    }
    return ok;
}
