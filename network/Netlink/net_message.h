// The network messages: the 20-byte header and the payloads of the 28 message types, read and
// written field by field (little-endian). A payload reader takes the decoded payload and its size
// and refuses one whose size does not fit its type; texts are terminated within their fields.
#pragma once

#include <cstdint>

#include "network/Netlink/byte_fields.h"

// Header: sender, marker, type, send flags, payload size (five uint32).
struct NetMessageHeader {
    uint32_t sender = 0;
    uint32_t marker = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t size = 0;
};

constexpr uint32_t kNetMessageMarker = 0xFFFF0011;
constexpr int kNetHeaderSize = 20;
constexpr int kNetSlotSize = 8192;
constexpr int kNetMaxPayload = kNetSlotSize - kNetHeaderSize;  // 8172
static_assert(kNetMaxPayload == 8172);

void netWriteHeader(const NetMessageHeader& header, uint8_t out[kNetHeaderSize]);
NetMessageHeader netReadHeader(const uint8_t in[kNetHeaderSize]);

enum NetMessageType : uint32_t {
    kNetPlayerData = 1,
    kNetSessionClosed = 2,
    kNetSessionData = 3,
    kNetGameLaunched = 4,
    kNetTextLine = 5,
    kNetChatLine = 6,
    kNetReady = 7,
    kNetGameState = 8,
    kNetFileAnnounce = 9,
    kNetAnnounceAnswer = 10,
    kNetFileQuery = 11,
    kNetQueryAnswer = 12,
    kNetBlockRequest = 13,
    kNetBlock = 14,
    kNetBlockRefused = 15,
    kNetClockRequest = 16,
    kNetClockAnswer = 17,
    kNetObjectCreated = 18,
    kNetObjectRemoved = 19,
    kNetGameStarted = 20,
    kNetPlayerObject = 21,
    kNetObjectState = 22,
    kNetObjectSecondary = 23,
    kNetObjectPrimary = 24,
    kNetToObjectOwner = 25,
    kNetToAll = 26,
    kNetObjectDataRequest = 27,
    kNetPlayerNames = 28,
};
constexpr uint32_t kNetLastType = kNetPlayerNames;

// Send flags of the types (the transport's values).
constexpr uint32_t kNetFlagsMost = 0xA8;   // high priority, no loopback, guaranteed
constexpr uint32_t kNetFlagsFile = 0x88;   // high priority, guaranteed
constexpr uint32_t kNetFlagsClock = 0x80;  // high priority
constexpr uint32_t kNetFlagsState = 0x30;  // no loopback, not in sequence
constexpr uint32_t kNetFlagsChat = 0x28;   // no loopback, guaranteed

// The flags a type is sent with.
uint32_t netFlagsOf(uint32_t type);

// Payloads. Each has kSize (its fixed part, the whole payload for fixed types), write (the fixed
// part into out, which holds kSize bytes) and read (false when the size does not fit the type).
// Variable parts stay in the caller's payload buffer: `bytes` points into it.

// 1 player data, 3 session data: the blob as it stands (read: at least one byte).
struct NetBlobMsg {
    static constexpr int kSize = 0;
    const uint8_t* bytes = nullptr;
    int32_t n = 0;
    static bool read(const uint8_t* in, int size, NetBlobMsg* out);
};

// 2 session closed.
struct NetSessionClosedMsg {
    static constexpr int kSize = 4;
    int32_t status = 0;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetSessionClosedMsg* out);
};

// 4 launched, 7 ready, 8 game state, 20 game started: one byte.
struct NetByteMsg {
    static constexpr int kSize = 1;
    uint8_t value = 0;
    void write(uint8_t* out) const { out[0] = value; }
    static bool read(const uint8_t* in, int size, NetByteMsg* out);
};

// 5 text line, 6 chat line: a text with its NUL. Read into a field of kTextSize bytes: the last
// payload byte (or the field's last) becomes the terminator.
struct NetTextMsg {
    static constexpr int kSize = 0;
    static constexpr int kTextSize = 256;
    char text[kTextSize] = {};
    static bool read(const uint8_t* in, int size, NetTextMsg* out);
};

// 9 file announce.
struct NetFileAnnounceMsg {
    static constexpr int kSize = 4 + 4 + 4 + 260;
    int32_t request = 0;
    int32_t size = 0;
    uint32_t crc = 0;
    char name[260] = {};
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetFileAnnounceMsg* out);
};

// 10 announce answer.
struct NetAnnounceAnswerMsg {
    static constexpr int kSize = 8;
    int32_t request = 0;
    int32_t same = 0;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetAnnounceAnswerMsg* out);
};

// 11 file query.
struct NetFileQueryMsg {
    static constexpr int kSize = 4 + 260;
    int32_t request = 0;
    char name[260] = {};
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetFileQueryMsg* out);
};

// 12 query answer.
struct NetQueryAnswerMsg {
    static constexpr int kSize = 12;
    int32_t request = 0;
    int32_t fileId = -1;
    int32_t size = 0;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetQueryAnswerMsg* out);
};

// 13 block request.
struct NetBlockRequestMsg {
    static constexpr int kSize = 8;
    int32_t fileId = 0;
    int32_t block = 0;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetBlockRequestMsg* out);
};

// 14 block.
struct NetBlockMsg {
    static constexpr int kBlockBytes = 512;
    static constexpr int kSize = 8 + kBlockBytes;
    int32_t fileId = 0;
    int32_t block = 0;
    uint8_t data[kBlockBytes] = {};
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetBlockMsg* out);
};

// 15 block refused: no payload.
struct NetBlockRefusedMsg {
    static constexpr int kSize = 0;
};

// 16 clock request, 17 clock answer.
struct NetClockMsg {
    static constexpr int kSize = 8;
    int32_t sequence = 0;
    uint32_t value = 0;  // 0 in a request; the host's time in ms in an answer
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetClockMsg* out);
};

// 18 object created: 16 bytes, then n creation bytes.
struct NetObjectCreatedMsg {
    static constexpr int kSize = 16;
    int32_t objectId = 0;
    int32_t objectType = 0;
    int32_t group = 0;
    int32_t n = 0;
    const uint8_t* bytes = nullptr;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetObjectCreatedMsg* out);
};

// 19 object removed, 21 player object: one int32.
struct NetObjectIdMsg {
    static constexpr int kSize = 4;
    int32_t objectId = 0;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetObjectIdMsg* out);
};

// 22 object state (n 36 or 48), 23 secondary data, 24 primary data: object id, n, n bytes.
struct NetObjectBlockMsg {
    static constexpr int kSize = 8;
    int32_t objectId = 0;
    int32_t n = 0;
    const uint8_t* bytes = nullptr;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetObjectBlockMsg* out);
};

// 25 to an object's owner: owner, object id, application type, application bytes.
struct NetToOwnerMsg {
    static constexpr int kSize = 12;
    uint32_t owner = 0;
    int32_t objectId = -1;
    int32_t appType = 0;
    const uint8_t* bytes = nullptr;
    int32_t n = 0;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetToOwnerMsg* out);
};

// 26 to all: application type, application bytes.
struct NetToAllMsg {
    static constexpr int kSize = 4;
    int32_t appType = 0;
    const uint8_t* bytes = nullptr;
    int32_t n = 0;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetToAllMsg* out);
};

// 27 object data request: the object id and four bytes receivers ignore (written as 0).
struct NetDataRequestMsg {
    static constexpr int kSize = 8;
    int32_t objectId = 0;
    void write(uint8_t* out) const;
    static bool read(const uint8_t* in, int size, NetDataRequestMsg* out);
};

// 28 player names (from the host, to every player): one or more entries of a transport id (uint32)
// and the name the player is listed under, not empty, with its NUL (64 bytes at most with it).
struct NetPlayerNamesMsg {
    static constexpr int kSize = 0;
    static constexpr int kNameSize = 64;
    static constexpr int kEntryMax = 4 + kNameSize;
    // The entries a payload of this many bytes holds at most when it travels: run-length coding
    // doubles a payload at worst, and the coded one must fit a slot too.
    static constexpr int kPayloadMax = kNetMaxPayload / 2;
    // Appends an entry (the name cut to 63 bytes); the bytes written.
    static int write(uint32_t transportId, const char* name, uint8_t* out);
    // Walks the entries: false when the payload is not a whole list of them. Each entry goes to the
    // callback (when given) with its name terminated.
    template <typename Each>
    static bool read(const uint8_t* in, int size, Each&& each);
    static bool fits(const uint8_t* in, int size) {
        return read(in, size, [](uint32_t, const char*) {});
    }
};

template <typename Each>
bool NetPlayerNamesMsg::read(const uint8_t* in, int size, Each&& each) {
    if (in == nullptr || size < 6) return false;
    int at = 0;
    while (at < size) {
        if (size - at < 6) return false;
        const uint32_t id = netbytes::getU32(in + at);
        const int nameAt = at + 4;
        int end = nameAt;
        while (end < size && end - nameAt < kNameSize && in[end] != 0) ++end;
        if (end == size || end - nameAt >= kNameSize || end == nameAt) return false;
        each(id, reinterpret_cast<const char*>(in + nameAt));
        at = end + 1;
    }
    return true;
}

// The fixed size of a type's payload, or -1 for a type whose size varies (0 for type 15); 0 for
// types outside 1..28 as well, which callers refuse first.
int netFixedSizeOf(uint32_t type);
// Checks a decoded payload of any type against its layout (the reader of its type); false for a
// type outside 1..28.
bool netPayloadFits(uint32_t type, const uint8_t* payload, int size);
