// The dogfight control over the recording NET, a fake OBJ and the recording MSG: the local player
// down and the respawn countdown with its messages, the old aircraft removed, the new one created
// and announced as an enemy; the events with their messages, scores and losses; which objects a
// dogfight creates; messages from peers, and who may send them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "missions/Netmelee/netmelee_control.h"
#include "missions/core/module_values.h"
#include "missions/netplay/mp_messages.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/create_params_codec.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/weapon_types.h"
#include "support/standard_object_ids.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/recording_msg.h"
#include "testing/recording_net.h"

namespace {

constexpr uint32_t kHost = 7;
constexpr uint32_t kPeer = 11;
constexpr ObjectHandle kPlayer = 40;
constexpr ObjectHandle kEnemy = 77;
constexpr int32_t kPlane = 3;
constexpr int32_t kPlaneGroup = 2;
constexpr int32_t kMissile = 9;
constexpr ObjectFlags kFriendly = 0x1;
constexpr ObjectFlags kEnemySide = 0x2;
constexpr ObjectFlags kAsleep = 0x100;

class MeleeTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedIds_ = standardObjectIds();
        StandardObjectIds& ids = standardObjectIds();
        ids.aircraftType = kPlane;
        ids.aircraftGroup = kPlaneGroup;
        ids.groundUnitType = 4;
        ids.mobileGroundUnitType = 5;
        ids.shipType = 6;
        ids.missileType = kMissile;
        ids.missileGroup = 10;
        ids.aircraftFormationType = 12;
        MissionModuleValues& values = missionModule();
        savedValues_ = {values.friendly, values.enemy, values.flags.asleep, values.aircraftTypes};
        values.friendly = kFriendly;
        values.enemy = kEnemySide;
        values.flags.asleep = kAsleep;
        values.aircraftTypes = &types;
        std::strcpy(record.name, "Swift");
        record.missionData.rating = 50;
        types.types.emplace_back();
        types.types.back().name = "Swift";
        types.types.back().record = &record;

        net.inSession = 1;
        net.localPlayer = 5;
        net.hostPlayer = kHost;
        net.playerName = "Bob";
        net.playerData.assign(kMpPlayerDataSize, 0);
        control.net = &net;
        control.obj = &obj;
        control.msg = &msg;
        control.running = 1;
        control.missionData.playerAircraftType = 0;
        AircraftMissionRecord* r = aircraftMissionCreate();
        ASSERT_NE(r, nullptr);
        r->size = 1;
        r->members[0].head.flags = kFriendly;
        r->members[0].aircraftType = 0;
        ASSERT_TRUE(control.missionData.aircraftMissions.listAppend(r));
        control.dogfight.respawnTime = 25;
        control.status.events.blockArrayAlloc(64);
        control.scoreFactor = dogfightScoreFactor(50);
        obj.onCreate = [this](int32_t type, int32_t group, const void*) {
            created.push_back({type, group});
            if (failCreations > 0) {
                --failCreations;
                return kNoObject;
            }
            const ObjectHandle h = nextHandle++;
            objects.push_back(std::make_unique<GameObject>());
            objects.back()->setActive(1);
            obj.add(h, objects.back().get());
            return h;
        };
        player.setActive(1);
        obj.add(kPlayer, &player);
        control.playerObject = kPlayer;
    }
    void TearDown() override {
        control.net = nullptr;
        control.obj = nullptr;
        control.msg = nullptr;
        standardObjectIds() = savedIds_;
        MissionModuleValues& values = missionModule();
        values.friendly = savedValues_.friendly;
        values.enemy = savedValues_.enemy;
        values.flags.asleep = savedValues_.asleep;
        values.aircraftTypes = savedValues_.types;
    }
    MultiplayerPlayerData own() const {
        return mpReadPlayerData(net.playerData.data(), static_cast<int32_t>(net.playerData.size()));
    }
    int32_t log(int32_t kind, ObjectHandle object, ObjectHandle other, int16_t field = 0) {
        MissionEvent e{};
        e.kind = kind;
        e.count = 1;
        e.object = object;
        e.other = other;
        e.reporterValue = field;
        return control.msnLogEvent(&e);
    }
    bool called(const std::string& call) const {
        for (const std::string& c : net.calls)
            if (c == call) return true;
        return false;
    }
    bool logged(const std::string& part) const { return core.log.mentions(part); }
    // Frames of dt until the player has an aircraft again (at most limit); the frames run.
    int framesUntilRespawn(float dt, int limit = 1000) {
        for (int frame = 1; frame <= limit; ++frame) {
            control.msnUpdate(dt);
            if (control.playerObject != kNoObject) return frame;
        }
        return -1;
    }

    testkit::CoreBringup core;
    testkit::RecordingNet net;
    testkit::FakeObj obj;
    testkit::RecordingMsg msg;
    testkit::FakeAircraftTypes types;
    AircraftTypeRecord record;
    GameObject player;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::pair<int32_t, int32_t>> created;
    ObjectHandle nextHandle = 100;
    int failCreations = 0;
    NetmeleeControl control;

private:
    StandardObjectIds savedIds_{};
    struct {
        ObjectFlags friendly, enemy, asleep;
        ObjectTypeList* types;
    } savedValues_{};
};

TEST_F(MeleeTest, ACrashCountsDownFromTwentyFiveAndBringsAnEnemyToTheOthers) {
    player.setActive(0);  // the aircraft hit the ground
    control.msnUpdate(0.25f);
    EXPECT_EQ(control.playerObject, kNoObject);
    EXPECT_EQ(own().state, kMpDown);
    EXPECT_EQ(own().losses, 1);
    EXPECT_TRUE(called("netAddChatLine Bob has crashed!"));
    EXPECT_TRUE(called("netSetPlayerObject -1"));
    // 25 s at 0.25 s a frame, the first in the frame of the loss: the new aircraft in the frame the
    // timer falls below 0.
    EXPECT_EQ(framesUntilRespawn(0.25f), 100);
    std::vector<std::string> expected;
    for (int s : {20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0})
        expected.push_back("Respawn in " + std::to_string(s) + " sec...");
    EXPECT_EQ(msg.texts(), expected);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], std::make_pair(kPlane, kPlaneGroup));
    EXPECT_EQ(own().state, kMpFlying);
    EXPECT_TRUE(called("netSetPlayerObject " + std::to_string(control.playerObject)));
    EXPECT_FALSE(called("netDestroyObject 40"));  // the wreck was gone already

    // The copy the others make: asleep and an enemy, found by the type's name.
    ASSERT_EQ(net.createdObjects.size(), 1u);
    const std::vector<uint8_t>& bytes = net.createdObjects[0].payload;
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kCreateParamsHeadSize) + sizeof(AircraftRecord) -
                                sizeof(ObjectCreateParams) + 1);
    EXPECT_EQ(bytes.back(), 0);
    ObjectCreateParams head{};
    const uint8_t* tail = nullptr;
    int32_t tailSize = 0;
    ASSERT_TRUE(
        createParamsDecode(bytes.data(), static_cast<int32_t>(bytes.size()), &head, &tail, &tailSize));
    EXPECT_EQ(head.flags, kEnemySide | kAsleep);
    AircraftRecord copy{};
    std::memcpy(reinterpret_cast<uint8_t*>(&copy) + sizeof copy.head, tail, sizeof copy - sizeof copy.head);
    EXPECT_EQ(copy.aircraftType, -1);
    EXPECT_EQ(copy.typeByName, 1);
    EXPECT_STREQ(copy.typeName, "Swift");
}

TEST_F(MeleeTest, AnEjectionRespawnsAfterTenSecondsAndRemovesTheEmptyAircraft) {
    control.dogfight.respawnTime = 30;
    control.msnUpdate(0.5f);  // the player's aircraft is the last one
    EXPECT_GE(log(kMissionEventEjection, kPlayer, -1), 0);
    EXPECT_EQ(own().state, kMpDown);
    EXPECT_EQ(own().losses, 0);  // an ejection is no loss
    EXPECT_TRUE(called("netAddChatLine Bob has ejected!"));
    EXPECT_EQ(framesUntilRespawn(0.5f), 21);  // 10 s, then the frame below 0
    EXPECT_EQ(player.isActive(), 0);          // the aircraft left flying is removed
    EXPECT_TRUE(called("netDestroyObject 40"));
    EXPECT_EQ(control.ejected, 0);
}

TEST_F(MeleeTest, AFailedRespawnTriesEveryFrameAndSaysSoOnce) {
    player.setActive(0);
    control.dogfight.respawnTime = 1;
    control.msnUpdate(0.5f);
    failCreations = 3;
    EXPECT_EQ(framesUntilRespawn(0.5f), 5);  // below 0 in the second, failing three times
    EXPECT_EQ(created.size(), 4u);
    int said = 0;
    for (const std::string& line : core.log.lines)
        said += line.find("cannot be created") != std::string::npos;
    EXPECT_EQ(said, 1);
}

TEST_F(MeleeTest, EventsSendScoreAndBookLosses) {
    // A kill by the player: the killed type's value times 100 / rating.
    ASSERT_EQ(log(kMissionEventKill, kPlayer, kEnemy, 150), 0);
    EXPECT_EQ(control.status.events.record(0)->object, 0);  // logged without the local object
    EXPECT_EQ(control.status.events.record(0)->other, kEnemy);
    EXPECT_EQ(own().score, 300);
    EXPECT_EQ(own().kills, 1);
    // Hits on the player name the attacker; a kill of the player brings him down. The attacker's
    // aircraft is Alice's mirror here.
    PlayerRecord alice{};
    std::strcpy(alice.block.name, "Alice");
    alice.transportId = kPeer;
    alice.objectId = 12;
    alice.localObjectId = kEnemy;
    net.players.push_back(alice);
    EXPECT_EQ(log(kMissionEventBulletHit, kEnemy, kPlayer), -1);
    EXPECT_EQ(control.attacker, kEnemy);
    EXPECT_EQ(log(kMissionEventKill, kEnemy, kPlayer, 80), -1);
    EXPECT_EQ(own().state, kMpDown);
    EXPECT_EQ(own().losses, 1);
    EXPECT_EQ(own().score, 300);
    EXPECT_EQ(control.attacker, kNoObject);
    EXPECT_TRUE(called("netAddChatLine Bob was shot down by Alice!"));
    // With the player down, a second report of his loss changes nothing.
    EXPECT_EQ(log(kMissionEventCrash, kPlayer, -1), -1);
    EXPECT_EQ(own().losses, 1);
    EXPECT_EQ(control.status.eventCount, 1);

    // Messages: 0 to the owner for a burst with its field, 2 for a launch, 14 for a ground kill.
    const struct {
        int32_t kind;
        int16_t field;
        size_t toOwner;
        size_t toAll;
    } cases[] = {{kMissionEventBurst, 1, 1, 0},           {kMissionEventBurst, 0, 0, 0},
                 {kMissionEventWeaponLaunched, 0, 1, 0},  {kMissionEventTargetDestroyed, 1, 0, 1},
                 {kMissionEventTargetDestroyed, 0, 0, 0}, {kMissionEventGroundBulletHit, 1, 0, 0},
                 {kMissionEventRunwayHit, 1, 0, 0},       {kMissionEventMissionStart, 1, 0, 0}};
    for (const auto& c : cases) {
        net.objectMessages.clear();
        net.messagesToAll.clear();
        EXPECT_EQ(log(c.kind, kEnemy, 0x00010002, c.field), -1) << c.kind;  // not the player's: not logged
        EXPECT_EQ(net.objectMessages.size(), c.toOwner) << c.kind;
        EXPECT_EQ(net.messagesToAll.size(), c.toAll) << c.kind;
    }
}

TEST_F(MeleeTest, OnlyAircraftAreMadeAndAMissileIsOnlyAnnounced) {
    AircraftRecord aircraft{};
    aircraft.head.flags = kFriendly;
    aircraft.aircraftType = 0;
    EXPECT_GE(control.msnCreateObject(kPlane, kPlaneGroup, &aircraft), 100);
    for (int32_t type : {4, 5, 6, 12, 99}) EXPECT_EQ(control.msnCreateObject(type, 0, &aircraft), kNoObject);
    WeaponCreateParams missile{};
    missile.networkObject = 321;
    std::strcpy(missile.weaponName, "Dart");
    EXPECT_EQ(control.msnCreateObject(kMissile, 10, &missile), kNoObject);
    EXPECT_EQ(created.size(), 1u);
    ASSERT_EQ(net.createdObjects.size(), 2u);
    EXPECT_EQ(net.createdObjects[1].object, 321);
    EXPECT_EQ(net.createdObjects[1].payload.size(), 77u);  // up to the name's terminator
}

TEST_F(MeleeTest, MessagesFromPeersAreTakenOnlyFromWhoMaySendThem) {
    control.status.flights.blockArrayAlloc(1);
    for (int32_t i = 0; i < control.status.flights.count(); ++i)
        flightRecordInit(*control.status.flights.record(i));
    uint8_t bytes[32] = {};
    mpWrite(MpFlightStatus{0, 2, 5}, bytes);
    control.meleeReceive(kMpFlightStatus, bytes, kMpFlightStatusSize, kPeer);
    EXPECT_EQ(control.msnGetFlightStatus(0), 0);
    EXPECT_TRUE(logged("status of flight 0 from player 11 refused"));
    control.meleeReceive(kMpFlightStatus, bytes, kMpFlightStatusSize - 1, kHost);
    EXPECT_EQ(control.msnGetFlightStatus(0), 0);
    EXPECT_TRUE(logged("message 15 of 11 bytes refused"));
    control.meleeReceive(kMpFlightStatus, bytes, kMpFlightStatusSize, kHost);
    EXPECT_EQ(control.msnGetFlightStatus(0), 2);

    // A ground kill from any player is taken, and its logging sends nothing again.
    mpWrite(MpGroundTargetKilled{0x00010002, 30, {kPeer, 4}}, bytes);
    control.meleeReceive(kMpGroundTargetKilled, bytes, kMpGroundTargetKilledSize, kPeer);
    EXPECT_TRUE(net.messagesToAll.empty());
    control.meleeReceive(kMpGroundTargetKilled, bytes, 15, kPeer);
    EXPECT_TRUE(logged("message 14 of 15 bytes refused"));
    // Types of the co-operative mode only are ignored.
    control.meleeReceive(kMpEndFlight, nullptr, 0, kHost);
    control.meleeReceive(kMpRadioCall, bytes, kMpRadioCallSize, kHost);
    EXPECT_EQ(own().state, 0);
}

TEST_F(MeleeTest, TheStatisticsNeverGoOverAProfileThatCouldNotBeRead) {
    control.msnEndMission();
    EXPECT_TRUE(called("netEndGame"));
    EXPECT_TRUE(logged("the dogfight's statistics are not saved"));
}

}  // namespace
