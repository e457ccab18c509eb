// Dynamic meshes, lights, the RenderMesh vertex routines and the shadow edge tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/scene/gfx_dynamic_mesh.h"
#include "graphics/scene/gfx_light.h"
#include "graphics/scene/render_mesh.h"
#include "graphics/scene/shadow_edge_table.h"
#include "graphics/scene/tests/scene_fixture.h"
#include "support/module_globals.h"

namespace scenetest {
namespace {

using SceneObjects = QueueTest;

TEST_F(SceneObjects, DynamicMeshBuffersAndCounts) {
    struct Case {
        const char* what;
        int vertices, indices, format;
        int vertexCount, indexCount, primitives;
        bool hasVertices, hasIndices;
    };
    const Case cases[] = {
        {"lines: 10 indices", 4, 10, kVertexLine, 4, 10, 5, true, true},
        {"triangles: 10 indices", 4, 10, kVertexColorTex1, 4, 10, 3, true, true},
        {"no indices", 6, 0, kVertexNormalTex1, 6, 0, 0, true, false},
        {"negative counts", -3, -1, kVertexNormalTex1, 0, 0, 0, false, false},
        {"beyond the 16-bit counts", 40000, 6, kVertexNormalTex1, 0, 0, 0, false, false},
        {"largest counts", 32767, 32767, kVertexColorTex8, 32767, 32767, 10922, true, true},
    };
    for (const Case& c : cases) {
        GfxDynamicMesh* mesh = dynamicMeshCreate(c.vertices, c.indices, c.format);
        ASSERT_NE(mesh, nullptr) << c.what;
        RenderMesh* r = nullptr;
        mesh->meshGetRecord(&r);
        EXPECT_EQ(r->kind, kMeshKindIndexed) << c.what;
        EXPECT_EQ(r->flags, kMeshTestWhenDrawn) << c.what;
        EXPECT_EQ(r->vertexCount, c.vertexCount) << c.what;
        EXPECT_EQ(r->indexCount, c.indexCount) << c.what;
        EXPECT_EQ(r->primitiveCount, c.primitives) << c.what;
        EXPECT_EQ(r->vertices != nullptr, c.hasVertices) << c.what;
        EXPECT_EQ(r->indices != nullptr, c.hasIndices) << c.what;
        delete mesh;
    }
    EXPECT_TRUE(log.contains("...dynamic mesh of 40000 vertices and 6 indices is too large, no buffers!"));
    // A buffer that cannot be had: no data and its counts 0 (8 vertices of 32 bytes, 12 indices).
    for (size_t failing : {size_t{256}, size_t{24}}) {
        mem.failRequestsOf(failing);
        GfxDynamicMesh* starved = dynamicMeshCreate(8, 12, kVertexNormalTex1);
        mem.failRequestsOf(0);
        ASSERT_NE(starved, nullptr);
        const RenderMesh& r = starved->record();
        EXPECT_EQ(r.vertices == nullptr, failing == 256);
        EXPECT_EQ(r.vertexCount, failing == 256 ? 0 : 8);
        EXPECT_EQ(r.indices == nullptr, failing == 24);
        EXPECT_EQ(r.indexCount, failing == 24 ? 0 : 12);
        EXPECT_EQ(r.primitiveCount, failing == 24 ? 0 : 4);
        delete starved;
    }
    // No memory for the object: none.
    mem.failAllocations(true);
    EXPECT_EQ(dynamicMeshCreate(8, 12, kVertexNormalTex1), nullptr);
    mem.failAllocations(false);
}

// Drawing registers the mesh with the engine after the camera's test (with or without rotation);
// queueing puts it into the render queue when its sphere lies within the camera's depth range.
TEST_F(SceneObjects, DynamicMeshDrawAndQueue) {
    start(settings());
    GfxDynamicMesh* mesh = dynamicMeshCreate(4, 6, kVertexNormalTex1);
    MaterialDefinition m = makeMaterial(1);
    RenderMesh* r = nullptr;
    mesh->meshGetRecord(&r);
    r->material = &m;
    auto* v = static_cast<float*>(r->vertices);
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    for (int i = 0; i < 4; ++i) std::memcpy(v + 8 * i, corners[i], 12);
    mesh->meshUpdateBounds();
    EXPECT_FLOAT_EQ(r->sphere[0], 0.5f);
    EXPECT_NEAR(r->sphere[3], std::sqrt(3.0f) / 2 * 1.06f, 1e-6);  // 0.91799

    const float ahead[3] = {0, 10, 0}, behind[3] = {0, -10, 0}, farAway[3] = {0, 2000, 0};
    const float turn[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
    mesh->meshDrawAtPosition(ahead);
    mesh->meshDrawAtPosition(behind);  // not visible
    r->flags = kMeshTestWhenDrawn | kMeshDrawEarly;
    mesh->meshDrawAt(ahead, turn);
    r->flags = 0;  // no test
    mesh->meshDrawAtPosition(behind);
    ASSERT_EQ(engine.meshes.size(), 3u);
    EXPECT_EQ(engine.meshes[0].second, 0);
    EXPECT_EQ(engine.meshes[1].second, kMeshDrawEarly);
    EXPECT_EQ(engine.meshes[2].first, mesh);

    mesh->meshQueueTestedAtPosition(farAway);  // beyond the far distance
    mesh->meshQueueTestedAt(ahead, turn);
    EXPECT_EQ(queue->opaqueCount(), 1);
    mesh->meshQueueAtPosition(behind);  // queued without a test
    EXPECT_EQ(queue->opaqueCount(), 2);
    queue->queueFlushOpaque();
    // The mesh keeps its last position, so both entries are drawn there.
    EXPECT_EQ(raster.argsOf("rastSetWorldTransform")[0], "0 -10 0 1 0 0 0 -1 0 0 0 1");
    delete mesh;
}

// A point light whose range the camera cannot see is not submitted; a directional light always is;
// the engine gets a copy.
TEST_F(SceneObjects, LightsAreSubmittedWhenTheirRangeCanBeSeen) {
    start(settings());
    GfxLight* point = lightCreate(kLightKindPoint);
    GfxLight* sun = lightCreate(kLightKindDirectional);
    LightRecord* record = nullptr;
    point->lightGetRecord(&record);
    EXPECT_EQ(record->type, kLightKindPoint);
    EXPECT_EQ(record->range, 0.0f);
    record->range = 100.0f;
    record->diffuse = {1, 0.5f, 0.25f};
    const float behind[3] = {0, -150, 0}, near[3] = {0, -50, 0}, ahead[3] = {10, 40, 0};
    point->lightAddAtPosition(behind);  // the camera looks away from it
    point->lightAddAtPosition(near);    // behind, but its range reaches in front
    const float m[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    point->lightAddAt(ahead, m);
    record->range = 5.0f;  // after the submission: the copy keeps 100
    sun->lightAddAtPosition(behind);
    ASSERT_EQ(engine.lights.size(), 3u);
    EXPECT_FLOAT_EQ(engine.lights[0].position[1], -50.0f);
    EXPECT_FLOAT_EQ(engine.lights[0].attenuation, 0.01f);
    EXPECT_FLOAT_EQ(engine.lights[1].range, 100.0f);
    EXPECT_FLOAT_EQ(engine.lights[1].direction[2], -1.0f);  // the forward row of m
    EXPECT_EQ(engine.lights[2].type, kLightKindDirectional);
    // Without a camera a local light cannot be placed, without the engine nothing is kept.
    gfxModuleState().camera = nullptr;
    point->lightAddAtPosition(ahead);
    gfxModuleState().engine = nullptr;
    sun->lightAdd();
    EXPECT_EQ(engine.lights.size(), 3u);
    delete point;
    delete sun;
}

TEST_F(SceneObjects, VertexRoutines) {
    EXPECT_EQ(vertexSizeForFormat(10, kVertexColorTex8), 920);
    EXPECT_EQ(vertexSizeForFormat(10, 0), 120);

    // Changing the format for a two-stage material: pairs kept, added zero, dropped.
    MaterialDefinition twoStages = makeMaterial(1);
    twoStages.stageCount = 2;
    std::vector<float> data;
    const int n = 3;
    for (int i = 0; i < n; ++i) {
        const float v[22] = {float(i), 1, 2, 0, 0, 1, 0.5f, 0.25f, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        data.insert(data.end(), v, v + 22);  // format 3: 22 floats
    }
    RenderMesh mesh{};
    mesh.vertexFormat = kVertexNormalTex8;
    mesh.vertexCount = n;
    mesh.vertices = modAlloc(data.size() * sizeof(float));
    std::memcpy(mesh.vertices, data.data(), data.size() * sizeof(float));
    mesh.material = &twoStages;
    ASSERT_EQ(meshSetVertexFormatForMaterial(&mesh), 1);
    EXPECT_EQ(mesh.vertexFormat, kVertexNormalTex2);
    const auto* f = static_cast<const float*>(mesh.vertices);
    const std::vector<float> second(f + 10, f + 20);
    EXPECT_EQ(second, (std::vector<float>{1, 1, 2, 0, 0, 1, 0.5f, 0.25f, 0, 0}));
    twoStages.stageCount = 8;
    meshSetVertexFormatForMaterial(&mesh);
    EXPECT_EQ(mesh.vertexFormat, kVertexNormalTex8);
    EXPECT_EQ(static_cast<const float*>(mesh.vertices)[22 + 8], 0.0f);  // the second pair did not survive

    float positions[9];
    meshCopyPositions(positions, &mesh);
    EXPECT_EQ(std::vector<float>(positions, positions + 6), (std::vector<float>{0, 1, 2, 1, 1, 2}));
    float box[6];
    meshComputeBox(&mesh, box);
    EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{0, 1, 2, 2, 1, 2}));

    // Texture offsets from a source mesh of the same format; other formats are left alone.
    RenderMesh copy = mesh;
    copy.vertices = modAlloc(static_cast<size_t>(vertexSizeForFormat(n, kVertexNormalTex8)));
    std::memcpy(copy.vertices, mesh.vertices, static_cast<size_t>(vertexSizeForFormat(n, kVertexNormalTex8)));
    const float d[2] = {0.25f, -1.0f};
    meshOffsetTexCoords(&copy, &mesh, d);
    const auto* c = static_cast<const float*>(copy.vertices);
    EXPECT_FLOAT_EQ(c[6], 0.75f);
    EXPECT_FLOAT_EQ(c[7], -0.75f);
    EXPECT_FLOAT_EQ(c[20], 0.25f);  // the eighth pair: 0 + 0.25
    meshOffsetTexCoords(&copy, &mesh, d);
    EXPECT_FLOAT_EQ(c[6], 0.75f);  // always from the source
    copy.vertexFormat = kVertexNormalTex1;
    meshOffsetTexCoords(&copy, &mesh, d);

    // Blends of positions: the ends and the middle.
    const float first[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2}, secondSet[9] = {10, 10, 10, 11, 11, 11, 12, 12, 12};
    for (float t : {-1.0f, 0.25f, 2.0f}) {
        const MeshMorph morph{2, first, secondSet, t};
        meshBlendPositions(&mesh, &morph);
        const float expected = t <= 0 ? 1.0f : t >= 1 ? 11.0f : 0.75f * 1.0f + 0.25f * 11.0f;
        EXPECT_FLOAT_EQ(static_cast<const float*>(mesh.vertices)[22], expected) << t;
        EXPECT_FLOAT_EQ(static_cast<const float*>(mesh.vertices)[44], 2.0f) << t;  // beyond the count
    }
    modFree(copy.vertices);
    modFree(mesh.vertices);
}

TEST(ShadowEdgeTable, EdgesAreNumberedByFirstAppearanceAndShared) {
    testkit::CountingMem mem;
    // Two triangles sharing the edge 1-2, and one sharing 2-0 with the first.
    uint16_t indices[9] = {0, 1, 2, 2, 1, 3, 0, 2, 4};
    RenderMesh mesh{};
    mesh.indices = indices;
    mesh.indexCount = 9;
    ShadowEdgeTable* table = shadowEdgeTableBuild(&mesh);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->triangleCount, 3);
    EXPECT_EQ(table->edgeCount, 7);
    EXPECT_EQ(std::vector<uint16_t>(table->edges, table->edges + 9),
              (std::vector<uint16_t>{0, 1, 2, 1, 3, 4, 2, 5, 6}));
    // Toggling both triangles of the shared edge leaves it off the silhouette.
    uint8_t edgeFlags[7] = {}, triangleFlags[3] = {};
    shadowEdgeSetBuffers(edgeFlags, triangleFlags);
    shadowEdgeToggleTriangle(table, 0);
    shadowEdgeToggleTriangle(table, 1);
    EXPECT_EQ(std::vector<uint8_t>(edgeFlags, edgeFlags + 7), (std::vector<uint8_t>{1, 0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(triangleFlags, triangleFlags + 3), (std::vector<uint8_t>{1, 1, 0}));
    shadowEdgeTableFree(table);
    mesh.indexCount = 2;
    EXPECT_EQ(shadowEdgeTableBuild(&mesh), nullptr);
    EXPECT_EQ(shadowEdgeTableBuild(nullptr), nullptr);
}

}  // namespace
}  // namespace scenetest
