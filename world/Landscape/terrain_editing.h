// Creating and editing the terrain's fields without a data file, for terrain tools: a generated
// height field (fractal value noise above a threshold, then refined), a tile field to go with it,
// the refinement pass on its own, and fields replaced by copies of the caller's samples or tiles.
#pragma once

#include <cstdint>

#include "world/Landscape/relief.h"
#include "world/terrainfiles/terrain_fields.h"

class RndInterface;

// F(x, y): x and y scaled by 0.004; c = 0.5 + 0.3 n(x, y); then three times x and y grow by
// 2.1180363 and c gains c x 0.2 n(x, y).
float terrainFractalNoise(const NoiseTable& noise, float x, float y);

// The refinement pass over the height field on a lattice of four samples: spikes clamped to their
// neighbours, midpoints kept between the Catmull-Rom and the straight midpoint. Samples at 0 (sea
// level) stay 0: neither a midpoint nor a pit below its four neighbours at 0 is raised.
void terrainRefineHeightField(HeightField& field);

// trunc(width / spacing) x trunc(length / spacing) samples of 0.25 F(frequency x position) - 0.1
// (0 .. 1 of 32767) x height scale, refined; DetailScale is the height scale. False, the field
// unchanged, for sides outside 1 .. 32767, a spacing that is not a positive finite number or no
// memory.
bool terrainGenerateHeightField(HeightField& field, const NoiseTable& noise, float width, float length,
                                float spacing, float heightScale, float frequency);
// The tiles of a height field: trunc(samples / 4) on each side, 4 x spacing each, texture 0, relief
// kind 1, a random orientation (rndRandomInt of 4; 0 without rnd). False, the field unchanged, when
// the field would be empty or no memory.
bool terrainGenerateTileField(TileField& tiles, const HeightField& heights, RndInterface* rnd);

// The field replaced by a copy of the caller's width x length samples (tiles); null, the field
// unchanged, for sides outside 1 .. 32767, a spacing (tile size) that is not a positive finite number,
// no data or no memory.
uint16_t* terrainReplaceHeightField(HeightField& field, int32_t width, int32_t length, float spacing,
                                    float detailScale, const uint16_t* samples);
TileRecord* terrainReplaceTileField(TileField& field, int32_t width, int32_t length, float tileSize,
                                    const TileRecord* tiles);
