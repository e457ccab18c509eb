// The terrain's drawing state for a flight: the level rings around the camera's tile, the far
// meshes of every offset within the horizon, the detail window that follows the camera, the
// per-texture batches, the noise overlay under a low camera, the tile objects next to the camera,
// and the passes that draw them each frame (terUpdateView, terRender) and the
// flat map of the tiles (terRenderVisibleArea).
#pragma once

#include <cstdint>

#include "world/Landscape/terrain_batches.h"
#include "world/Landscape/terrain_meshes.h"
#include "world/Landscape/terrain_overlay.h"

class CameraObject;
class GfxInterface;
struct TerrainState;
struct TerrainDetailSettings;
struct TerrainMeshSettings;

class TerrainView {
public:
    TerrainView() = default;
    ~TerrainView() = default;
    TerrainView(const TerrainView&) = delete;
    TerrainView& operator=(const TerrainView&) = delete;

    // Level rings, far meshes, detail cells and batches for a started terrain. Logs the mesh
    // counts. False when nothing could be built (the terrain is then not drawn).
    bool build(const TerrainState& state, const TerrainDetailSettings& settings,
               const TerrainMeshSettings& mesh, GfxInterface* gfx);
    // Every mesh, cell and batch given back; the window unset.
    void release();

    void updateView();
    void render();
    void renderVisibleArea();
    void requestRefresh() { refreshRequested_ = true; }

    // For tests and benchmarks.
    int32_t levelAt(int32_t dx, int32_t dy) const;
    int32_t edgeFlagsAt(int32_t dx, int32_t dy) const;
    int32_t reach() const { return reach_; }
    int32_t farMeshCount() const { return farCount_; }
    int32_t levelOneCount() const { return levelOneCount_; }
    int32_t ringMeshCount() const { return ringCount_; }
    const FarMesh* farMesh(int32_t i) const { return i >= 0 && i < farCount_ ? &far_[i] : nullptr; }
    int32_t detailCellCount() const { return cellCount_; }
    const DetailCell* detailCell(int32_t i) const { return i >= 0 && i < cellCount_ ? &cells_[i] : nullptr; }
    bool detailActive() const { return detailActive_; }
    bool octantCulling() const { return octantCulling_; }
    int32_t farDrawCount() const { return drawCount_; }
    // Heights filled since build (far meshes and detail cells).
    int32_t farFills() const { return farFills_; }
    int32_t cellFills() const { return cellFills_; }
    const TerrainBatches& batches() const { return batches_; }
    const NoiseOverlay& overlay() const { return overlay_; }
    // Frames the overlay was added to the extra batch since build, and the meshes added last.
    int32_t overlayFrames() const { return overlayFrames_; }
    int32_t overlayMeshesAdded() const { return overlayAdded_; }
    // Tile-object placements since build.
    int32_t objectPlacements() const { return objectPlacements_; }
    int32_t windowColumn() const { return originColumn_; }
    int32_t windowRow() const { return originRow_; }

private:
    void buildLevels(float horizon, float tileSize, int32_t n, const TerrainMeshSettings& mesh);
    bool buildFarMeshes(CameraObject* camera);
    bool buildDetailCells(const TerrainMeshSettings& mesh);
    void classify(CameraObject* camera);
    void shiftWindow(int32_t deltaX, int32_t deltaY);
    void detailPass(CameraObject* camera);
    bool farVisible(FarMesh& far, CameraObject* camera, bool useOctants);
    void overlayPass(const double camera[3], float aboveGround);
    void objectsPass();

    MeshContext context_;
    TerrainBatches batches_;
    const TerrainState* state_ = nullptr;
    GfxInterface* gfx_ = nullptr;
    int32_t detailSize_ = 0;  // n, tiles of detail window on each side
    int32_t waterEffect_ = 0;
    int32_t objectDensity_ = 0;
    int32_t sampleRatio_ = 0;

    // Level map of the offsets |dx|, |dy| <= reach_.
    int32_t reach_ = 0;
    int8_t* levels_ = nullptr;
    uint8_t* edges_ = nullptr;

    FarMesh* far_ = nullptr;
    int32_t farCount_ = 0;       // levels 1 to 4 and the fallback meshes
    int32_t levelOneCount_ = 0;  // the first of the list
    int32_t ringCount_ = 0;      // levels 1 to 4
    int32_t drawCount_ = 0;      // far meshes the next terRender considers
    bool classesPending_ = false;

    DetailCell* cells_ = nullptr;
    int32_t cellCount_ = 0;
    uint8_t* occupied_ = nullptr;
    float* scratch_ = nullptr;
    float morphNear_ = 0, morphFar_ = 0, morphSkip_ = 0;

    int32_t originColumn_ = -1;
    int32_t originRow_ = -1;
    int32_t originTile_ = -1;
    float cameraOffset_[3] = {0, 0, 0};
    bool detailActive_ = false;
    bool octantCulling_ = true;
    bool refreshRequested_ = false;
    bool centresPending_ = true;
    int32_t farFills_ = 0;
    int32_t cellFills_ = 0;

    NoiseOverlay overlay_;
    int32_t overlayColumn_ = 0;  // the overlay's sample cell, unset until its first fill
    int32_t overlayRow_ = 0;
    int32_t overlayFrames_ = 0;
    int32_t overlayAdded_ = 0;
    int32_t objectPlacements_ = 0;
};
