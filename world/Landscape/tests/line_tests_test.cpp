// Segment tests over a ridge: over it, through it, grazing, underground, one end outside, shorter
// than the step, and the hit points on the surface; also after a load without a flight start.
#include <cmath>
#include <limits>

#include "world/Landscape/tests/terrain_fixture.h"

namespace landtest {
namespace {

// 40 x 40 samples 10 m apart, 10 x 10 tiles of 40 m without relief: a ridge along y at x = 200,
// 300 m high, falling 30 m per sample to the plain at 0 on either side.
TerrainFiles ridge() {
    TerrainFiles t;
    t.name = "Ridge";
    t.width = t.length = 40;
    t.sample = [](int c, int) { return static_cast<uint16_t>(std::max(0, 300 - 30 * std::abs(c - 20))); };
    t.tileWidth = t.tileLength = 10;
    t.tileSize = 40.0;
    t.data = std::string(kMaterialSections) + "[Texture001]\r\nFilename=Grass.bmp\r\n";
    return t;
}

struct Segment {
    const char* what;
    double from[3];  // the second point (p1): the walk starts here
    double to[3];    // the first point (p0)
    int clear;
};

class LineTest : public LandscapeTest {
protected:
    void SetUp() override {
        LandscapeTest::SetUp();
        writeTerrain(dir, ridge());
    }
    void check(const Segment& s) {
        EXPECT_EQ(terrain.terLineOfSight(s.to, s.from), s.clear) << s.what;
        TerrainLineResult r{};
        r.unused = 77;
        EXPECT_EQ(terrain.terIntersectLine(s.to, s.from, &r), s.clear) << s.what;
        EXPECT_EQ(r.clear, s.clear) << s.what;
        EXPECT_EQ(r.unused, 77) << "the spare word is not written";
        if (s.clear) return;
        // The hit lies on the segment and on the ground, within what the slope makes of one step.
        const double step = terrain.state().lineStep;
        const double ground = terrain.terGetSurfaceHeight(r.point[0], r.point[1]);
        EXPECT_NEAR(r.point[2], ground, 3.0 * step * 1.01 + 1e-6) << s.what;
        const double d[3] = {s.to[0] - s.from[0], s.to[1] - s.from[1], s.to[2] - s.from[2]};
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(d[i]) > std::fabs(d[axis])) axis = i;
        const double t = (r.point[axis] - s.from[axis]) / d[axis];
        EXPECT_GE(t, -1e-9) << s.what;
        EXPECT_LE(t, 1 + 1e-9) << s.what;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.point[i], s.from[i] + t * d[i], 1e-6) << s.what;
    }
    const Segment segments_[10] = {
        {"over the ridge", {100, 200, 320}, {300, 210, 320}, 1},
        {"through the ridge", {100, 200, 100}, {300, 200, 100}, 0},
        {"through the ridge from the far side", {300, 200, 100}, {100, 200, 100}, 0},
        {"grazing above the crest", {100, 150, 300.5}, {300, 250, 300.5}, 1},
        {"just under the crest", {100, 150, 299}, {300, 250, 299}, 0},
        {"climbing into the slope", {100, 200, 5}, {185, 200, 200}, 0},
        {"air to air along the ridge", {200, 20, 350}, {200, 380, 340}, 1},
        {"both under the plain", {20, 20, -5}, {120, 330, -3}, 1},
        {"one under, one above", {50, 50, -1}, {60, 60, 10}, 0},
        {"diagonal over the whole terrain", {5, 5, 400}, {395, 395, 400}, 1},
    };
};

TEST_F(LineTest, SegmentsAgainstARidgeAfterTheFlightStart) {
    ASSERT_EQ(start("Ridge", settingsWith(0)), 1);
    EXPECT_DOUBLE_EQ(terrain.state().lineStep, 10 * 0.5 / 8);
    for (const Segment& s : segments_) check(s);
    // The hit seen from the second point: on the near slope.
    TerrainLineResult r{};
    const double west[3] = {100, 200, 100}, east[3] = {300, 200, 100};
    terrain.terIntersectLine(east, west, &r);
    EXPECT_NEAR(r.point[0], 200 - (300 - 100) / 3.0, 0.5);
    terrain.terIntersectLine(west, east, &r);
    EXPECT_NEAR(r.point[0], 200 + (300 - 100) / 3.0, 0.5);
}

TEST_F(LineTest, ShortSegmentsAreDecidedByTheirEnds) {
    ASSERT_EQ(start("Ridge", settingsWith(0)), 1);
    const double step = terrain.state().lineStep;  // 0.625 m
    const Segment cases[] = {
        // On the slope at x = 190 the ground is at 270: ends above and below it.
        {"both above", {190, 100, 271}, {190 + step / 2, 100, 272}, 1},
        {"crossing within a step", {190, 100, 271}, {190 + step / 2, 100, 260}, 0},
        {"both below in one tile", {190, 100, 200}, {190 + step / 2, 100, 210}, 1},
        {"vertical through the ground", {190, 100, 500}, {190, 100, 100}, 0},
    };
    for (const Segment& s : cases) check(s);
}

TEST_F(LineTest, AnEndOutsideBlocksAndReportsWhereTheSegmentEnters) {
    ASSERT_EQ(start("Ridge", settingsWith(0)), 1);
    TerrainLineResult r{};
    const double inside[3] = {100, 100, 50}, west[3] = {-100, 100, 250}, far[3] = {-50, -50, 10};
    EXPECT_EQ(terrain.terLineOfSight(inside, west), 0);
    // From the west point the segment enters at x = 0, halfway.
    EXPECT_EQ(terrain.terIntersectLine(inside, west, &r), 0);
    EXPECT_EQ(r.clear, 0);
    EXPECT_NEAR(r.point[0], 0, 1e-9);
    EXPECT_NEAR(r.point[1], 100, 1e-9);
    EXPECT_NEAR(r.point[2], 150, 1e-9);
    // From the inside point: the hit is that point itself.
    EXPECT_EQ(terrain.terIntersectLine(west, inside, &r), 0);
    EXPECT_EQ(r.point[0], 100);
    EXPECT_EQ(r.point[2], 50);
    // A segment that never touches the rectangle: the second point.
    const double farther[3] = {-80, -10, 10};
    EXPECT_EQ(terrain.terIntersectLine(far, farther, &r), 0);
    EXPECT_EQ(r.point[0], -80);
    const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 10, 10};
    EXPECT_EQ(terrain.terLineOfSight(inside, nan), 0);
    EXPECT_EQ(terrain.terIntersectLine(inside, nan, &r), 0);
}

// A steep segment crosses several tiles of one column between two column edges: each of them is
// tested, so a block of 500 m standing in one of them is seen.
TEST_F(LandscapeTest, EveryTileUnderTheSegmentIsTested) {
    TerrainFiles t = ridge();
    t.name = "Block";
    t.sample = [](int c, int r) {
        return static_cast<uint16_t>(c >= 24 && c <= 28 && r >= 24 && r <= 28 ? 500 : 0);
    };
    writeTerrain(dir, t);
    ASSERT_EQ(start("Block", settingsWith(0)), 1);
    // From tile (5, 1) to tile (7, 9): it meets the column edges in rows 3 and 7 and passes over
    // tile (6, 6), where the block stands.
    const double from[3] = {220, 40, 100}, to[3] = {300, 380, 100};
    EXPECT_EQ(terrain.terLineOfSight(to, from), 0);
    TerrainLineResult r{};
    EXPECT_EQ(terrain.terIntersectLine(to, from, &r), 0);
    EXPECT_GE(r.point[1], 230.0);
    EXPECT_LE(r.point[1], 250.0);
    const double above[3] = {300, 380, 600}, start[3] = {220, 40, 600};
    EXPECT_EQ(terrain.terLineOfSight(above, start), 1);
}

// After terLoadTerrainData alone (no flight start) the tests walk the bare field with its own step
// and end.
TEST_F(LineTest, TheBareFieldServesBeforeTheFlightStart) {
    terrain.terSetTerrainFolder("Terrain");
    ASSERT_EQ(terrain.terLoadTerrainData("RIDGE", 0), 1);
    EXPECT_FALSE(terrain.state().reliefReady);
    EXPECT_DOUBLE_EQ(terrain.state().lineStep, 5.0);
    for (const Segment& s : segments_)
        if (s.what != segments_[4].what) check(s);  // a 5 m step cannot see a crest 1 m above it
}

}  // namespace
}  // namespace landtest
