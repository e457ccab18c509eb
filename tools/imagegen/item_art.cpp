/*
 * Draws the menu item pictures as 24-bit bitmaps: each maker passes draw a function that returns
 * the colour of one pixel, and draw stores it. Makers with several states keep a colour table and
 * clamp the state into it, so an out-of-range state takes the nearest end. The writer turns a
 * position in the file name list into a maker and its state, so the list's order and the writer's
 * offsets must change together.
 */
#include "tools/imagegen/item_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::channel;
using art::mix;
using art::Rgb;

// Keyed pixels must be returned exactly like this; mixed with another colour they would no longer
// equal the key.
constexpr Rgb kKey{255, 0, 255};

// A 24-bit picture shaded pixel by pixel.
Image* draw(int width, int height, const std::function<Rgb(int x, int y)>& shade) {
    // Calls shade once for each pixel, row by row, before returning, so the callers' lambdas may
    // capture locals by reference. A failed image is returned without any call.
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = shade(x, y);
            // The row offset is widened before multiplying, and rows are stepped by the pitch
            // because bitmap rows can be padded. The three bytes go blue, green, red.
            uint8_t* p = image->pixels() + static_cast<ptrdiff_t>(y) * image->rowPitch() + x * 3;
            p[0] = channel(c.b);
            p[1] = channel(c.g);
            p[2] = channel(c.r);
        }
    return image;
}

Rgb grey(Rgb c) {
    // The weights add up to 1, so white stays white; the gold {200, 160, 60} becomes 161.
    const float v = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    return {v, v, v};
}

}  // namespace

Image* makeItemButton(int state) {
    const Rgb bodies[3] = {{24, 40, 84}, {40, 84, 132}, {90, 60, 20}};
    const Rgb frames[3] = {{150, 170, 210}, {230, 240, 255}, {255, 200, 80}};
    const Rgb body = bodies[std::clamp(state, 0, 2)], frame = frames[std::clamp(state, 0, 2)];
    return draw(kItemButtonWidth, kItemButtonHeight, [&](int x, int y) {
        const int w = kItemButtonWidth, h = kItemButtonHeight;
        // Each distance is capped at 5, so a sum below 5 occurs only near a corner and cuts it
        // diagonally: (2, 2) gives 4 and is keyed, (2, 3) gives 5 and stays. Mid-edge pixels give
        // 0 + 5. The cut has to be tested before the frame, which would otherwise fill the
        // corners.
        const int corner = std::min(std::min(x, w - 1 - x), 5) + std::min(std::min(y, h - 1 - y), 5);
        if (corner < 5) return kKey;
        if (x < 2 || x >= w - 2 || y < 2 || y >= h - 2) return frame;
        return mix(body, Rgb{0, 0, 0}, static_cast<float>(y) / h * 0.5f);
    });
}

Image* makeEmblem(bool disabled) {
    return draw(kEmblemSize, kEmblemSize, [&](int x, int y) {
        const float c = (kEmblemSize - 1) * 0.5f;
        // Both run from -1 to 1 between the outermost pixels, with v growing downwards, so the
        // wing's band around v = |u| * 0.5 - 0.1 is highest in the middle.
        const float u = (x - c) / c, v = (y - c) / c;
        const float r = std::hypot(u, v);
        Rgb out{18, 24, 40};
        // Painted from the outside in: the blue field overwrites the gold, leaving a rim between
        // 0.85 and 0.95.
        if (r < 0.95f) out = Rgb{200, 160, 60};
        if (r < 0.85f) out = Rgb{30, 60, 120};
        // A swept wing across the disc.
        if (r < 0.85f && std::fabs(v - std::fabs(u) * 0.5f + 0.1f) < 0.12f) out = Rgb{235, 235, 245};
        // Greying the finished colour keeps both emblems identical in shape.
        return disabled ? grey(out) : out;
    });
}

Image* makeBeaconFrame(int index) {
    // Four frames give 1, 0.75, 0.5 and 0.25, so the last one still glows a little.
    const float light = 1.0f - static_cast<float>(std::clamp(index, 0, kBeaconFrames - 1)) / kBeaconFrames;
    return draw(kBeaconSize, kBeaconSize, [&](int x, int y) {
        const float c = (kBeaconSize - 1) * 0.5f;
        const float r = std::hypot(x - c, y - c) / c;
        if (r > 1.0f) return kKey;
        if (r > 0.8f) return Rgb{60, 60, 70};
        // The glow weakens towards the ring, as the light is scaled by the distance left to the
        // rim.
        return mix(Rgb{80, 10, 10}, Rgb{255, 80, 60}, light * (1.0f - r));
    });
}

Image* makeSliderTrack(bool fill) {
    return draw(kTrackWidth, kTrackHeight, [&](int x, int y) {
        const bool edge = y == 0 || y == kTrackHeight - 1;
        if (fill)
            return edge ? Rgb{255, 220, 120}
                        : mix(Rgb{200, 120, 30}, Rgb{255, 200, 80}, x / float(kTrackWidth));
        return edge ? Rgb{120, 130, 160} : Rgb{20, 26, 44};
    });
}

Image* makeKnob(int state) {
    const Rgb colours[4] = {{200, 210, 230}, {255, 255, 255}, {255, 200, 80}, {110, 110, 110}};
    const Rgb body = colours[std::clamp(state, 0, 3)];
    return draw(kKnobWidth, kKnobHeight, [&](int x, int y) {
        if (x == 0 || y == 0 || x == kKnobWidth - 1 || y == kKnobHeight - 1) return Rgb{30, 30, 40};
        // The grip lines fall on rows 3, 9, 15 and 21, across x 4 to 9.
        return (y % 6 == 3 && x > 3 && x < kKnobWidth - 4) ? mix(body, Rgb{0, 0, 0}, 0.4f) : body;
    });
}

Image* makeArrowFrame(bool up, int frame) {
    const Rgb colours[4] = {{170, 180, 210}, {255, 255, 255}, {255, 200, 80}, {90, 90, 90}};
    const Rgb colour = colours[std::clamp(frame, 0, 3)];
    return draw(kArrowSize, kArrowSize, [&](int x, int y) {
        const float c = (kArrowSize - 1) * 0.5f;
        // Mirroring the row lets one formula, with its tip at low rows, draw both directions.
        const int row = up ? y : kArrowSize - 1 - y;
        // The half-width grows by 0.6 a row: row 4 covers the two middle pixels, row 10 covers x 3
        // to 10.
        const bool head = row >= 3 && row <= kArrowSize - 4 && std::fabs(x - c) <= (row - 3) * 0.6f;
        return head ? colour : Rgb{24, 30, 50};
    });
}

// File numbers start at 1 while the makers' frames start at 0. The buffer is ample for the longest
// name, ArrowDown04.bmp.
std::vector<std::string> itemArtFileNames() {
    std::vector<std::string> names{"ButtonNormal.bmp", "ButtonOver.bmp", "ButtonDown.bmp", "Emblem.bmp",
                                   "EmblemOff.bmp"};
    char name[32];
    for (int i = 1; i <= kBeaconFrames; ++i) {
        std::snprintf(name, sizeof name, "Beacon%02d.bmp", i);
        names.emplace_back(name);
    }
    names.insert(names.end(), {"SliderTrack.bmp", "SliderFill.bmp", "Knob.bmp", "KnobOver.bmp",
                               "KnobDown.bmp", "KnobOff.bmp"});
    for (const char* stem : {"ArrowUp", "ArrowDown"})
        for (int i = 1; i <= kArrowFrames; ++i) {
            std::snprintf(name, sizeof name, "%s%02d.bmp", stem, i);
            names.emplace_back(name);
        }
    return names;
}

bool writeItemArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = itemArtFileNames();
    for (size_t i = 0; i < names.size(); ++i) {
        const int n = static_cast<int>(i);
        // The first index of each group in itemArtFileNames: with four beacon frames, 5, 9, 11 and
        // 15.
        const int beacons = 5, track = beacons + kBeaconFrames, knobs = track + 2, arrows = knobs + 4;
        // Index 20, for example, is arrow 5: past the four up frames, so it is the down arrow's
        // frame 1, stored as ArrowDown02.bmp.
        Image* image = n < 3        ? makeItemButton(n)
                       : n < 5      ? makeEmblem(n == 4)
                       : n < track  ? makeBeaconFrame(n - beacons)
                       : n < knobs  ? makeSliderTrack(n == track + 1)
                       : n < arrows ? makeKnob(n - knobs)
                                    : makeArrowFrame(n - arrows < kArrowFrames, (n - arrows) % kArrowFrames);
        if (!art::writeArtImage(image, folder + "/" + names[i], error)) return false;
    }
    return true;
}
