/*
 * Copies, frees and privatises model nodes while tracking which buffers each one must release. A
 * copy starts with no ownership marks and points at the buffers of its source, so those must
 * outlive it. Code that is about to change a copy's vertices first calls nodeMakePrivateVertices,
 * which swaps in a duplicate and sets a mark. Deletion later follows those marks, so a mark and
 * the allocation behind it must always change together.
 */
#include "graphics/meshfile/model_node.h"

#include <cmath>
#include <cstring>

#include "graphics/meshfile/mesh_block.h"
#include "graphics/rasterizer/vertex_format.h"
#include "graphics/scene/shadow_edge_table.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

int orientationIsIdentity(const float m[9]) {
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(m[i] - kIdentity[i]) <= kGeometryEpsilon)) return 0;
    return 1;
}

void nodeUpdateIdentityFlag(ModelNode* node) {
    if (orientationIsIdentity(node->localRotation))
        node->flags |= kNodeIdentity;
    else
        node->flags &= ~kNodeIdentity;
}

ModelNode* nodeCopy(const ModelNode* source) {
    auto* node = new ModelNode;
    if (node == nullptr) return nullptr;
    std::memcpy(node->name, source->name, sizeof node->name);
    node->number = source->number;
    node->materialIndex = source->materialIndex;
    // Were the ownership marks kept, deleting the copy would free buffers that still belong to the
    // source.
    node->flags = source->flags & ~(kNodeOwnershipMarks | kNodeQueued);
    std::memcpy(node->decalStage, source->decalStage, sizeof node->decalStage);
    std::memcpy(node->decalLevel, source->decalLevel, sizeof node->decalLevel);
    std::memcpy(node->localPosition, source->localPosition, sizeof node->localPosition);
    std::memcpy(node->localRotation, source->localRotation, sizeof node->localRotation);
    std::memcpy(node->worldPosition, source->worldPosition, sizeof node->worldPosition);
    std::memcpy(node->worldRotation, source->worldRotation, sizeof node->worldRotation);
    std::memcpy(node->sphere, source->sphere, sizeof node->sphere);
    // A copy of a copy refers to the first node of the chain, not to the copy in between. The
    // sibling and child links are not copied and stay null, so the caller has to build the tree.
    node->source = source->source != nullptr ? source->source : const_cast<ModelNode*>(source);
    node->material = source->material;
    node->showDamaged = source->showDamaged;
    node->showDestroyed = source->showDestroyed;
    node->damagedMesh = source->damagedMesh;
    node->destroyedMesh = source->destroyedMesh;
    if (source->shadowMesh != nullptr) {
        // The shadow mesh record is duplicated while its buffers stay shared. Pointing at the
        // source's record instead would let nodeMakePrivateVertices replace the vertices of the
        // source too.
        node->shadowRecord = *source->shadowMesh;
        node->shadowMesh = &node->shadowRecord;
    }
    node->shadowEdges = source->shadowEdges;
    node->levelCount = source->levelCount;
    node->lastDecalLevel = source->lastDecalLevel;
    // The slots are copied by value for the same reason: each node can then change its own vertex
    // pointer.
    for (int i = 0; i < kModelMaxLevels; ++i) node->levels[i] = source->levels[i];
    return node;
}

namespace {

void freeOverlay(RenderMesh* mesh) {
    if (mesh == nullptr) return;
    modFree(mesh->vertices);
    modFree(mesh);
}

}  // namespace

// Frees this one node only; its children and siblings are not visited.
void nodeDelete(ModelNode* node) {
    if (node == nullptr) return;
    const uint32_t f = node->flags;
    // The private copy exists for level 0 alone. When the node owns all its vertices, the loop
    // below frees level 0, so freeing it here as well would release it twice.
    if ((f & kNodePrivateVertices) != 0 && (f & kNodeOwnsVertices) == 0) modFree(node->levels[0].vertices);
    for (RenderMesh& level : node->levels) {
        if ((f & kNodeOwnsVertices) != 0) modFree(level.vertices);
        if ((f & kNodeOwnsIndices) != 0) modFree(level.indices);
    }
    if (node->shadowMesh != nullptr) {
        if ((f & kNodeOwnsShadow) != 0) {
            meshFreeBuffers(node->shadowMesh);
            shadowEdgeTableFree(node->shadowEdges);
        } else if ((f & kNodePrivateShadowVertices) != 0) {
            // Only the vertices and normals were made private; the indices and the edge table
            // still belong to the source.
            modFree(node->shadowMesh->vertices);
            modFree(node->shadowMesh->faceNormals);
        }
    }
    if ((f & kNodeDamagedBuilt) != 0) freeOverlay(node->damagedMesh);
    if ((f & kNodeDestroyedBuilt) != 0) freeOverlay(node->destroyedMesh);
    delete node;
}

int nodeMakePrivateVertices(ModelNode* node, int shadow) {
    RenderMesh* mesh = shadow ? node->shadowMesh : &node->levels[0];
    if (mesh == nullptr || mesh->vertices == nullptr) return 0;
    const uint32_t marks =
        shadow ? (kNodeOwnsShadow | kNodePrivateShadowVertices) : (kNodeOwnsVertices | kNodePrivateVertices);
    // A node that owns its vertices, or already has a private copy, can be changed directly, so
    // nothing is allocated.
    if ((node->flags & marks) != 0) return 1;
    const size_t bytes = static_cast<size_t>(vertexFormatSize(mesh->vertexFormat)) * mesh->vertexCount;
    void* copy = modAlloc(bytes);
    if (copy == nullptr) return 0;
    std::memcpy(copy, mesh->vertices, bytes);
    // The old pointer is dropped without being freed, because the node does not own it.
    mesh->vertices = copy;
    if (shadow) {
        // The normals are still the shared ones here. Clearing the pointer makes
        // meshComputeFaceNormals allocate a new buffer instead of writing into the one other nodes
        // use.
        mesh->faceNormals = nullptr;
        meshComputeFaceNormals(mesh);
        node->flags |= kNodePrivateShadowVertices;
    } else {
        node->flags |= kNodePrivateVertices;
    }
    return 1;
}
