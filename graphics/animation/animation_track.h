// Key tracks of an animation sequence. Every track has ten keys, key k at t = k / 9, and acts on one
// node: its local position, its local orientation, or the positions of its level-0 (or, in a shadow
// sequence, shadow) mesh. The loaded model owns the tracks; its instances share them.
#pragma once

#include <cstdint>

#include "graphics/animation/quaternion.h"
#include "graphics/meshfile/mesh_records.h"

class MeshSource;
struct ModelNode;
struct RenderMesh;

class AnimationTrack {
public:
    AnimationTrack(int32_t nodeNumber, int32_t kind, int shadow)
        : node_(nodeNumber), kind_(kind), shadow_(shadow) {}
    virtual ~AnimationTrack() = default;
    AnimationTrack(const AnimationTrack&) = delete;
    AnimationTrack& operator=(const AnimationTrack&) = delete;

    // Prepares the node (vertex kinds: private vertices; the vertex list saves the mesh's positions
    // when the sequence owns its tracks).
    virtual void bind(ModelNode* node, int ownsTracks) = 0;
    // The key data; 0 with a log line when it is short or its counts are out of range.
    virtual int read(MeshSource& source) = 0;
    virtual void releaseKeys() {}
    // The state between key k and k + 1 (k in 0..8, f in 0..1).
    virtual void interpolate(ModelNode* node, int k, float f) = 0;
    virtual void setKey(ModelNode* node, int k) = 0;

    int32_t nodeNumber() const { return node_; }
    int32_t kind() const { return kind_; }
    int shadow() const { return shadow_; }

protected:
    int32_t node_;
    int32_t kind_;
    int shadow_;
};

// A track of one kind: 2 position, 1 rotation, 3 both, 4 vertex list, 8 vertex key frames; null for
// any other kind or when memory is short.
AnimationTrack* trackCreate(int32_t kind, int32_t nodeNumber, int shadow);

// Key data as the file stores it, for the writer and the tests.
struct PositionKeys {
    float p[kAnimationKeys][3];
};
struct RotationKeys {
    Quaternion q[kAnimationKeys];
};
