/*
 * Builds a complete island terrain from formulas: heights first, then tiles chosen from those
 * heights, then the encoded fields, a catalog of drawn textures, height maps and trees, the
 * airfield's sheds and the map pictures. One ground height function feeds both the samples and the
 * map, and the river and strip constants are shared by heights, tiles and map, so these stay in
 * agreement. Scattered detail comes from a fixed hash, not a random generator, which keeps the
 * output the same on every run. Files are collected in memory and written only once all of them
 * exist. The field, catalog and writing steps take a stem or file list so that another terrain can
 * use them.
 */
#include "tools/terraingen/sample_terrain.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "graphics/imagefile/image.h"
#include "host/core/catalog_writer.h"
#include "platform/os/file.h"
#include "support/module_globals.h"
#include "world/terrainfiles/byte_stream.h"
#include "world/terrainfiles/terrain_fields.h"
#include "world/terrainfiles/tile_objects.h"

namespace selkie {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The island: an ellipse around the centre of the field.
constexpr double kCentreX = 16000.0, kCentreY = 16000.0;
// The coast crosses the axes at x 13800 and 18200 and at y 14600 and 17400.
constexpr double kSemiX = 2200.0, kSemiY = 1400.0;

// The river's course: from the western hill's flank to the south coast.
constexpr double kRiverX0 = 14700.0, kRiverY0 = 16100.0;
// This end lies just outside the ellipse, at an island distance of about 1.06, so the bed runs all
// the way through the coast.
constexpr double kRiverX1 = 14450.0, kRiverY1 = 14900.0;
constexpr double kRiverHalfWidth = 160.0;

// The level ground of the airfield (the strip's tiles and a sample beyond them).
constexpr double kFlatX0 = kStripFirstColumn * kTileSize - kSpacing,
                 kFlatX1 = (kStripFirstColumn + 5) * kTileSize + kSpacing;
// The extra spacing on each side keeps the samples around the strip's edge level too, so the
// ground does not begin to slope inside its tiles.
constexpr double kFlatY0 = kStripRow * kTileSize - kSpacing, kFlatY1 = (kStripRow + 1) * kTileSize + kSpacing;
constexpr double kFlatBlend = 300.0;

// Distance in units of the ellipse: 0 at the centre, 1 on the coast, above 1 at sea.
double islandDistance(double x, double y) {
    const double dx = (x - kCentreX) / kSemiX, dy = (y - kCentreY) / kSemiY;
    return std::sqrt(dx * dx + dy * dy);
}

// A bell-shaped rise: at one sigma from its centre about 61 percent of the height is left, so 380
// m becomes about 230 m.
double hill(double x, double y, double cx, double cy, double height, double sigma) {
    const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return height * std::exp(-d2 / (2.0 * sigma * sigma));
}

// Distance from the river's course (a segment).
double riverDistance(double x, double y) {
    const double vx = kRiverX1 - kRiverX0, vy = kRiverY1 - kRiverY0;
    // Projects the point onto the course: t is 0 at the first end and 1 at the second. Clamping
    // makes points beyond an end measure to that end and not to the endless line.
    double t = ((x - kRiverX0) * vx + (y - kRiverY0) * vy) / (vx * vx + vy * vy);
    t = std::clamp(t, 0.0, 1.0);
    const double px = kRiverX0 + t * vx - x, py = kRiverY0 + t * vy - y;
    return std::sqrt(px * px + py * py);
}

// Distance outside the level rectangle (0 inside).
double flatDistance(double x, double y) {
    // At most one of the outer terms is positive on each axis, and the zero wins between the two
    // edges.
    const double dx = std::max({kFlatX0 - x, 0.0, x - kFlatX1});
    const double dy = std::max({kFlatY0 - y, 0.0, y - kFlatY1});
    return std::sqrt(dx * dx + dy * dy);
}

// The steps are in order of priority: island and hills, then the river cut into them, then the
// airfield, which overrides both and stays level whatever lies beneath.
double groundHeight(double x, double y) {
    const double d = islandDistance(x, y);
    if (d >= 1.0) return 0.0;
    double h = 45.0 * (1.0 - d) + hill(x, y, 15200.0, 16300.0, 380.0, 480.0) +
               hill(x, y, 16900.0, 16100.0, 250.0, 380.0);
    // The river bed: cut down toward 2 m along the course.
    const double r = riverDistance(x, y);
    // The bed is flat to 160 m from the course and rises to the untouched ground at 480 m. At 320
    // m the weight is 0.5, so ground of 100 m becomes 51 m.
    if (r < 3.0 * kRiverHalfWidth) {
        const double w = std::clamp((r - kRiverHalfWidth) / (2.0 * kRiverHalfWidth), 0.0, 1.0);
        h = 2.0 + (h - 2.0) * w;
    }
    // The airfield: level inside its rectangle, blended into the ground around it.
    const double f = flatDistance(x, y);
    // Squaring the weight lets the ground leave the strip's level gently: halfway out, at 150 m,
    // only a quarter of the height difference is applied.
    if (f < kFlatBlend) {
        const double w = f / kFlatBlend;
        h = kStripHeight + (h - kStripHeight) * w * w;
    }
    // The tile choice reads a sample of 0 as sea, so land must not round down to it.
    return std::max(h, 1.0);  // land stays above the sea
}

// Mixes two integers into a repeatable pseudo-random value. Unsigned arithmetic makes the overflow
// well defined. The arguments are not interchangeable, which the tile choice uses to get two
// different draws from one row and column.
uint32_t hash(int a, int b) {
    uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

TileRecord makeTile(Texture texture, int orientation, int kind) {
    return TileRecord{
        texture, static_cast<uint16_t>(orientation), static_cast<uint16_t>(kind), 0, {0, 0, 0, 0}};
}

// --- Images -------------------------------------------------------------------------------------

bool encode(Image* image, std::vector<uint8_t>& out) {
    // Takes over the image and releases it on success and on failure, so callers must not touch it
    // afterwards. A null or invalid image gives false.
    const bool ok = image != nullptr && image->isValid() && imageEncode(*image, out) == 1;
    if (image) image->release();
    return ok;
}

// A 64 x 64 24-bit texture: colour(x, y) as 0xRRGGBB.
bool texture(const std::function<uint32_t(int x, int y)>& colour, std::vector<uint8_t>& out) {
    Image* image = bmpImageCreate(64, 64, 24);
    // Handing the bad image to encode releases it and returns false in one step.
    if (image == nullptr || !image->isValid()) return encode(image, out);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t c = colour(x, y);
            // Rows are addressed by the image's own pitch, which can be larger than three bytes
            // per pixel times the width.
            uint8_t* p = image->pixels() + y * image->rowPitch() + 3 * x;
            // The lowest byte goes first, so the pixel is stored as blue, green, red: 0x1E4B7A
            // becomes 7A 4B 1E.
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c >> 16);
        }
    return encode(image, out);
}

// Adds the amount to each channel separately and clamps it, so no channel carries into the next.
// For example 0x3A6E9E with -36 becomes 0x164A7A.
uint32_t shade(uint32_t base, int amount) {
    auto channel = [&](int shift) {
        return static_cast<uint32_t>(std::clamp(static_cast<int>((base >> shift) & 0xFF) + amount, 0, 255))
               << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// A 64 x 64 height map: palette index index(x, y) (y from the top), a grey palette.
bool heightMap(const std::function<int(int x, int y)>& index, std::vector<uint8_t>& out) {
    Image* image = bmpImageCreate(64, 64, 8);
    if (image == nullptr || !image->isValid()) return encode(image, out);
    // Palette entries are four bytes wide. Setting the first three to i makes grey i, so a pixel's
    // index is also its brightness.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) image->palette()[4 * i + k] = static_cast<uint8_t>(i);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image->pixels()[y * image->rowPitch() + x] =
                static_cast<uint8_t>(std::clamp(index(x, y), 0, 255));
    return encode(image, out);
}

// --- Tile objects -------------------------------------------------------------------------------

// A box from (x0, y0, 0) to (x1, y1, h): four walls and a roof, 20 vertices, 30 indices.
void box(TileObject* o, int chance, float x0, float y0, float x1, float y1, float h) {
    *o = TileObject{};
    o->chance = chance;
    // Each of the five faces has four vertices of its own, because a corner shared between faces
    // would need several normals and texture positions.
    o->vertexCount = 20;
    o->indexCount = 30;
    o->triangleCount = 10;
    // The arrays come from modAlloc and stay with the record until encodeObjects passes it to
    // freeTileObjects.
    o->vertices = static_cast<TileObjectVertex*>(modAlloc(sizeof(TileObjectVertex) * 20));
    o->indices = static_cast<uint16_t*>(modAlloc(sizeof(uint16_t) * 30));
    struct Face {
        float n[3];
        float corners[4][3];
    };
    // Corners run counter-clockwise seen from outside, in agreement with the normals, as long as
    // x0 < x1 and y0 < y1. There is no floor.
    const Face faces[5] = {
        {{0, -1, 0}, {{x0, y0, 0}, {x1, y0, 0}, {x1, y0, h}, {x0, y0, h}}},
        {{1, 0, 0}, {{x1, y0, 0}, {x1, y1, 0}, {x1, y1, h}, {x1, y0, h}}},
        {{0, 1, 0}, {{x1, y1, 0}, {x0, y1, 0}, {x0, y1, h}, {x1, y1, h}}},
        {{-1, 0, 0}, {{x0, y1, 0}, {x0, y0, 0}, {x0, y0, h}, {x0, y1, h}}},
        {{0, 0, 1}, {{x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h}}},
    };
    // On the walls v is 1 at the ground and 0 at the roof edge.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int f = 0; f < 5; ++f) {
        for (int k = 0; k < 4; ++k) {
            const float* c = faces[f].corners[k];
            o->vertices[4 * f + k] = TileObjectVertex{c[0],          c[1],          c[2],     faces[f].n[0],
                                                      faces[f].n[1], faces[f].n[2], uv[k][0], uv[k][1]};
        }
        // Two triangles per face share the diagonal from the first to the third corner. Face 2
        // starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11.
        const uint16_t b = static_cast<uint16_t>(4 * f);
        const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                  b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::copy(quad, quad + 6, o->indices + 6 * f);
    }
    // The anchor is the middle of the footprint.
    o->anchorX = (x0 + x1) / 2;
    o->anchorY = (y0 + y1) / 2;
}

// Two crossed upright quads of foliage around (x, y), size s, height h: 8 vertices, 12 indices.
void crossedQuads(TileObject* o, int chance, float x, float y, float s, float h) {
    *o = TileObject{};
    o->chance = chance;
    o->vertexCount = 8;
    o->indexCount = 12;
    o->triangleCount = 4;
    o->vertices = static_cast<TileObjectVertex*>(modAlloc(sizeof(TileObjectVertex) * 8));
    o->indices = static_cast<uint16_t*>(modAlloc(sizeof(uint16_t) * 12));
    // The first quad runs along x and the second along y, both through the given point. The size
    // is a half width, so 3.5 gives a crown 7 m across.
    const float v[8][3] = {{x - s, y, 0}, {x + s, y, 0}, {x + s, y, h}, {x - s, y, h},
                           {x, y - s, 0}, {x, y + s, 0}, {x, y + s, h}, {x, y - s, h}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Each quad has a single normal, along y for the first and along x for the second.
    for (int i = 0; i < 8; ++i)
        o->vertices[i] =
            TileObjectVertex{v[i][0], v[i][1],      v[i][2],     i < 4 ? 0.0f : 1.0f, i < 4 ? 1.0f : 0.0f,
                             0.0f,    uv[i % 4][0], uv[i % 4][1]};
    const uint16_t idx[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    std::copy(idx, idx + 12, o->indices);
    o->anchorX = x;
    o->anchorY = y;
}

// Consumes both arrays: they are freed whether or not the encoding worked. The output is replaced
// in either case, so callers must look at the result before using it.
bool encodeObjects(TileObjectArray& solid, TileObjectArray& alpha, std::vector<uint8_t>& out) {
    VectorWriter w;
    const bool ok = encodeTileObjects(solid, alpha, w);
    freeTileObjects(&solid);
    freeTileObjects(&alpha);
    out = std::move(w.bytes);
    return ok;
}

// Trees: trunks (solid boxes) and crowns (alpha crossed quads) at scattered places, more likely
// the nearer they are to the tile's centre.
bool forestObjects(std::vector<uint8_t>& out) {
    constexpr int kTrees = 12;
    TileObjectArray solid, alpha;
    // Both lists have the same number of records, so trunk and crown of a tree share one index.
    if (!solid.blockArrayAlloc(kTrees) || !alpha.blockArrayAlloc(kTrees)) return false;
    for (int i = 0; i < kTrees; ++i) {
        // The fixed second argument gives the same forest every run. Its lower bits place x and
        // the bits from 10 up place y, so the two do not simply follow each other. Both land
        // between 30 and 369.
        const uint32_t h = hash(i, 7);
        const float x = 30.0f + static_cast<float>(h % 340);
        const float y = 30.0f + static_cast<float>((h >> 10) % 340);
        // Falls by 7 per tree, from 100 for the first to 23 for the twelfth. Trunk and crown get
        // the same value.
        const int chance = 100 - 7 * i;
        box(solid.record(i), chance, x - 0.4f, y - 0.4f, x + 0.4f, y + 0.4f, 4.0f);
        crossedQuads(alpha.record(i), chance, x, y, 3.5f, 12.0f);
    }
    // The first trunk carries the extra block of the file format.
    TileObject* first = solid.record(0);
    first->extraFlag = 1;
    first->extra = static_cast<uint8_t*>(modAlloc(kTileObjectExtraSize));
    // Cleared so that the encoded bytes are defined and repeatable.
    std::fill(first->extra, first->extra + kTileObjectExtraSize, uint8_t{0});
    return encodeObjects(solid, alpha, out);
}

// Sheds: hangars along the northern edge of the strip's tiles.
bool airfieldObjects(std::vector<uint8_t>& out) {
    // The alpha list stays empty, as the sheds have only solid parts, but the encoder takes both.
    TileObjectArray solid, alpha;
    if (!solid.blockArrayAlloc(3)) return false;
    box(solid.record(0), 100, 40.0f, 330.0f, 100.0f, 370.0f, 9.0f);
    box(solid.record(1), 100, 160.0f, 335.0f, 200.0f, 365.0f, 7.0f);
    // The smallest shed has a chance of 50 where the others have 100.
    box(solid.record(2), 50, 280.0f, 340.0f, 300.0f, 360.0f, 5.0f);
    return encodeObjects(solid, alpha, out);
}

}  // namespace

// Rows follow y and columns follow x, starting at the field's origin. Heights are rounded to whole
// metres and are never negative, so they fit the unsigned type.
std::vector<uint16_t> heightSamples() {
    std::vector<uint16_t> samples(static_cast<size_t>(kSamples) * kSamples);
    for (int r = 0; r < kSamples; ++r)
        for (int c = 0; c < kSamples; ++c)
            samples[static_cast<size_t>(r) * kSamples + c] =
                static_cast<uint16_t>(std::lround(groundHeight(c * kSpacing, r * kSpacing)));
    return samples;
}

// The tests run from the most specific to the most general. Since the first match wins, moving one
// changes the map: a river tile at the coast is shore, and a hill tile near the river is river.
std::vector<TileRecord> tiles(const std::vector<uint16_t>& samples) {
    std::vector<TileRecord> out(static_cast<size_t>(kTiles) * kTiles);
    const int span = static_cast<int>(kTileSize / kSpacing);
    for (int row = 0; row < kTiles; ++row)
        for (int column = 0; column < kTiles; ++column) {
            int highest = 0, lowest = 65535;
            // Includes the first samples of the next tile, because the ground between the two
            // belongs to this one. Without them a tile could be called sea though its far edge is
            // land. The field's last tiles are clamped to the samples that exist.
            for (int r = row * span; r <= std::min(row * span + span, kSamples - 1); ++r)
                for (int c = column * span; c <= std::min(column * span + span, kSamples - 1); ++c) {
                    highest = std::max<int>(highest, samples[static_cast<size_t>(r) * kSamples + c]);
                    lowest = std::min<int>(lowest, samples[static_cast<size_t>(r) * kSamples + c]);
                }
            // The river is tested from the tile's centre. The limit of 0.6 tile sizes is a little
            // over half, so the chain of river tiles has no gaps where the course passes near an
            // edge.
            const double cx = (column + 0.5) * kTileSize, cy = (row + 0.5) * kTileSize;
            // The low two bits choose one of four orientations, so that the repeated texture is
            // less obvious.
            const int turn = static_cast<int>(hash(column, row) & 3);
            TileRecord& t = out[static_cast<size_t>(row) * kTiles + column];
            // The strip comes first and has a fixed orientation, because its five tiles must line
            // up into one runway.
            if (row == kStripRow && column >= kStripFirstColumn && column < kStripFirstColumn + 5)
                t = makeTile(kAirfield, 0, 0);
            else if (highest == 0)
                t = makeTile(kSea, 0, 0);
            else if (lowest == 0)
                t = makeTile(kShore, turn, 2);
            else if (riverDistance(cx, cy) < kTileSize * 0.6)
                t = makeTile(kRiver, std::fabs(kRiverX1 - kRiverX0) < std::fabs(kRiverY1 - kRiverY0) ? 0 : 1,
                             2);
            else if (highest > 150)
                t = makeTile(kHills, turn, 2);
            else if (hash(row, column) % 3 == 0)
                t = makeTile(kForest, turn, 1);
            else
                t = makeTile(kGrass, turn, 1);
        }
    return out;
}

// Encodes a square height field and tile field into two files named after the stem. The vectors
// must hold at least sampleCount and tileCount squared entries, since only the side lengths are
// passed on.
bool fieldFiles(const std::string& stem, const std::vector<uint16_t>& samples, int sampleCount,
                std::vector<TileRecord>& tileRecords, int tileCount, std::vector<OutputFile>& out,
                std::string& error) {
    HeightField heights;
    heights.width = heights.length = sampleCount;
    heights.spacing = kSpacing;
    // The field structure wants a non-const pointer. It only borrows the samples for the encoding,
    // as it does the tiles below.
    heights.samples = const_cast<uint16_t*>(samples.data());
    VectorWriter hfd;
    TileField tileField;
    tileField.width = tileField.length = tileCount;
    tileField.tileSize = kTileSize;
    tileField.tiles = tileRecords.data();
    VectorWriter tfd;
    // Both are encoded before either is added, so a failure leaves the list as it was.
    if (!encodeHeightField(heights, hfd) || !encodeTileField(tileField, tfd)) {
        error = "the fields cannot be encoded";
        return false;
    }
    out.push_back({stem + ".HFD", std::move(hfd.bytes)});
    out.push_back({stem + ".TFD", std::move(tfd.bytes)});
    return true;
}

// Draws or builds each member, gathers them in a local list and packs them into one catalog. Only
// the finished catalog reaches the caller's list, so a failure adds nothing to it.
bool catalogFile(const std::string& stem, std::vector<OutputFile>& out, std::string& error) {
    // The catalog's files.
    std::vector<OutputFile> packed;
    // The maker runs while the arguments are evaluated, so the bytes, taken by reference, are
    // already filled here. They are moved out even after a failure, which does no harm as the
    // caller then returns.
    auto add = [&packed, &error](const char* name, bool made, std::vector<uint8_t>& bytes) {
        if (!made) error = std::string(name) + ": cannot be made";
        packed.push_back({name, std::move(bytes)});
        return made;
    };
    struct Art {
        const char* name;
        std::function<uint32_t(int, int)> colour;
    };
    // The order of this table is also the order of the entries in the catalog.
    const Art art[] = {
        {"SEA.BMP", [](int x, int y) { return shade(0x1E4B7A, static_cast<int>(hash(x / 4, y / 4) % 12)); }},
        {"SHORE.BMP",
         [](int x, int y) {
             // The water takes the same 24 columns that lie below ground level in the shore's
             // height map, so the two pictures must change together.
             return x < 24 ? shade(0x2A6A8A, (x + y) % 5)
                           : shade(0xD8C88A, static_cast<int>(hash(x, y) % 16));
         }},
        {"GRASS.BMP", [](int x, int y) { return shade(0x4C8A34, static_cast<int>(hash(x, y) % 24) - 12); }},
        {"FOREST.BMP",
         [](int x, int y) { return shade(0x2E5A24, static_cast<int>(hash(x / 2, y / 2) % 20) - 10); }},
        {"HILLS.BMP",
         [](int x, int y) { return shade(0x7A7060, static_cast<int>(hash(x, y / 3) % 30) - 15); }},
        {"RIVER.BMP", [](int x, int) { return std::abs(x - 32) < 10 ? 0x2F6F9F : 0x5A8A3A; }},
        {"AIRFIELD.BMP",
         [](int x, int y) {
             // Rows 25 to 39 are the runway. The centre line is row 32, with dashes of 8 pixels
             // and gaps of 8.
             return (y > 24 && y < 40) ? ((x % 16 < 8 && y == 32) ? 0xF0F0F0 : 0x505050) : 0x5E9440;
         }},
        {"TREES.BMP", [](int x, int y) { return y < 20 ? 0x6B4A2A : shade(0x2F6B2A, (x * 7 + y) % 18); }},
        {"SHEDS.BMP", [](int x, int y) { return (x % 16 == 0 || y % 16 == 0) ? 0x8A8A8A : 0xB0A890; }},
        // The runway lights' glow: white in the middle fading to black, drawn added to the scene.
        {"RUNWAYLIGHT.BMP",
         [](int x, int y) {
             // The middle of 64 pixels lies between 31 and 32, hence 31.5. The corners are farther
             // than 1 away, and the clamp keeps them black where squaring a negative value would
             // light them again.
             const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
             const int level =
                 static_cast<int>(255.0 * std::clamp(1.0 - d, 0.0, 1.0) * std::clamp(1.0 - d, 0.0, 1.0));
             // The multiplication copies the level into all three channels. At half the radius it
             // is 63, giving 0x3F3F3F.
             return static_cast<uint32_t>(level * 0x010101);
         }},
    };
    for (const Art& a : art) {
        std::vector<uint8_t> bytes;
        if (!add(a.name, texture(a.colour, bytes), bytes)) return false;
    }
    // One buffer serves the remaining members: each add moves its content out and the next maker
    // fills it again.
    std::vector<uint8_t> bytes;
    // Shore: index 64 is the ground; the seaward half (x < 24) falls below it, so the shallows show
    // water; the landward half rises a little.
    if (!add("SHOREHM.BMP",
             heightMap([](int x, int y) { return 64 + (x - 24) * 2 + static_cast<int>(hash(x, y) % 3); },
                       bytes),
             bytes))
        return false;
    // River: a channel down the middle below the ground (water), banks above it.
    if (!add("RIVERHM.BMP",
             heightMap([](int x, int) { return 30 + std::min(90, std::abs(x - 32) * 5); }, bytes), bytes))
        return false;
    // Hills: rounded knolls.
    if (!add("HILLSHM.BMP",
             heightMap(
                 [](int x, int y) {
                     // The product of sines gives 124 at (16, 16) but 4 at (48, 16), so raised and
                     // sunken quarters alternate around 64. It is zero along the edges at x = 0
                     // and y = 0, which lets repeated tiles join.
                     return 64 + static_cast<int>(60.0 * std::sin(kPi * x / 32.0) * std::sin(kPi * y / 32.0));
                 },
                 bytes),
             bytes))
        return false;
    if (!add("FOREST.TOD", forestObjects(bytes), bytes)) return false;

    // The catalog builder takes strings, used here as plain byte containers. They are built from
    // iterator ranges, so zero bytes inside a file are kept.
    std::vector<CatalogWriterEntry> entries;
    for (const OutputFile& f : packed)
        entries.push_back({f.name, std::string(f.bytes.begin(), f.bytes.end())});
    std::string catalog;
    if (!catalogBuild(entries, catalog)) {
        error = stem + ".CAT cannot be built";
        return false;
    }
    out.push_back({stem + ".CAT", std::vector<uint8_t>(catalog.begin(), catalog.end())});
    return true;
}

// The planning map's picture of a level: size x size pixels over the whole field (map y upwards), the
// sea shaded by its distance from the island, the land by its height from the field, the river, the
// airfield strip and the 10 km grid.
bool mapPicture(int size, std::vector<uint8_t>& out) {
    // Samples the ground formula directly at each pixel and not the rounded height grid, so the
    // picture's detail does not depend on the grid spacing.
    Image* image = bmpImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return encode(image, out);
    const double field = kSamples * kSpacing;
    const double metresPerPixel = field / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Taken at pixel centres. The image counts rows from the top while map y grows
            // upwards, so y is subtracted from the field's size and row 0 shows the far edge.
            const double mx = (x + 0.5) * metresPerPixel;
            const double my = field - (y + 0.5) * metresPerPixel;
            const double h = groundHeight(mx, my);
            uint32_t c;
            if (islandDistance(mx, my) >= 1.0) {
                // The sea darkens by 6 per unit of island distance beyond the coast and stops at
                // 36, so far water keeps one even colour.
                const double d = std::min(islandDistance(mx, my) - 1.0, 6.0);
                c = shade(0x3A6E9E, -static_cast<int>(d * 6.0));
            } else if (mx >= kStripFirstColumn * kTileSize && mx < (kStripFirstColumn + 5) * kTileSize &&
                       my >= kStripRow * kTileSize && my < (kStripRow + 1) * kTileSize) {
                c = 0x9A9A92;
            } else if (riverDistance(mx, my) < kRiverHalfWidth) {
                c = 0x3F7FB0;
            } else {
                // Land is blended between two colours over 0 to 400 m. At 200 m the weight is 0.5
                // and the colour is 0x8F995D.
                const double t = std::clamp(h / 400.0, 0.0, 1.0);
                const auto mix = [t](int a, int b) { return static_cast<uint32_t>(a + (b - a) * t); };
                c = mix(0x6E, 0xB0) << 16 | mix(0xA0, 0x92) << 8 | mix(0x50, 0x6A);
            }
            // Pixel centres are one pixel's width apart, so exactly one column or row falls within
            // that distance after each multiple of 10 km, and the line is one pixel wide at each
            // size. It also marks the edges at 0. Darkening the finished colour keeps the ground
            // visible beneath.
            const double gx = std::fmod(mx, 10000.0), gy = std::fmod(my, 10000.0);
            if (gx < metresPerPixel || gy < metresPerPixel) c = shade(c, -40);
            uint8_t* p = image->pixels() + y * image->rowPitch() + 3 * x;
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c >> 16);
        }
    return encode(image, out);
}

// Clears the list first, then adds the files in a fixed order. The tiles need the samples, and the
// field files need both. On failure the list may be partly filled, so its content counts only when
// the result is true.
bool makeFiles(std::vector<OutputFile>& out, std::string& error) {
    out.clear();
    const std::vector<uint16_t> samples = heightSamples();
    std::vector<TileRecord> tileRecords = tiles(samples);
    if (!fieldFiles("SELKIE", samples, kSamples, tileRecords, kTiles, out, error) ||
        !catalogFile("SELKIE", out, error))
        return false;
    std::vector<uint8_t> sheds;
    // The sheds become a file of their own, unlike the forest, which is packed in the catalog.
    if (!airfieldObjects(sheds)) {
        error = "AIRFIELD.TOD cannot be made";
        return false;
    }
    out.push_back({"AIRFIELD.TOD", std::move(sheds)});
    // The planning map's three levels ([Map] FilenameFormat SelkieMap%d.bmp, NumZoomLevels 3).
    const int sizes[3] = {kMapLevelSizes[0], kMapLevelSizes[1], kMapLevelSizes[2]};
    for (int level = 0; level < 3; ++level) {
        std::vector<uint8_t> picture;
        if (!mapPicture(sizes[level], picture)) {
            error = "the map picture of level " + std::to_string(level + 1) + " cannot be made";
            return false;
        }
        // Level numbers in the file names start at 1, as do those in the error message.
        out.push_back({"SelkieMap" + std::to_string(level + 1) + ".bmp", std::move(picture)});
    }
    return true;
}

// Files go out in list order and the first failure ends the run, leaving the earlier ones on disk.
// An empty list succeeds.
bool writeFiles(const std::string& folder, const std::vector<OutputFile>& files, std::string& error) {
    // The result is not looked at here. If the folder is not there afterwards, the first write
    // fails and reports the path.
    plat::os::makeDir(folder.c_str());
    for (const OutputFile& f : files) {
        const std::string path = folder + "/" + f.name;
        if (!plat::os::writeWholeFile(path.c_str(), f.bytes.data(), f.bytes.size())) {
            error = path + ": cannot write";
            return false;
        }
    }
    return true;
}

bool writeFiles(const std::string& folder, std::string& error) {
    std::vector<OutputFile> files;
    // Nothing is written, and no folder is made, unless every file could be generated.
    return makeFiles(files, error) && writeFiles(folder, files, error);
}

}  // namespace selkie
