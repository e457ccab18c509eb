// The render queue: everything three-dimensional the engine draws passes through it. It culls meshes
// too small to see, sorts the rest into an opaque tree (material id, then near to far) and a blended
// tree (far to near), picks for each lit mesh the local lights that reach it, and builds stencil
// shadow volumes for the shadow casters of the pass. Each render pass (queueRender) draws the opaque
// tree, the shadows, then the blended tree, and empties the queue.
//
// Everything is allocated by queueInit with the sizes of the current DeviceSettings; queueing and
// drawing allocate nothing. Drawing goes to the current device's rasterizer; the size cull uses the
// current camera.
#pragma once

#include <cstdint>

#include "support/interfaces/graphics_records.h"
#include "support/interfaces/render_mesh.h"
#include "support/material.h"
#include "support/pointer_array.h"
#include "support/record_array.h"

struct ShadowEdgeTable;

// A mesh waiting in a tree: where it is drawn and the camera-relative centre it was sorted by.
struct QueuedMesh {
    RenderMesh* mesh;
    const float* position;  // float[3], camera-relative
    const float* rotation;  // float[9], rows are the mesh frame's axes
    float centre[3];
    float distanceSquared;
};

struct ShadowCaster {
    RenderMesh* mesh;  // format 1, with face normals
    const ShadowEdgeTable* edges;
    int32_t type;  // 0: a fan to one point behind the object; else every silhouette edge extruded
    float distance;
    const float* position;
    const float* rotation;
};

class MeshRenderQueue {
public:
    static constexpr int32_t kEntries = 512;
    static constexpr int32_t kMaxSelectedLights = 8;

    MeshRenderQueue();
    ~MeshRenderQueue();
    MeshRenderQueue(const MeshRenderQueue&) = delete;
    MeshRenderQueue& operator=(const MeshRenderQueue&) = delete;

    // Entry blocks, node pools and light lists; shadows when the engine allows them and the current
    // rasterizer has stencil, with their work buffers sized by DeviceSettings. Always 1.
    int queueInit();
    void queueShutdown();

    // 1 when the mesh was queued (or drawn at once, for a RenderedInOrder material), 0 when refused
    // (no primitives or vertices, no material) or too small for the current camera. addCentre: the
    // rotated sphere centre is added to the position for the sort distance.
    int queueMesh(RenderMesh* mesh, const float pos[3], const float rot[9], int addCentre);
    void queueFlushOpaque();
    void queueFlushBlended();
    // The frame's lights: directional ones are set for the whole frame, local ones picked per mesh.
    // Null or 0: every light off.
    void queueSetLights(LightRecord* lights, int count);
    // Taken while shadows are supported, a directional light is set, the block has room, the mesh
    // has format 1 with face normals and it fits the shadow work buffers (else skipped, logged once).
    void queueAddShadowCaster(RenderMesh* mesh, const ShadowEdgeTable* edges, const float* pos,
                              const float* rot, int type, float distance);
    // Volumes of every caster into the stencil buffer; 1 when any was drawn. The casters are gone
    // afterwards.
    int queueBuildShadowVolumes();
    // One render pass: opaque meshes, then (shadowsOn and the engine allows them) the shadow volumes
    // and their overlay, then blended meshes. Casters of a pass that builds no volumes are dropped,
    // so none outlives the model whose position it points to.
    void queueRender(int shadowsOn);

    int32_t primitiveCounter() const { return primitiveCounter_; }
    void resetPrimitiveCounter() { primitiveCounter_ = 0; }
    int32_t peakVertexCount() const { return peakVertices_; }
    int32_t peakIndexCount() const { return peakIndices_; }
    int32_t opaqueCount() const { return opaqueCount_; }
    int32_t blendedCount() const { return blendedCount_; }
    int32_t casterCount() const { return casterCount_; }
    int shadowsSupported() const { return shadowsSupported_; }
    int32_t balancingKey() const { return balancingMaterial_.materialId; }

private:
    struct TreeNode {
        TreeNode* first;   // smaller keys
        TreeNode* second;  // equal or larger keys
        TreeNode* parent;
        QueuedMesh* entry;
    };
    struct Tree {
        TreeNode* root = nullptr;
        TreeNode* spare = nullptr;  // the pool's free nodes, chained through first
        RecordArray<TreeNode> pool;
    };
    using Less = bool (*)(const QueuedMesh& a, const QueuedMesh& b);

    static void initTree(Tree& tree, int32_t nodes);
    static void insert(Tree& tree, QueuedMesh* entry, Less less);
    void flush(Tree& tree);
    void drawEntry(const QueuedMesh& entry);
    bool selectLights(const float centre[3], float radius);
    static bool pushLimited(PointerArray& list, void* item);

    RecordArray<QueuedMesh> opaqueEntries_;
    Tree opaqueTree_;
    int32_t opaqueCount_ = 0;
    RecordArray<QueuedMesh> blendedEntries_;
    Tree blendedTree_;
    int32_t blendedCount_ = 0;

    PointerArray directionalLights_;
    PointerArray localLights_;
    PointerArray selectedLights_;

    // Shadows.
    int32_t shadowsSupported_ = 0;
    int32_t casterCount_ = 0;
    RecordArray<ShadowCaster> casters_;
    float* volumeVertices_ = nullptr;  // max vertices x float[3]
    uint8_t* edgeFlags_ = nullptr;     // max indices bytes
    uint8_t* faceFlags_ = nullptr;     // max indices / 3 bytes
    uint16_t* vertexMarks_ = nullptr;  // max vertices
    float* transformed_ = nullptr;     // max vertices x float[3]
    int32_t maxVertices_ = 0;
    int32_t maxEdges_ = 0;
    int32_t maxTriangles_ = 0;
    bool casterTooLargeLogged_ = false;
    bool missingMaterialLogged_ = false;

    int32_t peakVertices_ = 0;
    int32_t peakIndices_ = 0;
    int32_t primitiveCounter_ = 0;

    // The balancing entry: inserted first into every opaque batch with the mean material id of the
    // previous one, so that ids arriving in order do not make the tree a list. Never drawn.
    int32_t keySum_ = 0;
    MaterialDefinition balancingMaterial_{};
    RenderMesh balancingMesh_{};
    QueuedMesh balancingEntry_{};
};
