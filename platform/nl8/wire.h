// What travels between peers: the frames of a link (TCP) and the enumeration datagrams (UDP), all
// little-endian, read field by field with every length checked. Nothing in them is trusted: a
// reader refuses a length beyond its limit or beyond the bytes there, an unknown kind, a text with
// a NUL inside or a field cut short.
//
// A frame: u32 body length (1..kMaxFrameBody), then the body: u8 kind and its content.
// A datagram: "AHN8", u8 kind, u16 protocol version, then its content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/nl8/nl8_types.h"

namespace plat::nl8::wire {

constexpr uint16_t kProtocol = 1;
constexpr uint32_t kMaxFrameBody = 1 + kMaxSendSize;
constexpr size_t kFrameHeader = 4;
constexpr size_t kNonceSize = 16;
constexpr size_t kKeySize = 16;
constexpr size_t kProofSize = 32;
constexpr size_t kMaxDatagram = 1472;

enum FrameKind : uint8_t {
    kJoinHello = 1,  // joiner -> host: application, instance
    kChallenge,      // host -> joiner: random nonce
    kJoinRequest,    // joiner -> host: password proof, listen port, name, data
    kRefuse,         // -> the side that asked: the reason (a Result)
    kAccept,         // host -> joiner: ids, session key, description, number of player entries
    kPlayerEntry,    // host -> joiner, after kAccept: one player already in the session
    kPlayerJoined,   // host -> every other player: a new player (it links up with each of them)
    kMeshHello,      // new player -> existing player: application, instance, key, from, to
    kMeshAccept,     // existing -> new player: its id
    kPeerInfo,       // a player's new name and data
    kAppDesc,        // host -> every player: the session's description changed
    kData,           // an application message
    kKeepAlive,      // nothing; the link is alive
    kFrameKindEnd
};

enum DatagramKind : uint8_t { kEnumRequest = 1, kEnumResponse = 2 };

// A session's description as it travels (never with a password).
struct SessionDesc {
    uint32_t flags = 0;
    uint32_t maxPlayers = 0;
    uint32_t currentPlayers = 0;
    Guid instance;
    std::string name;
    std::vector<uint8_t> reserved;
};

struct PlayerEntry {
    PlayerId id = 0;
    uint32_t ipv4 = 0;  // host byte order; where the player's link listens
    uint16_t listenPort = 0;
    std::string name;
    std::vector<uint8_t> data;
};

struct JoinHello {
    uint16_t protocol = kProtocol;
    Guid application;
    Guid instance;
};

struct JoinRequest {
    uint8_t proof[kProofSize] = {};
    uint16_t listenPort = 0;
    std::string name;
    std::vector<uint8_t> data;
};

struct Accept {
    PlayerId yourId = 0;
    PlayerId hostId = 0;
    uint8_t key[kKeySize] = {};
    SessionDesc desc;
    uint32_t playerCount = 0;
};

struct MeshHello {
    uint16_t protocol = kProtocol;
    Guid application;
    Guid instance;
    uint8_t key[kKeySize] = {};
    PlayerId from = 0;
    PlayerId to = 0;
};

struct PeerInfoFrame {
    std::string name;
    std::vector<uint8_t> data;
};

struct EnumRequest {
    uint32_t requestId = 0;
    Guid application;
};

struct EnumResponse {
    uint32_t requestId = 0;
    uint16_t tcpPort = 0;
    Guid application;
    SessionDesc desc;
};

// One frame found at the start of a stream's bytes.
struct Frame {
    uint8_t kind = 0;
    const uint8_t* content = nullptr;
    uint32_t contentSize = 0;
    size_t consumed = 0;  // header and body
};

enum class FrameStatus { kNeedMore, kFrame, kBad };
FrameStatus nextFrame(const uint8_t* data, size_t size, Frame* out);

// Frame writers: each appends one whole frame.
void appendJoinHello(std::vector<uint8_t>& out, const JoinHello& v);
void appendChallenge(std::vector<uint8_t>& out, const uint8_t nonce[kNonceSize]);
void appendJoinRequest(std::vector<uint8_t>& out, const JoinRequest& v);
void appendRefuse(std::vector<uint8_t>& out, Result reason);
void appendAccept(std::vector<uint8_t>& out, const Accept& v);
void appendPlayer(std::vector<uint8_t>& out, FrameKind kind, const PlayerEntry& v);
void appendMeshHello(std::vector<uint8_t>& out, const MeshHello& v);
void appendMeshAccept(std::vector<uint8_t>& out, PlayerId id);
void appendPeerInfo(std::vector<uint8_t>& out, const PeerInfoFrame& v);
void appendAppDesc(std::vector<uint8_t>& out, const SessionDesc& v);
void appendKeepAlive(std::vector<uint8_t>& out);
// A data frame of the buffers' bytes in order (their total at most kMaxSendSize).
void appendData(std::vector<uint8_t>& out, const BufferDesc* buffers, uint32_t count, uint32_t total);

// Frame content readers: false when the content is not exactly a valid one.
bool readJoinHello(const Frame& f, JoinHello* out);
bool readChallenge(const Frame& f, uint8_t nonce[kNonceSize]);
bool readJoinRequest(const Frame& f, JoinRequest* out);
bool readRefuse(const Frame& f, Result* out);
bool readAccept(const Frame& f, Accept* out);
bool readPlayer(const Frame& f, PlayerEntry* out);
bool readMeshHello(const Frame& f, MeshHello* out);
bool readMeshAccept(const Frame& f, PlayerId* out);
bool readPeerInfo(const Frame& f, PeerInfoFrame* out);
bool readAppDesc(const Frame& f, SessionDesc* out);

// Datagrams (whole, at most kMaxDatagram bytes).
std::vector<uint8_t> encodeEnumRequest(const EnumRequest& v);
std::vector<uint8_t> encodeEnumResponse(const EnumResponse& v);
bool decodeEnumRequest(const uint8_t* data, size_t size, EnumRequest* out);
bool decodeEnumResponse(const uint8_t* data, size_t size, EnumResponse* out);

// The text the password proof covers: the nonce, the application and the instance.
void proofFor(const std::string& password, const uint8_t nonce[kNonceSize], const Guid& application,
              const Guid& instance, uint8_t out[kProofSize]);

}  // namespace plat::nl8::wire
