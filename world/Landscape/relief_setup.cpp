/*
 * Turns loaded height samples and tile records into the data that height queries and line tests
 * use: a height range per tile, relief grids, neighbour flags and the line-test step. The bare
 * stage frees earlier results and computes ranges from the samples alone; the relief stage runs it
 * first and then adds to it. Within the relief stage the order matters, because flags depend on
 * settled tile kinds, and widening depends on both the flags and the plain kinds 0, 1 and 2. The
 * map index is folded into the kind only at the end. If the grids cannot be built, the terrain
 * goes back to the bare stage.
 */
#include "world/Landscape/relief_setup.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "support/module_globals.h"
#include "world/Landscape/terrain_state.h"

namespace {

// Column or row of samples at a distance from the origin, kept within 0 .. limit.
int32_t sampleIndex(double distance, double inverseSpacing, int32_t limit) {
    const double i = distance * inverseSpacing;
    // Written as a negated test so that NaN also gives 0; the limit is checked before the cast, so
    // a huge distance cannot overflow.
    if (!(i > 0.0)) return 0;
    return i >= limit ? limit : static_cast<int32_t>(i);
}

// The highest and lowest samples under every tile (0 and 0 for a tile beyond the samples).
int buildBareRanges(TerrainState& s) {
    const TileField& t = s.tiles;
    const HeightField& h = s.heights;
    const int64_t count = static_cast<int64_t>(t.width) * t.length;
    modFree(s.ranges);
    s.ranges = count > 0 ? static_cast<TileRange*>(modAlloc(sizeof(TileRange) * static_cast<size_t>(count)))
                         : nullptr;
    if (s.ranges == nullptr) return 0;
    const int32_t span = sampleIndex(t.tileSize, h.inverseSpacing, kMaxFieldSide);
    for (int32_t row = 0; row < t.length; ++row)
        for (int32_t column = 0; column < t.width; ++column) {
            // The limit is the sample count, not the last index, so a tile starting beyond the
            // samples gets c0 > c1, skips the loops and keeps the range 0, 0.
            const int32_t c0 = sampleIndex(column * t.tileSize, h.inverseSpacing, h.width);
            const int32_t r0 = sampleIndex(row * t.tileSize, h.inverseSpacing, h.length);
            // The end is inclusive, so tiles share their edge samples: tile size 100 and spacing
            // 25 give span 4, and tile column 2 covers samples 8 to 12. The sum is 64-bit so that
            // it cannot overflow before the minimum is taken.
            const int32_t c1 = std::min<int64_t>(static_cast<int64_t>(c0) + span, h.width - 1);
            const int32_t r1 = std::min<int64_t>(static_cast<int64_t>(r0) + span, h.length - 1);
            float highest = 0.0f, lowest = 0.0f;
            bool any = false;
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t c = c0; c <= c1; ++c) {
                    const float v = h.samples[r * h.width + c];
                    // The first sample replaces the initial 0; otherwise a tile lying between 300
                    // and 400 would report 0 as its lowest point.
                    highest = any ? std::max(highest, v) : v;
                    lowest = any ? std::min(lowest, v) : v;
                    any = true;
                }
            s.ranges[row * t.width + column] = TileRange{highest, lowest};
        }
    return 1;
}

bool textureHasMap(const TerrainState& s, const TileRecord& tile) {
    const TerrainTexture* texture = s.textures.at(tile.texture);
    return texture != nullptr && texture->heightMap >= 0;
}

// Settles each tile as 0 (bare), 1 (noise) or 2 (height map), the texture's map taking precedence
// over the stored kind. This also undoes the 2 + map index left by an earlier preparation, so
// relief can be prepared again.
void setKinds(TerrainState& s) {
    const int64_t count = static_cast<int64_t>(s.tiles.width) * s.tiles.length;
    for (int64_t i = 0; i < count; ++i) {
        TileRecord& tile = s.tiles.tiles[i];
        tile.orientation &= 3;
        if (tile.reliefKind > 2) tile.reliefKind = 0;
        const bool map = textureHasMap(s, tile);
        // Later steps use the texture of a kind 2 tile without a null check, so no such tile may
        // remain without a map.
        if (tile.reliefKind == 2 && !map) tile.reliefKind = 0;
        if (map) tile.reliefKind = 2;
        tile.neighbourFlags = 0;
    }
}

// Flags of the tiles inside the border (border tiles keep 0).
void setNeighbourFlags(TerrainState& s) {
    const TileField& t = s.tiles;
    struct Neighbour {
        int dx, dy;
        uint16_t bit;
    };
    const Neighbour neighbours[8] = {
        {-1, 0, kNeighbourColumnDown}, {1, 0, kNeighbourColumnUp}, {0, 1, kNeighbourRowUp},
        {0, -1, kNeighbourRowDown},    {-1, 1, kNeighbourDownUp},  {1, 1, kNeighbourUpUp},
        {-1, -1, kNeighbourDownDown},  {1, -1, kNeighbourUpDown},
    };
    // Leaving out the border keeps all eight neighbour lookups inside the tile array.
    for (int32_t row = 1; row < t.length - 1; ++row)
        for (int32_t column = 1; column < t.width - 1; ++column) {
            TileRecord& tile = t.tiles[row * t.width + column];
            if (tile.reliefKind == 0) continue;
            uint16_t flags = 0;
            for (const Neighbour& n : neighbours) {
                const uint16_t kind = t.tiles[(row + n.dy) * t.width + column + n.dx].reliefKind;
                if (tile.reliefKind == 1) {
                    // A noise tile ignores height-map neighbours, since the blend between the two
                    // kinds is done on the height-map side.
                    if (kind == 0) flags |= n.bit;
                } else {
                    // A noise neighbour sets both bytes: one at column + 1 gives 0x0404, fading
                    // the tile's own relief while the noise fades in.
                    if (kind != 2) flags |= n.bit;
                    if (kind == 1) flags |= static_cast<uint16_t>(n.bit << kNeighbourNoiseShift);
                }
            }
            tile.neighbourFlags = flags;
        }
}

// Widens each tile's range by what its relief can add or take away.
void widenRanges(TerrainState& s) {
    // Line tests settle a point outside the range without computing the surface height, so a range
    // may be too wide but not too narrow. For example, 10 to 20 with HeightMapScale 4, no water,
    // DetailScale 3 and a noise neighbour becomes 6 to 27.
    const int64_t count = static_cast<int64_t>(s.tiles.width) * s.tiles.length;
    const float noise = s.heights.DetailScale;
    for (int64_t i = 0; i < count; ++i) {
        const TileRecord& tile = s.tiles.tiles[i];
        TileRange& range = s.ranges[i];
        // The noise relief lies between 0 and DetailScale (of either sign).
        auto addNoise = [&range, noise] {
            if (noise > 0.0f)
                range.highest += noise;
            else
                range.lowest += noise;
        };
        if (tile.reliefKind == 1) {
            addNoise();
        } else if (tile.reliefKind == 2) {
            const TerrainTexture* texture = s.textures.at(tile.texture);
            const float scale = std::fabs(texture->HeightMapScale);
            range.highest += scale;
            if (texture->HasWater == 0) range.lowest -= scale;
            // A height-map tile beside noise tiles blends their noise in near the shared edges.
            if (tile.neighbourFlags >= 256) addNoise();
        }
    }
}

// The scale of a height map: that of the first texture naming it.
float mapScale(const TerrainState& s, int32_t map) {
    for (int32_t i = 0; i < s.textures.count(); ++i)
        if (s.textures.at(i)->heightMap == map) return s.textures.at(i)->HeightMapScale;
    // A map that no texture names gets a flat grid.
    return 0.0f;
}

int buildGrids(TerrainState& s, int32_t subdivision) {
    const HeightField& h = s.heights;
    if (!reliefBuildNoiseGrid(&s.noiseGrid, s.noiseTable, subdivision, s.tiles.tileSize, h.DetailScale,
                              h.DetailFrequency))
        return 0;
    const int32_t maps = s.textures.heightMapCount();
    if (maps <= 0) return 1;
    s.mapGrids = static_cast<ReliefGrid*>(modAlloc(sizeof(ReliefGrid) * static_cast<size_t>(maps)));
    if (s.mapGrids == nullptr) return 0;
    // The memory from modAlloc is raw, and reliefBuildMapGrid() starts by freeing the pointers it
    // finds, so every grid must be constructed first. Setting the count before building lets
    // terrainFreeRelief() release the finished grids if a later one fails.
    for (int32_t i = 0; i < maps; ++i) new (&s.mapGrids[i]) ReliefGrid();
    s.mapGridCount = maps;
    for (int32_t i = 0; i < maps; ++i) {
        const HotSpotImage* image = s.textures.heightMap(i);
        // A missing image still gets a grid, which keeps grid indexes equal to map indexes.
        HotSpotImage none;
        if (!reliefBuildMapGrid(&s.mapGrids[i], image ? *image : none, subdivision, s.tiles.tileSize,
                                mapScale(s, i)))
            return 0;
    }
    return 1;
}

}  // namespace

// Level 0 gives 8 cells per tile side and each level doubles or halves that: -2 gives 2, and
// anything lower gives 1, which avoids a negative shift.
int32_t reliefSubdivision(int32_t detailLevel) { return detailLevel < -2 ? 1 : 1 << (detailLevel + 3); }

int terrainPrepareBare(TerrainState& s) {
    terrainFreeRelief(s);
    if (s.heights.samples == nullptr || s.tiles.tiles == nullptr) return 0;
    s.subdivision = 1;
    s.lineStep = s.heights.spacing * 0.5;
    return buildBareRanges(s);
}

int terrainPrepareRelief(TerrainState& s, int32_t subdivision) {
    if (!terrainPrepareBare(s)) return 0;
    setKinds(s);
    setNeighbourFlags(s);
    if (!buildGrids(s, subdivision)) {
        // Frees the partly built grids and restores the bare ranges and step; the result is still
        // 0 to report that relief is absent.
        terrainPrepareBare(s);
        return 0;
    }
    widenRanges(s);
    const int64_t count = static_cast<int64_t>(s.tiles.width) * s.tiles.length;
    // From here a kind of 2 or more names its grid, so kind 5 means map grid 3. This must follow
    // widenRanges(), which recognises height-map tiles by kind == 2.
    for (int64_t i = 0; i < count; ++i) {
        TileRecord& tile = s.tiles.tiles[i];
        if (tile.reliefKind == 2)
            tile.reliefKind = static_cast<uint16_t>(2 + s.textures.at(tile.texture)->heightMap);
    }
    s.subdivision = subdivision;
    // The step shrinks with the relief cells: spacing 20 and subdivision 8 give 1.25.
    s.lineStep = s.heights.spacing * 0.5 / subdivision;
    s.reliefReady = true;
    return 1;
}

void terrainFreeRelief(TerrainState& s) {
    reliefGridFree(&s.noiseGrid);
    // The blocks of each grid go before the array that holds their pointers. Clearing the pointers
    // and the count allows repeated calls; tile kinds and flags are left as they are.
    for (int32_t i = 0; i < s.mapGridCount; ++i) reliefGridFree(&s.mapGrids[i]);
    modFree(s.mapGrids);
    s.mapGrids = nullptr;
    s.mapGridCount = 0;
    modFree(s.ranges);
    s.ranges = nullptr;
    s.reliefReady = false;
    s.subdivision = 0;
    s.lineStep = 0.0;
}
