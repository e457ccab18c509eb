// The players of the session the module is in (the local player too), in the order of their
// creation: one PlayerRecord each, owned here with its own copy of the player's data.
//
// Every player shows a name, unique in the list, letter case aside: the name it published made fit
// to show (player_names.h; an empty or blank one is "Player"), or, when another record shows that
// already, the same with the smallest suffix "(2)", "(3)"... that nobody shows, so that no player can
// pass as another (or as nobody) in lists, notices and chat lines.
//
// The host decides: its names go to every machine (message 28), and a machine that does not host
// shows them, whatever a player published to it. Until the host's name for a player has come, the
// machine names that player itself the same way: among players who join under one name the one who
// joined the session first (the lower transport id: the host hands them out in the order of joining)
// keeps it; a player who renames to a name shown takes the suffix. A name the host gave stays until
// the host gives another; a record that shows a name the host gives another player is named anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/interfaces/net.h"

class PlayerList {
public:
    // A name the host gave a player.
    struct Given {
        uint32_t transportId = 0;
        char name[sizeof PeerInfo::name] = {};
    };
    // A record the host's names named: for the first time (first), or anew (its old name).
    struct Change {
        PlayerRecord* record = nullptr;
        bool first = false;
        char old[sizeof PeerInfo::name] = {};
    };

    PlayerList() = default;
    ~PlayerList() { clear(); }
    PlayerList(const PlayerList&) = delete;
    PlayerList& operator=(const PlayerList&) = delete;

    PlayerRecord* find(uint32_t transportId) const;
    // The first record whose local object id is the id; -1 never matches.
    PlayerRecord* findByLocalObject(ObjectHandle id) const;
    // A new record at the end: the block's fields (its name the host's when it gave one, else made
    // unique), a copy of its data, object ids -1, not registered. Null when memory is short.
    PlayerRecord* append(const PeerInfo& block);
    // Colour, team, ready and transport id from the block, and its name when the player published
    // another one (made unique) and the host has not named it, or the record is this machine's own
    // player (`own`: its new name shows here at once, until the host's names tell); the record keeps
    // its data.
    void update(PlayerRecord* record, const PeerInfo& block, bool own = false);
    // The host's names (names escaped and tidied already, none empty): kept for players not here yet,
    // shown by the records here. The records they named are added to changes.
    void takeGiven(const Given* names, int count, std::vector<Change>* changes);
    // Whether the host named the record.
    bool named(const PlayerRecord* record) const;
    // This machine hosts now: the names shown are its own decisions from here on.
    void decideAll();
    // Replaces a record's data with n bytes (no more than the record's own size).
    static void overwriteData(PlayerRecord* record, const uint8_t* data, int32_t n);
    void remove(uint32_t transportId);
    void clear();

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    PlayerRecord* at(int32_t index) const { return &entries_[static_cast<size_t>(index)]->record; }

private:
    struct Entry {
        PlayerRecord record;
        char published[sizeof PeerInfo::name];  // the name as the player published it, tidied
        bool given;                             // the host gave the name shown
    };
    Entry* entryOf(const PlayerRecord* record) const;
    Entry* entryOf(uint32_t transportId) const;
    // The record that shows the name (letter case aside), other than `self`; null when none does.
    Entry* showing(const char* name, const Entry* self) const;
    // Gives the entry its published name or the first free name with a suffix. With `byJoining`, a
    // name shown by a player who joined later (a higher transport id) and whom the host did not
    // name is taken over, and that player is named again the same way.
    void giveName(Entry* entry, bool byJoining);
    // Shows the host's name; a record that showed it is named anew.
    void place(Entry* entry, const char* name);

    std::vector<Entry*> entries_;
    std::vector<Given> given_;  // the host's names of players, here or still to come
};

// The colour value 0x00RRGGBB (with the high byte) of a block.
uint32_t peerColor(const PeerInfo& block);
