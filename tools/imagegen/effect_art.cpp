/*
 * Computes six particle textures as square 32-bit images, deriving colour and alpha for each pixel
 * from its centred coordinates. Soft edges come from smooth, and the smoke and flame are roughened
 * by value noise with fixed seeds, so repeated runs give the same pictures. The writer makes,
 * saves and releases one texture at a time, choosing the maker by the position of its name in the
 * list.
 */
#include "tools/imagegen/effect_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::mix;
using art::put;
using art::Rgb;

// Eases from 0 to 1 with flat ends; 0.25 gives about 0.16. The clamp lets callers pass distances
// beyond the range, which is how shapes end cleanly at full or no strength.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A value noise in [0, 1) from integer hashing.
float effectHash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic makes the wrap-around well defined, also for negative coordinates.
    // Dividing 16 bits by 65536 keeps the result below 1.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

// Blends the hashes of the four surrounding grid corners. Taking floor rather than truncating
// keeps the fractions right below zero: -0.3 lies in cell -1 at 0.7.
float effectNoise(float x, float y, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(x0)), fy = smooth(y - static_cast<float>(y0));
    const float top =
        effectHash(x0, y0, seed) + (effectHash(x0 + 1, y0, seed) - effectHash(x0, y0, seed)) * fx;
    const float bottom =
        effectHash(x0, y0 + 1, seed) + (effectHash(x0 + 1, y0 + 1, seed) - effectHash(x0, y0 + 1, seed)) * fx;
    return top + (bottom - top) * fy;
}

// Centred coordinates of a pixel: -1 .. 1 across the square.
float centred(int i, int size) {
    // Sampling at the pixel's middle keeps the picture symmetric: for size 16 the first and last
    // pixels give -0.9375 and 0.9375.
    return (static_cast<float>(i) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
}

Image* square32(int size) {
    Image* image = tgaImageCreate(size, size, 32);
    return image != nullptr && image->isValid() ? image : nullptr;
}

}  // namespace

Image* makeSmokePuff(int size) {
    Image* image = square32(size);
    if (image == nullptr) return image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = centred(x, size), v = centred(y, size);
            // Coarse and fine noise with weights that add up to 1, so n stays in 0 .. 1.
            const float n = 0.6f * effectNoise(u * 3.0f + 7.0f, v * 3.0f + 7.0f, 1) +
                            0.4f * effectNoise(u * 7.0f + 3.0f, v * 7.0f + 3.0f, 2);
            // The noise shifts the radius by up to 0.225 either way, which frays the outline.
            // Density is full up to a shifted radius of 0.15 and gone at 0.95.
            const float r = std::hypot(u, v) + (n - 0.5f) * 0.45f;
            const float density = 1.0f - smooth((r - 0.15f) / 0.8f);
            const Rgb shade = mix(Rgb{170, 170, 175}, Rgb{250, 250, 252}, n);
            put(*image, x, y, shade, 255.0f * density * (0.75f + 0.25f * n));
        }
    return image;
}

Image* makeFlameAtlas(int size) {
    Image* image = square32(size);
    if (image == nullptr) return image;
    // The size must be a non-zero multiple of kFlameCells: a remainder would add frames past the
    // last, and a size below 4 would divide by zero.
    const int cell = size / kFlameCells;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // In the 128 pixel atlas, x 70 and y 40 fall in column 2 of row 1: frame 6, and t = 6
            // / 15 = 0.4.
            const int frame = (y / cell) * kFlameCells + x / cell;
            const float t = static_cast<float>(frame) / (kFlameCells * kFlameCells - 1);
            const float u = centred(x % cell, cell), v = centred(y % cell, cell);
            // A tongue of flame rising from the cell's lower part, shorter and wider as it burns down.
            const float height = 0.95f - 0.45f * t;
            const float rise = (0.7f - v) / (height + 0.7f);  // 0 at the base, 1 at the tip
            // Half the flame's width, narrowing to a fifth of its base value at the tip. The base
            // widens from 0.55 to 0.8 over the frames.
            const float width = (0.55f + 0.25f * t) * (1.0f - 0.8f * std::clamp(rise, 0.0f, 1.0f));
            // Moving the sample point with the frame gives each cell a different ragged edge.
            const float flicker = effectNoise(u * 4.0f + frame * 1.7f, v * 5.0f - frame * 0.9f, 3);
            // About 0 on the centre line and 1 at the side, moved by up to 0.25 by the noise. The
            // 0.05 floor protects the division; the present constants keep width at 0.11 or more.
            const float edge = std::fabs(u) / std::max(width, 0.05f) + (flicker - 0.5f) * 0.5f;
            // Strength falls to 0.4 towards the tip and is cut to nothing above it and below the
            // base.
            const float body =
                (1.0f - smooth(edge)) * (rise >= 0.0f && rise <= 1.0f ? 1.0f - smooth(rise) * 0.6f : 0.0f);
            const Rgb core = mix(Rgb{255, 250, 200}, Rgb{255, 170, 60}, t);
            const Rgb outer = mix(Rgb{255, 120, 30}, Rgb{120, 60, 40}, t);
            const Rgb colour = mix(outer, core, smooth(1.0f - edge));
            put(*image, x, y, colour, 255.0f * std::clamp(body * (1.0f - 0.4f * t), 0.0f, 1.0f));
        }
    return image;
}

Image* makeSpark(int size) {
    Image* image = square32(size);
    if (image == nullptr) return image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(centred(x, size), centred(y, size));
            // Alpha reaches zero at radius 1, so the corners are clear. The white centre has
            // already turned yellow at 0.4.
            const float glow = 1.0f - smooth(r);
            put(*image, x, y, mix(Rgb{255, 200, 90}, Rgb{255, 255, 240}, 1.0f - smooth(r * 2.5f)),
                255.0f * glow);
        }
    return image;
}

Image* makeRainStreak(int size) {
    Image* image = square32(size);
    if (image == nullptr) return image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = centred(x, size), v = centred(y, size);
            // At 32 pixels only the two columns on either side of the middle fall within 0.12.
            const float across = 1.0f - smooth(std::fabs(u) / 0.12f);
            const float along = 0.35f + 0.65f * smooth((v + 1.0f) / 2.0f);  // brighter toward the bottom
            put(*image, x, y, Rgb{200, 215, 235}, 255.0f * across * along);
        }
    return image;
}

Image* makeRipple(int size) {
    Image* image = square32(size);
    if (image == nullptr) return image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(centred(x, size), centred(y, size));
            // The main ring spans radii 0.68 to 0.92 and the faint inner one 0.35 to 0.55, so they
            // don't overlap and both end before the border.
            const float ring = 1.0f - smooth(std::fabs(r - 0.8f) / 0.12f);
            const float inner = 0.25f * (1.0f - smooth(std::fabs(r - 0.45f) / 0.1f));
            put(*image, x, y, Rgb{235, 245, 250}, 255.0f * std::max(ring, inner));
        }
    return image;
}

Image* makeTrail(int size) {
    Image* image = square32(size);
    if (image == nullptr) return image;
    // One full wave across the width. The factors 2 and 5 below must stay whole numbers, or the
    // pattern would not repeat at the seam.
    const float turn = 6.2831853f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float v = centred(y, size);
            // Lumps along the band from whole waves of the width, so the edges meet.
            const float lumps =
                0.5f + 0.25f * std::sin(turn * 2.0f * x + 1.3f) + 0.25f * std::sin(turn * 5.0f * x);
            // Solid within 0.1 of the middle row; the lumps move the clear edge between 0.85 and
            // 1.
            const float across = 1.0f - smooth((std::fabs(v) - 0.1f) / (0.75f + 0.15f * lumps));
            put(*image, x, y, Rgb{250, 250, 252}, 255.0f * across * (0.8f + 0.2f * lumps));
        }
    return image;
}

// The order is a contract with writeEffectArt, which picks the maker by index.
std::vector<std::string> effectArtFileNames() {
    return {"Particles/Smoke.tga", "Particles/Flame.tga",  "Particles/Spark.tga",
            "Particles/Rain.tga",  "Particles/Ripple.tga", "Particles/Trail.tga"};
}

bool writeEffectArt(const std::string& folder, std::string& error) {
    plat::os::makeDir((folder + "/Particles").c_str());
    const std::vector<std::string> names = effectArtFileNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // The last branch takes every index from 5 up, so a name added without its own branch
        // would be saved with the trail's picture.
        Image* image = i == 0   ? makeSmokePuff(kSmokeSize)
                       : i == 1 ? makeFlameAtlas(kFlameAtlasSize)
                       : i == 2 ? makeSpark(kSparkSize)
                       : i == 3 ? makeRainStreak(kRainSize)
                       : i == 4 ? makeRipple(kRippleSize)
                                : makeTrail(kTrailSize);
        if (!art::writeArtImage(image, folder + "/" + names[i], error)) return false;
    }
    return true;
}
