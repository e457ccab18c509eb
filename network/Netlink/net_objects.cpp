/*
 * Keeps the list of networked objects: those this player owns, whose state it sends out, and
 * mirrors of other players' objects, built and steered from received messages. A mirror starts as
 * an entry without an object; onCreated and onBlock fill it in either order, createStep turns it
 * into an object, and updateMirror then applies what onState and onBlock stored. updateAll drives
 * both kinds under one send budget and frees entries that liveness has ended. The creation scan
 * keeps its position in resume_ between calls, so code that removes entries must correct that
 * index too.
 */
#include "network/Netlink/net_objects.h"

#include <cmath>
#include <cstring>

#include "network/Netlink/byte_fields.h"
#include "objects/create_params_codec.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/object_parts.h"
#include "support/module_globals.h"
#include "support/module_new.h"

namespace {

// Start phases of new entries' send timers: +0.22 s each, back by 2.0 s past 2.0 s.
constexpr float kPhaseStep = 0.22f;
constexpr float kPhaseWrap = 2.0f;
// The measured interval between two received states is at most this.
constexpr float kMaxInterval = 1.0f;
// Zeros behind a mirror's record: the largest record of an object type reads within its block.
constexpr size_t kRecordReserve = 1024;

using netbytes::putI32;

// The result is null for empty input as well as for a failed allocation, so callers take the
// stored size from the pointer and not from n.
uint8_t* copyBytes(const void* bytes, int32_t n) {
    if (bytes == nullptr || n <= 0) return nullptr;
    auto* copy = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(n)));
    if (copy != nullptr) std::memcpy(copy, bytes, static_cast<size_t>(n));
    return copy;
}

// A block of n bytes of an entry, allocated when it has none yet.
void sizeBlock(uint8_t** block, int32_t* size, int32_t n) {
    // A block that exists keeps its size, whatever n is; changing the size is fitBlock's work.
    if (*block != nullptr || n <= 0) return;
    *block = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(n)));
    if (*block == nullptr) return;
    // Zeroed so that a block has defined contents before the first write or received copy reaches
    // it.
    std::memset(*block, 0, static_cast<size_t>(n));
    *size = n;
}

// The part reads and writes its blocks at its own sizes: a block kept from before the object was
// bound (a peer's primary block ahead of its announcement) that has another size is dropped, with
// its news, for one of the part's size.
void fitBlock(uint8_t** block, int32_t* size, int32_t n, uint32_t* flags, uint32_t news) {
    // With a 40-byte block stored while pending and a part that wants 48, the 40 bytes go, the
    // news flag is cleared and a zeroed 48-byte block takes their place. Clearing the flag
    // matters: updateMirror would otherwise hand the zeros to the part as received data. With n 0
    // the old block goes and none replaces it.
    if (*block != nullptr && *size != n) {
        modFree(*block);
        *block = nullptr;
        *size = 0;
        *flags &= ~news;
    }
    sizeBlock(block, size, n);
}

}  // namespace

// Builds the record an object is created from: the decoded head as a struct, the tail bytes right
// behind it, then zeros. The result is null when the bytes are refused, do not decode or no memory
// is left; otherwise the caller owns it and releases it with modFree.
void* netMirrorRecord(const uint8_t* bytes, int32_t size) {
    if (!netCreationBytesFit(bytes, size)) return nullptr;
    ObjectCreateParams head{};
    const uint8_t* tail = nullptr;
    int32_t tailSize = 0;
    if (!createParamsDecode(bytes, size, &head, &tail, &tailSize)) return nullptr;
    const size_t total = sizeof(ObjectCreateParams) + static_cast<size_t>(tailSize) + kRecordReserve;
    auto* record = static_cast<uint8_t*>(modAlloc(total));
    if (record == nullptr) return nullptr;
    // The whole block is cleared before the copies, which leaves the reserve behind the tail as
    // zeros. A tail of 20 bytes gives the struct, 20 bytes and 1024 zeros.
    std::memset(record, 0, total);
    std::memcpy(record, &head, sizeof head);
    if (tailSize > 0) std::memcpy(record + sizeof head, tail, static_cast<size_t>(tailSize));
    return record;
}

// --- Entries ----------------------------------------------------------------------------------------

NetObjectEntry* NetObjectList::newEntry() {
    auto* e = modNew<NetObjectEntry>();
    if (e == nullptr) return nullptr;
    e->sendTimer = startPhase_;
    startPhase_ += kPhaseStep;
    // One subtraction is enough because a step is far smaller than the wrap: 1.98 goes to 2.20 and
    // comes back as 0.20.
    if (startPhase_ > kPhaseWrap) startPhase_ -= kPhaseWrap;
    return e;
}

// Releases the entry and its three blocks but leaves entries_ alone; the caller must drop the
// pointer from the list itself. With markRemoved the game object is flagged for removal too, and
// only when the object manager still holds it, since the stored root may otherwise point to an
// object that is gone.
void NetObjectList::freeEntry(NetObjectEntry* e, bool markRemoved) {
    if (markRemoved && e->root != nullptr && objectPresent(*e)) e->root->setRemoved(1);
    if (e->creation != nullptr) modFree(e->creation);
    if (e->primary != nullptr) modFree(e->primary);
    if (e->secondary != nullptr) modFree(e->secondary);
    modDelete(e);
}

// Compares pointers as well as asking for the handle: a slot that now holds a different object
// does not count as this entry's object. The stored root is not dereferenced here, so the test
// also works with a stale pointer.
bool NetObjectList::objectPresent(const NetObjectEntry& e) const {
    if (e.localObjectId < 0 || e.root == nullptr || obj_ == nullptr) return false;
    return obj_->objGetObject(e.localObjectId) == e.root;
}

// Live: still in its slot of the object manager, not made inactive there (destroyed, or let go by
// the removal pass), and its network part does not answer that it is gone. The root's own active
// flag decides first: every object keeps it, so a type whose network part answers "there" whatever
// happens still leaves, and a part is not asked once its object is inactive. The flag is read without
// the object's override (an aircraft asleep answers inactive there and is still there for the
// network).
bool NetObjectList::objectLive(const NetObjectEntry& e) const {
    return objectPresent(e) && e.part != nullptr && e.root->GameObject::isActive() != 0 &&
           e.part->writeStateB(nullptr) != 0;
}

bool NetObjectList::bindParts(NetObjectEntry* e) {
    // Cleared first, so a pointer that a lookup leaves untouched is null and not one from an
    // earlier binding.
    clearParts(e);
    if (obj_ == nullptr) return false;
    obj_->objGetObjectInterface(e->localObjectId, kInterfaceGameObject, reinterpret_cast<void**>(&e->root));
    obj_->objGetObjectInterface(e->localObjectId, kInterfaceMotionState,
                                reinterpret_cast<void**>(&e->motion));
    obj_->objGetObjectInterface(e->localObjectId, kInterfaceNetworkObject,
                                reinterpret_cast<void**>(&e->part));
    obj_->objGetObjectInterface(e->localObjectId, kInterfaceVehicle, reinterpret_cast<void**>(&e->vehicle));
    // Root, motion state and network part are required; the vehicle part is optional and its users
    // test it for null. On failure no pointer stays set, so an entry is either bound or has no
    // parts at all.
    if (e->root == nullptr || e->motion == nullptr || e->part == nullptr) {
        clearParts(e);
        return false;
    }
    // Sized only after the binding has succeeded, since the sizes come from the part. The B calls
    // of the part belong to the primary block, the A calls to the secondary one.
    fitBlock(&e->primary, &e->primarySize, e->part->getStateSizeB(), &e->flags, kNetObjNewPrimary);
    fitBlock(&e->secondary, &e->secondarySize, e->part->getStateSizeA(), &e->flags, kNetObjNewSecondary);
    return true;
}

void NetObjectList::clearParts(NetObjectEntry* e) {
    e->root = nullptr;
    e->motion = nullptr;
    e->part = nullptr;
    e->vehicle = nullptr;
}

// Needs a bound motion part. Fills all of the packet but its time, which the caller sets:
// updateOwned stamps the clock, createMirror sets 0.
void NetObjectList::takeState(NetObjectEntry* e) {
    DVec3 p{};
    Vec3 v{};
    Vec3 a{};
    e->motion->getPosition(&p);
    e->motion->getVelocity(&v);
    e->motion->getAngles(&a);
    ObjectStatePacket& s = e->state;
    // Positions are doubles in the game and floats in the packet; near 100000 a float resolves
    // steps of about 0.008.
    s.position[0] = static_cast<float>(p.x);
    s.position[1] = static_cast<float>(p.y);
    s.position[2] = static_cast<float>(p.z);
    s.velocity[0] = v.x;
    s.velocity[1] = v.y;
    s.velocity[2] = v.z;
    s.angles[0] = statePackAngle(a.x);
    s.angles[1] = statePackAngle(a.y);
    s.angles[2] = statePackAngle(a.z);
    s.hasVehicle = e->vehicle != nullptr;
    if (e->vehicle != nullptr) {
        Vec3 w{};
        e->vehicle->getAngularVelocity(&w);
        s.vehicle[0] = w.x;
        s.vehicle[1] = w.y;
        s.vehicle[2] = w.z;
    }
    // Taken last because the size depends on hasVehicle: the packet is longer when it carries the
    // angular velocity.
    e->stateSize = statePacketSize(s);
}

// Object ids are the owner's own handles, so two players can use the same number: object 7 of
// player 2 and object 7 of player 3 are different entries. Owner and id must both match.
NetObjectEntry* NetObjectList::find(const NetObjectRef& ref) const {
    for (NetObjectEntry* e : entries_)
        if (e->ref.owner == ref.owner && e->ref.objectId == ref.objectId) return e;
    return nullptr;
}

NetObjectEntry* NetObjectList::findLocal(ObjectHandle localObjectId) const {
    // Mirrors without an object can carry -1 here, so a negative handle must not be searched for;
    // it would match one of them.
    if (localObjectId < 0) return nullptr;
    for (NetObjectEntry* e : entries_)
        if (e->localObjectId == localObjectId) return e;
    return nullptr;
}

int32_t NetObjectList::mirrorCount() const {
    int32_t n = 0;
    for (const NetObjectEntry* e : entries_) n += e->owned ? 0 : 1;
    return n;
}

// --- Owned objects ----------------------------------------------------------------------------------

NetObjectEntry* NetObjectList::registerOwned(int32_t objectType, int32_t group, ObjectHandle localObjectId,
                                             int32_t size, const void* bytes) {
    // Makes the entry for an object that already exists locally. The object itself is left as it
    // is when registration fails: freeEntry is called without the removal mark.
    if (host_ == nullptr || localObjectId < 0) return nullptr;
    NetObjectEntry* e = newEntry();
    if (e == nullptr) return nullptr;
    e->objectType = objectType;
    e->group = group;
    e->localObjectId = localObjectId;
    // Without creation bytes the entry is still kept and updated, but announce skips it and
    // onDataRequest does not answer for it.
    if (size > 0 && bytes != nullptr) {
        e->creation = copyBytes(bytes, size);
        e->creationSize = e->creation != nullptr ? size : 0;
    }
    if (!bindParts(e)) {
        dbgPrint("Object %08X has no root, motion state or network part: not a network object",
                 static_cast<unsigned>(localObjectId));
        freeEntry(e, false);
        return nullptr;
    }
    e->part->markNetworkObject();
    e->owned = 1;
    // The local player's id becomes part of the key. onDataRequest searches with the id the host
    // reports at that time, so the two must agree for the entry to be found.
    e->ref = NetObjectRef{host_->objectsLocalPlayer(), localObjectId};
    takeState(e);
    // Fills the primary block at once, so a data request that arrives before the first update pass
    // gets the object's contents and not zeros.
    if (e->primary != nullptr) e->part->writeStateB(e->primary);
    e->valid = 1;
    try {
        // push_back can throw when the list has to grow. Until it succeeds the list does not hold
        // the entry, so it is released here.
        entries_.push_back(e);
    } catch (...) {
        freeEntry(e, false);
        return nullptr;
    }
    return e;
}

void NetObjectList::announce(const NetObjectEntry& e, uint32_t to) {
    if (!e.owned || e.creation == nullptr) return;
    uint8_t head[NetObjectCreatedMsg::kSize];
    NetObjectCreatedMsg m;
    m.objectId = e.localObjectId;
    m.objectType = e.objectType;
    m.group = e.group;
    m.n = e.creationSize;
    m.write(head);
    // The fixed head and the creation bytes go as two pieces of one payload, which spares a joined
    // copy.
    host_->objectsSend(to, kNetObjectCreated, head, sizeof head, e.creation, e.creationSize);
}

void NetObjectList::announceAll(uint32_t to) {
    for (const NetObjectEntry* e : entries_) announce(*e, to);
}

// The id sent is the local handle, which is what receivers combine with the sender to find their
// mirror. updateOwned passes 0 as the recipient, onDataRequest the player that asked.
void NetObjectList::sendBlock(uint32_t type, const NetObjectEntry& e, const void* bytes, int32_t n,
                              uint32_t to) {
    uint8_t head[NetObjectBlockMsg::kSize];
    NetObjectBlockMsg m;
    m.objectId = e.localObjectId;
    m.n = n;
    m.write(head);
    host_->objectsSend(to, type, head, sizeof head, bytes, n);
}

// --- Removal ----------------------------------------------------------------------------------------

void NetObjectList::remove(const NetObjectRef& ref) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        NetObjectEntry* e = entries_[i];
        if (e->ref.owner != ref.owner || e->ref.objectId != ref.objectId) continue;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        // Entries behind the erased one move down by one. With resume_ 5 and entry 2 removed, the
        // next one to look at is now at 4; without the step back createStep would pass over it.
        if (resume_ > i) --resume_;
        freeEntry(e, true);
        return;
    }
}

void NetObjectList::removeOwner(uint32_t owner) {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        NetObjectEntry* e = entries_[i];
        if (e->ref.owner == owner) {
            // Compared with kept and not with i, because resume_ is already corrected for the
            // entries removed before. For A, X, B, X with resume_ 3 and both X leaving, the first
            // lowers it to 2 and the second, with kept at 2, leaves it: the end of the list A, B.
            if (resume_ > kept) --resume_;
            freeEntry(e, true);
        } else {
            entries_[kept++] = e;
        }
    }
    entries_.resize(kept);
}

void NetObjectList::removeAll(bool keepOwned) {
    // Every entry is freed in both cases. keepOwned spares only the owned game objects, which are
    // then not marked as removed; mirrors' objects are marked either way.
    for (NetObjectEntry* e : entries_) freeEntry(e, !(keepOwned && e->owned));
    entries_.clear();
    resume_ = 0;
}

void NetObjectList::clear() {
    // Unlike removeAll this marks no game object, so the objects stay as they are and only the
    // bookkeeping goes.
    for (NetObjectEntry* e : entries_) freeEntry(e, false);
    entries_.clear();
    resume_ = 0;
}

// --- Received messages ------------------------------------------------------------------------------

bool netCreationBytesFit(const uint8_t* bytes, int32_t size, LogLimiter* refusals) {
    const bool tooShort = bytes == nullptr || size < kCreateParamsHeadSize;
    // The type name ends the creation bytes, so a zero as the last byte guarantees that reading
    // the name stops inside them.
    if (!tooShort && bytes[size - 1] == 0) return true;
    // The limiter holds back only the log line; the answer is false with or without it.
    if (refusals != nullptr && !refusals->allow()) return false;
    if (tooShort)
        dbgPrint("Creation bytes of %d bytes hold no creation record; no mirror", size);
    else
        dbgPrint("Creation bytes of %d bytes end without a terminated type name; no mirror", size);
    return false;
}

void NetObjectList::onCreated(uint32_t sender, const NetObjectCreatedMsg& m) {
    if (!netCreationBytesFit(m.bytes, m.n, &refusals_)) {
        ++refusedCreations_;
        return;
    }
    const NetObjectRef ref{sender, m.objectId};
    NetObjectEntry* e = find(ref);
    if (e != nullptr) {
        // A mirror whose primary block came first gets its creation now; a second announcement of
        // a mirror that has it changes nothing.
        if (e->owned || e->creation != nullptr) return;
    } else {
        // The limit counts all mirrors, including those still waiting for their object, so
        // announcements alone cannot grow the list past it. It is tested only for new entries: a
        // pending one already counts.
        if (mirrorCount() >= kMaxMirrors) {
            if (refusals_.allow())
                dbgPrint("Object %d of player %u not mirrored: %d mirrors already", m.objectId, sender,
                         kMaxMirrors);
            return;
        }
        e = newEntry();
        if (e == nullptr) return;
        e->ref = ref;
        e->valid = 1;
        try {
            entries_.push_back(e);
        } catch (...) {
            freeEntry(e, false);
            return;
        }
    }
    e->objectType = m.objectType;
    e->group = m.group;
    // Copied because m.bytes points into the received payload, while createStep may need the bytes
    // many passes later. If the copy fails, creation stays null and a later announcement can still
    // fill it in.
    e->creation = copyBytes(m.bytes, m.n);
    e->creationSize = e->creation != nullptr ? m.n : 0;
}

void NetObjectList::onState(uint32_t sender, const NetObjectBlockMsg& m) {
    NetObjectEntry* e = find(NetObjectRef{sender, m.objectId});
    if (e == nullptr || e->owned) return;
    ObjectStatePacket s;
    // Only a state with a later time than the stored one is taken, so late and repeated packets
    // are dropped. A stateSize of 0 means that nothing has been received yet, and then any time is
    // accepted.
    if (!statePacketRead(m.bytes, m.n, &s) || (e->stateSize > 0 && s.time <= e->state.time)) {
        ++ignoredStates_;
        return;
    }
    // The interval comes from the sender's time stamps, not from arrival times, so network jitter
    // does not enter it. Stamps of 1000 and 1250 give 0.25 s; a gap of 5 s is held at 1 s. It is
    // measured only once a state has been applied, as steering needs an earlier one.
    if ((e->flags & kNetObjStateApplied) != 0 && e->state.time != 0) {
        const float interval = static_cast<float>(s.time - e->state.time) * 0.001f;
        e->interval = interval < kMaxInterval ? interval : kMaxInterval;
    }
    for (int i = 0; i < 3; ++i) e->angles[i] = stateUnpackAngle(s.angles[i]);
    e->state = s;
    e->stateSize = m.n;
    // Only stored here; updateMirror applies it in the next pass. If two states arrive before
    // that, the later one replaces the earlier.
    e->flags |= kNetObjNewState;
}

void NetObjectList::onBlock(uint32_t sender, const NetObjectBlockMsg& m, bool primary) {
    const NetObjectRef ref{sender, m.objectId};
    NetObjectEntry* e = find(ref);
    // The data of an owned object comes from its own part, so a received block does not overwrite
    // it.
    if (e != nullptr && e->owned) return;
    if (e == nullptr) {
        // A primary block before the announcement keeps a pending entry for it.
        if (!primary || mirrorCount() >= kMaxMirrors) return;
        e = newEntry();
        if (e == nullptr) return;
        e->ref = ref;
        e->valid = 1;
        try {
            entries_.push_back(e);
        } catch (...) {
            freeEntry(e, false);
            return;
        }
    }
    uint8_t** block = primary ? &e->primary : &e->secondary;
    int32_t* size = primary ? &e->primarySize : &e->secondarySize;
    sizeBlock(block, size, m.n);
    // The copy needs an exact size match, which keeps it within the block: once the object is
    // bound, the block has the part's size and not the sender's.
    if (*block != nullptr && *size == m.n) std::memcpy(*block, m.bytes, static_cast<size_t>(m.n));
    // Set also for a block of 0 bytes. An owner whose object has no primary data answers a request
    // that way, and createStep waits for this flag before it makes the mirror.
    e->flags |= primary ? kNetObjNewPrimary : kNetObjNewSecondary;
}

void NetObjectList::onDataRequest(uint32_t sender, ObjectHandle objectId) {
    NetObjectEntry* e = find(NetObjectRef{host_->objectsLocalPlayer(), objectId});
    if (e == nullptr || !e->owned || e->creation == nullptr) return;
    // Sends the block as last written by registerOwned or updateOwned. An object without primary
    // data is answered with n 0, so the player that asked can go on and create its mirror.
    sendBlock(kNetObjectPrimary, *e, e->primary, e->primary != nullptr ? e->primarySize : 0, sender);
}

void NetObjectList::onToOwner(uint32_t sender, const NetToOwnerMsg& m) {
    NetObjectEntry* e = find(NetObjectRef{m.owner, m.objectId});
    // A mirror still waiting for its object has no part to take the message; it is dropped, not
    // kept for later.
    if (e == nullptr || !objectLive(*e)) return;
    // A mirror takes object messages only from its owner; an owned object from any player.
    if (!e->owned && sender != e->ref.owner) {
        if (refusals_.allow())
            dbgPrint("An object message for object %d of player %u came from player %u; dropped", m.objectId,
                     m.owner, sender);
        return;
    }
    e->part->handleNetworkMessage(m.appType, m.bytes, m.n);
}

// --- Pending mirrors --------------------------------------------------------------------------------

bool NetObjectList::createMirror(NetObjectEntry* e) {
    void* record = netMirrorRecord(e->creation, e->creationSize);
    if (record == nullptr) {
        ++refusedCreations_;
        return false;
    }
    const ObjectHandle handle = obj_->objCreateObject(e->objectType, e->group, record);
    modFree(record);
    if (handle == kNoObject) return false;
    e->localObjectId = handle;
    if (!bindParts(e)) {
        dbgPrint("The mirror of object %d of player %u has no root, motion state or network part",
                 e->ref.objectId, e->ref.owner);
        // Destroyed here because the entry forgets the handle on the next line and nothing in the
        // list would lead to the object again.
        obj_->objDestroyObject(handle);
        e->localObjectId = -1;
        return false;
    }
    e->part->markRemoteObject();
    // A state that arrived while the object was pending stays the one to apply.
    if ((e->flags & kNetObjNewState) == 0) {
        // Starts from the new object's own state. Size and time are then set to 0 so that the
        // first received state is accepted whatever its stamp, and onState measures no interval
        // against this local one.
        takeState(e);
        e->stateSize = 0;
        e->state.time = 0;
        for (int i = 0; i < 3; ++i) e->angles[i] = stateUnpackAngle(e->state.angles[i]);
    }
    return true;
}

// Looks for the next mirror that can be made, starting where the last call stopped, and tries at
// most one per call. The result is true after an attempt, even a failed one, and false when the
// rest of the list holds none that is ready.
bool NetObjectList::createStep() {
    if (obj_ == nullptr || host_ == nullptr) return false;
    for (; resume_ < entries_.size(); ++resume_) {
        NetObjectEntry* e = entries_[resume_];
        if (e->owned || !e->valid || e->localObjectId >= 0 || e->creation == nullptr) continue;
        if ((e->flags & kNetObjNewPrimary) != 0) {
            createMirror(e);
            // Moved on by hand, since the return skips the loop's own increment; the next call
            // would otherwise try the same entry again.
            ++resume_;
            return true;
        }
        // Asked once per entry. The scan then goes on without waiting, and the entry is looked at
        // again after updateAll has set resume_ back to 0.
        if ((e->flags & kNetObjPrimaryRequested) == 0) {
            e->flags |= kNetObjPrimaryRequested;
            uint8_t payload[NetDataRequestMsg::kSize];
            NetDataRequestMsg m;
            m.objectId = e->ref.objectId;
            m.write(payload);
            host_->objectsSend(e->ref.owner, kNetObjectDataRequest, payload, sizeof payload, nullptr, 0);
        }
    }
    return false;
}

// --- The update pass --------------------------------------------------------------------------------

void NetObjectList::updateAll(float dt) {
    previousCount_ = passCount_;
    passCount_ = 0;
    // Entries are not added or removed during the pass (no pump runs inside it).
    for (NetObjectEntry* e : entries_) {
        if (e->owned)
            updateOwned(e, dt);
        else
            updateMirror(e, dt);
    }
    // Ended entries leave only after the loop, which keeps the list unchanged while it is walked.
    // For those that liveness ended, the removal mark has no effect because their root is already
    // null.
    size_t kept = 0;
    for (NetObjectEntry* e : entries_) {
        if (e->valid)
            entries_[kept++] = e;
        else
            freeEntry(e, true);
    }
    entries_.resize(kept);
    // The compaction may have shifted the entries, and some passed over earlier may have their
    // primary block by now, so the creation scan starts again from the front.
    resume_ = 0;
}

void NetObjectList::updateOwned(NetObjectEntry* e, float dt) {
    e->sendTimer += dt;
    // An object that has gone leaves before anything else is asked of it: the object manager's
    // removal pass releases what it removes (the parts' own memory goes) while the slot keeps it.
    if (!objectLive(*e)) {
        liveness(e);
        return;
    }
    // Each message sent counts against a budget shared by the whole pass. Objects reached after it
    // is spent send nothing, but their timers have already advanced, so an overdue state goes out
    // in a later pass.
    if (e->motion != nullptr && passCount_ < kPassBudget) {
        if (e->primarySize > 0 && e->part->writeStateB(e->primary) != 0) {
            sendBlock(kNetObjectPrimary, *e, e->primary, e->primarySize, 0);
            if (++passCount_ >= kPassBudget) return;
        }
        const float period = e->part->getUpdateInterval();
        // A period of 0 or less means that the object sends no regular states, and no secondary
        // data either, as that only follows a state.
        if (period > 0.0f && e->sendTimer >= period) {
            takeState(e);
            e->state.time = host_->objectsClockMs();
            uint8_t packet[kStatePacketLong];
            const int n = statePacketWrite(e->state, packet);
            sendBlock(kNetObjectState, *e, packet, n, 0);
            // The restart value depends on the load. With a period of 0.2 s and nothing sent
            // before in this pass, an idle previous pass restarts the timer at 0.1, so the next
            // state is due in 0.1 s; a previous pass that used the whole budget restarts it at
            // -0.1, which makes the wait 0.3 s.
            e->sendTimer = (0.5f - static_cast<float>(previousCount_ / kPassBudget)) * period +
                           0.5f * period * static_cast<float>(passCount_ / kPassBudget);
            if (++passCount_ >= kPassBudget) return;
            if (e->secondarySize > 0 && e->part->writeStateA(e->secondary) != 0) {
                sendBlock(kNetObjectSecondary, *e, e->secondary, e->secondarySize, 0);
                ++passCount_;
            }
        }
    }
}

void NetObjectList::updateMirror(NetObjectEntry* e, float dt) {
    e->sendTimer += dt;
    // News that arrives for a waiting mirror keeps its flags, so the state and primary block are
    // applied in the first pass after the object exists.
    const bool waiting = e->localObjectId < 0 && e->creation != nullptr;
    if (waiting) return;
    // An entry that has no root was never bound, which is different from an object that has gone;
    // it is not ended here.
    if (e->root != nullptr && !objectLive(*e)) {
        liveness(e);
        return;
    }
    if (e->motion != nullptr) {
        if ((e->flags & kNetObjNewState) != 0) {
            e->flags &= ~kNetObjNewState;
            const ObjectStatePacket& s = e->state;
            // The difference is made signed before scaling: a state stamped 30 ms ahead of the
            // local clock gives -0.03 s and not a huge age.
            const float age =
                static_cast<float>(static_cast<int32_t>(host_->objectsClockMs() - s.time)) * 0.001f;
            const DVec3 predicted{s.position[0] + static_cast<double>(s.velocity[0]) * age,
                                  s.position[1] + static_cast<double>(s.velocity[1]) * age,
                                  s.position[2] + static_cast<double>(s.velocity[2]) * age};
            const Vec3 velocity{s.velocity[0], s.velocity[1], s.velocity[2]};
            // The first state places the mirror directly, as there is no earlier received position
            // to steer from.
            if ((e->flags & kNetObjStateApplied) == 0) {
                e->motion->setPosition(&predicted);
                e->motion->setVelocity(&velocity);
            } else {
                DVec3 current{};
                e->motion->getPosition(&current);
                const double dx = predicted.x - current.x, dy = predicted.y - current.y,
                             dz = predicted.z - current.z;
                const double error = std::sqrt(dx * dx + dy * dy + dz * dz);
                const double speed = std::sqrt(static_cast<double>(velocity.x) * velocity.x +
                                               static_cast<double>(velocity.y) * velocity.y +
                                               static_cast<double>(velocity.z) * velocity.z);
                const double t = e->interval;
                // Without a measured interval there is nothing to steer over: the mirror snaps.
                if (!(t > 0.0) || 0.5 * speed <= error / t) {
                    e->motion->setPosition(&predicted);
                    e->motion->setVelocity(&velocity);
                } else {
                    const Vec3 steer{static_cast<float>(velocity.x + dx / t),
                                     static_cast<float>(velocity.y + dy / t),
                                     static_cast<float>(velocity.z + dz / t)};
                    e->motion->setVelocity(&steer);
                }
                if (e->vehicle != nullptr && s.hasVehicle) {
                    const Vec3 w{s.vehicle[0], s.vehicle[1], s.vehicle[2]};
                    e->vehicle->setAngularVelocity(&w);
                }
            }
            const Vec3 angles{e->angles[0], e->angles[1], e->angles[2]};
            e->motion->setAngles(&angles);
            // From here on onState measures intervals and later states may be steered.
            e->flags |= kNetObjStateApplied;
        }
        if ((e->flags & kNetObjNewPrimary) != 0) {
            e->flags &= ~kNetObjNewPrimary;
            // The block may be null although the flag was set, as when the owner answered with no
            // bytes; there is then nothing to read.
            if (e->primary != nullptr && e->part != nullptr) e->part->readStateB(e->primary);
        }
        if ((e->flags & kNetObjNewSecondary) != 0) {
            e->flags &= ~kNetObjNewSecondary;
            if (e->secondary != nullptr && e->part != nullptr) e->part->readStateA(e->secondary);
        }
    }
}

void NetObjectList::liveness(NetObjectEntry* e) {
    if (e->root == nullptr || objectLive(*e)) return;
    if (e->owned) {
        // Only the owner tells the others; a mirror that disappears locally ends without a
        // message. The id has to be sent before localObjectId is reset below.
        uint8_t payload[NetObjectIdMsg::kSize];
        putI32(payload, e->localObjectId);
        host_->objectsSend(0, kNetObjectRemoved, payload, sizeof payload, nullptr, 0);
    }
    e->localObjectId = -1;
    // Clearing the root also keeps freeEntry from touching the object when updateAll releases the
    // entry.
    clearParts(e);
    e->state.time = 0;
    for (float& a : e->angles) a = 0.0f;
    e->valid = 0;
}
