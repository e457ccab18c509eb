// Bare heights, nearest samples, tile values, normals and surface matrices over small terrains
// whose values are worked out by hand.
#include <cmath>
#include <limits>

#include "testing/terrain_double.h"
#include "world/Landscape/tests/terrain_fixture.h"

namespace landtest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 6 x 6 samples 10 m apart: the plane c + 10 r with a bump of 100 at column 3, row 2; 3 x 3 tiles of
// 20 m without relief. The extent is 60 m by 60 m.
TerrainFiles ramp() {
    TerrainFiles t;
    t.name = "Ramp";
    t.width = t.length = 6;
    t.spacing = 10.0;
    t.sample = [](int c, int r) { return static_cast<uint16_t>(c == 3 && r == 2 ? 100 : c + 10 * r); };
    t.tileWidth = t.tileLength = 3;
    t.tileSize = 20.0;
    t.data = std::string(kMaterialSections) + "[Texture001]\r\nFilename=Grass.bmp\r\n";
    return t;
}

class HeightQueryTest : public LandscapeTest {
protected:
    void SetUp() override {
        LandscapeTest::SetUp();
        writeTerrain(dir, ramp());
        ASSERT_EQ(start("Ramp", settingsWith(0)), 1);
    }
};

TEST_F(HeightQueryTest, BareHeightOnBothTrianglesTheEdgesAndOutside) {
    EXPECT_EQ(terrain.terGetWidth(), 60.0f);
    EXPECT_EQ(terrain.terGetLength(), 60.0f);
    struct Case {
        const char* what;
        double x, y;
        float expected;
    };
    // Cell (2, 2): s00 = 22, s10 = 100 (the bump), s01 = 32, s11 = 33.
    const Case cases[] = {
        {"lower triangle", 22, 21, 22 + 78 * 0.2f + 10 * 0.1f},
        {"upper triangle", 28, 29, 33 - 0.2f + 67 * 0.1f},
        {"on the diagonal: upper", 25, 25, 33 - 0.5f + 67 * 0.5f},
        {"epsilon line x", 20, 25, 27},
        {"epsilon line y", 25, 20, 61},
        {"epsilon line far x", 29.999999999, 22, 100 - 67 * 0.2f},
        {"a sample", 30, 20, 100},
        {"first row of samples", 25, 5, 0},
        {"last row of samples", 25, 55, 0},
        {"last row of cells before it", 25, 45, 47.5f},
        {"first column", 4, 25, 20 + 0.4f + 5},
        // The last column interpolates along its own samples (25 and 35), not into the next row.
        {"last column", 55, 25, 30},
        {"last column upper half", 58, 29, 34},
        {"west of the terrain", -0.5, 25, 0},
        {"east of the terrain", 60, 25, 0},
        {"south", 25, -0.01, 0},
        {"north", 25, 60, 0},
        {"not a number", kNaN, 25, 0},
        {"infinite", 25, std::numeric_limits<double>::infinity(), 0},
        {"huge", 1e300, 1e300, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(terrain.terGetHeight(c.x, c.y), c.expected, 1e-3) << c.what;
        EXPECT_EQ(terrain.terGetHeightAlias(c.x, c.y), terrain.terGetHeight(c.x, c.y)) << c.what;
        // Without relief the surface is the bare ground.
        EXPECT_EQ(terrain.terGetSurfaceHeight(c.x, c.y), terrain.terGetHeight(c.x, c.y)) << c.what;
    }
}

TEST_F(HeightQueryTest, NearestSampleRoundsAtPointSixOfTheSpacing) {
    struct Case {
        double x, y;
        float expected;
    };
    const Case cases[] = {
        {6.1, 20, 21},    {5.9, 20, 20}, {36.1, 16.1, 24}, {35.9, 16.1, 100},
        {35.9, 15.9, 13}, {-3, 20, 0},  // west of the terrain, though trunc(-0.3 + 0.4) is column 0
        {56.5, 20, 0},                  // rounds to column 6, beyond the samples
        {20, 56.5, 0},    {kNaN, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terrain.terGetGridHeight(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST_F(HeightQueryTest, TileValuesAreTheHighestSamplesUnderEachTile) {
    struct Case {
        double x, y;
        float expected;
    };
    // Tile (1, 1) spans samples 2 .. 4 both ways (the bump); tile (0, 0) samples 0 .. 2; tile (2, 2)
    // samples 4 .. 5.
    const Case cases[] = {{25, 25, 100}, {5, 5, 22}, {55, 55, 55}, {45, 5, 25},
                          {-1, 5, 0},    {60, 5, 0}, {5, kNaN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(terrain.terGetTileValue(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST_F(HeightQueryTest, NormalsAndMatricesFollowTheSamples) {
    auto expectNormal = [this](double x, double y, float nx, float ny, float nz) {
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        float n[3];
        terrain.terGetNormal(x, y, n);
        EXPECT_NEAR(n[0], nx / len, 1e-5) << x << ", " << y;
        EXPECT_NEAR(n[1], ny / len, 1e-5) << x << ", " << y;
        EXPECT_NEAR(n[2], nz / len, 1e-5) << x << ", " << y;
    };
    expectNormal(25, 25, 21 - 100, 12 - 32, 20);  // beside the bump
    expectNormal(14, 35, -2, -20, 20);            // the plane: 0.1 per metre east, 1 per metre north
    expectNormal(5, 25, -2, -20, 20);             // first column: its own sample and the next, over 10 m
    expectNormal(55, 25, -2, -20, 20);            // last column likewise
    expectNormal(25, 5, 0, 0, 1);                 // first and last rows are level
    expectNormal(25, 55, 0, 0, 1);
    expectNormal(-5, 25, 0, 0, 1);
    expectNormal(kNaN, 25, 0, 0, 1);

    // On the plane the matrix rows run along x and y over the ground, and the third is the normal.
    float m[9];
    terrain.terGetSurfaceMatrix(14, 35, m);
    const float ax = 1 / std::sqrt(1.01f);
    EXPECT_NEAR(m[0], ax, 1e-5);
    EXPECT_NEAR(m[1], 0, 1e-6);
    EXPECT_NEAR(m[2], 0.1f * ax, 1e-5);
    float n[3];
    terrain.terGetNormal(14, 35, n);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[6 + i], n[i], 1e-5);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            const float dot = m[3 * a] * m[3 * b] + m[3 * a + 1] * m[3 * b + 1] + m[3 * a + 2] * m[3 * b + 2];
            EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5) << a << b;
        }
    EXPECT_GT(m[4], 0.0f);  // the second row points north
    // Outside and in the first row: identity.
    for (double y : {5.0, 70.0}) {
        terrain.terGetSurfaceMatrix(25, y, m);
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], identity[i]) << y << " " << i;
    }
}

// The terrain double of testing/ answers the outside of a terrain as the engine does.
TEST_F(HeightQueryTest, TheTerrainDoubleAgreesOutside) {
    testkit::FakeTerrain fake(60.0f, 60.0f);
    fake.height = [](double, double) { return 5.0f; };
    const double outside[][2] = {{-1, 5}, {5, 61}, {70, 70}};
    for (const auto& p : outside) {
        EXPECT_EQ(fake.terGetSurfaceHeight(p[0], p[1]), terrain.terGetSurfaceHeight(p[0], p[1]));
        EXPECT_EQ(fake.terIsWater(p[0], p[1]), terrain.terIsWater(p[0], p[1]));
        float a[3], b[3];
        fake.terGetNormal(p[0], p[1], a);
        terrain.terGetNormal(p[0], p[1], b);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], b[i]);
        const double from[3] = {p[0], p[1], 10}, to[3] = {30, 30, 10};
        EXPECT_EQ(fake.terLineOfSight(to, from), terrain.terLineOfSight(to, from));
    }
}

TEST_F(LandscapeTest, BeforeAnyTerrainEveryQueryAnswersItsOutsideValue) {
    EXPECT_EQ(terrain.terGetWidth(), 0.0f);
    EXPECT_EQ(terrain.terGetHeight(0, 0), 0.0f);
    EXPECT_EQ(terrain.terGetSurfaceHeight(10, 10), 0.0f);
    EXPECT_EQ(terrain.terGetTileValue(10, 10), 0.0f);
    EXPECT_EQ(terrain.terIsWater(10, 10), 0);
    float n[3];
    terrain.terGetNormal(10, 10, n);
    EXPECT_EQ(n[2], 1.0f);
    const double a[3] = {1, 1, 1}, b[3] = {2, 2, 2};
    EXPECT_EQ(terrain.terLineOfSight(a, b), 0);
    TerrainLineResult r{};
    EXPECT_EQ(terrain.terIntersectLine(a, b, &r), 0);
    EXPECT_EQ(r.point[0], 2.0);
}

}  // namespace
}  // namespace landtest
