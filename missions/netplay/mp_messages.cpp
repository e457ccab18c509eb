/*
 * Turns message structs into byte blocks and back, and hands the blocks to the network layer. The
 * overloads of mpWrite and mpRead are chosen by the struct's type, so each pair must agree on its
 * offsets. A sender fills a local block through mpWrite and passes it on with its type number.
 * Message readers demand the exact size through bytesOf, while the player data reader accepts a
 * record of any length.
 */
#include "missions/netplay/mp_messages.h"

#include <cstdio>
#include <cstring>

#include "missions/netplay/wire.h"

using namespace mpwire;

namespace {

// A reference takes 8 bytes, the owner first, so the field after one starts 8 further on.
void putRef(uint8_t* p, const NetObjectRef& r) {
    putU32(p, r.owner);
    putI32(p + 4, r.objectId);
}

NetObjectRef getRef(const uint8_t* p) { return NetObjectRef{getU32(p), getI32(p + 4)}; }

// The common gate of the exact-size readers: a null result makes them return false before they
// read a byte or touch the output.
const uint8_t* bytesOf(const void* data, int32_t size, int32_t expected) {
    return data != nullptr && size == expected ? static_cast<const uint8_t*>(data) : nullptr;
}

}  // namespace

void mpWrite(const MpGroundTargetKilled& m, uint8_t out[kMpGroundTargetKilledSize]) {
    putI32(out, m.targetHandle);
    putI32(out + 4, m.value);
    putRef(out + 8, m.killer);
}

void mpWrite(const MpFlightStatus& m, uint8_t out[kMpFlightStatusSize]) {
    putI32(out, m.flight);
    putI32(out + 4, m.status);
    putI32(out + 8, m.value);
}

// The two references fill bytes 4 to 11 and 12 to 19, which puts the value at 20 and the end at
// 24.
void mpWrite(const MpEventNotice& m, uint8_t out[kMpEventNoticeSize]) {
    putI32(out, m.kind);
    putRef(out + 4, m.object);
    putRef(out + 12, m.other);
    putI32(out + 20, m.value);
}

void mpWrite(const MpRadioCall& m, uint8_t out[kMpRadioCallSize]) {
    putRef(out, m.speaker);
    putRef(out + 8, m.listener);
    putI32(out + 16, m.conceptCode);
}

// The two 16-bit counts at 16 and 18 close the block at 20 bytes; mpReadPlayerData reads the same
// offsets.
void mpWrite(const MultiplayerPlayerData& m, uint8_t out[kMpPlayerDataSize]) {
    putI32(out, m.launchFlag);
    putI32(out + 4, m.state);
    putI32(out + 8, m.chosenFlight);
    putI32(out + 12, m.score);
    putI16(out + 16, m.kills);
    putI16(out + 18, m.losses);
}

bool mpRead(const void* data, int32_t size, MpGroundTargetKilled* out) {
    const uint8_t* p = bytesOf(data, size, kMpGroundTargetKilledSize);
    if (p == nullptr) return false;
    *out = MpGroundTargetKilled{getI32(p), getI32(p + 4), getRef(p + 8)};
    return true;
}

bool mpRead(const void* data, int32_t size, MpFlightStatus* out) {
    const uint8_t* p = bytesOf(data, size, kMpFlightStatusSize);
    if (p == nullptr) return false;
    *out = MpFlightStatus{getI32(p), getI32(p + 4), getI32(p + 8)};
    return true;
}

bool mpRead(const void* data, int32_t size, MpEventNotice* out) {
    const uint8_t* p = bytesOf(data, size, kMpEventNoticeSize);
    if (p == nullptr) return false;
    *out = MpEventNotice{getI32(p), getRef(p + 4), getRef(p + 12), getI32(p + 20)};
    return true;
}

bool mpRead(const void* data, int32_t size, MpRadioCall* out) {
    const uint8_t* p = bytesOf(data, size, kMpRadioCallSize);
    if (p == nullptr) return false;
    *out = MpRadioCall{getRef(p), getRef(p + 8), getI32(p + 16)};
    return true;
}

bool mpReadEventValue(const void* data, int32_t size, int32_t* out) {
    const uint8_t* p = bytesOf(data, size, kMpEventValueSize);
    if (p == nullptr) return false;
    *out = getI32(p);
    return true;
}

// Copies what is there into a zeroed block and decodes that, so the decoding never runs past a
// short record. An 18-byte record still gives the kills, and losses read 0.
MultiplayerPlayerData mpReadPlayerData(const void* data, int32_t size) {
    uint8_t block[kMpPlayerDataSize] = {};
    // The size is tested as a signed number first, because a negative one would become a huge
    // length in memcpy.
    if (data != nullptr && size > 0)
        std::memcpy(block, data, size < kMpPlayerDataSize ? size : kMpPlayerDataSize);
    MultiplayerPlayerData m;
    m.launchFlag = getI32(block);
    m.state = getI32(block + 4);
    m.chosenFlight = getI32(block + 8);
    m.score = getI32(block + 12);
    m.kills = getI16(block + 16);
    m.losses = getI16(block + 18);
    return m;
}

void mpSendToAll(NetInterface& net, const MpGroundTargetKilled& m) {
    uint8_t block[kMpGroundTargetKilledSize];
    mpWrite(m, block);
    net.netSendToAll(kMpGroundTargetKilled, sizeof block, block);
}

void mpSendToAll(NetInterface& net, const MpFlightStatus& m) {
    uint8_t block[kMpFlightStatusSize];
    mpWrite(m, block);
    net.netSendToAll(kMpFlightStatus, sizeof block, block);
}

void mpSendToAll(NetInterface& net, const MpEventNotice& m) {
    uint8_t block[kMpEventNoticeSize];
    mpWrite(m, block);
    net.netSendToAll(kMpEventNotice, sizeof block, block);
}

void mpSendToAll(NetInterface& net, const MpRadioCall& m) {
    uint8_t block[kMpRadioCallSize];
    mpWrite(m, block);
    net.netSendToAll(kMpRadioCall, sizeof block, block);
}

void mpSendEndFlight(NetInterface& net) { net.netSendToAll(kMpEndFlight, 0, nullptr); }

// Goes to the object's owner alone. The 16-bit field is widened to 32 bits with its sign, so -3
// arrives as -3 in mpReadEventValue.
void mpSendEventValue(NetInterface& net, ObjectHandle object, int16_t field) {
    uint8_t block[kMpEventValueSize];
    putI32(block, field);  // sign-extended
    net.netSendToObjectOwner(object, kMpEventValue, sizeof block, block);
}

// An ejection is announced as such even when an attacker is known. Without one, a missing player
// record for the attacker leads to the crash text.
void mpAnnouncePlayerDown(NetInterface* net, bool ejected, ObjectHandle attacker, ObjectHandle lost) {
    if (net == nullptr) return;
    char own[64] = {};
    net->netGetPlayerName(own, sizeof own);
    own[sizeof own - 1] = 0;
    // The attacker is named only if it is a real object, not the lost aircraft itself, and belongs
    // to a player; hitting nothing but the ground therefore counts as a crash.
    const PlayerRecord* by = attacker != kNoObject && attacker != lost && net->netIsPlayer(attacker)
                                 ? net->netGetPlayerRecord(attacker)
                                 : nullptr;
    char line[256];
    if (ejected) {
        std::snprintf(line, sizeof line, "%s has ejected!", own);
    } else if (by != nullptr) {
        // The record's name may fill its field without a terminator, so the copy has one more
        // byte, which stays 0.
        char name[sizeof by->block.name + 1] = {};
        std::memcpy(name, by->block.name, sizeof by->block.name);
        std::snprintf(line, sizeof line, "%s was shot down by %s!", own, name);
    } else {
        std::snprintf(line, sizeof line, "%s has crashed!", own);
    }
    net->netAddChatLine(line);
}
