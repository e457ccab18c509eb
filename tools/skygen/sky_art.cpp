/*
 * Generates a set of sky files by formula: a star list and textures for the sun, moon, flares,
 * clouds and reflections. writeSkyFiles goes through skyFileNames, takes the stars from
 * sampleStars and each picture from makeSkyTexture, then encodes and writes it. makeSkyTexture
 * chooses a shading function by file name and paint runs it for each pixel, so a name added to the
 * list also needs a branch there. Noise and stars come from fixed seeds, so repeated runs draw the
 * same values.
 */
#include "tools/skygen/sky_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "world/terrainfiles/byte_stream.h"

namespace skygen {

namespace {

constexpr float kPi = 3.14159265f;

struct Rgba {
    float r, g, b, a;
};

// Adding 0.5 before the cast rounds to nearest, so 0.5 becomes 128. The clamp matters because some
// shades go slightly above 1, such as the blue of the cloud decks.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A 32-bit TGA of size x size pixels, each from shade(u, v) with u, v in -1 .. 1 (v up).
Image* paint(int size, const std::function<Rgba(float u, float v)>& shade) {
    Image* image = tgaImageCreate(size, size, 32);
    // A null or invalid image goes back unpainted; the caller has to test for both and release
    // what it gets.
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < size; ++y) {
        uint8_t* row = image->pixels() + static_cast<ptrdiff_t>(y) * image->rowPitch();
        for (int x = 0; x < size; ++x) {
            // Samples lie at pixel centres, so u and v never reach -1 or 1: at size 64 the first
            // pixel has u = -0.984 and v = 0.984. Row 0 is the top.
            const float u = (x + 0.5f) / size * 2.0f - 1.0f, v = 1.0f - (y + 0.5f) / size * 2.0f;
            const Rgba c = shade(u, v);
            row[x * 4 + 0] = channel(c.b);
            row[x * 4 + 1] = channel(c.g);
            row[x * 4 + 2] = channel(c.r);
            row[x * 4 + 3] = channel(c.a);
        }
    }
    return image;
}

// Value noise that tiles over -1 .. 1 in both directions: a lattice of cells x cells hashed values.
float tiledNoise(float u, float v, int cells, uint32_t seed) {
    auto hash = [&](int i, int j) {
        // Wrapping the indices makes the pattern tile: with 4 cells, index 4 becomes 0 and -1
        // becomes 3, so opposite edges share lattice values. The second modulo is needed because %
        // keeps the sign of a negative index.
        uint32_t h = static_cast<uint32_t>((i % cells + cells) % cells) * 73856093u ^
                     static_cast<uint32_t>((j % cells + cells) % cells) * 19349663u ^ seed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (h & 0xFFFF) / 65535.0f;
    };
    const float x = (u + 1.0f) * 0.5f * cells, y = (v + 1.0f) * 0.5f * cells;
    const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    const float fx = smooth(x - i), fy = smooth(y - j);
    const float a = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * fx;
    const float b = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * fx;
    return a + (b - a) * fy;
}

float clouds(float u, float v, uint32_t seed) {
    // The weights add up to 1, so the sum stays within 0 .. 1, and the cell counts are whole
    // numbers, so it still tiles.
    return 0.5f * tiledNoise(u, v, 4, seed) + 0.3f * tiledNoise(u, v, 8, seed + 1) +
           0.2f * tiledNoise(u, v, 16, seed + 2);
}

// A disc of radius r with a soft glow reaching out to glow.
Rgba disc(float u, float v, float r, float glow, Rgba inner, Rgba outer) {
    const float d = std::hypot(u, v);
    if (d <= r) return inner;
    // Outside the disc the outer colour's alpha fades to 0 at glow. For r 0.35 and glow 1, a point
    // at 0.675 is halfway and gets half the alpha. The lower limit avoids a division by zero when
    // glow equals r.
    const float t = 1.0f - smooth((d - r) / std::max(glow - r, 1e-3f));
    return {outer.r, outer.g, outer.b, outer.a * t};
}

// The moon at phase fraction p (0 new, 0.5 full): the lit side from the right as the phase grows.
Rgba moonPhase(float u, float v, float p) {
    const float d = std::hypot(u, v);
    if (d > 0.9f) return {0, 0, 0, 0};
    // Half the width of the 0.9 disc at this height (0.81 is 0.9 squared). The terminator is this
    // width scaled by the cosine: at p = 0 it lies on the right rim and nothing is lit, at 0.25 it
    // is the centre line and the right half is lit, at 0.5 the whole disc is lit, and at 0.75 the
    // left half is.
    const float half = std::sqrt(std::max(0.0f, 0.81f - v * v));
    const float terminator = half * std::cos(2.0f * kPi * p);  // the lit side's inner edge
    const bool lit = p < 0.5f ? u > terminator : u < -terminator;
    const float crater = 0.85f + 0.15f * tiledNoise(u, v, 6, 7);
    // The dark side is faint but opaque, since alpha is 1 over the whole disc.
    const float light = lit ? crater : 0.08f;
    return {light, light, light * 0.97f, 1.0f};
}

bool scanNumber(const std::string& name, const char* pattern, int* a, int* b = nullptr, int* c = nullptr) {
    int n = 0;
    // Only converted numbers are counted, so text after the last one is not compared. %d reads
    // decimal digits with leading zeros, so 08 gives 8. If the text before the first number
    // differs, the outputs keep their values, which the cloud deck branch relies on.
    int count = std::sscanf(name.c_str(), pattern, a, b ? b : &n, c ? c : &n);
    const int wanted = c ? 3 : b ? 2 : 1;
    return count == wanted;
}

}  // namespace

std::vector<StarFileRecord> sampleStars() {
    std::vector<StarFileRecord> stars;
    uint32_t state = 20240601u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of such a generator; the 24 left fit a float
        // exactly and give 0 up to just below 1.
        return (state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < kStarCount; ++i) {
        StarFileRecord s{};
        s.longitude = next() * 360.0f;
        // A draw of 0.75 gives asin(0.5), which is 30 degrees.
        s.latitude = std::asin(next() * 2.0f - 1.0f) * 180.0f / kPi;  // even over the sphere
        s.magnitude = 6.0f - 7.5f * next() * next();                  // few bright, many faint
        s.spectralClass[0] = kStarClasses[i % kStarClassCount];
        s.spectralClass[1] = static_cast<char>('0' + i % 10);
        s.spectralClass[2] = 'V';
        stars.push_back(s);
    }
    return stars;
}

// Every name but the star file must be one makeSkyTexture knows, or writeSkyFiles stops there with
// an error.
std::vector<std::string> skyFileNames() {
    std::vector<std::string> names = {"Sky/Stars.dat",    "Sky/Sun.tga",           "Sky/SunTwilight.tga",
                                      "Sky/SunFlare.tga", "Sky/TwilightFlare.tga", "Sky/LensHalo.tga",
                                      "Sky/LensRing.tga", "Sky/Moon.tga",          "Sky/Star.tga",
                                      "Sky/Dome.tga",     "Sky/Horizon.tga",       "Sky/Puff.tga",
                                      "Sky/Deck.tga"};
    char name[64];
    for (int k = 1; k <= kSunFrames; ++k) {
        std::snprintf(name, sizeof name, "Sky/SunFrame%d.tga", k);
        names.emplace_back(name);
    }
    for (int g = 2; g < kMoonPhases; ++g) {
        std::snprintf(name, sizeof name, "Sky/Moon%02d.tga", g);
        names.emplace_back(name);
    }
    for (int w = 2; w <= 5; ++w) {
        std::snprintf(name, sizeof name, "Sky/HorizonW%d.tga", w);
        names.emplace_back(name);
    }
    for (int w = 4; w <= 5; ++w) {
        std::snprintf(name, sizeof name, "Sky/CloudTop%d.tga", w);
        names.emplace_back(name);
        std::snprintf(name, sizeof name, "Sky/CloudBottom%d.tga", w);
        names.emplace_back(name);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            std::snprintf(name, sizeof name, "Sky/Reflect%d_%d_0.tga", i, j);
            names.emplace_back(name);
        }
    return names;
}

// Returns null for an unknown name; otherwise the caller owns the image and must release it.
Image* makeSkyTexture(const std::string& name) {
    int a = 0, b = 0, c = 0;
    if (name == "Sky/Sun.tga")
        return paint(64, [](float u, float v) {
            return disc(u, v, 0.35f, 1.0f, {1, 1, 0.92f, 1}, {1, 0.95f, 0.7f, 0.6f});
        });
    if (name == "Sky/SunTwilight.tga")
        return paint(64, [](float u, float v) {
            return disc(u, v, 0.4f, 1.0f, {1, 0.7f, 0.35f, 1}, {1, 0.5f, 0.2f, 0.5f});
        });
    if (scanNumber(name, "Sky/SunFrame%d.tga", &a)) {
        // Lower and redder frame by frame, squashed as the sun nears the horizon.
        const float t = (a - 1) / static_cast<float>(kSunFrames - 1);
        return paint(64, [t](float u, float v) {
            // Scaling v up flattens the disc: in the last frame t is 1 and its half height is 0.4
            // / 1.4, about 0.29, against a half width of 0.4.
            return disc(u, v * (1.0f + 0.4f * t), 0.4f, 1.0f, {1, 0.75f - 0.35f * t, 0.4f - 0.25f * t, 1},
                        {1, 0.45f - 0.2f * t, 0.15f, 0.5f});
        });
    }
    if (name == "Sky/SunFlare.tga")
        return paint(64, [](float u, float v) {
            const float d = std::hypot(u, v), angle = std::atan2(v, u);
            // The absolute cosine of four times the angle peaks every 45 degrees, giving eight
            // rays; the power narrows them, and between them half the strength remains.
            const float rays = 0.5f + 0.5f * std::pow(std::fabs(std::cos(angle * 4.0f)), 8.0f);
            return Rgba{1, 0.97f, 0.85f, std::clamp((1.0f - d) * rays, 0.0f, 1.0f)};
        });
    if (name == "Sky/TwilightFlare.tga")
        return paint(64, [](float u, float v) {
            return Rgba{1, 0.6f, 0.3f,
                        std::clamp((1.0f - std::fabs(u)) * (1.0f - std::fabs(v) * 4.0f), 0.0f, 1.0f)};
        });
    if (name == "Sky/LensHalo.tga")
        return paint(64, [](float u, float v) {
            // With radius 0 the inner colour is not used, as no pixel centre of an even-sized
            // image lies at the origin.
            return disc(u, v, 0.0f, 1.0f, {1, 1, 1, 0}, {0.8f, 0.9f, 1, 0.5f});
        });
    if (name == "Sky/LensRing.tga")
        return paint(64, [](float u, float v) {
            // Full at radius 0.75 and gone 0.125 to either side of it.
            const float ring = 1.0f - std::fabs(std::hypot(u, v) - 0.75f) * 8.0f;
            return Rgba{0.7f, 1, 0.8f, std::clamp(ring, 0.0f, 1.0f) * 0.6f};
        });
    if (name == "Sky/Moon.tga") return paint(64, [](float u, float v) { return moonPhase(u, v, 0.5f); });
    if (scanNumber(name, "Sky/Moon%d.tga", &a))
        return paint(32,
                     [a](float u, float v) { return moonPhase(u, v, a / static_cast<float>(kMoonPhases)); });
    if (name == "Sky/Star.tga")
        return paint(16, [](float u, float v) {
            return disc(u, v, 0.15f, 1.0f, {1, 1, 1, 1}, {1, 1, 1, 0.8f});
        });
    if (name == "Sky/Dome.tga")
        return paint(64, [](float, float v) {
            const float t = (v + 1.0f) * 0.5f;  // white at the horizon, a touch darker above
            return Rgba{1.0f - 0.1f * t, 1.0f - 0.06f * t, 1, 1};
        });
    if (name == "Sky/Horizon.tga" || scanNumber(name, "Sky/HorizonW%d.tga", &a)) {
        // Cloud shows where the noise exceeds 1 - cover: above 0.7 for the plain horizon and level
        // 2, above 0.25 for level 5.
        const float cover = name == "Sky/Horizon.tga" ? 0.3f : 0.15f * a;  // more cloud at higher levels
        return paint(64, [cover](float u, float v) {
            // The band is centred at v = -0.3 and fades out 0.625 above and below it.
            const float band = 1.0f - smooth(std::fabs(v + 0.3f) * 1.6f);
            return Rgba{1, 1, 1, std::clamp((clouds(u, v, 11) - 1.0f + cover) * 3.0f, 0.0f, 1.0f) * band};
        });
    }
    if (name == "Sky/Puff.tga")
        return paint(64, [](float u, float v) {
            const float d = std::hypot(u, v);
            return Rgba{1, 1, 1, std::clamp((1.0f - d) * (0.6f + 0.8f * clouds(u, v, 3)), 0.0f, 1.0f)};
        });
    if (name == "Sky/Deck.tga" || scanNumber(name, "Sky/CloudTop%d.tga", &a) ||
        scanNumber(name, "Sky/CloudBottom%d.tga", &b)) {
        const bool bottom = b != 0;
        // At most one of a and b is set here. Deck.tga sets neither, so it is drawn as the top of
        // level 4. Top and bottom of a level share a noise seed, so their patterns match.
        const float level = static_cast<float>(a ? a : b ? b : 4);
        return paint(64, [bottom, level](float u, float v) {
            const float n = clouds(u, v, 21 + static_cast<uint32_t>(level));
            const float grey = bottom ? 0.55f + 0.25f * n - 0.08f * (level - 4) : 0.85f + 0.15f * n;
            // Alpha never falls below 0.5; level 4 is opaque where the noise reaches 0.5, level 5
            // already from 0.35.
            return Rgba{grey, grey, grey * 1.02f, std::clamp(0.5f + n + 0.15f * (level - 4), 0.0f, 1.0f)};
        });
    }
    if (scanNumber(name, "Sky/Reflect%d_%d_%d.tga", &a, &b, &c)) {
        // Weather class a (0 clear or above the clouds, 1 scattered, 2 under a layer), light level b.
        const float light = 1.0f - 0.6f * b, grey = 0.35f * a;
        return paint(32, [light, grey](float, float v) {
            const float t = (v + 1.0f) * 0.5f;
            const Rgba sky{0.35f + 0.3f * t, 0.55f + 0.25f * t, 0.95f, 1};
            return Rgba{(sky.r + (0.7f - sky.r) * grey) * light, (sky.g + (0.7f - sky.g) * grey) * light,
                        (sky.b + (0.72f - sky.b) * grey) * light, 1};
        });
    }
    return nullptr;
}

// Stops at the first failure with the reason in error; files written before it stay in place.
bool writeSkyFiles(const std::string& folder, std::string& error) {
    const std::string sky = folder + "/Sky";
    plat::os::makeDir(sky.c_str());
    for (const std::string& name : skyFileNames()) {
        std::vector<uint8_t> bytes;
        if (name == "Sky/Stars.dat") {
            const std::vector<StarFileRecord> stars = sampleStars();
            VectorWriter out;
            starFileEncode(stars.data(), static_cast<int32_t>(stars.size()), out);
            bytes = std::move(out.bytes);
        } else {
            Image* image = makeSkyTexture(name);
            const bool encoded = image != nullptr && image->isValid() && imageEncode(*image, bytes) == 1;
            // Released before the result is tested, so the error return does not leak the image.
            if (image != nullptr) image->release();
            if (!encoded) {
                error = name + ": cannot make the texture";
                return false;
            }
        }
        const std::string path = folder + "/" + name;
        if (!plat::os::writeWholeFile(path.c_str(), bytes.data(), bytes.size())) {
            error = path + ": cannot write";
            return false;
        }
    }
    return true;
}

}  // namespace skygen
