// Terrain fields made and changed without a data file: the generated field (noise above the
// threshold, refined) with its tiles, the refinement pass on small fields (spikes, midpoints, sea level
// kept), fields replaced by the caller's copies with bad arguments refused, the extent kept until the
// next load, a started terrain's relief dropped, and the fields saved and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "testing/module_doubles.h"
#include "world/Landscape/terrain_editing.h"
#include "world/Landscape/tests/terrain_fixture.h"

namespace landtest {
namespace {

// A height field over a vector the test owns (freed by the test, never by the module).
struct OwnedField {
    OwnedField(int32_t w, int32_t l, double spacing, uint16_t value)
        : samples(static_cast<size_t>(w) * l, value) {
        field.width = static_cast<int16_t>(w);
        field.length = static_cast<int16_t>(l);
        field.spacing = spacing;
        field.inverseSpacing = 1.0 / spacing;
        field.count = w * l;
        field.samples = samples.data();
    }
    uint16_t& at(int c, int r) { return samples[static_cast<size_t>(r * field.width + c)]; }
    std::vector<uint16_t> samples;
    HeightField field;
};

TEST(TerrainRefinement, SpikesComeDownMidpointsStayNearTheirNeighboursAndSeaLevelStays) {
    // 17 x 17 samples 10 m apart, level at 1000 (inner points, whose spline has four neighbours).
    {
        OwnedField f(17, 17, 10.0, 1000);
        f.at(8, 8) = 5000;  // a spike on the lattice: down to its neighbours + 0.05 x 4 x 10
        f.at(6, 0) = 3000;  // a midpoint far above the line: down to it + 0.01 x 4 x 10
        f.at(10, 0) = 400;  // a low midpoint: up to the line less its margin
        terrainRefineHeightField(f.field);
        EXPECT_EQ(f.at(8, 8), 1002);
        EXPECT_EQ(f.at(6, 0), 1000);
        EXPECT_EQ(f.at(10, 0), 999);
    }
    {
        // By the low edge the spline takes the missing sample as 0 and bulges above the line.
        OwnedField f(9, 9, 10.0, 1000);
        f.at(2, 0) = 3000;
        terrainRefineHeightField(f.field);
        EXPECT_EQ(f.at(2, 0), 1062);
    }
    {
        OwnedField f(17, 17, 10.0, 1000);
        f.at(8, 8) = 0;  // a pit at sea level and a midpoint at sea level are never raised
        f.at(6, 8) = 0;
        terrainRefineHeightField(f.field);
        EXPECT_EQ(f.at(8, 8), 0);
        EXPECT_EQ(f.at(6, 8), 0);
    }
    {
        // Two samples wide: nothing to refine.
        OwnedField f(2, 9, 10.0, 1000);
        f.at(1, 4) = 7000;
        terrainRefineHeightField(f.field);
        EXPECT_EQ(f.at(1, 4), 7000);
    }
}

TEST(TerrainGeneration, NoiseBelowFourTenthsMakesAFlatSea) {
    testkit::CountingMem mem;  // the module memory the code frees through
    NoiseTable low;
    for (float& v : low.value) v = -0.5f;  // F = 0.35 x 0.9^3
    EXPECT_LT(terrainFractalNoise(low, 123.0f, 456.0f), 0.4f);
    HeightField field;
    ASSERT_TRUE(terrainGenerateHeightField(field, low, 400.0f, 200.0f, 10.0f, 3.0f, 1.0f));
    EXPECT_EQ(field.width, 40);
    EXPECT_EQ(field.length, 20);
    EXPECT_EQ(field.DetailScale, 3.0f);
    for (int32_t i = 0; i < field.count; ++i) ASSERT_EQ(field.samples[i], 0) << i;
    freeHeightField(&field);
}

TEST_F(LandscapeTest, CreatedFieldsAreNoiseAboveTheThresholdRefinedWithTilesOfFourSamples) {
    ASSERT_EQ(terrain.terCreateTerrainFields(2000.0f, 1600.0f, 20.0f, 1.0f, 1.0f), 1);
    EXPECT_TRUE(terrain.loaded());
    const HeightField& h = terrain.state().heights;
    ASSERT_EQ(h.width, 100);
    ASSERT_EQ(h.length, 80);
    ASSERT_EQ(terrain.terGetHeightFieldData(), h.samples);
    // Where the noise stays under the threshold the sea stays at 0; elsewhere the field rises.
    int sea = 0, land = 0;
    for (int r = 0; r < h.length; ++r)
        for (int c = 0; c < h.width; ++c) {
            const float g =
                0.25f * terrainFractalNoise(terrain.state().noiseTable, c * 20.0f, r * 20.0f) - 0.1f;
            if (g <= 0.0f) {
                ASSERT_EQ(h.samples[r * h.width + c], 0) << c << " " << r;
                ++sea;
            } else {
                EXPECT_LE(h.samples[r * h.width + c], 32767);
                land += h.samples[r * h.width + c] > 0 ? 1 : 0;
            }
        }
    EXPECT_GT(sea, 0);
    EXPECT_GT(land, 0);
    const TileField& t = terrain.state().tiles;
    ASSERT_EQ(terrain.terGetTileFieldData(), t.tiles);
    EXPECT_EQ(t.width, 25);
    EXPECT_EQ(t.length, 20);
    EXPECT_EQ(t.tileSize, 80.0);
    std::set<uint16_t> orientations;
    for (int i = 0; i < t.width * t.length; ++i) {
        EXPECT_EQ(t.tiles[i].texture, 0);
        EXPECT_EQ(t.tiles[i].reliefKind, 1);
        EXPECT_EQ(t.tiles[i].neighbourFlags, 0);
        orientations.insert(t.tiles[i].orientation);
    }
    EXPECT_EQ(orientations, (std::set<uint16_t>{0, 1, 2, 3}));
    // Too few samples for a tile: the height field is made, the answer is 0.
    EXPECT_EQ(terrain.terCreateTerrainFields(60.0f, 60.0f, 20.0f, 1.0f, 1.0f), 0);
    EXPECT_EQ(terrain.state().heights.width, 3);
    // Saved and read back as they are.
    terrain.terSaveTerrainFields("Made.HFD");
    HeightField back;
    ASSERT_EQ(readHeightField("Made", &back), 1);
    EXPECT_EQ(back.width, 3);
    EXPECT_TRUE(std::equal(back.samples, back.samples + back.count, terrain.state().heights.samples));
    freeHeightField(&back);
}

TEST_F(LandscapeTest, ReplacedFieldsAreCopiesBadArgumentsAreRefusedAndTheExtentWaitsForALoad) {
    TerrainFiles t = slopedField(4, 40.0);
    t.tile = [](int, int) { return TileRecord{0, 0, 1, 0, {}}; };
    writeTerrain(dir, t);
    ASSERT_EQ(start("Test", settingsWith(1)), 1);
    ASSERT_TRUE(terrain.state().reliefReady);
    EXPECT_EQ(terrain.terGetNumTerrainTextures(), terrain.state().textures.count());
    const float width = terrain.terGetWidth();

    const std::vector<uint16_t> samples = {1, 2, 3, 4, 5, 6};
    const std::vector<TileRecord> tiles(64, TileRecord{0, 2, 1, 0, {}});
    struct Bad {
        int32_t w, l;
        float size;
        bool data;
    };
    for (const Bad& b : {Bad{0, 2, 5.0f, true}, Bad{3, 40000, 5.0f, true}, Bad{3, 2, 0.0f, true},
                         Bad{3, 2, NAN, true}, Bad{3, 2, 5.0f, false}}) {
        EXPECT_EQ(terrain.terEditHeightField(b.w, b.l, b.size, 1.0f, b.data ? samples.data() : nullptr),
                  nullptr);
        EXPECT_EQ(terrain.terEditTileField(b.w, b.l, b.size, b.data ? tiles.data() : nullptr), nullptr);
    }
    EXPECT_EQ(terrain.state().heights.width, 16) << "refused edits leave the fields";
    EXPECT_TRUE(terrain.state().reliefReady);

    uint16_t* h = terrain.terEditHeightField(3, 2, 5.0f, 1.5f, samples.data());
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, samples.data());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), h));
    EXPECT_EQ(terrain.state().heights.DetailScale, 1.5f);
    // Eight by eight tiles where there were four by four: the relief of the old tiles is dropped.
    TileRecord* k = terrain.terEditTileField(8, 8, 20.0f, tiles.data());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(terrain.state().tiles.width, 8);
    EXPECT_FALSE(terrain.state().reliefReady);
    EXPECT_EQ(terrain.terGetWidth(), width) << "the extent stays until the next load";
    for (double x = 0.0; x < 160.0; x += 7.0) {
        EXPECT_TRUE(std::isfinite(terrain.terGetHeight(x, x)));
        EXPECT_TRUE(std::isfinite(terrain.terGetSurfaceHeight(x, 150.0 - x)));
    }
}

}  // namespace
}  // namespace landtest
