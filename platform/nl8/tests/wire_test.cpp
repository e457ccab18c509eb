// The framing and datagrams of the peer-session layer: what is written reads back, and what is cut,
// overlong, of an unknown kind or otherwise malformed is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nl8/sha256.h"
#include "platform/nl8/wire.h"

namespace {

using namespace plat::nl8;
using namespace plat::nl8::wire;

std::string hex(const uint8_t* p, size_t n) {
    std::string out;
    // Two digits and the terminator; the 02 in the format keeps a leading zero, so 0x0b gives
    // "0b".
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        out += b;
    }
    return out;
}

// Compares the digests as hex text, so a failure prints both values in readable form.
TEST(Nl8Sha256, KnownDigestsAndHmacs) {
    struct Case {
        std::string text;
        const char* digest;
    };
    // The lengths are 0, 3, 56 and 1000 bytes. At 56 the padding no longer fits the first 64-byte
    // block (56 + 1 + 8 = 65), so a second one is needed; 1000 bytes run over many blocks.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const Case& c : cases) {
        uint8_t out[32];
        sha256(c.text.data(), c.text.size(), out);
        EXPECT_EQ(hex(out, 32), c.digest) << c.text.size() << " bytes";
    }
    // HMAC test cases 1 and 2 of RFC 4231.
    uint8_t out[32];
    // A key of 20 bytes, and one of 4 below: both are shorter than the 64-byte block, so HMAC pads
    // them with zeros.
    const std::vector<uint8_t> key1(20, 0x0b);
    hmacSha256(key1.data(), key1.size(), "Hi There", 8, out);
    EXPECT_EQ(hex(out, 32), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    hmacSha256("Jefe", 4, "what do ya want for nothing?", 28, out);
    EXPECT_EQ(hex(out, 32), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// Writes four frames of different kinds into one stream, splits it again and compares the fields.
// Values differ from zero where they are checked, so a field that was never read would show.
TEST(Nl8Wire, FramesReadBackAsWritten) {
    std::vector<uint8_t> stream;
    JoinRequest request;
    request.proof[0] = 7;
    request.listenPort = 4321;
    request.name = "Alice";
    request.data = {1, 2, 3};
    appendJoinRequest(stream, request);
    Accept accept;
    accept.yourId = 11;
    accept.hostId = 10;
    accept.key[3] = 9;
    accept.desc.flags = kSessionMigrateHost;
    accept.desc.maxPlayers = 4;
    accept.desc.name = "Dogfight";
    // Holds a zero and 0xFF to show that these bytes are carried by length and not ended by a
    // terminator.
    accept.desc.reserved = {0, 0xFF, 5};
    accept.playerCount = 2;
    appendAccept(stream, accept);
    const char payload[] = "hello";
    // Splits the payload into "he" and "llo"; the total of 5 passed below is their sum, without
    // the terminator. The frame must read back as one "hello".
    BufferDesc buffers[2] = {{2, payload}, {3, payload + 2}};
    appendData(stream, buffers, 2, 5);
    appendKeepAlive(stream);

    // Fed a byte at a time, nothing is read before a frame is whole.
    size_t pos = 0;
    // The frames point into the stream's memory, so nothing may be appended to it from here on.
    std::vector<Frame> frames;
    for (size_t end = 1; end <= stream.size(); ++end) {
        Frame f;
        // Offers only the bytes from the last whole frame up to end, as a receiver would hold
        // them.
        FrameStatus s = nextFrame(stream.data() + pos, end - pos, &f);
        // The start of a good frame must ask for more and never count as bad, or a slow link would
        // be cut.
        ASSERT_NE(s, FrameStatus::kBad);
        if (s == FrameStatus::kFrame) {
            frames.push_back(f);
            pos += f.consumed;
        }
    }
    // Stops the test here if the count is off, since the lines below index frames 0 to 3.
    ASSERT_EQ(frames.size(), 4u);
    JoinRequest r;
    ASSERT_TRUE(readJoinRequest(frames[0], &r));
    EXPECT_EQ(r.proof[0], 7);
    EXPECT_EQ(r.listenPort, 4321);
    EXPECT_EQ(r.name, "Alice");
    EXPECT_EQ(r.data, request.data);
    Accept a;
    ASSERT_TRUE(readAccept(frames[1], &a));
    EXPECT_EQ(a.yourId, 11u);
    EXPECT_EQ(a.hostId, 10u);
    EXPECT_EQ(a.key[3], 9);
    EXPECT_EQ(a.desc.name, "Dogfight");
    EXPECT_EQ(a.desc.reserved, accept.desc.reserved);
    EXPECT_EQ(a.playerCount, 2u);
    EXPECT_EQ(frames[2].kind, kData);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames[2].content), frames[2].contentSize), "hello");
    EXPECT_EQ(frames[3].kind, kKeepAlive);
}

TEST(Nl8Wire, MalformedFramesAreRefused) {
    // Takes the length apart from the body, so that a case can claim a size its bytes do not have.
    // The length goes out low byte first, as nextFrame() reads it.
    auto frame = [](uint32_t length, std::vector<uint8_t> body) {
        std::vector<uint8_t> out = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                    uint8_t(length >> 24)};
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case must be refused at once and not answered with a request for more bytes. The second
    // has one body byte but is judged by its length; the last claims 100 bytes and is judged by
    // its kind while 99 are still to come.
    const Case bad[] = {
        {"empty body", frame(0, {})},
        {"longer than any frame", frame(kMaxFrameBody + 1, {kData})},
        {"kind 0", frame(1, {0})},
        {"unknown kind", frame(1, {kFrameKindEnd})},
        {"unknown kind, body not there yet", frame(100, {200})},
    };
    for (const Case& c : bad) {
        Frame f;
        EXPECT_EQ(nextFrame(c.bytes.data(), c.bytes.size(), &f), FrameStatus::kBad) << c.what;
    }
    // Whole frames whose content does not read as their kind.
    std::vector<uint8_t> named;
    // With no data the body is 10 bytes: the kind (1), the name length (2), "Bob" (3) and the data
    // length (4).
    appendPeerInfo(named, PeerInfoFrame{"Bob", {}});
    std::vector<uint8_t> withNul = named;
    // The offset skips the header, the kind, the two length bytes and the 'B', and so lands on the
    // 'o'.
    withNul[kFrameHeader + 1 + 2 + 1] = 0;  // "B\0b"
    std::vector<uint8_t> longName = named;
    // Changes the low byte of the length, turning 3 into 255 where only 7 bytes follow.
    longName[kFrameHeader + 1] = 0xFF;  // a name length beyond the frame
    std::vector<uint8_t> trailing = named;
    trailing.push_back(0);
    // Raises the length from 10 to 11 so that the extra byte belongs to the frame. Otherwise
    // nextFrame() would leave it over as the start of the next one.
    trailing[0] += 1;
    for (const auto& bytes : {withNul, longName, trailing}) {
        Frame f;
        // The framing itself is in order in all three; only the reader of the content can refuse
        // them.
        ASSERT_EQ(nextFrame(bytes.data(), bytes.size(), &f), FrameStatus::kFrame);
        PeerInfoFrame info;
        EXPECT_FALSE(readPeerInfo(f, &info));
    }
    Frame f;
    ASSERT_EQ(nextFrame(named.data(), named.size(), &f), FrameStatus::kFrame);
    PeerInfoFrame info;
    EXPECT_TRUE(readPeerInfo(f, &info));
    EXPECT_EQ(info.name, "Bob");
}

TEST(Nl8Wire, DatagramsCheckMagicProtocolAndLength) {
    EnumResponse response;
    response.requestId = 77;
    // Must not be 0, because decodeEnumResponse() refuses an answer without a port.
    response.tcpPort = 5000;
    response.application.bytes[0] = 1;
    response.desc.name = "Lobby";
    response.desc.currentPlayers = 3;
    std::vector<uint8_t> bytes = encodeEnumResponse(response);
    EnumResponse back;
    ASSERT_TRUE(decodeEnumResponse(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.requestId, 77u);
    EXPECT_EQ(back.tcpPort, 5000);
    EXPECT_EQ(back.desc.name, "Lobby");
    EXPECT_EQ(back.desc.currentPlayers, 3u);
    EnumRequest notRequest;
    EXPECT_FALSE(decodeEnumRequest(bytes.data(), bytes.size(), &notRequest)) << "an answer is no request";
    std::vector<uint8_t> wrongMagic = bytes;
    wrongMagic[0] = 'X';
    std::vector<uint8_t> wrongProtocol = bytes;
    // Bytes 0 to 3 are the magic and byte 4 is the kind, so byte 5 is the low byte of the
    // protocol.
    wrongProtocol[5] = 9;
    // The datagram ends with the two-byte length of the empty reserved data. Cutting one byte
    // leaves half of that length, and the read fails.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    for (const auto& b : {wrongMagic, wrongProtocol, cut})
        EXPECT_FALSE(decodeEnumResponse(b.data(), b.size(), &back));
    EnumRequest request;
    request.requestId = 5;
    std::vector<uint8_t> r = encodeEnumRequest(request);
    EnumRequest rback;
    ASSERT_TRUE(decodeEnumRequest(r.data(), r.size(), &rback));
    EXPECT_EQ(rback.requestId, 5u);
}

// Changes one input at a time against proof a: the case of the last letter for b, the nonce for c
// and the session for d.
TEST(Nl8Wire, ProofDependsOnPasswordNonceAndSession) {
    uint8_t nonce[kNonceSize] = {1, 2, 3};
    Guid game, session;
    game.bytes[0] = 1;
    session.bytes[0] = 2;
    uint8_t a[kProofSize], b[kProofSize], c[kProofSize], d[kProofSize];
    proofFor("sw0rdfish", nonce, game, session, a);
    proofFor("sw0rdfisH", nonce, game, session, b);
    nonce[0] = 9;
    proofFor("sw0rdfish", nonce, game, session, c);
    // Puts the nonce back to its first value, so that d differs from a by the session alone.
    nonce[0] = 1;
    session.bytes[0] = 3;
    proofFor("sw0rdfish", nonce, game, session, d);
    EXPECT_FALSE(equalConstantTime(a, b, kProofSize));
    EXPECT_FALSE(equalConstantTime(a, c, kProofSize));
    EXPECT_FALSE(equalConstantTime(a, d, kProofSize));
    // The proof does not hold the password's bytes.
    EXPECT_EQ(std::search(a, a + kProofSize, "sw0r", "sw0r" + 4), a + kProofSize);
}

}  // namespace
