/*
 * Converts tile-object data between a byte stream and two arrays of meshes, solid and alpha.
 * Decoding empties both arrays, reads the two counts, then fills the solid array before the alpha
 * one, each block being checked before it is kept. The first fault stops everything after it, but
 * the blocks already read stay usable. Each object owns up to three modAlloc buffers, so they have
 * to be released before the array that holds the records. Encoding walks the arrays in the same
 * order and field sequence, which the two directions must keep in step.
 */
#include "world/terrainfiles/tile_objects.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/module_globals.h"
#include "world/terrainfiles/byte_stream.h"

namespace {

// A source that tells nothing of its size still cannot make the reader allocate without bound.
constexpr int64_t kMaxBlocksUnknownSize = 65535;

// Zeroing the record afterwards drops the stale pointers and counts, so nothing can reach the
// released buffers through it.
void freeObject(TileObject* o) {
    modFree(o->vertices);
    modFree(o->indices);
    modFree(o->extra);
    std::memset(o, 0, sizeof *o);
}

// The pointer list sets the file order of the eight floats; writeBlock lists them in the same
// order.
bool readVertex(ByteReader& in, TileObjectVertex* v) {
    float* f[8] = {&v->x, &v->y, &v->z, &v->nx, &v->ny, &v->nz, &v->u, &v->v};
    for (float* p : f)
        if (!in.readFloat32(p)) return false;
    return true;
}

// One block; false (the object freed) on a short read or a value out of its range.
bool readBlock(ByteReader& in, int32_t objectDensity, TileObject* o) {
    int32_t chance, vertices, indices, triangles;
    if (!in.readInt32(&chance) || !in.readInt32(&vertices) || !in.readInt32(&indices) ||
        !in.readInt32(&triangles))
        return false;
    // Checked while still 32 bits wide, because narrowing could hide a bad count: 40000 would turn
    // negative as an int16. Limiting triangles to indices / 3 also keeps that count within 16
    // bits.
    if (vertices < 0 || vertices > INT16_MAX || indices < 0 || indices > INT16_MAX || triangles < 0 ||
        triangles > indices / 3)
        return false;
    // Four vertices and six indices need 4 * 32 + 6 * 2 = 140 bytes. Comparing this with the bytes
    // left refuses an oversized claim before anything is allocated; a negative remaining() means
    // the size is unknown, and then the reads themselves must fail.
    const int64_t dataBytes = static_cast<int64_t>(vertices) * kTileObjectVertexSize + indices * 2;
    if (in.remaining() >= 0 && dataBytes > in.remaining()) return false;
    // Integer division drops the fraction, so 7 becomes 3.
    o->chance = objectDensity <= 1 ? chance / 2 : chance;
    o->vertexCount = static_cast<int16_t>(vertices);
    o->indexCount = static_cast<int16_t>(indices);
    o->triangleCount = static_cast<int16_t>(triangles);
    if (vertices > 0) {
        // The buffer is attached to the object at once, so on a later failure readBlocks can
        // release it through freeObject.
        o->vertices = static_cast<TileObjectVertex*>(modAlloc(sizeof(TileObjectVertex) * vertices));
        if (o->vertices == nullptr) return false;
        for (int32_t i = 0; i < vertices; ++i)
            if (!readVertex(in, &o->vertices[i])) return false;
    }
    if (indices > 0) {
        o->indices = static_cast<uint16_t*>(modAlloc(sizeof(uint16_t) * indices));
        if (o->indices == nullptr) return false;
        // With no vertices, even index 0 is refused, so a block that has indices must have
        // vertices too.
        for (int32_t i = 0; i < indices; ++i)
            if (!in.readUInt16(&o->indices[i]) || o->indices[i] >= vertices) return false;
    }
    int32_t flag;
    if (!in.readInt32(&flag)) return false;
    // Just the low 16 bits decide: a flag of 0x10000 counts as 0, and no extra data is expected
    // after it.
    o->extraFlag = static_cast<int16_t>(flag & 0xFFFF);
    if (o->extraFlag != 0) {
        if (!in.skip(4)) return false;
        o->extra = static_cast<uint8_t*>(modAlloc(kTileObjectExtraSize));
        if (o->extra == nullptr || !in.readBytes(o->extra, kTileObjectExtraSize)) return false;
    }
    for (uint32_t& k : o->kept) {
        int32_t value;
        if (!in.readInt32(&value)) return false;
        k = static_cast<uint32_t>(value);
    }
    int32_t tail[2];
    if (!in.readFloat32(&o->anchorX) || !in.readFloat32(&o->anchorY) || !in.readInt32(&tail[0]) ||
        !in.readInt32(&tail[1]))
        return false;
    // Narrowing keeps the low 16 bits, so a stored 70000 becomes 4464.
    o->tail[0] = static_cast<int16_t>(tail[0]);
    o->tail[1] = static_cast<int16_t>(tail[1]);
    return true;
}

// Reads up to count blocks into the array; false when one was bad (the array then holds the good
// ones before it).
bool readBlocks(ByteReader& in, int32_t count, int32_t objectDensity, TileObjectArray* objects) {
    if (count <= 0) return true;
    if (!objects->blockArrayAlloc(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        // The failed record may hold some buffers already, so it is freed while the array can
        // still reach it. Failing at i = 2 leaves records 0 and 1; failing at 0 gives up the whole
        // array.
        if (!readBlock(in, objectDensity, objects->record(i))) {
            freeObject(objects->record(i));
            if (i == 0)
                objects->blockArrayFree();
            else
                objects->blockArrayTruncate(i);
            return false;
        }
    }
    return true;
}

bool writeBlock(const TileObject& o, ByteWriter& out) {
    if (!out.writeInt32(o.chance) || !out.writeInt32(o.vertexCount) || !out.writeInt32(o.indexCount) ||
        !out.writeInt32(o.triangleCount))
        return false;
    for (int32_t i = 0; i < o.vertexCount; ++i) {
        const TileObjectVertex& v = o.vertices[i];
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v})
            if (!out.writeFloat32(f)) return false;
    }
    for (int32_t i = 0; i < o.indexCount; ++i)
        if (!out.writeUInt16(o.indices[i])) return false;
    if (!out.writeInt32(o.extraFlag)) return false;
    if (o.extraFlag != 0) {
        // Stands in when the flag is set but no data is attached, since the reader expects 288
        // bytes after any non-zero flag.
        static const uint8_t kZero[kTileObjectExtraSize] = {};
        if (!out.writeInt32(0) || !out.writeBytes(o.extra ? o.extra : kZero, kTileObjectExtraSize))
            return false;
    }
    for (uint32_t k : o.kept)
        if (!out.writeInt32(static_cast<int32_t>(k))) return false;
    return out.writeFloat32(o.anchorX) && out.writeFloat32(o.anchorY) && out.writeInt32(o.tail[0]) &&
           out.writeInt32(o.tail[1]);
}

}  // namespace

int32_t decodeTileObjects(ByteReader& in, int32_t objectDensity, const char* name, TileObjectArray* solid,
                          TileObjectArray* alpha) {
    freeTileObjects(solid);
    freeTileObjects(alpha);
    int32_t s = 0, a = 0;
    // Both counts must be valid before any block is read, so a negative alpha count also leaves
    // the solid array empty.
    bool good = in.readInt32(&s) && in.readInt32(&a) && s >= 0 && a >= 0;
    // No more blocks are allocated than the bytes left can hold; a count beyond that is read as far
    // as the blocks go and then refused.
    auto room = [&in] {
        return in.remaining() >= 0 ? in.remaining() / kTileObjectMinBlockSize : kMaxBlocksUnknownSize;
    };
    for (auto [count, objects] : {std::pair{s, solid}, std::pair{a, alpha}}) {
        if (!good) break;
        // room() is asked again for each list, after the earlier blocks are consumed. With 842
        // bytes left and a minimum block of 56, at most 15 records are allocated, however large
        // the count.
        const int32_t fit = static_cast<int32_t>(std::min<int64_t>(count, room()));
        good = readBlocks(in, fit, objectDensity, objects) && fit == count;
    }
    if (!good) dbgPrint("Error while reading tile objects of %s!", logText(name));
    return solid->count() + alpha->count();
}

int32_t readTileObjects(const char* fileName, int32_t objectDensity, TileObjectArray* solid,
                        TileObjectArray* alpha) {
    FmgFileReader in(fileName);
    // Returns before decoding, so the arrays keep their former contents here.
    if (!in.isOpen()) return -1;
    return decodeTileObjects(in, objectDensity, fileName, solid, alpha);
}

bool encodeTileObjects(const TileObjectArray& solid, const TileObjectArray& alpha, ByteWriter& out) {
    // Chances are written as they stand in memory, so objects decoded at low density are stored
    // with halved values. A false return can leave part of the data already written.
    if (!out.writeInt32(solid.count()) || !out.writeInt32(alpha.count())) return false;
    for (const TileObjectArray* list : {&solid, &alpha})
        for (int32_t i = 0; i < list->count(); ++i)
            if (!writeBlock(*list->record(i), out)) return false;
    return true;
}

void freeTileObjects(TileObjectArray* objects) {
    if (objects == nullptr) return;
    for (int32_t i = 0; i < objects->count(); ++i) freeObject(objects->record(i));
    objects->blockArrayFree();
}
