// The loaded terrain that the queries and line tests read: both fields, the extent, the relief
// grids, the per-tile height ranges and the texture list.
#pragma once

#include <cstdint>

#include "world/Landscape/relief.h"
#include "world/Landscape/terrain_textures.h"
#include "world/terrainfiles/terrain_fields.h"

struct TileRange {
    float highest;
    float lowest;
};

struct TerrainState {
    HeightField heights;
    TileField tiles;
    // Extent in metres (0 by 0 until a terrain is loaded): samples x spacing on each side.
    float width = 0.0f;
    float length = 0.0f;
    TerrainTextureList textures;
    NoiseTable noiseTable;

    // Built when the terrain starts for a flight (terInitTerrainSystem); before that the queries
    // use the bare fields.
    bool reliefReady = false;
    int32_t subdivision = 0;  // N
    ReliefGrid noiseGrid;
    ReliefGrid* mapGrids = nullptr;  // one per height map of the texture list
    int32_t mapGridCount = 0;
    TileRange* ranges = nullptr;  // one per tile
    double lineStep = 0.0;        // spacing x 0.5 / N
};
