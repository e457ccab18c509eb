/*
 * Reads the keys of one animated node from a mesh source and writes the state at a key, or between
 * two keys, into that node. Position and rotation tracks change the node's local transform and
 * need no binding, while the vertex tracks rewrite mesh positions and work only on vertices
 * private to the node. A vertex track has to be read before it is bound, because binding compares
 * its vertex count with the mesh. The tracks keep no playback state: the caller passes the key
 * index and fraction on each call, so one track can serve several nodes in turn.
 */
#include "graphics/animation/animation_track.h"

#include <cstring>

#include "graphics/meshfile/mesh_block.h"
#include "graphics/meshfile/mesh_source.h"
#include "graphics/meshfile/model_node.h"
#include "graphics/scene/render_mesh.h"
#include "support/module_globals.h"

namespace {

// Reads and decodes in pieces of at most 70 floats (ten keys of seven), so a long vertex list
// needs no heap buffer: 100 vertices are 300 floats, read as four pieces of 70 and one of 20.
// After a failure the front of out may already be overwritten.
bool readFloats(MeshSource& source, float* out, size_t count) {
    uint8_t buffer[4 * 7 * kAnimationKeys];
    while (count > 0) {
        const size_t n = count < sizeof buffer / 4 ? count : sizeof buffer / 4;
        if (!source.readExact(buffer, static_cast<int32_t>(4 * n))) return false;
        decodeFloats(buffer, n, out);
        out += n;
        count -= n;
    }
    return true;
}

// The identity flag describes the matrix, so it has to be brought up to date after every write to
// localRotation.
void setRotation(ModelNode* node, const Quaternion& q) {
    quatToMatrix(q, node->localRotation);
    nodeUpdateIdentityFlag(node);
}

class PositionTrack : public AnimationTrack, public ModuleObject {
public:
    using AnimationTrack::AnimationTrack;
    void bind(ModelNode*, int) override {}
    int read(MeshSource& source) override {
        return readFloats(source, &keys_[0][0], 3 * kAnimationKeys) ? 1 : 0;
    }
    void interpolate(ModelNode* node, int k, float f) override {
        // Reads key k + 1 as well, so k may be at most 8; the last key is reached with f = 1 or
        // through setKey.
        for (int i = 0; i < 3; ++i)
            node->localPosition[i] = keys_[k][i] + f * (keys_[k + 1][i] - keys_[k][i]);
    }
    void setKey(ModelNode* node, int k) override { std::memcpy(node->localPosition, keys_[k], 12); }

    float keys_[kAnimationKeys][3] = {};
};

class RotationTrack : public AnimationTrack, public ModuleObject {
public:
    using AnimationTrack::AnimationTrack;
    void bind(ModelNode*, int) override {}
    int read(MeshSource& source) override {
        // Fills the whole array as one run of 40 floats, which relies on Quaternion being four
        // packed floats that start with w.
        return readFloats(source, &keys_[0].w, 4 * kAnimationKeys) ? 1 : 0;
    }
    void interpolate(ModelNode* node, int k, float f) override {
        setRotation(node, quatSlerp(keys_[k], keys_[k + 1], f));
    }
    void setKey(ModelNode* node, int k) override { setRotation(node, keys_[k]); }

    Quaternion keys_[kAnimationKeys] = {};
};

class PositionRotationTrack : public AnimationTrack, public ModuleObject {
public:
    using AnimationTrack::AnimationTrack;
    void bind(ModelNode*, int) override {}
    int read(MeshSource& source) override {
        // This kind is stored interleaved, three position floats and then four quaternion floats
        // for each key, so it is read key by key and split into the two arrays.
        for (int k = 0; k < kAnimationKeys; ++k) {
            float key[7];
            if (!readFloats(source, key, 7)) return 0;
            std::memcpy(positions_[k], key, 12);
            rotations_[k] = {key[3], key[4], key[5], key[6]};
        }
        return 1;
    }
    void interpolate(ModelNode* node, int k, float f) override {
        for (int i = 0; i < 3; ++i)
            node->localPosition[i] = positions_[k][i] + f * (positions_[k + 1][i] - positions_[k][i]);
        setRotation(node, quatSlerp(rotations_[k], rotations_[k + 1], f));
    }
    void setKey(ModelNode* node, int k) override {
        std::memcpy(node->localPosition, positions_[k], 12);
        setRotation(node, rotations_[k]);
    }

    float positions_[kAnimationKeys][3] = {};
    Quaternion rotations_[kAnimationKeys] = {};
};

// The vertex kinds: blends of position lists on the node's level-0 or shadow mesh.
class VertexTrack : public AnimationTrack {
public:
    using AnimationTrack::AnimationTrack;
    ~VertexTrack() override { releaseKeys(); }

    // The shadow mesh may be null, while the level-0 address exists for any node; callers test the
    // result in both cases.
    RenderMesh* meshOf(ModelNode* node) const { return shadow_ ? node->shadowMesh : &node->levels[0]; }

    // The mesh the track may change now: it exists, has this many vertices, a format with normals, a
    // private vertex buffer, and the node is visible.
    RenderMesh* target(ModelNode* node) const {
        if (node == nullptr || (node->flags & kNodeVisible) == 0) return nullptr;
        RenderMesh* mesh = meshOf(node);
        if (mesh == nullptr || mesh->vertices == nullptr || mesh->vertexCount != count_ ||
            mesh->vertexFormat < 1 || mesh->vertexFormat > 3)
            return nullptr;
        // Either mark is enough: the node owns the buffer, or it was given a private copy. Without
        // one of them the vertices may be shared, and a blend would deform other instances too.
        const uint32_t privateMarks = shadow_ ? (kNodeOwnsShadow | kNodePrivateShadowVertices)
                                              : (kNodeOwnsVertices | kNodePrivateVertices);
        return (node->flags & privateMarks) != 0 ? mesh : nullptr;
    }

    // The count is compared before the private copy is made, so a track that does not fit the mesh
    // leaves the node as it was.
    bool bindMesh(ModelNode* node) {
        RenderMesh* mesh = node != nullptr ? meshOf(node) : nullptr;
        if (mesh == nullptr || mesh->vertices == nullptr || mesh->vertexCount != count_) return false;
        return nodeMakePrivateVertices(node, shadow_) != 0;
    }

    // Does nothing when the mesh does not qualify or a position list is null, for example a vertex
    // list whose second list was never saved. A shadow mesh also gets its face normals computed
    // again, since they depend on the moved positions.
    void blend(ModelNode* node, const float* a, const float* b, float s) {
        RenderMesh* mesh = target(node);
        if (mesh == nullptr || a == nullptr || b == nullptr) return;
        const MeshMorph morph{count_, a, b, s};
        meshBlendPositions(mesh, &morph);
        if (shadow_) meshComputeFaceNormals(mesh);
    }

    int readCount(MeshSource& source) {
        // The count is checked before it sizes an allocation; on failure it goes back to 0 so that
        // no rejected value is left for later use.
        if (!source.readI32(count_) || count_ < 0 || count_ > kMeshMaxCount) {
            dbgPrint("...error reading mesh animation list!!");
            count_ = 0;
            return 0;
        }
        return 1;
    }

    int32_t count_ = 0;
};

// Blends between two lists only: the one from the file at t = 0 and the mesh's own positions,
// saved at binding, at t = 1. Key k with fraction f becomes the weight (k + f) / 9, so k = 4 and f
// = 0.5 give 0.5.
class VertexListTrack final : public VertexTrack, public ModuleObject {
public:
    using VertexTrack::VertexTrack;
    void bind(ModelNode* node, int ownsTracks) override {
        // Every node gets its private vertices, but the positions are saved once, by the owner of
        // the tracks. A later save could pick up vertices that a blend has already moved.
        if (!bindMesh(node) || !ownsTracks || second_ != nullptr) return;
        // Three floats a vertex; the extra byte keeps the request above zero for an empty mesh.
        second_ = static_cast<float*>(modAlloc(static_cast<size_t>(count_) * 12 + 1));
        if (second_ != nullptr) meshCopyPositions(second_, meshOf(node));
    }
    int read(MeshSource& source) override {
        if (!readCount(source)) return 0;
        first_ = static_cast<float*>(modAlloc(static_cast<size_t>(count_) * 12 + 1));
        // On a short read the list stays allocated and is given back by releaseKeys.
        if (first_ == nullptr || !readFloats(source, first_, static_cast<size_t>(count_) * 3)) {
            dbgPrint("...error reading mesh animation list!!");
            return 0;
        }
        return 1;
    }
    void releaseKeys() override {
        modFree(first_);
        modFree(second_);
        first_ = second_ = nullptr;
    }
    void interpolate(ModelNode* node, int k, float f) override {
        blend(node, first_, second_, (static_cast<float>(k) + f) / 9.0f);
    }
    void setKey(ModelNode* node, int k) override {
        blend(node, first_, second_, static_cast<float>(k) / 9.0f);
    }

    float* first_ = nullptr;
    float* second_ = nullptr;
};

class VertexFramesTrack final : public VertexTrack, public ModuleObject {
public:
    using VertexTrack::VertexTrack;
    void bind(ModelNode* node, int) override { bindMesh(node); }
    int read(MeshSource& source) override {
        if (!readCount(source)) return 0;
        for (int k = 0; k < kAnimationKeys; ++k) {
            frames_[k] = static_cast<float*>(modAlloc(static_cast<size_t>(count_) * 12 + 1));
            if (frames_[k] == nullptr || !readFloats(source, frames_[k], static_cast<size_t>(count_) * 3)) {
                dbgPrint("...error reading mesh animation list!!");
                return 0;
            }
            // Counted only once the frame is complete. If frame 4 is cut short, framesRead_ stays
            // 4 although frames_[4] is allocated; releaseKeys walks all ten slots and so frees
            // that one too.
            framesRead_ = k + 1;
        }
        return 1;
    }
    void releaseKeys() override {
        for (float*& frame : frames_) {
            modFree(frame);
            frame = nullptr;
        }
        framesRead_ = 0;
    }
    // Frames missing after a short read are never evaluated.
    void interpolate(ModelNode* node, int k, float f) override {
        // Both frames must be complete: with framesRead_ at 4, k = 2 blends frames 2 and 3, while
        // k = 3 leaves the mesh unchanged.
        if (k + 1 < framesRead_) blend(node, frames_[k], frames_[k + 1], f);
    }
    void setKey(ModelNode* node, int k) override {
        // The same frame at both ends with weight 0 gives exactly that key, and the last frame
        // needs no successor.
        if (k < framesRead_) blend(node, frames_[k], frames_[k], 0.0f);
    }

    float* frames_[kAnimationKeys] = {};
    int framesRead_ = 0;
};

}  // namespace

// The track comes back without key data, so read has to follow. The shadow argument picks the mesh
// for the two vertex kinds; the other three only store it.
AnimationTrack* trackCreate(int32_t kind, int32_t nodeNumber, int shadow) {
    switch (kind) {
    case kTrackPosition: return new PositionTrack(nodeNumber, kind, shadow);
    case kTrackRotation: return new RotationTrack(nodeNumber, kind, shadow);
    case kTrackPositionRotation: return new PositionRotationTrack(nodeNumber, kind, shadow);
    case kTrackVertexList: return new VertexListTrack(nodeNumber, kind, shadow);
    case kTrackVertexFrames: return new VertexFramesTrack(nodeNumber, kind, shadow);
    default: return nullptr;
    }
}
