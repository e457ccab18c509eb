// Height, surface, water and slope queries over a loaded terrain. Every query gives its outside
// value for a point beyond the terrain's rectangle or not finite (height 0, normal (0, 0, 1),
// identity matrix, no water) and allocates nothing.
//
// The bare height interpolates the height samples on the two triangles of a cell (split along the
// diagonal from (c + 1, r) to (c, r + 1)); the first and the last row of samples answer 0, and the
// last column interpolates along its own samples. The surface height adds the tile's relief (noise
// or height map, faded toward neighbours without relief) once the terrain has started for a flight.
#pragma once

#include <cstdint>

struct TerrainState;
struct TileRecord;
struct TerrainTexture;

// The tile holding a point and the point's fractions across it.
struct TileHit {
    const TileRecord* tile = nullptr;
    const TerrainTexture* texture = nullptr;  // null when the tile names no texture of the list
    int32_t index = 0;
    float u = 0.0f;  // tile-local fractions in [0, 1)
    float v = 0.0f;
};

// 1 when the point lies in the terrain's rectangle (0 <= x < width, 0 <= y < length).
bool terrainInside(const TerrainState& state, double x, double y);
// The tile of a point inside the rectangle; false when it lies beyond the tile field.
bool terrainLookupTile(const TerrainState& state, double x, double y, TileHit* hit);

float terrainBareHeight(const TerrainState& state, double x, double y);
// The nearest sample: column trunc(x / spacing + 0.4), row likewise.
float terrainGridHeight(const TerrainState& state, double x, double y);
float terrainSurfaceHeight(const TerrainState& state, double x, double y);
// The highest point of the tile (0 beyond the tile field).
float terrainTileValue(const TerrainState& state, double x, double y);
void terrainNormal(const TerrainState& state, double x, double y, float out[3]);
void terrainSurfaceMatrix(const TerrainState& state, double x, double y, float out[9]);
int32_t terrainIsWater(const TerrainState& state, double x, double y);
