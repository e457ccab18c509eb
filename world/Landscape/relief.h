// The fine relief laid over the tiles: the value noise, the relief grids (one shared noise grid and
// one grid per height-map image, in four orientations), sampling a grid at tile-local fractions, and
// the edge weights that fade a tile's relief toward neighbours without it.
#pragma once

#include <cstdint>

struct HotSpotImage;
class RndInterface;

// 256 permutation entries and 256 values in [-1, 1], filled from the random-number service
// seeded with 0 (so every machine builds the same pattern).
struct NoiseTable {
    int16_t perm[256] = {};
    float value[256] = {};

    // rndSetSeed(0); perm[i] = rndRandomInt(256); value[i] = 1 - rndRandomFloat(2.0). Without a
    // random-number service the table stays zero.
    void fill(RndInterface* rnd);
    // Value noise: bilinear between the values of the lattice corners around (x, y). Coordinates
    // that are not finite count as 0; huge ones are clamped before they become lattice indices.
    float noise(float x, float y) const;
};

// A relief grid of P x P points (P = N + 3) per orientation: point (column k, row j) lies at
// tile-local ((k - 1) x cell, (j - 1) x cell), so the tile spans points 1 .. N + 1 with one extra
// point beyond each edge.
struct ReliefGrid {
    int32_t points = 0;        // P
    float* values[4] = {};     // one block of P x P floats per orientation (the noise grid: [0] only)
    float subdivision = 0.0f;  // N
    float cellSize = 0.0f;     // tile size / N
    float tileSize = 0.0f;
    float inverseCellSize = 0.0f;
};

// Frees the grid's blocks.
void reliefGridFree(ReliefGrid* grid);

// From a to b by t: a at t <= 0, b at t >= 1.
inline float reliefLerp(float a, float b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    return a + (b - a) * t;
}
// The noise grid: DetailScale x (0.5 + 0.3 n(kX, kY) + 0.2 n(4kX, 4kY)) with (X, Y) the point's
// tile-local position and k = 256 DetailFrequency / tile size. 0 when no memory.
int reliefBuildNoiseGrid(ReliefGrid* grid, const NoiseTable& noise, int32_t subdivision, double tileSize,
                         float detailScale, float detailFrequency);
// The grid of one height-map image in its four orientations: scale x (index - 64) / 256 with the
// image sampled at the point's turned position (a sample outside the image, or an image that did
// not load, counts as index -1). 0 when no memory.
int reliefBuildMapGrid(ReliefGrid* grid, const HotSpotImage& image, int32_t subdivision, double tileSize,
                       float heightMapScale);
// The grid at tile-local fractions u, v (clamped into [0, 1)) in one orientation, interpolated on
// the triangle of its cell that holds the point (the cell's diagonal runs from (1, 0) to (0, 1)).
float reliefSample(const ReliefGrid& grid, int orientation, float u, float v);

// Neighbour flags of a tile: the low byte marks neighbours without relief, the high byte (tiles
// with a height map only) neighbours with noise relief.
enum NeighbourFlag : uint16_t {
    kNeighbourRowUp = 0x01,       // row + 1
    kNeighbourRowDown = 0x02,     // row - 1
    kNeighbourColumnUp = 0x04,    // column + 1
    kNeighbourColumnDown = 0x08,  // column - 1
    kNeighbourUpUp = 0x10,        // column + 1, row + 1
    kNeighbourDownUp = 0x20,      // column - 1, row + 1
    kNeighbourUpDown = 0x40,      // column + 1, row - 1
    kNeighbourDownDown = 0x80,    // column - 1, row - 1
    kNeighbourNoiseShift = 8,
};

// How much of the tile's own relief stays at (u, v) near neighbours that lack relief (1 inside the
// tile, falling to 0 at an edge shared with such a neighbour).
float reliefWeight(uint16_t flags, float u, float v);
// How much of the noise relief a height-map tile takes in at (u, v) near noise neighbours.
float noiseWeight(uint16_t flags, float u, float v);
