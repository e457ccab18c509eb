// Drawing the terrain over the recording graphics engine: the quad builders, the level rings and
// far-mesh shapes, the detail window as the camera moves and climbs, water on a detail cell, the
// map view, cameras the terrain cannot place, and every mesh given back when the terrain closes.
#include <cmath>
#include <limits>
#include <string>

#include "support/interfaces/gfx.h"
#include "support/interfaces/render_mesh.h"
#include "testing/fixed_camera.h"
#include "testing/recording_gfx.h"
#include "testing/recording_mesh.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/terrain_meshes.h"
#include "world/Landscape/tests/terrain_fixture.h"

namespace landtest {
namespace {

constexpr int kWaterColumn = 8, kWaterRow = 8;

// Twice the signed area of triangle (a, b, c) in the horizontal plane.
float turn(const TerrainVertex& a, const TerrainVertex& b, const TerrainVertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST(QuadBuilder, EachEdgeFlagAddsItsMidpointAndEveryTriangleTurnsTheSameWay) {
    struct Case {
        int flags;
        int vertices;
        int triangles;
    } cases[] = {{0, 4, 2},         {kEdgeLowX, 5, 3}, {kEdgeHighX, 5, 3}, {kEdgeHighY, 5, 3},
                 {kEdgeLowY, 5, 3}, {5, 6, 4},         {9, 6, 4},          {6, 6, 4},
                 {10, 6, 4},        {3, 5, 3} /* low x wins */};
    for (const Case& c : cases) {
        testkit::RecordingMesh mesh(8, 16, 1);
        MeshFill fill{&mesh.record, 8, 16};
        ASSERT_TRUE(addQuad(fill, 10, 20, 4, 0, 0, 1, c.flags)) << c.flags;
        EXPECT_EQ(fill.vertices, c.vertices) << c.flags;
        EXPECT_EQ(fill.indices, 3 * c.triangles) << c.flags;
        const TerrainVertex* v = static_cast<const TerrainVertex*>(mesh.record.vertices);
        float area = 0;
        for (int t = 0; t < c.triangles; ++t) {
            const uint16_t* i = mesh.record.indices + 3 * t;
            const float a = turn(v[i[0]], v[i[1]], v[i[2]]);
            EXPECT_GT(a, 0.0f) << "flags " << c.flags << " triangle " << t;
            area += a / 2;
        }
        EXPECT_FLOAT_EQ(area, 16.0f) << "the triangles cover the cell once, flags " << c.flags;
        for (int k = 0; k < fill.vertices; ++k) {  // texture coordinates follow the position
            EXPECT_FLOAT_EQ(v[k].u, (v[k].x - 10) / 4) << c.flags;
            EXPECT_FLOAT_EQ(v[k].v, (v[k].y - 20) / 4) << c.flags;
        }
    }
    // Neighbouring cells share their edge's vertices; a mesh without room takes nothing more.
    testkit::RecordingMesh mesh(6, 12, 1);
    MeshFill fill{&mesh.record, 6, 12};
    EXPECT_TRUE(addQuad(fill, 0, 0, 1, 0, 0, 1, 0));
    EXPECT_TRUE(addQuad(fill, 1, 0, 1, 0, 0, 1, 0));
    EXPECT_EQ(fill.vertices, 6);
    EXPECT_FALSE(addQuad(fill, 0, 1, 1, 0, 0, 1, 0));
}

class TerrainViewTest : public LandscapeTest {
protected:
    void SetUp() override {
        LandscapeTest::SetUp();
        gfx.makeMeshes = true;
        gfx.camera = &camera;
        camera.octants[0] = 1;  // the double puts every direction in octant 0
        camera.params.fieldOfView = 90.0f;
        camera.params.aspect = 1.0f;
        camera.params.farDistance = 40.0f;
        terrain.useGraphics(&gfx);
        TerrainFiles t = slopedField(kTiles, kTile);
        t.data = std::string(kMaterialSections) +
                 "[TerrainMesh]\r\nTextureThreshold=0.5\r\nLowDetailMeshThreshold=0.25\r\n"
                 "MedDetailMeshThreshold=0.125\r\nTileToHeightGridRatio=4\r\nRenderMeshVertexCount=4000\r\n"
                 "RenderMeshIndexCount=6000\r\n"
                 "[Texture001]\r\nFilename=Grass.bmp\r\n"
                 "[Texture002]\r\nFilename=Shore.bmp\r\nHasWater=1\r\nHeightMap=ShoreHM."
                 "bmp\r\nHeightMapScale=8\r\n";
        t.tile = [](int c, int r) {
            TileRecord tile{};
            if (c == kWaterColumn && r == kWaterRow) tile.texture = 1, tile.reliefKind = 2;
            if (c == 9 && r == 8) tile.orientation = 1;
            return tile;
        };
        // Palette index 32 (below the ground) on the left half, 96 on the right.
        t.extra["ShoreHM.bmp"] = heightMapBmp(16, 16, [](int c, int) { return c < 8 ? 32 : 96; });
        writeTerrain(dir, t);
    }
    void TearDown() override {
        terrain.terCloseTerrain();
        EXPECT_EQ(gfx.liveMeshes(), 0) << "every mesh given back";
        LandscapeTest::TearDown();
    }
    // Horizon of ten tiles; detail window n, relief N = 2^(level + 3).
    void startWith(int32_t n, int32_t detailLevel = 0) {
        TerrainDetailSettings s = settingsWith(detailLevel);
        s.HorizonDistance = 400.0f;
        s.DetailMeshSize = n;
        s.WaterEffect = 1;
        ASSERT_EQ(start("Test", s), 1);
    }
    void place(double column, double row, double z) {
        camera.position[0] = column * kTile;
        camera.position[1] = row * kTile;
        camera.position[2] = z;
    }
    void frame() {
        terrain.terUpdateView();
        terrain.terRender();
    }
    const FarMesh* farAt(int dx, int dy) const {
        for (int32_t i = 0; i < terrain.view().farMeshCount(); ++i) {
            const FarMesh* f = terrain.view().farMesh(i);
            if (f->dx == dx && f->dy == dy && i < terrain.view().ringMeshCount()) return f;
        }
        return nullptr;
    }
    static const testkit::RecordingMesh& recorded(const DynamicMesh* mesh) {
        return *static_cast<const testkit::RecordingMesh*>(mesh);
    }
    int meshUses() const {
        int n = 0;
        for (const auto& m : gfx.meshes) n += m->draws + m->queues;
        return n;
    }

    testkit::RecordingGfx gfx;
    testkit::FixedCamera camera;
};

TEST_F(TerrainViewTest, RingsGiveLevelsByDistanceAndFarMeshesTheirShapes) {
    startWith(1);
    const TerrainView& view = terrain.view();
    EXPECT_EQ(view.reach(), 10);
    // TextureThreshold 0.5: level 1 from half the horizon (200 m) out to the horizon (400 m).
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
            const double d = kTile * std::sqrt(double(dx * dx + dy * dy));
            EXPECT_EQ(view.levelAt(dx, dy) == 1, d >= 200.0 && d < 400.0) << dx << "," << dy;
            EXPECT_EQ(view.levelAt(dx, dy) == 0, d >= 400.0) << dx << "," << dy;
            EXPECT_EQ(view.levelAt(dx, dy) == 5, std::abs(dx) <= 1 && std::abs(dy) <= 1) << dx << "," << dy;
        }
    struct Case {
        int dx, dy, level, vertices, triangles;
    } cases[] = {
        {0, 6, 1, 4, 2},    // level 1: one quad, never flagged
        {0, 4, 2, 4, 2},    // level 2 among its equals
        {0, 3, 2, 5, 3},    // level 2 beside one finer tile
        {2, 2, 2, 6, 4},    // level 2 with finer tiles on two sides
        {0, 2, 3, 11, 10},  // level 3: 2 x 2 cells, the edge toward the detail window split
    };
    for (const Case& c : cases) {
        const FarMesh* far = farAt(c.dx, c.dy);
        ASSERT_NE(far, nullptr) << c.dx << "," << c.dy;
        EXPECT_EQ(far->level, c.level) << c.dx << "," << c.dy;
        EXPECT_EQ(far->record->vertexCount, c.vertices) << c.dx << "," << c.dy;
        EXPECT_EQ(far->record->primitiveCount, c.triangles) << c.dx << "," << c.dy;
    }
    // The detail window's offsets also have level-4 fallback meshes of 4 x 4 cells.
    ASSERT_EQ(view.farMeshCount() - view.ringMeshCount(), 9);
    EXPECT_EQ(view.farMesh(view.ringMeshCount())->record->vertexCount, 25);
    EXPECT_EQ(view.detailCellCount(), 9);
}

TEST_F(TerrainViewTest, WithoutADetailWindowEveryFarMeshInsideTheFieldIsDrawn) {
    startWith(0);
    EXPECT_EQ(terrain.view().detailCellCount(), 0);
    place(8.5, 8.5, 100);
    frame();
    const TerrainView& view = terrain.view();
    EXPECT_FALSE(view.detailActive());
    EXPECT_EQ(view.farDrawCount(), view.farMeshCount());
    for (int32_t i = 0; i < view.farMeshCount(); ++i) {
        const FarMesh* f = view.farMesh(i);
        const int c = 8 + f->dx, r = 8 + f->dy;
        EXPECT_EQ(f->drawn, c >= 0 && r >= 0 && c < kTiles && r < kTiles) << f->dx << "," << f->dy;
        if (f->level > 1) {
            EXPECT_EQ(recorded(f->mesh).queues, f->drawn ? 1 : 0);
        }
    }
    EXPECT_GT(view.batches().drawsThisFrame(), 0) << "level-1 meshes go through their batches";
    // Heights come from the samples under each vertex plus the textured offset.
    const FarMesh* f = farAt(0, 3);
    const TerrainVertex* v = static_cast<const TerrainVertex*>(f->record->vertices);
    for (int i = 0; i < f->record->vertexCount; ++i) {
        const double x = 8 * kTile + v[i].x, y = 8 * kTile + v[i].y;
        EXPECT_FLOAT_EQ(v[i].z, terrainGridHeight(terrain.state(), x + 1, y + 1) - 5.0f) << i;
    }
}

TEST_F(TerrainViewTest, AHighCameraDrawsTheFallbackMeshesInsteadOfTheDetailCells) {
    startWith(1);
    const TerrainView& view = terrain.view();
    place(8.5, 8.5, 30000);  // 2.8 n^2 T^2 + w^2 above 4e8
    frame();
    EXPECT_FALSE(view.detailActive());
    EXPECT_FALSE(view.octantCulling());
    for (int32_t i = view.ringMeshCount(); i < view.farMeshCount(); ++i)
        EXPECT_EQ(recorded(view.farMesh(i)->mesh).queues, 1) << "fallback " << i;
    for (int32_t i = 0; i < view.detailCellCount(); ++i)
        EXPECT_EQ(recorded(view.detailCell(i)->mesh).draws, 0);

    place(8.5, 8.5, 100);
    frame();
    EXPECT_TRUE(view.detailActive());
    for (int32_t i = view.ringMeshCount(); i < view.farMeshCount(); ++i)
        EXPECT_EQ(recorded(view.farMesh(i)->mesh).queues, 1) << "not drawn again " << i;
    for (int32_t i = 0; i < view.detailCellCount(); ++i)
        EXPECT_EQ(recorded(view.detailCell(i)->mesh).draws, 1);
}

TEST_F(TerrainViewTest, MovingOneTileKeepsTheCellsStillInTheWindowAndFillsOnlyTheNewColumn) {
    startWith(1);
    const TerrainView& view = terrain.view();
    place(8.5, 8.5, 100);
    frame();
    EXPECT_EQ(view.cellFills(), 9);
    const int farFills = view.farFills();
    frame();
    EXPECT_EQ(view.cellFills(), 9) << "nothing refilled at the same window position";
    EXPECT_EQ(view.farFills(), farFills);
    place(9.5, 8.5, 100);
    frame();
    EXPECT_EQ(view.cellFills(), 12) << "one new column of three cells";
    EXPECT_GT(view.farFills(), farFills) << "far meshes refilled for the new origin";
    bool seen[3][3] = {};
    for (int32_t i = 0; i < view.detailCellCount(); ++i) {
        const DetailCell* c = view.detailCell(i);
        ASSERT_LE(std::abs(c->dx), 1);
        ASSERT_LE(std::abs(c->dy), 1);
        EXPECT_FALSE(seen[c->dx + 1][c->dy + 1]) << "each offset once";
        seen[c->dx + 1][c->dy + 1] = true;
        EXPECT_EQ(c->tileIndex, (8 + c->dy) * kTiles + 9 + c->dx);
    }
    place(14.5, 3.5, 100);  // farther than the window: every cell filled again
    frame();
    EXPECT_EQ(view.cellFills(), 21);
}

TEST_F(TerrainViewTest, FarMeshesOfTilesBeyondTheFieldAreNeverDrawn) {
    startWith(1);
    place(0.5, 0.5, 100);
    for (int k = 0; k < 2; ++k) frame();
    const TerrainView& view = terrain.view();
    int drawn = 0;
    for (int32_t i = 0; i < view.farMeshCount(); ++i) {
        const FarMesh* f = view.farMesh(i);
        if (f->dx < 0 || f->dy < 0) {
            EXPECT_FALSE(f->drawn) << f->dx << "," << f->dy;
            EXPECT_EQ(recorded(f->mesh).queues, 0) << f->dx << "," << f->dy;
            if (i < view.ringMeshCount()) {
                EXPECT_TRUE(f->state & kFarOutside) << f->dx << "," << f->dy;
            }
        }
        drawn += f->drawn ? 1 : 0;
    }
    EXPECT_GT(drawn, 0);
    for (int32_t i = 0; i < view.detailCellCount(); ++i) {
        const DetailCell* c = view.detailCell(i);
        EXPECT_EQ(recorded(c->mesh).draws, c->dx >= 0 && c->dy >= 0 ? 2 : 0) << c->dx << "," << c->dy;
    }
}

TEST_F(TerrainViewTest, AShoreCellShowsItsHeightMapAboveGroundAndFlatWaterBelow) {
    startWith(1, 1);  // N = 16: vertices inside the tile's unfaded middle
    place(kWaterColumn + 0.5, kWaterRow + 0.5, 50);
    frame();
    const TerrainView& view = terrain.view();
    const DetailCell* cell = nullptr;
    for (int32_t i = 0; i < view.detailCellCount(); ++i)
        if (view.detailCell(i)->dx == 0 && view.detailCell(i)->dy == 0) cell = view.detailCell(i);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->state & kCellHeightsFilled);
    const TerrainVertex* v = static_cast<const TerrainVertex*>(cell->record->vertices);
    int below = 0, above = 0;
    for (int i = 0; i < cell->record->vertexCount; ++i) {
        const float u = v[i].x / float(kTile), w = v[i].y / float(kTile);
        if (u <= 0.4f || u >= 0.6f || w <= 0.4f || w >= 0.6f) continue;
        const MorphVertex& m = cell->morph[i];
        if (u < 0.5f) {
            EXPECT_FLOAT_EQ(m.fineZ, m.coarseZ) << "water stays at the bare height, vertex " << i;
            ++below;
        } else if (u > 0.5f) {
            EXPECT_NEAR(m.fineZ, m.coarseZ + 1.0f, 1e-4) << "8 x (96 - 64) / 256 above, vertex " << i;
            ++above;
        }
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
    EXPECT_EQ(recorded(cell->water).draws, 1) << "the water mesh of a water texture is drawn";
}

TEST_F(TerrainViewTest, TheMapViewDrawsOneTurnedQuadPerTileInSight) {
    startWith(0);
    place(9.5, 8.5, 100);  // 40 m either way: columns 8 to 10, rows 7 to 9
    terrain.terRenderVisibleArea();
    EXPECT_EQ(gfx.count("gfxAddQuads"), 9);
    EXPECT_EQ(gfx.count("gfxBeginPrimitives"), 2) << "one batch per texture";
    ASSERT_EQ(gfx.vertices.size(), 36u);
    // Tile (9, 8) has orientation 1; texture 0 draws first, row 7 then row 8: its quad is the fourth.
    const PrimitiveVertex* q = &gfx.vertices[4 * 3];
    const float expected[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(q[c].u, expected[c][0]) << c;
        EXPECT_FLOAT_EQ(q[c].v, expected[c][1]) << c;
    }
    EXPECT_FLOAT_EQ(q[0].position[0], -20.0f);
    EXPECT_FLOAT_EQ(q[0].position[1], -20.0f);
}

TEST_F(TerrainViewTest, ACameraTheTerrainCannotPlaceDrawsNothing) {
    startWith(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double places[][3] = {{nan, 100, 100}, {100, 100, nan}, {-1.0e5, -1.0e5, 100}, {1e300, 0, 0}};
    for (const auto& p : places) {
        camera.position[0] = p[0], camera.position[1] = p[1], camera.position[2] = p[2];
        frame();
        terrain.terRenderVisibleArea();
        EXPECT_EQ(meshUses(), 0) << p[0] << "," << p[1] << "," << p[2];
        EXPECT_EQ(gfx.count("gfxAddQuads"), 0);
    }
    gfx.camera = nullptr;
    frame();
    terrain.terRenderVisibleArea();
    EXPECT_EQ(meshUses(), 0);
}

}  // namespace
}  // namespace landtest
