// The sample game's second terrain, Gannet Rock, made by code: a 9.6 km square of sea around one
// rock, with no airfield. Its description marks it DogfightOnly: it is offered for
// dogfights and never for missions. It shares Selkie Island's textures (its own catalog holds the
// same art) and data file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/terraingen/sample_terrain.h"

namespace gannet {

inline constexpr int kSamples = 96;
inline constexpr int kTiles = 24;

// Height samples, row after row, 100 m apart.
std::vector<uint16_t> heightSamples();
// Tiles, row after row, from the samples (textures numbered as Selkie Island's).
std::vector<TileRecord> tiles(const std::vector<uint16_t>& samples);
// GANNET.HFD, GANNET.TFD and GANNET.CAT, in order.
bool makeFiles(std::vector<selkie::OutputFile>& out, std::string& error);
bool writeFiles(const std::string& folder, std::string& error);

}  // namespace gannet
