// Tile objects: the small meshes (trees, fences, sheds) scattered over every tile of one terrain
// texture, stored in a TOD file named like the texture's image with the extension TOD:
//
//   int32 S (solid objects), int32 A (alpha-blended objects), then S blocks and A blocks, each:
//   int32 placement chance (percent; 100 or more always places), int32 vertex count V, int32 index
//   count I, int32 triangle count, V x 32-byte vertices (float32 x, y, z, normal x, y, z, u, v;
//   x, y tile-local metres, z above the ground at the anchor), I x uint16 indices, int32 extra-data
//   flag; when its low 16 bits are set: an int32 (skipped) and 288 bytes kept with the object;
//   then five 32-bit values (kept), float32 anchor x, y (tile-local metres) and two int32 (kept as
//   16-bit values).
//
// The reader checks every block (counts not negative, V and I within 16 bits, triangles within
// the indices, every index below V, nothing beyond the file) and keeps the blocks read before a
// bad one, with a log line.
#pragma once

#include <cstdint>

#include "support/record_array.h"

class ByteReader;
class ByteWriter;

inline constexpr int32_t kTileObjectExtraSize = 288;
inline constexpr int32_t kTileObjectVertexSize = 32;
// The smallest block: four counts, the flag, five values, the anchor and the two tail values.
inline constexpr int32_t kTileObjectMinBlockSize = 4 * 4 + 4 + 5 * 4 + 2 * 4 + 2 * 4;

struct TileObjectVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

struct TileObject {
    int32_t chance;  // placement chance in percent
    int16_t vertexCount;
    int16_t indexCount;
    TileObjectVertex* vertices;  // from modAlloc
    uint16_t* indices;           // from modAlloc
    int16_t triangleCount;
    int16_t extraFlag;  // the flag's low 16 bits
    uint8_t* extra;     // 288 bytes when extraFlag is not 0, else null
    float anchorX;
    float anchorY;
    uint32_t kept[5];
    int16_t tail[2];
};

using TileObjectArray = RecordArray<TileObject>;

// Reads the counts and the blocks into the two arrays (emptied first). With objectDensity 1 or
// less each placement chance is halved as it is read. Returns how many blocks were read; a bad
// block or count ends the reading with "Error while reading tile objects of %s!" (the name given),
// the blocks read before it kept.
int32_t decodeTileObjects(ByteReader& in, int32_t objectDensity, const char* name, TileObjectArray* solid,
                          TileObjectArray* alpha);
// Through the module's FMG; -1 when the file cannot be opened (a missing TOD file is no error).
int32_t readTileObjects(const char* fileName, int32_t objectDensity, TileObjectArray* solid,
                        TileObjectArray* alpha);
// Writes both arrays in the file's order; the skipped int32 before an extra block is written as 0.
bool encodeTileObjects(const TileObjectArray& solid, const TileObjectArray& alpha, ByteWriter& out);
// Frees every object's blocks, then the array.
void freeTileObjects(TileObjectArray* objects);
