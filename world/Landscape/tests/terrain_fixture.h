// Small terrains written by the tests into a temporary game folder, and a fixture that runs the
// terrain module in the test over the host core's file manager and random numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/interfaces/fmg.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "world/Landscape/terrain_module.h"

namespace landtest {

using Bytes = std::vector<uint8_t>;

// A terrain folder Terrain/<name>/ with its description INI, data file, fields and other files.
struct TerrainFiles {
    std::string name = "Test";
    std::string fullName = "Test Terrain";
    std::string dataFile = "TestData.ini";
    std::string description;  // extra [Terrain] / [Map] lines
    std::string data;         // the data file's text
    // Height field: width x length samples, sample(c, r).
    int32_t width = 0, length = 0;
    double spacing = 10.0;
    std::function<uint16_t(int c, int r)> sample = [](int, int) { return uint16_t{0}; };
    // Tile field: tileWidth x tileLength tiles of tileSize metres, tile(c, r).
    int32_t tileWidth = 0, tileLength = 0;
    double tileSize = 40.0;
    std::function<TileRecord(int c, int r)> tile = [](int, int) { return TileRecord{}; };
    std::map<std::string, std::string> extra;  // file name -> bytes
};

void writeTerrain(const testkit::TempDir& dir, const TerrainFiles& terrain);

// A square field of `tiles` x `tiles` tiles of `tileSize` metres, four height samples a tile side,
// rising gently to the east and north (sample 10 + c + 2 r); the test adds the data file and the
// tile records.
TerrainFiles slopedField(int tiles, double tileSize);

// The field of the object and view tests: kTiles x kTiles tiles of kTile metres.
inline constexpr double kTile = 40.0;
inline constexpr int kTiles = 16;

// An 8-bit BMP of palette indices index(c, storedRow), rows stored bottom first.
std::string heightMapBmp(int width, int height, const std::function<int(int c, int storedRow)>& index);

// Material sections the data files of the tests share (one stage, mip-mapped normal material).
extern const char* const kMaterialSections;

// The flight settings of the tests: detail level as given, no detail window, no noise overlay.
TerrainDetailSettings settingsWith(int32_t detailLevel, int32_t objectDensity = 0);

class LandscapeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lists the terrains of "Terrain", selects the name and starts it; the result of the start.
    int32_t start(const std::string& name, const TerrainDetailSettings& settings);

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};  // FMG and RND
    testkit::TempDir& dir = core.dir;
    TerrainModule terrain;
};

}  // namespace landtest
