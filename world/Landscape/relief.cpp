/*
 * Builds square grids of height offsets from seeded noise or a height-map image, reads them back
 * at tile-local fractions, and computes the weights that blend a tile's offsets with those of its
 * neighbours. The noise table must be filled before the noise grid is built, because the grid
 * stores finished values and sampling never returns to the table. Each build first frees what the
 * grid holds, so a grid must be initialised before its first build. Both weight functions work
 * from the same edge bands, so a change to the bands moves both fades together.
 */
#include "world/Landscape/relief.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "world/hotspotimage/hotspot_image.h"

namespace {

// floor(x) as a lattice index: not finite gives 0, the magnitude is kept within 2^30 (the noise
// only uses the low eight bits, so the pattern repeats long before that).
int32_t latticeIndex(float x) {
    if (!std::isfinite(x)) return 0;
    const float f = std::floor(x);
    // The bounds come before the cast because converting a float beyond the int32_t range is
    // undefined; they also leave room for the + 1 that noise() adds to a row.
    if (f > 1073741824.0f) return 1073741824;
    if (f < -1073741824.0f) return -1073741824;
    return static_cast<int32_t>(f);
}

float* allocGrid(int32_t points) {
    const size_t n = static_cast<size_t>(points) * static_cast<size_t>(points);
    auto* block = static_cast<float*>(modAlloc(n * sizeof(float)));
    if (block) std::memset(block, 0, n * sizeof(float));
    return block;
}

void setGeometry(ReliefGrid* grid, int32_t subdivision, double tileSize) {
    // With N = 8 this gives 11 points: 9 span the tile's 8 cells and one lies beyond each edge.
    grid->points = subdivision + 3;
    grid->subdivision = static_cast<float>(subdivision);
    grid->tileSize = static_cast<float>(tileSize);
    grid->cellSize = static_cast<float>(tileSize / subdivision);
    grid->inverseCellSize = grid->cellSize > 0.0f ? 1.0f / grid->cellSize : 0.0f;
}

float clampUnit(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

}  // namespace

void NoiseTable::fill(RndInterface* rnd) {
    std::memset(perm, 0, sizeof perm);
    std::memset(value, 0, sizeof value);
    if (rnd == nullptr) return;
    rnd->rndSetSeed(0);
    // The draws alternate between the two arrays, so changing their order or number alters every
    // later entry and with it the noise pattern.
    for (int i = 0; i < 256; ++i) {
        perm[i] = static_cast<int16_t>(rnd->rndRandomInt(256));
        value[i] = 1.0f - rnd->rndRandomFloat(2.0f);
    }
}

float NoiseTable::noise(float x, float y) const {
    if (!std::isfinite(x)) x = 0.0f;
    if (!std::isfinite(y)) y = 0.0f;
    const int32_t x0 = latticeIndex(x);
    const int32_t y0 = latticeIndex(y);
    const float tx = x - std::floor(x);
    const float ty = y - std::floor(y);
    // The masks repeat the pattern every 256 units on both axes and wrap negative indexes (-1
    // reads entry 255), which the grid column at -cellSize needs. The perm entry shifts where each
    // row starts in value.
    const int32_t i0 = (x0 & 255) + perm[y0 & 255];
    const int32_t i1 = (x0 & 255) + perm[(y0 + 1) & 255];
    const float a = reliefLerp(value[i0 & 255], value[(i0 + 1) & 255], tx);
    const float b = reliefLerp(value[i1 & 255], value[(i1 + 1) & 255], tx);
    return reliefLerp(a, b, ty);
}

void reliefGridFree(ReliefGrid* grid) {
    if (grid == nullptr) return;
    for (float*& block : grid->values) {
        modFree(block);
        block = nullptr;
    }
    *grid = ReliefGrid{};
}

int reliefBuildNoiseGrid(ReliefGrid* grid, const NoiseTable& noise, int32_t subdivision, double tileSize,
                         float detailScale, float detailFrequency) {
    reliefGridFree(grid);
    setGeometry(grid, subdivision, tileSize);
    const int32_t p = grid->points;
    grid->values[0] = allocGrid(p);
    if (grid->values[0] == nullptr) return 0;
    // A tile spans 256 x DetailFrequency noise units, so a whole-number frequency makes opposite
    // edges fall on the same lattice values and adjacent tiles join, up to rounding.
    const float k = static_cast<float>(256.0 * detailFrequency / tileSize);
    for (int32_t j = 0; j < p; ++j)
        for (int32_t c = 0; c < p; ++c) {
            const float x = static_cast<float>(c - 1) * grid->cellSize;
            const float y = static_cast<float>(j - 1) * grid->cellSize;
            grid->values[0][j * p + c] = detailScale * (0.5f + 0.3f * noise.noise(k * x, k * y) +
                                                        0.2f * noise.noise(4.0f * k * x, 4.0f * k * y));
        }
    return 1;
}

int reliefBuildMapGrid(ReliefGrid* grid, const HotSpotImage& image, int32_t subdivision, double tileSize,
                       float heightMapScale) {
    reliefGridFree(grid);
    setGeometry(grid, subdivision, tileSize);
    const int32_t p = grid->points;
    const float n = static_cast<float>(subdivision);
    const float e = 1.0f / n;
    for (int o = 0; o < 4; ++o) {
        grid->values[o] = allocGrid(p);
        // Orientations already built are released too, so a failed grid is left empty rather than
        // partly filled.
        if (grid->values[o] == nullptr) {
            reliefGridFree(grid);
            return 0;
        }
        for (int32_t j = 0; j < p; ++j)
            for (int32_t k = 0; k < p; ++k) {
                const float fk = static_cast<float>(k);
                const float fj = static_cast<float>(j);
                float u = 0.0f, v = 0.0f;
                switch (o) {
                // Each orientation turns the previous one by a quarter. In case 0 with N = 8,
                // column 1 samples u = 0.0625 and row 1 samples v = 0.9375, since rows run against
                // v; column 9 gives 1.0625 and is clamped to 1.
                case 0:
                    u = (fk - 0.5f) * e;
                    v = (n + 0.5f - fj) * e;
                    break;
                case 1:
                    u = (n + 0.5f - fj) * e;
                    v = (n + 0.5f - fk) * e;
                    break;
                case 2:
                    u = (n + 0.5f - fk) * e;
                    v = (fj - 0.5f) * e;
                    break;
                default:
                    u = (fj - 0.5f) * e;
                    v = (fk - 0.5f) * e;
                    break;
                }
                const int32_t m = hotSpotImageSample(&image, clampUnit(u), clampUnit(v));
                // Index 64 means no offset; at scale 10, index 128 gives 10 x 64 / 256 = 2.5.
                grid->values[o][j * p + k] = heightMapScale * static_cast<float>(m - 64) / 256.0f;
            }
    }
    return 1;
}

float reliefSample(const ReliefGrid& grid, int orientation, float u, float v) {
    const float* g = grid.values[orientation & 3];
    if (g == nullptr) return 0.0f;
    constexpr float kBelowOne = 0.99999994f;
    u = u > 0.0f ? (u < kBelowOne ? u : kBelowOne) : 0.0f;  // NaN becomes 0 too
    v = v > 0.0f ? (v < kBelowOne ? v : kBelowOne) : 0.0f;
    const float e = u * grid.subdivision;
    const float f = v * grid.subdivision;
    const int32_t ce = static_cast<int32_t>(e);
    const int32_t cf = static_cast<int32_t>(f);
    const float fu = e - static_cast<float>(ce);
    const float fv = f - static_cast<float>(cf);
    const int32_t p = grid.points;
    // The + 1 skips the border points. With N = 8, u = 0.3 and v = 0.5 give cell (2, 4), fu = 0.4,
    // fv = 0 and base 5 x 11 + 3 = 58.
    const int32_t base = (cf + 1) * p + (ce + 1);
    if (fu < 1.0f - fv) {
        const float g00 = g[base];
        return g00 + (g[base + 1] - g00) * fu + (g[base + p] - g00) * fv;
    }
    // The far triangle is measured back from its own corner; on the diagonal both formulas give
    // the same height, so there is no step.
    const float g11 = g[base + p + 1];
    return g11 + (g[base + p] - g11) * (1.0f - fu) + (g[base + 1] - g11) * (1.0f - fv);
}

namespace {

// The bands of a point near the tile's edges and the neighbours they face.
struct Bands {
    bool inU = false, inV = false;
    float wu = 1.0f, wv = 1.0f;
    uint16_t e1 = 0, e2 = 0, d = 0;  // low-byte bits: across the u side, the v side, the diagonal
};

// Each band is 0.4 wide and its weight rises linearly from 0 at the edge to 1 at the band's end: u
// = 0.1 gives wu = 0.25. Outside the bands the bits stay 0 and match no flag.
Bands bandsAt(float u, float v) {
    Bands b;
    if (u < 0.4f) {
        b.inU = true;
        b.wu = 2.5f * u;
        b.e1 = kNeighbourColumnDown;
    } else if (u > 0.6f) {
        b.inU = true;
        b.wu = 2.5f * (1.0f - u);
        b.e1 = kNeighbourColumnUp;
    }
    if (v < 0.4f) {
        b.inV = true;
        b.wv = 2.5f * v;
        b.e2 = kNeighbourRowDown;
    } else if (v > 0.6f) {
        b.inV = true;
        b.wv = 2.5f * (1.0f - v);
        b.e2 = kNeighbourRowUp;
    }
    if (b.inU && b.inV) {
        const bool low = u < 0.4f;
        const bool down = v < 0.4f;
        b.d =
            low ? (down ? kNeighbourDownDown : kNeighbourDownUp) : (down ? kNeighbourUpDown : kNeighbourUpUp);
    }
    return b;
}

bool has(uint16_t flags, uint16_t bit) { return (flags & bit) != 0; }

}  // namespace

// At u = 0.1, v = 0.2 the weights are 0.25 and 0.5: two lacking sides give 0.25, a lacking
// diagonal alone 0.5. The maximum for the diagonal reaches 0 only at the corner itself and agrees
// with the fade of the adjoining tile along the shared edge.
float reliefWeight(uint16_t flags, float u, float v) {
    const Bands b = bandsAt(u, v);
    if (b.inU && !b.inV) return has(flags, b.e1) ? b.wu : 1.0f;
    if (b.inV && !b.inU) return has(flags, b.e2) ? b.wv : 1.0f;
    if (!b.inU) return 1.0f;
    const bool e1 = has(flags, b.e1), e2 = has(flags, b.e2);
    if (e1 && e2) return std::min(b.wu, b.wv);
    if (e1) return b.wu;
    if (e2) return b.wv;
    if (has(flags, b.d)) return std::max(b.wu, b.wv);
    return 1.0f;
}

// Where no bare tile touches the corner, this is 1 - reliefWeight() beside noise neighbours, so
// the two reliefs cross-fade. It relies on a noise neighbour having its low-byte bit set as well.
float noiseWeight(uint16_t flags, float u, float v) {
    const Bands b = bandsAt(u, v);
    auto noiseAt = [flags](uint16_t bit) {
        return has(flags, static_cast<uint16_t>(bit << kNeighbourNoiseShift));
    };
    if (b.inU && !b.inV) return noiseAt(b.e1) ? 1.0f - b.wu : 0.0f;
    if (b.inV && !b.inU) return noiseAt(b.e2) ? 1.0f - b.wv : 0.0f;
    if (!b.inU) return 0.0f;
    const bool n1 = noiseAt(b.e1), n2 = noiseAt(b.e2), nd = noiseAt(b.d);
    const bool lack1 = has(flags, b.e1), lack2 = has(flags, b.e2);
    // True when the diagonal neighbour is bare, as opposed to carrying noise; the noise must then
    // vanish at the corner.
    const bool dOpen = !nd && has(flags, b.d);
    if (n1 && n2) {
        const float w = std::min(b.wu, b.wv);
        return dOpen ? 1.0f - std::max(w, std::min(1.0f - b.wu, 1.0f - b.wv)) : 1.0f - w;
    }
    // A bare tile at the corner caps the noise at wv, so it also dies out toward the v side: wu =
    // 0.25, wv = 0.5 gives 0.5 instead of 0.75.
    if (n1) return (lack2 || dOpen) ? 1.0f - std::max(b.wu, 1.0f - b.wv) : 1.0f - b.wu;
    if (n2) return (lack1 || dOpen) ? 1.0f - std::max(b.wv, 1.0f - b.wu) : 1.0f - b.wv;
    return (nd && !lack1 && !lack2) ? 1.0f - std::max(b.wu, b.wv) : 0.0f;
}
