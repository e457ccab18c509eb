/*
 * Checks the object message codec at byte level, then carries its messages between two objects.
 * The codec tests turn message structs into bytes, compare them with hand-written fixtures, and
 * decode them back into an ObjectMessage whose type tells which member was filled. Refused input
 * must be reported by the return value. The last test joins two Receivers through a RecordingNet
 * loopback: sends are queued, nothing arrives until deliverObjectMessages runs, and each Receiver
 * logs whether the payload decoded.
 */
#include "objects/object_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "testing/recording_net.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <typename M>
Bytes encoded(const M& m) {
    // The eight spare bytes leave room for a guard behind even the largest message. All of the
    // buffer is filled with 0xEE, so an encoder that returns n but also writes byte n is caught,
    // unless it happens to write 0xEE there.
    uint8_t out[kObjectMessageMaxSize + 8];
    std::memset(out, 0xEE, sizeof out);
    const int32_t n = encodeMessage(m, out);
    EXPECT_EQ(out[n], 0xEE) << "wrote past its size";
    return Bytes(out, out + n);
}

// Every payload against its bytes, written out by hand: field order, widths and little-endian.
TEST(ObjectMessageCodec, PayloadsEqualTheirByteFixtures) {
    EXPECT_EQ(encoded(ComponentDestroyedMessage{2, 1}), (Bytes{2, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(encoded(SystemDestroyedMessage{1, 3, -1}),
              (Bytes{1, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // 1.0f = 00 00 80 3F, 2.0f = 00 00 00 40, -0.5f = 00 00 00 BF.
    HitMessage hit{1.0f, {2.0f, 0.0f, -0.5f}, {0.0f, 1.0f, 0.0f}, 7, {0x01020304u, 0x05000001}};
    // The sum is 4 + 12 + 12 + 4 + 8 = 40 bytes. The owner 0x01020304 has four different bytes, so
    // its fixture 4, 3, 2, 1 would expose a wrong byte order.
    EXPECT_EQ(encoded(hit), (Bytes{0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0xBF, 0, 0, 0, 0,
                                   0, 0, 0x80, 0x3F, 0, 0, 0, 0,    7, 0, 0, 0, 4, 3, 2, 1,    1, 0, 0, 5}));
    BlastMessage blast{2.0f, 1.0f, {0.0f, 0.0f, 1.0f}, 3, 9, {0u, -1}};
    EXPECT_EQ(encoded(blast),
              (Bytes{0,    0,    0, 0x40, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,
                     0x80, 0x3F, 3, 0,    0, 0, 9,    0,    0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(encoded(DamageStateMessage{4}), (Bytes{4, 0, 0, 0}));
    EXPECT_EQ(encoded(DamagedLookMessage{15}), (Bytes{15, 0, 0, 0}));
    CollisionMessage collision{{-0.5f, 0.0f, 2.0f}, {2u, 0x100}};
    EXPECT_EQ(encoded(collision), (Bytes{0, 0, 0, 0xBF, 0, 0, 0, 0, 0, 0, 0, 0x40, 2, 0, 0, 0, 0, 1, 0, 0}));
}

TEST(ObjectMessageCodec, SizesOfEveryType) {
    // Size 0 and size -1 mean different things: type 11 is known but has no payload, while -1
    // marks a type without a message. A caller has to test for a negative size, not for zero.
    const struct {
        int32_t type;
        int32_t size;
    } cases[] = {{3, 8},  {4, 12}, {6, 40}, {7, 36}, {8, 4},   {11, 0},  {12, 4}, {13, 20},
                 {0, -1}, {2, -1}, {5, -1}, {9, -1}, {10, -1}, {14, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(objectMessageSize(c.type), c.size) << c.type;
}

TEST(ObjectMessageCodec, DecodesWhatWasEncoded) {
    uint8_t buf[kObjectMessageMaxSize];
    HitMessage hit{12.5f, {1, 2, 3}, {4, 5, 6}, 42, {9u, objectHandleMake(3, 7)}};
    ObjectMessage m{};
    // The encodeMessage argument is evaluated before the decoder's body runs, so buf is already
    // filled when it is read, and the returned size goes straight in as the payload length.
    ASSERT_TRUE(decodeObjectMessage(kObjectMessageHit, buf, encodeMessage(hit, buf), &m));
    EXPECT_EQ(m.type, kObjectMessageHit);
    EXPECT_EQ(m.hit.damage, 12.5f);
    EXPECT_EQ(m.hit.point.y, 2.0f);
    EXPECT_EQ(m.hit.from.z, 6.0f);
    EXPECT_EQ(m.hit.weapon, 42);
    EXPECT_EQ(m.hit.attacker.owner, 9u);
    EXPECT_EQ(m.hit.attacker.objectId, objectHandleMake(3, 7));

    BlastMessage blast{100.0f, 25.0f, {1, -1, 0.5f}, 4, 77, {1u, 5}};
    ASSERT_TRUE(decodeObjectMessage(kObjectMessageBlast, buf, encodeMessage(blast, buf), &m));
    EXPECT_EQ(m.blast.maxDistanceSquared, 25.0f);
    EXPECT_EQ(m.blast.position.z, 0.5f);
    EXPECT_EQ(m.blast.extra, 77);
    EXPECT_EQ(m.blast.attacker.objectId, 5);

    SystemDestroyedMessage surface{2, 1, 1};
    ASSERT_TRUE(decodeObjectMessage(kObjectMessageSystemDestroyed, buf, encodeMessage(surface, buf), &m));
    EXPECT_EQ(m.systemDestroyed.system, 1);

    CollisionMessage collision{{3, 0, -2}, {6u, 8}};
    ASSERT_TRUE(decodeObjectMessage(kObjectMessageCollision, buf, encodeMessage(collision, buf), &m));
    EXPECT_EQ(m.collision.offset.z, -2.0f);
    EXPECT_EQ(m.collision.other.owner, 6u);

    // The explosion carries nothing; a null payload is fine for it, and a longer payload is read
    // up to the type's size.
    ASSERT_TRUE(decodeObjectMessage(kObjectMessageExploded, nullptr, 0, &m));
    EXPECT_EQ(m.type, kObjectMessageExploded);
    // The type needs four bytes and gets eight. The tail from 0xAA on must not affect the
    // component, which stays 3.
    const uint8_t longer[8] = {3, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD};
    ASSERT_TRUE(decodeObjectMessage(kObjectMessageDamagedLook, longer, 8, &m));
    EXPECT_EQ(m.damagedLook.component, 3);
}

// A payload one byte short of its type, a null payload and an unknown type leave the output alone.
TEST(ObjectMessageCodec, ShortNullAndUnknownPayloadsAreRefused) {
    const uint8_t zeros[kObjectMessageMaxSize] = {};
    // Type 11 is left out because its size is 0: it has no shorter payload to refuse, and it
    // accepts a null one.
    for (int32_t type : {3, 4, 6, 7, 8, 12, 13}) {
        ObjectMessage m{};
        // The marker -77 is no message type, so a decoder that stored the type before checking the
        // payload would be noticed. It must be compared before the successful decode below, which
        // overwrites it.
        m.type = -77;
        const int32_t size = objectMessageSize(type);
        EXPECT_FALSE(decodeObjectMessage(type, zeros, size - 1, &m)) << type;
        EXPECT_FALSE(decodeObjectMessage(type, nullptr, size, &m)) << type;
        EXPECT_FALSE(decodeObjectMessage(type, zeros, -1, &m)) << type;
        EXPECT_EQ(m.type, -77);
        EXPECT_TRUE(decodeObjectMessage(type, zeros, size, &m)) << type;
    }
    ObjectMessage m{};
    // Forty bytes are enough for the largest type, so these refusals can only come from the type
    // itself.
    for (int32_t type : {0, 1, 2, 5, 9, 10, 14, 25}) EXPECT_FALSE(decodeObjectMessage(type, zeros, 40, &m));
}

TEST(ObjectMessageCodec, NonFiniteFloatsAreRefused) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    uint8_t buf[kObjectMessageMaxSize];
    ObjectMessage m{};
    for (float f : bad) {
        // The message is built afresh on each pass, so exactly one field is bad at a time. A
        // decoder that checked only the damage would pass at field 0 and fail from field 1 on.
        for (int field = 0; field < 7; ++field) {
            HitMessage hit{1.0f, {0, 0, 0}, {0, 0, 0}, 1, {0u, -1}};
            float* fields[] = {&hit.damage, &hit.point.x, &hit.point.y, &hit.point.z,
                               &hit.from.x, &hit.from.y,  &hit.from.z};
            *fields[field] = f;
            EXPECT_FALSE(decodeObjectMessage(kObjectMessageHit, buf, encodeMessage(hit, buf), &m)) << field;
        }
        for (int field = 0; field < 5; ++field) {
            BlastMessage blast{1.0f, 1.0f, {0, 0, 0}, 1, 0, {0u, -1}};
            float* fields[] = {&blast.energy, &blast.maxDistanceSquared, &blast.position.x, &blast.position.y,
                               &blast.position.z};
            *fields[field] = f;
            EXPECT_FALSE(decodeObjectMessage(kObjectMessageBlast, buf, encodeMessage(blast, buf), &m))
                << field;
        }
        CollisionMessage collision{{0, f, 0}, {0u, -1}};
        EXPECT_FALSE(decodeObjectMessage(kObjectMessageCollision, buf, encodeMessage(collision, buf), &m));
    }
}

TEST(ObjectMessageCodec, DamageStateIsClampedToRemoved) {
    const struct {
        int32_t sent;
        // Out-of-range states are still decoded successfully, unlike non-finite floats: 6 becomes
        // 5 and -1 becomes 0. The INT32 limits cover the ends of the range.
        int32_t applied;
    } cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, 5}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 5}};
    uint8_t buf[4];
    for (const auto& c : cases) {
        ObjectMessage m{};
        ASSERT_TRUE(decodeObjectMessage(kObjectMessageDamageState, buf,
                                        encodeMessage(DamageStateMessage{c.sent}, buf), &m));
        EXPECT_EQ(m.damageState.state, c.applied) << c.sent;
    }
}

}  // namespace

namespace {

// An object that keeps the messages its network part receives, and answers one with another.
class Receiver final : public GameObject, public NetworkObjectPart {
public:
    int getInterface(int32_t kind, void** out) override {
        // Kinds other than the network part are left to GameObject. The cast matters because the
        // class has two bases: the NetworkObjectPart base may lie at another address than the
        // object, and a void pointer cannot correct that later.
        if (kind != kInterfaceNetworkObject) return GameObject::getInterface(kind, out);
        *out = static_cast<NetworkObjectPart*>(this);
        return 1;
    }
    void handleNetworkMessage(int32_t type, const void* payload, int32_t size) override {
        ObjectMessage m{};
        received.push_back(decodeObjectMessage(type, payload, size, &m) ? type : -type);
        // The answer goes out with a null payload of size 0, so only a type without payload, such
        // as kObjectMessageExploded, would decode at the other end. Clearing it afterwards limits
        // it to one answer, however many messages follow.
        if (answer != 0 && net != nullptr) net->netSendToObjectOwner(getObjectID(), answer, 0, nullptr);
        answer = 0;
    }
    int32_t getStateSizeA() override { return 0; }
    int writeStateA(void*) override { return 0; }
    void readStateA(const void*) override {}
    int32_t getStateSizeB() override { return 0; }
    int writeStateB(void*) override { return 0; }
    void readStateB(const void*) override {}
    void markNetworkObject() override {}
    void markRemoteObject() override {}
    float getUpdateInterval() override { return 0.0f; }

    std::vector<int32_t> received;  // decoded types; a refused one negated
    int32_t answer = 0;
    NetInterface* net = nullptr;
};

// The network double carries messages between an owner and its copy in one process: what the copy
// sends reaches the owner, what the owner sends reaches the copy, each at the next pump, with its
// payload size; an answer sent during the pump arrives in the same pump.
TEST(ObjectMessageCodecLoopback, CarriesMessagesBetweenOwnerAndCopy) {
    testkit::RecordingNet net;
    Receiver owner;
    Receiver copy;
    owner.setObjectID(objectHandleMake(1, 0));
    copy.setObjectID(objectHandleMake(1, 1));
    // Only the owner gets the network pointer, so the copy cannot answer and the exchange ends
    // after one reply.
    owner.net = &net;
    net.loopback(owner.getObjectID(), &owner, copy.getObjectID(), &copy);

    NetObjectRef ref{};
    ASSERT_EQ(net.netGetNetworkObjectId(copy.getObjectID(), &ref), 1);
    EXPECT_EQ(ref.objectId, owner.getObjectID());

    uint8_t buf[kObjectMessageMaxSize];
    const HitMessage hit{5.0f, {0, 1, 0}, {0, 2, 0}, 3, {1u, -1}};
    net.netSendToObjectOwner(copy.getObjectID(), kObjectMessageHit, encodeMessage(hit, buf), buf);
    // Same buffer, but 39 bytes instead of 40: the network must pass the size on as given for the
    // receiver to refuse it.
    net.netSendToObjectOwner(copy.getObjectID(), kObjectMessageHit, kHitMessageSize - 1, buf);  // short
    owner.answer = kObjectMessageExploded;
    EXPECT_TRUE(owner.received.empty());  // nothing before the pump
    // Three deliveries: the whole hit, the short hit, and the answer the owner sends while
    // handling the first.
    EXPECT_EQ(net.deliverObjectMessages(), 3);
    EXPECT_EQ(owner.received, (std::vector<int32_t>{kObjectMessageHit, -kObjectMessageHit}));
    EXPECT_EQ(copy.received, (std::vector<int32_t>{kObjectMessageExploded}));
    // Delivered messages are not delivered again, although they remain in objectMessages.
    EXPECT_EQ(net.deliverObjectMessages(), 0);
    ASSERT_EQ(net.objectMessages.size(), 3u);  // still recorded whole
    // Entry 0 is the whole hit. The comparison relies on buf being unchanged since it was encoded.
    EXPECT_EQ(net.objectMessages[0].payload, Bytes(buf, buf + kHitMessageSize));
}

}  // namespace
