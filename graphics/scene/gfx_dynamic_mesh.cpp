/*
 * Holds a mesh record with its own buffers and a pose, and submits it for drawing. The caller
 * fills the buffers through the record, and the bounds should be updated afterwards, because the
 * camera tests use the record's sphere. meshDraw hands the object to the engine's draw lists after
 * an optional visibility test. The meshQueue family passes the record and pose to the render
 * queue, with or without a depth test. The At variants store the pose first and then run the plain
 * call, so the pose stays for later calls. Camera, engine and queue come from the shared module
 * state at each call.
 */
#include "graphics/scene/gfx_dynamic_mesh.h"

#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/scene/engine_calls.h"
#include "graphics/scene/mesh_render_queue.h"
#include "graphics/scene/render_mesh.h"
#include "support/interfaces/camera.h"
#include "support/module_globals.h"

namespace {

// The record's counts are 16-bit.
constexpr int kMaxRecordCount = 32767;

}  // namespace

GfxDynamicMesh* dynamicMeshCreate(int vertexCount, int indexCount, int vertexFormat) {
    return new GfxDynamicMesh(vertexCount, indexCount, vertexFormat);
}

GfxDynamicMesh::GfxDynamicMesh(int vertexCount, int indexCount, int vertexFormat) {
    mesh_.kind = kMeshKindIndexed;
    mesh_.vertexFormat = static_cast<int16_t>(vertexFormat);
    mesh_.flags = kMeshTestWhenDrawn;
    // Checked before the casts below: 40000 stored in 16 bits would turn into -25536. One count
    // too large leaves out both buffers.
    if (vertexCount > kMaxRecordCount || indexCount > kMaxRecordCount) {
        dbgPrint("...dynamic mesh of %d vertices and %d indices is too large, no buffers!", vertexCount,
                 indexCount);
        return;
    }
    if (vertexCount > 0) {
        const size_t bytes = static_cast<size_t>(vertexSizeForFormat(vertexCount, vertexFormat));
        mesh_.vertices = modAlloc(bytes);
        if (mesh_.vertices != nullptr) {
            std::memset(mesh_.vertices, 0, bytes);
            // Set only once the buffer exists, so the record never claims vertices that it does
            // not have.
            mesh_.vertexCount = static_cast<int16_t>(vertexCount);
        } else {
            dbgPrint("...unable to allocate vertex buffer of %d vertices!", vertexCount);
        }
    }
    if (indexCount > 0) {
        mesh_.indices = static_cast<uint16_t*>(modAlloc(sizeof(uint16_t) * static_cast<size_t>(indexCount)));
        if (mesh_.indices != nullptr) {
            std::memset(mesh_.indices, 0, sizeof(uint16_t) * static_cast<size_t>(indexCount));
            mesh_.indexCount = static_cast<int16_t>(indexCount);
            // A line takes 2 indices and a triangle 3: 12 indices make 6 lines or 4 triangles, and
            // a remainder is dropped (7 indices give 2 triangles).
            mesh_.primitiveCount =
                static_cast<int16_t>(vertexFormat == kVertexLine ? indexCount / 2 : indexCount / 3);
        } else {
            dbgPrint("...unable to allocate index buffer of %d indices!", indexCount);
        }
    }
}

// The record and both buffers end with the object, so pointers got through meshGetRecord must not
// be used afterwards.
GfxDynamicMesh::~GfxDynamicMesh() {
    modFree(mesh_.vertices);
    modFree(mesh_.indices);
}

// Gives a pointer to the live record, not a copy; what the caller writes there is what gets drawn.
void GfxDynamicMesh::meshGetRecord(RenderMesh** out) {
    if (out != nullptr) *out = &mesh_;
}

void GfxDynamicMesh::meshUpdateBounds() { meshComputeSphere(&mesh_); }

// A null position keeps the previous one, so meshDrawAt may be given only the part that changes.
void GfxDynamicMesh::meshSetPosition(const float pos[3]) {
    if (pos != nullptr) std::memcpy(position_, pos, sizeof position_);
}

void GfxDynamicMesh::meshSetRotation(const float m[9]) {
    if (m != nullptr) std::memcpy(rotation_, m, sizeof rotation_);
}

void GfxDynamicMesh::meshDrawAt(const float pos[3], const float m[9]) {
    meshSetPosition(pos);
    meshSetRotation(m);
    meshDraw();
}

void GfxDynamicMesh::meshDrawAtPosition(const float pos[3]) {
    meshSetPosition(pos);
    meshDraw();
}

void GfxDynamicMesh::meshDraw() {
    GfxModuleState& state = gfxModuleState();
    // The constructor sets this flag. While it is set, a missing camera means that nothing is
    // drawn; with it cleared, the mesh is submitted without needing a camera.
    if (mesh_.flags & kMeshTestWhenDrawn) {
        CameraObject* camera = state.camera;
        if (camera == nullptr) return;
        // With kMeshTestAtPosition the sphere is tested by position alone and the rotation is left
        // out.
        const int visible = (mesh_.flags & kMeshTestAtPosition)
                                ? camera->cameraSphereVisibleAt(mesh_.sphere, position_)
                                : camera->cameraSphereVisible(mesh_.sphere, position_, rotation_);
        if (!visible) return;
    }
    // The last argument is the masked flag, so early is any nonzero value and not necessarily 1.
    if (state.engine != nullptr) state.engine->engineAddDrawMesh(this, mesh_.flags & kMeshDrawEarly);
}

void GfxDynamicMesh::meshQueueTestedAt(const float pos[3], const float m[9]) {
    meshSetPosition(pos);
    meshSetRotation(m);
    meshQueueTested();
}

void GfxDynamicMesh::meshQueueTestedAtPosition(const float pos[3]) {
    meshSetPosition(pos);
    meshQueueTested();
}

// Tests depth whatever kMeshTestWhenDrawn says, unlike meshDraw, and queues nothing when there is
// no camera.
void GfxDynamicMesh::meshQueueTested() {
    CameraObject* camera = gfxModuleState().camera;
    if (camera == nullptr) return;
    const int inDepth = (mesh_.flags & kMeshTestAtPosition)
                            ? camera->cameraSphereInDepthAt(mesh_.sphere, position_)
                            : camera->cameraSphereInDepth(mesh_.sphere, position_, rotation_);
    if (inDepth) meshQueue();
}

void GfxDynamicMesh::meshQueueAt(const float pos[3], const float m[9]) {
    meshSetPosition(pos);
    meshSetRotation(m);
    meshQueue();
}

void GfxDynamicMesh::meshQueueAtPosition(const float pos[3]) {
    meshSetPosition(pos);
    meshQueue();
}

// No camera test here: the caller has decided already. Without a queue the call does nothing.
void GfxDynamicMesh::meshQueue() {
    if (MeshRenderQueue* queue = gfxModuleState().queue) queue->queueMesh(&mesh_, position_, rotation_, 1);
}
