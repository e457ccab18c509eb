// What describes a session on its way to and from the transport: the session record (one for the
// lobby, one for the game), the reserved block carried with a session's description, and the
// caller's SessionInfo built from them.
//
// Reserved block (little-endian): 0 version text (10 bytes, NUL within them), 10 two bytes not
// written, 12 password flag, 16 game type, 20 status, 24 four bytes not written, 28 data size n,
// 32 n data bytes. A block read from a peer has its version ended at byte 9 and is refused when it
// is shorter than 32 bytes or n does not fit in it.
#pragma once

#include <cstdint>

#include "platform/nl8/nl8_types.h"
#include "support/interfaces/net.h"

namespace plat::nl8 {
class Address;
}

constexpr int kReservedHeaderSize = 32;
constexpr int kVersionFieldSize = 10;
constexpr int kRecordTextSize = 260;
// The largest data a session can carry with its description (the transport's limit).
constexpr int kMaxSessionData = static_cast<int>(plat::nl8::kMaxReservedData) - kReservedHeaderSize;
// The name of the permanent lobby session.
constexpr const char* kLobbySessionName = "_LOBBYCHATSESSION_";

// The 16 bytes every machine presents as the game's identity: only sessions of the same identity
// meet (a fixed value, not anything of one machine).
extern const plat::nl8::Guid kNetlinkGameId;

struct SessionRecord {
    char sessionName[kRecordTextSize] = {};
    char hostAddress[kRecordTextSize] = {};  // empty: the local network
    char password[kRecordTextSize] = {};     // in memory only
    plat::nl8::ApplicationDesc desc;
    uint8_t* reserved = nullptr;  // modAlloc block
    int32_t reservedSize = 0;
    plat::nl8::Address* responder = nullptr;       // the address that answered the enumeration
    plat::nl8::Address* responseDevice = nullptr;  // the device the answer came in on
};

// What a reserved block says.
struct ReservedInfo {
    char version[kVersionFieldSize] = {};
    int32_t passwordFlag = 0;
    int32_t gameType = 0;
    int32_t status = 0;
    int32_t dataSize = 0;
    const uint8_t* data = nullptr;  // inside the block
};

// Frees the record's block and addresses, wipes its password and clears it; then gives it the
// game's identity, the host-migration flag and, for the lobby, the lobby's name.
void recordReset(SessionRecord* record, bool lobby);
// Points the description's name, password and reserved data at the record's own fields.
void recordLinkDesc(SessionRecord* record);
// Builds the record from a caller's SessionInfo (host and join): name, host address, players,
// password (when the flag is 1 and a password is given), and a new reserved block from fields 0, 4,
// 5, 8, 10 and 9. False (logged) when the data does not fit or memory is short.
bool recordFromSessionInfo(SessionRecord* record, const SessionInfo& info);

// Writes the block of 32 + dataSize bytes (out holds them).
void reservedWrite(const char* version, int32_t passwordFlag, int32_t gameType, int32_t status,
                   int32_t dataSize, const void* data, uint8_t* out);
// Reads a block; false when it is malformed.
bool reservedRead(const uint8_t* block, int32_t size, ReservedInfo* out);
