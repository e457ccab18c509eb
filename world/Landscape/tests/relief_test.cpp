// Relief over the tiles: height maps in four orientations, shared images, relief kinds set when
// the terrain starts, water, the fade toward neighbours without relief and the noise blended in
// beside noise tiles. Heights are flat 50 m so that every surface height is 50 plus the relief.
#include <cmath>

#include "world/Landscape/relief.h"
#include "world/Landscape/relief_setup.h"
#include "world/Landscape/tests/terrain_fixture.h"

namespace landtest {
namespace {

// Textures: 0 Map (height map MAP.BMP, scale 256: relief = index - 64), 1 Plain, 2 Pond (POND.BMP,
// scale 40, water where its relief is below 0), 3 Sea (all water), 4 Noise, 5 Deep (the pond's image
// named in lower case, scale 999 ignored: the first texture's scale holds).
const char* const kReliefTextures =
    "[HeightField]\r\nDetailScale=20\r\nDetailFrequency=0.05\r\n"
    "[Texture001]\r\nFilename=Map.bmp\r\nHeightMap=MAP.BMP\r\nHeightMapScale=256\r\n"
    "[Texture002]\r\nFilename=Plain.bmp\r\n"
    "[Texture003]\r\nFilename=Pond.bmp\r\nHasWater=1\r\nHeightMap=POND.BMP\r\nHeightMapScale=40\r\n"
    "[Texture004]\r\nFilename=Sea.bmp\r\nHasWater=2\r\n"
    "[Texture005]\r\nFilename=Noise.bmp\r\n"
    "[Texture006]\r\nFilename=Deep.bmp\r\nHeightMap=pond.bmp\r\nHeightMapScale=999\r\n"
    "[Texture007]\r\nFilename=Lagoon.bmp\r\nHasWater=2\r\nHeightMap=MAP.BMP\r\nHeightMapScale=256\r\n";
enum { kMap, kPlain, kPond, kSea, kNoise, kDeep, kLagoon };

TileRecord tile(int texture, int orientation, int kind) {
    return TileRecord{static_cast<uint16_t>(texture),
                      static_cast<uint16_t>(orientation),
                      static_cast<uint16_t>(kind),
                      0,
                      {1, 2, 3, 4}};
}

// 5 x 3 tiles of 40 m over 20 x 12 samples 10 m apart.
TerrainFiles reliefTerrain(const std::string& name, std::function<TileRecord(int, int)> tiles) {
    TerrainFiles t;
    t.name = name;
    t.width = 20;
    t.length = 12;
    t.sample = [](int, int) { return uint16_t{50}; };
    t.tileWidth = 5;
    t.tileLength = 3;
    t.tileSize = 40.0;
    t.tile = std::move(tiles);
    t.data = std::string(kMaterialSections) + kReliefTextures;
    // MAP.BMP: 5 x 5, index 54 + column + 10 x stored row. POND.BMP: 2 x 2, column 0 index 0, column 1
    // index 128.
    t.extra["MAP.BMP"] = heightMapBmp(5, 5, [](int c, int s) { return 54 + c + 10 * s; });
    t.extra["POND.BMP"] = heightMapBmp(2, 2, [](int c, int) { return c == 0 ? 0 : 128; });
    return t;
}

class ReliefTest : public LandscapeTest {
protected:
    // Row 0: a map tile stored without relief, pond, sea, a plain tile stored with relief kind 9 and
    // orientation 7, noise. Row 1: the map in orientations 0, 1, 2, 3, 0. Row 2: lagoon (all water
    // over a height map), the map stored with kind 9 and orientation 5, map, deep, map.
    void startOrientations() {
        writeTerrain(dir, reliefTerrain("Relief", [](int c, int r) {
                         const TileRecord rows[3][5] = {
                             {tile(kMap, 0, 0), tile(kPond, 0, 2), tile(kSea, 0, 0), tile(kPlain, 7, 9),
                              tile(kNoise, 0, 1)},
                             {tile(kMap, 0, 2), tile(kMap, 1, 2), tile(kMap, 2, 2), tile(kMap, 3, 2),
                              tile(kMap, 0, 2)},
                             {tile(kLagoon, 0, 2), tile(kMap, 5, 9), tile(kMap, 0, 2), tile(kDeep, 0, 2),
                              tile(kMap, 0, 2)},
                         };
                         return rows[r][c];
                     }));
        ASSERT_EQ(start("Relief", settingsWith(-2)), 1);  // N = 2
    }
    const TileRecord& at(int c, int r) { return terrain.state().tiles.tiles[r * 5 + c]; }
};

TEST_F(ReliefTest, HeightMapsTurnWithTheTileAndKindsAreSetWhenTheTerrainStarts) {
    startOrientations();
    struct Case {
        const char* what;
        double x, y;
        float expected;
    };
    // At v = 0.5 the grid points of columns 1 and 2 (u = 0 and u = 0.5) hold, by orientation:
    // 0: 21, 23; 1: 1, 21; 2: 3, 1; 3: 23, 3.
    const Case cases[] = {
        {"orientation 0", 0, 60, 71},
        {"orientation 0 mid", 20, 60, 73},
        {"orientation 1", 40, 60, 51},
        {"orientation 1 mid", 60, 60, 71},
        {"orientation 2", 80, 60, 53},
        {"orientation 2 mid", 100, 60, 51},
        {"orientation 3", 120, 60, 73},
        {"orientation 3 mid", 140, 60, 53},
        {"between two points", 10, 60, 72},                  // halfway from 21 to 23
        {"the other triangle", 30, 70, 50 + 34 - 0.5f - 5},  // from 34 toward 33 and 24
        {"stored kind 0, a height map", 0, 20, 71},
        {"stored kind 9, no height map", 120, 20, 50},
        {"stored kind 9 and orientation 5: the map turned once", 40, 100, 51},
        {"sea", 90, 20, 50},
        {"border tile: no fade beside noise", 180, 44, 57},
        // The deep tile shares the pond's image and its scale 40: -10 at u = 0 rising to +10 at 0.5.
        {"shared image, first scale", 124, 100, 44},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(terrain.terGetSurfaceHeight(c.x, c.y), c.expected, 1e-3) << c.what;
    EXPECT_EQ(terrain.state().textures.heightMapCount(), 2);
    EXPECT_EQ(at(0, 0).reliefKind, 2);   // map 0
    EXPECT_EQ(at(1, 0).reliefKind, 3);   // the pond's map is number 1
    EXPECT_EQ(at(3, 0).reliefKind, 0);   // no height map: no relief
    EXPECT_EQ(at(3, 0).orientation, 3);  // orientations are taken modulo 4
    EXPECT_EQ(at(1, 2).reliefKind, 2);   // kind 9 counts as 0, then the map makes it 2
    EXPECT_EQ(at(1, 2).orientation, 1);
    EXPECT_EQ(at(4, 0).reliefKind, 1);                // noise
    EXPECT_EQ(at(3, 2).reliefKind, 3);                // the deep tile uses the pond's grid
    EXPECT_EQ(at(1, 1).neighbourFlags, 0x40);         // the sea below right has no relief
    EXPECT_EQ(at(2, 1).neighbourFlags, 0x02 | 0x40);  // sea below, plain below right
    // Plain below, sea below left, noise below right.
    EXPECT_EQ(at(3, 1).neighbourFlags, 0x02 | 0x80 | 0x40 | 0x4000);
    EXPECT_EQ(at(4, 1).neighbourFlags, 0);  // border tiles keep 0
    EXPECT_EQ(at(2, 1).reserved[3], 4);     // untouched
}

TEST_F(ReliefTest, WaterFollowsTheTexturesFlagAndTheHeightMapsSign) {
    startOrientations();
    struct Case {
        const char* what;
        double x, y;
        int water;
        float surface;
    };
    // Pond at tile-local u: relief -10 + 40 u / 0.5 ... -6 at 0.1, 0 at 0.25, +2 at 0.3.
    const Case cases[] = {
        {"pond below 0", 44, 20, 1, 50},
        {"pond at 0", 50, 20, 0, 50},
        {"pond above 0", 52, 20, 0, 52},
        {"sea everywhere", 99, 39, 1, 50},
        {"noise tile of a dry texture", 170, 20, 0, -1},
        {"height map without water below 0", 124, 100, 0, 44},
        {"outside", 210, 20, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terrain.terIsWater(c.x, c.y), c.water) << c.what;
        if (c.surface >= 0) {
            EXPECT_NEAR(terrain.terGetSurfaceHeight(c.x, c.y), c.surface, 1e-3) << c.what;
        }
    }
}

TEST_F(ReliefTest, ReliefFadesTowardNeighboursWithoutItAndTakesInTheNoiseOfNoiseNeighbours) {
    // Row 1: map, plain, map (the tile under test), noise, noise; the rows around it map.
    writeTerrain(dir, reliefTerrain("Bands", [](int c, int r) {
                     if (r != 1) return tile(kMap, 0, 2);
                     const int textures[5] = {kMap, kPlain, kMap, kNoise, kNoise};
                     return tile(textures[c], 0, textures[c] == kNoise ? 1 : (textures[c] == kMap ? 2 : 0));
                 }));
    ASSERT_EQ(start("Bands", settingsWith(-2)), 1);
    EXPECT_EQ(at(2, 1).neighbourFlags, 0x08 | 0x04 | 0x0400);
    const ReliefGrid& noise = terrain.state().noiseGrid;
    // At v = 0.5 the map's relief runs 21 + 2 e for e = 2u below u = 0.5, then 23 + (e - 1).
    struct Case {
        double u;
        float expected;
    };
    const Case cases[] = {
        {0.39, 50 + (21 + 2 * 0.78f) * 0.975f},  // toward the plain tile: faded by 2.5 u
        {0.41, 50 + 21 + 2 * 0.82f},             // outside the band
        {0.59, 50 + 23 + 0.18f},
        // toward the noise tile: faded, and its noise blended in by 1 - 2.5 (1 - u)
        {0.61, 50 + 23.22f * 0.975f + reliefSample(noise, 0, 0.61f, 0.5f) * 0.025f},
        {0.99, 50 + 23.98f * 0.025f + reliefSample(noise, 0, 0.99f, 0.5f) * 0.975f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(terrain.terGetSurfaceHeight(80 + 40 * c.u, 60), c.expected, 1e-3) << c.u;
    // Both noise tiles carry the same pattern, within 0 .. DetailScale above the ground.
    for (double u : {0.1, 0.5, 0.77})
        for (double v : {0.2, 0.6}) {
            const float a = terrain.terGetSurfaceHeight(120 + 40 * u, 40 + 40 * v) - 50;
            const float b = terrain.terGetSurfaceHeight(160 + 40 * u, 40 + 40 * v) - 50;
            EXPECT_NEAR(a, b, 1e-4);
            EXPECT_GE(a, 0.0f);
            EXPECT_LE(a, 20.0f);
        }
    // The range of a noise tile reaches DetailScale above its samples.
    EXPECT_EQ(terrain.terGetTileValue(130, 50), 70.0f);
    // The map tile beside noise reaches its scale and the noise above its samples.
    EXPECT_EQ(terrain.terGetTileValue(90, 50), 50.0f + 256.0f + 20.0f);
}

TEST(ReliefWeightTest, BandsAndWeightsByNeighbour) {
    struct Case {
        const char* what;
        uint16_t flags;
        float u, v;
        float relief, noise;
    };
    const Case cases[] = {
        {"inside the bands", 0xFFFF, 0.5f, 0.5f, 1, 0},
        {"u band, neighbour lacks", kNeighbourColumnDown, 0.39f, 0.5f, 0.975f, 0},
        {"u band edge", kNeighbourColumnDown, 0.41f, 0.5f, 1, 0},
        {"u band, other side lacks", kNeighbourColumnUp, 0.39f, 0.5f, 1, 0},
        {"high u band", kNeighbourColumnUp, 0.61f, 0.5f, 0.975f, 0},
        {"high u band edge", kNeighbourColumnUp, 0.59f, 0.5f, 1, 0},
        {"v band, neighbour lacks", kNeighbourRowDown, 0.5f, 0.2f, 0.5f, 0},
        {"v band high", kNeighbourRowUp, 0.5f, 0.9f, 0.25f, 0},
        {"corner, both lack", kNeighbourColumnDown | kNeighbourRowDown, 0.2f, 0.1f, 0.25f, 0},
        {"corner, only u lacks", kNeighbourColumnDown, 0.2f, 0.1f, 0.5f, 0},
        {"corner, only v lacks", kNeighbourRowDown, 0.2f, 0.1f, 0.25f, 0},
        {"corner, only the diagonal lacks", kNeighbourDownDown, 0.2f, 0.1f, 0.5f, 0},
        {"corner, another diagonal lacks", kNeighbourUpUp, 0.2f, 0.1f, 1, 0},
        {"u band noise", 0x0808, 0.2f, 0.5f, 0.5f, 0.5f},
        {"v band noise", 0x0101, 0.5f, 0.8f, 0.5f, 0.5f},
        {"corner, both noise, diagonal open", 0x0A0A | 0x80, 0.2f, 0.1f, 0.25f, 1 - 0.5f},
        {"corner, both noise, diagonal noise", 0x8A8A, 0.2f, 0.1f, 0.25f, 0.75f},
        {"corner, u noise, v lacks", 0x080A, 0.2f, 0.1f, 0.25f, 1 - 0.75f},
        {"corner, u noise, v fine", 0x0808, 0.2f, 0.1f, 0.5f, 0.5f},
        {"corner, v noise, u fine", 0x0202, 0.2f, 0.1f, 0.25f, 0.75f},
        {"corner, only the diagonal has noise", 0x8080, 0.2f, 0.1f, 0.5f, 0.5f},
        {"corner, diagonal noise but u lacks", 0x8088, 0.2f, 0.1f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(reliefWeight(c.flags, c.u, c.v), c.relief, 1e-6) << c.what;
        EXPECT_NEAR(noiseWeight(c.flags, c.u, c.v), c.noise, 1e-6) << c.what;
    }
}

TEST_F(ReliefTest, DetailLevelIsClampedAndSetsTheLineStep) {
    writeTerrain(dir, reliefTerrain("Relief", [](int, int) { return tile(kMap, 0, 2); }));
    ASSERT_EQ(start("Relief", settingsWith(9)), 1);
    EXPECT_TRUE(log.contains("Landscape: DetailLevel 9 is above 4, 4 used"));
    EXPECT_EQ(terrain.state().subdivision, 128);
    EXPECT_DOUBLE_EQ(terrain.state().lineStep, 10.0 * 0.5 / 128);
    EXPECT_EQ(reliefSubdivision(0), 8);
    EXPECT_EQ(reliefSubdivision(-2), 2);
    EXPECT_EQ(reliefSubdivision(-3), 1);
    EXPECT_EQ(reliefSubdivision(-100), 1);
}

}  // namespace
}  // namespace landtest
