/*
 * Writes small terrains to disk for the tests and brings the terrain module up on them. A test
 * fills a TerrainFiles, by hand or from slopedField, and writeTerrain turns it into an INI, a data
 * file and encoded height and tile fields under Terrain/. LandscapeTest::start then finds that
 * folder by its name, so the writing has to come before the listing. TearDown takes things down in
 * the reverse order and checks that no catalog, open file or memory block is left.
 */
#include "world/Landscape/tests/terrain_fixture.h"

#include <cstring>

#include "host/core/file_manager.h"
#include "support/module_globals.h"
#include "world/terrainfiles/byte_stream.h"
#include "world/terrainfiles/terrain_fields.h"

namespace landtest {

const char* const kMaterialSections =
    "[NormalTextureMaterial]\r\nNumTextureStages=1\r\nTextureStage[01].MipMap=TRUE\r\n"
    "[WaterTextureMaterial]\r\nNumTextureStages=1\r\n"
    "[SolidObjectTextureMaterial]\r\nNumTextureStages=1\r\nTextureStage[01].MipMap=FALSE\r\n"
    "[AlphaObjectTextureMaterial]\r\nNumTextureStages=1\r\nBlendOp=BLEND_SRC_ALPHA\r\n";

void writeTerrain(const testkit::TempDir& dir, const TerrainFiles& t) {
    const std::string folder = "Terrain/" + t.name + "/";
    dir.write(folder + t.name + ".INI", "[Terrain]\r\nTerrainFullName=" + t.fullName +
                                            "\r\nDataFile=" + t.dataFile + "\r\n" + t.description);
    dir.write(folder + t.dataFile, t.data);
    // A width of 0, the default, leaves the height field file out; the tile field below works the
    // same way, so a test can write either one alone.
    if (t.width > 0) {
        std::vector<uint16_t> samples;
        // Row by row, so sample (c, r) lands at index r * width + c.
        for (int r = 0; r < t.length; ++r)
            for (int c = 0; c < t.width; ++c) samples.push_back(t.sample(c, r));
        HeightField field;
        field.width = static_cast<int16_t>(t.width);
        field.length = static_cast<int16_t>(t.length);
        field.spacing = t.spacing;
        // The field only borrows the vector's storage, which therefore has to outlive the
        // encoding.
        field.samples = samples.data();
        VectorWriter out;
        EXPECT_TRUE(encodeHeightField(field, out));
        dir.write(folder + t.name + ".HFD", std::string(out.bytes.begin(), out.bytes.end()));
    }
    if (t.tileWidth > 0) {
        std::vector<TileRecord> tiles;
        for (int r = 0; r < t.tileLength; ++r)
            for (int c = 0; c < t.tileWidth; ++c) tiles.push_back(t.tile(c, r));
        TileField field;
        field.width = static_cast<int16_t>(t.tileWidth);
        field.length = static_cast<int16_t>(t.tileLength);
        field.tileSize = t.tileSize;
        field.tiles = tiles.data();
        VectorWriter out;
        EXPECT_TRUE(encodeTileField(field, out));
        dir.write(folder + t.name + ".TFD", std::string(out.bytes.begin(), out.bytes.end()));
    }
    for (const auto& [file, bytes] : t.extra) dir.write(folder + file, bytes);
}

std::string heightMapBmp(int width, int height, const std::function<int(int c, int storedRow)>& index) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    const int stride = (width + 3) & ~3;
    // File header, info header and a palette of 256 entries of four bytes, which stays all zero.
    const int offset = 14 + 40 + 1024;
    std::string b(static_cast<size_t>(offset), '\0');
    auto put32 = [&b](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(10, offset);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    b[26] = 1;
    b[28] = 8;
    for (int s = 0; s < height; ++s)
        for (int c = 0; c < stride; ++c) b.push_back(static_cast<char>(c < width ? index(c, s) : 0));
    // The file size is known only once the rows are appended: 5 x 2 pixels give 1078 + 2 x 8 =
    // 1094.
    put32(2, static_cast<int32_t>(b.size()));
    return b;
}

TerrainFiles slopedField(int tiles, double tileSize) {
    TerrainFiles t;
    // Four tiles of 40 m give 16 samples a side, 10 m apart, with heights from 10 to 10 + 15 + 2 x
    // 15 = 55.
    t.width = t.length = tiles * 4;
    t.spacing = tileSize / 4;
    t.sample = [](int c, int r) { return static_cast<uint16_t>(10 + c + 2 * r); };
    t.tileWidth = t.tileLength = tiles;
    t.tileSize = tileSize;
    return t;
}

TerrainDetailSettings settingsWith(int32_t detailLevel, int32_t objectDensity) {
    // The braces zero every setting that is not assigned below.
    TerrainDetailSettings s{};
    s.HorizonDistance = 60000.0f;
    s.DetailLevel = detailLevel;
    s.morphing = 1;
    s.LandfixtureDensity = objectDensity;
    return s;
}

void LandscapeTest::SetUp() { terrain.start(); }

void LandscapeTest::TearDown() {
    // The terrain stops before the counts are read, so what it closes on stopping is already gone
    // from them.
    terrain.stop();
    EXPECT_EQ(fileManager().catalogCount(), 0);
    EXPECT_EQ(fileManager().openFileCount(), 0);
    core.stop();  // the file manager's folder stack comes from the same allocator
    EXPECT_EQ(mem.liveBlocks(), 0u) << "the terrain frees everything it allocated";
}

int32_t LandscapeTest::start(const std::string& name, const TerrainDetailSettings& settings) {
    terrain.terSetTerrainFolder("Terrain");
    // Loading appends to the list, so a second start in one test must not load again or each
    // terrain would be there twice.
    if (terrain.terGetNumTerrains() == 0) terrain.terLoadTerrainList();
    if (!terrain.terSelectTerrain(name.c_str())) return -1;
    return terrain.terInitTerrainSystem(&settings);
}

}  // namespace landtest
