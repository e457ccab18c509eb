// The per-texture batches that merge many small terrain meshes into one draw: one batch per terrain
// texture plus an extra one (the noise overlay). A batch is drawn when it is full and at the end
// of a pass. The graphics engine keeps a drawn mesh by address until the frame's meshes are
// rendered, so a batch drawn twice in a frame moves on to a further mesh of its own rather than
// refill the one already handed over; those meshes are made as they are first needed and kept
// until the terrain is unloaded.
#pragma once

#include <cstdint>

class DynamicMesh;
class GfxInterface;
struct RenderMesh;

enum BatchMode : int32_t {
    kBatchFar = 1,      // 32-byte vertices
    kBatchWater = 2,    // 32 bytes into 40-byte vertices
    kBatchOverlay = 4,  // 36-byte vertices
};

// How a drawn batch goes to the graphics engine: into this frame's render queue at once (the far
// slice), or into the draw lists that every depth slice queues.
enum BatchTarget : int32_t {
    kBatchToQueue = 0,
    kBatchToDrawList = 1,
};

class TerrainBatches {
public:
    TerrainBatches() = default;
    ~TerrainBatches() = default;
    TerrainBatches(const TerrainBatches&) = delete;
    TerrainBatches& operator=(const TerrainBatches&) = delete;

    // textureCount + 1 batches of the given capacities (held to the engine's 16-bit counts). False
    // when the engine gives no mesh (the set is then empty).
    bool create(GfxInterface* gfx, int32_t textureCount, int32_t vertexCapacity, int32_t indexCapacity);
    void release(GfxInterface* gfx);

    int32_t count() const { return count_; }
    int32_t extraBatch() const { return count_ - 1; }
    // Every batch starts again from its first mesh, none started.
    void beginFrame();
    // The batch starts again from its first mesh, not started (a batch filled once a frame
    // outside the pass that calls beginFrame).
    void restart(int32_t batch);
    // Appends the mesh's used vertices and indices to the batch. A batch not yet started takes the
    // draw position and the mode. When the counts would reach the capacity: with queueWhenFull the
    // mesh is left out (false); otherwise the batch is drawn first.
    bool add(int32_t batch, const RenderMesh& source, int32_t mode, const float position[3],
             bool queueWhenFull, BatchTarget target);
    // Draws a started batch that has content; it is then empty and not started.
    void draw(int32_t batch, BatchTarget target);
    void drawAll(BatchTarget target);
    // Meshes handed to the engine since beginFrame (tests, statistics).
    int32_t drawsThisFrame() const { return draws_; }

private:
    struct Batch {
        DynamicMesh** meshes = nullptr;  // the chain, from modAlloc
        int32_t meshCount = 0;
        int32_t current = 0;
        int32_t vertices = 0;
        int32_t indices = 0;
        int32_t mode = 0;
        bool started = false;
        float position[3] = {0, 0, 0};
    };
    RenderMesh* currentRecord(Batch& b);

    GfxInterface* gfx_ = nullptr;
    Batch* batches_ = nullptr;
    int32_t count_ = 0;
    int32_t vertexCapacity_ = 0;
    int32_t indexCapacity_ = 0;
    int32_t draws_ = 0;
    bool chainLogged_ = false;
};
