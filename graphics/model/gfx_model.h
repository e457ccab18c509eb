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
#include "support/interfaces/model_object.h"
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

// Frees a list of modelBuildTriangleList (one MEM block).
void triangleListFree(TriangleList* list);

class GfxModel final : public ModelObject, public ModuleObject {
public:
    GfxModel();
    ~GfxModel() override;
    GfxModel(const GfxModel&) = delete;
    GfxModel& operator=(const GfxModel&) = delete;

    // The 52 operations, in table order.
    void modelSetPosition(const float pos[3]) override;
    void modelSetRotation(const float m[9]) override;
    void modelGetWorldPosition(double out[3]) override;
    void modelGetRotation(float out[9]) override;
    void modelGetBoundingBox(float out[6]) override;
    void modelGetBoundingSphere(float out[4]) override;
    int modelFindNode(const char* name) override;
    int modelIsNodeVisible(int node) override;
    void modelSetNodeVisible(int node, int flag) override;
    void modelSetNodeSelected(int node, int flag) override;
    void modelGetNodeWorldPosition(int node, double out[3]) override;
    void modelGetNodeWorldRotation(int node, float out[9]) override;
    void modelGetNodePosition(int node, float out[3]) override;
    void modelGetNodeRotation(int node, float out[9]) override;
    void modelSetNodePosition(int node, const float pos[3]) override;
    void modelSetNodeRotation(int node, const float m[9]) override;
    void modelRotateNode(int node, const float m[9]) override;
    void modelRotateNodeX(int node, float radians) override;
    void modelRotateNodeZ(int node, float radians) override;
    void modelRotateNodeY(int node, float radians) override;
    void modelOffsetNode(int node, const float d[3]) override;
    void modelCreateNodeDamagedMesh(int node) override;
    void modelShowNodeDamaged(int node, int16_t flag) override;
    void modelCreateNodeDestroyedMesh(int node) override;
    void modelShowNodeDestroyed(int node, int16_t flag) override;
    void modelGetNodeBoundingBox(int node, float out[6]) override;
    void modelGetNodeBoundingSphere(int node, float out[4]) override;
    int modelGetAnimationCount() override;
    int modelGetLastAnimation() override;
    int modelHasAnimation(int slot) override;
    void modelSetAnimationTime(int slot, float t) override;
    void modelSetTransformDirty(int flag) override;
    void modelSetDrawAllNodes(int flag) override;
    void modelClearNodeSelection() override;
    int modelDrawAt(const float pos[3], const float m[9]) override;
    int modelDrawAtPosition(const float pos[3]) override;
    int modelDraw() override;
    int modelQueueAt(const float pos[3], const float m[9]) override;
    int modelQueueAtPosition(const float pos[3]) override;
    int modelQueue() override;
    void modelUpdateTransforms() override;
    int modelGetNodeCount() override;
    ModelObject* modelDetachNode(int node) override;
    MaterialDefinition* modelGetNodeMaterial(int node) override;
    int modelGetMaterialCount() override;
    MaterialDefinition* modelGetMaterial(int i) override;
    int modelIsWithinVisibleDistance(float squaredDistance) override;
    void modelSetCastShadow(int flag) override;
    TriangleList* modelBuildTriangleList() override;
    ModelObject* modelGetSourceModel() override;
    void modelOffsetNodeTexCoords(int node, const float d[2]) override;

    // The node of a number, null when out of range or emptied.
    ModelNode* node(int number) const;
    // Links the nodes through the hierarchy table (next sibling, first child); the root is node 0.
    void linkNodes();
    // Binds every sequence to this object's nodes.
    void bindSequences();
    // Frees nodes, sequences and lists (the destructor's work).
    void clear();
    // For a copy of a model made by the list (an instance, a texture-set model): the model as its
    // source, its flags without the owns-names mark, levels, hierarchy, names, damage suffixes and
    // shadow settings; not its nodes.
    void copySettingsOf(GfxModel* model, ModelList* list);
    // Copies of the model's sequences, bound to this object's nodes (copied first).
    void copySequencesOf(const GfxModel& model);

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
    void shiftWalk(ModelNode* node, const float d[3]);
    int placeAndMove(const float pos[3]);
    int queueNodes(ModelNode* node, int level);
    void recordShadows(ModelNode* node);
    void computeSphere();
    void subtreeBox(ModelNode* start, float out[6]);
    void subtreeSphere(ModelNode* start, float out[4]);
    ModelNode* rotationTarget(int number, float base[9]);
    void turnNode(int number, float radians, int p, int q);
    void setNodeRotationFrom(ModelNode* n, const float m[9]);
};

// Merges sphere b into a (the engine's approximate merge).
void sphereMerge(float a[4], const float b[4]);
// The engine's cheap length: sorted |components|, 0.94 max + 0.39 mid + 0.298 min (or fewer terms
// when the smaller ones are zero).
float approximateLength(float x, float y, float z);
