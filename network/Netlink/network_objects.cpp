// The network layer's object operations, the shared clock and the reporter's per-frame work, and the
// dispatch of the object and clock messages (game thread, under the module lock).
#include <cstring>
#include <vector>

#include "network/Netlink/byte_fields.h"
#include "network/Netlink/network_layer.h"
#include "support/interfaces/clk.h"
#include "support/module_globals.h"

namespace {

using netbytes::putI32;

}  // namespace

// --- Objects ----------------------------------------------------------------------------------------

int NetworkLayer::netCreateObject(int32_t objectType, int32_t group, ObjectHandle localObjectId,
                                  int32_t paramSize, const void* params) {
    LockScope scope(lock_);
    // Refused before anything is registered, so no entry exists that could not be announced: the
    // creation bytes share one message with the fixed part, and the limit is the payload maximum
    // less that part's size.
    if (paramSize < 0 || paramSize > kNetMaxPayload - NetObjectCreatedMsg::kSize) {
        dbgPrint("Object %08X: creation bytes of %d bytes cannot be announced",
                 static_cast<unsigned>(localObjectId), paramSize);
        return 0;
    }
    NetObjectEntry* e = objects_.registerOwned(objectType, group, localObjectId, paramSize, params);
    if (e == nullptr) return 0;
    const uint32_t self = localId();
    // Only peers whose record is marked registered are told now. A peer not yet marked gets this
    // object with all the others, through announceAll, when its game-started message arrives.
    for (int32_t i = 0; i < players_.count(); ++i) {
        const PlayerRecord* r = players_.at(i);
        if (r->registered && r->transportId != self) objects_.announce(*e, r->transportId);
    }
    pump();
    return 1;
}

void NetworkLayer::netDestroyObject(ObjectHandle localObjectId) {
    LockScope scope(lock_);
    NetObjectEntry* e = objects_.findLocal(localObjectId);
    if (e == nullptr || !e->owned) return;
    uint8_t payload[NetObjectIdMsg::kSize];
    putI32(payload, localObjectId);
    // The message carries the object id alone; each receiver pairs it with the sender's id to find
    // the entry. That is why only owned objects get this far.
    send(0, kNetObjectRemoved, NetObjectIdMsg::kSize, payload);
    objects_.remove(e->ref);
}

void NetworkLayer::netSendToObjectOwner(ObjectHandle localObjectId, int32_t appType, int32_t size,
                                        const void* data) {
    LockScope scope(lock_);
    const NetObjectEntry* e = objects_.findLocal(localObjectId);
    if (e == nullptr) return;
    uint8_t head[NetToOwnerMsg::kSize];
    NetToOwnerMsg m;
    // The full reference travels with the message, as the sender need not be the object's owner:
    // for a mirror, the owner is another player.
    m.owner = e->ref.owner;
    m.objectId = e->ref.objectId;
    m.appType = appType;
    m.write(head);
    // For an object owned here the message goes to every player (recipient 0), for a mirror to its
    // owner alone. A null data pointer or a size of zero or less sends the head without a tail.
    sendPair(e->owned ? 0 : e->ref.owner, kNetToObjectOwner, head, sizeof head, data,
             data != nullptr && size > 0 ? size : 0);
}

int NetworkLayer::netGetNetworkObjectId(ObjectHandle localObjectId, NetObjectRef* out) {
    LockScope scope(lock_);
    // Set before the lookup, so that an unknown handle leaves a defined "no object" reference next
    // to the return value 0.
    if (out != nullptr) *out = NetObjectRef{0, -1};
    const NetObjectEntry* e = objects_.findLocal(localObjectId);
    if (e == nullptr) return 0;
    if (out != nullptr) *out = e->ref;
    return 1;
}

ObjectHandle NetworkLayer::netGetLocalObjectId(const NetObjectRef* ref) {
    LockScope scope(lock_);
    if (ref == nullptr) return -1;
    const NetObjectEntry* e = objects_.find(*ref);
    // An entry can be known while its local handle is still negative; callers get -1 for that as
    // for an unknown reference.
    return e != nullptr && e->localObjectId >= 0 ? e->localObjectId : -1;
}

void NetworkLayer::updateObjects() {
    if (objectsReady_) {
        // The creation pass starts afresh on each update. Pumping after each successful step keeps
        // messages moving while many mirrors are made, so entries and player records can change
        // between two steps.
        objects_.resetResume();
        while (objects_.createStep()) pump();
        objects_.updateAll(clock_.stepSeconds);
        pump();
    }
    for (int32_t i = 0; i < players_.count(); ++i) {
        PlayerRecord* r = players_.at(i);
        // A player's object can be named before its mirror exists here. If player 7 names object
        // 42 early, the record holds objectId 42 and localObjectId -1; each update looks up {7,
        // 42} again until the entry has a local handle. An objectId of -1 means there is no object
        // to look for.
        if ((r->localObjectId == -1 || r->localObjectId == -2) && r->objectId != -1) {
            const NetObjectEntry* e = objects_.find(NetObjectRef{r->transportId, r->objectId});
            r->localObjectId = e != nullptr && e->localObjectId >= 0 ? e->localObjectId : -1;
        }
    }
}

// --- The clock --------------------------------------------------------------------------------------

void NetworkLayer::netResetClock() {
    LockScope scope(lock_);
    clock_.reset();
}

void NetworkLayer::netUpdateClock() {
    LockScope scope(lock_);
    const uint32_t frame = clk_ != nullptr ? clk_->clkGetFrameMs() : 0;
    // Advancing comes first, so local time moves on even without a session; a true result asks for
    // a request to the host.
    if (!clock_.advance(frame, isHost())) return;
    const uint32_t host = hostId();
    if (!inSession() || host == 0) return;
    uint8_t payload[NetClockMsg::kSize];
    NetClockMsg m;
    // The host sends the sequence back unchanged, which lets the clock match the answer to this
    // request. The value is 0 here, as only the answer carries a time.
    m.sequence = clock_.sequence;
    m.value = 0;
    m.write(payload);
    send(host, kNetClockRequest, NetClockMsg::kSize, payload);
}

uint32_t NetworkLayer::netGetFrameTimeMs() {
    LockScope scope(lock_);
    return clock_.stepMs;
}

float NetworkLayer::netGetFrameTime() {
    LockScope scope(lock_);
    return clock_.stepSeconds;
}

// --- The reporter -----------------------------------------------------------------------------------

void NetworkLayer::updateReporter() {
    if (activeReporter_ != &reporter_) return;
    std::vector<MasterReporter::Player> players;
    if (state_ == kInGame) {
        players.reserve(static_cast<size_t>(players_.count()));
        for (int32_t i = 0; i < players_.count(); ++i) {
            MasterReporter::Player p{};
            std::memcpy(p.name, players_.at(i)->block.name, sizeof p.name);
            // The name is copied as raw bytes, so its end is set by hand in case no terminator
            // lies within them.
            p.name[sizeof p.name - 1] = 0;
            p.team = players_.at(i)->block.team;
            players.push_back(p);
        }
    }
    // Outside a game the list is empty, which replaces the players of the last one.
    reporter_.setPlayers(players);
    // Checked on every call, so a machine that becomes host during a game enables reporting at its
    // next update.
    if (state_ == kInGame && isHost()) reporter_.rptEnable(1);
}

// --- Messages ---------------------------------------------------------------------------------------

void NetworkLayer::dispatchObjects(uint32_t type, uint32_t sender, const uint8_t* payload, int size) {
    const uint32_t self = localId();
    const bool fromPeer = sender != 0 && sender != self;
    switch (type) {
    case kNetClockRequest: {
        NetClockMsg m;
        if (!isHost() || !fromPeer || !NetClockMsg::read(payload, size, &m)) return;
        uint8_t answer[NetClockMsg::kSize];
        NetClockMsg a;
        a.sequence = m.sequence;
        a.value = clock_.totalMs;
        a.write(answer);
        send(sender, kNetClockAnswer, NetClockMsg::kSize, answer);
        return;
    }
    case kNetClockAnswer: {
        NetClockMsg m;
        // Only the present host's time counts: an answer from a former host that arrives after a
        // migration is dropped.
        if (sender != hostId() || isHost() || !NetClockMsg::read(payload, size, &m)) return;
        clock_.answer(m.sequence, m.value);
        return;
    }
    case kNetObjectCreated: {
        NetObjectCreatedMsg m;
        // Announcements before this machine's game has started are dropped. Its own game-started
        // message makes each peer that has not registered it yet announce everything.
        if (gameStarted_ && fromPeer && NetObjectCreatedMsg::read(payload, size, &m))
            objects_.onCreated(sender, m);
        return;
    }
    case kNetObjectRemoved: {
        NetObjectIdMsg m;
        if (!fromPeer || !NetObjectIdMsg::read(payload, size, &m)) return;
        // The owner is taken from the sender, so a peer can remove only its own objects.
        objects_.remove(NetObjectRef{sender, m.objectId});
        if (PlayerRecord* r = players_.find(sender)) {
            if (r->objectId == m.objectId) {
                // Cleared so that updateObjects does not go on looking for the removed object.
                r->objectId = -1;
                r->localObjectId = -1;
            }
        }
        return;
    }
    case kNetGameStarted: {
        NetByteMsg m;
        PlayerRecord* r = players_.find(sender);
        if (!fromPeer || r == nullptr || !NetByteMsg::read(payload, size, &m)) return;
        if (m.value != 0) {
            // Tested before the flag is stored below: a repeated start does not announce
            // everything again, while a 0 followed by a new start does. The objects are sent ahead
            // of the player's object, which refers to one of them.
            if (!r->registered) objects_.announceAll(sender);
            uint8_t object[NetObjectIdMsg::kSize];
            putI32(object, playerObject_);
            send(sender, kNetPlayerObject, NetObjectIdMsg::kSize, object);
        }
        r->registered = m.value;
        return;
    }
    case kNetPlayerObject: {
        NetObjectIdMsg m;
        PlayerRecord* r = players_.find(sender);
        if (!fromPeer || r == nullptr || !NetObjectIdMsg::read(payload, size, &m)) return;
        // Kept even when the lookup below finds no local handle, since updateObjects needs it to
        // try again.
        r->objectId = m.objectId;
        if (m.objectId == -1) {
            r->localObjectId = -1;
        } else {
            const NetObjectEntry* e = objects_.find(NetObjectRef{sender, m.objectId});
            r->localObjectId = e != nullptr && e->localObjectId >= 0 ? e->localObjectId : -1;
        }
        return;
    }
    case kNetObjectState:
    case kNetObjectSecondary:
    case kNetObjectPrimary: {
        NetObjectBlockMsg m;
        if (!fromPeer || !NetObjectBlockMsg::read(payload, size, &m)) return;
        // State messages are passed on whether or not the game has started here; the primary and
        // secondary blocks are dropped until it has.
        if (type == kNetObjectState)
            objects_.onState(sender, m);
        else if (gameStarted_)
            objects_.onBlock(sender, m, type == kNetObjectPrimary);
        return;
    }
    case kNetToObjectOwner: {
        NetToOwnerMsg m;
        if (fromPeer && NetToOwnerMsg::read(payload, size, &m)) objects_.onToOwner(sender, m);
        return;
    }
    case kNetObjectDataRequest: {
        NetDataRequestMsg m;
        if (fromPeer && NetDataRequestMsg::read(payload, size, &m))
            objects_.onDataRequest(sender, m.objectId);
        return;
    }
    default: return;
    }
}
