// The engine's dynamic mesh (gfxCreateMesh): a RenderMesh whose buffers the caller fills, with its
// camera-relative position and rotation; drawn through the engine's mesh draw lists or queued into
// the render queue directly.
#pragma once

#include "support/interfaces/dynamic_mesh.h"
#include "support/module_new.h"

class GfxDynamicMesh final : public DynamicMesh, public ModuleObject {
public:
    // Kind 3, flags 2 (test when drawn), no material. A count of 0 or less leaves its buffer absent;
    // counts beyond the 16-bit fields of the record, and buffers that cannot be had, leave the buffer
    // absent and its count 0 (logged).
    GfxDynamicMesh(int vertexCount, int indexCount, int vertexFormat);
    ~GfxDynamicMesh() override;
    GfxDynamicMesh(const GfxDynamicMesh&) = delete;
    GfxDynamicMesh& operator=(const GfxDynamicMesh&) = delete;

    void meshGetRecord(RenderMesh** out) override;
    void meshUpdateBounds() override;
    void meshSetPosition(const float pos[3]) override;
    void meshSetRotation(const float m[9]) override;
    void meshDrawAt(const float pos[3], const float m[9]) override;
    void meshDrawAtPosition(const float pos[3]) override;
    void meshDraw() override;
    void meshQueueTestedAt(const float pos[3], const float m[9]) override;
    void meshQueueTestedAtPosition(const float pos[3]) override;
    void meshQueueTested() override;
    void meshQueueAt(const float pos[3], const float m[9]) override;
    void meshQueueAtPosition(const float pos[3]) override;
    void meshQueue() override;

    RenderMesh& record() { return mesh_; }
    const float* position() const { return position_; }
    const float* rotation() const { return rotation_; }

private:
    RenderMesh mesh_{};
    float position_[3] = {0, 0, 0};
    float rotation_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// A new dynamic mesh; null when memory is short.
GfxDynamicMesh* dynamicMeshCreate(int vertexCount, int indexCount, int vertexFormat);
