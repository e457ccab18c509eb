// A drawable model of the graphics engine (gfxGetModel, gfxCreateModelInstance): a tree of named
// nodes, each with a local transform and one mesh per level of detail, its materials and animation
// sequences. The same object serves as a loaded model, as an instance of one (own transforms,
// visibility, damage overlays and animation times over the loaded model's meshes) and as a
// detached part (a node's sub-tree cut out of an instance).
//
// Positions handed in and out as float triples are relative to the current camera's world position;
// orientations are 3 x 3 float rows (right, forward, up) applied to row vectors. Node operations take
// the node number (gfxFindModelNode, modelFindNode); a bad number, an emptied entry or a model
// without a root makes them do nothing and return 0, -1 or a zero box or sphere. A box is {min x, y,
// z, max x, y, z}, a sphere {centre x, y, z, radius}. Operations in slot order; the deleting
// destructor is the last slot (modelDelete).
#pragma once

#include <cstdint>

struct MaterialDefinition;

// The collision triangles of a model (modelBuildTriangleList), in the node's own frame. One MEM block,
// the header followed by the records (triangles points just behind it); the caller frees it with
// memFree.
struct TriangleRecord {
    float normal[3];  // unit face normal
    float p0[3];
    float p1[3];
    float e01[3];  // unit direction of p1 - p0
    float e02[3];  // unit direction of p2 - p0
    float e12[3];  // unit direction of p2 - p1
};
static_assert(sizeof(TriangleRecord) == 18 * 4);

struct TriangleList {
    int32_t count;
    TriangleRecord* triangles;
};

class ModelObject {
public:
    // 0: stores the position without marking the transforms.
    virtual void modelSetPosition(const float pos[3]) = 0;
    virtual void modelSetRotation(const float m[9]) = 0;
    // The camera's world position + the model position.
    virtual void modelGetWorldPosition(double out[3]) = 0;
    virtual void modelGetRotation(float out[9]) = 0;
    virtual void modelGetBoundingBox(float out[6]) = 0;
    virtual void modelGetBoundingSphere(float out[4]) = 0;
    // 6: case-insensitive; -1 when absent.
    virtual int modelFindNode(const char* name) = 0;
    virtual int modelIsNodeVisible(int node) = 0;
    virtual void modelSetNodeVisible(int node, int visible) = 0;
    // The node and every node below it.
    virtual void modelSetNodeSelected(int node, int selected) = 0;
    // 10
    virtual void modelGetNodeWorldPosition(int node, double out[3]) = 0;
    virtual void modelGetNodeWorldRotation(int node, float out[9]) = 0;
    virtual void modelGetNodePosition(int node, float out[3]) = 0;
    virtual void modelGetNodeRotation(int node, float out[9]) = 0;
    virtual void modelSetNodePosition(int node, const float pos[3]) = 0;
    // 15
    virtual void modelSetNodeRotation(int node, const float m[9]) = 0;
    // Local orientation = m x the base orientation (an instance's base is its loaded model's node,
    // so repeated calls do not accumulate).
    virtual void modelRotateNode(int node, const float m[9]) = 0;
    virtual void modelRotateNodeX(int node, float radians) = 0;
    virtual void modelRotateNodeZ(int node, float radians) = 0;
    virtual void modelRotateNodeY(int node, float radians) = 0;
    // 20: local position = base position + d.
    virtual void modelOffsetNode(int node, const float d[3]) = 0;
    virtual void modelCreateNodeDamagedMesh(int node) = 0;
    virtual void modelShowNodeDamaged(int node, int16_t show) = 0;
    virtual void modelCreateNodeDestroyedMesh(int node) = 0;
    virtual void modelShowNodeDestroyed(int node, int16_t show) = 0;
    // 25
    virtual void modelGetNodeBoundingBox(int node, float out[6]) = 0;
    virtual void modelGetNodeBoundingSphere(int node, float out[4]) = 0;
    // Filled sequence slots among 0..9.
    virtual int modelGetAnimationCount() = 0;
    // Highest filled slot 0..9, -1 when none.
    virtual int modelGetLastAnimation() = 0;
    virtual int modelHasAnimation(int slot) = 0;
    // 30: the sequence's time (its shadow sequence follows).
    virtual void modelSetAnimationTime(int slot, float t) = 0;
    virtual void modelSetTransformDirty(int dirty) = 0;
    virtual void modelSetDrawAllNodes(int all) = 0;
    virtual void modelClearNodeSelection() = 0;
    // Into the frame's model draw list when the camera may see it; 1 when added.
    virtual int modelDrawAt(const float pos[3], const float m[9]) = 0;
    // 35
    virtual int modelDrawAtPosition(const float pos[3]) = 0;
    virtual int modelDraw() = 0;
    // Into the render queue at the level its distance chooses: 0 nothing, 1 queued, 2 queued with its
    // shadow.
    virtual int modelQueueAt(const float pos[3], const float m[9]) = 0;
    virtual int modelQueueAtPosition(const float pos[3]) = 0;
    virtual int modelQueue() = 0;
    // 40
    virtual void modelUpdateTransforms() = 0;
    virtual int modelGetNodeCount() = 0;
    // The node's sub-tree as a model of its own (owned by the caller), null when it cannot be cut.
    virtual ModelObject* modelDetachNode(int node) = 0;
    virtual MaterialDefinition* modelGetNodeMaterial(int node) = 0;
    // 0 on an instance.
    virtual int modelGetMaterialCount() = 0;
    // 45
    virtual MaterialDefinition* modelGetMaterial(int index) = 0;
    // Squared camera distance: 1 while within the last level's distance and large enough on screen.
    virtual int modelIsWithinVisibleDistance(float squaredDistance) = 0;
    virtual void modelSetCastShadow(int cast) = 0;
    // Null without a root.
    virtual TriangleList* modelBuildTriangleList() = 0;
    virtual ModelObject* modelGetSourceModel() = 0;
    // 50: an instance's node: its level-0 texture coordinates = its loaded model's + d.
    virtual void modelOffsetNodeTexCoords(int node, const float d[2]) = 0;
    // 51: modelDelete.
    virtual ~ModelObject() = default;
};
