// The object network messages between a copy and its owner: a hit on the copy changes nothing there
// and reaches the owner as message 6 in the copy's body frame; the owner's results come back as 3,
// 12 and 11. Each payload is compared with its bytes; short, unknown and out-of-range messages and
// non-finite numbers change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework_fixture.h"
#include "objects/object_message.h"
#include "objects/object_system.h"

namespace frameworktest {
namespace {

std::vector<uint8_t> le(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

class ObjectMessages : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        objectModuleState().systemFactory = nullptr;
        hull = record({-1, -1, -1}, {1, 1, 1}, -1, 0, kDamageDestroyed);
        wing = record({3, -1, -1}, {5, 1, 1}, 0, 1, kDamageHeavy);
    }

    // Delivers every message the copy or owner sent to the other side and forgets them.
    void deliver(DamageableObject* to) {
        std::vector<testkit::RecordingNet::ObjectMessage> sent = net.objectMessages;
        net.objectMessages.clear();
        for (const auto& m : sent)
            to->handleNetworkMessage(m.type, m.payload.data(), static_cast<int32_t>(m.payload.size()));
    }

    ComponentData* hull = nullptr;
    ComponentData* wing = nullptr;
    FakeModel ownerModel;
    FakeModel copyModel;
};

TEST_F(ObjectMessages, HitOnTheCopyIsAppliedByTheOwnerAndTheResultsComeBack) {
    TestObject* owner = makeObject({hull, wing}, &ownerModel, kNetObject);
    TestObject* copy = makeObject({hull, wing}, &copyModel, kRemoteObject);
    // The copy stands at x = 100, turned a quarter right: world (100, -4, 0) is body (4, 0, 0).
    copy->body.position = DVec3{100, 0, 0};
    copy->body.setAngles(Vec3{0, 1.5707964f, 0});
    net.networkIds[0x01000009] = NetObjectRef{7, 0x01000003};  // the attacker

    const double point[3] = {100, -4, 0};
    const double from[3] = {100, -4, 10};
    copy->applyHit(point, from, 100.0f, 0x01000009, 5);
    EXPECT_EQ(copy->state.damageState, kDamageNone);
    ASSERT_EQ(net.objectMessages.size(), 1u);
    const auto& m6 = net.objectMessages[0];
    EXPECT_EQ(m6.type, 6);
    EXPECT_EQ(m6.object, copy->getObjectID());
    HitMessage decoded;
    ASSERT_TRUE(decodeHitMessage(m6.payload.data(), static_cast<int32_t>(m6.payload.size()), &decoded));
    EXPECT_NEAR(decoded.point.x, 4.0f, 1e-4f);
    EXPECT_NEAR(decoded.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(decoded.from.z, 10.0f, 1e-4f);
    const HitMessage fixed{100.0f, {4, 0, 0}, {4, 0, 10}, 5, {7, 0x01000003}};
    uint8_t bytes[kHitMessageSize];
    encodeHitMessage(fixed, bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes),
              le({bits(100.0f), bits(4.0f), bits(0.0f), bits(0.0f), bits(4.0f), bits(0.0f), bits(10.0f), 5, 7,
                  0x01000003}));

    // The owner applies it as its own: r = U[0, 10) = 9 destroys the wing (strength 8).
    owner->render(0.02f);
    script({0.99f, 0.0f, 0.9f});
    deliver(owner);
    EXPECT_EQ(owner->component(1)->isAlive(), 0);
    EXPECT_EQ(owner->attacker, 0x01000009);
    ASSERT_EQ(net.objectMessages.size(), 2u);  // 12 (damaged look), then 3 (destroyed, cause 1)
    EXPECT_EQ(net.objectMessages[0].type, 12);
    EXPECT_EQ(net.objectMessages[0].payload, le({1}));
    EXPECT_EQ(net.objectMessages[1].type, 3);
    EXPECT_EQ(net.objectMessages[1].payload, le({1, 1}));
    deliver(copy);
    EXPECT_EQ(copy->component(1)->isAlive(), 0);

    // The owner's next step kills it (one of two components works): message 11 explodes the copy.
    owner->update(0.1f);
    EXPECT_EQ(owner->state.damageState, kDamageRemoved);
    ASSERT_EQ(net.objectMessages.size(), 1u);
    EXPECT_EQ(net.objectMessages[0].type, 11);
    EXPECT_TRUE(net.objectMessages[0].payload.empty());
    copy->update(0.1f);  // a copy never kills itself
    EXPECT_EQ(copy->component(0)->isAlive(), 1);
    deliver(copy);
    EXPECT_EQ(copy->component(0)->isAlive(), 0);
    EXPECT_TRUE(net.objectMessages.empty());  // a copy does not pass message 11 on
}

TEST_F(ObjectMessages, MalformedMessagesChangeNothing) {
    TestObject* copy = makeObject({hull, wing}, &copyModel, kRemoteObject);
    TestObject* owner = makeObject({hull, wing}, &ownerModel, kNetObject);
    struct Case {
        const char* what;
        DamageableObject* to;
        int32_t type;
        std::vector<uint8_t> payload;
        int32_t size;  // -1: the payload's size
    };
    const std::vector<uint8_t> hit =
        le({bits(100.0f), bits(4.0f), 0, 0, bits(4.0f), 0, bits(10.0f), 5, 0, 0});
    std::vector<uint8_t> nanHit = hit;
    const uint32_t nan = bits(NAN);
    std::memcpy(nanHit.data(), &nan, 4);
    const Case cases[] = {
        {"component index out of range", copy, 3, le({2, 1}), -1},
        {"negative component index", copy, 3, le({static_cast<uint32_t>(-1), 1}), -1},
        {"short component message", copy, 3, le({1}), -1},
        {"system index out of range", copy, 4, le({1, 0, 1}), -1},
        {"component message to the owner", owner, 3, le({1, 1}), -1},
        {"hit to a copy", copy, 6, hit, -1},
        {"short hit", owner, 6, hit, 39},
        {"hit with NaN damage", owner, 6, nanHit, -1},
        {"unknown type", copy, 9, le({1, 1, 1}), -1},
        {"type above 13", copy, 14, le({1, 1, 1}), -1},
        {"short damage state", copy, 8, {}, -1},
    };
    for (const Case& c : cases) {
        const int32_t size = c.size < 0 ? static_cast<int32_t>(c.payload.size()) : c.size;
        c.to->handleNetworkMessage(c.type, c.payload.data(), size);
        for (DamageableObject* o : {copy, owner}) {
            EXPECT_EQ(o->component(1)->isAlive(), 1) << c.what;
            EXPECT_EQ(o->state.damageState, kDamageNone) << c.what;
        }
        EXPECT_TRUE(rnd.draws.empty()) << c.what;
    }
    // A damage state beyond REMOVED is limited to it.
    copy->handleNetworkMessage(8, le({99}).data(), 4);
    EXPECT_EQ(copy->state.damageState, kDamageRemoved);
    copy->handleNetworkMessage(8, le({static_cast<uint32_t>(-3)}).data(), 4);
    EXPECT_EQ(copy->state.damageState, kDamageNone);
}

class Flap final : public MovingSurfaceSystem {
public:
    Flap(SystemData* record, ObjectState* owner) : MovingSurfaceSystem(record, owner) { modelNodeIndex = 6; }
};

ObjectSystem* makeFlap(SystemData* record, ObjectState* owner) { return new Flap(record, owner); }

TEST_F(ObjectMessages, MovingSurfaceLostOnTheOwnerIsLostOnTheCopy) {
    objectModuleState().systemFactory = makeFlap;
    addSystem(wing, 3.0f);
    addSystem(wing, 3.0f);
    TestObject* owner = makeObject({hull, wing}, &ownerModel, kNetObject);
    TestObject* copy = makeObject({hull, wing}, &copyModel, kRemoteObject);
    owner->render(0.02f);
    owner->component(1)->getSystem(1)->destroySystem(1, 1);
    EXPECT_EQ(owner->state.damageState, kDamageHeavy);
    EXPECT_EQ(ownerModel.calls, (std::vector<std::string>{"damaged 6 1", "detach 6"}));
    ASSERT_EQ(obj.created.size(), 1u);  // the surface thrown as system debris
    ASSERT_EQ(net.objectMessages.size(), 1u);
    EXPECT_EQ(net.objectMessages[0].type, 4);
    EXPECT_EQ(net.objectMessages[0].payload, le({1, 1, 1}));
    deliver(copy);
    EXPECT_EQ(copy->component(1)->getSystem(1)->isActive(), 0);
    EXPECT_EQ(copy->component(1)->getSystem(0)->isActive(), 1);
    EXPECT_EQ(copy->state.damageState, kDamageHeavy);
    EXPECT_TRUE(net.objectMessages.empty());  // the copy does not send it on
}

TEST_F(ObjectMessages, CollisionOfACopyGoesToTheOwner) {
    TestObject* copy = makeObject({hull}, &copyModel, kRemoteObject);
    TestObject* other = makeObject({hull}, &ownerModel);
    other->body.position = DVec3{0, -2, 0};
    obj.objects[other->getObjectID()] = other;
    net.networkIds[other->getObjectID()] = NetObjectRef{3, 44};
    copy->onCollision(other->getObjectID());
    ASSERT_EQ(net.objectMessages.size(), 1u);
    EXPECT_EQ(net.objectMessages[0].type, 13);
    EXPECT_EQ(net.objectMessages[0].payload, le({0, bits(2.0f), 0, 3, 44}));
    EXPECT_EQ(copy->state.stateBits & kStateKilled, 0u);
    other->onCollision(copy->getObjectID());  // unknown to the object manager: nothing
    EXPECT_EQ(other->state.stateBits & kStateKilled, 0u);
}

}  // namespace
}  // namespace frameworktest
