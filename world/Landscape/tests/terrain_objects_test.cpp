// The tile objects of the detail cells and the noise overlay over the recording graphics engine:
// which objects stand on a tile and where, the room left in an object mesh, the two-tile reach of
// the objects, and the overlay's heights, fading and batch. The fixture's tear-down checks that
// every mesh and block is given back.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/interfaces/render_mesh.h"
#include "support/module_globals.h"
#include "testing/fixed_camera.h"
#include "testing/recording_gfx.h"
#include "testing/recording_mesh.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/terrain_meshes.h"
#include "world/Landscape/tests/terrain_fixture.h"
#include "world/terrainfiles/byte_stream.h"

namespace landtest {
namespace {

// One object of the TOD file: a fan of `vertices` vertices around the anchor, `indices` indices
// (all 0), its number in every vertex's u so that the mesh shows which objects stand.
struct ObjectShape {
    int chance;
    int vertices;
    int indices;
    float anchor[2];
};

void makeObject(TileObject* o, const ObjectShape& shape, int number) {
    *o = TileObject{};
    o->chance = shape.chance;
    o->vertexCount = static_cast<int16_t>(shape.vertices);
    o->indexCount = static_cast<int16_t>(shape.indices);
    o->triangleCount = static_cast<int16_t>(shape.indices / 3);
    o->vertices = static_cast<TileObjectVertex*>(modAlloc(sizeof(TileObjectVertex) * shape.vertices));
    o->indices = static_cast<uint16_t*>(modAlloc(sizeof(uint16_t) * std::max(shape.indices, 1)));
    for (int i = 0; i < shape.vertices; ++i)
        o->vertices[i] =
            TileObjectVertex{shape.anchor[0] + i, shape.anchor[1], 2.0f + i, 1, 0, 0, float(number), 0};
    for (int i = 0; i < shape.indices; ++i) o->indices[i] = static_cast<uint16_t>(i % shape.vertices);
    o->anchorX = shape.anchor[0];
    o->anchorY = shape.anchor[1];
}

std::string todFile(const std::vector<ObjectShape>& solid, const std::vector<ObjectShape>& alpha) {
    TileObjectArray s, a;
    EXPECT_TRUE(s.blockArrayAlloc(static_cast<int32_t>(solid.size())) || solid.empty());
    EXPECT_TRUE(a.blockArrayAlloc(static_cast<int32_t>(alpha.size())) || alpha.empty());
    int number = 0;
    for (size_t i = 0; i < solid.size(); ++i) makeObject(s.record(int32_t(i)), solid[i], number++);
    for (size_t i = 0; i < alpha.size(); ++i) makeObject(a.record(int32_t(i)), alpha[i], number++);
    VectorWriter out;
    EXPECT_TRUE(encodeTileObjects(s, a, out));
    freeTileObjects(&s);
    freeTileObjects(&a);
    return std::string(out.bytes.begin(), out.bytes.end());
}

// Which objects a tile shows, worked out here from the placement rule: the tile index seeds
// seed = seed x 1103515235 + 12345 (mod 2^32), one step per object, solid list then alpha list.
std::vector<int> expectedChoice(uint32_t tileIndex, const std::vector<int>& chances) {
    std::vector<int> placed;
    uint64_t seed = tileIndex;
    for (size_t i = 0; i < chances.size(); ++i) {
        seed = (seed * 1103515235ull + 12345ull) & 0xFFFFFFFFull;
        if (chances[i] >= 100 || int((seed >> 16) % 100) <= chances[i]) placed.push_back(int(i));
    }
    return placed;
}

// The object numbers a mesh holds, in order.
std::vector<int> numbersIn(const DynamicMesh* mesh) {
    const RenderMesh& r = static_cast<const testkit::RecordingMesh*>(mesh)->record;
    const TerrainVertex* v = static_cast<const TerrainVertex*>(r.vertices);
    std::vector<int> numbers;
    for (int i = 0; i < r.vertexCount; ++i)
        if (numbers.empty() || numbers.back() != int(v[i].u)) numbers.push_back(int(v[i].u));
    return numbers;
}

struct Options {
    std::vector<ObjectShape> solid;
    std::vector<ObjectShape> alpha;
    int solidVertices = 2048, solidIndices = 3072, alphaVertices = 1024, alphaIndices = 1536;
    int batchVertices = 4000;
};

class TileObjectsTest : public LandscapeTest {
protected:
    void SetUp() override {
        LandscapeTest::SetUp();
        gfx.makeMeshes = true;
        gfx.camera = &camera;
        camera.octants[0] = 1;
        terrain.useGraphics(&gfx);
    }
    void TearDown() override {
        terrain.terCloseTerrain();
        EXPECT_EQ(gfx.liveMeshes(), 0) << "every mesh given back";
        LandscapeTest::TearDown();
    }
    // A 16 x 16 tile terrain sloping up to the north-east; tile (c, r) turned by c % 4. Texture 0
    // carries the objects; its fade distances are 20 m and 40 m, the finer layer twice as fine.
    void write(const Options& o) {
        TerrainFiles t = slopedField(kTiles, kTile);
        t.data =
            std::string(kMaterialSections) +
            "[TerrainMesh]\r\nTileToHeightGridRatio=4\r\nRenderMeshVertexCount=" +
            std::to_string(o.batchVertices) +
            "\r\nRenderMeshIndexCount=6000\r\nSolidObjectVertexCount=" + std::to_string(o.solidVertices) +
            "\r\nSolidObjectIndexCount=" + std::to_string(o.solidIndices) +
            "\r\nAlphaObjectVertexCount=" + std::to_string(o.alphaVertices) +
            "\r\nAlphaObjectIndexCount=" + std::to_string(o.alphaIndices) +
            "\r\n[Texture001]\r\nFilename=Grass.bmp\r\nSolidObjectTexture=Trees.bmp\r\n"
            "AlphaObjectTexture=Trees.bmp\r\n"
            "[NoiseTexture]\r\nStartFadeDistance=20\r\nEndFadeDistance=40\r\nSize=8\r\nMinColor=0\r\n"
            "MaxColor=255\r\nFrequency=0.1\r\nResolutionFactor=2\r\n[NoiseTextureMaterial]\r\n"
            "NumTextureStages=1\r\n";
        t.tile = [](int c, int) {
            TileRecord tile{};
            tile.orientation = static_cast<uint8_t>(c % 4);
            return tile;
        };
        t.extra["Grass.TOD"] = todFile(o.solid, o.alpha);
        writeTerrain(dir, t);
    }
    void startWith(int32_t n, int32_t noise = 1, int32_t density = 2) {
        TerrainDetailSettings s = settingsWith(0, density);
        s.HorizonDistance = 400.0f;
        s.DetailMeshSize = n;
        s.NoiseTexture = noise;
        ASSERT_EQ(start("Test", s), 1);
    }
    void place(double column, double row, double aboveGround) {
        camera.position[0] = column * kTile;
        camera.position[1] = row * kTile;
        camera.position[2] =
            terrainTileValue(terrain.state(), camera.position[0], camera.position[1]) + aboveGround;
    }
    void frame() {
        terrain.terUpdateView();
        terrain.terRender();
    }
    const DetailCell* cellAt(int dx, int dy) const {
        for (int32_t i = 0; i < terrain.view().detailCellCount(); ++i) {
            const DetailCell* c = terrain.view().detailCell(i);
            if (c->dx == dx && c->dy == dy) return c;
        }
        return nullptr;
    }
    static const testkit::RecordingMesh& recorded(const DynamicMesh* mesh) {
        return *static_cast<const testkit::RecordingMesh*>(mesh);
    }

    testkit::RecordingGfx gfx;
    testkit::FixedCamera camera;
};

TEST_F(TileObjectsTest, EachTileShowsTheObjectsItsIndexChoosesAndTheSameOnesWhenItComesBack) {
    Options o;
    std::vector<int> chances;
    for (int i = 0; i < 10; ++i) {
        const int chance = i == 0 ? 100 : i == 1 ? 0 : 10 * i;
        (i < 6 ? o.solid : o.alpha).push_back({chance, 3, 3, {5.0f + 3 * i, 20.0f}});
        chances.push_back(chance);
    }
    write(o);
    startWith(3);
    place(8.5, 8.5, 100);
    frame();
    int mixed = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const DetailCell* c = cellAt(dx, dy);
            ASSERT_NE(c, nullptr);
            const int32_t index = (8 + dy) * kTiles + 8 + dx;
            ASSERT_EQ(c->objects.tileIndex, index);
            std::vector<int> solid, alpha;
            for (int k : expectedChoice(uint32_t(index), chances)) (k < 6 ? solid : alpha).push_back(k);
            EXPECT_EQ(numbersIn(c->objects.solid), solid) << "tile " << index;
            EXPECT_EQ(numbersIn(c->objects.alpha), alpha) << "tile " << index;
            EXPECT_EQ(solid.front(), 0) << "chance 100 always stands";
            mixed += int(solid.size() + alpha.size()) < 10 ? 1 : 0;
        }
    EXPECT_GT(mixed, 0) << "the fixture leaves some objects out";

    const DetailCell* centre = cellAt(0, 0);
    const RenderMesh& r = recorded(centre->objects.solid).record;
    const std::vector<uint8_t> before(static_cast<const uint8_t*>(r.vertices),
                                      static_cast<const uint8_t*>(r.vertices) + 32 * r.vertexCount);
    const int placements = terrain.view().objectPlacements();
    place(14.5, 2.5, 100);  // far away: every cell takes another tile
    frame();
    place(8.5, 8.5, 100);
    frame();
    EXPECT_GT(terrain.view().objectPlacements(), placements + 25) << "placed again";
    centre = cellAt(0, 0);
    const RenderMesh& again = recorded(centre->objects.solid).record;
    ASSERT_EQ(again.vertexCount, r.vertexCount);
    EXPECT_EQ(std::memcmp(again.vertices, before.data(), before.size()), 0) << "same objects, same places";
}

TEST_F(TileObjectsTest, AnObjectThatWouldFillTheMeshIsLeftOutAndALaterSmallerOneStillFits) {
    // Room for 8 vertices and 20 indices, then for 20 vertices and 12: either count reaching its
    // capacity leaves the object out.
    const int capacities[2][2] = {{8, 20}, {20, 12}};
    for (const auto& cap : capacities) {
        Options o;
        o.solidVertices = cap[0];
        o.solidIndices = cap[1];
        o.solid = {{100, 4, 6, {5, 5}}, {100, 4, 6, {15, 5}}, {100, 3, 3, {25, 5}}, {100, 1, 3, {35, 5}}};
        write(o);
        startWith(1);
        place(8.5, 8.5, 100);
        frame();
        const DetailCell* c = cellAt(0, 0);
        ASSERT_NE(c, nullptr);
        // 4 + 4 vertices reach 8 (6 + 6 indices reach 12); 4 + 3 and 6 + 3 stay below; the last
        // one reaches the capacity again.
        EXPECT_EQ(numbersIn(c->objects.solid), (std::vector<int>{0, 2})) << cap[0] << "/" << cap[1];
        const RenderMesh& r = recorded(c->objects.solid).record;
        EXPECT_EQ(r.vertexCount, 7);
        EXPECT_EQ(r.indexCount, 9);
        EXPECT_EQ(r.primitiveCount, 3);
        EXPECT_EQ(r.indices[6], 4) << "indices follow the vertices already there";
        EXPECT_EQ(r.flags, 3);
        EXPECT_EQ(c->objects.flags, kObjectsSolid) << "an alpha list without objects leaves its mesh out";
        terrain.terCloseTerrain();
    }
}

TEST_F(TileObjectsTest, TheAnchorTurnsWithTheTileAndStandsOnItsSurface) {
    Options o;
    o.solid = {{100, 1, 3, {10, 5}}};
    write(o);
    startWith(3);
    place(9.5, 8.5, 100);  // tiles 8 to 11 of the row have orientations 0 to 3
    frame();
    struct Case {
        int orientation;
        float x, y, nx, ny;
    } cases[] = {{0, 10, 5, 1, 0}, {1, 5, 30, 0, -1}, {2, 30, 35, -1, 0}, {3, 35, 10, 0, 1}};
    for (const Case& k : cases) {
        const DetailCell* c = cellAt(k.orientation - 1, 0);
        ASSERT_NE(c, nullptr);
        const RenderMesh& r = recorded(c->objects.solid).record;
        ASSERT_EQ(r.vertexCount, 1) << k.orientation;
        const TerrainVertex& v = *static_cast<const TerrainVertex*>(r.vertices);
        EXPECT_FLOAT_EQ(v.x, k.x) << k.orientation;
        EXPECT_FLOAT_EQ(v.y, k.y) << k.orientation;
        EXPECT_FLOAT_EQ(v.nx, k.nx) << k.orientation;
        EXPECT_FLOAT_EQ(v.ny, k.ny) << k.orientation;
        const double ground =
            terrainSurfaceHeight(terrain.state(), (8 + k.orientation) * kTile + k.x, 8 * kTile + k.y);
        EXPECT_NEAR(v.z, 2.0 + ground, 1e-3) << k.orientation;
    }
}

TEST_F(TileObjectsTest, ObjectsStandOnlyWithinTwoTilesAndComeBackWithTheCamera) {
    Options o;
    o.solid = {{100, 3, 3, {10, 10}}};
    write(o);
    startWith(3);
    place(8.5, 8.5, 100);
    frame();
    frame();
    for (int32_t i = 0; i < terrain.view().detailCellCount(); ++i) {
        const DetailCell* c = terrain.view().detailCell(i);
        const bool near = std::abs(c->dx) <= 2 && std::abs(c->dy) <= 2;
        EXPECT_EQ(c->objects.flags != 0, near) << c->dx << "," << c->dy;
        EXPECT_EQ(recorded(c->objects.solid).draws, near ? 2 : 0) << c->dx << "," << c->dy;
    }
    EXPECT_EQ(terrain.view().objectPlacements(), 25) << "placed once, drawn every frame";
    place(9.5, 8.5, 100);
    frame();
    EXPECT_EQ(terrain.view().objectPlacements(), 30) << "the new column of five";
    EXPECT_EQ(cellAt(-3, 0)->objects.flags, 0) << "tile 6 is three tiles away now";
    terrain.terRequestMeshRefresh();
    frame();
    EXPECT_EQ(terrain.view().objectPlacements(), 30) << "a refresh leaves placed objects as they are";
    place(8.5, 8.5, 100);
    frame();
    EXPECT_NE(cellAt(-2, 0)->objects.flags, 0) << "built again when it comes back";
}

TEST_F(TileObjectsTest, WithoutADetailWindowOrDensityThereAreNoObjectsAndNoOverlay) {
    struct Case {
        int n, noise, density;
        bool objects, overlay;
    } cases[] = {{0, 1, 2, false, false}, {1, 1, 0, false, true}, {1, 0, 2, true, false}};
    Options o;
    o.solid = {{100, 3, 3, {10, 10}}};
    write(o);
    for (const Case& k : cases) {
        startWith(k.n, k.noise, k.density);
        place(8.5, 8.5, 5);
        frame();
        const TerrainView& view = terrain.view();
        EXPECT_EQ(view.objectPlacements() > 0, k.objects) << k.n << k.noise << k.density;
        EXPECT_EQ(view.overlay().built(), k.overlay) << k.n << k.noise << k.density;
        EXPECT_EQ(view.overlayFrames(), k.overlay ? 1 : 0) << k.n << k.noise << k.density;
        int objectMeshes = 0, overlayMeshes = 0;
        for (const auto& m : gfx.meshes) {
            if (m->released) continue;
            objectMeshes += m->record.flags == 3 ? 1 : 0;
            overlayMeshes += m->format == 4 ? 1 : 0;
        }
        EXPECT_EQ(objectMeshes > 0, k.objects) << k.n << k.noise << k.density;
        EXPECT_EQ(overlayMeshes, k.overlay ? 18 : 0) << k.n << k.noise << k.density;
        terrain.terCloseTerrain();
        EXPECT_EQ(gfx.liveMeshes(), 0);
    }
}

class NoiseOverlayTest : public TileObjectsTest {
protected:
    // The overlay's meshes and the camera offset of its origin sample cell.
    void offsetOf(float out[3]) const {
        const double s = terrain.state().heights.spacing;
        out[0] = float(std::floor(camera.position[0] / s) * s - camera.position[0]);
        out[1] = float(std::floor(camera.position[1] / s) * s - camera.position[1]);
        out[2] = float(-camera.position[2]);
    }
};

TEST_F(NoiseOverlayTest, HeightsFollowTheSurfaceAndAreRefilledOnlyWhenTheSampleCellChanges) {
    write(Options{});
    startWith(1);
    place(8.52, 8.52, 5);
    frame();
    frame();
    const NoiseOverlay& overlay = terrain.view().overlay();
    EXPECT_EQ(overlay.heightFills(), 1);
    const double s = terrain.state().heights.spacing;
    const double x0 = std::floor(camera.position[0] / s) * s, y0 = std::floor(camera.position[1] / s) * s;
    for (int k = 0; k < NoiseOverlay::kMeshes; ++k) {
        const RenderMesh* r = overlay.mesh(k);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->vertexCount, 9) << "N = 8: two cells a side";
        const OverlayVertex* v = static_cast<const OverlayVertex*>(r->vertices);
        for (int i = 0; i < r->vertexCount; ++i)
            EXPECT_FLOAT_EQ(v[i].z, terrainSurfaceHeight(terrain.state(), x0 + v[i].x, y0 + v[i].y) + 0.1f)
                << "10 cm above the ground, " << k << "/" << i;
        // The nine meshes of a layer cover the 3 x 3 sample cells around the camera's.
        EXPECT_FLOAT_EQ(v[0].x, float((k % 9) % 3 - 1) * float(s)) << k;
        EXPECT_FLOAT_EQ(v[0].y, float((k % 9) / 3 - 1) * float(s)) << k;
        EXPECT_FLOAT_EQ(v[8].u, k < 9 ? 1.0f : 2.0f) << "texture repeats per cell, layer " << k / 9;
    }
    camera.position[0] += s;
    frame();
    EXPECT_EQ(overlay.heightFills(), 2);
}

TEST_F(NoiseOverlayTest, ColoursFadeByDistanceEachLayerAtItsOwnRange) {
    write(Options{});
    startWith(1);
    place(8.52, 8.52, 3);
    frame();
    const NoiseOverlay& overlay = terrain.view().overlay();
    // Layer 0: 20 m to 40 m; layer 1 (ResolutionFactor 2): 10 m to 20 m.
    EXPECT_FLOAT_EQ(overlay.nearSquared(0), 400.0f);
    EXPECT_FLOAT_EQ(overlay.farSquared(0), 1600.0f);
    EXPECT_FLOAT_EQ(overlay.nearSquared(1), 100.0f);
    EXPECT_FLOAT_EQ(overlay.farSquared(1), 400.0f);
    float offset[3];
    offsetOf(offset);
    int seen[2][3] = {};
    for (int k = 0; k < NoiseOverlay::kMeshes; ++k) {
        const int layer = k / 9;
        const float nearSq = layer == 0 ? 400.0f : 100.0f, farSq = layer == 0 ? 1600.0f : 400.0f;
        const RenderMesh* r = overlay.mesh(k);
        const OverlayVertex* v = static_cast<const OverlayVertex*>(r->vertices);
        for (int i = 0; i < r->vertexCount; ++i) {
            const float x = offset[0] + v[i].x, y = offset[1] + v[i].y, z = offset[2] + v[i].z;
            const float d2 = x * x + y * y + z * z;
            const float want = d2 <= nearSq  ? 1.0f
                               : d2 >= farSq ? 0.0f
                                             : 1.0f - (d2 - nearSq) / (farSq - nearSq);
            ++seen[layer][d2 <= nearSq ? 0 : d2 >= farSq ? 2 : 1];
            EXPECT_NEAR(v[i].r, want, 1e-5) << k << "/" << i;
            EXPECT_EQ(v[i].r, v[i].a) << k << "/" << i;
            EXPECT_EQ(v[i].g, v[i].b) << k << "/" << i;
            EXPECT_EQ(v[i].r, v[i].g) << k << "/" << i;
        }
    }
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(seen[1][c], 0) << "the finer layer has vertices near, between and far";
    EXPECT_GT(seen[0][1], 0);
}

TEST_F(NoiseOverlayTest, TheMeshesGoToTheExtraBatchUnderALowCameraOnlyAndWhatDoesNotFitIsLeftOut) {
    struct Case {
        int batchVertices;
        double aboveGround;
        int added;
    } cases[] = {{4000, 5, 18}, {4000, 25, -1}, {100, 5, 11} /* 11 x 9 vertices stay below 100 */};
    for (const Case& k : cases) {
        Options o;
        o.batchVertices = k.batchVertices;
        write(o);
        startWith(1);
        place(8.52, 8.52, k.aboveGround);
        frame();
        const TerrainView& view = terrain.view();
        const testkit::RecordingMesh* batch = nullptr;
        for (const auto& m : gfx.meshes)
            if (!m->released && m->record.vertexFormat == 4 && m->format == 2) batch = m.get();
        if (k.added < 0) {
            EXPECT_EQ(view.overlayFrames(), 0) << "the camera is 2 sample spacings or more above its tile";
            EXPECT_EQ(batch, nullptr);
        } else {
            EXPECT_EQ(view.overlayMeshesAdded(), k.added) << k.batchVertices;
            ASSERT_NE(batch, nullptr);
            EXPECT_EQ(batch->record.vertexCount, 9 * k.added);
            EXPECT_EQ(batch->draws, 1) << "into the draw lists of the near slices";
        }
        terrain.terCloseTerrain();
    }
}

TEST(TileObjectGenerator, StepsWithTheTerrainsOwnMultiplierAndChoosesUpToTheChance) {
    EXPECT_EQ(tileObjectSeedStep(0), 12345u);
    EXPECT_EQ(tileObjectSeedStep(1), 1103527580u);
    EXPECT_EQ(tileObjectSeedStep(0xFFFFFFFFu), uint32_t(12345u - 1103515235u)) << "32-bit wrap";
    // (seed >> 16) % 100 against the chance, inclusive; 100 or more always.
    struct Case {
        uint32_t seed;
        int chance;
        bool chosen;
    } cases[] = {{0u << 16, 0, true},    {1u << 16, 0, false},   {42u << 16, 42, true},
                 {43u << 16, 42, false}, {199u << 16, 99, true}, {99u << 16, 100, true},
                 {99u << 16, 98, false}};
    for (const Case& c : cases)
        EXPECT_EQ(tileObjectChosen(c.seed, c.chance), c.chosen) << c.seed << "/" << c.chance;
}

}  // namespace
}  // namespace landtest
