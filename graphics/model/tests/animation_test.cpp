// Sequences and key tracks: the time rules, quaternions and slerp, vertex blends and their guards,
// and instances animating on their own.
#include <cmath>
#include <cstring>
#include <limits>

#include "graphics/animation/node_animation.h"
#include "graphics/animation/quaternion.h"
#include "graphics/meshfile/mesh_source.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/model/gfx_model.h"
#include "graphics/model/model_list.h"
#include "graphics/model/model_reader.h"
#include "graphics/model/tests/model_fixture.h"

namespace {

using modeltest::ModelTest;

class AnimationTest : public ModelTest {
protected:
    // The three-node model with a position track on Gear (z from -2 to -11, one unit per key).
    void load(const std::vector<meshwriter::TrackDesc>& extra = {}) {
        meshwriter::LodDesc lod = modeltest::threeNodeModel();
        meshwriter::TrackDesc gear;
        gear.node = 1;
        gear.kindBits = kTrackPosition;
        const float a[3] = {0, 0, -2}, b[3] = {0, 0, -11};
        gear.positions = modeltest::lineKeys(a, b);
        std::vector<meshwriter::TrackDesc> tracks{gear};
        tracks.insert(tracks.end(), extra.begin(), extra.end());
        lod.sequences.push_back({0, tracks});
        write("ANIM.LOD", meshwriter::writeLod(lod));
        index = list.modelListLoad("ANIM", "ANIM.LOD", 0);
        ASSERT_GE(index, 0);
        model = list.modelListGet(index);
    }
    float gearZ(GfxModel* m) const { return m->nodes[1]->localPosition[2]; }

    ModelList list;
    int index = -1;
    GfxModel* model = nullptr;
};

TEST_F(AnimationTest, KeysAndInterpolationFollowTheTime) {
    load();
    model->modelSetAnimationTime(0, 1.0f);
    EXPECT_FLOAT_EQ(gearZ(model), -11.0f);  // key 9 exactly
    model->modelSetAnimationTime(0, 0.5f);  // between keys 4 and 5, f = 0.5
    EXPECT_NEAR(gearZ(model), -6.5f, 1e-5);
    EXPECT_EQ(model->sequences[0]->currentKey(), 4);
    model->modelSetAnimationTime(0, 0.3f);
    const float at03 = gearZ(model);
    model->nodes[1]->localPosition[2] = 100.0f;  // a change the next call would overwrite
    model->modelSetAnimationTime(0, 0.3005f);    // within 0.001: nothing
    EXPECT_FLOAT_EQ(gearZ(model), 100.0f);
    model->modelSetAnimationTime(0, 0.302f);
    EXPECT_NEAR(gearZ(model), at03 - 0.018f, 1e-4);
    model->modelSetAnimationTime(0, -1.0f);
    EXPECT_FLOAT_EQ(gearZ(model), -2.0f);
    model->nodes[1]->localPosition[2] = 100.0f;
    model->modelSetAnimationTime(0, -2.0f);  // key 0 again: not applied twice
    EXPECT_FLOAT_EQ(gearZ(model), 100.0f);
    model->modelSetAnimationTime(0, std::numeric_limits<float>::quiet_NaN());  // ignored
    EXPECT_FLOAT_EQ(model->sequences[0]->time(), -2.0f);
    model->modelSetAnimationTime(0, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(gearZ(model), 100.0f);
}

TEST_F(AnimationTest, QuaternionsTurnRowsAndSlerpTakesTheShorterArc) {
    float m[9];
    const float half = 0.7853982f;  // a quarter turn about z
    quatToMatrix({std::cos(half), 0, 0, std::sin(half)}, m);
    const float expected[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << i;

    const Quaternion a{1, 0, 0, 0};
    const Quaternion b{-std::cos(0.5f), 0, 0, -std::sin(0.5f)};  // +1 radian about z, negated
    const Quaternion mid = quatSlerp(a, b, 0.5f);
    // Along the shorter arc the middle is half a radian about z, not the long way round.
    EXPECT_NEAR(mid.w, std::cos(0.25f), 1e-5);
    EXPECT_NEAR(mid.z, std::sin(0.25f), 1e-5);
    EXPECT_EQ(quatSlerp(a, b, 0.0f).w, 1.0f);
    EXPECT_EQ(quatSlerp(a, b, 1.0f).w, b.w);
    EXPECT_EQ(quatSlerp(a, a, 0.5f).w, 1.0f);  // equal: no interpolation
}

TEST_F(AnimationTest, VertexTracksBlendOnlyMatchingMeshes) {
    meshwriter::TrackDesc matching;
    matching.node = 2;  // Canopy: 8 vertices
    matching.kindBits = kTrackVertexList;
    matching.vertexList.assign(24, 7.0f);
    meshwriter::TrackDesc wrongCount;
    wrongCount.node = 0;  // Body: 8 vertices, track of 3
    wrongCount.kindBits = kTrackVertexFrames;
    for (auto& frame : wrongCount.frames) frame.assign(9, 42.0f);
    load({matching, wrongCount});
    GfxModel* instance = list.modelListCreateInstance(index);
    ASSERT_NE(instance, nullptr);
    const auto* loaded = static_cast<const float*>(model->nodes[2]->levels[0].vertices);
    const float before = loaded[0];
    instance->modelSetAnimationTime(0, 0.0f);  // key 0: the file's list
    const auto* canopy = static_cast<const float*>(instance->nodes[2]->levels[0].vertices);
    EXPECT_FLOAT_EQ(canopy[0], 7.0f);
    EXPECT_NE(instance->nodes[2]->flags & kNodePrivateVertices, 0u);
    EXPECT_FLOAT_EQ(loaded[0], before);        // the loaded model's buffer is untouched
    instance->modelSetAnimationTime(0, 1.0f);  // key 9: the mesh's own positions
    EXPECT_FLOAT_EQ(canopy[0], before);
    const auto* body = static_cast<const float*>(instance->nodes[0]->levels[0].vertices);
    EXPECT_NE(body[0], 42.0f);                             // count differs: nothing changes
    EXPECT_EQ(body, model->nodes[0]->levels[0].vertices);  // and no private copy was made
    list.modelListDeleteInstance(&instance);
}

TEST_F(AnimationTest, InstancesAnimateOnTheirOwn) {
    load();
    GfxModel* a = list.modelListCreateInstance(index);
    GfxModel* b = list.modelListCreateInstance(index);
    const float loadedZ = gearZ(model);
    a->modelSetAnimationTime(0, 1.0f);
    EXPECT_FLOAT_EQ(gearZ(a), -11.0f);
    EXPECT_FLOAT_EQ(gearZ(b), -2.0f);
    EXPECT_FLOAT_EQ(gearZ(model), loadedZ);
    b->modelSetAnimationTime(0, 0.0f);
    EXPECT_FLOAT_EQ(gearZ(a), -11.0f);
    list.modelListDeleteInstance(&a);
    list.modelListDeleteInstance(&b);
    EXPECT_EQ(a, nullptr);
}

}  // namespace
