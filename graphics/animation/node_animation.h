// One animation sequence of a model object: its key tracks, the node each acts on in this object, and
// its time. The sequence read from a file owns its tracks; an instance's copy shares them and binds
// them to its own nodes, so each instance animates on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "support/module_new.h"

class AnimationTrack;
class MeshSource;
struct ModelNode;

class NodeAnimation : public ModuleObject {
public:
    // For reading: an empty sequence that will own its tracks.
    NodeAnimation(int32_t slot, int32_t trackCapacity, int shadow);
    // For an instance: the source's slot, shadow mark, current key and time and its track pointers,
    // not owning them; bound to the given nodes.
    NodeAnimation(const NodeAnimation& source, ModelNode* const* nodes, int32_t nodeCount);
    virtual ~NodeAnimation();
    NodeAnimation(const NodeAnimation&) = delete;
    NodeAnimation& operator=(const NodeAnimation&) = delete;

    // Reads one track's kind bits and key data for the node number (a track of each kind present,
    // in the file's order: bits 0-1, 4, 8). 1, or 0 with a log line (unknown kind bits, short data).
    int animReadTrack(MeshSource& source, int32_t nodeNumber);
    // Binds every track to the node of its number (none when out of range or empty).
    void animBind(ModelNode* const* nodes, int32_t nodeCount);
    // t in 0..1; a non-finite time is ignored. See the .cpp for the key rules.
    void animSetTime(float t);
    // Empties the bound entries that hold the node.
    void animUnbindNode(const ModelNode* node);
    // Frees the tracks when owned; empties the lists.
    void animReleaseTracks();

    int32_t slot() const { return slot_; }
    void setSlot(int32_t slot) { slot_ = slot; }
    int shadow() const { return shadow_; }
    int ownsTracks() const { return ownsTracks_; }
    int32_t currentKey() const { return currentKey_; }
    float time() const { return time_; }
    int32_t trackCount() const { return static_cast<int32_t>(tracks_.size()); }
    AnimationTrack* track(int32_t i) const { return tracks_[static_cast<size_t>(i)]; }
    ModelNode* boundNode(int32_t i) const { return bound_[static_cast<size_t>(i)]; }

private:
    int32_t slot_;
    int ownsTracks_;
    int shadow_;
    int32_t currentKey_ = -1;
    float time_ = 0.0f;
    std::vector<AnimationTrack*> tracks_;
    std::vector<ModelNode*> bound_;
};
