/*
 * Fills a detail cell's solid and alpha meshes with the objects of one tile. A holder is created
 * once with fixed capacities, then placed again for each new tile, drawn, and finally freed.
 * Placing empties both meshes, walks the texture's two object lists with one generator seeded by
 * the tile index, and copies the chosen objects in, turned and raised to the ground. The holder's
 * flags link placing to drawing: a mesh is drawn only while its bit is set.
 */
#include "world/Landscape/terrain_objects.h"

#include <algorithm>

#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/render_mesh.h"
#include "support/material.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/terrain_meshes.h"
#include "world/Landscape/terrain_state.h"

namespace {

// Only the counts are reset; the buffers keep their size and old contents, which the next
// placement overwrites.
void emptyMesh(DynamicMesh* mesh) {
    if (RenderMesh* r = meshRecordOf(mesh)) r->vertexCount = r->indexCount = r->primitiveCount = 0;
}

// Appends the object to the mesh when its vertices and indices leave the counts strictly below
// the capacities; false (nothing added) otherwise.
bool placeObject(RenderMesh& mesh, int32_t vertexCapacity, int32_t indexCapacity, const TileObject& object,
                 int32_t orientation, float tileSize, double originX, double originY,
                 const TerrainState& state) {
    const int32_t base = mesh.vertexCount;
    if (object.vertexCount < 0 || object.indexCount < 0 || object.vertices == nullptr ||
        (object.indexCount > 0 && object.indices == nullptr))
        return false;
    // The comparison is strict: with a vertex capacity of 100 and 90 in use, an object of 9
    // vertices fits and one of 10 is refused. Both limits are tested before anything is written,
    // so a refusal leaves the mesh unchanged.
    if (base + object.vertexCount >= vertexCapacity || mesh.indexCount + object.indexCount >= indexCapacity)
        return false;
    float ax = 0.0f, ay = 0.0f;
    turnTilePoint(orientation, tileSize, object.anchorX, object.anchorY, &ax, &ay);
    // Height is sampled once, at the turned anchor, and added to every vertex. The object
    // therefore keeps its shape on a slope instead of bending with the ground.
    const float ground = terrainSurfaceHeight(state, originX + ax, originY + ay);
    TerrainVertex* out = static_cast<TerrainVertex*>(mesh.vertices) + base;
    for (int32_t i = 0; i < object.vertexCount; ++i) {
        const TileObjectVertex& v = object.vertices[i];
        TerrainVertex& w = out[i];
        turnTilePoint(orientation, tileSize, v.x, v.y, &w.x, &w.y);
        w.z = v.z + ground;
        // Normals take the same quarter turns as turnTilePoint but without the tileSize offset,
        // since they are directions. The two switches must be changed together or the lighting
        // will not match the shape.
        switch (orientation & 3) {
        case 0: w.nx = v.nx, w.ny = v.ny; break;
        case 1: w.nx = v.ny, w.ny = -v.nx; break;
        case 2: w.nx = -v.nx, w.ny = -v.ny; break;
        default: w.nx = -v.ny, w.ny = v.nx; break;
        }
        w.nz = v.nz;
        w.u = v.u;
        w.v = v.v;
    }
    // The object's indices count from its own first vertex, so base is added: with 90 vertices
    // already present, index 2 becomes 92.
    uint16_t* indices = mesh.indices + mesh.indexCount;
    for (int32_t i = 0; i < object.indexCount; ++i)
        indices[i] = static_cast<uint16_t>(object.indices[i] + base);
    // The narrowing holds because tileObjectsCreate clamps the capacities and the counts stay
    // below them.
    mesh.vertexCount = static_cast<int16_t>(base + object.vertexCount);
    mesh.indexCount = static_cast<int16_t>(mesh.indexCount + object.indexCount);
    mesh.primitiveCount =
        static_cast<int16_t>(mesh.primitiveCount + std::max<int16_t>(object.triangleCount, 0));
    return true;
}

}  // namespace

// Unsigned arithmetic makes the overflow wrap in a defined way, so a tile index gives the same
// sequence on every run.
uint32_t tileObjectSeedStep(uint32_t seed) { return seed * 1103515235u + 12345u; }

bool tileObjectChosen(uint32_t seed, int32_t chance) {
    // The draw comes from the upper 16 bits and is compared inclusively. Seed 1 steps to
    // 1103527590, whose upper half is 16838, so the draw is 38 and an object with chance 38 or
    // more stands.
    return chance >= 100 || static_cast<int32_t>((seed >> 16) % 100u) <= chance;
}

void turnTilePoint(int32_t orientation, float tileSize, float x, float y, float* outX, float* outY) {
    // Only the low two bits count, so 5 turns like 1. With a tile size of 100, the point (10, 20)
    // goes to (20, 90) for orientation 1, (90, 80) for 2 and (80, 10) for 3.
    switch (orientation & 3) {
    case 0: *outX = x, *outY = y; break;
    case 1: *outX = y, *outY = tileSize - x; break;
    case 2: *outX = tileSize - x, *outY = tileSize - y; break;
    default: *outX = tileSize - y, *outY = x; break;
    }
}

bool tileObjectsCreate(TileObjectHolder& holder, GfxInterface* gfx, float tileSize,
                       const int32_t capacity[4]) {
    // This overwrites both mesh pointers without releasing them, so a holder in use must go
    // through tileObjectsFree first.
    holder = TileObjectHolder{};
    holder.tileSize = tileSize;
    for (int i = 0; i < 4; ++i) holder.capacity[i] = std::clamp(capacity[i], 0, kMaxMeshCount);
    if (gfx == nullptr) return false;
    if (holder.capacity[0] > 0 && holder.capacity[1] > 0)
        holder.solid = gfx->gfxCreateMesh(holder.capacity[0], holder.capacity[1], 1);
    if (holder.capacity[2] > 0 && holder.capacity[3] > 0)
        holder.alpha = gfx->gfxCreateMesh(holder.capacity[2], holder.capacity[3], 1);
    for (DynamicMesh* mesh : {holder.solid, holder.alpha})
        if (RenderMesh* r = meshRecordOf(mesh)) {
            r->flags = kTileObjectMeshFlags;
            r->vertexCount = r->indexCount = r->primitiveCount = 0;
        }
    return holder.solid != nullptr || holder.alpha != nullptr;
}

void tileObjectsFree(TileObjectHolder& holder, GfxInterface* gfx) {
    for (DynamicMesh** mesh : {&holder.solid, &holder.alpha}) {
        if (*mesh != nullptr && gfx != nullptr) gfx->gfxReleaseMesh(mesh);
        *mesh = nullptr;
    }
    holder.flags = 0;
    holder.tileIndex = -1;
}

// The meshes stay allocated for the next tile; clearing the flags is enough to stop the drawing.
void tileObjectsDrop(TileObjectHolder& holder) {
    holder.flags = 0;
    holder.tileIndex = -1;
}

void tileObjectsPlace(TileObjectHolder& holder, const TerrainState& state, int32_t column, int32_t row,
                      GfxInterface* gfx) {
    // Emptying comes before the checks, so a position outside the field or a tile without a
    // texture leaves nothing to draw.
    emptyMesh(holder.solid);
    emptyMesh(holder.alpha);
    holder.flags = 0;
    holder.tileIndex = -1;
    const TileField& tiles = state.tiles;
    if (tiles.tiles == nullptr || column < 0 || row < 0 || column >= tiles.width || row >= tiles.length)
        return;
    // Tiles are stored row by row: in a field 64 wide, column 3 of row 2 is index 131.
    const int32_t index = row * tiles.width + column;
    holder.tileIndex = index;
    const TileRecord& tile = tiles.tiles[index];
    TerrainTexture* texture = state.textures.at(tile.texture);
    if (texture == nullptr) return;
    const double originX = column * tiles.tileSize, originY = row * tiles.tileSize;
    struct Kind {
        TileObjectArray& objects;
        DynamicMesh* mesh;
        int32_t vertexCapacity, indexCapacity;
        MaterialDefinition& material;
        int32_t flag;
    } kinds[2] = {
        {texture->solidObjects, holder.solid, holder.capacity[0], holder.capacity[1], texture->solidMaterial,
         kObjectsSolid},
        {texture->alphaObjects, holder.alpha, holder.capacity[2], holder.capacity[3], texture->alphaMaterial,
         kObjectsAlpha},
    };
    // The generator runs over both lists whether or not a mesh is there, so that a tile's alpha
    // objects do not depend on its solid mesh.
    uint32_t seed = static_cast<uint32_t>(index);
    for (Kind& kind : kinds) {
        RenderMesh* record = meshRecordOf(kind.mesh);
        const bool usable = record != nullptr && record->vertices != nullptr && record->indices != nullptr;
        for (int32_t i = 0; i < kind.objects.count(); ++i) {
            // The step comes before any test, so an object that is skipped still uses up its draw
            // and those after it keep theirs.
            seed = tileObjectSeedStep(seed);
            const TileObject* object = kind.objects.record(i);
            if (!usable || object == nullptr || !tileObjectChosen(seed, object->chance)) continue;
            // The result is not needed: when an object does not fit, a smaller one later in the
            // list still may.
            placeObject(*record, kind.vertexCapacity, kind.indexCapacity, *object, tile.orientation,
                        holder.tileSize, originX, originY, state);
        }
        if (!usable || record->vertexCount == 0) continue;
        if (gfx != nullptr && kind.material.materialId < 0) gfx->gfxRegisterMaterial(&kind.material);
        // The mesh points at the material inside the texture, so the texture must outlive any
        // drawing of this mesh.
        record->material = &kind.material;
        kind.mesh->meshUpdateBounds();
        // Scaled after the bounds update so that the fresh value is enlarged, 50 becoming 55.
        record->sphere[3] *= 1.1f;
        record->flags = kTileObjectMeshFlags;
        holder.flags |= kind.flag;
    }
}

void tileObjectsDraw(const TileObjectHolder& holder, const float position[3]) {
    if ((holder.flags & kObjectsSolid) && holder.solid != nullptr) holder.solid->meshDrawAtPosition(position);
    if ((holder.flags & kObjectsAlpha) && holder.alpha != nullptr) holder.alpha->meshDrawAtPosition(position);
}
