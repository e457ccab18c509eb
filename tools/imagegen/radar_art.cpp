#include "tools/imagegen/radar_art.h"

#include <cmath>

#include "graphics/imagefile/image.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::mix;
using art::put;
using art::Rgb;

constexpr float kPi = 3.14159265f;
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
                const float r = std::hypot(dx, dy), a = std::atan2(dx, dy);
                const bool inside = r < n - 4 && std::fabs(a) < 50 * kPi / 180;
                if (!inside) p = Rgb{0, 0, 0};
                line = inside && (near(std::fabs(a), 50 * kPi / 180, 0.02f) ||
                                  near(std::fmod(r, n / 4.0f), 0.0f, 0.6f));
                break;
            }
            case RadarScope::kCamera:
                p = mix(p, Rgb{90, 96, 90}, 0.5f + 0.5f * std::sin(fy * 0.15f) * std::cos(fx * 0.07f));
                line = (near(fx, n / 2.0f, 0.6f) || near(fy, n / 2.0f, 0.6f)) &&
                       std::fabs(fx - n / 2.0f) + std::fabs(fy - n / 2.0f) > 8;
                break;
            }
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
                on = near(r, c - 3, 1.2f) || (std::fabs(dx) < 1.2f && dy < -c + 12);
                break;
            case RadarSymbolArt::kHorizonBar: on = std::fabs(dy) < 1.5f && std::fabs(dx) > 6; break;
            case RadarSymbolArt::kRadarCircle:
                on = near(r, c - 2, 1.0f) && std::fmod(std::atan2(dy, dx) + kPi, 0.4f) < 0.25f;
                break;
            case RadarSymbolArt::kHeatCircle: on = near(r, c - 2, 1.5f); break;
            case RadarSymbolArt::kAimDot: on = r < 5.0f; break;
            case RadarSymbolArt::kSteeringCircle:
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
            const bool frame = x == 0 || y == 0 || x == kHudBoxWidth - 1 || y == kHudBoxHeight - 1;
            put(*image, x, y, frame ? mix(kPhosphor, Rgb{0, 0, 0}, 0.3f) : Rgb{4, 16, 8},
                frame ? 200.0f : 120.0f);
        }
    return image;
}

bool writeHudArt(const std::string& folder, std::string& error) {
    return art::writeArtImage(makeHudBox(), folder + "/HudBox.tga", error);
}
