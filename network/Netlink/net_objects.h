// The network objects: every object of this machine that the other players mirror (owned entries)
// and every mirror of another machine's object, in one list in creation order. The list announces
// owned objects, creates mirrors once their primary block is there, sends the owned objects' motion
// state at the rate each object asks for, moves the mirrors by predict-and-steer, carries the two
// opaque data blocks, hands object messages to an object's network part and removes objects on
// every machine. It talks to the objects through their parts (root, motion state, network part,
// vehicle part) and to the other machines through its host, the network layer.
//
// Everything runs on the game thread under the module lock. Before an entry's parts are used the
// object manager must still hold the entry's object under its id and the object must answer that it
// is there (its network part's primary write without a buffer): an object the manager deleted, or
// one that its removal pass released (the object stays in its slot, the parts' own memory goes), is
// taken as gone, and nothing but that question is ever asked of it again.
//
// Mirrors are created from creation bytes in the creation record's wire form
// (objects/create_params_codec.h): the 168-byte head, then the object type's own fields as they
// follow the head in its record; the bytes end with a NUL (the name of the object's type that the
// record carries last, or the head's empty creator link). The object type gets the record with
// the head decoded (name terminated, no creator link), its own fields behind it and zeros beyond,
// so that a record shorter than the type's reads zeros, never past its block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "network/Netlink/log_limiter.h"
#include "network/Netlink/net_message.h"
#include "network/Netlink/object_state_packet.h"
#include "support/interfaces/net.h"

class GameObject;
class MotionState;
class NetworkObjectPart;
class ObjInterface;
class VehiclePart;

// What the list needs of the network layer.
class NetObjectHost {
public:
    virtual uint32_t objectsLocalPlayer() = 0;
    // The shared clock's total in milliseconds.
    virtual uint32_t objectsClockMs() = 0;
    // A message of a head and a tail (to 0: every player).
    virtual void objectsSend(uint32_t to, uint32_t type, const void* head, int headSize, const void* tail,
                             int tailSize) = 0;

protected:
    ~NetObjectHost() = default;
};

// Entry flags.
enum NetObjectFlags : uint32_t {
    kNetObjNewState = 1,
    kNetObjNewPrimary = 2,
    kNetObjNewSecondary = 4,
    kNetObjStateApplied = 16,
    kNetObjPrimaryRequested = 32,
};

struct NetObjectEntry {
    uint16_t owned = 0;
    uint16_t valid = 0;
    ObjectHandle localObjectId = -1;
    int32_t objectType = 0;
    int32_t group = 0;
    int32_t creationSize = 0;
    NetObjectRef ref{0, -1};
    GameObject* root = nullptr;
    MotionState* motion = nullptr;
    NetworkObjectPart* part = nullptr;
    VehiclePart* vehicle = nullptr;
    uint8_t* creation = nullptr;
    ObjectStatePacket state;
    int32_t stateSize = 0;
    uint8_t* primary = nullptr;
    int32_t primarySize = 0;
    uint8_t* secondary = nullptr;
    int32_t secondarySize = 0;
    float sendTimer = 0.0f;
    float interval = 0.0f;
    uint32_t flags = 0;
    float angles[3] = {};
};

class NetObjectList {
public:
    // Object messages of one update pass before the remaining entries skip their sends.
    static constexpr int kPassBudget = 64;
    // Mirror entries at most (a peer cannot grow the list without end).
    static constexpr int kMaxMirrors = 4096;

    NetObjectList() = default;
    ~NetObjectList() { clear(); }
    NetObjectList(const NetObjectList&) = delete;
    NetObjectList& operator=(const NetObjectList&) = delete;

    void bind(NetObjectHost* host, ObjInterface* obj) {
        host_ = host;
        obj_ = obj;
    }

    // Registers an owned object; the new entry, or null (logged) without the root, the motion state
    // or the network part. The caller announces it.
    NetObjectEntry* registerOwned(int32_t objectType, int32_t group, ObjectHandle localObjectId, int32_t size,
                                  const void* bytes);
    // Message 18 of an owned entry with creation bytes, to one player (0: every player).
    void announce(const NetObjectEntry& entry, uint32_t to);
    // Message 18 for every owned entry with creation bytes, to one player (catch-up).
    void announceAll(uint32_t to);

    NetObjectEntry* find(const NetObjectRef& ref) const;
    NetObjectEntry* findLocal(ObjectHandle localObjectId) const;

    // Removal: the entry's object (when still there) is marked removed and the entry freed.
    void remove(const NetObjectRef& ref);
    void removeOwner(uint32_t owner);
    // Every entry; keepOwned: owned objects leave the list without being marked removed.
    void removeAll(bool keepOwned = false);
    // Frees every entry without touching their objects (module exit after the objects went).
    void clear();

    // Received messages (sender: the transport's; never the local player or 0 here).
    void onCreated(uint32_t sender, const NetObjectCreatedMsg& m);
    void onState(uint32_t sender, const NetObjectBlockMsg& m);
    void onBlock(uint32_t sender, const NetObjectBlockMsg& m, bool primary);
    void onDataRequest(uint32_t sender, ObjectHandle objectId);
    void onToOwner(uint32_t sender, const NetToOwnerMsg& m);

    // Creating pending mirrors: one step from the resume index; true when the step counts (the
    // caller pumps and steps again).
    bool createStep();
    void resetResume() { resume_ = 0; }
    // The update pass: every entry in list order with the clock's last step, then the removal of
    // invalid entries.
    void updateAll(float dt);

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    NetObjectEntry* at(int32_t i) const { return entries_[static_cast<size_t>(i)]; }
    int32_t passCount() const { return passCount_; }
    int32_t previousPassCount() const { return previousCount_; }
    // Creation bytes refused (too short, unterminated) and state packets ignored, for tests.
    uint32_t refusedCreations() const { return refusedCreations_; }
    uint32_t ignoredStates() const { return ignoredStates_; }
    // The limiter of the lines of what peers sent that made no mirror or was dropped.
    LogLimiter& refusals() { return refusals_; }

private:
    NetObjectEntry* newEntry();
    void freeEntry(NetObjectEntry* e, bool markRemoved);
    // The object of a bound entry, when the object manager still holds it under the entry's id.
    bool objectPresent(const NetObjectEntry& e) const;
    // A present object that is active (the root's own flag) and whose network part answers that it
    // is there; nothing else of an entry's parts is called when this is false.
    bool objectLive(const NetObjectEntry& e) const;
    bool bindParts(NetObjectEntry* e);
    void clearParts(NetObjectEntry* e);
    void takeState(NetObjectEntry* e);
    bool createMirror(NetObjectEntry* e);
    void updateOwned(NetObjectEntry* e, float dt);
    void updateMirror(NetObjectEntry* e, float dt);
    void liveness(NetObjectEntry* e);
    void sendBlock(uint32_t type, const NetObjectEntry& e, const void* bytes, int32_t n, uint32_t to);
    int32_t mirrorCount() const;

    NetObjectHost* host_ = nullptr;
    ObjInterface* obj_ = nullptr;
    std::vector<NetObjectEntry*> entries_;
    float startPhase_ = 0.0f;
    int32_t passCount_ = 0;
    int32_t previousCount_ = 0;
    size_t resume_ = 0;
    uint32_t refusedCreations_ = 0;
    uint32_t ignoredStates_ = 0;
    LogLimiter refusals_{"Object messages from peers refused"};
};

// Creation bytes a mirror can be made of: at least the head and ending with a NUL (logged when not,
// through the limiter when one is given).
bool netCreationBytesFit(const uint8_t* bytes, int32_t size, LogLimiter* refusals = nullptr);
// The record a mirror's object type gets from creation bytes (see above): a modAlloc block, or null
// (logged) when the bytes are shorter than the head or do not end with a NUL. Free with modFree.
void* netMirrorRecord(const uint8_t* bytes, int32_t size);
