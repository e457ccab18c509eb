// A ground unit and its copy on another player's machine, joined by the network double's loopback:
// the 40-byte state sent only when it changed, its bytes and how a copy takes it; the weapon
// messages, each acting on one side only; payloads that are short or name nothing; the turret
// messages the owner sends and the copy follows. Then the same between two real network sessions
// on 127.0.0.1 (two network layers, one per player): the owner announced as mission control
// announces it, its copy made by the other machine's layer, the state, the messages each machine
// sends, the turret followed and a blast on the copy taken by the owner.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "missions/netplay/net_announce.h"
#include "objects/create_params_codec.h"
#include "objects/groundunit/tests/unit_fixture.h"
#include "objects/object_component.h"
#include "objects/object_message.h"
#include "objects/object_system.h"
#include "objects/state_packing.h"
#include "testing/net_players.h"
#include "testing/scripted_clk.h"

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

// The weapon messages with a payload each (shooter and target: the aircraft of shooterRef), the side
// that acts on them and what acting leaves on a unit.
struct MessageCase {
    int32_t type;
    Bytes payload;
    bool onCopy;  // acts on the copy, else on the owner
    bool (*acted)(StaticGroundUnit*);
};

std::vector<MessageCase> weaponMessageCases(const NetObjectRef& shooterRef) {
    WeaponSelection aim{-1, -1, shooterRef, packAngle16(0.3f), packAngle16(1.2f)};
    uint8_t aimBytes[kWeaponAimSize];
    uint8_t targetBytes[kWeaponAimSize];
    encodeWeaponSelection(aim, kWeaponMessageAim, aimBytes);
    encodeWeaponSelection(aim, kWeaponMessageTarget, targetBytes);
    return {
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
}

TEST_F(GroundNetworkTest, EachWeaponMessageActsOnItsSideOnly) {
    testkit::StraightFlyer* shooter = nullptr;
    const NetObjectRef shooterRef{2, 0x0100000A};
    const std::vector<MessageCase> cases = weaponMessageCases(shooterRef);
    for (const MessageCase& c : cases) {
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

// --- Two real network sessions -------------------------------------------------------------------

constexpr int32_t kLandfixtureType = 17;
constexpr int32_t kAircraftType = 18;
constexpr int32_t kWitness = 99;  // an object message no one acts on, sent behind a test's messages

// Alice hosts and owns the units and the aircraft; Bob joins, and his network layer makes their
// copies through the object manager. Both machines share the test's object manager double (each
// object under its own handle); while a machine runs, its network layer is the objects' NET.
class GroundSessionTest : public GroundUnitTest {
protected:
    void SetUp() override {
        GroundUnitTest::SetUp();
        types({{"GUN", kGunType}, {"LAUNCHER", kLauncherType}});
        testkit::useTestTransport();
        auto others = obj.onCreate;
        obj.onCreate = [this, others](int32_t type, int32_t group, const void* params) -> ObjectHandle {
            if (type == kLandfixtureType) {
                GroundUnitCreateParams r = *static_cast<const GroundUnitCreateParams*>(params);
                StaticGroundUnit* u = unitFrom(&r);
                u->ai.setActive(0);
                return u->getObjectID();
            }
            if (type == kAircraftType) {
                const auto* head = static_cast<const ObjectCreateParams*>(params);
                return networkedFlyer(head->position, head->flags)->getObjectID();
            }
            return others(type, group, params);
        };
        for (testkit::ScriptedClk* c : {&clockA, &clockB}) c->frameTimes = {0.016f};
        alice = std::make_unique<testkit::Player>("Alice", &obj, &clockA);
        bob = std::make_unique<testkit::Player>("Bob", &obj, &clockB);
        ASSERT_EQ(alice->host("Ground"), 1);
        ASSERT_EQ(bob->join("Ground"), 1);
        ASSERT_TRUE(
            settle([&] { return (*alice)->netGetNumPlayers() == 2 && (*bob)->netGetNumPlayers() == 2; }));
        for (testkit::Player* p : {alice.get(), bob.get()}) {
            (*p)->netStartGame();
            (*p)->netSetObjectsReady();
        }
    }
    void TearDown() override {
        // The layers let go of their entries while the objects are still there.
        alice.reset();
        bob.reset();
        GroundUnitTest::TearDown();
    }

    // A machine runs: its network layer is the objects' NET.
    NetworkLayer& at(testkit::Player& p) {
        objectModuleState().net = &p.net();
        return p.net();
    }
    // One frame of both machines: each clock ticks and each layer pumps.
    void frame() {
        for (auto [p, c] : {std::pair{alice.get(), &clockA}, std::pair{bob.get(), &clockB}}) {
            at(*p);
            c->clkTick();
            (*p)->netUpdateClock();
            (*p)->netUpdate();
        }
    }
    bool settle(const std::function<bool()>& done) {
        return testkit::pumpUntil({}, [&] {
            frame();
            return done();
        });
    }
    // Bob's copy of an object of Alice (null while there is none).
    GameObject* copyOf(GameObject* original) {
        const NetObjectRef ref{alice->id(), original->getObjectID()};
        const ObjectHandle h = (*bob)->netGetLocalObjectId(&ref);
        return h >= 0 ? obj.objGetObject(h) : nullptr;
    }
    testkit::StraightFlyer* networkedFlyer(DVec3 at, ObjectFlags flags) {
        testkit::StraightFlyer* f = flyer(at, Vec3{0.0f, 0.0f, 0.0f}, flags);
        f->networked = true;
        f->netFlag = kNetObject;
        f->remoteFlag = kRemoteObject;
        return f;
    }
    // A unit of Alice announced as mission control announces it, and Bob's copy once it is there.
    void pair(const char* type) {
        GroundUnitCreateParams r = record(type, DVec3{0.0, 0.0, 0.0}, 0.0f, kGround | kEnemy);
        owner = unitFrom(&r);
        owner->ai.setActive(0);
        ASSERT_TRUE(
            mpAnnounceGroundUnit(at(*alice), kLandfixtureType, kGroundGroup, owner->getObjectID(), r, type));
        ASSERT_TRUE(settle([&] { return copyOf(owner) != nullptr; }));
        copy = static_cast<StaticGroundUnit*>(copyOf(owner));
    }
    // An aircraft of Alice with Bob's copy of it.
    std::pair<testkit::StraightFlyer*, testkit::StraightFlyer*> aircraft(DVec3 at) {
        testkit::StraightFlyer* f = networkedFlyer(at, kAir | kFriendly);
        ObjectCreateParams head{};
        std::strcpy(head.name, "Gale");
        head.position = at;
        head.flags = kAir | kFriendly;
        uint8_t bytes[kCreateParamsHeadSize];  // the head ends with the empty creator link
        EXPECT_EQ(createParamsEncode(head, nullptr, 0, bytes, sizeof bytes), kCreateParamsHeadSize);
        EXPECT_EQ(this->at(*alice).netCreateObject(kAircraftType, kAircraftGroup, f->getObjectID(),
                                                   sizeof bytes, bytes),
                  1);
        EXPECT_TRUE(settle([&] { return copyOf(f) != nullptr; }));
        return {f, static_cast<testkit::StraightFlyer*>(copyOf(f))};
    }

    testkit::ScriptedClk clockA, clockB;
    std::unique_ptr<testkit::Player> alice, bob;
    StaticGroundUnit* owner = nullptr;
    StaticGroundUnit* copy = nullptr;
};

TEST_F(GroundSessionTest, TheStateGoesOnlyWhenItChangedAndTheCopyTakesIt) {
    pair("GUN");
    ASSERT_NE(copy, nullptr);
    const auto [f, fCopy] = aircraft(DVec3{0.0, 3000.0, 800.0});
    ASSERT_NE(fCopy, nullptr);
    EXPECT_EQ(copy->getObjectFlags(), kGround | kEnemy | kRemoteObject);
    EXPECT_EQ(owner->getObjectFlags(), kGround | kEnemy | kNetObject);

    owner->setObjectFlags(owner->getObjectFlags() | kDetected);
    owner->state.damageState = 2;
    owner->sensor.mode = kSensorSearchAndTrack;
    owner->sensor.trackState = kTrackTracking;
    owner->sensor.contact = f;
    owner->attacker = f->getObjectID();
    owner->attackerWeapon = 7;
    ASSERT_TRUE(settle([&] { return copy->state.damageState == 2; }));
    EXPECT_EQ(copy->getObjectFlags(), kGround | kEnemy | kDetected | kRemoteObject);
    EXPECT_EQ(copy->sensor.mode, kSensorSearchAndTrack);
    EXPECT_EQ(copy->sensor.trackState, kTrackTracking);
    EXPECT_EQ(copy->sensor.contact, fCopy) << "the contact is the aircraft's copy on Bob's machine";
    EXPECT_EQ(copy->attacker, fCopy->getObjectID());
    EXPECT_EQ(copy->attackerWeapon, 7);

    // Unchanged, the state is not sent again: a value the copy holds meanwhile stays.
    copy->state.damageState = 0;
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(copy->state.damageState, 0);
    owner->state.damageState = 3;
    ASSERT_TRUE(settle([&] { return copy->state.damageState == 3; }));

    // The owner gone, its copy goes too.
    owner->setActive(0);
    ASSERT_TRUE(settle([&] { return copyOf(owner) == nullptr; }));
    EXPECT_EQ(copy->state.damageState, 5) << "marked removed";
}

TEST_F(GroundSessionTest, EachMachinesWeaponMessagesActOnTheirSideOnly) {
    const auto [shooter, shooterCopy] = aircraft(DVec3{0.0, 100.0, 10.0});
    ASSERT_NE(shooterCopy, nullptr);
    NetObjectRef shooterRef{};
    ASSERT_EQ((*alice)->netGetNetworkObjectId(shooter->getObjectID(), &shooterRef), 1);
    auto witnesses = [](testkit::StraightFlyer* f) {
        return std::count(f->messages.begin(), f->messages.end(), kWitness);
    };
    long sent = 0;
    for (const MessageCase& c : weaponMessageCases(shooterRef)) {
        pair("GUN");
        ASSERT_NE(copy, nullptr);
        // Each machine sends the message about its own unit, then a witness to the aircraft behind
        // it: first the owner's machine to the copy, then the copy's machine to the owner (what the
        // owner then takes reaches the copy anyway, through its state).
        const void* data = c.payload.empty() ? nullptr : c.payload.data();
        const auto size = static_cast<int32_t>(c.payload.size());
        at(*alice).netSendToObjectOwner(owner->getObjectID(), c.type, size, data);
        at(*alice).netSendToObjectOwner(shooter->getObjectID(), kWitness, 0, nullptr);
        ASSERT_TRUE(settle([&] { return witnesses(shooterCopy) == sent + 1; })) << c.type;
        EXPECT_EQ(c.acted(copy), c.onCopy) << "message " << c.type << " on the copy";
        at(*bob).netSendToObjectOwner(copy->getObjectID(), c.type, size, data);
        at(*bob).netSendToObjectOwner(shooterCopy->getObjectID(), kWitness, 0, nullptr);
        ASSERT_TRUE(settle([&] { return witnesses(shooter) == sent + 1; })) << c.type;
        ++sent;
        EXPECT_EQ(c.acted(owner), !c.onCopy) << "message " << c.type << " on the owner";
    }
}

TEST_F(GroundSessionTest, TheOwnersTurretMessagesReachTheCopyThatFollows) {
    pair("GUN");
    ASSERT_NE(copy, nullptr);
    const auto [f, fCopy] = aircraft(DVec3{0.0, 2000.0, 800.0});
    ASSERT_NE(fCopy, nullptr);
    at(*alice);
    owner->weapons.setEnabled(1);
    owner->weapons.setTarget(f);
    for (int i = 0; i < 100 && owner->weapons.fireRequest == 0; ++i) {
        at(*alice);
        owner->weapons.orderTarget = 1;
        owner->update(0.05f);
        frame();
    }
    ASSERT_EQ(owner->weapons.fireRequest, 1);
    ASSERT_TRUE(settle([&] { return copy->weapons.target == fCopy && copy->weapons.remoteAim == 1; }));
    EXPECT_NEAR(copy->weapons.turret.pitch, owner->weapons.turret.pitch, 1e-4f);
    EXPECT_NEAR(copy->weapons.turret.yaw, owner->weapons.turret.yaw, 1e-4f);
    const size_t shots = rounds.size() + wld.hitEvents.size();
    at(*bob);
    copy->update(0.05f);
    EXPECT_EQ(copy->weapons.fireRequest, 1);
    EXPECT_GT(rounds.size() + wld.hitEvents.size(), shots) << "the copy's guns fire too";
    for (const MissionEvent& e : msn.events) EXPECT_NE(e.object, copy->getObjectID());
}

TEST_F(GroundSessionTest, ABlastOnTheCopyIsTakenByTheOwner) {
    pair("GUN");
    ASSERT_NE(copy, nullptr);
    const auto [f, fCopy] = aircraft(DVec3{0.0, 100.0, 10.0});
    ASSERT_NE(fCopy, nullptr);
    const double at0[3] = {0.0, 5.0, 1.0};
    at(*bob);
    copy->applyBlast(at0, 1e6f, 400.0f, fCopy->getObjectID(), 5, 0);
    EXPECT_EQ(copy->state.damageState, 0) << "the copy does not take it itself";
    ASSERT_TRUE(settle([&] { return owner->state.damageState >= 1; }));
    EXPECT_EQ(owner->attacker, f->getObjectID()) << "the attacker is Alice's own aircraft";
    EXPECT_EQ(owner->attackerWeapon, 5);
}

}  // namespace
}  // namespace groundtest
