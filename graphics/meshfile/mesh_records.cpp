/*
 * Converts between the structs in memory and their fixed byte layout in the files. Everything
 * rests on the 16-bit and 32-bit integer functions, which work by shifts and so do not depend on
 * the byte order of the machine; floats travel through them as raw bits, and the record functions
 * only place fields at their offsets. None of these functions checks a length or a value: the
 * caller supplies a large enough buffer and judges the decoded result.
 */
#include "graphics/meshfile/mesh_records.h"

#include <cstring>

void putI16(uint8_t* p, int16_t v) {
    // Going through the unsigned type gives the two's complement bytes: -2 becomes 0xFFFE and is
    // stored as FE FF.
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

void putI32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void putF32(uint8_t* p, float v) {
    uint32_t u;
    // Copying the bits keeps the value exact, NaN included, without an aliasing cast. 1.0f is
    // 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&u, &v, sizeof u);
    putI32(p, static_cast<int32_t>(u));
}

int16_t getI16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

int32_t getI32(const uint8_t* p) {
    uint32_t u = 0;
    // The byte is widened before the shift, because a top byte of 0x80 or more moved up by 24 bits
    // would not fit a signed int.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

float getF32(const uint8_t* p) {
    const auto u = static_cast<uint32_t>(getI32(p));
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

void encodeFloats(const float* values, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) putF32(out + 4 * i, values[i]);
}

void decodeFloats(const uint8_t* in, size_t count, float* values) {
    for (size_t i = 0; i < count; ++i) values[i] = getF32(in + 4 * i);
}

void encodeIndices(const uint16_t* values, size_t count, uint8_t* out) {
    // The signed cast only carries the 16 bits; decodeIndices casts back, so indices above 32767
    // survive the round trip.
    for (size_t i = 0; i < count; ++i) putI16(out + 2 * i, static_cast<int16_t>(values[i]));
}

void decodeIndices(const uint8_t* in, size_t count, uint16_t* values) {
    for (size_t i = 0; i < count; ++i) values[i] = static_cast<uint16_t>(getI16(in + 2 * i));
}

void encodeHierarchy(const HierarchyRecord& r, uint8_t out[kHierarchyRecordSize]) {
    putI16(out, r.unused);
    putI16(out + 2, r.parent);
    putI16(out + 4, r.nextSibling);
    putI16(out + 6, r.firstChild);
}

HierarchyRecord decodeHierarchy(const uint8_t in[kHierarchyRecordSize]) {
    return {getI16(in), getI16(in + 2), getI16(in + 4), getI16(in + 6)};
}

// Two 4-byte integers put the position at offset 8, its three floats put the rows at 20, and nine
// more floats end the record at 56. decodeNodeHead must use the same offsets.
void encodeNodeHead(const NodeRecordHead& r, uint8_t out[kNodeRecordHeadSize]) {
    putI32(out, r.visible);
    putI32(out + 4, r.material);
    encodeFloats(r.position, 3, out + 8);
    encodeFloats(r.rows, 9, out + 20);
}

NodeRecordHead decodeNodeHead(const uint8_t in[kNodeRecordHeadSize]) {
    NodeRecordHead r{};
    r.visible = getI32(in);
    r.material = getI32(in + 4);
    decodeFloats(in + 8, 3, r.position);
    decodeFloats(in + 20, 9, r.rows);
    return r;
}

// Three position floats take bytes 0 to 11, and the nine row floats fill 12 to 47.
void encodeShadowTransform(const ShadowTransform& r, uint8_t out[kShadowTransformSize]) {
    encodeFloats(r.position, 3, out);
    encodeFloats(r.rows, 9, out + 12);
}

ShadowTransform decodeShadowTransform(const uint8_t in[kShadowTransformSize]) {
    ShadowTransform r{};
    decodeFloats(in, 3, r.position);
    decodeFloats(in + 12, 9, r.rows);
    return r;
}

void encodeMeshHeader(const MeshHeader& r, uint8_t out[kMeshHeaderSize]) {
    putI16(out, static_cast<int16_t>(r.kind));
    putI16(out + 2, static_cast<int16_t>(r.format));
    putI32(out + 4, r.vertexCount);
    putI32(out + 8, r.indexCount);
}

MeshHeader decodeMeshHeader(const uint8_t in[kMeshHeaderSize]) {
    // The values are listed in the order MeshHeader declares its members, so reordering the struct
    // would silently swap the two counts.
    return {static_cast<uint16_t>(getI16(in)), static_cast<uint16_t>(getI16(in + 2)), getI32(in + 4),
            getI32(in + 8)};
}
