/*
 * Builds height and tile fields in memory and smooths heights in place. Generating heights samples
 * the fractal noise, cuts it at sea level, scales it and runs the refinement pass; the tile field
 * takes its size from finished heights, so it comes second. The replace functions copy the
 * caller's data without refining it. Each maker fills a new block first and frees the old one only
 * afterwards, which is why a failure leaves the field as it was. Samples lie row after row, at y *
 * width + x.
 */
#include "world/Landscape/terrain_editing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/interfaces/rnd.h"
#include "support/module_globals.h"

namespace {

// The limit keeps each side within int16_t and width * length within int32_t: 32767 x 32767 is
// 1073676289.
bool validSides(int32_t width, int32_t length) {
    return width >= 1 && width <= kMaxFieldSide && length >= 1 && length <= kMaxFieldSide;
}

bool validSize(double size) { return std::isfinite(size) && size > 0.0; }

// The height field's samples along a row (x) or a column (y), 0 outside it.
class Line {
public:
    Line(HeightField& f, int32_t fixed, bool alongX) : f_(f), fixed_(fixed), alongX_(alongX) {}
    int32_t size() const { return alongX_ ? f_.width : f_.length; }
    float at(int32_t i) const { return i >= 0 && i < size() ? f_.samples[index(i)] : 0.0f; }
    // Unlike at, this has no range check, so the index must already be known to lie on the line.
    uint16_t& ref(int32_t i) { return f_.samples[index(i)]; }

private:
    // In a field 100 wide, position 5 on row 3 is sample 305, while position 5 on column 3 is
    // sample 503.
    int32_t index(int32_t i) const { return alongX_ ? fixed_ * f_.width + i : i * f_.width + fixed_; }
    HeightField& f_;
    int32_t fixed_;
    bool alongX_;
};

// The midpoint between i and i + a kept between the Catmull-Rom value and the straight midpoint
// (with a margin of 0.01 x a x spacing); then the two halves the same way while a / 2 >= 2.
void refineMidpoints(Line& line, int32_t i, int32_t a, double spacing) {
    const int32_t mid = i + a / 2;
    if (i + a >= line.size() || mid >= line.size()) return;
    // A midpoint at sea level is left alone, but its two halves are still refined below.
    if (line.at(mid) != 0.0f) {
        const float p0 = line.at(i - a), p1 = line.at(i), p2 = line.at(i + a), p3 = line.at(i + 2 * a);
        const float t = 0.5f;
        // At t = 0.5 this comes to (9 * (p1 + p2) - p0 - p3) / 16. With p0..p3 = 0, 100, 200, 100
        // it gives 162.5 against a straight midpoint of 150; for a = 4 and spacing 100 the margin
        // is 4, so the sample is held within 146 .. 162.5.
        const float k = p1 + t * (0.5f * (p2 - p0) + t * ((p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
                                                          t * (0.5f * (p3 - p0) + 1.5f * (p1 - p2))));
        const float s = 0.5f * (p1 + p2);
        const float m = static_cast<float>(0.01 * a * spacing);
        const float hi = std::max(k, s + m);
        float lo = std::min(k, s - m);
        if (hi <= 0.0f) {
            line.ref(mid) = 0;
        } else {
            lo = std::max(lo, 0.0f);
            const float value = std::clamp(line.at(mid), lo, std::min(hi, 65535.0f));
            // The fraction is cut off, so a result below 1 becomes sea level and later passes skip
            // it.
            line.ref(mid) = static_cast<uint16_t>(value);
        }
    }
    // The halves come after the midpoint because it is now an end point for both. From a = 4 this
    // sets sample 2 first, then 1 and 3.
    if (a / 2 >= 2) {
        refineMidpoints(line, i, a / 2, spacing);
        refineMidpoints(line, i + a / 2, a / 2, spacing);
    }
}

void refineX(HeightField& f, int32_t c, int32_t r, int32_t a) {
    Line line(f, r, true);
    refineMidpoints(line, c, a, f.spacing);
}

void refineY(HeightField& f, int32_t c, int32_t r, int32_t a) {
    Line line(f, c, false);
    refineMidpoints(line, r, a, f.spacing);
}

// A sample above (below) all four neighbours at distance a comes down (up) to within 0.05 x a x
// spacing of the highest (lowest) of them; a neighbour beyond the low edges counts as 0.
void clampSpike(HeightField& f, int32_t c, int32_t r, int32_t a) {
    auto at = [&f](int32_t x, int32_t y) -> float {
        return x >= 0 && y >= 0 && x < f.width && y < f.length ? f.samples[y * f.width + x] : 0.0f;
    };
    const float h = at(c, r);
    if (h == 0.0f) return;  // sea level stays where it is
    const float n[4] = {at(c - a, r), at(c + a, r), at(c, r - a), at(c, r + a)};
    const float highest = *std::max_element(n, n + 4);
    const float lowest = *std::min_element(n, n + 4);
    // For a = 4 and spacing 100 the margin is 20: with a highest neighbour of 300, a sample of 500
    // drops to 320 while one of 310 stays. On a low edge the lowest neighbour is 0, so nothing
    // there is ever raised.
    const float margin = static_cast<float>(0.05 * a * f.spacing);
    float v = h;
    if (h > highest)
        v = std::min(h, highest + margin);
    else if (h < lowest)
        v = std::max(h, lowest - margin);
    f.samples[r * f.width + c] = static_cast<uint16_t>(std::clamp(v, 0.0f, 65535.0f));
}

// Copies raw bytes, so T must be trivially copyable. The caller owns the block and must have
// checked the count.
template <typename T>
T* copyBlock(const T* from, int32_t count) {
    auto* block = static_cast<T*>(modAlloc(static_cast<size_t>(count) * sizeof(T)));
    if (block != nullptr) std::memcpy(block, from, static_cast<size_t>(count) * sizeof(T));
    return block;
}

}  // namespace

float terrainFractalNoise(const NoiseTable& noise, float x, float y) {
    x *= 0.004f;
    y *= 0.004f;
    float c = 0.5f + 0.3f * noise.noise(x, y);
    for (int i = 0; i < 3; ++i) {
        x *= 2.1180363f;
        y *= 2.1180363f;
        // The step is proportional to c, so finer octaves weigh more on high ground. Noise of 1
        // throughout gives 0.8 x 1.2 x 1.2 x 1.2 = 1.3824.
        c += c * 0.2f * noise.noise(x, y);
    }
    return c;
}

void terrainRefineHeightField(HeightField& f) {
    if (f.samples == nullptr) return;
    const int32_t w = f.width, l = f.length;
    // Lattice points are clamped before the lines starting at them are refined. The work is in
    // place, so later points see neighbours already changed. The last row and the last column are
    // never written.
    if (w >= 5)
        for (int32_t c = 0; c < w - 4; c += 4)
            for (int32_t r = 0; r < l - 4; r += 4) {
                clampSpike(f, c, r, 4);
                refineX(f, c, r, 4);
                refineY(f, c, r, 4);
            }
    // Columns halfway between lattice columns come next; their end points were set by refineX
    // above.
    if (w > 4)
        for (int32_t c = 0; c < w - 4; c += 4)
            for (int32_t r = 0; r < l - 4; r += 4) refineY(f, c + 2, r, 4);
    // Even columns are finished by now, so a span of 2 fills the odd columns on the three rows
    // between lattice rows.
    if (w > 2)
        for (int32_t c = 0; c < w - 2; c += 2)
            for (int32_t r = 2; r - 2 < l - 4; r += 4)
                for (int32_t row : {r - 1, r, r + 1})
                    if (row < l) refineX(f, c, row, 2);
}

bool terrainGenerateHeightField(HeightField& field, const NoiseTable& noise, float width, float length,
                                float spacing, float heightScale, float frequency) {
    if (!validSize(spacing) || !std::isfinite(width) || !std::isfinite(length) ||
        !std::isfinite(heightScale) || !std::isfinite(frequency))
        return false;
    // The quotients stay floating-point until their range is tested, since casting an oversized
    // one to int32_t would be undefined. A width of 1000 at spacing 30 gives 33 samples.
    const double w = std::trunc(width / spacing), l = std::trunc(length / spacing);
    if (!(w >= 1.0 && w <= kMaxFieldSide && l >= 1.0 && l <= kMaxFieldSide)) return false;
    const auto sw = static_cast<int32_t>(w), sl = static_cast<int32_t>(l);
    auto* samples = static_cast<uint16_t*>(modAlloc(static_cast<size_t>(sw) * sl * sizeof(uint16_t)));
    if (samples == nullptr) return false;
    for (int32_t i = 0; i < sl; ++i)
        for (int32_t j = 0; j < sw; ++j) {
            // Land needs a noise value above 0.4. A value of 0.5 gives g = 0.025, about 819 before
            // the height scale; 0.3 gives -0.025 and becomes sea.
            const float g =
                0.25f * terrainFractalNoise(noise, frequency * j * spacing, frequency * i * spacing) - 0.1f;
            const float value = g <= 0.0f ? 0.0f : (g >= 1.0f ? 32767.0f : 32767.0f * g);
            samples[i * sw + j] = static_cast<uint16_t>(std::clamp(value * heightScale, 0.0f, 65535.0f));
        }
    freeHeightField(&field);
    field.width = static_cast<int16_t>(sw);
    field.length = static_cast<int16_t>(sl);
    field.spacing = spacing;
    field.inverseSpacing = 1.0 / spacing;
    field.DetailScale = heightScale;
    field.count = sw * sl;
    field.samples = samples;
    // Refinement reads the sides, spacing and samples from the field, so it can only run once they
    // are set.
    terrainRefineHeightField(field);
    return true;
}

bool terrainGenerateTileField(TileField& tiles, const HeightField& heights, RndInterface* rnd) {
    // Whole tiles only: 10 samples make 2 tiles, and the 2 samples left over belong to none.
    const int32_t w = heights.width / 4, l = heights.length / 4;
    if (w < 1 || l < 1) return false;
    auto* block = static_cast<TileRecord*>(modAlloc(static_cast<size_t>(w) * l * sizeof(TileRecord)));
    if (block == nullptr) return false;
    for (int32_t i = 0; i < w * l; ++i) {
        block[i] = TileRecord{};
        block[i].orientation = static_cast<uint16_t>(rnd != nullptr ? (rnd->rndRandomInt(4) & 3) : 0);
        block[i].reliefKind = 1;
    }
    freeTileField(&tiles);
    tiles.width = static_cast<int16_t>(w);
    tiles.length = static_cast<int16_t>(l);
    tiles.tileSize = 4.0 * heights.spacing;
    tiles.inverseTileSize = 1.0 / tiles.tileSize;
    tiles.tiles = block;
    return true;
}

uint16_t* terrainReplaceHeightField(HeightField& field, int32_t width, int32_t length, float spacing,
                                    float detailScale, const uint16_t* samples) {
    if (samples == nullptr || !validSides(width, length) || !validSize(spacing)) return nullptr;
    // Copying before the old block is freed lets the caller pass the field's own samples.
    uint16_t* block = copyBlock(samples, width * length);
    if (block == nullptr) return nullptr;
    freeHeightField(&field);
    field.width = static_cast<int16_t>(width);
    field.length = static_cast<int16_t>(length);
    field.spacing = spacing;
    field.inverseSpacing = 1.0 / spacing;
    field.DetailScale = detailScale;
    field.count = width * length;
    field.samples = block;
    // The field keeps ownership of the returned block; the next replacement or generation frees
    // it.
    return block;
}

TileRecord* terrainReplaceTileField(TileField& field, int32_t width, int32_t length, float tileSize,
                                    const TileRecord* tiles) {
    if (tiles == nullptr || !validSides(width, length) || !validSize(tileSize)) return nullptr;
    TileRecord* block = copyBlock(tiles, width * length);
    if (block == nullptr) return nullptr;
    freeTileField(&field);
    field.width = static_cast<int16_t>(width);
    field.length = static_cast<int16_t>(length);
    field.tileSize = tileSize;
    field.inverseTileSize = 1.0 / tileSize;
    field.tiles = block;
    return block;
}
