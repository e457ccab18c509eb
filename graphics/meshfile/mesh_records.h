// The records of the LOD and SHD mesh files, read and written field by field (little-endian, IEEE
// single floats). The readers of graphics/model decode them; the writer in tools/meshwriter encodes
// them with the same functions, so both sides agree byte for byte.
//
// LOD file: int32 node count, 8-byte hierarchy records, node records (64-byte name, NodeRecordHead,
// MeshHeader, vertices, uint16 indices), int32 material count and 896-byte materials, int32
// sequence count and sequences. SHD file: int32 header (node count in bits 0-23, bit 24 = shadow
// sequences follow), records (64-byte name, ShadowTransform, MeshHeader, vertices, indices), then
// the sequences.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kMeshNameSize = 64;
// The largest count the 16-bit fields of a RenderMesh hold, and the largest node, material, track
// and key count a reader accepts.
inline constexpr int32_t kMeshMaxCount = 32767;
inline constexpr int kAnimationKeys = 10;
inline constexpr int kAnimationSlots = 10;
inline constexpr uint32_t kShadowHeaderAnimated = 0x1000000;
inline constexpr uint32_t kShadowHeaderCountMask = 0xFFFFFF;

// Track kind bits: bits 0-1 position (2), rotation (1) or both (3); bit 2 vertex list; bit 3
// vertex key frames.
enum TrackKindBits : int32_t {
    kTrackRotation = 1,
    kTrackPosition = 2,
    kTrackPositionRotation = 3,
    kTrackVertexList = 4,
    kTrackVertexFrames = 8,
};

struct HierarchyRecord {
    int16_t unused;
    int16_t parent;
    int16_t nextSibling;
    int16_t firstChild;
};
inline constexpr size_t kHierarchyRecordSize = 8;

// What follows a node's name in a LOD file, before its mesh.
struct NodeRecordHead {
    int32_t visible;
    int32_t material;
    float position[3];
    float rows[9];
};
inline constexpr size_t kNodeRecordHeadSize = 56;

// What follows a record's name in an SHD file (read and not used).
struct ShadowTransform {
    float position[3];
    float rows[9];
};
inline constexpr size_t kShadowTransformSize = 48;

struct MeshHeader {
    uint16_t kind;
    uint16_t format;
    int32_t vertexCount;
    int32_t indexCount;
};
inline constexpr size_t kMeshHeaderSize = 12;

// Key data of the position and rotation kinds.
inline constexpr size_t kPositionKeySize = 12;
inline constexpr size_t kRotationKeySize = 16;

static_assert(sizeof(HierarchyRecord) == kHierarchyRecordSize);
static_assert(sizeof(NodeRecordHead) == kNodeRecordHeadSize);
static_assert(sizeof(ShadowTransform) == kShadowTransformSize);
static_assert(sizeof(MeshHeader) == kMeshHeaderSize);

// Little-endian primitives.
void putI16(uint8_t* p, int16_t v);
void putI32(uint8_t* p, int32_t v);
void putF32(uint8_t* p, float v);
int16_t getI16(const uint8_t* p);
int32_t getI32(const uint8_t* p);
float getF32(const uint8_t* p);

void encodeHierarchy(const HierarchyRecord& r, uint8_t out[kHierarchyRecordSize]);
HierarchyRecord decodeHierarchy(const uint8_t in[kHierarchyRecordSize]);
void encodeNodeHead(const NodeRecordHead& r, uint8_t out[kNodeRecordHeadSize]);
NodeRecordHead decodeNodeHead(const uint8_t in[kNodeRecordHeadSize]);
void encodeShadowTransform(const ShadowTransform& r, uint8_t out[kShadowTransformSize]);
ShadowTransform decodeShadowTransform(const uint8_t in[kShadowTransformSize]);
void encodeMeshHeader(const MeshHeader& r, uint8_t out[kMeshHeaderSize]);
MeshHeader decodeMeshHeader(const uint8_t in[kMeshHeaderSize]);

// count floats from or to their file bytes.
void encodeFloats(const float* values, size_t count, uint8_t* out);
void decodeFloats(const uint8_t* in, size_t count, float* values);
void encodeIndices(const uint16_t* values, size_t count, uint8_t* out);
void decodeIndices(const uint8_t* in, size_t count, uint16_t* values);
