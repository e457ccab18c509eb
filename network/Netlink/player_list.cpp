/*
 * Keeps the players of a session and settles which name each one shows, so that no two records
 * show the same name, letter case ignored. Each entry holds the name its player published, the
 * name shown and whether the host gave that name. The host's names are also kept by transport id,
 * so they can arrive before their player does. A new player or a newly published name goes through
 * giveName, which searches for a free variant, while a host's name goes through place, which takes
 * the name from whoever shows it. Entries are allocated singly and own their data block, so a
 * record pointer holds until remove or clear frees it.
 */
#include "network/Netlink/player_list.h"

#include <cstdio>
#include <cstring>

#include "network/Netlink/player_names.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/strings.h"

namespace {

// Equal names, letter case ignored.
bool sameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (strFoldCase(*a) != strFoldCase(*b)) return false;
        if (*a == 0) return true;
    }
}

}  // namespace

PlayerRecord* PlayerList::find(uint32_t transportId) const {
    for (Entry* e : entries_)
        if (e->record.transportId == transportId) return &e->record;
    return nullptr;
}

// -1 is what append stores for a record without a local object, so looking it up would otherwise
// return the first such record.
PlayerRecord* PlayerList::findByLocalObject(ObjectHandle id) const {
    if (id == -1) return nullptr;
    for (Entry* e : entries_)
        if (e->record.localObjectId == id) return &e->record;
    return nullptr;
}

// Compares addresses, not ids: a pointer that is not in this list yields null, which update and
// named rely on.
PlayerList::Entry* PlayerList::entryOf(const PlayerRecord* record) const {
    for (Entry* e : entries_)
        if (&e->record == record) return e;
    return nullptr;
}

PlayerList::Entry* PlayerList::entryOf(uint32_t transportId) const {
    for (Entry* e : entries_)
        if (e->record.transportId == transportId) return e;
    return nullptr;
}

PlayerList::Entry* PlayerList::showing(const char* name, const Entry* self) const {
    for (Entry* e : entries_)
        if (e != self && sameName(e->record.block.name, name)) return e;
    return nullptr;
}

// Tries the published name, then the name with (2), (3) and so on, until one is free: with Ann and
// Ann(2) taken, the next Ann becomes Ann(3). With byJoining, a lower transport id counts as the
// earlier joiner and may take a candidate from a later one, but never a name the host gave.
void PlayerList::giveName(Entry* entry, bool byJoining) {
    char* shown = entry->record.block.name;
    const char* wanted = entry->published[0] != 0 ? entry->published : kMadeUpPlayerName;
    // Each candidate is shown by at most one other record (the names are unique), so one of the first
    // count + 1 candidates is free. A player displaced by a newcomer who joined earlier is named anew
    // in turn; each such step goes to a later joiner, so the chain ends.
    char candidate[sizeof PeerInfo::name];
    for (int n = 1;; ++n) {
        if (n == 1) {
            strCopy(candidate, wanted, sizeof candidate);
        } else {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "(%d)", n);
            // The suffix must survive whole, so the name is cut to make room: in a 16-byte field,
            // (2) leaves 12 characters of the name, 3 of suffix and the terminator.
            const size_t room = sizeof candidate - 1 - std::strlen(suffix);
            size_t keep = std::strlen(wanted);
            if (keep > room) keep = room;
            std::memcpy(candidate, wanted, keep);
            std::memcpy(candidate + keep, suffix, std::strlen(suffix) + 1);
        }
        Entry* holder = showing(candidate, entry);
        if (holder == nullptr) {
            strCopy(shown, candidate, sizeof entry->record.block.name);
            return;
        }
        if (byJoining && !holder->given && holder->record.transportId > entry->record.transportId) {
            // Written before the recursion, so that the displaced holder finds this name taken and
            // moves on to another.
            strCopy(shown, candidate, sizeof entry->record.block.name);
            giveName(holder, true);
            return;
        }
    }
}

void PlayerList::place(Entry* entry, const char* name) {
    strCopy(entry->record.block.name, name, sizeof entry->record.block.name);
    entry->given = true;
    // The holder loses its given mark and is named from its own published name. It passes
    // byJoining false, so it displaces nobody in turn.
    if (Entry* holder = showing(name, entry)) {
        holder->given = false;
        giveName(holder, false);
    }
}

PlayerRecord* PlayerList::append(const PeerInfo& block) {
    auto* e = modNew<Entry>();
    if (e == nullptr) return nullptr;
    PlayerRecord* r = &e->record;
    r->block = block;
    // The struct copy also took the caller's pointer; it is cleared so that the record only ever
    // frees a buffer of its own.
    r->block.data = nullptr;
    r->block.dataSize = 0;
    if (block.dataSize >= 1 && block.data != nullptr) {
        r->block.data = modAlloc(static_cast<size_t>(block.dataSize));
        if (r->block.data == nullptr) {
            modDelete(e);
            return nullptr;
        }
        std::memcpy(r->block.data, block.data, static_cast<size_t>(block.dataSize));
        r->block.dataSize = block.dataSize;
    }
    r->transportId = block.transportId;
    r->objectId = -1;
    r->localObjectId = -1;
    r->registered = 0;
    tidyPlayerName(e->published, block.name, sizeof e->published);
    e->given = false;
    // The new entry shows nothing until it is named below; the published name may already belong
    // to another record.
    r->block.name[0] = 0;
    try {
        entries_.push_back(e);
    } catch (...) {
        if (r->block.data) modFree(r->block.data);
        modDelete(e);
        return nullptr;
    }
    // A name the host sent before this player was known applies now and overrides the published
    // one.
    for (const Given& g : given_)
        if (g.transportId == r->transportId) {
            place(e, g.name);
            return r;
        }
    // If player 5 shows Ann and player 3 is appended publishing Ann, 3 shows Ann and 5 becomes
    // Ann(2).
    giveName(e, true);
    return r;
}

// Takes over name, colour, team and ready state, but leaves the data block alone; overwriteData
// changes that.
void PlayerList::update(PlayerRecord* r, const PeerInfo& block, bool own) {
    Entry* e = entryOf(r);
    if (e == nullptr) return;
    // The same name again (a new colour or team) keeps the name shown; another one is named anew,
    // after everybody who shows a name already, unless the host named another machine's player: then
    // the host's next names tell.
    char published[sizeof e->published];
    tidyPlayerName(published, block.name, sizeof published);
    if (std::strcmp(e->published, published) != 0) {
        // Stored even when the shown name stays the host's, since giveName starts from it if the
        // host's name is later lost.
        std::memcpy(e->published, published, sizeof e->published);
        if (!e->given || own) giveName(e, false);
    }
    r->block.blue = block.blue;
    r->block.green = block.green;
    r->block.red = block.red;
    r->block.colorHigh = block.colorHigh;
    r->block.team = block.team;
    r->block.ready = block.ready;
    r->block.transportId = block.transportId;
}

void PlayerList::takeGiven(const Given* names, int count, std::vector<Change>* changes) {
    // What the records showed before: a record named anew shows a change only against that (a name
    // handed from one record to another within the names is no change of either's).
    struct Before {
        Entry* entry;
        bool given;
        char name[sizeof PeerInfo::name];
    };
    // Taken before any name is placed, because placing one can rename other records too.
    std::vector<Before> before;
    before.reserve(entries_.size());
    for (Entry* e : entries_) {
        before.push_back(Before{e, e->given, {}});
        strCopy(before.back().name, e->record.block.name, sizeof before.back().name);
    }
    for (int i = 0; i < count; ++i) {
        const Given& g = names[i];
        if (g.transportId == 0 || g.name[0] == 0) continue;
        bool kept = false;
        for (Given& known : given_)
            if (known.transportId == g.transportId) {
                known = g;
                kept = true;
            }
        // Kept even when no such player exists yet, for append to find. Replacing a known id above
        // keeps one name per id, which remove relies on.
        if (!kept) given_.push_back(g);
        if (Entry* e = entryOf(g.transportId)) place(e, g.name);
    }
    if (changes == nullptr) return;
    for (const Before& b : before) {
        const Entry* e = b.entry;
        // Reports records that now hold a host's name and either held none before or show a
        // different one. If Ann and Bob swap names, the second may pass through Bob(2), but only
        // Ann to Bob and Bob to Ann are reported.
        if (!e->given || (b.given && std::strcmp(b.name, e->record.block.name) == 0)) continue;
        Change c;
        c.record = &b.entry->record;
        c.first = !b.given;
        strCopy(c.old, b.name, sizeof c.old);
        changes->push_back(c);
    }
}

bool PlayerList::named(const PlayerRecord* record) const {
    const Entry* e = entryOf(record);
    return e != nullptr && e->given;
}

// Forgets the host's decisions but not the names shown; from here on records can be displaced and
// renamed by the joining rule again.
void PlayerList::decideAll() {
    for (Entry* e : entries_) e->given = false;
    given_.clear();
}

// The block keeps its size: with 10 bytes held, 4 new ones replace the first 4 and 20 are cut to
// 10.
void PlayerList::overwriteData(PlayerRecord* r, const uint8_t* data, int32_t n) {
    if (r->block.data == nullptr || r->block.dataSize <= 0 || n <= 0) return;
    const int32_t copy = n < r->block.dataSize ? n : r->block.dataSize;
    std::memcpy(r->block.data, data, static_cast<size_t>(copy));
}

void PlayerList::remove(uint32_t transportId) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (e->record.transportId != transportId) continue;
        // The host's name goes with the player, so a later player with the same id does not
        // inherit it. Other records keep their names: Ann(2) stays so after Ann leaves.
        for (size_t g = 0; g < given_.size(); ++g)
            if (given_[g].transportId == transportId) {
                given_.erase(given_.begin() + static_cast<std::ptrdiff_t>(g));
                break;
            }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        if (e->record.block.data) modFree(e->record.block.data);
        modDelete(e);
        return;
    }
}

void PlayerList::clear() {
    for (Entry* e : entries_) {
        if (e->record.block.data) modFree(e->record.block.data);
        modDelete(e);
    }
    entries_.clear();
    given_.clear();
}

uint32_t peerColor(const PeerInfo& b) {
    // Packs high byte, red, green, blue from the top down: 0xFF, 0x12, 0x34, 0x56 give 0xFF123456.
    // The casts come first so that the shift by 24 cannot run into a sign bit.
    return (static_cast<uint32_t>(b.colorHigh) << 24) | (static_cast<uint32_t>(b.red) << 16) |
           (static_cast<uint32_t>(b.green) << 8) | b.blue;
}
