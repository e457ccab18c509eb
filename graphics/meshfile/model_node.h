// A node of a model: its name, its place in the tree, its local and computed world transform, its
// material and one mesh per level of detail, its shadow mesh with the edge table, its damage overlays
// and decal slots. The nodes of a loaded model own their buffers; the nodes of instances share them
// (the ownership marks say what a node frees).
#pragma once

#include <cstdint>

#include "support/interfaces/render_mesh.h"
#include "support/module_new.h"

struct MaterialDefinition;
struct ShadowEdgeTable;

inline constexpr int kModelMaxLevels = 8;
inline constexpr int kNodeDecalSlots = 4;

enum ModelNodeFlag : uint32_t {
    kNodeVisible = 0x1,
    kNodeSelected = 0x2,
    kNodeIdentity = 0x4,  // the local orientation is the identity
    kNodeQueued = 0x8,
    kNodePrivateVertices = 0x10000,  // private copy of the level-0 vertices (vertex animation)
    kNodeOwnsVertices = 0x20000,     // owns the vertex data of its levels
    kNodeOwnsIndices = 0x40000,      // owns the index data of its levels
    kNodeOwnsShadow = 0x80000,       // owns its shadow mesh (buffers, face normals, edge table)
    kNodeDamagedBuilt = 0x100000,    // built (and owns) the damaged overlay
    kNodeDestroyedBuilt = 0x200000,  // built (and owns) the destroyed overlay
    kNodePrivateShadowVertices = 0x400000,
    kNodeOwnsName = 0x1000000,
    kNodeOwnershipMarks = 0x17F0000,
};

struct ModelNode : ModuleObject {
    char name[64] = {};
    int32_t number = 0;
    int32_t materialIndex = -1;
    uint32_t flags = 0;
    int16_t decalStage[kNodeDecalSlots] = {-1, -1, -1, -1};
    int16_t decalLevel[kNodeDecalSlots] = {-1, -1, -1, -1};
    float localPosition[3] = {0, 0, 0};
    float localRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float worldPosition[3] = {0, 0, 0};
    float worldRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ModelNode* nextSibling = nullptr;
    ModelNode* firstChild = nullptr;
    ModelNode* source = nullptr;  // the loaded model's node this one was copied from
    float sphere[4] = {0, 0, 0, 0};
    MaterialDefinition* material = nullptr;
    int16_t showDamaged = 0;
    int16_t showDestroyed = 0;
    RenderMesh* damagedMesh = nullptr;
    RenderMesh* destroyedMesh = nullptr;
    RenderMesh* shadowMesh = nullptr;  // points at shadowRecord when the node has a shadow mesh
    RenderMesh shadowRecord{};
    ShadowEdgeTable* shadowEdges = nullptr;
    int16_t levelCount = 1;
    int16_t lastDecalLevel = 0;
    RenderMesh levels[kModelMaxLevels] = {};

    ModelNode() = default;
    ModelNode(const ModelNode&) = delete;
    ModelNode& operator=(const ModelNode&) = delete;
};

// 1 when every element lies within 1.1920929e-7 of the identity.
int orientationIsIdentity(const float m[9]);
// Sets or clears kNodeIdentity by that test.
void nodeUpdateIdentityFlag(ModelNode* node);
// A copy of a node for an instance: fields copied, ownership marks dropped, mesh slots by value.
ModelNode* nodeCopy(const ModelNode* source);
// Frees what the ownership marks say, then the node itself.
void nodeDelete(ModelNode* node);
// The node's private copy of its level-0 vertices (or shadow vertices with face normals), unless it
// already has one. 0 when memory is short.
int nodeMakePrivateVertices(ModelNode* node, int shadow);
