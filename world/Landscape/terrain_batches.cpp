/*
 * Merges small meshes into larger ones and hands these to the graphics engine. create gives each
 * batch a chain of mesh pointers; add copies vertices and indices into the chain's current mesh,
 * and draw writes the final counts, passes that mesh on and steps along the chain. beginFrame
 * rewinds the chains, so it belongs after the previous frame's rendering and before the first add.
 * Content still pending at the end of a pass reaches the engine only through draw or drawAll.
 */
#include "world/Landscape/terrain_batches.h"

#include <algorithm>
#include <cstring>

#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/render_mesh.h"
#include "support/module_globals.h"
#include "world/Landscape/terrain_meshes.h"

namespace {

// A batch drawn more often than this in one frame leaves the rest out.
constexpr int32_t kMaxChain = 64;
constexpr float kBatchRadius = 60000.0f;

int32_t strideOf(int32_t mode) { return mode == kBatchWater ? 40 : mode == kBatchOverlay ? 36 : 32; }

DynamicMesh* makeBatchMesh(GfxInterface* gfx, int32_t vertices, int32_t indices) {
    DynamicMesh* mesh = gfx->gfxCreateMesh(vertices, indices, 2);
    RenderMesh* r = meshRecordOf(mesh);
    if (r == nullptr || r->vertices == nullptr || r->indices == nullptr) {
        if (mesh != nullptr) gfx->gfxReleaseMesh(&mesh);
        return nullptr;
    }
    r->flags = kTerrainMeshFlags;
    r->sphere[0] = r->sphere[1] = r->sphere[2] = 0.0f;
    // One fixed sphere about the mesh origin stands for whatever gets merged, so add never has to
    // recompute it.
    r->sphere[3] = kBatchRadius;
    r->vertexCount = r->indexCount = r->primitiveCount = 0;
    return mesh;
}

}  // namespace

bool TerrainBatches::create(GfxInterface* gfx, int32_t textureCount, int32_t vertexCapacity,
                            int32_t indexCapacity) {
    release(gfx);
    if (gfx == nullptr || textureCount < 0) return false;
    vertexCapacity_ = std::clamp(vertexCapacity, 0, kMaxMeshCount);
    indexCapacity_ = std::clamp(indexCapacity, 0, kMaxMeshCount);
    if (vertexCapacity_ < 3 || indexCapacity_ < 3) return false;
    const int32_t count = textureCount + 1;
    batches_ = static_cast<Batch*>(modAlloc(sizeof(Batch) * size_t(count)));
    if (batches_ == nullptr) return false;
    gfx_ = gfx;
    count_ = count;
    for (int32_t i = 0; i < count; ++i) {
        // modAlloc hands back raw memory, so the member defaults, the null chain pointer included,
        // need a placement new.
        new (&batches_[i]) Batch();
        batches_[i].meshes = static_cast<DynamicMesh**>(modAlloc(sizeof(DynamicMesh*) * kMaxChain));
        // A batch left without a chain does not fail create: currentRecord returns null for it and
        // add then refuses its meshes. A missing first mesh is tried again there.
        if (batches_[i].meshes == nullptr) continue;
        std::memset(batches_[i].meshes, 0, sizeof(DynamicMesh*) * kMaxChain);
        batches_[i].meshes[0] = makeBatchMesh(gfx, vertexCapacity_, indexCapacity_);
        batches_[i].meshCount = batches_[i].meshes[0] != nullptr ? 1 : 0;
    }
    return true;
}

void TerrainBatches::release(GfxInterface* gfx) {
    for (int32_t i = 0; i < count_; ++i) {
        Batch& b = batches_[i];
        for (int32_t k = 0; k < b.meshCount; ++k)
            if (gfx != nullptr && b.meshes[k] != nullptr) gfx->gfxReleaseMesh(&b.meshes[k]);
        modFree(b.meshes);
    }
    modFree(batches_);
    batches_ = nullptr;
    count_ = 0;
    gfx_ = nullptr;
}

void TerrainBatches::beginFrame() {
    for (int32_t i = 0; i < count_; ++i) {
        batches_[i].current = 0;
        batches_[i].started = false;
        batches_[i].vertices = batches_[i].indices = 0;
    }
    draws_ = 0;
}

void TerrainBatches::restart(int32_t batch) {
    if (batch < 0 || batch >= count_) return;
    batches_[batch].current = 0;
    batches_[batch].started = false;
    batches_[batch].vertices = batches_[batch].indices = 0;
}

RenderMesh* TerrainBatches::currentRecord(Batch& b) {
    if (b.meshes == nullptr || b.current >= kMaxChain) return nullptr;
    if (b.current >= b.meshCount) {
        // With current equal to meshCount the chain is one mesh short and grows by one. meshCount
        // rises only on success, which lets the next add try again.
        b.meshes[b.meshCount] = makeBatchMesh(gfx_, vertexCapacity_, indexCapacity_);
        if (b.meshes[b.meshCount] == nullptr) return nullptr;
        ++b.meshCount;
    }
    return meshRecordOf(b.meshes[b.current]);
}

bool TerrainBatches::add(int32_t batch, const RenderMesh& source, int32_t mode, const float position[3],
                         bool queueWhenFull, BatchTarget target) {
    if (batch < 0 || batch >= count_ || source.vertices == nullptr || source.indices == nullptr ||
        source.vertexCount <= 0 || source.indexCount <= 0)
        return false;
    Batch& b = batches_[batch];
    if (!b.started) {
        b.started = true;
        b.vertices = b.indices = 0;
        b.mode = mode;
        std::memcpy(b.position, position, sizeof b.position);
    }
    // Reaching the capacity counts as full: with room for 100 vertices and 60 held, a mesh of 40
    // already triggers the draw, so at most 99 are used.
    if (b.vertices + source.vertexCount >= vertexCapacity_ ||
        b.indices + source.indexCount >= indexCapacity_) {
        if (queueWhenFull) return false;
        draw(batch, target);
        // draw left the batch not started, so the incoming mesh's mode and position open the next
        // one.
        b.started = true;
        b.mode = mode;
        std::memcpy(b.position, position, sizeof b.position);
        if (source.vertexCount >= vertexCapacity_ || source.indexCount >= indexCapacity_) return false;
    }
    RenderMesh* r = currentRecord(b);
    if (r == nullptr) {
        if (!chainLogged_)
            dbgPrint("Landscape: terrain batch %d drawn too often in one frame, the rest left out", batch);
        chainLogged_ = true;
        return false;
    }
    // Each added mesh overwrites the material, so one batch must be fed meshes of one material.
    r->material = source.material;
    r->vertexFormat = static_cast<int16_t>(b.mode == kBatchFar ? 1 : b.mode == kBatchWater ? 2 : 4);
    const int32_t stride = strideOf(b.mode);
    const int32_t sourceStride = mode == kBatchOverlay ? 36 : 32;
    uint8_t* out = static_cast<uint8_t*>(r->vertices) + size_t(b.vertices) * size_t(stride);
    const uint8_t* in = static_cast<const uint8_t*>(source.vertices);
    // The strides can differ, hence a copy per vertex: in a water batch 32 bytes go into each
    // 40-byte slot, whose last 8 bytes keep what the buffer held.
    for (int32_t i = 0; i < source.vertexCount; ++i)
        std::memcpy(out + size_t(i) * size_t(stride), in + size_t(i) * size_t(sourceStride),
                    size_t(std::min(stride, sourceStride)));
    // Indices are rebased onto the vertices already there: behind 100 held vertices, source index
    // 3 becomes 103.
    for (int32_t i = 0; i < source.indexCount; ++i)
        r->indices[b.indices + i] = static_cast<uint16_t>(source.indices[i] + b.vertices);
    b.vertices += source.vertexCount;
    b.indices += source.indexCount;
    return true;
}

void TerrainBatches::draw(int32_t batch, BatchTarget target) {
    if (batch < 0 || batch >= count_) return;
    Batch& b = batches_[batch];
    if (b.started && b.vertices > 0 && b.current < b.meshCount) {
        DynamicMesh* mesh = b.meshes[b.current];
        RenderMesh* r = meshRecordOf(mesh);
        // The fill level lives in the batch until now; 36 indices give 12 triangles.
        r->vertexCount = static_cast<int16_t>(b.vertices);
        r->indexCount = static_cast<int16_t>(b.indices);
        r->primitiveCount = static_cast<int16_t>(b.indices / 3);
        if (target == kBatchToQueue)
            mesh->meshQueueAtPosition(b.position);
        else
            mesh->meshDrawAtPosition(b.position);
        ++b.current;
        ++draws_;
    }
    b.started = false;
    b.vertices = b.indices = 0;
}

void TerrainBatches::drawAll(BatchTarget target) {
    for (int32_t i = 0; i < count_; ++i) draw(i, target);
}
