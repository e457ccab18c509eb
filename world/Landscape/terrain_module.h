// The terrain engine's module object, registered as TER by the Landscape module: the terrain list,
// the loaded terrain with its queries and line tests, and the start and end of a terrain for a
// flight. Entered from the game thread only; it takes no lock.
#pragma once

#include <cstdint>

#include "support/interfaces/ter.h"
#include "world/Landscape/terrain_list.h"
#include "world/Landscape/terrain_state.h"
#include "world/Landscape/terrain_view.h"

class GfxInterface;

// The [TerrainMesh] budgets and thresholds and the two HeightOffset values of the data file.
struct TerrainMeshSettings {
    float TextureThreshold = 0.0f;
    float LowDetailMeshThreshold = 0.0f;
    float MedDetailMeshThreshold = 0.0f;
    int16_t TileToHeightGridRatio = 0;
    int32_t RenderMeshVertexCount = 0;
    int32_t RenderMeshIndexCount = 0;
    int32_t SolidObjectVertexCount = 0;
    int32_t SolidObjectIndexCount = 0;
    int32_t AlphaObjectVertexCount = 0;
    int32_t AlphaObjectIndexCount = 0;
    float nonTexturedHeightOffset = -10.0f;  // [NonTexturedMesh] HeightOffset
    float texturedHeightOffset = -5.0f;      // [TexturedMesh] HeightOffset
};

// The highest DetailLevel a flight may ask for (relief grids of 2^7 cells per tile edge).
inline constexpr int32_t kMaxDetailLevel = 4;
// The largest detail window side (tiles on each side of the camera's tile) that is kept.
inline constexpr int32_t kMaxDetailMeshSize = 1000;

class TerrainModule final : public TerInterface {
public:
    // Module start: terrain folder ".\", the noise table from the random-number service seeded 0,
    // window origins -1, nothing selected or loaded.
    void start();
    // Module exit: the terrain unloaded, the list freed, the selected terrain's catalog closed.
    void stop();

    void terLoadTerrainList() override;
    void terFreeTerrainList() override;
    void terSetTerrainFolder(const char* path) override;
    int32_t terGetNumTerrains() override;
    const char* terGetTerrainFullName(int32_t index) override;
    const char* terGetTerrainName(int32_t index) override;
    int32_t terFindTerrain(const char* name) override;
    int32_t terIsDogfightOnly(int32_t index) override;
    int32_t terSelectTerrain(const char* name) override;
    int32_t terGetTerrainFilePath(char* buffer, int32_t size) override;
    int32_t terGetCurrentTerrain(TerrainEntry** out) override;
    int32_t terInitTerrainSystem(const TerrainDetailSettings* settings) override;
    void terCloseTerrain() override;
    float terGetHeight(double x, double y) override;
    float terGetGridHeight(double x, double y) override;
    float terGetSurfaceHeight(double x, double y) override;
    float terGetTileValue(double x, double y) override;
    void terGetNormal(double x, double y, float out[3]) override;
    void terGetSurfaceMatrix(double x, double y, float out[9]) override;
    void terUpdateView() override { view_.updateView(); }
    void terRender() override { view_.render(); }
    // Tile objects already placed stay as they are; the flag is cleared by the next detail pass.
    void terRequestMeshRefresh() override { view_.requestRefresh(); }
    void terRenderVisibleArea() override { view_.renderVisibleArea(); }
    float terGetWidth() override { return state_.width; }
    float terGetLength() override { return state_.length; }
    int32_t terGetHeightFieldWidth() override { return state_.heights.width; }
    int32_t terGetHeightFieldLength() override { return state_.heights.length; }
    double terGetHeightFieldSpacing() override { return state_.heights.spacing; }
    int32_t terGetTileFieldWidth() override { return state_.tiles.width; }
    int32_t terGetTileFieldLength() override { return state_.tiles.length; }
    double terGetTileSize() override { return state_.tiles.tileSize; }
    int32_t terIntersectLine(const double p0[3], const double p1[3], TerrainLineResult* out) override;
    int32_t terLineOfSight(const double p0[3], const double p1[3]) override;
    int32_t terIsWater(double x, double y) override;
    float terGetHeightAlias(double x, double y) override { return terGetHeight(x, y); }
    int32_t terLoadTerrainData(const char* name, int32_t withTextures) override;
    void terUnloadTerrain() override;
    void terSaveTerrainFields(const char* fileName) override;
    // Field creation and editing for terrain tools (terrain_editing.h). A field changed marks the
    // terrain loaded and unsets the window; the extent stays until the next load, and a started
    // terrain's relief is dropped (its per-tile ranges belong to the old tiles), so the queries use
    // the bare fields until the terrain starts again.
    int32_t terCreateTerrainFields(float width, float length, float spacing, float heightScale,
                                   float frequency) override;
    void terRebuildHeightField() override;
    uint16_t* terEditHeightField(int32_t width, int32_t length, float spacing, float detailScale,
                                 const uint16_t* samples) override;
    uint16_t* terGetHeightFieldData() override { return state_.heights.samples; }
    TileRecord* terEditTileField(int32_t width, int32_t length, float tileSize,
                                 const TileRecord* tiles) override;
    TileRecord* terGetTileFieldData() override { return state_.tiles.tiles; }
    int32_t terGetNumTerrainTextures() override { return state_.textures.count(); }

    // For tests and tools without an interface manager: a graphics engine that flight starts and
    // loads use instead of acquiring GFX (null: acquire it again). Only between flights.
    void useGraphics(GfxInterface* gfx) { boundGfx_ = gfx; }

    // For tests and benchmarks of this module.
    const TerrainState& state() const { return state_; }
    const TerrainMeshSettings& meshSettings() const { return mesh_; }
    const TerrainDetailSettings& detailSettings() const { return settings_; }
    const TerrainList& list() const { return list_; }
    const TerrainView& view() const { return view_; }
    bool loaded() const { return loaded_; }
    // Detail window: 2n + 1 cells on a side and (2n + 1)^2 cells for n = DetailMeshSize > 0.
    int32_t detailWindowSide() const { return detailWindowSide_; }
    int32_t detailCellCount() const { return detailCellCount_; }

private:
    // The data file's [TerrainMesh], [NonTexturedMesh] and [TexturedMesh] keys.
    void readMeshSettings(IniFile* data);
    int loadFields(IniFile* data, const char* name, int32_t withTextures);
    // After a field was created or replaced: loaded, the window unset, the relief dropped.
    void fieldsChanged();
    // The graphics engine a load or an unload uses: the flight's, else the one given by
    // useGraphics; null without either (textures are then skipped).
    GfxInterface* currentGraphics() { return gfx_ ? gfx_ : boundGfx_; }

    TerrainList list_;
    TerrainState state_;
    TerrainMeshSettings mesh_;
    TerrainDetailSettings settings_{};
    GfxInterface* gfx_ = nullptr;  // acquired by terInitTerrainSystem, released by terCloseTerrain
    GfxInterface* boundGfx_ = nullptr;
    TerrainView view_;
    bool loaded_ = false;
    int32_t detailWindowSide_ = 0;
    int32_t detailCellCount_ = 0;
    // Where the terrain meshes follow the camera: unset (-1) until the first view update.
    int32_t windowOrigin_ = -1;
    int32_t windowSampleIndex_ = -1;
    int32_t overlaySampleIndex_ = -1;
};
