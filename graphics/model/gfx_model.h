// The engine's model object: a tree of named nodes with one mesh per level of detail, the model's
// materials and its animation sequences. One class, three roles: a loaded model (read once, kept in
// the model list), an instance (shares the loaded model's meshes and materials, has its own node
// transforms, visibility, damage state and animation times) and a detached part (a node sub-tree cut
// out of an instance). Positions are camera-relative floats; orientations are rows applied to row
// vectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/meshfile/mesh_records.h"
#include "support/module_new.h"

class ModelList;
class NodeAnimation;
struct MaterialDefinition;
struct ModelNode;
struct RenderMesh;

enum ModelFlag : uint32_t {
    kModelTransformDirty = 0x1,
    kModelBoundsDirty = 0x2,
    kModelMipMap = 0x4,
    kModelDrawAllNodes = 0x8,
    kModelCastShadow = 0x10,
    kModelOwnsNames = 0x20,
    kModelAnimated = 0x10000,
    kModelShadowAnimated = 0x20000,
};

inline constexpr int kModelSequenceSlots = 20;

// modelBuildTriangleList's result, owned by the caller (triangleListFree).
struct TriangleList {
    int32_t count;
    // count records of 18 floats: unit face normal, vertex 0, vertex 1, unit (v1 - v0), unit (v2 - v0),
    // unit (v2 - v1), in the node's own frame.
    float* records;
};
void triangleListFree(TriangleList* list);

class GfxModel : public ModuleObject {
public:
    GfxModel();
    virtual ~GfxModel();
    GfxModel(const GfxModel&) = delete;
    GfxModel& operator=(const GfxModel&) = delete;

    // The 52 operations, in table order.
    void modelSetPosition(const float pos[3]);
    void modelSetRotation(const float m[9]);
    void modelGetWorldPosition(double out[3]);
    void modelGetRotation(float out[9]);
    void modelGetBoundingBox(float out[6]);
    void modelGetBoundingSphere(float out[4]);
    int modelFindNode(const char* name);
    int modelIsNodeVisible(int node);
    void modelSetNodeVisible(int node, int flag);
    void modelSetNodeSelected(int node, int flag);
    void modelGetNodeWorldPosition(int node, double out[3]);
    void modelGetNodeWorldRotation(int node, float out[9]);
    void modelGetNodePosition(int node, float out[3]);
    void modelGetNodeRotation(int node, float out[9]);
    void modelSetNodePosition(int node, const float pos[3]);
    void modelSetNodeRotation(int node, const float m[9]);
    void modelRotateNode(int node, const float m[9]);
    void modelRotateNodeX(int node, float radians);
    void modelRotateNodeZ(int node, float radians);
    void modelRotateNodeY(int node, float radians);
    void modelOffsetNode(int node, const float d[3]);
    void modelCreateNodeDamagedMesh(int node);
    void modelShowNodeDamaged(int node, int16_t flag);
    void modelCreateNodeDestroyedMesh(int node);
    void modelShowNodeDestroyed(int node, int16_t flag);
    void modelGetNodeBoundingBox(int node, float out[6]);
    void modelGetNodeBoundingSphere(int node, float out[4]);
    int modelGetAnimationCount();
    int modelGetLastAnimation();
    int modelHasAnimation(int slot);
    void modelSetAnimationTime(int slot, float t);
    void modelSetTransformDirty(int flag);
    void modelSetDrawAllNodes(int flag);
    void modelClearNodeSelection();
    int modelDrawAt(const float pos[3], const float m[9]);
    int modelDrawAtPosition(const float pos[3]);
    int modelDraw();
    int modelQueueAt(const float pos[3], const float m[9]);
    int modelQueueAtPosition(const float pos[3]);
    int modelQueue();
    void modelUpdateTransforms();
    int modelGetNodeCount();
    GfxModel* modelDetachNode(int node);
    MaterialDefinition* modelGetNodeMaterial(int node);
    int modelGetMaterialCount();
    MaterialDefinition* modelGetMaterial(int i);
    int modelIsWithinVisibleDistance(float squaredDistance);
    void modelSetCastShadow(int flag);
    TriangleList* modelBuildTriangleList();
    GfxModel* modelGetSourceModel();
    void modelOffsetNodeTexCoords(int node, const float d[2]);

    // The node of a number, null when out of range or emptied.
    ModelNode* node(int number) const;
    // Links the nodes through the hierarchy table (next sibling, first child); the root is node 0.
    void linkNodes();
    // Binds every sequence to this object's nodes.
    void bindSequences();
    // Frees nodes, sequences and lists (the destructor's work).
    void clear();

    // Fields (the readers, the model list and the definition reader fill them).
    GfxModel* source = nullptr;
    std::string name, folder, definitionFile, damagedSuffix, destroyedSuffix;
    float position[3] = {0, 0, 0};
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    uint32_t flags = kModelTransformDirty | kModelBoundsDirty | kModelDrawAllNodes;
    int16_t shadowType = 0;
    int16_t levelCount = 1;
    int16_t currentLevel = -1;
    float levelDistance[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float shadowDistance = 0.0f;
    float shadowCastDistance = 0.0f;
    ModelNode* root = nullptr;
    float sphere[4] = {0, 0, 0, 0};
    std::vector<HierarchyRecord> hierarchy;
    std::vector<MaterialDefinition*> materials;
    std::vector<ModelNode*> nodes;
    NodeAnimation* sequences[kModelSequenceSlots] = {};
    bool detachedPart = false;
    ModelList* owner = nullptr;  // the list that shares its materials (damage overlays)

private:
    void updateWalk(ModelNode* node, const float parentPos[3], const float parentRot[9]);
    void shiftWalk(ModelNode* node, const float d[3]);
    int placeAndMove(const float pos[3]);
    int queueNodes(ModelNode* node, int level);
    void recordShadows(ModelNode* node);
    void computeSphere();
    ModelNode* rotationTarget(int number, float base[9]);
    void setNodeRotationFrom(ModelNode* n, const float m[9]);
};

// What modelDraw hands a visible model to (the engine's model draw list); its result is returned.
using ModelDrawHook = int (*)(GfxModel* model);
void setModelDrawHook(ModelDrawHook hook);

// Merges sphere b into a (the engine's approximate merge).
void sphereMerge(float a[4], const float b[4]);
// The engine's cheap length: sorted |components|, 0.94 max + 0.39 mid + 0.298 min (or fewer terms
// when the smaller ones are zero).
float approximateLength(float x, float y, float z);
