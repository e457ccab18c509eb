/*
 * Backs a mesh record with two vectors owned by the object, so code under test can write vertices
 * and indices through the record and a test can read them back. The constructor ties the record's
 * pointers to that storage, and the bounds are worked out from the record's current count and
 * format, not from the capacities. The draw and queue forms that take a position store it first
 * and then end in one shared counter, so each call adds exactly one.
 */
#include "testing/recording_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/interfaces/render_mesh.h"

namespace testkit {

namespace {

// Bytes per vertex for a format. Callers divide by 4 to step in floats, so each size must stay a
// multiple of 4.
int strideOf(int format) {
    switch (format) {
    case 1: return 32;
    case 2: return 40;
    case 3: return 88;
    case 4: return 36;
    case 5: return 44;
    case 6: return 92;
    case 7: return 28;
    default: return 12;
    }
}

}  // namespace

RecordingMesh::RecordingMesh(int vertexCount, int indexCount, int vertexFormat)
    : vertexCapacity(vertexCount), indexCapacity(indexCount), format(vertexFormat) {
    record.kind = kMeshKindIndexed;
    record.vertexFormat = static_cast<int16_t>(vertexFormat);
    record.flags = kMeshTestWhenDrawn;
    if (vertexCount > 0) {
        // Sized in floats: 10 vertices of format 1 take 10 * 32 / 4 = 80. The record points into
        // this vector, so resizing it later would leave that pointer dangling.
        vertexBytes_.assign(static_cast<size_t>(vertexCount) * strideOf(vertexFormat) / 4, 0.0f);
        record.vertices = vertexBytes_.data();
        record.vertexCount = static_cast<int16_t>(vertexCount);
    }
    if (indexCount > 0) {
        indexBytes_.assign(static_cast<size_t>(indexCount), 0);
        record.indices = indexBytes_.data();
        record.indexCount = static_cast<int16_t>(indexCount);
        record.primitiveCount = static_cast<int16_t>(indexCount / 3);
    }
}

void RecordingMesh::meshGetRecord(RenderMesh** out) {
    if (out != nullptr) *out = &record;
}

void RecordingMesh::meshUpdateBounds() {
    if (record.vertices == nullptr || record.vertexCount <= 0) return;
    const int stride = strideOf(record.vertexFormat) / 4;
    const float* v = static_cast<const float*>(record.vertices);
    float lo[3] = {v[0], v[1], v[2]}, hi[3] = {v[0], v[1], v[2]};
    for (int i = 1; i < record.vertexCount; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[i * stride + k]);
            hi[k] = std::max(hi[k], v[i * stride + k]);
        }
    // The centre is the middle of the box, and r holds the largest squared distance from it until
    // the root is taken. Vertices at x = 0 and x = 4 give centre 2, r = 4 and radius 2.
    float r = 0.0f;
    for (int k = 0; k < 3; ++k) record.sphere[k] = (lo[k] + hi[k]) * 0.5f;
    for (int i = 0; i < record.vertexCount; ++i) {
        float d = 0.0f;
        for (int k = 0; k < 3; ++k)
            d += (v[i * stride + k] - record.sphere[k]) * (v[i * stride + k] - record.sphere[k]);
        r = std::max(r, d);
    }
    record.sphere[3] = std::sqrt(r);
}

// A null position keeps the earlier one; the draw or queue that passed it is still counted.
void RecordingMesh::meshSetPosition(const float pos[3]) {
    if (pos != nullptr) std::memcpy(position, pos, sizeof position);
}

void RecordingMesh::meshSetRotation(const float*) {}

void RecordingMesh::meshDrawAt(const float pos[3], const float*) { meshDrawAtPosition(pos); }

void RecordingMesh::meshDrawAtPosition(const float pos[3]) {
    meshSetPosition(pos);
    meshDraw();
}

void RecordingMesh::meshDraw() { ++draws; }

void RecordingMesh::meshQueueTestedAt(const float pos[3], const float*) { meshQueueAtPosition(pos); }

void RecordingMesh::meshQueueTestedAtPosition(const float pos[3]) { meshQueueAtPosition(pos); }

void RecordingMesh::meshQueueTested() { meshQueue(); }

void RecordingMesh::meshQueueAt(const float pos[3], const float*) { meshQueueAtPosition(pos); }

void RecordingMesh::meshQueueAtPosition(const float pos[3]) {
    meshSetPosition(pos);
    meshQueue();
}

void RecordingMesh::meshQueue() { ++queues; }

}  // namespace testkit
