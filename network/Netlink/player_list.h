// The players of the session the module is in (the local player too), in the order of their
// creation: one PlayerRecord each, owned here with its own copy of the player's data.
//
// Names are unique in the list, letter case aside: a player who publishes a name another record
// already shows is listed under that name with the smallest suffix "(2)", "(3)"... that nobody shows,
// so that no player can pass as another in lists, notices and chat lines. Among players who join
// under one name, the one who joined the session first (the lower transport id: the host hands them
// out in the order of joining) keeps it, whatever order this machine learns of them in, so every
// machine shows the same names; a player who renames to a name already shown takes the suffix. An
// empty name stays empty.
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
    // A new record at the end: the block's fields (its name made unique), a copy of its data, object
    // ids -1, not registered. Null when memory is short.
    PlayerRecord* append(const PeerInfo& block);
    // Colour, team, ready and transport id from the block, and its name when the player published
    // another one (made unique); the record keeps its data.
    void update(PlayerRecord* record, const PeerInfo& block);
    // Replaces a record's data with n bytes (no more than the record's own size).
    static void overwriteData(PlayerRecord* record, const uint8_t* data, int32_t n);
    void remove(uint32_t transportId);
    void clear();

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    PlayerRecord* at(int32_t index) const { return &entries_[static_cast<size_t>(index)]->record; }

private:
    struct Entry {
        PlayerRecord record;
        char published[sizeof PeerInfo::name];  // the name as the player published it
    };
    Entry* entryOf(const PlayerRecord* record) const;
    // The record that shows the name (letter case aside), other than `self`; null when none does.
    Entry* showing(const char* name, const Entry* self) const;
    // Gives the entry its published name or the first free name with a suffix. With `byJoining`, a
    // name shown by a player who joined later (a higher transport id) is taken over, and that player
    // is named again the same way.
    void giveName(Entry* entry, bool byJoining);

    std::vector<Entry*> entries_;
};

// The colour value 0x00RRGGBB (with the high byte) of a block.
uint32_t peerColor(const PeerInfo& block);
