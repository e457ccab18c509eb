// An object and its copy on another player's machine, joined by the network double's loopback: the
// copy reports what it suffers to the owner, the owner applies it and sends its results back.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "objects/component_data.h"
#include "objects/damageable_object.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/object_message.h"
#include "support/interfaces/object_create_params.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/recording_model.h"
#include "testing/recording_msn.h"
#include "testing/recording_net.h"
#include "testing/recording_wld.h"
#include "testing/scripted_rnd.h"
#include "testing/test_systems.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Plane final : public DamageableObject {
public:
    void explode() override {
        ++explosions;
        DamageableObject::explode();
    }
    int explosions = 0;
};

// A root hull (node 0) and a wing hanging from it (node 1), body frame, no armour.
struct Layout {
    Layout() {
        hull.ownIndex = 0;
        hull.modelNodeIndex = 0;
        hull.box = Box3{{3.0f, 3.0f, 2.0f}, {-3.0f, -3.0f, -2.0f}};  // maximum, minimum
        hull.strength = 10.0f;
        wing.ownIndex = 1;
        wing.parentIndex = 0;
        wing.modelNodeIndex = 1;
        wing.box = Box3{{-3.0f, 1.0f, 0.5f}, {-6.0f, -1.0f, -0.5f}};
        wing.strength = 10.0f;
        // The wing carries an aileron (a moving surface on node 1), a stepped system and one the
        // factory leaves out.
        aileron.systemType = 5;
        aileron.hasArmor = 1;
        pump.systemType = 0;
        unknown.systemType = 9;
        wing.systems.arrPush(&aileron);
        wing.systems.arrPush(&pump);
        wing.systems.arrPush(&unknown);
    }
    ComponentData hull;
    ComponentData wing;
    SystemData aileron;
    SystemData pump;
    SystemData unknown;
};

class OwnerCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().rnd = &rnd;
        for (const char* name : {"AIR", "NETOBJECT", "REMOTEOBJECT"}) obj.objRegisterStatusFlag(name);
        ObjectModuleState& s = objectModuleState();
        s.obj = &obj;
        s.wld = &wld;
        s.msn = &msn;
        s.net = &net;
        s.systemFactory = testkit::testSystemFactory;
        statusFlagsInit();
        testkit::testSystemLog().clear();
        make(owner, ownerModel, objectHandleMake(1, 0), "NETOBJECT");
        make(copy, copyModel, objectHandleMake(1, 1), "REMOTEOBJECT");
        // The copy stands elsewhere, turned a quarter left (facing +x), so that its body frame
        // differs from the world's; the owner keeps the world's axes.
        copy.body.position = DVec3{1000.0, 2000.0, 100.0};
        const Matrix3 quarter{{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
        copy.body.setOrientationMatrix(quarter);
        net.loopback(owner.getObjectID(), &owner, copy.getObjectID(), &copy);
        // The attacker: an object both sides know by the same network id.
        attacker.setObjectID(objectHandleMake(3, 1));
        attacker.body.position = DVec3{1010.0, 2000.0, 100.0};
        attacker.setActive(1);
        obj.add(attacker.getObjectID(), &attacker);
        net.networkIds[attacker.getObjectID()] = NetObjectRef{2u, attacker.getObjectID()};
    }
    void TearDown() override {
        owner.onRelease();
        copy.onRelease();
        attacker.onRelease();
        moduleGlobals().rnd = nullptr;
        objectModuleState() = ObjectModuleState{};
    }
    void make(Plane& plane, testkit::RecordingModel& model, ObjectHandle id, const char* flag) {
        ObjectCreateParams params{};
        std::strcpy(params.name, "Lark");
        params.flags = obj.objGetStatusFlags("AIR");
        plane.initObject(&params);
        plane.setObjectID(id);
        plane.setObjectFlags(plane.getObjectFlags() | obj.objGetStatusFlags(flag));
        plane.state.model = &model;
        plane.addComponent(new ObjectComponent(&layout.hull, &plane.state));
        plane.addComponent(new ObjectComponent(&layout.wing, &plane.state));
        plane.finishInit();
        obj.add(id, &plane);
    }
    std::vector<int32_t> typesSentBy(DamageableObject& from) const {
        std::vector<int32_t> types;
        for (const auto& m : net.objectMessages)
            if (m.object == from.getObjectID()) types.push_back(m.type);
        return types;
    }
    Bytes payloadOf(DamageableObject& from, int32_t type, int nth = 0) const {
        for (const auto& m : net.objectMessages)
            if (m.object == from.getObjectID() && m.type == type && nth-- == 0) return m.payload;
        return {};
    }

    testkit::RecordingDbg dbg;
    testkit::CountingMem mem;
    testkit::ScriptedRnd rnd{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    testkit::FakeObj obj;
    testkit::RecordingWld wld;
    testkit::RecordingMsn msn;
    testkit::RecordingNet net;
    testkit::RecordingModel ownerModel{{"Hull", "Wing"}};
    testkit::RecordingModel copyModel{{"Hull", "Wing"}};
    Layout layout;
    Plane owner;
    Plane copy;
    Plane attacker;
};

TEST_F(OwnerCopyTest, AHitOnTheCopyIsTheOwnersAndItsResultsComeBack) {
    // A heavy round into the copy's hull, from 50 m ahead of it.
    DamagePart* part = nullptr;
    ASSERT_EQ(copy.getInterface(kInterfaceDamage, reinterpret_cast<void**>(&part)), 1);
    const double point[3] = {1002.0, 2000.0, 101.0};
    const double from[3] = {1050.0, 2000.0, 101.0};
    part->applyHit(point, from, 1000.0f, attacker.getObjectID(), 7);

    // Nothing changes at the copy: no damage, no draw, the hit goes to the owner in the copy's body
    // frame: point (0, 2, 1), from (0, 50, 1).
    EXPECT_EQ(copy.getDamageState(), 0);
    EXPECT_TRUE(rnd.draws.empty());
    EXPECT_EQ(copy.component(0)->strength, 10.0f);
    ASSERT_EQ(typesSentBy(copy), (std::vector<int32_t>{kObjectMessageHit}));
    EXPECT_EQ(payloadOf(copy, kObjectMessageHit),
              (Bytes{0x00, 0x00, 0x7A, 0x44,                             // damage 1000
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,     // point 0, 2,
                     0x00, 0x00, 0x80, 0x3F,                             //   1
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x42,     // from 0, 50,
                     0x00, 0x00, 0x80, 0x3F,                             //   1
                     0x07, 0x00, 0x00, 0x00,                             // weapon 7
                     0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03}));  // attacker {2, 3:1}

    // The owner applies it to its own hull, unchanged: the hull goes, the attacker is known by its
    // local id, and the hull's damaged look (12) and destruction (3) go back to the copy, which
    // takes them in the same pump.
    EXPECT_EQ(net.deliverObjectMessages(), 3);
    EXPECT_EQ(owner.component(0)->isAlive(), 0);
    EXPECT_EQ(owner.component(1)->isAlive(), 1);
    EXPECT_GE(owner.getDamageState(), 1);
    EXPECT_EQ(owner.attacker, attacker.getObjectID());
    EXPECT_EQ(owner.attackerWeapon, 7);
    EXPECT_EQ(typesSentBy(owner),
              (std::vector<int32_t>{kObjectMessageDamagedLook, kObjectMessageComponentDestroyed}));
    EXPECT_EQ(payloadOf(owner, kObjectMessageDamagedLook), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(payloadOf(owner, kObjectMessageComponentDestroyed), (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(copyModel.nodes[0].damaged, 1);
    EXPECT_EQ(copy.component(0)->isAlive(), 0);
    EXPECT_EQ(copy.component(1)->isAlive(), 1);

    // The copy collides with the attacker: the owner hears of it (13) and is killed; at its next
    // step the wing falls off (no notice once killed) and it explodes (11).
    CollisionPart* collision = nullptr;
    ASSERT_EQ(copy.getInterface(kInterfaceCollision, reinterpret_cast<void**>(&collision)), 1);
    collision->onCollision(attacker.getObjectID());
    EXPECT_EQ(payloadOf(copy, kObjectMessageCollision),
              (Bytes{0x00, 0x00, 0x20, 0xC1, 0,    0,    0,    0,   0, 0, 0, 0,  // offset -10, 0, 0
                     0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03}));
    EXPECT_EQ(net.deliverObjectMessages(), 1);
    EXPECT_EQ(owner.attacker, attacker.getObjectID());
    EXPECT_EQ(owner.attackerWeapon, -1);
    owner.update(0.1f);
    EXPECT_EQ(owner.explosions, 1);
    EXPECT_EQ(owner.getDamageState(), 5);
    EXPECT_EQ(typesSentBy(owner),
              (std::vector<int32_t>{kObjectMessageDamagedLook, kObjectMessageComponentDestroyed,
                                    kObjectMessageExploded}));
    EXPECT_TRUE(payloadOf(owner, kObjectMessageExploded).empty());

    // The copy explodes on the owner's word: its last component goes with it; it rolls nothing
    // itself and stays in the owner's hands (its damage state is not set to REMOVED).
    const size_t draws = rnd.draws.size();
    EXPECT_EQ(copy.explosions, 0);
    EXPECT_EQ(net.deliverObjectMessages(), 1);
    EXPECT_EQ(copy.explosions, 1);
    EXPECT_EQ(copy.component(1)->isAlive(), 0);
    EXPECT_EQ(copyModel.nodes[1].damaged, 1);
    EXPECT_LT(copy.getDamageState(), 5);
    EXPECT_EQ(rnd.draws.size(), draws);
    EXPECT_EQ(typesSentBy(copy), (std::vector<int32_t>{kObjectMessageHit, kObjectMessageCollision}));
}

// What a copy or an owner must not act on: short payloads, indices outside the components, types
// it does not take, unknown types and non-finite numbers; the damage state is clamped.
TEST_F(OwnerCopyTest, ShortUnknownAndOutOfRangeMessagesChangeNothing) {
    const uint8_t componentTwo[8] = {2, 0, 0, 0, 1, 0, 0, 0};
    const uint8_t componentMinus[8] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
    const uint8_t componentZero[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    const uint8_t systemOfHull[12] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    const uint8_t systemOfWing[12] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    const uint8_t systemThreeOfWing[12] = {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0};
    uint8_t badHit[kHitMessageSize];
    encodeHitMessage(HitMessage{std::numeric_limits<float>::quiet_NaN(), {}, {}, 1, {0u, -1}}, badHit);
    uint8_t goodHit[kHitMessageSize];
    encodeHitMessage(HitMessage{1000.0f, {0, 2, 1}, {0, 50, 1}, 1, {0u, -1}}, goodHit);
    const struct {
        const char* name;
        Plane* target;
        int32_t type;
        const uint8_t* payload;
        int32_t size;
    } cases[] = {
        {"component index 2 of 2", &copy, kObjectMessageComponentDestroyed, componentTwo, 8},
        {"component index -1", &copy, kObjectMessageComponentDestroyed, componentMinus, 8},
        {"component message cut short", &copy, kObjectMessageComponentDestroyed, componentZero, 7},
        {"component message to the owner", &owner, kObjectMessageComponentDestroyed, componentZero, 8},
        {"no system in the hull", &copy, kObjectMessageSystemDestroyed, systemOfHull, 12},
        {"system 3 of the wing's 2", &copy, kObjectMessageSystemDestroyed, systemThreeOfWing, 12},
        {"system message cut short", &copy, kObjectMessageSystemDestroyed, systemOfWing, 11},
        {"system message to the owner", &owner, kObjectMessageSystemDestroyed, systemOfWing, 12},
        {"look of component 2", &copy, kObjectMessageDamagedLook, componentTwo, 4},
        {"look cut short", &copy, kObjectMessageDamagedLook, componentZero, 3},
        {"explosion to the owner", &owner, kObjectMessageExploded, nullptr, 0},
        {"hit to the copy", &copy, kObjectMessageHit, goodHit, kHitMessageSize},
        {"hit cut short", &owner, kObjectMessageHit, goodHit, kHitMessageSize - 1},
        {"hit with NaN damage", &owner, kObjectMessageHit, badHit, kHitMessageSize},
        {"type 5", &copy, 5, componentZero, 8},
        {"type 9", &owner, 9, componentZero, 8},
        {"type 14", &copy, 14, componentZero, 8},
        {"negative size", &copy, kObjectMessageComponentDestroyed, componentZero, -8},
    };
    for (const auto& c : cases) {
        c.target->handleNetworkMessage(c.type, c.payload, c.size);
        for (Plane* p : {&owner, &copy}) {
            EXPECT_EQ(p->component(0)->isAlive(), 1) << c.name;
            EXPECT_EQ(p->component(1)->isAlive(), 1) << c.name;
            EXPECT_EQ(p->getDamageState(), 0) << c.name;
            EXPECT_EQ(p->explosions, 0) << c.name;
            EXPECT_EQ(p->component(1)->getSystem(0)->isActive(), 1) << c.name;
        }
    }
    EXPECT_TRUE(rnd.draws.empty());
    EXPECT_EQ(ownerModel.countOf("modelShowNodeDamaged"), 0);
    EXPECT_EQ(copyModel.countOf("modelShowNodeDamaged"), 0);

    // The damage state of message 8 is clamped into 0 .. 5, and only a copy takes it.
    const struct {
        int32_t sent;
        int32_t copyState;
    } states[] = {{3, 3}, {99, 5}, {-4, 0}};
    for (const auto& s : states) {
        uint8_t payload[4];
        encodeMessage(DamageStateMessage{s.sent}, payload);
        copy.handleNetworkMessage(kObjectMessageDamageState, payload, 4);
        owner.handleNetworkMessage(kObjectMessageDamageState, payload, 4);
        EXPECT_EQ(copy.getDamageState(), s.copyState) << s.sent;
        EXPECT_EQ(owner.getDamageState(), 0) << s.sent;
        copy.handleNetworkMessage(kObjectMessageDamageState, payload, 3);  // short: kept
        EXPECT_EQ(copy.getDamageState(), s.copyState) << s.sent;
    }
}

}  // namespace

namespace {

// The systems of the test factory run their hooks from the steps; a moving surface destroyed at the
// owner is destroyed at the copy through message 4.
TEST_F(OwnerCopyTest, SystemsStepAndAMovingSurfaceIsDestroyedAtTheCopy) {
    ASSERT_EQ(owner.component(1)->getSystemCount(), 2);  // type 9 has no class
    owner.update(0.1f);
    EXPECT_EQ(testkit::testSystemLog(), (std::vector<std::string>{"step 1.0", "step 1.1"}));

    owner.component(1)->getSystem(0)->destroySystem(1, 1);
    EXPECT_EQ(typesSentBy(owner), (std::vector<int32_t>{kObjectMessageSystemDestroyed}));
    EXPECT_EQ(ownerModel.nodes[1].damaged, 1);
    EXPECT_EQ(payloadOf(owner, kObjectMessageSystemDestroyed), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(owner.getDamageState(), 2);  // HEAVY
    net.deliverObjectMessages();
    EXPECT_EQ(copy.component(1)->getSystem(0)->isActive(), 0);
    EXPECT_EQ(copy.component(1)->getSystem(1)->isActive(), 1);
    EXPECT_EQ(copyModel.nodes[1].damaged, 1);
}

}  // namespace
