// The render queue over the recording rasterizer: sort order, size cull, early flushes, the balancing
// key, light selection, Z-offset scaling, shadow casters and volumes, and no allocation after set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/scene/shadow_edge_table.h"
#include "graphics/scene/tests/scene_fixture.h"

namespace scenetest {
namespace {

struct Placed {
    float pos[3];
};

TEST_F(QueueTest, OpaqueByMaterialThenDistanceBlendedFarToNear) {
    start(settings());
    MaterialDefinition a = makeMaterial(5), b = makeMaterial(5), c = makeMaterial(2);
    MaterialDefinition glass = makeMaterial(7, 0, kBlendSrcAlpha);
    QuadMesh nearA(2, &a), farA(2, &a), sameIdB(2, &b), lowId(2, &c);
    QuadMesh blend10(2, &glass), blend30(2, &glass), blend20(2, &glass);
    for (QuadMesh* q : {&nearA, &farA, &sameIdB, &lowId, &blend10, &blend30, &blend20})
        q->mesh.sphere[3] = 10.0f;
    const Placed at50{{0, 50, 0}}, at20{{0, 20, 0}}, at35{{3, 35, 0}}, at900{{0, 900, 0}};
    const Placed at10{{0, 10, 0}}, at30{{0, 30, 0}}, at20b{{0, 20, 1}};
    EXPECT_EQ(queue->queueMesh(&nearA.mesh, at20.pos, kIdentity, 0), 1);
    EXPECT_EQ(queue->queueMesh(&blend10.mesh, at10.pos, kIdentity, 0), 1);
    EXPECT_EQ(queue->queueMesh(&farA.mesh, at50.pos, kIdentity, 0), 1);
    EXPECT_EQ(queue->queueMesh(&blend30.mesh, at30.pos, kIdentity, 0), 1);
    EXPECT_EQ(queue->queueMesh(&sameIdB.mesh, at35.pos, kIdentity, 0), 1);
    EXPECT_EQ(queue->queueMesh(&lowId.mesh, at900.pos, kIdentity, 0), 1);
    EXPECT_EQ(queue->queueMesh(&blend20.mesh, at20b.pos, kIdentity, 0), 1);
    EXPECT_TRUE(raster.callsOf("rastDrawMesh").empty());  // nothing is drawn while queueing
    queue->queueRender(0);
    const std::vector<const void*> expected = {lowId.vertices,  nearA.vertices,   sameIdB.vertices,
                                               farA.vertices,   blend30.vertices, blend20.vertices,
                                               blend10.vertices};
    EXPECT_EQ(drawnVertices(), expected);
    // Each draw: extra lights, world transform, material, the mesh.
    EXPECT_EQ(raster.ops("rast").size(), 7u * 4u);
    EXPECT_EQ(raster.argsOf("rastDrawMesh")[0], "1 2 4 6");
    EXPECT_EQ(queue->opaqueCount(), 0);
    EXPECT_EQ(queue->blendedCount(), 0);
    EXPECT_EQ(queue->primitiveCounter(), 14);
}

// The rotated sphere centre is added for the sort distance when asked.
TEST_F(QueueTest, SortDistanceFromTheSphereCentre) {
    start(settings());
    MaterialDefinition m = makeMaterial(1);
    QuadMesh first(2, &m), second(2, &m);
    first.mesh.sphere[3] = second.mesh.sphere[3] = 10.0f;
    second.mesh.sphere[1] = 30.0f;  // far in its own frame, which is turned to point back at the camera
    const float turned[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
    const Placed p20{{0, 20, 0}}, p40{{0, 40, 0}};
    queue->queueMesh(&first.mesh, p20.pos, kIdentity, 1);
    queue->queueMesh(&second.mesh, p40.pos, turned, 1);  // centre at 40 - 30 = 10
    queue->queueFlushOpaque();
    EXPECT_EQ(drawnVertices(), (std::vector<const void*>{second.vertices, first.vertices}));
}

// A sphere whose maximum visible distance is 100 is queued at 99.9 and culled at 100; meshes without
// primitives, vertices or material are refused.
TEST_F(QueueTest, SizeCullAndRefusals) {
    camera = makeCamera(201, 151);  // screen x scale 100: one unit of radius is seen up to 100
    gfxModuleState().camera = camera.get();
    start(settings());
    MaterialDefinition m = makeMaterial(1);
    QuadMesh quad(2, &m);
    quad.mesh.sphere[3] = 1.0f;
    ASSERT_FLOAT_EQ(camera->cameraGetMaxVisibleDistance(1.0f), 100.0f);
    const struct {
        float y;
        int queued;
    } cases[] = {{99.9f, 1}, {100.0f, 0}, {-99.9f, 1}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        const float pos[3] = {0, c.y, 0};
        EXPECT_EQ(queue->queueMesh(&quad.mesh, pos, kIdentity, 0), c.queued) << c.y;
    }
    const float pos[3] = {0, 5, 0};
    QuadMesh noPrimitives(2, &m), noMaterial(2, nullptr);
    noPrimitives.mesh.primitiveCount = 0;
    EXPECT_EQ(queue->queueMesh(&noPrimitives.mesh, pos, kIdentity, 0), 0);
    EXPECT_EQ(queue->queueMesh(&noMaterial.mesh, pos, kIdentity, 0), 0);
    EXPECT_EQ(queue->queueMesh(&noMaterial.mesh, pos, kIdentity, 0), 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"...mesh without material not queued!"});
    EXPECT_EQ(queue->opaqueCount(), 2);
    EXPECT_EQ(queue->primitiveCounter(), 4);
    EXPECT_EQ(queue->peakVertexCount(), 4);
    EXPECT_EQ(queue->peakIndexCount(), 6);
}

// A RenderedInOrder material draws everything queued before it, then the mesh, before queueMesh returns.
TEST_F(QueueTest, RenderedInOrderFlushesFirst) {
    start(settings());
    MaterialDefinition plain = makeMaterial(3), glass = makeMaterial(4, 0, kBlendAdd);
    MaterialDefinition inOrder = makeMaterial(1, kMaterialRenderedInOrder);
    QuadMesh opaque(2, &plain), blended(2, &glass), ordered(2, &inOrder), later(2, &plain);
    const Placed p{{0, 10, 0}};
    queue->queueMesh(&blended.mesh, p.pos, kIdentity, 0);
    queue->queueMesh(&opaque.mesh, p.pos, kIdentity, 0);
    EXPECT_EQ(queue->queueMesh(&ordered.mesh, p.pos, kIdentity, 0), 1);
    EXPECT_EQ(drawnVertices(),
              (std::vector<const void*>{opaque.vertices, blended.vertices, ordered.vertices}));
    queue->queueMesh(&later.mesh, p.pos, kIdentity, 0);
    queue->queueRender(0);
    EXPECT_EQ(drawnVertices().back(), later.vertices);
}

// The 513th pending entry draws the 512 before it; the balancing key is the mean id of the last batch.
TEST_F(QueueTest, FullTreesAreDrawnFirstAndTheBalancingKeyFollowsTheBatch) {
    start(settings());
    EXPECT_EQ(queue->balancingKey(), 32);
    std::vector<MaterialDefinition> materials;
    for (int id = 1; id <= 4; ++id) materials.push_back(makeMaterial(id * 10));
    QuadMesh quad(2, &materials[0]);
    std::vector<QuadMesh> quads;
    quads.reserve(4);
    for (MaterialDefinition& m : materials) quads.emplace_back(2, &m);
    std::vector<Placed> places(513);
    for (int i = 0; i < 513; ++i) places[i] = {{0.0f, 10.0f + i * 0.01f, 0.0f}};
    for (int i = 0; i < 512; ++i) queue->queueMesh(&quads[i % 4].mesh, places[i].pos, kIdentity, 0);
    EXPECT_TRUE(raster.callsOf("rastDrawMesh").empty());
    queue->queueMesh(&quads[0].mesh, places[512].pos, kIdentity, 0);
    EXPECT_EQ(raster.callsOf("rastDrawMesh").size(), 512u);
    EXPECT_EQ(queue->opaqueCount(), 1);
    EXPECT_EQ(queue->balancingKey(), 25);  // (10 + 20 + 30 + 40) / 4
    // Drawn by ascending id, each id nearest first.
    const auto drawn = drawnVertices();
    EXPECT_EQ(drawn.front(), quads[0].vertices);
    EXPECT_EQ(drawn[127], quads[0].vertices);
    EXPECT_EQ(drawn[128], quads[1].vertices);
    EXPECT_EQ(drawn.back(), quads[3].vertices);
    const auto transforms = raster.argsOf("rastSetWorldTransform");
    EXPECT_EQ(transforms[0].substr(0, 6), "0 10 0");
    queue->queueFlushOpaque();
    EXPECT_EQ(queue->balancingKey(), 10);

    // Blended: the 513th draws the opaque tree, then the blended one.
    MaterialDefinition glass = makeMaterial(50, 0, kBlendSrcAlpha);
    QuadMesh pane(2, &glass), solid(2, &materials[1]);
    raster.clear();
    queue->queueMesh(&solid.mesh, places[0].pos, kIdentity, 0);
    for (int i = 0; i < 513; ++i) queue->queueMesh(&pane.mesh, places[i].pos, kIdentity, 0);
    const auto order = drawnVertices();
    ASSERT_EQ(order.size(), 513u);
    EXPECT_EQ(order[0], solid.vertices);
    EXPECT_EQ(queue->blendedCount(), 1);
}

TEST_F(QueueTest, LightsAreSelectedPerMeshStrongestFirst) {
    DeviceSettings s = settings();
    s.lightListSize = 16;
    start(s);
    std::vector<LightRecord> lights(12);
    for (LightRecord& l : lights) l = rastertest::pointLight(0, 0, 0, 1, {1, 1, 1});
    lights[0] = rastertest::directionalLight(0, 0, -1, {1, 1, 1});
    // Nine point lights around a mesh at (0, 20, 0) of radius 1: weight 1 - d² / (1 + range)².
    for (int i = 1; i <= 9; ++i) lights[i] = rastertest::pointLight(0, 20.0f - i * 0.5f, 0, 10, {1, 1, 1});
    lights[9].diffuse = {3, 3, 3};                                  // the strongest, but the ninth: not taken
    lights[10] = rastertest::pointLight(0, 200, 0, 10, {1, 1, 1});  // does not reach
    lights[11] = rastertest::directionalLight(1, 0, 0, {1, 1, 1});
    queue->queueSetLights(lights.data(), static_cast<int>(lights.size()));
    EXPECT_EQ(raster.ops(), (std::vector<std::string>{"rastDisableLights", "rastSetLights"}));
    EXPECT_EQ(raster.calls[1].pointers, (std::vector<const void*>{&lights[0], &lights[11]}));

    MaterialDefinition lit = makeMaterial(1, kMaterialLightEnabled), unlit = makeMaterial(2);
    QuadMesh litQuad(2, &lit), unlitQuad(2, &unlit), colourQuad(2, &lit);
    litQuad.mesh.sphere[3] = unlitQuad.mesh.sphere[3] = colourQuad.mesh.sphere[3] = 1.0f;
    colourQuad.mesh.vertexFormat = kVertexColorTex1;  // no normals: not lit per mesh
    const Placed p{{0, 20, 0}};
    raster.clear();
    queue->queueMesh(&litQuad.mesh, p.pos, kIdentity, 0);
    queue->queueMesh(&unlitQuad.mesh, p.pos, kIdentity, 0);
    queue->queueMesh(&colourQuad.mesh, p.pos, kIdentity, 0);
    queue->queueFlushOpaque();
    const auto extra = raster.callsOf("rastSetExtraLights");
    ASSERT_EQ(extra.size(), 1u);
    // The first eight that reach the mesh, nearest (heaviest) first.
    EXPECT_EQ(extra[0]->pointers, (std::vector<const void*>{&lights[1], &lights[2], &lights[3], &lights[4],
                                                            &lights[5], &lights[6], &lights[7], &lights[8]}));
    EXPECT_NEAR(lights[1].weight, 3.0f * (1.0f - 0.25f / 121.0f), 1e-5);
    EXPECT_EQ(raster.callsOf("rastDisableExtraLights").size(), 2u);

    // Spot lights: full weight inside the inner cone, scaled between the cones, none outside.
    std::vector<LightRecord> spots = {
        rastertest::spotLight(0, 10, 0, 0, 1, 0, 10, 30, 20, {1, 1, 1}),   // straight at the mesh
        rastertest::spotLight(5, 10, 0, 0, 1, 0, 10, 60, 20, {1, 1, 1}),   // 26.6 degrees off the axis
        rastertest::spotLight(0, 10, 10, 0, 1, 0, 10, 30, 20, {1, 1, 1}),  // 45 degrees off: outside
    };
    queue->queueSetLights(spots.data(), 3);
    raster.clear();
    queue->queueMesh(&litQuad.mesh, p.pos, kIdentity, 0);
    queue->queueFlushOpaque();
    // Reach 1 + 20: weights 1 - d² / 441, times the cone factor, times the summed diffuse colour.
    EXPECT_NEAR(spots[0].weight, 3.0f * (1.0f - 100.0f / 441.0f), 1e-5);
    const float k = 10.0f / std::sqrt(125.0f), ci = std::cos(10 * 0.017453292f),
                co = std::cos(60 * 0.017453292f);
    EXPECT_NEAR(spots[1].weight, 3.0f * (1.0f - 125.0f / 441.0f) * (k - co) / (ci - co), 1e-5);
    EXPECT_EQ(spots[2].weight, 0.0f);
    const auto selected = raster.callsOf("rastSetExtraLights");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->pointers, (std::vector<const void*>{&spots[0], &spots[1]}));
}

TEST_F(QueueTest, ZOffsetScalesPositionAndRotationTowardsTheCamera) {
    start(settings());
    MaterialDefinition decal = makeMaterial(1, 0, kBlendOne, 4), plain = makeMaterial(2);
    QuadMesh a(2, &decal), b(2, &plain);
    a.mesh.sphere[3] = b.mesh.sphere[3] = 100.0f;
    const float pos[3] = {10, 20, 30};
    queue->queueMesh(&a.mesh, pos, kIdentity, 0);
    queue->queueMesh(&b.mesh, pos, kIdentity, 0);
    queue->queueFlushOpaque();
    EXPECT_EQ(
        raster.argsOf("rastSetWorldTransform"),
        (std::vector<std::string>{"9.9 19.8 29.7 0.99 0 0 0 0.99 0 0 0 0.99", "10 20 30 1 0 0 0 1 0 0 0 1"}));
}

TEST_F(QueueTest, StripMeshesAreDrawnWithoutTheirIndices) {
    start(settings());
    MaterialDefinition m = makeMaterial(1);
    QuadMesh strip(2, &m);
    strip.mesh.kind = kMeshKindStrip;
    const float pos[3] = {0, 5, 0};
    queue->queueMesh(&strip.mesh, pos, kIdentity, 0);
    queue->queueFlushOpaque();
    const auto draws = raster.callsOf("rastDrawMesh");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->args, "1 2 4 0");
    EXPECT_EQ(draws[0]->pointers[1], nullptr);
}

// ---- Shadows ----

class ShadowQueue : public QueueTest {
protected:
    // A single triangle whose face normal is n (format 1, edge table built).
    struct Triangle {
        explicit Triangle(const float n[3]) {
            vertices[0] = {0, 0, 0, 0, 0, 1, 0, 0};
            vertices[1] = {1, 0, 0, 0, 0, 1, 0, 0};
            vertices[2] = {0, 1, 0, 0, 0, 1, 0, 0};
            std::copy(n, n + 3, normal);
            mesh.vertexFormat = kVertexNormalTex1;
            mesh.vertexCount = 3;
            mesh.indexCount = 3;
            mesh.vertices = vertices;
            mesh.indices = indices;
            mesh.faceNormals = normal;
            mesh.primitiveCount = 1;
            edges = shadowEdgeTableBuild(&mesh);
        }
        ~Triangle() { shadowEdgeTableFree(edges); }
        rastertest::NormalVertex vertices[3];
        uint16_t indices[3] = {0, 1, 2};
        float normal[3];
        RenderMesh mesh{};
        ShadowEdgeTable* edges;
    };
    void lightDown() {
        sun = rastertest::directionalLight(0, 0, -1, {1, 1, 1});
        queue->queueSetLights(&sun, 1);
    }
    int volumeVertices() {
        const auto volumes = raster.callsOf("rastDrawShadowVolume");
        int n = 0;
        for (const auto* v : volumes) n += std::stoi(v->args);
        return n;
    }
    LightRecord sun{};
};

TEST_F(ShadowQueue, SilhouetteEdgesExtrudedAlongTheLight) {
    start(settings());
    const float down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
    Triangle away(down), facing(up);
    const float pos[3] = {2, 10, 5};

    // Without a directional light no caster is recorded.
    queue->queueAddShadowCaster(&away.mesh, away.edges, pos, kIdentity, 1, 50.0f);
    EXPECT_EQ(queue->casterCount(), 0);
    lightDown();
    struct Case {
        const char* what;
        Triangle* triangle;
        int type;
        int vertices;
    };
    for (const Case& c : {Case{"facing away, type 1", &away, 1, 18}, Case{"facing away, type 0", &away, 0, 9},
                          Case{"facing the light", &facing, 1, 0}}) {
        raster.clear();
        queue->queueAddShadowCaster(&c.triangle->mesh, c.triangle->edges, pos, kIdentity, c.type, 50.0f);
        EXPECT_EQ(queue->casterCount(), 1) << c.what;
        EXPECT_EQ(queue->queueBuildShadowVolumes(), c.vertices > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(volumeVertices(), c.vertices) << c.what;
        EXPECT_EQ(queue->casterCount(), 0) << c.what;
        EXPECT_EQ(raster.ops().front(), "rastBeginShadowVolumes");
        EXPECT_EQ(raster.argsOf("rastSetWorldTransform"),
                  std::vector<std::string>{"0 0 0 1 0 0 0 1 0 0 0 1"});
        EXPECT_EQ(raster.ops().back(), "rastEndShadowVolumes");
        if (c.vertices == 0) continue;
        // The first edge: its two vertices, then the same moved by the light direction x distance.
        const auto* v = static_cast<const float*>(raster.callsOf("rastDrawShadowVolume")[0]->pointers[0]);
        const float a[3] = {2, 10, 5}, b[3] = {3, 10, 5};
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(v[k], a[k]);
            EXPECT_FLOAT_EQ(v[3 + k], b[k]);
            if (c.type != 0) {
                EXPECT_FLOAT_EQ(v[6 + k], a[k] + (k == 2 ? -50.0f : 0.0f));
                EXPECT_FLOAT_EQ(v[15 + k], b[k] + (k == 2 ? -50.0f : 0.0f));
            } else {
                EXPECT_FLOAT_EQ(v[6 + k], pos[k] + (k == 2 ? -50.0f : 0.0f));  // behind the object's position
            }
        }
    }
}

// A closed box under a light from above: its silhouette is the four edges round its middle (two
// triangles each), cut when the volume buffer would overflow; casters in the caster's own frame.
TEST_F(ShadowQueue, ClosedBoxAndTheVertexBudget) {
    MaterialDefinition m = makeMaterial(1);
    BoxMesh box(2, 2, 2, &m);
    ShadowEdgeTable* edges = shadowEdgeTableBuild(&box.mesh);
    ASSERT_EQ(edges->edgeCount, 18);
    const float pos[3] = {0, 10, 0};
    for (int maxVertices : {4096, 16}) {
        DeviceSettings s = settings();
        s.maxVertices = maxVertices;
        start(s);
        lightDown();
        raster.clear();
        queue->queueAddShadowCaster(&box.mesh, edges, pos, kIdentity, 1, 20.0f);
        queue->queueBuildShadowVolumes();
        // The budget is 10: two edges fit (6 + 6), the rest are not extruded.
        EXPECT_EQ(volumeVertices(), maxVertices == 16 ? 12 : 4 * 6) << maxVertices;
    }
    // Turned on its side, the box shadows along its own y axis: the same silhouette size.
    const float side[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    start(settings());
    lightDown();
    raster.clear();
    queue->queueAddShadowCaster(&box.mesh, edges, pos, side, 1, 20.0f);
    queue->queueBuildShadowVolumes();
    EXPECT_EQ(volumeVertices(), 24);
    shadowEdgeTableFree(edges);
}

TEST_F(ShadowQueue, CastersThatDoNotFitAreSkippedAndPassesWithoutVolumesDropThem) {
    DeviceSettings s = settings();
    s.maxVertices = 7;  // a box has 8
    start(s);
    lightDown();
    MaterialDefinition m = makeMaterial(1);
    BoxMesh box(2, 2, 2, &m);
    ShadowEdgeTable* edges = shadowEdgeTableBuild(&box.mesh);
    const float pos[3] = {0, 10, 0};
    queue->queueAddShadowCaster(&box.mesh, edges, pos, kIdentity, 1, 20.0f);
    queue->queueAddShadowCaster(&box.mesh, edges, pos, kIdentity, 1, 20.0f);
    EXPECT_EQ(queue->casterCount(), 0);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{
                  "...shadow caster of 8 vertices and 18 edges does not fit the shadow buffers, skipped!"});

    start(settings());
    lightDown();
    box.mesh.vertexFormat = kVertexColorTex1;  // shadow meshes have format 1
    queue->queueAddShadowCaster(&box.mesh, edges, pos, kIdentity, 1, 20.0f);
    EXPECT_EQ(queue->casterCount(), 0);
    box.mesh.vertexFormat = kVertexNormalTex1;
    queue->queueAddShadowCaster(&box.mesh, edges, pos, kIdentity, 1, 20.0f);
    EXPECT_EQ(queue->casterCount(), 1);
    queue->queueRender(0);  // a pass without volumes drops its casters
    EXPECT_EQ(queue->casterCount(), 0);
    EXPECT_TRUE(raster.callsOf("rastBeginShadowVolumes").empty());

    // A pass with shadows: opaque meshes, volumes and overlay, then blended meshes.
    MaterialDefinition glass = makeMaterial(2, 0, kBlendSrcAlpha);
    QuadMesh solid(2, &m), pane(2, &glass);
    raster.clear();
    queue->queueMesh(&pane.mesh, pos, kIdentity, 0);
    queue->queueMesh(&solid.mesh, pos, kIdentity, 0);
    queue->queueAddShadowCaster(&box.mesh, edges, pos, kIdentity, 1, 20.0f);
    queue->queueRender(1);
    std::vector<std::string> order;
    for (const std::string& op : raster.ops())
        if (op == "rastDrawMesh" || op == "rastDrawShadowVolume" || op == "rastDrawShadowOverlay")
            order.push_back(op);
    EXPECT_EQ(order, (std::vector<std::string>{"rastDrawMesh", "rastDrawShadowVolume",
                                               "rastDrawShadowOverlay", "rastDrawMesh"}));
    EXPECT_EQ(drawnVertices().back(), pane.vertices);

    // Shadows the engine does not allow: no caster is taken.
    start(settings(), 0);
    lightDown();
    EXPECT_EQ(queue->shadowsSupported(), 0);
    queue->queueAddShadowCaster(&box.mesh, edges, pos, kIdentity, 1, 20.0f);
    EXPECT_EQ(queue->casterCount(), 0);
    shadowEdgeTableFree(edges);
}

// Once made, queueing, flushing, lights and shadows allocate nothing: with every allocation failing
// the pass draws the same.
TEST_F(QueueTest, NoAllocationAfterSetUp) {
    start(settings());
    LightRecord lights[2] = {rastertest::directionalLight(0, 0, -1, {1, 1, 1}),
                             rastertest::pointLight(0, 9, 1, 5, {1, 1, 1})};
    MaterialDefinition lit = makeMaterial(1, kMaterialLightEnabled),
                       glass = makeMaterial(2, 0, kBlendSrcAlpha);
    BoxMesh box(2, 2, 2, &lit);
    QuadMesh pane(2, &glass);
    ShadowEdgeTable* edges = shadowEdgeTableBuild(&box.mesh);
    const float pos[3] = {0, 10, 0};
    auto pass = [&] {
        raster.clear();
        queue->queueSetLights(lights, 2);
        for (int i = 0; i < 600; ++i) queue->queueMesh(&box.mesh, pos, kIdentity, 0);
        queue->queueMesh(&pane.mesh, pos, kIdentity, 0);
        queue->queueAddShadowCaster(&box.mesh, edges, pos, kIdentity, 1, 20.0f);
        queue->queueRender(1);
        return raster.ops();
    };
    const auto normal = pass();
    const size_t live = mem.liveBlocks();
    mem.failAllocations(true);
    const auto starved = pass();
    mem.failAllocations(false);
    EXPECT_EQ(starved, normal);
    EXPECT_EQ(mem.liveBlocks(), live);
    shadowEdgeTableFree(edges);
}

// Sizes below 1 leave the containers empty: lights and casters are dropped, meshes still drawn.
TEST_F(QueueTest, SettingsBelowOneLeaveEmptyContainers) {
    DeviceSettings s = settings();
    s.lightListSize = 0;
    s.maxVertices = 0;
    s.maxIndices = 0;
    start(s);
    EXPECT_EQ(queue->shadowsSupported(), 0);
    LightRecord lights[2] = {rastertest::directionalLight(0, 0, -1, {1, 1, 1}),
                             rastertest::pointLight(0, 9, 0, 5, {1, 1, 1})};
    queue->queueSetLights(lights, 2);
    MaterialDefinition lit = makeMaterial(1, kMaterialLightEnabled);
    QuadMesh quad(2, &lit);
    const float pos[3] = {0, 10, 0};
    raster.clear();
    queue->queueMesh(&quad.mesh, pos, kIdentity, 0);
    queue->queueRender(1);
    EXPECT_TRUE(raster.callsOf("rastSetExtraLights").empty());
    EXPECT_EQ(raster.callsOf("rastDrawMesh").size(), 1u);
}

}  // namespace
}  // namespace scenetest
