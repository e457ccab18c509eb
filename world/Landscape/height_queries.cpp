/*
 * Answers questions about single points of a landscape held in a TerrainState: height, water, tile
 * value, normal and surface matrix. A point is located in two separate grids, by cellOf among the
 * height samples and by terrainLookupTile among the tiles. The bare height comes from the samples
 * alone; the surface height adds the tile's relief to it. Normal and matrix take differences of
 * the surface height where a tile has relief, and of the raw samples elsewhere. The state is only
 * read, and a point outside gives zero, no water or level ground.
 */
#include "world/Landscape/height_queries.h"

#include <cmath>

#include "support/vector_math.h"
#include "world/Landscape/terrain_state.h"

namespace {

// Fractions this close to 0 or 1 count as lying on the edge of a cell in terrainBareHeight.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kOneMinusEpsilon = 0.9999999f;

// The cell of a point inside: column, row and fractions. False beyond the samples.
struct Cell {
    int32_t column;
    int32_t row;
    // From 0 up to 1; a fraction just below 1 can round to 1.0f when narrowed to float.
    float fx;
    float fy;
};

// With samples 100 apart, x = 250 gives cx = 2.5, so column 2 and fx 0.5. The last column and row
// are accepted although no sample follows them, so callers must handle these before reading a
// neighbour.
bool cellOf(const HeightField& h, double x, double y, Cell* cell) {
    if (h.samples == nullptr) return false;
    const double cx = x * h.inverseSpacing;
    const double cy = y * h.inverseSpacing;
    // Written as a negated test so that NaN is refused too, and placed before the casts, which are
    // undefined for values an int32_t cannot hold.
    if (!(cx >= 0.0 && cx < h.width && cy >= 0.0 && cy < h.length)) return false;
    cell->column = static_cast<int32_t>(cx);
    cell->row = static_cast<int32_t>(cy);
    cell->fx = static_cast<float>(cx - cell->column);
    cell->fy = static_cast<float>(cy - cell->row);
    return true;
}

// Kind 1 is the shared noise grid and kinds from 2 up pick a map grid: with 3 map grids, kind 4
// gives index 2 and kind 5 gives null. Kind 0 gives null as well.
const ReliefGrid* gridOf(const TerrainState& s, const TileRecord& tile) {
    if (tile.reliefKind == 1) return &s.noiseGrid;
    const int32_t map = tile.reliefKind - 2;
    return map >= 0 && map < s.mapGridCount ? &s.mapGrids[map] : nullptr;
}

// Map grids are turned by the tile's orientation, the noise grid is not. A tile without a grid has
// relief 0.
float reliefAt(const TerrainState& s, const TileHit& hit) {
    const ReliefGrid* grid = gridOf(s, *hit.tile);
    if (grid == nullptr) return 0.0f;
    return reliefSample(*grid, hit.tile->reliefKind == 1 ? 0 : hit.tile->orientation, hit.u, hit.v);
}

// HasWater 0 means none and 2 the whole tile. With other values water lies where the relief is
// below zero, which needs a map grid; a relief of exactly 0 is land.
bool waterAt(const TerrainState& s, const TileHit& hit) {
    if (hit.texture == nullptr || hit.texture->HasWater == 0) return false;
    if (hit.texture->HasWater == 2) return true;
    if (!s.reliefReady || hit.tile->reliefKind < 2) return false;
    return reliefAt(s, hit) < 0.0f;
}

// True outside the middle square of a tile: (0.5, 0.5) is not in the bands, (0.5, 0.7) is.
bool inBands(float u, float v) { return u < 0.4f || u > 0.6f || v < 0.4f || v > 0.6f; }

// Whether the tile's relief shapes the surface (after start, a tile of relief kind 1 or more).
bool hasRelief(const TerrainState& s, const TileHit& hit) {
    return s.reliefReady && hit.tile->reliefKind != 0;
}

// The step of the relief differences: a relief cell.
double reliefStep(const TerrainState& s) {
    // A tile of 1024 with 16 subdivisions gives 64; without a subdivision the step is the whole
    // tile, which avoids dividing by zero.
    return s.tiles.tileSize / (s.subdivision > 0 ? s.subdivision : 1);
}

// Sample indices for slopes from the height samples: the column's left and right neighbours (its
// own sample at the first and the last column) and the rows below and above. False in the first and
// the last row, where the slope is taken as level.
struct SampleSpan {
    int32_t left, right, down, up;
    float xScale;  // 2 / columns spanned (0 for a field one sample wide)
};

bool sampleSpan(const HeightField& h, double x, double y, SampleSpan* span) {
    Cell c;
    if (!cellOf(h, x, y, &c) || c.row == 0 || c.row >= h.length - 1) return false;
    // For a field 100 wide, row 3 and column 0 give e = 300, left 300, right 301, down 200 and up
    // 400. The row test above keeps down and up within the samples.
    const int32_t e = c.row * h.width + c.column;
    span->left = c.column > 0 ? e - 1 : e;
    span->right = c.column < h.width - 1 ? e + 1 : e;
    span->down = e - h.width;
    span->up = e + h.width;
    const int32_t columns = span->right - span->left;
    // Brings the height difference to a run of two spacings, which the callers use as their
    // length: two columns give 1, the single column at a border gives 2.
    span->xScale = columns > 0 ? 2.0f / static_cast<float>(columns) : 0.0f;
    return true;
}

}  // namespace

bool terrainInside(const TerrainState& s, double x, double y) {
    return x >= 0.0 && x < s.width && y >= 0.0 && y < s.length;
}

// The hit is filled only when the result is true; its texture may still be null. With tiles of 100
// in a field 8 wide, (250, 130) gives column 2, row 1, index 10, u 0.5 and v 0.3.
bool terrainLookupTile(const TerrainState& s, double x, double y, TileHit* hit) {
    const TileField& t = s.tiles;
    if (t.tiles == nullptr) return false;
    const double tx = x * t.inverseTileSize;
    const double ty = y * t.inverseTileSize;
    if (!(tx >= 0.0 && tx < t.width && ty >= 0.0 && ty < t.length)) return false;
    const int32_t column = static_cast<int32_t>(tx);
    const int32_t row = static_cast<int32_t>(ty);
    hit->index = row * t.width + column;
    hit->tile = &t.tiles[hit->index];
    hit->texture = s.textures.at(hit->tile->texture);
    hit->u = static_cast<float>(tx - column);
    hit->v = static_cast<float>(ty - row);
    return true;
}

// Splits each cell into two flat triangles along the diagonal from s10 to s01. The first and the
// last row give 0.
float terrainBareHeight(const TerrainState& s, double x, double y) {
    if (!terrainInside(s, x, y)) return 0.0f;
    const HeightField& h = s.heights;
    Cell c;
    if (!cellOf(h, x, y, &c) || c.row == 0 || c.row >= h.length - 1) return 0.0f;
    const int32_t g = c.row * h.width + c.column;
    const bool lastColumn = c.column >= h.width - 1;
    // Without this the neighbour index would run on into the next row.
    const int32_t next = lastColumn ? 0 : 1;  // the last column interpolates along its own samples
    const float s00 = h.samples[g];
    const float s10 = h.samples[g + next];
    const float s01 = h.samples[g + h.width];
    const float s11 = h.samples[g + h.width + next];
    if (c.fx <= kEpsilon) return reliefLerp(s00, s01, c.fy);
    if (c.fx >= kOneMinusEpsilon) return reliefLerp(s10, s11, c.fy);
    if (c.fy <= kEpsilon) return reliefLerp(s00, s10, c.fx);
    if (c.fy >= kOneMinusEpsilon) return reliefLerp(s01, s11, c.fx);
    // With s00 10, s10 20, s01 30 and s11 60, the point (0.25, 0.25) gives 10 + 2.5 + 5 = 17.5. On
    // the diagonal at (0.5, 0.5) both formulas give 25, so the triangles meet without a step.
    if (c.fx < 1.0f - c.fy || lastColumn) return s00 + (s10 - s00) * c.fx + (s01 - s00) * c.fy;
    return s11 + (s01 - s11) * (1.0f - c.fx) + (s10 - s11) * (1.0f - c.fy);
}

float terrainGridHeight(const TerrainState& s, double x, double y) {
    if (!terrainInside(s, x, y)) return 0.0f;
    const HeightField& h = s.heights;
    if (h.samples == nullptr) return 0.0f;
    // Picks one sample without interpolating. Adding 0.4 before truncation moves on to the next
    // sample from a fraction of 0.6: 2.5 becomes 2.9 and gives 2, 2.7 becomes 3.1 and gives 3.
    const double cx = x * h.inverseSpacing + 0.4;
    const double cy = y * h.inverseSpacing + 0.4;
    if (!(cx < h.width && cy < h.length)) return 0.0f;
    return h.samples[static_cast<int32_t>(cy) * h.width + static_cast<int32_t>(cx)];
}

float terrainSurfaceHeight(const TerrainState& s, double x, double y) {
    if (!terrainInside(s, x, y)) return 0.0f;
    const float bare = terrainBareHeight(s, x, y);
    TileHit hit;
    if (!s.reliefReady || !terrainLookupTile(s, x, y, &hit) || hit.tile->reliefKind == 0) return bare;
    // Water lies flat at the bare height, so its relief is left out.
    if (waterAt(s, hit)) return bare;
    const float relief = reliefAt(s, hit);
    const uint16_t flags = hit.tile->neighbourFlags;
    // The full relief applies in the middle square, or across the whole tile when no neighbour
    // flag is set.
    if (flags == 0 || !inBands(hit.u, hit.v)) return bare + relief;
    const float faded = bare + relief * reliefWeight(flags, hit.u, hit.v);
    // Flags above the low eight bits also blend in noise: 0x0003 stops here, 0x0103 goes on.
    if (flags < 256) return faded;
    return faded + reliefSample(s.noiseGrid, 0, hit.u, hit.v) * noiseWeight(flags, hit.u, hit.v);
}

float terrainTileValue(const TerrainState& s, double x, double y) {
    TileHit hit;
    if (!terrainInside(s, x, y) || s.ranges == nullptr || !terrainLookupTile(s, x, y, &hit)) return 0.0f;
    // ranges is indexed like the tiles, so the hit's index serves for both.
    return s.ranges[hit.index].highest;
}

int32_t terrainIsWater(const TerrainState& s, double x, double y) {
    TileHit hit;
    if (!terrainInside(s, x, y) || !terrainLookupTile(s, x, y, &hit)) return 0;
    return waterAt(s, hit) ? 1 : 0;
}

// Builds the normal from height differences on both sides of the point, behind minus ahead, so
// that it leans away from rising ground. Where neither branch applies it stays straight up.
void terrainNormal(const TerrainState& s, double x, double y, float out[3]) {
    Vec3 n{0.0f, 0.0f, 1.0f};
    TileHit hit;
    SampleSpan span;
    if (!terrainInside(s, x, y)) {
        // outside: up
    } else if (terrainLookupTile(s, x, y, &hit) && hasRelief(s, hit)) {
        const double d = reliefStep(s);
        // With d = 8 and heights 10 behind and 14 ahead in x, the vector is (-4, 0, 16), about
        // (-0.24, 0, 0.97) once normalized.
        n = Vec3{terrainSurfaceHeight(s, x - d, y) - terrainSurfaceHeight(s, x + d, y),
                 terrainSurfaceHeight(s, x, y - d) - terrainSurfaceHeight(s, x, y + d),
                 static_cast<float>(2.0 * d)};
        vecNormalize(n);
    } else if (sampleSpan(s.heights, x, y, &span)) {
        const uint16_t* h = s.heights.samples;
        // Uses samples around the cell without interpolation, so the whole cell shares one normal.
        n = Vec3{(static_cast<float>(h[span.left]) - h[span.right]) * span.xScale,
                 static_cast<float>(h[span.down]) - h[span.up], static_cast<float>(2.0 * s.heights.spacing)};
        vecNormalize(n);
    }
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
}

// Writes three rows: the tangent along x, the tangent along y and the up vector. The differences
// are ahead minus behind, the reverse of terrainNormal, because tangents follow the slope.
void terrainSurfaceMatrix(const TerrainState& s, double x, double y, float out[9]) {
    Vec3 ax{1.0f, 0.0f, 0.0f}, ay{0.0f, 1.0f, 0.0f};
    bool level = true;
    TileHit hit;
    SampleSpan span;
    if (!terrainInside(s, x, y)) {
        // outside: identity
    } else if (terrainLookupTile(s, x, y, &hit) && hasRelief(s, hit)) {
        const double d = reliefStep(s);
        const float twoD = static_cast<float>(2.0 * d);
        ax = Vec3{twoD, 0.0f, terrainSurfaceHeight(s, x + d, y) - terrainSurfaceHeight(s, x - d, y)};
        ay = Vec3{0.0f, twoD, terrainSurfaceHeight(s, x, y + d) - terrainSurfaceHeight(s, x, y - d)};
        level = false;
    } else if (sampleSpan(s.heights, x, y, &span)) {
        const uint16_t* h = s.heights.samples;
        const float twoSpacing = static_cast<float>(2.0 * s.heights.spacing);
        ax = Vec3{twoSpacing, 0.0f, (static_cast<float>(h[span.right]) - h[span.left]) * span.xScale};
        ay = Vec3{0.0f, twoSpacing, static_cast<float>(h[span.up]) - h[span.down]};
        level = false;
    }
    Vec3 up{0.0f, 0.0f, 1.0f};
    if (!level) {
        vecNormalize(ax);
        // The two tangents are not perpendicular when both slope, so up is their cross product and
        // ay is rebuilt from up and ax. For slopes of 1 both ways, (1, 0, 1) and (0, 1, 1) give up
        // along (-1, -1, 1) and ay along (-1, 2, 1). That ay needs no normalizing, as up and ax
        // are perpendicular unit vectors.
        up = Vec3{ax.y * ay.z - ax.z * ay.y, ax.z * ay.x - ax.x * ay.z, ax.x * ay.y - ax.y * ay.x};
        vecNormalize(up);
        ay = Vec3{up.y * ax.z - up.z * ax.y, up.z * ax.x - up.x * ax.z, up.x * ax.y - up.y * ax.x};
    }
    const float rows[9] = {ax.x, ax.y, ax.z, ay.x, ay.y, ay.z, up.x, up.y, up.z};
    for (int i = 0; i < 9; ++i) out[i] = rows[i];
}
