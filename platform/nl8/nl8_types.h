// Result codes, identifiers, flags, records and message records of the peer-session layer
// ("Netlink 8"). Every operation returns a Result: kOk or kPending (an asynchronous operation has
// started; its completion arrives as a message), or a negative kErr* code.
#pragma once

#include <cstdint>
#include <cstring>

namespace plat::nl8 {

using Result = int32_t;

constexpr Result kOk = 0;
constexpr Result kPending = 1;
constexpr Result kErrGeneric = -0x7B8A0001;
constexpr Result kErrInvalidParam = -0x7B8A0002;
constexpr Result kErrOutOfMemory = -0x7B8A0003;
constexpr Result kErrNotInitialized = -0x7B8A0004;
constexpr Result kErrAlreadyInitialized = -0x7B8A0005;
constexpr Result kErrTimedOut = -0x7B8A0006;        // a connect or a handshake got no answer in time
constexpr Result kErrConnecting = -0x7B8A0007;      // the player is still joining
constexpr Result kErrBufferTooSmall = -0x7B8A0008;  // the size needed is in the size argument
constexpr Result kErrInvalidPassword = -0x7B8A0009;
constexpr Result kErrSessionFull = -0x7B8A000A;
constexpr Result kErrHostRejected = -0x7B8A000B;  // another game or session, or the peer does not host
constexpr Result kErrNoConnection = -0x7B8A000C;  // the host address answers no connection
constexpr Result kErrConnectionLost = -0x7B8A000D;
constexpr Result kErrInvalidPlayer = -0x7B8A000E;
constexpr Result kErrUserCancel = -0x7B8A000F;
constexpr Result kErrInvalidHandle = -0x7B8A0010;
constexpr Result kErrNotHost = -0x7B8A0011;
constexpr Result kErrAddressing = -0x7B8A0012;        // an address cannot be resolved or bound
constexpr Result kErrAlreadyConnected = -0x7B8A0013;  // already hosting or in a session
constexpr Result kErrNotConnected = -0x7B8A0014;      // not in a session
constexpr Result kErrDataTooLarge = -0x7B8A0015;      // a send, name or data above the limits
constexpr Result kErrUnsupported = -0x7B8A0016;       // an unknown service provider

inline bool failed(Result r) { return r < 0; }

// Players are named by transport ids, never 0; 0 as a destination means every player.
using PlayerId = uint32_t;
constexpr PlayerId kAllPlayers = 0;
// Asynchronous operations are named by handles, never 0.
using AsyncHandle = uint32_t;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

struct Guid {
    uint8_t bytes[16] = {};
    bool operator==(const Guid& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
    bool operator!=(const Guid& other) const { return !(*this == other); }
    bool isNull() const { return *this == Guid{}; }
};

// The one service provider: TCP/IP (sessions over TCP, enumeration over UDP).
constexpr Guid kProviderTcpIp = {
    {0x4E, 0x4C, 0x38, 0x2D, 0x54, 0x43, 0x50, 0x2D, 0x49, 0x50, 0x2D, 0x53, 0x50, 0x00, 0x00, 0x01}};

// Limits of what travels.
constexpr uint32_t kMaxSessionName = 255;    // bytes of a session name
constexpr uint32_t kMaxPassword = 255;       // bytes of a password
constexpr uint32_t kMaxReservedData = 1024;  // bytes of an application's reserved data
constexpr uint32_t kMaxPlayerName = 255;     // bytes of a player name
constexpr uint32_t kMaxPlayerData = 32768;   // bytes of a player's data
constexpr uint32_t kMaxSendSize = 65536;     // bytes of one sent message

// initialize flags.
constexpr uint32_t kInitDisableLinkTuning = 0x1;  // accepted; there is no link tuning

// ApplicationDesc flags.
constexpr uint32_t kSessionMigrateHost = 0x1;      // the oldest remaining player takes over a lost host
constexpr uint32_t kSessionRequirePassword = 0x2;  // joiners must prove the password

// sendTo flags (the values the network messages carry in their headers).
constexpr uint32_t kSendGuaranteed = 0x08;     // never dropped; without it a congested link drops it
constexpr uint32_t kSendNonSequential = 0x10;  // accepted; every link keeps the order of its messages
constexpr uint32_t kSendNoLoopback = 0x20;     // a send to every player skips the sender
constexpr uint32_t kSendPriorityHigh = 0x80;   // accepted; one priority

// cancelAsyncOperation flags.
constexpr uint32_t kCancelEnum = 0x1;
constexpr uint32_t kCancelConnect = 0x2;

// setPeerInfo flags.
constexpr uint32_t kSetPeerInfoSync = 0x1;

// PlayerInfo info flags and player flags.
constexpr uint32_t kInfoName = 0x1;
constexpr uint32_t kInfoData = 0x2;
constexpr uint32_t kPlayerLocal = 0x2;
constexpr uint32_t kPlayerHost = 0x4;

// A session's description. Strings and data are the caller's (copied by the calls that take it);
// in answers they point into the answer's own storage.
struct ApplicationDesc {
    uint32_t size = sizeof(ApplicationDesc);
    uint32_t flags = 0;
    Guid instance;            // the session (made by host; connect names the one an enumeration found)
    Guid application;         // the game: enumeration and connect meet only sessions of the same game
    uint32_t maxPlayers = 0;  // 0: no limit
    uint32_t currentPlayers = 0;
    const char* sessionName = nullptr;
    const char* password = nullptr;  // host and connect only; never in an answer
    const void* appReservedData = nullptr;
    uint32_t appReservedDataSize = 0;
};

// A player's published information (setPeerInfo) or what getPeerInfo answers: the record, then
// the name and data in the same buffer.
struct PlayerInfo {
    uint32_t size = sizeof(PlayerInfo);
    uint32_t infoFlags = 0;
    const char* name = nullptr;
    const void* data = nullptr;
    uint32_t dataSize = 0;
    uint32_t playerFlags = 0;
};

// The service provider's capabilities (36 bytes).
struct SpCaps {
    uint32_t size = sizeof(SpCaps);
    uint32_t flags = 0;
    uint32_t numThreads = 0;
    uint32_t defaultEnumCount = 0;
    uint32_t defaultEnumRetryInterval = 0;  // ms
    uint32_t defaultEnumTimeout = 0;        // ms
    uint32_t maxEnumPayloadSize = 0;
    uint32_t buffersPerThread = 0;
    uint32_t systemBufferSize = 0;
};
static_assert(sizeof(SpCaps) == 36);

struct BufferDesc {
    uint32_t size = 0;
    const void* data = nullptr;
};

class Address;

// Messages that the handler receives, on the peer's worker thread.
constexpr uint32_t kMsgAsyncOpComplete = 0xFFFF0001;
constexpr uint32_t kMsgConnectComplete = 0xFFFF0002;
constexpr uint32_t kMsgCreatePlayer = 0xFFFF0003;
constexpr uint32_t kMsgDestroyPlayer = 0xFFFF0004;
constexpr uint32_t kMsgEnumHostsResponse = 0xFFFF0005;
constexpr uint32_t kMsgHostMigrate = 0xFFFF0006;
constexpr uint32_t kMsgPeerInfo = 0xFFFF0007;
constexpr uint32_t kMsgTerminateSession = 0xFFFF0008;
constexpr uint32_t kMsgReceive = 0xFFFF0011;

// An enumeration ended: by its count and time-out (kOk), cancelled or closed (kErrUserCancel).
struct MsgAsyncOpComplete {
    uint32_t size = sizeof(MsgAsyncOpComplete);
    AsyncHandle handle = 0;
    void* context = nullptr;
    Result result = kOk;
};

// A connect ended: joined (kOk), refused (kErrInvalidPassword, kErrSessionFull, kErrHostRejected),
// unreachable (kErrNoConnection), no answer in time (kErrTimedOut) or cancelled (kErrUserCancel).
struct MsgConnectComplete {
    uint32_t size = sizeof(MsgConnectComplete);
    AsyncHandle handle = 0;
    Result result = kOk;
};

// A player is in the session (the local player too, first when hosting).
struct MsgCreatePlayer {
    uint32_t size = sizeof(MsgCreatePlayer);
    PlayerId player = 0;
};

constexpr uint32_t kDestroyNormal = 1;          // the player's link closed
constexpr uint32_t kDestroyConnectionLost = 2;  // no sign of life within the keep-alive time-out
constexpr uint32_t kDestroySessionEnded = 3;    // the host left a session without host migration

struct MsgDestroyPlayer {
    uint32_t size = sizeof(MsgDestroyPlayer);
    PlayerId player = 0;
    uint32_t reason = kDestroyNormal;
};

struct MsgHostMigrate {
    uint32_t size = sizeof(MsgHostMigrate);
    PlayerId newHost = 0;
};

// A player published new information (the local player too).
struct MsgPeerInfo {
    uint32_t size = sizeof(MsgPeerInfo);
    PlayerId player = 0;
};

// An answer to an enumeration: the session's description (no password), the address that
// answered (connect to it) and the local device. Valid during the call.
struct MsgEnumHostsResponse {
    uint32_t size = sizeof(MsgEnumHostsResponse);
    const Address* sender = nullptr;
    const Address* device = nullptr;
    const ApplicationDesc* desc = nullptr;
    uint32_t roundTripMs = 0;
    void* context = nullptr;
};

// A message from a player: the sender is the player whose link it came over (the local player for
// a message that looped back). The data is valid during the call.
struct MsgReceive {
    uint32_t size = sizeof(MsgReceive);
    PlayerId sender = 0;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
};

// The session ended for this peer (the host left a session without host migration).
struct MsgTerminateSession {
    uint32_t size = sizeof(MsgTerminateSession);
    Result reason = kOk;
};

// The message handler: called on the peer's one worker thread, never with a lock of the peer held,
// so it may call the peer back. Its result is ignored.
using MessageHandler = Result (*)(void* context, uint32_t messageId, void* message);

}  // namespace plat::nl8
