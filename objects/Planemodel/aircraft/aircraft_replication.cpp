// The aircraft as a network object: the small state (pitch stick, roll stick, rudder and throttle,
// 16 bits each), the full state (flags, damage, state bits, flight flags, the radar's track and
// contact, the last attacker), the owner's messages a copy applies (the gun trigger, a store's
// release) and the interval of the full state's sends. Little-endian words, no padding.
#include <cmath>
#include <cstring>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"

namespace {

constexpr int32_t kSmallStateSize = 8;
// Eleven words, matching words[0] to words[10] in writeStateB. readStateB reads the same byte
// offsets, so a new or moved word has to change in both and in this size.
constexpr int32_t kFullStateSize = 44;
constexpr int32_t kFullStateWords = kFullStateSize / 4;
constexpr int32_t kGunTriggerControl = 12;
enum AircraftNetMessage : int32_t { kTriggerPulled = 0, kTriggerReleased = 1, kStoreReleased = 2 };

// Working byte by byte makes the result independent of the machine's byte order and of the
// buffer's alignment: bytes 01 02 00 00 give 513.
uint32_t getWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void putWord(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The sides' bits, which each machine keeps its own of.
ObjectFlags sideFlags() {
    // Without the object interface the mask is empty, and then no side bits are held back on
    // sending or kept on reading.
    ObjInterface* obj = objectModuleState().obj;
    return obj == nullptr ? 0
                          : obj->objGetStatusFlags("FRIENDLY") | obj->objGetStatusFlags("ENEMY") |
                                obj->objGetStatusFlags("NEUTRAL");
}

// The network id of a local object: {0, -1} for none or without a network layer.
NetObjectRef networkIdOf(ObjectHandle id) {
    NetObjectRef ref{0, kNoObject};
    NetInterface* net = objectModuleState().net;
    // A failed lookup may have touched ref, so the failure path returns a fresh empty reference.
    if (id == kNoObject || net == nullptr || net->netGetNetworkObjectId(id, &ref) == 0)
        return NetObjectRef{0, kNoObject};
    return ref;
}

ObjectHandle localIdOf(uint32_t owner, int32_t object) {
    NetInterface* net = objectModuleState().net;
    if (object == kNoObject || net == nullptr) return kNoObject;
    const NetObjectRef ref{owner, object};
    return net->netGetLocalObjectId(&ref);
}

}  // namespace

// Rounds to the nearest step, halves away from zero: 0.5 scales to 16383.5 and packs as 16384, and
// -0.5 as -16384. NaN and infinities pack as 0.
int16_t packControlValue(float v) {
    if (!std::isfinite(v)) return 0;
    const double scaled = static_cast<double>(v) * 32767.0;
    const double rounded = std::trunc(scaled > 0.0 ? scaled + 0.5 : scaled - 0.5);
    // The limit is applied while the value is still a double, because converting an out-of-range
    // value to int16_t is undefined. An input of 2.0 packs as 32767.
    return static_cast<int16_t>(rounded < -32768.0 ? -32768.0 : (rounded > 32767.0 ? 32767.0 : rounded));
}

// The factor is about 1/32767, so a full 32767 comes back a hair under 1 and 16384 as about
// 0.50002.
float unpackControlValue(int16_t packed) { return static_cast<float>(packed) * 3.0518499e-5f; }

int32_t Aircraft::getStateSizeA() { return kSmallStateSize; }

// The buffer is both input and output: it holds the previously written state, which is compared
// and then overwritten. The result is 1 when a packed value differs, so a movement too small to
// change the 16 bits does not count.
int32_t Aircraft::writeStateA(void* buffer) {
    if (buffer == nullptr || flight_.controls == nullptr || flight_.controlCount < 4) return 0;
    auto* b = static_cast<uint8_t*>(buffer);
    int32_t changed = 0;
    for (int i = 0; i < 4; ++i) {
        const auto v = static_cast<uint16_t>(packControlValue(flight_.controls[i]));
        const uint16_t old = static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8);
        if (v != old) changed = 1;
        b[2 * i] = static_cast<uint8_t>(v);
        b[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return changed;
}

void Aircraft::readStateA(const void* buffer) {
    if (buffer == nullptr || flight_.controls == nullptr || flight_.controlCount < 4) return;
    const auto* b = static_cast<const uint8_t*>(buffer);
    // The cast to int16_t restores the sign: bytes FF FF are -1, not 65535.
    for (int i = 0; i < 4; ++i)
        flight_.controls[i] = unpackControlValue(static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8));
}

int32_t Aircraft::getStateSizeB() { return kFullStateSize; }

// With a buffer, the words are built first and compared with what the buffer holds. When 0 is
// returned the buffer is left untouched, so the next call still compares with the last state
// written.
int32_t Aircraft::writeStateB(void* buffer) {
    // The active word: an aircraft asleep (parked, or with its formation until its start) is still
    // there for the network; only a removed one is gone.
    if (buffer == nullptr) return GameObject::isActive() != 0 ? 1 : 0;
    const ObjectStatusBits& bits = objectModuleState().status;
    uint32_t words[kFullStateWords];
    // The remote and network marks and the sides are each machine's own, so they are stripped
    // here; readStateB sets the remote mark and puts the copy's sides back.
    words[0] = getObjectFlags() & ~(bits.remoteObject | bits.netObject | sideFlags());
    words[1] = static_cast<uint32_t>(state.damageState);
    // Player control and the reported death stay local. As readStateB replaces the state bits, a
    // copy does not carry the player control bit after a read.
    words[2] = state.stateBits & ~(static_cast<uint32_t>(kStatePlayerControl) | kStateDeathReported);
    // The release flag is held back; a copy learns of a release from the kStoreReleased message
    // instead.
    words[3] = flight_.flags & ~static_cast<uint32_t>(kFlightReleaseStore);
    words[4] = flight_.flags2;
    const int32_t track = sensor_.radarGetTrackState();
    words[5] = static_cast<uint32_t>(track);
    // Only track states 2 and 3 with a living contact name an object; otherwise the empty
    // reference is sent, which clears the copy's target.
    const bool tracking =
        (track == 2 || track == 3) && sensor_.contact != nullptr && sensor_.contact->isActive() != 0;
    const NetObjectRef contact = networkIdOf(tracking ? sensor_.contact->getObjectID() : kNoObject);
    words[6] = contact.owner;
    words[7] = static_cast<uint32_t>(contact.objectId);
    const NetObjectRef hit = networkIdOf(attacker);
    words[8] = hit.owner;
    words[9] = static_cast<uint32_t>(hit.objectId);
    words[10] = static_cast<uint32_t>(attackerWeapon);
    auto* b = static_cast<uint8_t*>(buffer);
    int32_t changed = 0;
    for (int i = 0; i < kFullStateWords; ++i)
        if (getWord(b + 4 * i) != words[i]) changed = 1;
    MsnInterface* msn = objectModuleState().msn;
    const float now = msn != nullptr ? msn->msnGetMissionTime() : 0.0f;
    // A change goes out at once, whatever the interval. An unchanged state is repeated when the
    // interval has passed: written at 10.0 with an interval of 2.5, it goes again at 12.5.
    if (changed == 0 && !(now - fullStateSent_ >= sendInterval())) return 0;
    for (int i = 0; i < kFullStateWords; ++i) putWord(b + 4 * i, words[i]);
    fullStateSent_ = now;
    return 1;
}

void Aircraft::readStateB(const void* buffer) {
    if (buffer == nullptr) return;
    const auto* b = static_cast<const uint8_t*>(buffer);
    const ObjectStatusBits& bits = objectModuleState().status;
    const ObjectFlags sides = sideFlags();
    // 1-4. Flags with the copy's own sides, damage, state bits (a reported death stays reported),
    // the flight flags.
    setObjectFlags((getWord(b) & ~sides) | bits.remoteObject | (getObjectFlags() & sides));
    const auto damage = static_cast<int32_t>(getWord(b + 4));
    // A damage state outside 0 to 5 is ignored and the copy keeps its present one.
    if (damage >= 0 && damage <= 5) state.damageState = damage;
    state.stateBits = getWord(b + 8) | (state.stateBits & kStateDeathReported);
    flight_.flags = getWord(b + 12);
    flight_.flags2 = getWord(b + 16);
    // 5, 6. The radar: its contact only while acquiring or tracking, and only an object here alive.
    const auto track = static_cast<int32_t>(getWord(b + 20));
    sensor_.radarSetTrackState(track);
    GameObject* contact = nullptr;
    const auto contactObject = static_cast<int32_t>(getWord(b + 28));
    if (contactObject != kNoObject && (track == 2 || track == 3)) {
        const ObjectHandle id = localIdOf(getWord(b + 24), contactObject);
        ObjInterface* obj = objectModuleState().obj;
        // An id that finds no living object here leaves contact null, so the radar's target is
        // cleared even though the track state was taken over.
        GameObject* o = id != kNoObject && obj != nullptr ? obj->objGetObject(id) : nullptr;
        if (o != nullptr && o->isActive() != 0) contact = o;
    }
    sensor_.radarSetTarget(contact);
    // 7. The last attacker, when named; its weapon always.
    const auto attackerObject = static_cast<int32_t>(getWord(b + 36));
    // A message that names no attacker keeps the one already known.
    if (attackerObject != kNoObject) attacker = localIdOf(getWord(b + 32), attackerObject);
    attackerWeapon = static_cast<int32_t>(getWord(b + 40));
}

// Works out how long an unchanged full state may wait, in mission time. Fast or manoeuvring
// aircraft send more often, and one not flown by a player waits twice as long, except while the
// gun trigger is held.
float Aircraft::sendInterval() const {
    const float* c = flight_.controls;
    const bool controls = c != nullptr && flight_.controlCount > kGunTriggerControl;
    if (controls && c[kGunTriggerControl] != 0.0f) return 0.5f;
    const float v = flight_.trueAirspeed;
    // The interval falls in a straight line from 2.5 at speed 30 to 0.5 at 400; at 215 it is 1.5.
    float base = v <= 30.0f ? 2.5f : (v <= 400.0f ? 2.5f - (v - 30.0f) * 0.0054054055f : 0.5f);
    if (c != nullptr && flight_.controlCount >= 2)
        base *= (1.0f - std::fabs(c[0])) * (1.0f - std::fabs(c[1]));
    // Written as a negated comparison so that NaN also ends at 0.5.
    if (!(base >= 0.5f)) base = 0.5f;
    return (state.stateBits & kStatePlayerControl) != 0 ? base : 2.0f * base;
}

// Returns 0 only for a message type it does not know. A known one returns 1 even when it is
// ignored, as on an aircraft that is not remote or with a bad payload.
int Aircraft::applyOwnerMessage(int32_t type, const void* payload, int32_t size) {
    if (type != kTriggerPulled && type != kTriggerReleased && type != kStoreReleased) return 0;
    if (!isRemote()) return 1;
    if (type == kStoreReleased) {
        if (payload == nullptr || size < 4) return 1;
        // The station is the low 16 bits read as signed, so 0xFFFF becomes -1 and fails the range
        // test below.
        const int32_t station = static_cast<int16_t>(getWord(static_cast<const uint8_t*>(payload)) & 0xFFFF);
        if (station < 0 || station >= kStationLoads) return 1;
        // The station and its weapon are selected before the release flag is raised, so the flag
        // refers to the station the owner named.
        flight_.selectedStation = station;
        markSelectedWeapon();
        flight_.flags3 |= kFlight3RemoteRelease;
        return 1;
    }
    // This is the same control that sendInterval reads as the gun trigger.
    if (flight_.controls != nullptr && flight_.controlCount > kGunTriggerControl)
        flight_.controls[kGunTriggerControl] = type == kTriggerPulled ? 1.0f : 0.0f;
    return 1;
}
