// The co-operative flight over the recording NET and a fake OBJ: which machine creates which
// aircraft by the seat table, ground units only on the host and awake, missiles only announced, the
// announced copies; the ready and start countdowns with the seat table cleared by the host; the local
// player down with its three notices; kills and losses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "missions/netplay/mp_messages.h"
#include "objects/create_params_codec.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/ground_unit.h"
#include "support/standard_object_ids.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/recording_net.h"
#include "testing/recording_wld.h"
#include "testing/route_group.h"

namespace {

constexpr ObjectFlags kAwake = 0x10;
constexpr ObjectFlags kAsleep = 0x20;

TEST(CoopCreation, TheSeatTableDecidesWhoMakesEachAircraft) {
    // Players: 100 leads flight 0 and 200 sits in its position 2; flight 1 has none; 300 leads flight 2.
    uint32_t seats[kCoopSeats] = {};
    seats[coopSeat(0, 0)] = 100;
    seats[coopSeat(0, 2)] = 200;
    seats[coopSeat(2, 0)] = 300;
    const struct {
        int32_t ownFlight, ownPosition;
        bool host;
        const char* made;  // per flight 0..3 (apart by a space), positions 0..3: 1 made here, 0 not
    } cases[] = {
        {0, 0, true, "1100 1111 0000 1111"},    // the leader hosting: AI of 1 only, AI flights
        {0, 0, false, "1100 0000 0000 0000"},   // the leader as a client: 1 only
        {0, 2, false, "0011 0000 0000 0000"},   // the player in position 2: himself and 3
        {2, 0, false, "0000 0000 1111 0000"},   // a lone leader: his whole flight
        {2, 0, true, "0000 1111 1111 1111"},    // the same hosting: flights without a leader too
        {-1, -1, true, "0000 1111 0000 1111"},  // a host without a seat
    };
    for (const auto& c : cases) {
        std::string made;
        for (int32_t f = 0; f < kCoopFlights; ++f) {
            if (f > 0) made += ' ';
            for (int32_t p = 0; p < 4; ++p)
                made += coopCreatesAircraft(seats, f, p, c.ownFlight, c.ownPosition, c.host) ? '1' : '0';
        }
        EXPECT_EQ(made, c.made) << c.ownFlight << " " << c.ownPosition << " " << c.host;
    }
    // Seats outside the table are never made (but the player's own always is).
    EXPECT_FALSE(coopCreatesAircraft(seats, 4, 0, 0, 0, true));
    EXPECT_FALSE(coopCreatesAircraft(seats, 1, -1, 0, 0, true));
    EXPECT_TRUE(coopCreatesAircraft(seats, 0, 2, 0, 2, false));
}

class CoopFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedIds_ = standardObjectIds();
        StandardObjectIds& ids = standardObjectIds();
        ids.aircraftType = 3;
        ids.groundUnitType = 4;
        ids.mobileGroundUnitType = 5;
        ids.shipType = 6;
        ids.missileType = 9;
        MissionModuleValues& values = missionModule();
        savedAwake_ = values.flags.awake;
        savedAsleep_ = values.flags.asleep;
        values.flags.awake = kAwake;
        values.flags.asleep = kAsleep;
        net.inSession = 1;
        net.localPlayer = 100;
        net.hostPlayer = 100;
        net.playerName = "Alice";
        net.playerData.assign(kMpPlayerDataSize, 0);
        control.net = &net;
        control.obj = &obj;
        control.builtSeats[coopSeat(0, 0)] = 100;
        control.builtSeats[coopSeat(0, 2)] = 200;
        control.missionData.playerMissionIndex = 0;
        control.missionData.playerPosition = 0;
        control.status.events.blockArrayAlloc(16);
        obj.onCreate = [this](int32_t type, int32_t, const void* params) {
            created.push_back(type);
            if (type == 4 || type == 5 || type == 6)
                createdFlags.push_back(static_cast<const GroundUnitCreateParams*>(params)->head.flags);
            return static_cast<ObjectHandle>(100 + created.size());
        };
    }
    void TearDown() override {
        control.net = nullptr;
        control.obj = nullptr;
        standardObjectIds() = savedIds_;
        missionModule().flags.awake = savedAwake_;
        missionModule().flags.asleep = savedAsleep_;
    }
    MultiplayerPlayerData own() const {
        return mpReadPlayerData(net.playerData.data(), static_cast<int32_t>(net.playerData.size()));
    }
    bool called(const std::string& call) const {
        for (const std::string& c : net.calls)
            if (c == call) return true;
        return false;
    }

    testkit::CoreBringup core;
    testkit::RecordingNet net;
    testkit::FakeObj obj;
    std::vector<int32_t> created;
    std::vector<ObjectFlags> createdFlags;
    NetsortieControl control;

private:
    StandardObjectIds savedIds_{};
    ObjectFlags savedAwake_ = 0, savedAsleep_ = 0;
};

TEST_F(CoopFlightTest, AircraftAreAnnouncedAsleepGroundUnitsOnlyByTheHostAwake) {
    AircraftRecord aircraft{};
    aircraft.flightIndex = 0;
    aircraft.flightPosition = 1;
    aircraft.aircraftType = 0;
    aircraft.head.flags = 0x1;
    control.isHost = 0;
    EXPECT_NE(control.msnCreateObject(3, 2, &aircraft), kNoObject);  // the AI of position 1: the leader's
    aircraft.flightPosition = 3;
    EXPECT_EQ(control.msnCreateObject(3, 2, &aircraft), kNoObject);  // position 3: the other player's
    ASSERT_EQ(net.createdObjects.size(), 1u);
    ObjectCreateParams head{};
    const uint8_t* tail = nullptr;
    int32_t tailSize = 0;
    const std::vector<uint8_t>& bytes = net.createdObjects[0].payload;
    ASSERT_TRUE(
        createParamsDecode(bytes.data(), static_cast<int32_t>(bytes.size()), &head, &tail, &tailSize));
    EXPECT_EQ(head.flags, 0x1u | kAsleep);
    EXPECT_EQ(bytes.back(), 0);
    AircraftRecord copy{};
    std::memcpy(reinterpret_cast<uint8_t*>(&copy) + sizeof copy.head, tail, sizeof copy - sizeof copy.head);
    EXPECT_EQ(copy.aircraftType, -1);
    EXPECT_EQ(copy.typeByName, 1);
    EXPECT_EQ(copy.flightPosition, 1);

    GroundUnitCreateParams unit{};
    unit.head.flags = kAsleep | 0x2;
    unit.groundType = 0;
    for (int32_t type : {4, 5, 6}) EXPECT_EQ(control.msnCreateObject(type, 7, &unit), kNoObject);  // a client
    control.isHost = 1;
    for (int32_t type : {4, 5, 6}) EXPECT_NE(control.msnCreateObject(type, 7, &unit), kNoObject);
    ASSERT_EQ(createdFlags.size(), 3u);
    for (ObjectFlags f : createdFlags) EXPECT_EQ(f, kAwake | 0x2);
    EXPECT_EQ(net.createdObjects.size(), 4u);
    EXPECT_EQ(control.msnCreateObject(12, 7, &unit), kNoObject);  // any other type
    EXPECT_EQ(created.size(), 4u);
}

TEST_F(CoopFlightTest, ReadyAfterTwoFramesFlyingAfterThreeAndTheHostClearsTheSeatsAfterFive) {
    control.isHost = 1;
    control.coop.seats[0] = 100;
    control.coop.seats[2] = 200;
    net.sessionData.assign(kCoopSessionDataSize, 0);
    control.readyCountdown = 3;
    control.startCountdown = 5;
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 6; ++frame) {
        net.calls.clear();
        control.msnUpdate(0.1f);
        std::string what;
        if (called("netSetObjectsReady")) what += "ready ";
        if (called("netUpdatePlayerData")) what += "state " + std::to_string(own().state) + " ";
        if (called("netSetPlayerReady 3")) what += "ready word 3 ";
        if (called("netUpdateSessionData")) what += "seats published";
        seen.push_back(what);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"", "ready ", "state 3 ready word 3 ", "", "seats published", ""}));
    CoopSessionData published;
    ASSERT_TRUE(coopRead(net.sessionData.data(), static_cast<int32_t>(net.sessionData.size()), &published));
    for (uint32_t s : published.seats) EXPECT_EQ(s, 0u);
    // A client leaves the block alone.
    control.isHost = 0;
    control.startCountdown = 1;
    net.calls.clear();
    control.msnUpdate(0.1f);
    EXPECT_FALSE(called("netUpdateSessionData"));
}

TEST_F(CoopFlightTest, ThePlayerDownTellsEveryMachineHow) {
    PlayerRecord bob{};
    std::strcpy(bob.block.name, "Bob");
    bob.transportId = 200;
    bob.localObjectId = 77;
    net.players.push_back(bob);
    GameObject player;
    player.setActive(1);
    obj.add(40, &player);
    const struct {
        int32_t kind;
        ObjectHandle object, other;
        const char* notice;
        int16_t losses;
    } cases[] = {
        {kMissionEventKill, 77, 40, "netAddChatLine Alice was shot down by Bob!", 1},
        {kMissionEventKill, 55, 40, "netAddChatLine Alice has crashed!", 1},  // no player's aircraft
        {kMissionEventEjection, 40, -1, "netAddChatLine Alice has ejected!", 0},
        {kMissionEventCrash, 40, -1, "netAddChatLine Alice has crashed!", 1},
    };
    for (const auto& c : cases) {
        net.calls.clear();
        net.playerData.assign(kMpPlayerDataSize, 0);
        control.playerObject = 40;
        MissionEvent e{};
        e.kind = c.kind;
        e.count = 1;
        e.object = c.object;
        e.other = c.other;
        control.msnLogEvent(&e);
        EXPECT_TRUE(called(c.notice)) << c.notice;
        EXPECT_TRUE(called("netSetPlayerObject -1")) << c.notice;
        EXPECT_EQ(own().state, kMpDown) << c.notice;
        EXPECT_EQ(own().losses, c.losses) << c.notice;
        EXPECT_EQ(control.playerObject, kNoObject);
    }
    // A kill by the player counts; the down player's aircraft vanishing later changes nothing more.
    net.playerData.assign(kMpPlayerDataSize, 0);
    control.playerObject = 40;
    MissionEvent kill{};
    kill.kind = kMissionEventKill;
    kill.object = 40;
    kill.other = 77;
    control.msnLogEvent(&kill);
    EXPECT_EQ(own().kills, 1);
    EXPECT_EQ(own().state, 0);
    control.running = 1;
    control.startCountdown = 2;
    // Inactive while it sleeps with its formation the aircraft is not down; inactive and awake it is.
    player.setActive(0);
    player.setObjectFlags(kAsleep);
    control.msnUpdate(0.1f);
    EXPECT_EQ(own().state, 0);
    player.setObjectFlags(kAwake);
    control.msnUpdate(0.1f);
    EXPECT_EQ(own().state, kMpDown);
    EXPECT_EQ(own().losses, 1);
}

// When the start countdown runs out every machine puts the other machines' aircraft (network copies)
// into the formation slots they were made for; the flight records then hold the formations' members.
TEST_F(CoopFlightTest, AtTheStartTheOtherMachinesAircraftJoinTheirFormations) {
    constexpr ObjectFlags kRemote = 0x40;
    const ObjectFlags savedRemote = missionModule().flags.remoteObject;
    missionModule().flags.remoteObject = kRemote;
    standardObjectIds().aircraftGroup = 1;
    for (int i = 0; i < 2; ++i) control.missionData.aircraftMissions.listAppend(aircraftMissionCreate());
    control.status.flights.blockArrayAlloc(2);
    testkit::RouteGroup formation;
    formation.members = {objectHandleMake(1, 0), objectHandleMake(1, 1), kNoObject, kNoObject};
    formation.awake = 0;
    obj.add(objectHandleMake(2, 0), &formation);
    control.status.flights.record(0)->formation = objectHandleMake(2, 0);
    control.status.flights.record(1)->formation = kNoObject;
    // Copies made for flight 0 position 2, flight 1 (no formation), flight 5 (none); a local one.
    const struct {
        ObjectFlags flags;
        int32_t flight, position;
    } aircraft[] = {{kRemote, 0, 2}, {kRemote, 1, 0}, {kRemote, 5, 0}, {0, 0, 3}};
    testkit::OrderedObject objects[4];
    for (int i = 0; i < 4; ++i) {
        objects[i].hasInfo = true;
        objects[i].properties = {{42, aircraft[i].flight}, {43, aircraft[i].position}};
        objects[i].setObjectFlags(aircraft[i].flags);
        obj.add(objectHandleMake(1, 2 + i), &objects[i]);
    }
    control.startCountdown = 2;
    control.missionTime = -120.0f;
    control.msnUpdate(0.1f);
    EXPECT_EQ(formation.members[2], kNoObject) << "not before the countdown runs out";
    control.msnUpdate(0.1f);
    EXPECT_EQ(formation.members, (std::vector<ObjectHandle>{objectHandleMake(1, 0), objectHandleMake(1, 1),
                                                            objectHandleMake(1, 2), kNoObject}));
    const FlightRecord& flight = *control.status.flights.record(0);
    EXPECT_EQ(flight.members[2], objectHandleMake(1, 2));
    EXPECT_EQ(flight.alive, 3);
    EXPECT_EQ(flight.size, 3);
    EXPECT_EQ(formation.awake, 1);
    // Awake from the mission time of the start (before 0), not from 0, so it does not fall asleep again.
    EXPECT_FLOAT_EQ(formation.activationTime, control.missionTime);
    EXPECT_LT(formation.activationTime, -119.0f);
    control.status.flights.blockArrayFree();
    control.msnClearMissions();
    missionModule().flags.remoteObject = savedRemote;
}

// A flight in the air whose start lies outside the world's area (8 to 24 km here) starts where its
// route first comes 1 km inside it, heading for that leg's waypoint; a flight on the ground, one that
// starts inside and one whose route never comes inside keep their starts.
TEST(CoopStart, AFlightOutsideTheWorldsAreaStartsWhereItsRouteComesInside) {
    testkit::RecordingWld wld;
    wld.limited = true;
    wld.minX = wld.minY = 8000.0;
    wld.maxX = wld.maxY = 24000.0;
    auto flight = [](double x, double y, int32_t flags, const std::vector<std::vector<double>>& route) {
        AircraftMissionRecord r{};
        r.type = 0;
        r.size = 4;
        r.flags = flags;
        r.position[0] = x;
        r.position[1] = y;
        r.position[2] = 4500.0;
        r.heading = 0.5f;
        r.speed = 150.0f;
        r.currentWaypoint = 0;
        r.waypointCount = static_cast<int16_t>(route.size());
        for (size_t i = 0; i < route.size(); ++i) {
            for (int c = 0; c < 3; ++c) r.waypoints[i].position[c] = route[i][c];
            r.waypoints[i].speed = static_cast<float>(route[i][3]);
        }
        return r;
    };
    // Out west, along the west edge, then in towards the target.
    const std::vector<std::vector<double>> route = {{-481.0, 22369.0, 4500.0, 226.0},
                                                    {16700.0, 17000.0, 3500.0, 200.0},
                                                    {30000.0, 30000.0, 4500.0, 226.0}};
    AircraftMissionRecord outside = flight(-5850.0, 5188.0, 0, route);
    ASSERT_TRUE(coopStartInsideArea(outside, wld));
    EXPECT_GE(outside.position[0], 9000.0);
    EXPECT_LT(outside.position[0], 9100.0);  // the first point of the search inside
    EXPECT_NEAR(outside.position[1], 19406.0, 40.0);
    EXPECT_GT(outside.position[2], 3500.0);
    EXPECT_LT(outside.position[2], 4000.0);
    EXPECT_EQ(outside.currentWaypoint, 1);
    EXPECT_NEAR(outside.heading, M_PI / 2 - std::atan2(17000.0 - 22369.0, 16700.0 + 481.0), 1e-4);
    EXPECT_EQ(outside.speed, 200.0f);

    const struct {
        const char* what;
        AircraftMissionRecord record;
    } kept[] = {{"on the ground", flight(-5850.0, 5188.0, kMissionStartOnGround, route)},
                {"inside", flight(12000.0, 12000.0, 0, route)},
                {"never inside", flight(-5850.0, 5188.0, 0, {{-481.0, 22369.0, 4500.0, 226.0}})}};
    for (const auto& c : kept) {
        AircraftMissionRecord r = c.record;
        EXPECT_FALSE(coopStartInsideArea(r, wld)) << c.what;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(r.position[k], c.record.position[k]) << c.what;
        EXPECT_EQ(r.heading, c.record.heading) << c.what;
        EXPECT_EQ(r.speed, c.record.speed) << c.what;
        EXPECT_EQ(r.currentWaypoint, c.record.currentWaypoint) << c.what;
    }
}

}  // namespace
