/*
 * Computes the menu background, the popup panel and the radar sweep frames pixel by pixel and
 * saves them into a folder. Each maker creates a BMP image, returns it at once if creation failed,
 * and otherwise derives every pixel from its coordinates and the arguments. writeSampleArt pairs
 * makers with sampleArtFileNames by position, so the order of the names decides which picture a
 * file receives. No state is kept between calls.
 */
#include "tools/imagegen/sample_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::channel;
using art::mix;
using art::put24;
using art::Rgb;

using art::kPi;

// Floor instead of truncation keeps negative input in range: -0.25 gives 0.75. The grid left of
// the centre and the radar sweep rely on this.
float fraction(float v) { return v - std::floor(v); }

Rgb skyAt(float t) {
    const Rgb top{12, 24, 70}, middle{60, 110, 190}, low{240, 170, 110};
    return t < 0.7f ? mix(top, middle, t / 0.7f) : mix(middle, low, (t - 0.7f) / 0.3f);
}

}  // namespace

Image* makeMenuBackground(int width, int height) {
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    const float horizon = height * 0.6f;
    const float cx = width * 0.5f;
    // At 800 x 600 the horizon is at 360 and the sun at 560, 330 with radius 39, so the disc
    // reaches below the horizon; the ground branch leaves that part out.
    const float sunX = width * 0.7f, sunY = horizon - height * 0.05f, sunRadius = height * 0.065f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            Rgb c;
            if (fy < horizon) {
                c = skyAt(fy / horizon);
                const float d = std::hypot(fx - sunX, fy - sunY);
                // The glow ends at four radii. The clamp has to come before the squaring, or the
                // negative values farther out would square to a growing brightness.
                const float glow = std::pow(std::max(0.0f, 1.0f - d / (sunRadius * 4.0f)), 2.0f);
                c = {c.r + 90 * glow, c.g + 60 * glow, c.b + 25 * glow};
                if (d < sunRadius) c = mix(c, Rgb{255, 236, 180}, std::min(1.0f, (sunRadius - d) * 0.5f));
                // Hills in the haze along the horizon.
                const float hill =
                    height * (0.05f + 0.03f * std::sin(fx * 0.011f) + 0.017f * std::sin(fx * 0.027f + 1.3f) +
                              0.01f * std::sin(fx * 0.063f + 0.4f));
                // Since fy is above the horizon here, the test holds only for a positive hill,
                // which keeps the division defined. The crest lets 35 percent of the sky through,
                // the foot almost none.
                if (fy >= horizon - hill) c = mix(Rgb{46, 56, 88}, c, 0.35f * (horizon - fy) / hill);
            } else {
                // The added 1 keeps depth at 1 or more, so the divisions by it are defined on the
                // horizon row.
                const float depth = fy - horizon + 1.0f;
                c = mix(Rgb{76, 100, 64}, Rgb{24, 44, 26}, depth / (height - horizon));
                const float across = (fx - cx) / depth;        // constant along lines to the vanishing point
                const float along = 2400.0f / (depth + 6.0f);  // distance into the picture
                // One pixel spans 1 / depth units of across, so the second term keeps distant
                // lines at least 1.2 pixels wide.
                const float lineWidth = 0.02f + 1.2f / depth;
                if (fraction(across * 0.2f) < lineWidth * 0.2f || fraction(along / 40.0f) < 0.06f)
                    c = mix(c, Rgb{120, 150, 96}, 0.5f);
                if (std::fabs(across) < 0.9f) {
                    c = mix(Rgb{62, 62, 70}, Rgb{40, 40, 46}, depth / (height - horizon));  // the runway
                    if (std::fabs(across) < 0.06f + 0.5f / depth && fraction(along / 60.0f) < 0.5f)
                        c = Rgb{235, 235, 225};
                    if (std::fabs(std::fabs(across) - 0.82f) < 0.03f + 0.5f / depth) c = Rgb{210, 210, 200};
                }
            }
            put24(*image, x, y, c);
        }
    }
    return image;
}

Image* makePopup(int width, int height) {
    Image* image = bmpImageCreate(width, height, 8);
    if (image == nullptr || !image->isValid()) return image;
    enum : uint8_t { kKey, kFrame, kDark, kLight, kAccent, kShade };
    // The rows follow the enum order, because the pixels store enum values as palette indices.
    const uint8_t palette[][3] = {{255, 0, 255}, {196, 208, 228}, {26, 34, 54},
                                  {44, 58, 88},  {255, 188, 60},  {150, 110, 40}};  // red, green, blue
    uint8_t* pal = image->palette();
    for (int i = 0; i < 6; ++i) {
        pal[4 * i] = palette[i][2];
        pal[4 * i + 1] = palette[i][1];
        pal[4 * i + 2] = palette[i][0];
        pal[4 * i + 3] = 0;
    }
    const int margin = 4, radius = 12, frame = 2;
    // Inside the rounded rectangle: the distance from its edge (negative outside).
    auto inset = [&](int x, int y) {
        const float left = margin, top = margin, right = width - margin - 1.0f,
                    bottom = height - margin - 1.0f;
        const float qx = std::max({left + radius - x, x - (right - radius), 0.0f});
        const float qy = std::max({top + radius - y, y - (bottom - radius), 0.0f});
        // Both offsets are positive only in a corner square, where the distance is taken from the
        // arc's centre. At 6, 6 both are 10, giving 12 - 14.1 = -2.1, which is outside.
        if (qx > 0 && qy > 0) return radius - std::hypot(qx, qy);
        return std::min({x - left, right - x, y - top, bottom - y});
    };
    // A delta-wing aircraft seen from above, centred on the panel.
    const float ax = width * 0.5f, ay = height * 0.5f, s = height * 0.32f;
    auto aircraft = [&](float x, float y) {
        const float u = (x - ax) / s, v = (y - ay) / s;  // v from -1 (nose) to 1 (tail)
        const bool fuselage = std::fabs(u) < 0.09f && v > -1.0f && v < 0.9f;
        const bool wing = v > -0.25f && v < 0.55f && std::fabs(u) < (v + 0.25f) * 1.4f;
        const bool tail = v > 0.6f && v < 0.9f && std::fabs(u) < (v - 0.6f) * 1.3f + 0.05f;
        return fuselage || wing || tail;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Below 0 the pixel stays the colour key, from 0 up to 2 it is frame, beyond that
            // panel. The shade test samples two pixels up and left of the main test, so the shadow
            // falls down and to the right.
            const float d = inset(x, y);
            uint8_t index = kKey;
            if (d >= frame)
                index = aircraft(x + 0.5f, y + 0.5f)   ? kAccent
                        : aircraft(x - 1.5f, y - 1.5f) ? kShade
                        : y < height / 2               ? kLight
                                                       : kDark;
            else if (d >= 0)
                index = kFrame;
            image->pixels()[static_cast<ptrdiff_t>(y) * image->rowPitch() + x] = index;
        }
    return image;
}

Image* makeRadarFrame(int index, int count, int size) {
    Image* image = bmpImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return image;
    const float c = (size - 1) * 0.5f, radius = size * 0.5f - 1.0f;
    const float sweep = 2.0f * kPi * static_cast<float>(index) / static_cast<float>(std::max(1, count));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c, r = std::hypot(dx, dy);
            if (r > radius) {
                put24(*image, x, y, Rgb{255, 0, 255});
                continue;
            }
            // How far the point lies behind the sweep line, as a turn in radians (clockwise sweep).
            float behind = sweep - std::atan2(dx, -dy);
            // With the sweep at 0, a point at 0.1 radians gives -0.1; the wrap makes it about
            // 6.18, almost a full turn behind, so it gets no trail.
            behind = fraction(behind / (2.0f * kPi)) * 2.0f * kPi;
            const float trail = std::max(0.0f, 1.0f - behind / 1.2f);
            Rgb p{0, 36 + 200 * trail, 12 + 60 * trail};
            // With an even size the centre falls between two pixels, so each cross line is two
            // pixels wide.
            if (std::fabs(r - radius * 0.33f) < 0.6f || std::fabs(r - radius * 0.66f) < 0.6f ||
                r > radius - 1.5f || std::fabs(dx) <= 0.5f || std::fabs(dy) <= 0.5f)
                p = mix(p, Rgb{40, 200, 90}, 0.6f);
            put24(*image, x, y, p);
        }
    return image;
}

std::vector<std::string> sampleArtFileNames() {
    std::vector<std::string> names{"MenuBackground.bmp", "Popup.bmp"};
    for (int i = 1; i <= kRadarFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Radar%02d.bmp", i);
        names.emplace_back(name);
    }
    return names;
}

bool writeSampleArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = sampleArtFileNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // The first two positions are the background and the popup, so Radar01.bmp at position 2
        // receives frame 0.
        Image* image = i == 0   ? makeMenuBackground(kBackgroundWidth, kBackgroundHeight)
                       : i == 1 ? makePopup(kPopupWidth, kPopupHeight)
                                : makeRadarFrame(static_cast<int>(i) - 2, kRadarFrames, kRadarSize);
        // The first failure ends the run; files written before it stay in the folder.
        if (!art::writeArtImage(image, folder + "/" + names[i], error)) return false;
    }
    return true;
}
