// Model objects: transforms and their walk, bounds, selection, level choice, turning bases, detaching,
// triangle lists and texture scrolling.
#include <cmath>
#include <cstring>

#include "graphics/camera/frustum_camera.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_list.h"
#include "graphics/model/model_reader.h"
#include "graphics/model/tests/model_fixture.h"
#include "graphics/rasterizer/gfx_module_state.h"

namespace {

using modeltest::ModelTest;

int gDrawn = 0;
int countDraw(void*, GfxModel*) { return ++gDrawn; }

class ModelObjectTest : public ModelTest {
protected:
    void SetUp() override {
        gfxModuleState() = GfxModuleState();
        camera = std::make_unique<PerspectiveCamera>();
        CameraParams* p = nullptr;
        camera->cameraGetParams(&p);
        p->viewportRight = 1023;
        p->viewportBottom = 767;
        p->fieldOfView = 45.0f;
        p->aspect = 1024.0f / 768.0f;
        p->nearDistance = 1.0f;
        p->farDistance = 10000.0f;
        p->minPixelSize = 2.0f;
        camera->cameraUpdateProjection();
        gfxModuleState().camera = camera.get();
        list.setDrawHook(countDraw, nullptr);
        write("PLANE.LOD", meshwriter::writeLod(modeltest::threeNodeModel()));
        index = list.modelListLoad("PLANE", "PLANE.LOD", 0);
        ASSERT_GE(index, 0);
        instance = list.modelListCreateInstance(index);
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override { gfxModuleState() = GfxModuleState(); }

    std::unique_ptr<PerspectiveCamera> camera;
    ModelList list;
    int index = -1;
    GfxModel* instance = nullptr;
};

TEST_F(ModelObjectTest, PlacingAndTheTransformWalk) {
    const float ahead[3] = {0, 100, 0};
    instance->modelUpdateTransforms();
    instance->modelSetPosition(ahead);  // not marked: nodes stay where they were
    EXPECT_EQ(instance->modelDraw(), 1);
    EXPECT_FLOAT_EQ(instance->nodes[1]->worldPosition[1], 0.0f);
    const float further[3] = {0, 200, 0};
    instance->modelDrawAtPosition(further);  // moves the nodes by the difference
    EXPECT_FLOAT_EQ(instance->nodes[1]->worldPosition[1], 100.0f);
    EXPECT_FLOAT_EQ(instance->nodes[2]->worldPosition[1], 101.0f);

    // An invisible node keeps its transform, and so does its sub-tree; its later sibling moves.
    instance->modelSetNodeVisible(1, 0);
    instance->modelSetTransformDirty(1);
    instance->modelSetPosition(ahead);
    instance->modelUpdateTransforms();
    EXPECT_FLOAT_EQ(instance->nodes[1]->worldPosition[1], 100.0f);
    EXPECT_FLOAT_EQ(instance->nodes[2]->worldPosition[1], 101.0f);
    EXPECT_FLOAT_EQ(instance->nodes[0]->worldPosition[1], 100.0f);
    EXPECT_EQ(instance->modelIsNodeVisible(1), 0);

    const float behind[3] = {0, -500, 0};  // behind the camera: not drawn
    EXPECT_EQ(instance->modelDrawAtPosition(behind), 0);
    EXPECT_EQ(instance->modelFindNode("canopy"), 2);
    EXPECT_EQ(instance->modelFindNode("Wing"), -1);
    EXPECT_EQ(instance->modelGetNodeCount(), 3);
    EXPECT_EQ(instance->modelGetMaterialCount(), 0);  // instances keep no material list
    EXPECT_EQ(list.modelListGet(index)->modelGetMaterialCount(), 1);
    EXPECT_EQ(instance->modelGetSourceModel(), list.modelListGet(index));
    EXPECT_EQ(list.modelListGet(index)->modelGetSourceModel(), list.modelListGet(index));
}

TEST_F(ModelObjectTest, BadNodeNumbersDoNothing) {
    float box[6] = {1, 1, 1, 1, 1, 1}, m[9] = {2};
    for (int bad : {-1, 3, 1000}) {
        instance->modelGetNodeBoundingBox(bad, box);
        EXPECT_EQ(box[0], 0.0f);
        instance->modelSetNodeRotation(bad, m);
        instance->modelRotateNodeX(bad, 1.0f);
        instance->modelSetNodeVisible(bad, 0);
        EXPECT_EQ(instance->modelIsNodeVisible(bad), 0);
        EXPECT_EQ(instance->modelGetNodeMaterial(bad), nullptr);
        EXPECT_EQ(instance->modelDetachNode(bad), nullptr);
    }
    EXPECT_EQ(instance->modelHasAnimation(12), 0);
    EXPECT_EQ(instance->modelGetLastAnimation(), -1);
    instance->modelSetAnimationTime(25, 0.5f);
}

TEST_F(ModelObjectTest, BoundsAndSelection) {
    instance->modelUpdateTransforms();
    float box[6];
    instance->modelGetBoundingBox(box);
    EXPECT_FLOAT_EQ(box[0], -2.0f);
    EXPECT_FLOAT_EQ(box[5], 2.0f);
    instance->modelGetNodeBoundingBox(1, box);  // Gear alone: not its later sibling
    EXPECT_FLOAT_EQ(box[2], -2.5f);
    EXPECT_FLOAT_EQ(box[5], -1.5f);
    float sphere[4];
    instance->modelGetBoundingSphere(sphere);
    EXPECT_GE(sphere[3], 2.0f * std::sqrt(3.0f));

    instance->modelSetNodeSelected(0, 1);  // the node and everything below it
    for (int i = 0; i < 3; ++i) EXPECT_NE(instance->nodes[static_cast<size_t>(i)]->flags & kNodeSelected, 0u);
    instance->modelClearNodeSelection();
    instance->modelSetNodeSelected(1, 1);  // Gear's later sibling is not changed
    EXPECT_EQ(instance->nodes[2]->flags & kNodeSelected, 0u);
}

TEST_F(ModelObjectTest, LevelChoiceAndVisibleDistance) {
    GfxModel* m = list.modelListGet(index);
    m->levelCount = 8;
    for (int i = 0; i < 8; ++i) m->levelDistance[i] = 100.0f * static_cast<float>((i + 1) * (i + 1));
    EXPECT_EQ(m->modelIsWithinVisibleDistance(6300.0f), 1);
    EXPECT_EQ(m->modelIsWithinVisibleDistance(6400.0f), 0);  // the eighth level's distance
    const float ahead[3] = {0, 50, 0};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(m->modelQueueAt(ahead, identity), 1);  // q = 2500: the fifth level
    EXPECT_EQ(m->currentLevel, 4);
    const float far[3] = {0, 90, 0};
    EXPECT_EQ(m->modelQueueAt(far, identity), 0);
    EXPECT_EQ(m->currentLevel, -1);  // beyond every level: nothing queued
    m->levelCount = 1;
    m->levelDistance[0] = -1.0f;
    EXPECT_EQ(m->modelQueueAt(far, identity), 1);
    EXPECT_EQ(m->currentLevel, 0);
}

TEST_F(ModelObjectTest, TurningAnInstanceStartsFromItsSource) {
    instance->modelRotateNodeX(2, 0.5f);
    float once[9];
    instance->modelGetNodeRotation(2, once);
    instance->modelRotateNodeX(2, 0.5f);
    float twice[9];
    instance->modelGetNodeRotation(2, twice);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(once[i], twice[i]);
    EXPECT_NEAR(once[4], std::cos(0.5f), 1e-6);
    EXPECT_EQ(instance->nodes[2]->flags & kNodeIdentity, 0u);
    const float d[3] = {1, 0, 0};
    instance->modelOffsetNode(2, d);
    instance->modelOffsetNode(2, d);
    float p[3];
    instance->modelGetNodePosition(2, p);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    // A loaded model turns from its current orientation.
    GfxModel* loaded = list.modelListGet(index);
    loaded->modelRotateNodeZ(2, 0.25f);
    loaded->modelRotateNodeZ(2, 0.25f);
    float m[9];
    loaded->modelGetNodeRotation(2, m);
    EXPECT_NEAR(m[0], std::cos(0.5f), 1e-6);
}

TEST_F(ModelObjectTest, DetachingCutsTheSubTreeOut) {
    instance->modelUpdateTransforms();
    auto* part = static_cast<GfxModel*>(instance->modelDetachNode(1));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(instance->nodes[1], nullptr);
    EXPECT_EQ(instance->nodes[0]->firstChild, instance->nodes[2]);  // the sibling takes its place
    EXPECT_EQ(part->modelGetNodeCount(), 0);
    EXPECT_EQ(part->modelDetachNode(0), nullptr);  // a detached part cannot be cut again
    EXPECT_FLOAT_EQ(part->position[2], -2.0f);     // where the node was
    EXPECT_EQ(part->modelGetSourceModel(), instance);
    TriangleList* triangles = part->modelBuildTriangleList();
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->count, 12);
    triangleListFree(triangles);
    float box[6];
    part->modelUpdateTransforms();
    part->modelGetBoundingBox(box);  // the part's own tree, where the node was
    EXPECT_FLOAT_EQ(box[2], -2.5f);
    EXPECT_FLOAT_EQ(box[5], -1.5f);
    delete part;
    triangles = instance->modelBuildTriangleList();
    EXPECT_EQ(triangles->count, 24);
    // Record layout: unit normal, v0, v1, unit edges. Triangle 0 of the body: (0, 2, 3) on -z.
    EXPECT_FLOAT_EQ(triangles->triangles[0].normal[2], -1.0f);
    EXPECT_FLOAT_EQ(triangles->triangles[0].p0[0], -2.0f);
    EXPECT_FLOAT_EQ(triangles->triangles[0].e01[1], 1.0f);  // unit (v1 - v0) = (0, 1, 0)
    triangleListFree(triangles);
}

TEST_F(ModelObjectTest, AMissingLastLevelGivesAnEmptyTriangleListAndScrollingCopiesOnce) {
    GfxModel* loaded = list.modelListGet(index);
    loaded->levelCount = 2;  // level 2 never read
    TriangleList* triangles = loaded->modelBuildTriangleList();
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->count, 0);
    triangleListFree(triangles);
    loaded->levelCount = 1;

    const float d[2] = {0.5f, 0.25f};
    instance->modelOffsetNodeTexCoords(0, d);
    instance->modelOffsetNodeTexCoords(0, d);  // from the source's pairs again, not added up
    const auto* mine = static_cast<const float*>(instance->nodes[0]->levels[0].vertices);
    const auto* theirs = static_cast<const float*>(loaded->nodes[0]->levels[0].vertices);
    EXPECT_NE(mine, theirs);
    EXPECT_FLOAT_EQ(mine[6], theirs[6] + 0.5f);
    EXPECT_FLOAT_EQ(mine[7], theirs[7] + 0.25f);
    EXPECT_FLOAT_EQ(mine[0], theirs[0]);
    loaded->modelOffsetNodeTexCoords(0, d);  // loaded models do not scroll
    EXPECT_FLOAT_EQ(theirs[6], mine[6] - 0.5f);
}

}  // namespace

// Queueing through the real render queue over the recording rasterizer: meshes of the chosen level,
// overlays at level 0 only when shown, shadow casters only with the engine's shadows on.
#include "graphics/rasterizer/tests/raster_fixture.h"
#include "graphics/scene/mesh_render_queue.h"
#include "testing/recording_rasterizer.h"

namespace {

class ModelQueueTest : public ModelObjectTest {
protected:
    void SetUp() override {
        ModelObjectTest::SetUp();
        DeviceSettings s = rastertest::defaultSettings();
        s.maxVertices = 4096;
        s.maxIndices = 12288;
        gfxModuleState().deviceSettings = s;
        gfxModuleState().rasterizer = &raster;
        gfxModuleState().shadowsAllowed = 1;
        queue = std::make_unique<MeshRenderQueue>();
        ASSERT_EQ(queue->queueInit(), 1);
        gfxModuleState().queue = queue.get();
        sun = rastertest::directionalLight(0, 0, -1, {1, 1, 1});
        queue->queueSetLights(&sun, 1);
    }
    void TearDown() override {
        gfxModuleState().queue = nullptr;
        queue.reset();
        ModelObjectTest::TearDown();
    }

    testkit::RecordingRasterizer raster;
    std::unique_ptr<MeshRenderQueue> queue;
    LightRecord sun{};
};

TEST_F(ModelQueueTest, QueuedNodesOverlaysAndShadowCasters) {
    meshwriter::ShdDesc shd;
    shd.records = {{"Body", modeltest::boxMesh(1, 2.0f)}, {"Gear", modeltest::boxMesh(1, 0.5f)}};
    write("PLANE.SHD", meshwriter::writeShd(shd));
    GfxModel* loaded = list.modelListGet(index);
    ASSERT_EQ(modelReadShadowFile(loaded, "PLANE"), 1);
    GfxModel* jet = list.modelListCreateInstance(index);
    jet->shadowDistance = 1.0e6f;
    jet->modelSetCastShadow(1);
    const float ahead[3] = {0, 40, 0};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    EXPECT_EQ(jet->modelQueueAt(ahead, identity), 1);  // the engine's shadows are off
    EXPECT_EQ(queue->opaqueCount(), 3);
    EXPECT_EQ(queue->casterCount(), 0);
    for (ModelNode* n : jet->nodes) EXPECT_NE(n->flags & kNodeQueued, 0u);
    queue->queueRender(0);

    gfxModuleState().shadowsEnabled = 1;
    jet->modelSetNodeVisible(2, 0);
    RenderMesh overlay = jet->nodes[0]->levels[0];  // a stand-in overlay
    jet->nodes[0]->damagedMesh = &overlay;
    jet->modelShowNodeDamaged(0, 1);
    EXPECT_EQ(jet->modelQueue(), 2);
    EXPECT_EQ(queue->opaqueCount(), 3);  // body, its overlay, gear; not the hidden canopy
    EXPECT_EQ(queue->casterCount(), 2);
    EXPECT_EQ(jet->nodes[2]->flags & kNodeQueued, 0u);
    queue->queueRender(1);
    jet->nodes[0]->damagedMesh = nullptr;

    jet->modelSetDrawAllNodes(0);  // only selected nodes now
    jet->modelSetNodeSelected(1, 1);
    EXPECT_EQ(jet->modelQueue(), 2);
    EXPECT_EQ(queue->opaqueCount(), 1);
    EXPECT_EQ(queue->casterCount(), 1);  // the gear's
    queue->queueRender(1);
    list.modelListDeleteInstance(&jet);
}

// A material record's four stored pass sets are not used: a file whose pass sets hold any bytes
// loads, shares the material of the same file with zeros there and draws as that file does.
TEST_F(ModelQueueTest, StoredPassSetsOfAnyBytesDrawAsZeros) {
    std::vector<uint8_t> zeros = meshwriter::writeLod(modeltest::threeNodeModel());
    const size_t passSets = zeros.size() - 4 - kMaterialFileSize + 684;  // the one material, then S = 0
    std::vector<uint8_t> junk = zeros;
    for (size_t i = 0; i < 4 * 52; ++i) {
        zeros[passSets + i] = 0;
        junk[passSets + i] = static_cast<uint8_t>(i * 37 + 0x7B);  // counts and indices out of range
    }
    write("ZEROS.LOD", zeros);
    write("JUNK.LOD", junk);
    std::vector<std::vector<std::string>> drawn;
    std::vector<const void*> materials;
    for (const char* name : {"ZEROS", "JUNK"}) {
        SCOPED_TRACE(name);
        const int loaded = list.modelListLoad(name, (std::string(name) + ".LOD").c_str(), 0);
        ASSERT_GE(loaded, 0) << "refused";
        GfxModel* model = list.modelListCreateInstance(loaded);
        const float ahead[3] = {0, 40, 0};
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        raster.clear();
        EXPECT_EQ(model->modelQueueAt(ahead, identity), 1);
        queue->queueRender(0);
        std::vector<std::string> calls;
        for (const testkit::RasterCall& call : raster.calls) calls.push_back(call.op + " " + call.args);
        drawn.push_back(calls);
        for (const testkit::RasterCall* call : raster.callsOf("rastSetMaterial"))
            materials.insert(materials.end(), call->pointers.begin(), call->pointers.end());
        list.modelListDeleteInstance(&model);
    }
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FALSE(drawn[0].empty());
    EXPECT_EQ(drawn[0], drawn[1]);
    ASSERT_FALSE(materials.empty());
    for (const void* m : materials) EXPECT_EQ(m, materials[0]) << "one shared material";
}

}  // namespace
