/*
 * Runs a terrain through a flight: the entry selected in the list is loaded into height and tile
 * fields, relief is prepared on them, and the view is built last from the result. Height queries,
 * line tests and field edits are handed to free functions that work on the shared state_, while
 * list_ and view_ look after the catalog and the drawing. An entry must be selected before
 * terInitTerrainSystem, and terCloseTerrain undoes that start. Edits to the fields discard the
 * relief, which comes back only with another start.
 */
#include "world/Landscape/terrain_module.h"

#include <cmath>

#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/line_tests.h"
#include "world/Landscape/relief_setup.h"
#include "world/Landscape/terrain_editing.h"
#include "world/terrainfiles/terrain_fields.h"

void TerrainModule::start() {
    list_.setFolder(nullptr);
    state_.noiseTable.fill(moduleGlobals().rnd);
    windowOrigin_ = windowSampleIndex_ = overlaySampleIndex_ = -1;
    loaded_ = false;
}

// The terrain is closed while the list still stands, which also gives back a graphics engine
// acquired for the flight.
void TerrainModule::stop() {
    terCloseTerrain();
    list_.freeList();
    list_.closeCatalog();
    loaded_ = false;
}

void TerrainModule::terLoadTerrainList() { list_.load(); }

void TerrainModule::terFreeTerrainList() { list_.freeList(); }

void TerrainModule::terSetTerrainFolder(const char* path) { list_.setFolder(path); }

int32_t TerrainModule::terGetNumTerrains() { return list_.count(); }

// The pointer belongs to the list entry, so it must not be used after the list is freed or
// reloaded.
const char* TerrainModule::terGetTerrainFullName(int32_t index) {
    const TerrainEntry* e = list_.entry(index);
    return e ? e->TerrainFullName : nullptr;
}

const char* TerrainModule::terGetTerrainName(int32_t index) {
    const TerrainEntry* e = list_.entry(index);
    return e ? e->name : nullptr;
}

int32_t TerrainModule::terFindTerrain(const char* name) { return list_.find(name); }

// An index without an entry gives 0, the same answer as an entry whose flag is clear.
int32_t TerrainModule::terIsDogfightOnly(int32_t index) {
    const TerrainEntry* e = list_.entry(index);
    return e ? e->DogfightOnly : 0;
}

int32_t TerrainModule::terSelectTerrain(const char* name) { return list_.select(name); }

int32_t TerrainModule::terGetTerrainFilePath(char* buffer, int32_t size) {
    return list_.filePath(buffer, size);
}

int32_t TerrainModule::terGetCurrentTerrain(TerrainEntry** out) {
    // The result is 1 even with nothing selected, so callers have to test the entry for null.
    if (out) *out = list_.current();
    return 1;
}

// Every later step uses what the earlier ones adjusted: the relief works on the loaded fields, and
// the view takes state_, settings_ and mesh_ in their final form. GFX is requested before the
// checks, so even a start that returns 0 may hold it until terCloseTerrain.
int32_t TerrainModule::terInitTerrainSystem(const TerrainDetailSettings* settings) {
    // 1. The graphics engine (its absence only costs the textures) and the flight's settings.
    if (gfx_ == nullptr && boundGfx_ == nullptr) imGet(moduleGlobals().im, "GFX", &gfx_);
    // The old view goes before any check can fail, so a refused start does not leave the previous
    // flight's view standing.
    view_.release();
    if (settings == nullptr) {
        dbgPrint("Landscape: no terrain settings given!");
        return 0;
    }
    // The limits below are applied to this copy; the caller's settings stay as they were passed.
    settings_ = *settings;
    // NaN and both infinities are replaced here; finite values pass unchanged, whatever their
    // size.
    if (!std::isfinite(settings_.HorizonDistance)) settings_.HorizonDistance = 60000.0f;
    if (settings_.DetailLevel > kMaxDetailLevel) {
        // Logged before the value is lowered, so the message shows the level that was asked for.
        dbgPrint("Landscape: DetailLevel %d is above %d, %d used", settings_.DetailLevel, kMaxDetailLevel,
                 kMaxDetailLevel);
        settings_.DetailLevel = kMaxDetailLevel;
    }
    // 2. The current terrain's fields and textures.
    const TerrainEntry* entry = list_.current();
    if (entry == nullptr) {
        dbgPrint("Landscape: no terrain selected!");
        return 0;
    }
    if (!terLoadTerrainData(entry->name, 1)) return 0;
    // 3. Without tile objects nothing is placed.
    if (!state_.textures.hasTileObjects) {
        // Zero budgets reach view_.build through mesh_. The density of 0 also meets the
        // low-density test in step 7, where halving zero changes nothing.
        mesh_.SolidObjectVertexCount = mesh_.SolidObjectIndexCount = 0;
        mesh_.AlphaObjectVertexCount = mesh_.AlphaObjectIndexCount = 0;
        settings_.LandfixtureDensity = 0;
    }
    // 4. The detail window.
    int32_t n = settings_.DetailMeshSize;
    if (n > kMaxDetailMeshSize) n = kMaxDetailMeshSize;
    if (n > 0) {
        // The camera's tile sits in the middle with n tiles on each side: n = 3 gives a side of 7
        // and 49 cells. At the limit of 1000 the side is 2001 and the count 4004001, which still
        // fits in 32 bits.
        detailWindowSide_ = 2 * n + 1;
        detailCellCount_ = detailWindowSide_ * detailWindowSide_;
    } else {
        // Without a detail window the noise texture is switched off as well.
        detailWindowSide_ = detailCellCount_ = 0;
        settings_.NoiseTexture = 0;
    }
    // 5. The window follows the camera from the first view update.
    windowOrigin_ = windowSampleIndex_ = overlaySampleIndex_ = -1;
    // 6. Relief grids, tile kinds, flags, ranges and the line-test step.
    if (!terrainPrepareRelief(state_, reliefSubdivision(settings_.DetailLevel)))
        dbgPrint("Landscape: no memory for the terrain relief, bare ground used");
    // 7. Fewer tile objects at low density.
    if (settings_.LandfixtureDensity <= 1) {
        // Integer division drops the remainder, so a budget of 2001 becomes 1000.
        mesh_.SolidObjectVertexCount /= 2;
        mesh_.SolidObjectIndexCount /= 2;
        mesh_.AlphaObjectVertexCount /= 2;
        mesh_.AlphaObjectIndexCount /= 2;
    }
    // 8. Level rings, far meshes, detail cells and batches (none without a graphics engine).
    if (GfxInterface* gfx = currentGraphics()) view_.build(state_, settings_, mesh_, gfx);
    // Failed relief or a missing graphics engine still counts as a start: the queries work, only
    // with less behind them.
    return 1;
}

void TerrainModule::terCloseTerrain() {
    // Unloading comes first because clearing the textures needs the graphics engine that is
    // released next.
    terUnloadTerrain();
    if (gfx_ != nullptr) imRelease(moduleGlobals().im, "GFX", &gfx_);
    gfx_ = nullptr;
}

float TerrainModule::terGetHeight(double x, double y) { return terrainBareHeight(state_, x, y); }

float TerrainModule::terGetGridHeight(double x, double y) { return terrainGridHeight(state_, x, y); }

float TerrainModule::terGetSurfaceHeight(double x, double y) { return terrainSurfaceHeight(state_, x, y); }

float TerrainModule::terGetTileValue(double x, double y) { return terrainTileValue(state_, x, y); }

void TerrainModule::terGetNormal(double x, double y, float out[3]) {
    if (out) terrainNormal(state_, x, y, out);
}

void TerrainModule::terGetSurfaceMatrix(double x, double y, float out[9]) {
    if (out) terrainSurfaceMatrix(state_, x, y, out);
}

int32_t TerrainModule::terIntersectLine(const double p0[3], const double p1[3], TerrainLineResult* out) {
    // A missing end point counts as no hit, and out is then left unwritten.
    if (p0 == nullptr || p1 == nullptr) return 0;
    return terrainIntersectLine(state_, p0, p1, out);
}

int32_t TerrainModule::terLineOfSight(const double p0[3], const double p1[3]) {
    if (p0 == nullptr || p1 == nullptr) return 0;
    return terrainLineOfSight(state_, p0, p1);
}

int32_t TerrainModule::terIsWater(double x, double y) { return terrainIsWater(state_, x, y); }

void TerrainModule::terUnloadTerrain() {
    // The view was built from the state freed below, so it is released before the relief, fields
    // and textures.
    view_.release();
    terrainFreeRelief(state_);
    freeHeightField(&state_.heights);
    freeTileField(&state_.tiles);
    state_.textures.clear(currentGraphics());
    state_.width = state_.length = 0.0f;
    loaded_ = false;
}

void TerrainModule::terSaveTerrainFields(const char* fileName) {
    writeTerrainFields(fileName, state_.heights, state_.tiles);
}

void TerrainModule::fieldsChanged() {
    loaded_ = true;
    windowOrigin_ = windowSampleIndex_ = overlaySampleIndex_ = -1;
    // Tested first because fields can be edited on a terrain that was loaded or created but never
    // started.
    if (state_.reliefReady) terrainFreeRelief(state_);
}

int32_t TerrainModule::terCreateTerrainFields(float width, float length, float spacing, float heightScale,
                                              float frequency) {
    if (!terrainGenerateHeightField(state_.heights, state_.noiseTable, width, length, spacing, heightScale,
                                    frequency))
        return 0;
    // Tiles are generated from the new heights, so the height field must come first. If only the
    // tiles fail, the heights have still changed: fieldsChanged runs and the result is 0.
    const bool tiles = terrainGenerateTileField(state_.tiles, state_.heights, moduleGlobals().rnd);
    fieldsChanged();
    return tiles ? 1 : 0;
}

void TerrainModule::terRebuildHeightField() {
    if (state_.heights.samples == nullptr) return;
    terrainRefineHeightField(state_.heights);
    fieldsChanged();
}

uint16_t* TerrainModule::terEditHeightField(int32_t width, int32_t length, float spacing, float detailScale,
                                            const uint16_t* samples) {
    uint16_t* block = terrainReplaceHeightField(state_.heights, width, length, spacing, detailScale, samples);
    // On null the loaded flag, the window and the relief are left alone.
    if (block != nullptr) fieldsChanged();
    return block;
}

TileRecord* TerrainModule::terEditTileField(int32_t width, int32_t length, float tileSize,
                                            const TileRecord* tiles) {
    TileRecord* block = terrainReplaceTileField(state_.tiles, width, length, tileSize, tiles);
    if (block != nullptr) fieldsChanged();
    return block;
}
