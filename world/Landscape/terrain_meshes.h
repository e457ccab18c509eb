// The meshes the terrain is drawn from: the quad builders that fill a mesh cell by cell (with the
// midpoints that close the cracks toward finer neighbours), the far meshes of one tile offset each
// at a level of detail, and the detail cells that carry the full relief and morph toward the
// coarse shape with distance. Positions are relative to the tile a mesh belongs to (detail cells)
// or to the window origin, the corner of the camera's tile (far meshes).
#pragma once

#include <cstdint>

#include "world/Landscape/terrain_objects.h"

class DynamicMesh;
class GfxInterface;
struct RenderMesh;
struct TerrainState;
struct TerrainTexture;
struct TileRecord;

// Vertices of the far and detail meshes and of the tile objects (32 bytes), and of the noise
// overlay (36 bytes).
struct TerrainVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(TerrainVertex) == 32);

struct OverlayVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};
static_assert(sizeof(OverlayVertex) == 36);

// Edges of a cell (or tile) whose neighbour is finer; a midpoint closes the crack.
enum TerrainEdge : int32_t {
    kEdgeLowX = 1,
    kEdgeHighX = 2,
    kEdgeHighY = 4,
    kEdgeLowY = 8,
};

// The mode word of the terrain's meshes: tested at their position without a rotation, drawn before
// the models.
inline constexpr uint16_t kTerrainMeshFlags = 5;
// The graphics engine keeps 16-bit counts in a mesh record.
inline constexpr int32_t kMaxMeshCount = 32767;

// A mesh being filled: its record's buffers, their capacities and what is used so far.
struct MeshFill {
    RenderMesh* record = nullptr;
    int32_t vertexCapacity = 0;
    int32_t indexCapacity = 0;
    int32_t vertices = 0;
    int32_t indices = 0;
    // For a regular grid of cells: the vertex index of every grid point (side + 1 squared), -1 for
    // none yet; null: vertices are shared by a search of the mesh's vertices.
    int32_t* gridVertices = nullptr;
    int32_t gridSide = 0;
    float gridOrigin[2] = {0, 0};
    float gridStep = 0;
};

// The record of a mesh with room for the counts given, or null. The counts must not exceed
// kMaxMeshCount.
RenderMesh* meshRecordOf(DynamicMesh* mesh);
// Adds a square cell with lower corner (a, b), edge d, texture origin (tu, tv) and step s, with
// midpoints on the flagged edges (kEdgeLowX before kEdgeHighX, kEdgeLowY before kEdgeHighY). A vertex
// within 1.1920929e-7 of one already in the mesh is shared. Vertices get z 0 and an up normal.
// False (nothing added) when the mesh has no room.
bool addQuad(MeshFill& fill, float a, float b, float d, float tu, float tv, float s, int32_t flags);
// Writes the counts into the record, sets the bounds from the vertices, enlarges the radius by 1.1
// and sets the mode word.
void finishMesh(DynamicMesh* mesh, MeshFill& fill, uint16_t flags);

// Texture coordinates turned by a tile's orientation (0 .. 3).
void orientTexture(int32_t orientation, float u, float v, float* outU, float* outV);

// One tile offset from the camera's tile, drawn at one level of detail (1 coarsest .. 4).
struct FarMesh {
    int16_t directionClass = -1;  // the camera's octant of the offset's direction, -1 none
    int16_t dx = 0;
    int16_t dy = 0;
    int8_t level = 0;
    uint8_t state = 0;   // FarMeshState bits
    bool drawn = false;  // in this frame's draw pass (for the water pass)
    float centreHeight = 0.0f;
    const TerrainTexture* texture = nullptr;  // of the tile under it at this window position
    DynamicMesh* mesh = nullptr;
    DynamicMesh* water = nullptr;  // shares the mesh's buffers; null without WaterEffect
    RenderMesh* record = nullptr;
    RenderMesh* waterRecord = nullptr;
    int16_t* sampleOffsets = nullptr;  // per vertex: sample column and row from the window origin
    float* baseTexture = nullptr;      // per vertex: u, v over the tile
};

enum FarMeshState : uint8_t {
    kFarHeightsFilled = 0x01,
    kFarRangeComputed = 0x02,
    kFarOutside = 0x10,
};

// What the far meshes and detail cells read of the terrain and of the flight.
struct MeshContext {
    const TerrainState* state = nullptr;
    GfxInterface* gfx = nullptr;
    float tileSize = 0.0f;
    float texturedHeightOffset = -5.0f;
    float nonTexturedHeightOffset = -10.0f;
    bool waterEffect = false;
    bool morphing = false;
    int32_t subdivision = 1;  // N, relief cells per tile edge
};

// Cells per tile edge of a far mesh of a level (1, 1, 2, 4 for levels 1 to 4).
int32_t farMeshCells(int32_t level);
// Builds the mesh of a far mesh whose level, offsets and direction class are set; edge flags only
// below level 4. False when the graphics engine gives no mesh or no memory.
bool farMeshBuild(FarMesh& far, int32_t edgeFlags, const MeshContext& context);
// Frees the meshes and blocks of a far mesh.
void farMeshFree(FarMesh& far, GfxInterface* gfx);
// The tile under the far mesh at the window origin (column, row); false (and marked outside) when
// it lies beyond the tile field. Sets the texture and the centre height of its bounds.
bool farMeshPlace(FarMesh& far, int32_t originColumn, int32_t originRow, const MeshContext& context);
// Heights, normals, texture coordinates and material for the window origin's tile.
void farMeshFill(FarMesh& far, int32_t originColumn, int32_t originRow, int32_t sampleRatio,
                 const MeshContext& context);

// Morph values of a detail-cell vertex: the bare (coarse) and the relief (fine) height and normal.
struct MorphVertex {
    float coarseZ;
    float coarseNormal[3];
    float fineZ;
    float fineNormal[3];
};

// One tile offset of the detail window.
struct DetailCell {
    int16_t dx = 0;
    int16_t dy = 0;
    uint8_t state = 0;  // DetailCellState bits
    bool morphActive = false;
    bool allFine = false;
    bool visible = false;  // passed this frame's sphere test
    float centreHeight = 0.0f;
    float offset[3] = {0, 0, 0};  // the cell's origin relative to the camera
    const TerrainTexture* texture = nullptr;
    int32_t tileIndex = -1;
    DynamicMesh* mesh = nullptr;
    DynamicMesh* water = nullptr;
    RenderMesh* record = nullptr;
    RenderMesh* waterRecord = nullptr;
    MorphVertex* morph = nullptr;
    int32_t* gridIndex = nullptr;  // per vertex: its relief-grid point
    uint8_t* border = nullptr;     // per vertex: on the tile's border
    float* baseTexture = nullptr;  // per vertex: u, v over the tile
    // Tile objects placed on the cell's tile (no meshes without object density).
    TileObjectHolder objects;
};

enum DetailCellState : uint8_t {
    kCellHeightsFilled = 0x01,
    kCellCentreComputed = 0x02,
};

// Builds a detail cell's mesh (N x N plain cells of the tile), its water mesh with WaterEffect and
// its tile-object meshes (solid vertices, indices, alpha vertices, indices) when the capacities are
// above 0. False when a mesh or block is missing.
bool detailCellBuild(DetailCell& cell, const MeshContext& context, const int32_t objectCapacity[4]);
void detailCellFree(DetailCell& cell, GfxInterface* gfx);
// Fills the cell's heights for the tile at (column, row); scratch holds (N + 3)^2 floats twice.
void detailCellFill(DetailCell& cell, int32_t column, int32_t row, const MeshContext& context,
                    float* scratch);
// Sets the vertices between fine and coarse by their distance from the camera.
void detailCellMorph(DetailCell& cell, float nearSquared, float farSquared, float skipSquared);
