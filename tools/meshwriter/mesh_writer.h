// Writes LOD and SHD mesh files from plain descriptions, with the record codec the engine's readers
// use. The tests build their fixtures with it and the model generator writes the sample models.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/animation/animation_track.h"
#include "graphics/meshfile/mesh_records.h"
#include "support/material.h"

namespace meshwriter {

struct MeshDesc {
    int kind = 3;
    int format = 1;
    std::vector<float> vertices;  // the format's floats per vertex
    std::vector<uint16_t> indices;
    // Written in place of the real counts when set (for broken fixtures).
    int32_t forcedVertexCount = -1;
    int32_t forcedIndexCount = -1;
    int32_t vertexCount() const;
};

struct NodeDesc {
    std::string name;
    HierarchyRecord links{0, -1, -1, -1};
    int32_t visible = 1;
    int32_t material = -1;
    float position[3] = {0, 0, 0};
    float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    MeshDesc mesh;
};

struct TrackDesc {
    int32_t node = -1;  // -1: nothing else is written
    int32_t kindBits = 0;
    PositionKeys positions{};
    RotationKeys rotations{};
    std::vector<float> vertexList;              // kind 4: C x 3 floats
    std::vector<float> frames[kAnimationKeys];  // kind 8: C x 3 floats each
};

struct SequenceDesc {
    int32_t slot = 0;
    std::vector<TrackDesc> tracks;
};

struct LodDesc {
    std::vector<NodeDesc> nodes;
    std::vector<MaterialDefinition> materials;
    std::vector<SequenceDesc> sequences;
    int32_t forcedSequenceCount = -1;  // written in place of the real count when not -1
};

struct ShadowRecordDesc {
    std::string name;
    MeshDesc mesh;
};

struct ShdDesc {
    std::vector<ShadowRecordDesc> records;
    bool animated = false;
    std::vector<SequenceDesc> sequences;  // tracks name record positions
};

std::vector<uint8_t> writeLod(const LodDesc& lod);
std::vector<uint8_t> writeShd(const ShdDesc& shd);
// Writes bytes to a file; false on failure.
bool saveFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A material of one textured stage (or none when texture is empty), lit, fogged, depth-tested.
MaterialDefinition texturedMaterial(const char* texture, float r, float g, float b);

}  // namespace meshwriter
