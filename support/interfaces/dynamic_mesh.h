// A mesh handed out by the graphics engine (gfxCreateMesh) whose vertex and index buffers the caller
// fills and then draws or queues every frame. Positions are camera-relative; a rotation's rows are
// the mesh frame's axes in world coordinates. Operations in slot order; the deleting destructor is
// the last slot.
#pragma once

#include "support/interfaces/render_mesh.h"

class DynamicMesh {
public:
    // The address of the mesh record: the owner fills the buffers and sets the material, kind and
    // flags there. A buffer that could not be had is null and its count 0.
    virtual void meshGetRecord(RenderMesh** out) = 0;
    // The bounding sphere from the vertices.
    virtual void meshUpdateBounds() = 0;
    virtual void meshSetPosition(const float pos[3]) = 0;
    virtual void meshSetRotation(const float m[9]) = 0;
    virtual void meshDrawAt(const float pos[3], const float m[9]) = 0;
    virtual void meshDrawAtPosition(const float pos[3]) = 0;
    // Registers the mesh for this frame's drawing (after a visibility test when its flags ask).
    virtual void meshDraw() = 0;
    virtual void meshQueueTestedAt(const float pos[3], const float m[9]) = 0;
    virtual void meshQueueTestedAtPosition(const float pos[3]) = 0;
    // Into the render queue when the current camera's depth range holds its bounding sphere.
    virtual void meshQueueTested() = 0;
    virtual void meshQueueAt(const float pos[3], const float m[9]) = 0;
    virtual void meshQueueAtPosition(const float pos[3]) = 0;
    // Into the render queue without a test.
    virtual void meshQueue() = 0;
    virtual ~DynamicMesh() = default;
};
