/*
 * Builds and refreshes the ground meshes, in two families: far meshes, which sample the height
 * field coarsely, and detail cells, which add relief and blend it away with distance. Building
 * fixes the x, y layout and per-vertex lookup tables once, through addQuad and finishMesh; filling
 * then rewrites heights, normals, texture coordinates and materials for whichever tile the mesh
 * now covers. A far mesh has to be placed before it is filled, and a detail cell filled before it
 * is morphed. Water meshes own no geometry: their records borrow the land mesh's buffers and must
 * be released before it.
 */
#include "world/Landscape/terrain_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/render_mesh.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/relief.h"
#include "world/Landscape/terrain_state.h"

namespace {

// Serves as the tolerance for sharing a vertex and as the shortest length normalise accepts. From
// 2 upward neighbouring floats lie farther apart than this, so for most coordinates the sharing
// test amounts to equality.
constexpr float kShareDistance = 1.1920929e-7f;

TerrainVertex* vertexAt(const MeshFill& fill, int32_t i) {
    return static_cast<TerrainVertex*>(fill.record->vertices) + i;
}

// The index of a vertex at (x, y), added when the mesh has none there; -1 when full.
int32_t vertexFor(MeshFill& fill, float x, float y, float u, float v) {
    int32_t* slot = nullptr;
    // With a lookup grid the vertex is found by rounding to the nearest grid point, without a
    // search. This suits only cells without edge flags: a midpoint lies half a step off and would
    // be rounded onto a corner.
    if (fill.gridVertices != nullptr) {
        const float gx = (x - fill.gridOrigin[0]) / fill.gridStep,
                    gy = (y - fill.gridOrigin[1]) / fill.gridStep;
        const int32_t c = static_cast<int32_t>(std::lround(std::clamp(gx, 0.0f, float(fill.gridSide))));
        const int32_t r = static_cast<int32_t>(std::lround(std::clamp(gy, 0.0f, float(fill.gridSide))));
        slot = &fill.gridVertices[r * (fill.gridSide + 1) + c];
        if (*slot >= 0) return *slot;
    } else {
        for (int32_t i = 0; i < fill.vertices; ++i) {
            const TerrainVertex* p = vertexAt(fill, i);
            if (std::fabs(p->x - x) <= kShareDistance && std::fabs(p->y - y) <= kShareDistance) return i;
        }
    }
    // A full mesh is reported before anything is written, and the grid slot stays -1.
    if (fill.vertices >= fill.vertexCapacity) return -1;
    TerrainVertex* p = vertexAt(fill, fill.vertices);
    *p = TerrainVertex{x, y, 0.0f, 0.0f, 0.0f, 1.0f, u, v};
    // Recorded so that the next cell touching this grid point reuses the vertex.
    if (slot != nullptr) *slot = fill.vertices;
    return fill.vertices++;
}

// The triangles of a cell by its edge flags, as corner letters: A B C D the corners, M and N the
// midpoints (M the first of two).
const char* trianglesOf(int32_t flags) {
    // Two flags at most, one per axis, reach this table; addQuad removes the rest. Six letters
    // make two triangles, and each midpoint adds one, giving 9 or 12. Every triangle runs
    // counterclockwise seen from above (x to the right, y up), and a changed string has to keep
    // that winding.
    switch (flags) {
    case kEdgeLowX:
    case kEdgeHighX:
    case kEdgeHighY:
    case kEdgeLowY:
        return flags == kEdgeLowX    ? "MDCMCBMAD"
               : flags == kEdgeHighX ? "MBAMCBMAD"
               : flags == kEdgeHighY ? "MADMBAMDC"
                                     : "MCBMBAMDC";
    case kEdgeLowX | kEdgeHighY: return "MDNMADNDCNBM";
    case kEdgeLowX | kEdgeLowY: return "NCMMCBNDCMAN";
    case kEdgeHighX | kEdgeHighY: return "NAMNBAMADMCN";
    case kEdgeHighX | kEdgeLowY: return "MBNMCBNBANDM";
    default: return "DBADCB";
    }
}

// A vector too short to divide by is left as it is, which avoids a division by zero.
void normalise(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length < kShareDistance) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// A material whose id is already 0 or more is skipped, so this can run at every fill.
void registerMaterial(GfxInterface* gfx, MaterialDefinition* material) {
    if (gfx != nullptr && material != nullptr && material->materialId < 0) gfx->gfxRegisterMaterial(material);
}

// The shared water mesh: the land mesh's record with the water material.
void shareRecord(RenderMesh* water, const RenderMesh* land, MaterialDefinition* material) {
    if (water == nullptr || land == nullptr) return;
    *water = *land;
    // The copy brought the land material along, so it is replaced after the copy, not before.
    water->material = material;
}

// A mesh record takes its tile texture's land material, and the shared water record its water one.
void applyTileMaterials(GfxInterface* gfx, const TerrainTexture* texture, RenderMesh* land,
                        RenderMesh* water) {
    // The records keep pointers into the texture record, so that record has to outlive their use.
    MaterialDefinition* normal = const_cast<MaterialDefinition*>(&texture->normal);
    registerMaterial(gfx, normal);
    land->material = normal;
    if (water != nullptr) {
        MaterialDefinition* material = const_cast<MaterialDefinition*>(&texture->water);
        registerMaterial(gfx, material);
        // The whole record is copied again, so the water mesh also picks up the land mesh's
        // current counts, bounds and flags.
        shareRecord(water, land, material);
    }
}

// A water mesh's record points at its land mesh's buffers: cleared before the engine frees it.
void releaseShared(GfxInterface* gfx, DynamicMesh** water, RenderMesh* record) {
    if (*water == nullptr) return;
    if (record != nullptr) {
        record->vertices = nullptr;
        record->indices = nullptr;
        record->faceNormals = nullptr;
        record->vertexCount = record->indexCount = record->primitiveCount = 0;
    }
    if (gfx != nullptr) gfx->gfxReleaseMesh(water);
    *water = nullptr;
}

// The water mesh of a land mesh, when the terrain draws water: an empty engine mesh whose record
// shares the land mesh's buffers (releaseShared gives it back).
void createShared(const MeshContext& context, const RenderMesh* land, DynamicMesh** water,
                  RenderMesh** record) {
    // The land record has to be finished by now, since its counts, bounds and flags are copied.
    // The water material stays null until applyTileMaterials supplies it.
    if (!context.waterEffect) return;
    *water = context.gfx->gfxCreateMesh(0, 0, 1);
    *record = meshRecordOf(*water);
    shareRecord(*record, land, nullptr);
}

// Normal of the bare height field at a sample, with neighbours held inside the field.
void sampleNormal(const HeightField& h, int32_t c, int32_t r, float out[3]) {
    out[0] = out[1] = 0.0f;
    out[2] = 1.0f;
    // The first and last rows have no neighbour on one side, so they keep the straight-up normal.
    // Columns are handled differently: the missing neighbour is replaced by the sample itself.
    if (r < 1 || r >= h.length - 1 || h.samples == nullptr) return;
    const uint16_t* s = h.samples;
    const int32_t w = h.width;
    const int32_t left = std::max(c - 1, 0), right = std::min(c + 1, w - 1);
    out[0] = float(s[r * w + left]) - float(s[r * w + right]);
    out[1] = float(s[(r - 1) * w + c]) - float(s[(r + 1) * w + c]);
    // Across a border column the difference spans one spacing instead of two.
    out[0] *= 2.0f / float(std::max(right - left, 1));
    // Matches a difference taken over two spacings. With spacing 100, a left sample 50 higher than
    // the right one gives (50, 0, 200) before scaling.
    out[2] = float(2.0 * h.spacing);
    normalise(out);
}

// Clamped before the cast, because converting an out-of-range double is undefined: 40000 becomes
// 32767.
int16_t clampInt16(double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }

}  // namespace

// A null mesh gives a null record, so callers test the record alone to catch a failed creation.
RenderMesh* meshRecordOf(DynamicMesh* mesh) {
    RenderMesh* record = nullptr;
    if (mesh != nullptr) mesh->meshGetRecord(&record);
    return record;
}

bool addQuad(MeshFill& fill, float a, float b, float d, float tu, float tv, float s, int32_t flags) {
    if (fill.record == nullptr || fill.record->vertices == nullptr || fill.record->indices == nullptr)
        return false;
    // Opposite flags cannot both hold, because the triangle table has no entry for them; the low
    // edge wins. LowX with HighX is handled as LowX.
    if (flags & kEdgeLowX) flags &= ~kEdgeHighX;
    if (flags & kEdgeLowY) flags &= ~kEdgeHighY;
    flags &= kEdgeLowX | kEdgeHighX | kEdgeHighY | kEdgeLowY;
    auto at = [&](float x, float y) {
        // Texture coordinates advance by s across the cell, so a midpoint gets the value halfway:
        // with tu 0.5 and s 0.25 it is 0.625.
        return vertexFor(fill, x, y, tu + (x - a) / d * s, tv + (y - b) / d * s);
    };
    const float h = d * 0.5f;
    int32_t corner[6] = {at(a, b), at(a, b + d), at(a + d, b + d), at(a + d, b), -1, -1};
    // The midpoints in the table's order: with two flags the x edge's midpoint comes first.
    int32_t m = 4;
    if (flags & kEdgeLowX) corner[m++] = at(a, b + h);
    if (flags & kEdgeHighX) corner[m++] = at(a + d, b + h);
    if (flags & kEdgeHighY) corner[m++] = at(a + h, b + d);
    if (flags & kEdgeLowY) corner[m++] = at(a + h, b);
    // Indices are written only after every vertex has been found or added, so a full vertex buffer
    // never leaves a triangle with a bad index.
    for (int i = 0; i < m; ++i)
        if (corner[i] < 0) return false;
    const char* order = trianglesOf(flags);
    const int32_t count = static_cast<int32_t>(std::strlen(order));
    if (fill.indices + count > fill.indexCapacity) return false;
    for (int32_t i = 0; i < count; ++i) {
        const char c = order[i];
        // Anything but A, B, C, D or M counts as N, slot 5. N occurs only in the two-flag strings,
        // where that slot has been filled.
        const int32_t slot = c == 'A' ? 0 : c == 'B' ? 1 : c == 'C' ? 2 : c == 'D' ? 3 : c == 'M' ? 4 : 5;
        fill.record->indices[fill.indices++] = static_cast<uint16_t>(corner[slot]);
    }
    return true;
}

void finishMesh(DynamicMesh* mesh, MeshFill& fill, uint16_t flags) {
    if (mesh == nullptr || fill.record == nullptr) return;
    // The record holds 16-bit signed counts, so neither the vertices nor the indices may exceed
    // 32767.
    fill.record->vertexCount = static_cast<int16_t>(fill.vertices);
    fill.record->indexCount = static_cast<int16_t>(fill.indices);
    fill.record->primitiveCount = static_cast<int16_t>(fill.indices / 3);
    // The bounds need the vertex count written above. Both builders call this while every z is
    // still 0, so the sphere starts out centred on a flat mesh.
    mesh->meshUpdateBounds();
    fill.record->sphere[3] *= 1.1f;
    fill.record->flags = flags;
}

// Only the two low bits count, so orientation 5 acts as 1. For u 0.25 and v 0.1 the results are
// (0.25, 0.9), (0.9, 0.75), (0.75, 0.1) and (0.1, 0.25) for orientations 0 to 3.
void orientTexture(int32_t orientation, float u, float v, float* outU, float* outV) {
    switch (orientation & 3) {
    case 0: *outU = u, *outV = 1.0f - v; break;
    case 1: *outU = 1.0f - v, *outV = 1.0f - u; break;
    case 2: *outU = 1.0f - u, *outV = v; break;
    default: *outU = v, *outV = u; break;
    }
}

// Level 3 gives 1 << 1 = 2 cells and level 4 gives 1 << 2 = 4; higher levels are held at 4, and
// lower ones have a single cell.
int32_t farMeshCells(int32_t level) { return level >= 3 ? 1 << (std::min(level, 4) - 2) : 1; }

// Expects an empty far mesh, since its pointers are overwritten. When it returns false, whatever
// was already created stays in the struct for farMeshFree to release.
bool farMeshBuild(FarMesh& far, int32_t edgeFlags, const MeshContext& context) {
    if (context.gfx == nullptr || context.state == nullptr) return false;
    if (far.level > 4) far.level = 4;
    const int32_t e = farMeshCells(far.level);
    const int32_t flags = far.level >= 4 ? 0 : edgeFlags & 0xF;
    // Counts axes, not edges: the buffers have room for one flagged edge per axis.
    const int32_t flagged =
        ((flags & (kEdgeLowX | kEdgeHighX)) ? 1 : 0) + ((flags & (kEdgeLowY | kEdgeHighY)) ? 1 : 0);
    // Each flagged edge adds a midpoint, and with it one triangle, per cell along it. Level 3 with
    // two flagged edges: 9 + 2 x 2 = 13 vertices and 24 + 3 x 2 x 2 = 36 indices.
    const int32_t vertexCapacity = (e + 1) * (e + 1) + e * flagged;
    const int32_t indexCapacity = 6 * e * e + 3 * e * flagged;
    far.mesh = context.gfx->gfxCreateMesh(vertexCapacity, indexCapacity, 1);
    far.record = meshRecordOf(far.mesh);
    if (far.record == nullptr || far.record->vertices == nullptr || far.record->indices == nullptr)
        return false;
    far.sampleOffsets = static_cast<int16_t*>(modAlloc(sizeof(int16_t) * 2 * size_t(vertexCapacity)));
    far.baseTexture = static_cast<float*>(modAlloc(sizeof(float) * 2 * size_t(vertexCapacity)));
    if (far.sampleOffsets == nullptr || far.baseTexture == nullptr) return false;

    MeshFill fill{far.record, vertexCapacity, indexCapacity};
    const float t = context.tileSize, d = t / float(e), step = 1.0f / float(e);
    // The tile offset is built into the vertex positions, so they are relative to the window
    // origin and stay valid when the window moves by whole tiles.
    const float ox = float(far.dx) * t, oy = float(far.dy) * t;
    // From the tile's corner farthest from the camera's tile toward the nearest one.
    for (int32_t jj = 0; jj < e; ++jj) {
        const int32_t j = far.dy > 0 ? e - 1 - jj : jj;
        for (int32_t ii = 0; ii < e; ++ii) {
            // With dx 2 and four cells the columns run 3, 2, 1, 0; with dx 0 or negative they run
            // 0 to 3.
            const int32_t i = far.dx > 0 ? e - 1 - ii : ii;
            // Only cells that touch a flagged edge of the tile get its midpoint; inner cells stay
            // plain.
            int32_t cellFlags = 0;
            if (i == 0) cellFlags |= flags & kEdgeLowX;
            if (i == e - 1) cellFlags |= flags & kEdgeHighX;
            if (j == 0) cellFlags |= flags & kEdgeLowY;
            if (j == e - 1) cellFlags |= flags & kEdgeHighY;
            if (!addQuad(fill, ox + float(i) * d, oy + float(j) * d, d, float(i) * step, float(j) * step,
                         step, cellFlags))
                return false;
        }
    }
    // Without a usable spacing the factor is 0, and every vertex then reads the sample at the
    // window origin.
    const double inverse = context.state->heights.spacing > 0.0 ? 1.0 / context.state->heights.spacing : 0.0;
    for (int32_t i = 0; i < fill.vertices; ++i) {
        const TerrainVertex* v = vertexAt(fill, i);
        // The small addend absorbs rounding: a vertex at 2.99998 spacings becomes 3.00008 and
        // yields sample 3, where a bare floor would give 2.
        far.sampleOffsets[2 * i] = clampInt16(std::floor(double(v->x) * inverse + 1e-4));
        far.sampleOffsets[2 * i + 1] = clampInt16(std::floor(double(v->y) * inverse + 1e-4));
        far.baseTexture[2 * i] = v->u;
        far.baseTexture[2 * i + 1] = v->v;
    }
    finishMesh(far.mesh, fill, kTerrainMeshFlags);
    // Comes after finishMesh because the water record copies the finished counts and bounds.
    createShared(context, far.record, &far.water, &far.waterRecord);
    return true;
}

void farMeshFree(FarMesh& far, GfxInterface* gfx) {
    // Water goes first: its record still points at the land mesh's buffers, which the land release
    // below gives up.
    releaseShared(gfx, &far.water, far.waterRecord);
    if (far.mesh != nullptr && gfx != nullptr) gfx->gfxReleaseMesh(&far.mesh);
    far.mesh = nullptr;
    far.record = far.waterRecord = nullptr;
    modFree(far.sampleOffsets);
    modFree(far.baseTexture);
    far.sampleOffsets = nullptr;
    far.baseTexture = nullptr;
}

// Has to run before farMeshFill with the same origin. It leaves the texture null for a tile
// outside the field, and farMeshFill relies on that to stop before it indexes the tiles.
bool farMeshPlace(FarMesh& far, int32_t originColumn, int32_t originRow, const MeshContext& context) {
    const TerrainState& s = *context.state;
    const int32_t column = originColumn + far.dx, row = originRow + far.dy;
    // Set before the range test, so a mesh outside the field counts as computed too.
    far.state |= kFarRangeComputed;
    far.texture = nullptr;
    if (column < 0 || row < 0 || column >= s.tiles.width || row >= s.tiles.length ||
        s.tiles.tiles == nullptr) {
        far.state |= kFarOutside;
        return false;
    }
    const int32_t index = row * s.tiles.width + column;
    far.texture = s.textures.at(s.tiles.tiles[index].texture);
    if (far.texture == nullptr || far.record == nullptr) {
        far.state |= kFarOutside;
        return false;
    }
    far.state &= static_cast<uint8_t>(~kFarOutside);
    // The middle of the tile's height range: 300 and 100 give 200. Only the sphere's z moves here;
    // x and y were fixed at build time.
    far.centreHeight = s.ranges ? (s.ranges[index].highest + s.ranges[index].lowest) * 0.5f : 0.0f;
    far.record->sphere[2] = far.centreHeight;
    if (far.waterRecord != nullptr) far.waterRecord->sphere[2] = far.centreHeight;
    return true;
}

void farMeshFill(FarMesh& far, int32_t originColumn, int32_t originRow, int32_t sampleRatio,
                 const MeshContext& context) {
    const TerrainState& s = *context.state;
    const HeightField& h = s.heights;
    if (far.record == nullptr || far.texture == nullptr || h.samples == nullptr) return;
    const int32_t column = originColumn + far.dx, row = originRow + far.dy;
    const int32_t orientation = s.tiles.tiles[row * s.tiles.width + column].orientation;
    // Added to every height: a sample of 120 with an offset of -5 is drawn at 115. Level 1 has its
    // own offset.
    const float offset = far.level == 1 ? context.nonTexturedHeightOffset : context.texturedHeightOffset;
    TerrainVertex* v = static_cast<TerrainVertex*>(far.record->vertices);
    for (int32_t i = 0; i < far.record->vertexCount; ++i) {
        // Tile origin times samples per tile, plus the vertex's own offset: column 3 at ratio 8
        // with offset 4 reads sample 28. The clamp repeats the field's last sample for vertices
        // past its border.
        const int32_t c = std::clamp(originColumn * sampleRatio + far.sampleOffsets[2 * i], 0, h.width - 1);
        const int32_t r = std::clamp(originRow * sampleRatio + far.sampleOffsets[2 * i + 1], 0, h.length - 1);
        v[i].z = float(h.samples[r * h.width + c]) + offset;
        float n[3];
        sampleNormal(h, c, r, n);
        v[i].nx = n[0], v[i].ny = n[1], v[i].nz = n[2];
        const float u = far.baseTexture[2 * i], w = far.baseTexture[2 * i + 1];
        // Level 1 takes the coordinates unturned; the other levels follow the tile's orientation.
        if (far.level == 1)
            v[i].u = u, v[i].v = w;
        else
            orientTexture(orientation, u, w, &v[i].u, &v[i].v);
    }
    applyTileMaterials(context.gfx, far.texture, far.record, far.waterRecord);
    far.state |= kFarHeightsFilled;
}

// Expects an empty cell. On failure the parts made so far stay in it for detailCellFree; only the
// temporary grid is freed here.
bool detailCellBuild(DetailCell& cell, const MeshContext& context, const int32_t objectCapacity[4]) {
    const int32_t n = context.subdivision;
    const int32_t vertexCount = (n + 1) * (n + 1), indexCount = 6 * n * n;
    // The index count sets the limit: 73 cells per edge need 31974 indices and pass, while 74 need
    // 32856 and are refused.
    if (context.gfx == nullptr || n < 1 || vertexCount > kMaxMeshCount || indexCount > kMaxMeshCount)
        return false;
    cell.mesh = context.gfx->gfxCreateMesh(vertexCount, indexCount, 1);
    cell.record = meshRecordOf(cell.mesh);
    if (cell.record == nullptr || cell.record->vertices == nullptr || cell.record->indices == nullptr)
        return false;
    cell.morph = static_cast<MorphVertex*>(modAlloc(sizeof(MorphVertex) * size_t(vertexCount)));
    cell.gridIndex = static_cast<int32_t*>(modAlloc(sizeof(int32_t) * size_t(vertexCount)));
    cell.border = static_cast<uint8_t*>(modAlloc(size_t(vertexCount)));
    cell.baseTexture = static_cast<float*>(modAlloc(sizeof(float) * 2 * size_t(vertexCount)));
    int32_t* grid = static_cast<int32_t*>(modAlloc(sizeof(int32_t) * size_t(vertexCount)));
    if (!cell.morph || !cell.gridIndex || !cell.border || !cell.baseTexture || !grid) {
        modFree(grid);
        return false;
    }
    // -1 marks a grid point without a vertex; zeros would make every corner share vertex 0.
    std::fill(grid, grid + vertexCount, -1);
    MeshFill fill{cell.record, vertexCount, indexCount};
    fill.gridVertices = grid;
    fill.gridSide = n;
    fill.gridStep = context.tileSize / float(n);
    // Blocks of N/4 cells on a side, block after block.
    const int32_t block = std::max(n / 4, 1);
    const float d = context.tileSize / float(n), step = 1.0f / float(n);
    for (int32_t by = 0; by < n; by += block)
        for (int32_t bx = 0; bx < n; bx += block)
            for (int32_t j = by; j < std::min(by + block, n); ++j)
                for (int32_t i = bx; i < std::min(bx + block, n); ++i)
                    addQuad(fill, float(i) * d, float(j) * d, d, float(i) * step, float(j) * step, step, 0);
    modFree(grid);
    // The relief grid has one extra ring of points around the tile, so that border vertices also
    // have neighbours for their normals.
    const int32_t points = n + 3;
    for (int32_t i = 0; i < fill.vertices; ++i) {
        const TerrainVertex* v = vertexAt(fill, i);
        // Adding 0.4 before truncating absorbs rounding, and the 1 skips the outer ring. With N =
        // 16, the vertex at step 3 across and 2 up gets k 4 and j 3, hence point 3 x 19 + 4 = 61.
        const int32_t k = static_cast<int32_t>(v->x * float(n) / context.tileSize + 0.4f) + 1;
        const int32_t j = static_cast<int32_t>(v->y * float(n) / context.tileSize + 0.4f) + 1;
        cell.gridIndex[i] = j * points + k;
        cell.border[i] = (k == 1 || k == n + 1 || j == 1 || j == n + 1) ? 1 : 0;
        cell.baseTexture[2 * i] = v->u;
        cell.baseTexture[2 * i + 1] = v->v;
    }
    finishMesh(cell.mesh, fill, kTerrainMeshFlags);
    createShared(context, cell.record, &cell.water, &cell.waterRecord);
    tileObjectsCreate(cell.objects, context.gfx, context.tileSize, objectCapacity);
    return true;
}

void detailCellFree(DetailCell& cell, GfxInterface* gfx) {
    // The water record is emptied and released while the land buffers it points at still exist.
    releaseShared(gfx, &cell.water, cell.waterRecord);
    if (cell.mesh != nullptr && gfx != nullptr) gfx->gfxReleaseMesh(&cell.mesh);
    cell.mesh = nullptr;
    tileObjectsFree(cell.objects, gfx);
    cell.record = cell.waterRecord = nullptr;
    modFree(cell.morph);
    modFree(cell.gridIndex);
    modFree(cell.border);
    modFree(cell.baseTexture);
    cell.morph = nullptr;
    cell.gridIndex = nullptr;
    cell.border = nullptr;
    cell.baseTexture = nullptr;
}

// Works in two passes: the height grids are computed into scratch, then each vertex picks its
// values through gridIndex. A tile outside the field leaves the cell unchanged, without the filled
// bit.
void detailCellFill(DetailCell& cell, int32_t column, int32_t row, const MeshContext& context,
                    float* scratch) {
    const TerrainState& s = *context.state;
    if (cell.record == nullptr || s.tiles.tiles == nullptr || column < 0 || row < 0 ||
        column >= s.tiles.width || row >= s.tiles.length)
        return;
    const int32_t n = context.subdivision, points = n + 3;
    const double t = context.tileSize, size = t / n;
    const double x0 = column * t, y0 = row * t;
    const int32_t index = row * s.tiles.width + column;
    const TileRecord& tile = s.tiles.tiles[index];
    cell.tileIndex = index;
    cell.texture = s.textures.at(tile.texture);
    float* bare = scratch;
    float* fine = scratch + points * points;
    // The indices start one step before the tile. For column 2, tile size 1000 and N = 10, k = 0
    // reads x 1900 and k = 1 reads x 2000.
    for (int32_t j = 0; j < points; ++j)
        for (int32_t k = 0; k < points; ++k)
            bare[j * points + k] = terrainBareHeight(s, x0 + (k - 1) * size, y0 + (j - 1) * size);

    // The relief of the tile, faded toward neighbours without it; water tiles keep only what rises.
    const ReliefGrid* grid = nullptr;
    // Kind 1 uses the shared noise grid, and kinds from 2 up use map grid kind - 2, so kind 5
    // reads grid 3. Any other kind, or relief that is not ready, leaves the tile bare.
    if (s.reliefReady && tile.reliefKind == 1)
        grid = &s.noiseGrid;
    else if (s.reliefReady && tile.reliefKind >= 2 && tile.reliefKind - 2 < s.mapGridCount)
        grid = &s.mapGrids[tile.reliefKind - 2];
    // Noise is always read in orientation 0, whatever the tile's own turn.
    const int32_t orientation = tile.reliefKind == 1 ? 0 : tile.orientation & 3;
    // A grid made for another subdivision has a different point count and would be indexed
    // wrongly, so it is treated as no relief.
    const float* values = grid != nullptr && grid->points == points ? grid->values[orientation] : nullptr;
    const float* noise = s.noiseGrid.points == points ? s.noiseGrid.values[0] : nullptr;
    const bool water = cell.texture != nullptr && cell.texture->HasWater != 0;
    for (int32_t j = 0; j < points; ++j)
        for (int32_t k = 0; k < points; ++k) {
            const int32_t g = j * points + k;
            float r = values != nullptr ? values[g] : 0.0f;
            if (values != nullptr && tile.neighbourFlags != 0) {
                // Points of the outer ring take the weight of the nearest border: k = 0 would give
                // a negative u and is held at 0, while k = N + 1 is held just below 1.
                const float u = std::clamp(float(k - 1) / float(n), 0.0f, 0.9999999f);
                const float v = std::clamp(float(j - 1) / float(n), 0.0f, 0.9999999f);
                r *= reliefWeight(tile.neighbourFlags, u, v);
                // Flags of 256 and up also mix in noise, with a weight of its own, on top of the
                // faded relief.
                if (tile.neighbourFlags >= 256 && noise != nullptr)
                    r += noise[g] * noiseWeight(tile.neighbourFlags, u, v);
            }
            if (water && r < 0.0f) r = 0.0f;
            fine[g] = bare[g] + r;
        }
    const bool relief = values != nullptr;
    cell.morphActive = relief && context.morphing;
    // Cleared so that the next detailCellMorph call goes through every vertex of the new tile
    // instead of skipping it.
    cell.allFine = false;
    TerrainVertex* vertex = static_cast<TerrainVertex*>(cell.record->vertices);
    // Central differences over two grid steps. The point must not lie on the outer ring; gridIndex
    // guarantees this, since its k and j run from 1 to N + 1.
    auto normalAt = [points, size](const float* h, int32_t g, float out[3]) {
        out[0] = h[g - 1] - h[g + 1];
        out[1] = h[g - points] - h[g + points];
        out[2] = float(2.0 * size);
        normalise(out);
    };
    for (int32_t i = 0; i < cell.record->vertexCount; ++i) {
        const int32_t g = cell.gridIndex[i];
        MorphVertex& m = cell.morph[i];
        m.coarseZ = bare[g];
        normalAt(bare, g, m.coarseNormal);
        m.fineZ = fine[g];
        normalAt(fine, g, m.fineNormal);
        // Border heights are asked for by world position instead of taken from this tile's grid,
        // so two relief tiles that share an edge query the same points along it.
        if (relief && cell.border[i]) m.fineZ = terrainSurfaceHeight(s, x0 + vertex[i].x, y0 + vertex[i].y);
        if (!relief) m.fineZ = m.coarseZ;
        TerrainVertex& v = vertex[i];
        // The cell starts out fully fine; this is its final shape unless detailCellMorph blends
        // it.
        v.z = m.fineZ;
        v.nx = m.fineNormal[0], v.ny = m.fineNormal[1], v.nz = m.fineNormal[2];
        orientTexture(tile.orientation, cell.baseTexture[2 * i], cell.baseTexture[2 * i + 1], &v.u, &v.v);
    }
    if (cell.texture != nullptr) applyTileMaterials(context.gfx, cell.texture, cell.record, cell.waterRecord);
    cell.state |= kCellHeightsFilled;
}

// The cell's offset from the camera must be current. The limits are squared distances, which saves
// a square root per vertex.
void detailCellMorph(DetailCell& cell, float nearSquared, float farSquared, float skipSquared) {
    if (!cell.morphActive || cell.record == nullptr) return;
    const float* o = cell.offset;
    // A cell already all fine and this close is skipped. That holds only if skipSquared is small
    // enough for the whole tile to lie within the near distance.
    if (cell.allFine && o[0] * o[0] + o[1] * o[1] + o[2] * o[2] < skipSquared) return;
    const float span = farSquared - nearSquared;
    // When the limits coincide there is no blend zone: each vertex is either fine or coarse, and
    // the factor goes unused.
    const float inverse = span > 0.0f ? 1.0f / span : 0.0f;
    bool allFine = true;
    TerrainVertex* vertex = static_cast<TerrainVertex*>(cell.record->vertices);
    for (int32_t i = 0; i < cell.record->vertexCount; ++i) {
        const MorphVertex& m = cell.morph[i];
        TerrainVertex& v = vertex[i];
        // Measured with the coarse height, not the current one, so the blend does not depend on
        // its own previous result.
        const float x = o[0] + v.x, y = o[1] + v.y, z = o[2] + m.coarseZ;
        const float r2 = x * x + y * y + z * z;
        // Linear in the squared distance: with limits at 100 and 300, a vertex at 200 gets (40000
        // - 10000) / 80000 = 0.375, not 0.5.
        const float t = r2 <= nearSquared ? 0.0f : r2 >= farSquared ? 1.0f : (r2 - nearSquared) * inverse;
        // One vertex that is even partly coarse keeps the cell from being skipped next time.
        if (t > 0.0f) allFine = false;
        v.z = (1.0f - t) * m.fineZ + t * m.coarseZ;
        v.nx = (1.0f - t) * m.fineNormal[0] + t * m.coarseNormal[0];
        v.ny = (1.0f - t) * m.fineNormal[1] + t * m.coarseNormal[1];
        v.nz = (1.0f - t) * m.fineNormal[2] + t * m.coarseNormal[2];
    }
    cell.allFine = allFine;
}
