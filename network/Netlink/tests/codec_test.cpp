// The network module's byte codecs: run-length coding, the message header and payloads, player
// information blocks, session reserved blocks and the message rings, over byte fixtures.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "network/Netlink/message_ring.h"
#include "network/Netlink/net_message.h"
#include "network/Netlink/peer_info_codec.h"
#include "network/Netlink/player_list.h"
#include "network/Netlink/run_length.h"
#include "network/Netlink/session_record.h"
#include "testing/core_bringup.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The buffer fits the worst case, where each byte is a lone 0x00 or 0xFF and becomes two. The
// spare two bytes keep it from being empty for empty input. A refusal fails the test here and
// gives back no bytes.
Bytes encode(const Bytes& in) {
    Bytes out(2 * in.size() + 2);
    const int n = rleEncode(in.data(), in.size(), out.data(), out.size());
    EXPECT_GE(n, 0);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Hands back the decoder's own result: the decoded length, or -1 when it refuses the stream. The
// tests pass a smaller capacity to probe the limit.
int decodedSize(const Bytes& in, size_t capacity = kNetMaxPayload) {
    Bytes out(capacity);
    return rleDecode(in.data(), in.size(), out.data(), out.size());
}

Bytes repeat(uint8_t b, size_t n) { return Bytes(n, b); }

TEST(NetRunLength, EncodesTheTable) {
    struct Case {
        const char* what;
        Bytes in;
        Bytes out;
    };
    // Only 0x00 and 0xFF are coded, as the byte and a count of at most 127; a lone one still takes
    // its count. So 300 zeros split into 127 + 127 + 46, the last count being 0x2E, and a run of
    // 128 needs a second pair for its one leftover byte.
    const Case cases[] = {
        {"300 zeros", repeat(0, 300), {0x00, 0x7F, 0x00, 0x7F, 0x00, 0x2E}},
        {"mixed", {0x41, 0x00, 0x00, 0x00, 0xFF, 0x42}, {0x41, 0x00, 0x03, 0xFF, 0x01, 0x42}},
        {"a run of 127", repeat(0xFF, 127), {0xFF, 0x7F}},
        {"a run of 128", repeat(0x00, 128), {0x00, 0x7F, 0x00, 0x01}},
        {"plain bytes", {1, 2, 3}, {1, 2, 3}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode(c.in), c.out) << c.what;
        Bytes back(kNetMaxPayload);
        const int n = rleDecode(c.out.data(), c.out.size(), back.data(), back.size());
        // Stops the test on a wrong length, since the resize below would turn a -1 into an
        // enormous size.
        ASSERT_EQ(n, static_cast<int>(c.in.size())) << c.what;
        back.resize(static_cast<size_t>(n));
        EXPECT_EQ(back, c.in) << c.what;
    }
}

TEST(NetRunLength, DecodingIsBounded) {
    // The 130 coded bytes would grow to 8255, which is 83 more than the 8172 a payload may hold,
    // so the decoder has to stop by its output capacity and not by the input's length.
    Bytes bomb;
    for (int i = 0; i < 65; ++i) bomb.insert(bomb.end(), {0x00, 0x7F});  // 65 * 127 = 8255 bytes
    struct Case {
        const char* what;
        Bytes in;
        int size;  // -1: refused
    };
    const Case cases[] = {
        {"a count of 0 expands to nothing", {0x41, 0x00, 0x00, 0x42}, 2},
        {"a cut pair", {0x41, 0x00}, -1},
        {"a cut pair of 0xFF", {0xFF}, -1},
        {"130 bytes growing 127 times", bomb, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(decodedSize(c.in), c.size) << c.what;
    // A stream that decodes to exactly the capacity is taken; with one byte less it is refused.
    Bytes full;
    for (int i = 0; i < 64; ++i) full.insert(full.end(), {0x00, 0x7F});
    // 64 pairs give 8128 bytes, the plain 0x42 one more and the 0xFF run 43, together 8172. The
    // stream ends in a run so that the smaller capacity below is exceeded within a run, by its
    // last byte.
    full.insert(full.end(), {0x42, 0xFF, 0x2B});
    const int expect = 64 * 127 + 1 + 0x2B;
    // Ties the stream to the constant: if the payload limit changes, this fails first and the
    // stream must be rebuilt.
    ASSERT_EQ(expect, kNetMaxPayload);
    EXPECT_EQ(decodedSize(full), expect);
    EXPECT_EQ(decodedSize(full, static_cast<size_t>(expect - 1)), -1);
    // Encoding refuses what would not fit its capacity (6000 bytes that encode to 9000).
    Bytes alternating;
    // No two equal bytes are adjacent, so each of the 3000 zeros costs two bytes and each of the
    // 3000 ones costs one: 9000 in all, although the raw 6000 would fit.
    for (int i = 0; i < 6000; ++i) alternating.push_back(i % 2 ? 0x01 : 0x00);
    Bytes out(kNetMaxPayload);
    EXPECT_EQ(rleEncode(alternating.data(), alternating.size(), out.data(), out.size()), -1);
}

TEST(NetRunLength, RandomPayloadsRoundTrip) {
    // The fixed seed gives the same payloads on every run, so the round number in a failure is
    // enough to reproduce it.
    std::mt19937 random(12345);
    for (int round = 0; round < 500; ++round) {
        const size_t n = random() % 3000;
        Bytes in(n);
        for (uint8_t& b : in) {
            const unsigned r = random() % 4;
            // About half the bytes are forced to the two coded values, since evenly spread bytes
            // would seldom hit them or form short runs.
            b = r == 0 ? 0x00 : r == 1 ? 0xFF : static_cast<uint8_t>(random());
        }
        // Long runs now and then.
        if (n > 400 && round % 3 == 0) std::fill(in.begin() + 100, in.begin() + 400, round % 2 ? 0x00 : 0xFF);
        const Bytes coded = encode(in);
        Bytes back(kNetMaxPayload);
        const int m = rleDecode(coded.data(), coded.size(), back.data(), back.size());
        ASSERT_EQ(m, static_cast<int>(n)) << "round " << round;
        back.resize(n);
        ASSERT_EQ(back, in) << "round " << round;
    }
}

TEST(NetMessages, HeaderAndPayloadsReadBackAndRefuseWrongSizes) {
    NetMessageHeader h{7, kNetMessageMarker, kNetChatLine, kNetFlagsChat, 12};
    uint8_t bytes[kNetHeaderSize];
    netWriteHeader(h, bytes);
    // Five little-endian 32-bit fields in the order sender, marker, type, flags, size. Comparing
    // raw bytes pins the wire layout, which a write and read back alone would not, as both could
    // change together.
    const uint8_t expected[kNetHeaderSize] = {7, 0, 0,    0, 0x11, 0, 0xFF, 0xFF, 6, 0,
                                              0, 0, 0x28, 0, 0,    0, 12,   0,    0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    const NetMessageHeader back = netReadHeader(bytes);
    EXPECT_EQ(back.sender, 7u);
    EXPECT_EQ(back.type, static_cast<uint32_t>(kNetChatLine));
    EXPECT_EQ(back.size, 12u);

    // Every type: its size fits; one byte more or less does not (variable types: their rules).
    for (uint32_t type = 1; type <= kNetLastType; ++type) {
        const int fixed = netFixedSizeOf(type);
        // A negative size marks a type whose payload varies in length, so there is no single size
        // to test.
        if (fixed < 0) continue;
        // One byte longer than the type needs, so that the check with a byte too many still points
        // at real memory.
        Bytes p(static_cast<size_t>(fixed) + 1, 0);
        EXPECT_TRUE(netPayloadFits(type, p.data(), fixed)) << type;
        EXPECT_FALSE(netPayloadFits(type, p.data(), fixed + 1)) << type;
        if (fixed > 0) {
            EXPECT_FALSE(netPayloadFits(type, p.data(), fixed - 1)) << type;
        }
    }
    // The types just below and just above the valid range are refused even with an empty payload.
    EXPECT_FALSE(netPayloadFits(0, nullptr, 0));
    EXPECT_FALSE(netPayloadFits(kNetLastType + 1, nullptr, 0));
    EXPECT_EQ(netFlagsOf(kNetChatLine), 0x28u);
    EXPECT_EQ(netFlagsOf(kNetBlock), 0x88u);
    EXPECT_EQ(netFlagsOf(kNetClockAnswer), 0x80u);
    EXPECT_EQ(netFlagsOf(kNetObjectState), 0x30u);
    EXPECT_EQ(netFlagsOf(kNetToAll), 0xA8u);

    // Sized payloads: the size field must match the bytes there.
    uint8_t state[8 + 36] = {};
    NetObjectBlockMsg block;
    block.objectId = 5;
    block.n = 36;
    block.write(state);
    NetObjectBlockMsg read;
    ASSERT_TRUE(NetObjectBlockMsg::read(state, sizeof state, &read));
    EXPECT_EQ(read.objectId, 5);
    // The message refers to the bytes inside the buffer it was read from, right after the two
    // four-byte fields, so that buffer must outlive it.
    EXPECT_EQ(read.bytes, state + 8);
    // One byte less leaves 35 data bytes where the size field still says 36.
    EXPECT_FALSE(NetObjectBlockMsg::read(state, sizeof state - 1, &read));
    // With only the eight header bytes passed, a negative count must be refused on its own account
    // and not be taken for an empty block.
    block.n = -1;
    block.write(state);
    EXPECT_FALSE(NetObjectBlockMsg::read(state, 8, &read));
    uint8_t created[16 + 3] = {};
    NetObjectCreatedMsg c;
    c.n = 3;
    c.write(created);
    NetObjectCreatedMsg cr;
    EXPECT_TRUE(NetObjectCreatedMsg::read(created, sizeof created, &cr));
    EXPECT_FALSE(NetObjectCreatedMsg::read(created, sizeof created - 1, &cr));

    // Texts: the last payload byte is the terminator, and a long text stays within its field.
    struct Text {
        std::string payload;
        std::string text;
    };
    // The first payload carries its terminator as a sixth byte. The others have none, so their
    // last byte is given up for it: "abc" reads as "ab" and a single x as an empty text. The 300
    // bytes are cut to the 255 characters the field holds.
    const Text texts[] = {{std::string("hello", 6), "hello"},
                          {"abc", "ab"},
                          {std::string(300, 'x'), std::string(255, 'x')},
                          {std::string(1, 'x'), ""}};
    for (const Text& t : texts) {
        NetTextMsg m;
        ASSERT_TRUE(NetTextMsg::read(reinterpret_cast<const uint8_t*>(t.payload.data()),
                                     static_cast<int>(t.payload.size()), &m));
        EXPECT_EQ(std::string(m.text), t.text);
    }
    // Names in fixed fields end within them.
    NetFileQueryMsg q;
    q.request = 3;
    std::memset(q.name, 'n', sizeof q.name);
    uint8_t query[NetFileQueryMsg::kSize];
    q.write(query);
    // Overwrites the name on the wire, after the four-byte request number, so that no terminator
    // is left whatever the writer put there. The reader must end the text itself, at 259
    // characters.
    std::memset(query + 4, 'n', 260);
    NetFileQueryMsg qr;
    ASSERT_TRUE(NetFileQueryMsg::read(query, sizeof query, &qr));
    EXPECT_EQ(std::strlen(qr.name), 259u);
}

TEST(NetPeerInfo, BlocksReadBackAndRefuseWhatDoesNotFit) {
    PeerInfo info{};
    std::strcpy(info.name, "Wingman");
    info.red = 0x10;
    info.green = 0x20;
    info.blue = 0x30;
    info.colorHigh = 0x40;
    info.team = 2;
    const uint8_t data[3] = {7, 8, 9};
    Bytes block(kPeerInfoWireSize + 3);
    peerInfoWrite(info, data, 3, block.data());
    // The colour bytes follow the 64-byte name with blue first and red third, while the combined
    // colour checked below has the high byte on top, then red, green and blue.
    EXPECT_EQ(block[64], 0x30);
    EXPECT_EQ(block[66], 0x10);
    PeerInfo back{};
    ASSERT_TRUE(peerInfoRead(block.data(), static_cast<uint32_t>(block.size()), &back));
    EXPECT_STREQ(back.name, "Wingman");
    EXPECT_EQ(back.team, 2);
    EXPECT_EQ(back.dataSize, 3);
    EXPECT_EQ(static_cast<uint8_t*>(back.data)[2], 9);
    EXPECT_EQ(peerColor(back), 0x40102030u);

    struct Case {
        const char* what;
        int32_t n;     // the size field
        size_t bytes;  // the block's length
        bool accepted;
    };
    // The size field may claim less than the block carries but never more. The huge n lies 15
    // below the largest 32-bit integer, so a check that adds the header size to it would overflow
    // and might let it through.
    const Case cases[] = {
        {"n exactly the data", 3, kPeerInfoWireSize + 3, true},
        {"fewer data bytes than n", 4, kPeerInfoWireSize + 3, false},
        {"n far beyond", 0x7FFFFFF0, kPeerInfoWireSize + 3, false},
        {"negative n", -1, kPeerInfoWireSize + 3, false},
        {"shorter than the block", 0, kPeerInfoWireSize - 1, false},
        {"more bytes than n", 0, kPeerInfoWireSize + 3, true},
    };
    for (const Case& c : cases) {
        Bytes b = block;
        b.resize(c.bytes);
        // The size field takes up bytes 84 to 87; a block cut shorter has no room for it and is
        // tested by its length alone.
        if (c.bytes >= 88) {
            // Going through unsigned makes the shifts well defined for a negative n: -1 is written
            // as four 0xFF bytes.
            const auto u = static_cast<uint32_t>(c.n);
            for (int i = 0; i < 4; ++i) b[84 + i] = static_cast<uint8_t>(u >> (8 * i));
        }
        PeerInfo out{};
        EXPECT_EQ(peerInfoRead(b.data(), static_cast<uint32_t>(b.size()), &out), c.accepted) << c.what;
    }
    // A name without its terminator ends at byte 63.
    Bytes unterminated = block;
    // Fills the whole name field, leaving no terminator for the reader to find.
    std::memset(unterminated.data(), 'A', 64);
    PeerInfo out{};
    ASSERT_TRUE(peerInfoRead(unterminated.data(), static_cast<uint32_t>(unterminated.size()), &out));
    EXPECT_EQ(std::strlen(out.name), 63u);
}

TEST(NetReservedBlock, BlocksReadBackAndRefuseWhatDoesNotFit) {
    const uint8_t data[4] = {1, 2, 3, 4};
    Bytes block(kReservedHeaderSize + 4);
    reservedWrite("v07.05.05", 1, 0, 2, 4, data, block.data());
    const Bytes head(block.begin(), block.begin() + 32);
    // The nine version characters leave byte 9 as the terminator. The gaps at 10 to 11 and 24 to
    // 27 must come out as zeros, so that no leftover memory is sent to a peer.
    const Bytes expected = {'v', '0', '7', '.', '0', '5', '.', '0', '5', 0, 0, 0, 1, 0, 0, 0,
                            0,   0,   0,   0,   2,   0,   0,   0,   0,   0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(head, expected);
    ReservedInfo info;
    ASSERT_TRUE(reservedRead(block.data(), static_cast<int32_t>(block.size()), &info));
    EXPECT_STREQ(info.version, "v07.05.05");
    EXPECT_EQ(info.passwordFlag, 1);
    EXPECT_EQ(info.status, 2);
    EXPECT_EQ(info.dataSize, 4);
    EXPECT_EQ(info.data[3], 4);

    struct Case {
        const char* what;
        int32_t n;
        size_t bytes;
        bool accepted;
    };
    // The block has 36 bytes and a 32-byte header, so four data bytes are the most n may claim.
    // The last case is one byte short of a header and is refused before its n counts.
    const Case cases[] = {
        {"n fits", 4, 36, true},  {"n beyond the block", 5, 36, false},      {"n negative", -4, 36, false},
        {"no data", 0, 32, true}, {"shorter than its header", 0, 31, false},
    };
    for (const Case& c : cases) {
        Bytes b = block;
        b.resize(c.bytes);
        if (c.bytes >= 32) {
            const auto u = static_cast<uint32_t>(c.n);
            for (int i = 0; i < 4; ++i) b[28 + i] = static_cast<uint8_t>(u >> (8 * i));
        }
        ReservedInfo r;
        EXPECT_EQ(reservedRead(b.data(), static_cast<int32_t>(b.size()), &r), c.accepted) << c.what;
    }
    Bytes unterminated = block;
    // Covers the ten version bytes and the two gap bytes after them, but not the size field at 28,
    // so the block stays valid. The reader ends the text at byte 9, which leaves nine letters.
    std::memset(unterminated.data(), 'V', 12);
    ASSERT_TRUE(reservedRead(unterminated.data(), static_cast<int32_t>(unterminated.size()), &info));
    EXPECT_STREQ(info.version, "VVVVVVVVV");
}

TEST(NetMessageRing, HoldsItsSlotsInOrderAndRefusesWhatDoesNotFit) {
    // Declared before the rings, so it is also destroyed after them and their memory source is
    // still there when they go.
    testkit::CoreBringup core;  // the rings' memory comes from MEM
    MessageRing send, receive;
    // The flag sets the direction: the ring made with true encodes what is pushed, the one made
    // with false takes encoded bytes and decodes them on pop.
    ASSERT_EQ(send.allocate(4, true), 1);
    ASSERT_EQ(receive.allocate(4, false), 1);
    EXPECT_EQ(MessageRing().allocate(0, false), 0);
    NetMessageHeader h{0, kNetMessageMarker, kNetToAll, kNetFlagsMost, 0};
    const Bytes zeros(300, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        // The type serves as a serial number from 1 to 4, by which the order is checked after both
        // rings.
        h.type = i + 1;
        ASSERT_EQ(send.push(h, 0, zeros.data(), 300), MessageRing::Push::kStored);
    }
    // A full ring turns the new message away and overwrites nothing: the drain below still finds
    // types 1 to 4.
    EXPECT_EQ(send.push(h, 0, zeros.data(), 300), MessageRing::Push::kFull);
    std::vector<Bytes> sent;
    // The drain stamps its first argument into each header as the sender, so 42 appears although
    // the messages were pushed with 0. The bytes are copied because the callback's pointer is not
    // relied on after it returns.
    send.drain(42, [&](uint32_t to, const uint8_t* bytes, int n, uint32_t flags) {
        EXPECT_EQ(to, 0u);
        EXPECT_EQ(flags, kNetFlagsMost);
        sent.emplace_back(bytes, bytes + n);
    });
    ASSERT_EQ(sent.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        const NetMessageHeader s = netReadHeader(sent[i].data());
        EXPECT_EQ(s.sender, 42u);
        EXPECT_EQ(s.type, i + 1);
        // The header's size is that of the encoded payload: 300 zeros take three pairs, or six
        // bytes.
        EXPECT_EQ(s.size, 6u);  // encoded
        ASSERT_EQ(receive.push(s, 9, sent[i].data() + kNetHeaderSize, 6), MessageRing::Push::kStored);
    }
    // The pop is given no capacity, so the buffer has room for the longest payload there can be.
    Bytes payload(kNetMaxPayload);
    for (uint32_t i = 0; i < 4; ++i) {
        NetMessageHeader r;
        uint32_t sender = 0;
        ASSERT_EQ(receive.pop(&r, &sender, payload.data()), MessageRing::Pop::kMessage);
        EXPECT_EQ(r.type, i + 1);
        EXPECT_EQ(r.size, 300u);
        // The sender comes from the value given to the push, not from the header, which says 42.
        EXPECT_EQ(sender, 9u);
    }
    NetMessageHeader r;
    uint32_t sender = 0;
    EXPECT_EQ(receive.pop(&r, &sender, payload.data()), MessageRing::Pop::kEmpty);
    // Too long to send, or to encode within a slot; a stream that does not decode.
    const Bytes tooLong(kNetMaxPayload + 1, 1);
    EXPECT_EQ(send.push(h, 0, tooLong.data(), static_cast<int>(tooLong.size())), MessageRing::Push::kRefused);
    Bytes alternating;
    // These 6000 bytes are within the payload limit but encode to 9000, so the refusal comes from
    // the encoded size.
    for (int i = 0; i < 6000; ++i) alternating.push_back(i % 2 ? 0x01 : 0x00);
    EXPECT_EQ(send.push(h, 0, alternating.data(), 6000), MessageRing::Push::kRefused);
    // A 0x00 without its count. The push stores it without decoding, so the fault shows only at
    // the pop.
    const Bytes cut = {0x41, 0x00};
    ASSERT_EQ(receive.push(h, 1, cut.data(), 2), MessageRing::Push::kStored);
    EXPECT_EQ(receive.pop(&r, &sender, payload.data()), MessageRing::Pop::kRefused);
    // A refused message leaves the ring too, so a broken one does not block those behind it.
    EXPECT_EQ(receive.count(), 0);
}

}  // namespace
