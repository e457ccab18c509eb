// The application messages of the multiplayer modes and the player data they publish: the payloads
// of types 2, 14, 15, 17 and 18 and the 20-byte MultiplayerPlayerData, written and read field by
// field (little-endian). Every reader takes the bytes and their count as they came from a peer and
// refuses a count other than its payload's size; senders build each payload in a block of exactly
// its size.
#pragma once

#include <cstdint>

#include "support/interfaces/net.h"

// Application types carried by the network layer's messages 25 and 26.
enum MpMessageType : int32_t {
    kMpEventLogged = 0,          // to the object's owner, no payload
    kMpEventUpdated = 1,         // to the object's owner, no payload
    kMpEventValue = 2,           // to the object's owner, int32
    kMpGroundTargetKilled = 14,  // to all
    kMpFlightStatus = 15,        // to all
    kMpEventNotice = 17,         // to all
    kMpRadioCall = 18,           // to all
    kMpEndFlight = 21,           // to all, no payload
};

inline constexpr int32_t kMpEventValueSize = 4;
inline constexpr int32_t kMpGroundTargetKilledSize = 16;
inline constexpr int32_t kMpFlightStatusSize = 12;
inline constexpr int32_t kMpEventNoticeSize = 24;
inline constexpr int32_t kMpRadioCallSize = 20;
inline constexpr int32_t kMpPlayerDataSize = 20;

// Type 14: a ground target destroyed by a network object.
struct MpGroundTargetKilled {
    int32_t targetHandle = -1;
    int32_t value = 0;
    NetObjectRef killer{0, -1};
};

// Type 15: a flight's status.
struct MpFlightStatus {
    int32_t flight = 0;
    int32_t status = 0;
    int32_t value = 0;
};

// Type 17: a logged event the other machines' radio reacts to.
struct MpEventNotice {
    int32_t kind = 0;
    NetObjectRef object{0, -1};
    NetObjectRef other{0, -1};
    int32_t value = 0;
};

// Type 18: a radio call.
struct MpRadioCall {
    NetObjectRef speaker{0, -1};
    NetObjectRef listener{0, -1};
    int32_t conceptCode = 0;
};

// The player data blob of the multiplayer modes in the network player list.
struct MultiplayerPlayerData {
    int32_t launchFlag = 0;    // 1 once the host launched the co-operative mission
    int32_t state = 0;         // index of the status text (0 lobby .. 7 on the co-operative screen)
    int32_t chosenFlight = 0;  // chosen flight + 1, 0 none
    int32_t score = 0;
    int16_t kills = 0;
    int16_t losses = 0;
};

// Player states of MultiplayerPlayerData.
enum MpPlayerState : int32_t {
    kMpInLobby = 0,
    kMpInHangar = 1,
    kMpLaunched = 2,
    kMpFlying = 3,
    kMpDown = 4,
    kMpInDebriefing = 5,
    kMpFlightChosen = 6,
    kMpOnCoopScreen = 7,
};

void mpWrite(const MpGroundTargetKilled& m, uint8_t out[kMpGroundTargetKilledSize]);
void mpWrite(const MpFlightStatus& m, uint8_t out[kMpFlightStatusSize]);
void mpWrite(const MpEventNotice& m, uint8_t out[kMpEventNoticeSize]);
void mpWrite(const MpRadioCall& m, uint8_t out[kMpRadioCallSize]);
void mpWrite(const MultiplayerPlayerData& m, uint8_t out[kMpPlayerDataSize]);

// false (out untouched) when size is not the payload's size or data is null.
bool mpRead(const void* data, int32_t size, MpGroundTargetKilled* out);
bool mpRead(const void* data, int32_t size, MpFlightStatus* out);
bool mpRead(const void* data, int32_t size, MpEventNotice* out);
bool mpRead(const void* data, int32_t size, MpRadioCall* out);
bool mpReadEventValue(const void* data, int32_t size, int32_t* out);

// Player data as a peer's record holds it: the bytes that exist are read, the rest reads 0 (a
// record shorter than 20 bytes or without data gives zeros where it ends). Longer data: the first 20.
MultiplayerPlayerData mpReadPlayerData(const void* data, int32_t size);

// The local player's data from the network layer, changed by f and written back; nothing without a
// network layer.
template <typename F>
void mpChangeLocalPlayerData(NetInterface* net, F f) {
    if (net == nullptr) return;
    uint8_t block[kMpPlayerDataSize] = {};
    net->netGetPlayerData(block);
    MultiplayerPlayerData data = mpReadPlayerData(block, sizeof block);
    f(data);
    mpWrite(data, block);
    net->netUpdatePlayerData(block);
}

// Senders: each payload built in a block of exactly its size.
void mpSendToAll(NetInterface& net, const MpGroundTargetKilled& m);
void mpSendToAll(NetInterface& net, const MpFlightStatus& m);
void mpSendToAll(NetInterface& net, const MpEventNotice& m);
void mpSendToAll(NetInterface& net, const MpRadioCall& m);
void mpSendEndFlight(NetInterface& net);
void mpSendEventValue(NetInterface& net, ObjectHandle object, int16_t field);

// The chat line every player reads when the local player goes down: "<own> has ejected!", "<own> was
// shot down by <player>!" when another player's aircraft shot down the lost one, else "<own> has
// crashed!". Nothing without a network layer.
void mpAnnouncePlayerDown(NetInterface* net, bool ejected, ObjectHandle attacker, ObjectHandle lost);
