// The sample game's terrain, Selkie Island, made by code: a 32 km square of sea with an island of
// about ten square kilometres, two hills, a river running from the western hill to the south
// coast and a level 2 km airfield strip. Everything is deterministic.
//
// Written into Terrain/Selkie/ of the game folder: the height field (SELKIE.HFD, 320 x 320 samples
// 100 m apart), the tile field (SELKIE.TFD, 80 x 80 tiles of 400 m), the tile-object file of the
// airfield (AIRFIELD.TOD, sheds), and the catalog SELKIE.CAT holding the tile and object textures
// (24-bit BMPs; also the runway lights' glow), the height maps (8-bit BMPs) and the forest's tile objects
// (FOREST.TOD, trees), and the planning map's pictures of three zoom levels (SelkieMap1..3.bmp). The
// description INI and the data file are written by hand in data/game/Terrain/Selkie/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/interfaces/ter.h"

namespace selkie {

inline constexpr int kSamples = 320;
inline constexpr double kSpacing = 100.0;
inline constexpr int kTiles = 80;
inline constexpr double kTileSize = 400.0;

// Texture numbers of the data file (Texture001 is 0).
enum Texture : uint16_t { kSea, kShore, kGrass, kForest, kHills, kRiver, kAirfield };

// The airfield strip: tiles kStripFirstColumn .. + 4 of row kStripRow, level at kStripHeight.
inline constexpr int kStripRow = 38;
inline constexpr int kStripFirstColumn = 38;
inline constexpr uint16_t kStripHeight = 20;

// The planning map's pictures SelkieMap1..3.bmp: square, in pixels, level 1 first.
inline constexpr int kMapLevelSizes[3] = {512, 1024, 2048};

// Height samples, row after row (index r x kSamples + c).
std::vector<uint16_t> heightSamples();
// Tiles, row after row, from the samples.
std::vector<TileRecord> tiles(const std::vector<uint16_t>& samples);

struct OutputFile {
    std::string name;  // file name in Terrain/Selkie/
    std::vector<uint8_t> bytes;
};
// Every file the generator writes, in order; false with a message when one cannot be made.
bool makeFiles(std::vector<OutputFile>& out, std::string& error);
// Writes them into the folder (a path of the build machine).
bool writeFiles(const std::string& folder, std::string& error);

// Shared with the other sample terrains. The height and tile fields <stem>.HFD and <stem>.TFD
// (samples kSpacing and tiles kTileSize apart), appended to out.
bool fieldFiles(const std::string& stem, const std::vector<uint16_t>& samples, int sampleCount,
                std::vector<TileRecord>& tileRecords, int tileCount, std::vector<OutputFile>& out,
                std::string& error);
// The catalog <stem>.CAT with every texture, height map and FOREST.TOD, appended to out.
bool catalogFile(const std::string& stem, std::vector<OutputFile>& out, std::string& error);
// Writes the files into the folder, made if missing.
bool writeFiles(const std::string& folder, const std::vector<OutputFile>& files, std::string& error);

}  // namespace selkie
