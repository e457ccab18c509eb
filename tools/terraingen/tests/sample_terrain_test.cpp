// The sample terrain has what the game and the tests rely on: a sea field of 32 km, an island of a
// few square kilometres with hills, a river with water to the coast, a level 2 km strip, tile
// objects in two files; and it comes out the same on every run.
#include "tools/terraingen/sample_terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "testing/module_doubles.h"
#include "tools/terraingen/gannet_terrain.h"

namespace {

using namespace selkie;

uint16_t at(const std::vector<uint16_t>& s, int c, int r) { return s[static_cast<size_t>(r) * kSamples + c]; }

TEST(SampleTerrainTest, TheIslandItsRiverAndItsAirfield) {
    const std::vector<uint16_t> samples = heightSamples();
    const std::vector<TileRecord> tileRecords = tiles(samples);
    EXPECT_EQ(kSamples * kSpacing, 32000.0);
    EXPECT_EQ(kTiles * kTileSize, 32000.0);

    const long land = std::count_if(samples.begin(), samples.end(), [](uint16_t h) { return h > 0; });
    const double landKm2 = land * kSpacing * kSpacing / 1e6;
    EXPECT_GT(landKm2, 5.0);
    EXPECT_LT(landKm2, 15.0);
    const uint16_t highest = *std::max_element(samples.begin(), samples.end());
    EXPECT_GT(highest, 300);
    EXPECT_LT(highest, 450);
    // The borders are open sea.
    for (int i = 0; i < kSamples; ++i) {
        EXPECT_EQ(at(samples, i, 0), 0);
        EXPECT_EQ(at(samples, 0, i), 0);
    }
    // The strip and a sample around it are level.
    for (int r = kStripRow * 4 - 1; r <= kStripRow * 4 + 5; ++r)
        for (int c = kStripFirstColumn * 4 - 1; c <= (kStripFirstColumn + 5) * 4 + 1; ++c)
            ASSERT_EQ(at(samples, c, r), kStripHeight) << c << ", " << r;

    std::set<int> textures, orientations;
    int river = 0, shore = 0, strip = 0;
    for (const TileRecord& t : tileRecords) {
        textures.insert(t.texture);
        orientations.insert(t.orientation);
        river += t.texture == kRiver;
        shore += t.texture == kShore;
        strip += t.texture == kAirfield;
        EXPECT_EQ(t.reliefKind, t.texture == kSea || t.texture == kAirfield
                                    ? 0
                                    : (t.texture == kGrass || t.texture == kForest ? 1 : 2));
    }
    EXPECT_EQ(textures.size(), 7u);
    EXPECT_EQ(orientations.size(), 4u);
    EXPECT_GE(river, 3);
    EXPECT_GT(shore, 10);
    EXPECT_EQ(strip, 5);  // 2 km of 400 m tiles
}

TEST(SampleTerrainTest, FilesAreTheSameOnEveryRun) {
    testkit::CountingMem mem;
    std::vector<OutputFile> first, second;
    std::string error;
    ASSERT_TRUE(makeFiles(first, error)) << error;
    ASSERT_TRUE(makeFiles(second, error)) << error;
    ASSERT_EQ(first.size(), 7u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_EQ(first[i].bytes, second[i].bytes) << first[i].name;
    }
    EXPECT_EQ(first[0].bytes.size(), 16u + 2u * kSamples * kSamples);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

// The planning map's three levels: 24-bit BMPs of 512, 1024 and 2048 pixels square (the first no
// smaller than the sample menu's 512 x 448 view, the last at most 2048), sea at the corner and land
// in the middle, where the island is.
TEST(SampleTerrainTest, TheMapPicturesShowTheIslandAtEachLevel) {
    testkit::CountingMem mem;  // the module memory the code frees through
    std::vector<OutputFile> files;
    std::string error;
    ASSERT_TRUE(makeFiles(files, error)) << error;
    for (int level = 0; level < 3; ++level) {
        const std::string name = "SelkieMap" + std::to_string(level + 1) + ".bmp";
        auto it =
            std::find_if(files.begin(), files.end(), [&](const OutputFile& f) { return f.name == name; });
        ASSERT_NE(it, files.end()) << name;
        const std::vector<uint8_t>& b = it->bytes;
        ASSERT_GT(b.size(), 54u);
        auto int32At = [&](size_t at) {
            return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
        };
        const int32_t size = kMapLevelSizes[level];
        EXPECT_EQ(int32At(18), size) << name;
        EXPECT_EQ(std::abs(int32At(22)), size) << name;
        EXPECT_EQ(b[28], 24) << name;
        const size_t pitch = static_cast<size_t>(size) * 3;  // a multiple of 4
        auto bgr = [&](int x, int y) {
            return b.data() + int32At(10) + static_cast<size_t>(y) * pitch + 3 * x;
        };
        EXPECT_GT(bgr(1, 1)[0], bgr(1, 1)[1]) << name << ": sea (blue above green) at the corner";
        EXPECT_GT(bgr(size / 2 - 8, size / 2)[1], bgr(size / 2 - 8, size / 2)[0])
            << name << ": land in the middle";
    }
    EXPECT_GE(kMapLevelSizes[0], 512);
    EXPECT_LE(kMapLevelSizes[2], 2048);
}

// The dogfight terrain: one rock in open sea, nothing of an airfield, its own three files, the
// same on every run.
TEST(SampleTerrainTest, GannetRockIsOneRockInOpenSea) {
    const std::vector<uint16_t> samples = gannet::heightSamples();
    ASSERT_EQ(samples.size(), static_cast<size_t>(gannet::kSamples) * gannet::kSamples);
    auto height = [&](int c, int r) { return samples[static_cast<size_t>(r) * gannet::kSamples + c]; };
    for (int i = 0; i < gannet::kSamples; ++i) {
        EXPECT_EQ(height(i, 0), 0);
        EXPECT_EQ(height(0, i), 0);
        EXPECT_EQ(height(i, gannet::kSamples - 1), 0);
    }
    const uint16_t highest = *std::max_element(samples.begin(), samples.end());
    EXPECT_GT(highest, 100);
    EXPECT_LT(highest, 200);
    std::set<int> textures;
    for (const TileRecord& t : gannet::tiles(samples)) textures.insert(t.texture);
    EXPECT_EQ(textures, (std::set<int>{kSea, kShore, kGrass, kHills}));

    testkit::CountingMem mem;
    std::vector<OutputFile> first, second;
    std::string error;
    ASSERT_TRUE(gannet::makeFiles(first, error)) << error;
    ASSERT_TRUE(gannet::makeFiles(second, error)) << error;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].name, "GANNET.HFD");
    EXPECT_EQ(first[2].name, "GANNET.CAT");
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].bytes, second[i].bytes) << first[i].name;
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
