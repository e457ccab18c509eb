/*
 * Turns in-memory mesh descriptions into the bytes of LOD and SHD files. Both writers append to
 * one growing byte vector in strict file order, so the sequence of calls is itself the layout.
 * They share the mesh and sequence routines, while fixed-size records are first encoded into stack
 * buffers and then copied on. Nothing reaches the disk until the finished vector is saved. The
 * forced counts change only the number written, not the data after it.
 */
#include "tools/meshwriter/mesh_writer.h"

#include <cstdio>
#include <cstring>

#include "graphics/rasterizer/vertex_format.h"

namespace meshwriter {
namespace {

// Holds a reference to the caller's vector, which must therefore outlive it.
class Out {
public:
    explicit Out(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    void i32(int32_t v) {
        uint8_t b[4];
        putI32(b, v);
        raw(b, 4);
    }
    void floats(const float* v, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t b[4];
            putF32(b, v[i]);
            raw(b, 4);
        }
    }
    // The zeroed buffer and the limit of one byte less than the field keep a terminating zero in
    // place; longer names are cut silently.
    void name(const std::string& text) {
        uint8_t b[kMeshNameSize] = {};
        std::memcpy(b, text.data(), text.size() < kMeshNameSize - 1 ? text.size() : kMeshNameSize - 1);
        raw(b, kMeshNameSize);
    }
    void raw(const uint8_t* p, size_t n) { bytes_.insert(bytes_.end(), p, p + n); }

private:
    std::vector<uint8_t>& bytes_;
};

void writeMesh(Out& out, const MeshDesc& mesh) {
    MeshHeader header{static_cast<uint16_t>(mesh.kind), static_cast<uint16_t>(mesh.format),
                      mesh.forcedVertexCount != -1 ? mesh.forcedVertexCount : mesh.vertexCount(),
                      mesh.forcedIndexCount != -1 ? mesh.forcedIndexCount
                                                  : static_cast<int32_t>(mesh.indices.size())};
    uint8_t b[kMeshHeaderSize];
    encodeMeshHeader(header, b);
    out.raw(b, sizeof b);
    out.floats(mesh.vertices.data(), mesh.vertices.size());
    // Two bytes per index: 6 indices take 12 bytes.
    std::vector<uint8_t> indices(mesh.indices.size() * 2);
    encodeIndices(mesh.indices.data(), mesh.indices.size(), indices.data());
    out.raw(indices.data(), indices.size());
}

void writeSequences(Out& out, const std::vector<SequenceDesc>& sequences, int32_t count) {
    out.i32(count);
    for (const SequenceDesc& s : sequences) {
        out.i32(s.slot);
        out.i32(static_cast<int32_t>(s.tracks.size()));
        for (const TrackDesc& t : s.tracks) {
            out.i32(t.node);
            // A track without a node is still included in the track count above, but takes up only
            // these four bytes.
            if (t.node == -1) continue;
            out.i32(t.kindBits);
            switch (t.kindBits & 3) {
            case kTrackPosition: out.floats(&t.positions.p[0][0], 3 * kAnimationKeys); break;
            // Starts at w and runs on through all the keys, so it relies on each key being four
            // adjacent floats with w first.
            case kTrackRotation: out.floats(&t.rotations.q[0].w, 4 * kAnimationKeys); break;
            // Interleaved by key: three position floats, then four rotation floats, then the next
            // key.
            case kTrackPositionRotation:
                for (int k = 0; k < kAnimationKeys; ++k) {
                    out.floats(t.positions.p[k], 3);
                    out.floats(&t.rotations.q[k].w, 4);
                }
                break;
            default: break;
            }
            // Tested apart from the low two bits, so one track can carry keys and vertex data
            // together, in this order.
            if ((t.kindBits & kTrackVertexList) != 0) {
                out.i32(static_cast<int32_t>(t.vertexList.size() / 3));
                out.floats(t.vertexList.data(), t.vertexList.size());
            }
            if ((t.kindBits & kTrackVertexFrames) != 0) {
                // The count is written once, from the first frame, so all frames must have the
                // same length.
                out.i32(static_cast<int32_t>(t.frames[0].size() / 3));
                for (const std::vector<float>& frame : t.frames) out.floats(frame.data(), frame.size());
            }
        }
    }
}

}  // namespace

int32_t MeshDesc::vertexCount() const {
    // The format size is in bytes: at 32 bytes a vertex has 8 floats, so 32 floats make 4
    // vertices.
    return static_cast<int32_t>(vertices.size() / static_cast<size_t>(vertexFormatSize(format) / 4));
}

std::vector<uint8_t> writeLod(const LodDesc& lod) {
    std::vector<uint8_t> bytes;
    Out out(bytes);
    out.i32(static_cast<int32_t>(lod.nodes.size()));
    // All hierarchy records come before the first node body, hence two loops; both keep the same
    // order, so a node's index matches in each.
    for (const NodeDesc& n : lod.nodes) {
        uint8_t b[kHierarchyRecordSize];
        encodeHierarchy(n.links, b);
        out.raw(b, sizeof b);
    }
    for (const NodeDesc& n : lod.nodes) {
        out.name(n.name);
        NodeRecordHead head{n.visible, n.material, {}, {}};
        std::memcpy(head.position, n.position, sizeof head.position);
        std::memcpy(head.rows, n.rows, sizeof head.rows);
        uint8_t b[kNodeRecordHeadSize];
        encodeNodeHead(head, b);
        out.raw(b, sizeof b);
        writeMesh(out, n.mesh);
    }
    out.i32(static_cast<int32_t>(lod.materials.size()));
    for (const MaterialDefinition& m : lod.materials) {
        uint8_t b[kMaterialFileSize];
        materialEncode(m, b);
        out.raw(b, sizeof b);
    }
    writeSequences(out, lod.sequences,
                   lod.forcedSequenceCount != -1 ? lod.forcedSequenceCount
                                                 : static_cast<int32_t>(lod.sequences.size()));
    return bytes;
}

std::vector<uint8_t> writeShd(const ShdDesc& shd) {
    std::vector<uint8_t> bytes;
    Out out(bytes);
    // Record count and animated flag share this one integer.
    out.i32(static_cast<int32_t>((shd.records.size() & kShadowHeaderCountMask) |
                                 (shd.animated ? kShadowHeaderAnimated : 0)));
    for (const ShadowRecordDesc& r : shd.records) {
        out.name(r.name);
        const ShadowTransform transform{{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
        uint8_t b[kShadowTransformSize];
        encodeShadowTransform(transform, b);
        out.raw(b, sizeof b);
        writeMesh(out, r.mesh);
    }
    // Without the flag, any sequences in the description are left out, their count included.
    if (shd.animated) writeSequences(out, shd.sequences, static_cast<int32_t>(shd.sequences.size()));
    return bytes;
}

bool saveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first in the test so that the file is closed even after a short write; a
    // failed close also counts, since buffered bytes may be flushed only then.
    return std::fclose(f) == 0 && ok;
}

MaterialDefinition texturedMaterial(const char* texture, float r, float g, float b) {
    MaterialDefinition m{};
    m.flags =
        kMaterialLightEnabled | kMaterialFogEnabled | kMaterialDepthBufferCheck | kMaterialDepthBufferWrite;
    const float colour[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) m.ambient[k] = m.diffuse[k] = colour[k];
    m.cullMode = kCullNone;
    for (TextureStage& s : m.stages) s.textureIndex = -1;
    // Null and empty names both leave the stage count at zero.
    if (texture != nullptr && *texture != 0) {
        std::snprintf(m.stages[0].textureName, sizeof m.stages[0].textureName, "%s", texture);
        m.stages[0].flags = kStageFilterEnabled | kStageTileU | kStageTileV;
        m.stages[0].colorOp = kStageTextureModulateDiffuse;
        m.stages[0].alphaOp = kStageTexture;
        m.stageCount = 1;
    }
    mtlBuildPasses(&m);
    // Set after the passes are built, so the returned material has -1 here whatever that step
    // does.
    m.materialId = -1;
    return m;
}

}  // namespace meshwriter
