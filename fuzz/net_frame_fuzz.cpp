// The peer-session layer's bytes from peers: a stream of link frames, each read as its kind says,
// and the input as an enumeration request and answer datagram.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/nl8/wire.h"

namespace wire = plat::nl8::wire;

// Walks the input front to back with nextFrame and hands each frame to the reader for its kind,
// moving on by a length it has checked first. The loop ends at the first status other than kFrame,
// whether the bytes ran out or were refused. The two datagram decoders then start again from the
// first byte, so they run whatever the walk found. fuzzSeeds builds its inputs with the matching
// append and encode functions, which keeps them in step with the format the readers expect.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t pos = 0;
    for (;;) {
        wire::Frame f;
        const wire::FrameStatus s = wire::nextFrame(data + pos, size - pos, &f);
        if (s != wire::FrameStatus::kFrame) break;
        // Both bounds must hold before pos moves. The lower one makes every pass advance, so the
        // loop ends, and the upper one keeps size - pos from wrapping below zero.
        fuzz::fuzzCheck(f.consumed >= wire::kFrameHeader + 1 && f.consumed <= size - pos,
                        "a frame beyond the bytes");
        // One byte lies between the header and the content in this sum: 5 bytes of content make a
        // frame of kFrameHeader + 6.
        fuzz::fuzzCheck(f.contentSize + 1 + wire::kFrameHeader == f.consumed, "a frame's length");
        pos += f.consumed;
        switch (f.kind) {
        case wire::kJoinHello: {
            wire::JoinHello v;
            wire::readJoinHello(f, &v);
            break;
        }
        case wire::kChallenge: {
            uint8_t nonce[wire::kNonceSize];
            wire::readChallenge(f, nonce);
            break;
        }
        case wire::kJoinRequest: {
            wire::JoinRequest v;
            // The limits are checked only when the reader accepts the frame. The search covers the
            // whole string, so a zero byte in the middle of a name fails as well as one at its
            // end.
            if (wire::readJoinRequest(f, &v))
                fuzz::fuzzCheck(v.name.size() <= plat::nl8::kMaxPlayerName &&
                                    v.name.find('\0') == std::string::npos,
                                "a player name beyond its limits");
            break;
        }
        case wire::kRefuse: {
            plat::nl8::Result r;
            wire::readRefuse(f, &r);
            break;
        }
        case wire::kAccept: {
            wire::Accept v;
            if (wire::readAccept(f, &v))
                fuzz::fuzzCheck(v.desc.reserved.size() <= plat::nl8::kMaxReservedData,
                                "reserved data too long");
            break;
        }
        // Both kinds carry the same record and share one reader.
        case wire::kPlayerEntry:
        case wire::kPlayerJoined: {
            wire::PlayerEntry v;
            if (wire::readPlayer(f, &v))
                fuzz::fuzzCheck(v.data.size() <= plat::nl8::kMaxPlayerData, "player data");
            break;
        }
        case wire::kMeshHello: {
            wire::MeshHello v;
            wire::readMeshHello(f, &v);
            break;
        }
        case wire::kMeshAccept: {
            plat::nl8::PlayerId id;
            wire::readMeshAccept(f, &id);
            break;
        }
        case wire::kPeerInfo: {
            wire::PeerInfoFrame v;
            wire::readPeerInfo(f, &v);
            break;
        }
        case wire::kAppDesc: {
            wire::SessionDesc v;
            if (wire::readAppDesc(f, &v))
                fuzz::fuzzCheck(v.name.size() <= plat::nl8::kMaxSessionName, "name");
            break;
        }
        // Kinds without a case, such as the data and keep-alive frames of the seed, are passed
        // over; pos has already moved beyond them.
        default: break;
        }
    }
    wire::EnumRequest request;
    wire::decodeEnumRequest(data, size, &request);
    wire::EnumResponse response;
    if (wire::decodeEnumResponse(data, size, &response)) {
        // What reads back is written again the same way.
        const std::vector<uint8_t> again = wire::encodeEnumResponse(response);
        // The sizes are compared first, so memcmp runs only over equal lengths. This also means
        // the decoder may not accept spare bytes: a 90-byte input that encodes back to 89 bytes
        // fails here.
        fuzz::fuzzCheck(again.size() == size && std::memcmp(again.data(), data, size) == 0,
                        "an answer re-encoded");
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // The frames go into one buffer, so that a single seed leads the loop through the cases of the
    // switch in turn.
    std::vector<uint8_t> stream;
    wire::JoinHello hello;
    hello.application.bytes[0] = 1;
    wire::appendJoinHello(stream, hello);
    uint8_t nonce[wire::kNonceSize] = {1, 2, 3};
    wire::appendChallenge(stream, nonce);
    wire::JoinRequest join;
    join.listenPort = 4000;
    join.name = "Alice";
    join.data = {0, 0, 0xFF, 1};
    wire::appendJoinRequest(stream, join);
    wire::Accept accept;
    accept.yourId = 2;
    accept.hostId = 1;
    accept.desc.name = "Dawn patrol";
    accept.desc.reserved = std::vector<uint8_t>(40, 0);
    accept.playerCount = 1;
    wire::appendAccept(stream, accept);
    wire::PlayerEntry entry;
    entry.id = 1;
    entry.name = "Host";
    wire::appendPlayer(stream, wire::kPlayerEntry, entry);
    wire::appendPlayer(stream, wire::kPlayerJoined, entry);
    wire::MeshHello mesh;
    mesh.from = 3;
    mesh.to = 2;
    wire::appendMeshHello(stream, mesh);
    wire::appendMeshAccept(stream, 2);
    wire::appendPeerInfo(stream, wire::PeerInfoFrame{"Bob", {1, 2}});
    wire::appendAppDesc(stream, accept.desc);
    const char payload[] = "message";
    // The 7 counts the letters of "message" and leaves out the terminating zero, which the array
    // also holds.
    plat::nl8::BufferDesc buffer{7, payload};
    wire::appendData(stream, &buffer, 1, 7);
    wire::appendKeepAlive(stream);
    wire::appendRefuse(stream, plat::nl8::kErrSessionFull);
    // Built from iterators, the string keeps the zero bytes of the stream; a C string constructor
    // would stop at the first.
    seeds.emplace_back("frames.bin", std::string(stream.begin(), stream.end()));
    wire::EnumResponse response;
    response.requestId = 7;
    response.tcpPort = 4000;
    response.desc = accept.desc;
    const std::vector<uint8_t> answer = wire::encodeEnumResponse(response);
    seeds.emplace_back("answer.bin", std::string(answer.begin(), answer.end()));
    const std::vector<uint8_t> ask = wire::encodeEnumRequest(wire::EnumRequest{});
    seeds.emplace_back("request.bin", std::string(ask.begin(), ask.end()));
}
