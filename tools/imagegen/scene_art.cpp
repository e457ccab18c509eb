/*
 * Paints the loading screen, the camouflage, the canopy glass and the hangar wall pixel by pixel
 * and saves them into a folder. The loading screen and the camouflage draw their irregular shapes
 * from one repeatable lattice noise, while the canopy and the wall use plain geometry. Later
 * assignments to a pixel cover earlier ones, so the order of the steps in a loop is the drawing
 * order. writeSceneArt matches makers to sceneArtFileNames by position.
 */
#include "tools/imagegen/scene_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::channel;
using art::mix;
using art::put;
using art::Rgb;

// A smooth value noise in [0, 1) from integer hashing, repeating every period cells.
float hash(int x, int y) {
    // The casts to unsigned make the products wrap in a defined way; signed overflow would be
    // undefined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

float noise(float x, float y, int period) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The second modulo folds negative cells into range: with period 8, cell -1 becomes 7. The
        // period must be positive.
        return hash(((i % period) + period) % period, ((j % period) + period) % period);
    };
    // The smoothed weights have zero slope at the lattice points, which hides creases between
    // cells; 0.25 becomes about 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace

Image* makeLoadingScreen(int width, int height) {
    Image* image = tgaImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    const float horizon = height * 0.62f;
    const Rgb zenith{18, 30, 74}, low{236, 150, 92}, ground{34, 46, 40};
    // The aircraft: a delta seen from the side-above, climbing to the upper right.
    const float ax = width * 0.62f, ay = height * 0.34f, s = height * 0.12f, climb = -0.35f;
    const float c = std::cos(climb), sn = std::sin(climb);
    auto aircraft = [&](float x, float y) {
        // Turns the pixel into aircraft axes: u runs towards the nose, v downwards, both in units
        // of s. As y grows downwards in the image, the negative climb angle raises the nose.
        const float u = ((x - ax) * c + (y - ay) * sn) / s, v = (-(x - ax) * sn + (y - ay) * c) / s;
        const bool body = std::fabs(v) < 0.08f && u > -1.2f && u < 1.1f;
        const bool wing = u > -0.6f && u < 0.4f && v > -0.05f && v < (0.4f - u) * 0.55f;
        const bool fin = u > -1.15f && u < -0.85f && v < 0.0f && v > -0.4f;
        return body || wing || fin;
    };
    const float barLeft = width * 0.2f, barRight = width * 0.8f, barTop = height * 0.86f,
                barBottom = height * 0.9f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            Rgb p;
            if (fy < horizon) {
                p = mix(zenith, low, std::pow(fy / horizon, 1.6f));
                // Holding the second noise coordinate at 0.5 gives a curve over x alone. At height
                // 768 the ridge stands about 31 to 69 pixels above the horizon.
                const float ridge = horizon - height * (0.04f + 0.05f * noise(fx / 90.0f, 0.5f, 64));
                if (fy > ridge) p = mix(Rgb{52, 58, 84}, p, 0.25f);
            } else {
                p = mix(ground, Rgb{14, 20, 18}, (fy - horizon) / (height - horizon));
                p = mix(p, Rgb{70, 84, 60}, 0.35f * noise(fx / 40.0f, fy / 12.0f, 64));
            }
            if (aircraft(fx, fy)) p = Rgb{30, 32, 38};
            // Only a two-pixel outline is drawn; the inside of the bar keeps the background.
            const bool frame =
                fx >= barLeft && fx <= barRight && fy >= barTop && fy <= barBottom &&
                (fx < barLeft + 2 || fx > barRight - 2 || fy < barTop + 2 || fy > barBottom - 2);
            if (frame) p = Rgb{220, 224, 232};
            put(*image, x, y, p);
        }
    return image;
}

Image* makeCamouflage(int size) {
    Image* image = tgaImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return image;
    const Rgb tones[3] = {{78, 92, 58}, {118, 110, 76}, {42, 50, 36}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Two octaves that repeat over the texture, so that it tiles.
            const float n = 0.7f * noise(x * 8.0f / size, y * 8.0f / size, 8) +
                            0.3f * noise(x * 16.0f / size, y * 16.0f / size, 16);
            // The octave weights add up to 1, so n stays in the noise range and the thresholds act
            // as shares of it: 0.5 picks the second tone. Each period above must equal its cell
            // count, or a seam would show.
            put(*image, x, y, tones[n < 0.42f ? 0 : n < 0.6f ? 1 : 2]);
        }
    return image;
}

Image* makeCanopy(int size) {
    Image* image = tgaImageCreate(size, size, 32);
    if (image == nullptr || !image->isValid()) return image;
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // r is about 0 in the middle and 1 at the middle of a side, so alpha climbs from 40 to
            // 190. In the corners r reaches 1.41, and the cap holds alpha at 190.
            const float r = std::hypot(x - c, y - c) / c;
            const bool frame = x < 2 || y < 2 || x >= size - 2 || y >= size - 2 || std::abs(x - y) < 1;
            if (frame)
                put(*image, x, y, Rgb{60, 64, 70}, 255.0f);
            else
                put(*image, x, y, Rgb{150, 190, 230}, 40.0f + 150.0f * std::min(1.0f, r * r));
        }
    return image;
}

Image* makeHangarWall(int size) {
    Image* image = bmpImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // One corrugation is 8 pixels wide, so a size that is a multiple of 8 repeats sideways
            // without a break. The door reuses the value, which keeps its ribs in line with the
            // wall.
            const float ridge = 0.5f + 0.5f * std::cos(x * 2.0f * 3.14159265f / 8.0f);
            Rgb p = mix(Rgb{96, 100, 104}, Rgb{170, 174, 178}, ridge);
            const bool door = x >= size / 4 && x < size * 3 / 4 && y >= size / 3;
            if (door) p = mix(Rgb{58, 70, 88}, Rgb{80, 94, 112}, ridge);
            if (y < 3) p = Rgb{60, 60, 62};
            put(*image, x, y, p);
        }
    return image;
}

std::vector<std::string> sceneArtFileNames() {
    return {"Loading.tga", "Camouflage.tga", "Canopy.tga", "Hangar.bmp"};
}

bool writeSceneArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = sceneArtFileNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // A name added to the list needs its own branch here, or it falls through to the hangar
        // wall.
        Image* image = i == 0   ? makeLoadingScreen(kLoadingWidth, kLoadingHeight)
                       : i == 1 ? makeCamouflage(kCamouflageSize)
                       : i == 2 ? makeCanopy(kCanopySize)
                                : makeHangarWall(kHangarSize);
        if (!art::writeArtImage(image, folder + "/" + names[i], error)) return false;
    }
    return true;
}
