// A ground unit and its copy on another player's machine, joined by the network double's loopback:
// the 40-byte state sent only when it changed, its bytes and how a copy takes it; the weapon
// messages, each acting on one side only; payloads that are short or name nothing; the turret
// messages the owner sends and the copy follows.
#include <cstring>
#include <vector>

#include "objects/groundunit/tests/unit_fixture.h"
#include "objects/object_component.h"
#include "objects/object_message.h"
#include "objects/object_system.h"
#include "objects/state_packing.h"

namespace groundtest {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian words.
Bytes words(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

template <typename Message>
Bytes encoded(const Message& m) {
    uint8_t buffer[kObjectMessageMaxSize];
    const int32_t n = encodeMessage(m, buffer);
    return Bytes(buffer, buffer + n);
}

class GroundNetworkTest : public GroundUnitTest {
protected:
    void SetUp() override {
        GroundUnitTest::SetUp();
        types({{"GUN", kGunType}, {"LAUNCHER", kLauncherType}});
        objectModuleState().net = &net;
    }
    // An owner (NETOBJECT) and its copy (REMOTEOBJECT) of the type, both quiet, joined.
    void pair(const char* type) {
        owner = unit(type, DVec3{0.0, 0.0, 0.0}, 0.0f, kGround | kEnemy | kNetObject);
        copy = unit(type, DVec3{0.0, 0.0, 0.0}, 0.0f, kGround | kEnemy | kRemoteObject);
        owner->ai.setActive(0);
        copy->ai.setActive(0);
        net.loopback(owner->getObjectID(), owner, copy->getObjectID(), copy, 1);
    }
    StaticGroundUnit* owner = nullptr;
    StaticGroundUnit* copy = nullptr;
};

TEST_F(GroundNetworkTest, TheStateGoesOnlyWhenItChanged) {
    pair("GUN");
    uint8_t sent[kGroundNetStateSize] = {};
    EXPECT_EQ(owner->getStateSizeB(), 40);
    EXPECT_EQ(owner->writeStateB(nullptr), 1) << "null: the active flag";
    EXPECT_EQ(owner->writeStateB(sent), 1);
    EXPECT_EQ(owner->writeStateB(sent), 0) << "the same state is not sent again";
    owner->state.damageState = 2;
    EXPECT_EQ(owner->writeStateB(sent), 1);
    EXPECT_EQ(owner->writeStateB(sent), 0);
    owner->setActive(0);
    EXPECT_EQ(owner->writeStateB(nullptr), 0);
}

TEST_F(GroundNetworkTest, TheStatesBytesAndHowACopyTakesThem) {
    pair("GUN");
    testkit::StraightFlyer* f = flyer(DVec3{0.0, 3000.0, 800.0}, Vec3{0.0f, 0.0f, 0.0f});
    net.networkIds[f->getObjectID()] = NetObjectRef{2, 0x01000005};
    net.networkIds[objectHandleMake(7, 9)] = NetObjectRef{3, 9};
    owner->setObjectFlags(kGround | kEnemy | kDetected | kNetObject);
    owner->state.damageState = 2;
    owner->state.stateBits = 0x80000000u | kStateOnGround | 0x1 | kStateKilled;
    owner->linksRecord.flags = kLinkStationary | kLinkHasFired;
    owner->sensor.mode = kSensorSearchAndTrack;
    owner->sensor.trackState = kTrackTracking;
    owner->sensor.contact = f;
    owner->attacker = objectHandleMake(7, 9);
    owner->attackerWeapon = 7;
    uint8_t sent[kGroundNetStateSize] = {};
    ASSERT_EQ(owner->writeStateB(sent), 1);
    const Bytes want = words({0x1A, 2, 0x120, 0x21, 3, 2, 0x01000005, 3, 9, 7});
    EXPECT_EQ(Bytes(sent, sent + sizeof sent), want);

    copy->readStateB(sent);
    EXPECT_EQ(copy->getObjectFlags(), kGround | kEnemy | kDetected | kRemoteObject);
    EXPECT_EQ(copy->state.damageState, 2);
    EXPECT_EQ(copy->state.stateBits, kStateOnGround | kStateKilled) << "bits 0 and 31 stay the copy's";
    EXPECT_EQ(copy->linksRecord.flags, kLinkStationary | kLinkHasFired);
    EXPECT_EQ(copy->sensor.mode, kSensorSearchAndTrack);
    EXPECT_EQ(copy->sensor.trackState, kTrackTracking);
    EXPECT_EQ(copy->sensor.contact, f);
    EXPECT_EQ(copy->attacker, objectHandleMake(7, 9));
    EXPECT_EQ(copy->attackerWeapon, 7);

    // The track word's modes; damage states out of 0..5 limited; an unknown contact is none; a
    // killer of -1 keeps the copy's; bit 31 of the copy kept.
    struct Case {
        int32_t word;
        int32_t damage;
        int32_t mode;
        int32_t track;
        int32_t damageAfter;
    };
    const Case cases[] = {{1, 9, kSensorSearch, kTrackSearching, 5},
                          {2, -4, kSensorSearchAndTrack, kTrackAcquiring, 0},
                          {3, 3, kSensorSearchAndTrack, kTrackTracking, 3},
                          {0, 1, kSensorOff, kTrackSilent, 1},
                          {7, 5, kSensorOff, kTrackSilent, 5}};
    for (const Case& c : cases) {
        copy->state.stateBits |= 0x80000000u;
        const Bytes state = words({0x2, static_cast<uint32_t>(c.damage), 0, 0, static_cast<uint32_t>(c.word),
                                   4, 0x7777, 0, 0xFFFFFFFFu, 3});
        copy->readStateB(state.data());
        EXPECT_EQ(copy->sensor.mode, c.mode) << c.word;
        EXPECT_EQ(copy->sensor.trackState, c.track) << c.word;
        EXPECT_EQ(copy->state.damageState, c.damageAfter) << c.word;
        EXPECT_EQ(copy->sensor.contact, nullptr) << "no local object for {4, 0x7777}";
        EXPECT_EQ(copy->attacker, objectHandleMake(7, 9)) << "killer -1: the copy keeps its own";
        EXPECT_EQ(copy->attackerWeapon, 3);
        EXPECT_NE(copy->state.stateBits & 0x80000000u, 0u);
    }
}

TEST_F(GroundNetworkTest, EachWeaponMessageActsOnItsSideOnly) {
    testkit::StraightFlyer* shooter = flyer(DVec3{0.0, 100.0, 10.0}, Vec3{0.0f, 0.0f, 0.0f});
    net.networkIds[shooter->getObjectID()] = NetObjectRef{2, 0x0100000A};
    const NetObjectRef shooterRef{2, 0x0100000A};
    WeaponSelection aim{-1, -1, shooterRef, packAngle16(0.3f), packAngle16(1.2f)};
    uint8_t aimBytes[kWeaponAimSize];
    uint8_t targetBytes[kWeaponAimSize];
    encodeWeaponSelection(aim, kWeaponMessageAim, aimBytes);
    encodeWeaponSelection(aim, kWeaponMessageTarget, targetBytes);
    struct Case {
        int32_t type;
        Bytes payload;
        bool onCopy;  // acts on the copy, else on the owner
        bool (*acted)(StaticGroundUnit*);
    };
    const Case cases[] = {
        {2, words({1}), true, [](StaticGroundUnit* u) { return u->weapons.launchRequest == 1; }},
        {3, words({1, 1}), true, [](StaticGroundUnit* u) { return u->component(1)->isAlive() == 0; }},
        {4, words({1, 0, 1}), true,
         [](StaticGroundUnit* u) { return u->component(1)->getSystem(0)->isActive() == 0; }},
        {6, encoded(HitMessage{50.0f, {0.0f, 0.0f, 1.5f}, {0.0f, 10.0f, 1.5f}, 4, shooterRef}), false,
         [](StaticGroundUnit* u) { return u->state.damageState >= 1 && u->attackerWeapon == 4; }},
        {7, encoded(BlastMessage{1e6f, 400.0f, {0.0f, 5.0f, 1.0f}, 5, 0, shooterRef}), false,
         [](StaticGroundUnit* u) { return u->state.damageState >= 1 && u->attackerWeapon == 5; }},
        {8, words({3}), true, [](StaticGroundUnit* u) { return u->state.damageState == 3; }},
        {11, Bytes{}, true, [](StaticGroundUnit* u) { return u->component(0)->isAlive() == 0; }},
        {12, words({1}), true,
         [](StaticGroundUnit* u) {
             return static_cast<testkit::RecordingModel*>(u->state.model)->nodes[1].damaged != 0;
         }},
        {13, encoded(CollisionMessage{{1.0f, 2.0f, 3.0f}, shooterRef}), false,
         [](StaticGroundUnit* u) { return (u->state.stateBits & kStateKilled) != 0; }},
        {19, Bytes(aimBytes, aimBytes + kWeaponAimSize), true,
         [](StaticGroundUnit* u) { return u->weapons.target != nullptr && u->weapons.remoteAim == 1; }},
        {20, Bytes(targetBytes, targetBytes + kWeaponTargetSize), true,
         [](StaticGroundUnit* u) { return u->weapons.target != nullptr && u->weapons.remoteAim == 0; }},
    };
    for (const Case& c : cases) {
        for (const bool remote : {true, false}) {
            reset();
            shooter = flyer(DVec3{0.0, 100.0, 10.0}, Vec3{0.0f, 0.0f, 0.0f});
            net.networkIds[shooter->getObjectID()] = shooterRef;
            StaticGroundUnit* u = unit("GUN", DVec3{0.0, 0.0, 0.0}, 0.0f,
                                       kGround | kEnemy | (remote ? kRemoteObject : kNetObject));
            u->ai.setActive(0);
            u->handleNetworkMessage(c.type, c.payload.empty() ? nullptr : c.payload.data(),
                                    static_cast<int32_t>(c.payload.size()));
            EXPECT_EQ(c.acted(u), remote == c.onCopy)
                << "message " << c.type << (remote ? " on the copy" : " on the owner");
            // One byte short: nothing at all.
            if (c.payload.empty()) continue;
            reset();
            shooter = flyer(DVec3{0.0, 100.0, 10.0}, Vec3{0.0f, 0.0f, 0.0f});
            net.networkIds[shooter->getObjectID()] = shooterRef;
            u = unit("GUN", DVec3{0.0, 0.0, 0.0}, 0.0f,
                     kGround | kEnemy | (remote ? kRemoteObject : kNetObject));
            u->ai.setActive(0);
            u->handleNetworkMessage(c.type, c.payload.data(), static_cast<int32_t>(c.payload.size()) - 1);
            EXPECT_FALSE(c.acted(u)) << "message " << c.type << " one byte short";
        }
    }
}

TEST_F(GroundNetworkTest, MessagesThatNameNothingChangeNothing) {
    pair("GUN");
    struct Case {
        int32_t type;
        Bytes payload;
    };
    WeaponSelection turret{0, -1, NetObjectRef{2, 1}, 100, 100};  // a selection other than the turret's
    uint8_t selection[kWeaponAimSize];
    encodeWeaponSelection(turret, kWeaponMessageAim, selection);
    const Case cases[] = {
        {3, words({2, 1})},     {3, words({0xFFFFFFFFu, 1})},
        {4, words({1, 2, 1})},  {4, words({1, 0xFFFFFFFFu, 1})},
        {12, words({16})},      {19, Bytes(selection, selection + kWeaponAimSize)},
        {99, words({1, 2, 3})},
    };
    for (const Case& c : cases) {
        copy->handleNetworkMessage(c.type, c.payload.data(), static_cast<int32_t>(c.payload.size()));
        EXPECT_TRUE(copy->component(0)->isAlive() && copy->component(1)->isAlive()) << c.type;
        EXPECT_TRUE(copy->component(1)->getSystem(0)->isActive()) << c.type;
        EXPECT_EQ(copy->weapons.target, nullptr) << c.type;
        EXPECT_EQ(copy->state.damageState, 0) << c.type;
    }
    // A damage state beyond REMOVED comes in as REMOVED.
    copy->handleNetworkMessage(8, words({9}).data(), 4);
    EXPECT_EQ(copy->state.damageState, 5);
}

TEST_F(GroundNetworkTest, TheOwnersTurretMessagesAndTheCopyFollowing) {
    pair("GUN");
    testkit::StraightFlyer* f = flyer(DVec3{0.0, 2000.0, 800.0}, Vec3{0.0f, 0.0f, 0.0f});
    net.networkIds[f->getObjectID()] = NetObjectRef{2, 0x01000005};
    owner->weapons.setEnabled(1);
    owner->weapons.setTarget(f);
    owner->update(0.05f);
    ASSERT_EQ(net.objectMessages.size(), 1u) << "the new target";
    EXPECT_EQ(net.objectMessages[0].type, kWeaponMessageTarget);
    EXPECT_EQ(net.objectMessages[0].payload, words({0xFFFFFFFFu, 0xFFFFFFFFu, 2, 0x01000005}));
    owner->update(0.05f);
    EXPECT_EQ(net.objectMessages.size(), 1u) << "nothing changed";
    // Once the guns fire: message 19 with the turret's angles.
    for (int i = 0; i < 100 && owner->weapons.fireRequest == 0; ++i) {
        owner->weapons.orderTarget = 1;
        owner->update(0.05f);
    }
    ASSERT_EQ(owner->weapons.fireRequest, 1);
    const testkit::RecordingNet::ObjectMessage& fire = net.objectMessages.back();
    ASSERT_EQ(fire.type, kWeaponMessageAim);
    const int16_t pitch = packAngle16(owner->weapons.turret.pitch),
                  yaw = packAngle16(owner->weapons.turret.yaw);
    EXPECT_EQ(fire.payload, words({0xFFFFFFFFu, 0xFFFFFFFFu, 2, 0x01000005,
                                   static_cast<uint16_t>(pitch) |
                                       static_cast<uint32_t>(static_cast<uint16_t>(yaw)) << 16}));
    EXPECT_GT(net.deliverObjectMessages(), 0);
    EXPECT_EQ(copy->weapons.target, f);
    EXPECT_NEAR(copy->weapons.turret.pitch, owner->weapons.turret.pitch, 1e-4f);
    EXPECT_NEAR(copy->weapons.turret.yaw, owner->weapons.turret.yaw, 1e-4f);
    copy->update(0.05f);
    EXPECT_EQ(copy->weapons.fireRequest, 1);
    EXPECT_GT(rounds.size() + wld.hitEvents.size(), 0u) << "the copy's guns fire too";
    // The copy's own shots log nothing.
    for (const MissionEvent& e : msn.events) EXPECT_NE(e.object, copy->getObjectID());
}

}  // namespace
}  // namespace groundtest
