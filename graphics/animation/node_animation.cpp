/*
 * Plays key tracks on the nodes of one model object. A sequence is filled by animReadTrack and
 * owns its tracks; a copy for an instance borrows the same pointers, so the owner has to outlive
 * it. animBind must follow reading, because animSetTime only touches tracks with a bound node.
 * tracks_ and bound_ run in parallel, entry i of one belonging to entry i of the other.
 */
#include "graphics/animation/node_animation.h"

#include <cmath>

#include "graphics/animation/animation_track.h"
#include "graphics/meshfile/mesh_source.h"
#include "support/module_globals.h"

NodeAnimation::NodeAnimation(int32_t slot, int32_t trackCapacity, int shadow)
    : slot_(slot), ownsTracks_(1), shadow_(shadow) {
    if (trackCapacity > 0 && trackCapacity <= 4096) tracks_.reserve(static_cast<size_t>(trackCapacity));
}

NodeAnimation::NodeAnimation(const NodeAnimation& source, ModelNode* const* nodes, int32_t nodeCount)
    : slot_(source.slot_), ownsTracks_(0), shadow_(source.shadow_), currentKey_(source.currentKey_),
      time_(source.time_), tracks_(source.tracks_) {
    animBind(nodes, nodeCount);
}

NodeAnimation::~NodeAnimation() { animReleaseTracks(); }

int NodeAnimation::animReadTrack(MeshSource& source, int32_t nodeNumber) {
    int32_t bits = 0;
    if (!source.readI32(bits)) {
        dbgPrint("...error reading animation track of node %d!", nodeNumber);
        return 0;
    }
    if (bits < 0 || bits > 15) {
        dbgPrint("...invalid animation track kind %d of node %d!", bits, nodeNumber);
        return 0;
    }
    // The low two bits together form one kind, the other two bits are a kind each: 13 gives tracks
    // of kind 1, 4 and 8.
    for (const int32_t kind : {bits & 3, bits & kTrackVertexList, bits & kTrackVertexFrames}) {
        if (kind == 0) continue;
        AnimationTrack* track = trackCreate(kind, nodeNumber, shadow_);
        if (track == nullptr) return 0;
        // Stored before reading, so a track whose keys fail to read is still freed by
        // animReleaseTracks.
        tracks_.push_back(track);
        if (!track->read(source)) {
            if (kind < kTrackVertexList) dbgPrint("...error reading animation keys of node %d!", nodeNumber);
            return 0;
        }
    }
    return 1;
}

void NodeAnimation::animBind(ModelNode* const* nodes, int32_t nodeCount) {
    bound_.clear();
    for (AnimationTrack* track : tracks_) {
        const int32_t n = track->nodeNumber();
        ModelNode* node = nodes != nullptr && n >= 0 && n < nodeCount ? nodes[n] : nullptr;
        // A missing node is stored as null to keep the indices in step with tracks_.
        bound_.push_back(node);
        if (node != nullptr) track->bind(node, ownsTracks_);
    }
}

// Key k belongs to t = k / 9. A time within 0.001 of the last one changes nothing (after the first
// evaluation); below key 0 or from key 9 on, the end key is applied once; between, every track
// interpolates from key k.
void NodeAnimation::animSetTime(float t) {
    if (!std::isfinite(t)) return;
    // time_ stays at the last applied time here, so small steps add up until they pass the
    // threshold.
    if (currentKey_ != -1 && std::fabs(t - time_) <= 0.001f) return;
    time_ = t;
    const float scaled = t * 9.0f;
    // For t = 0.5, scaled is 4.5, k is 4 and f below is 0.5. For t = -0.05, scaled is -0.45, which
    // truncates to key 0, and the negative f is clamped to 0.
    const int k = scaled <= -1.0f ? -1 : scaled >= 9.0f ? 9 : static_cast<int>(scaled);  // truncated
    const size_t count = tracks_.size() < bound_.size() ? tracks_.size() : bound_.size();
    if (k < 0 || k >= 9) {
        const int end = k < 0 ? 0 : 9;
        if (currentKey_ == end) return;
        currentKey_ = end;
        for (size_t i = 0; i < count; ++i)
            if (bound_[i] != nullptr) tracks_[i]->setKey(bound_[i], end);
        return;
    }
    currentKey_ = k;
    const float f = (t - static_cast<float>(k) * 0.11111111f) * 9.0f;
    const float clamped = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    for (size_t i = 0; i < count; ++i)
        if (bound_[i] != nullptr) tracks_[i]->interpolate(bound_[i], k, clamped);
}

void NodeAnimation::animUnbindNode(const ModelNode* node) {
    // Entries are nulled, not erased, so later tracks keep their nodes.
    for (ModelNode*& bound : bound_)
        if (bound == node) bound = nullptr;
}

void NodeAnimation::animReleaseTracks() {
    if (ownsTracks_)
        for (AnimationTrack* track : tracks_) {
            track->releaseKeys();
            delete track;
        }
    tracks_.clear();
    bound_.clear();
}
