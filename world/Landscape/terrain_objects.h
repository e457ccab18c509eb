// The tile objects of a detail cell: the trees, sheds and fences of the tile's texture (its TOD
// file) placed on the tile, turned with the tile and standing on its surface, in two meshes of
// their own (solid and alpha-blended). Which objects of the list stand on a tile is drawn from a
// generator seeded with the tile's index, so a tile always shows the same objects.
#pragma once

#include <cstdint>

class DynamicMesh;
class GfxInterface;
struct TerrainState;

enum TileObjectFlag : int32_t {
    kObjectsSolid = 1,  // the solid mesh has content
    kObjectsAlpha = 2,  // the alpha mesh has content
};

// The mode word of the object meshes: tested at their position and when drawn.
inline constexpr uint16_t kTileObjectMeshFlags = 3;

struct TileObjectHolder {
    float tileSize = 0.0f;
    // Solid vertices, solid indices, alpha vertices, alpha indices.
    int32_t capacity[4] = {0, 0, 0, 0};
    DynamicMesh* solid = nullptr;
    DynamicMesh* alpha = nullptr;
    int32_t flags = 0;       // TileObjectFlag bits
    int32_t tileIndex = -1;  // the tile the objects were placed on, -1 none
};

// The two meshes with the capacities given (each held to the engine's 16-bit counts; a mesh whose
// capacities are not both above 0 is not made). False when no mesh could be made.
bool tileObjectsCreate(TileObjectHolder& holder, GfxInterface* gfx, float tileSize,
                       const int32_t capacity[4]);
void tileObjectsFree(TileObjectHolder& holder, GfxInterface* gfx);
// Empties both meshes and places the objects of the tile at (column, row); the tile is then the
// holder's even when none of its objects stand on it.
void tileObjectsPlace(TileObjectHolder& holder, const TerrainState& state, int32_t column, int32_t row,
                      GfxInterface* gfx);
// Forgets the tile: nothing is drawn until the objects are placed again.
void tileObjectsDrop(TileObjectHolder& holder);
// Draws the meshes that have content at the tile's origin relative to the camera.
void tileObjectsDraw(const TileObjectHolder& holder, const float position[3]);

// The next value of the placement generator (32-bit wrap).
uint32_t tileObjectSeedStep(uint32_t seed);
// Whether an object of the chance given stands, for the generator's value.
bool tileObjectChosen(uint32_t seed, int32_t chance);
// A tile-local point turned by the tile's orientation (0 .. 3) within a tile of the size given.
void turnTilePoint(int32_t orientation, float tileSize, float x, float y, float* outX, float* outY);
