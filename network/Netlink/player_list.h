// The players of the session the module is in (the local player too), in the order of their
// creation: one PlayerRecord each, owned here with its own copy of the player's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/interfaces/net.h"

class PlayerList {
public:
    PlayerList() = default;
    ~PlayerList() { clear(); }
    PlayerList(const PlayerList&) = delete;
    PlayerList& operator=(const PlayerList&) = delete;

    PlayerRecord* find(uint32_t transportId) const;
    // The first record whose local object id is the id; -1 never matches.
    PlayerRecord* findByLocalObject(ObjectHandle id) const;
    // A new record at the end: the block's fields, a copy of its data, object ids -1, not
    // registered. Null when memory is short.
    PlayerRecord* append(const PeerInfo& block);
    // Name, colour, team, ready and transport id from the block; the record keeps its data.
    static void update(PlayerRecord* record, const PeerInfo& block);
    // Replaces a record's data with n bytes (no more than the record's own size).
    static void overwriteData(PlayerRecord* record, const uint8_t* data, int32_t n);
    void remove(uint32_t transportId);
    void clear();

    int32_t count() const { return static_cast<int32_t>(records_.size()); }
    PlayerRecord* at(int32_t index) const { return records_[static_cast<size_t>(index)]; }

private:
    std::vector<PlayerRecord*> records_;
};

// The colour value 0x00RRGGBB (with the high byte) of a block.
uint32_t peerColor(const PeerInfo& block);
