// What a terrain builds from its fields before the queries run: the per-tile height ranges and the
// line-test step (when the fields load), and for a flight the relief grids, the tiles' relief kinds
// and neighbour flags.
#pragma once

#include <cstdint>

struct TerrainState;

// Relief subdivision N from a detail level: 2^(level + 3) for levels -2 and up, else 1.
int32_t reliefSubdivision(int32_t detailLevel);

// Bare ranges (the samples under each tile) and the step spacing x 0.5; no relief. 0 when no
// memory (the terrain then has no ranges and the line tests walk the whole segment).
int terrainPrepareBare(TerrainState& state);
// For a flight: relief kinds (kind 2 without a height map becomes 0, any tile whose texture has a
// height map becomes 2; kinds above 2 count as 0, orientations are taken modulo 4), neighbour
// flags, the noise grid and one grid per height map, ranges widened by the relief, step spacing x
// 0.5 / N, and the height-map index added to kind 2. 0 when no memory (relief then stays off).
int terrainPrepareRelief(TerrainState& state, int32_t subdivision);
// Frees the grids and ranges; relief off, step 0.
void terrainFreeRelief(TerrainState& state);
