// A mission through a flight, driven as the flight engine drives it: a mission-control object of the
// test (on the host's globals, its event log kept) registered as MSN, the real Entityhub with the real
// Flightgroup.so and the test aircraft type Planemodel in a test game folder, Sortiebook and LexiconA
// for real, and the recording doubles of the flight's other services.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "missions/core/lifecycle/tests/flight_fixture.h"

namespace {

using flighttest::kPi;
using LifecycleTest = flighttest::FlightFixture;

// An interface manager in front of the core's that writes down what the mission control takes and
// gives back.
class WatchingIm final : public ImInterface {
public:
    explicit WatchingIm(ImInterface* inner) : inner_(inner) {}
    int imRegisterInterface(const char* code, void* object, ModuleHandle owner) override {
        return inner_->imRegisterInterface(code, object, owner);
    }
    int imUnregisterInterface(const char* code) override { return inner_->imUnregisterInterface(code); }
    int imGetInterface(const char* code, void** pointer) override {
        taken.emplace_back(code);
        return inner_->imGetInterface(code, pointer);
    }
    int imReleaseInterface(const char* code, void** pointer) override {
        given.emplace_back(code);
        return inner_->imReleaseInterface(code, pointer);
    }
    int imCanUnloadOwner(ModuleHandle owner) override { return inner_->imCanUnloadOwner(owner); }
    std::vector<std::string> taken, given;

private:
    ImInterface* inner_;
};

TEST_F(LifecycleTest, TheFlightsServicesAreTakenInOrderAndGivenBackInReverseWithEverythingElse) {
    flight("FALCON", 2, 1000, 1000, 2000, "FRIENDLY");
    control.missionData.weather.weatherType = kWeatherBroken;
    control.missionData.weather.startWindDirection = 1.5f;
    control.missionData.weather.startWindSpeed = 6.0f;
    control.missionData.weather.contrailAlt = 9000.0f;
    control.ambientSoundName = strDuplicate("Surf.wav");
    // A first flight, for the blocks that stay from one flight to the next (the flight array).
    ASSERT_EQ(load(), 1);
    unload();
    const size_t blocks = core.heapBlocks();
    const char* const codes[] = {"MSG", "GFX", "PTS", "SPC", "ENV", "OPT",
                                 "VMG", "CTL", "TER", "OBJ", "MMG", "TXT"};
    std::vector<int> counts;
    for (const char* code : codes) counts.push_back(core.count(code));

    WatchingIm watching(&core.im());
    ImInterface* hostIm = moduleGlobals().im;
    moduleGlobals().im = &watching;
    gfx.calls.clear();
    env.calls.clear();
    ASSERT_EQ(load(), 1);
    const std::vector<std::string> order = {"MSG", "GFX", "PTS", "SPC", "ENV", "OPT", "VMG", "CTL"};
    ASSERT_GE(watching.taken.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(watching.taken.begin(), watching.taken.begin() + 8), order);
    // The weather, the wind and the contrails to the environment; the seven symbols and the map font.
    EXPECT_EQ(env.callsOf("envSetOptions").size(), 1u);
    EXPECT_EQ(env.callsOf("envSetOptions")[0].rfind("envSetOptions 2 ", 0), 0u) << "BROKEN";
    EXPECT_EQ(env.callsOf("envSetWind").size(), 1u);
    EXPECT_EQ(env.callsOf("envSetContrailAltitude").size(), 1u);
    EXPECT_EQ(gfx.callsOf("gfxLoadTexture").size(), 7u);
    EXPECT_EQ(gfx.callsOf("gfxCreateFont").size(), 1u);
    EXPECT_EQ(control.ambientSoundType, 1) << "made from the AmbientSound type";
    unload();
    moduleGlobals().im = hostIm;
    std::vector<std::string> reverse(order.rbegin(), order.rend());
    ASSERT_GE(watching.given.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(watching.given.end() - 8, watching.given.end()), reverse);
    for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(core.count(codes[i]), counts[i]) << codes[i];
    EXPECT_EQ(gfx.liveTextures(), 0) << "the symbols released";
    EXPECT_EQ(core.heapBlocks(), blocks) << "every block of the flight given back";
    EXPECT_EQ(snd.callsOf("sndReleaseSoundType").size(), 4u) << "the base and the ambient type, twice";
}

TEST_F(LifecycleTest, TheStartClockFollowsTheMissionStartMode) {
    // The player's route: a take-off, the climb-out at 300 s, a waypoint at 500 s, the objective at
    // 700 s. The escorted flight's waypoint before its objective is at 900 s.
    auto route = [](AircraftMissionRecord& m, float before) {
        m.waypointCount = 4;
        const int16_t kinds[] = {kWaypointTakeoff, kWaypointDepart, kWaypointRoute, kWaypointObjectivePoint};
        const float times[] = {0.0f, 300.0f, before, before + 200.0f};
        for (int i = 0; i < 4; ++i) {
            m.waypoints[i] = MissionWaypoint{};
            m.waypoints[i].command = kinds[i];
            m.waypoints[i].arrivalTime = times[i];
            m.waypoints[i].objective = i == 3;
            m.waypoints[i].speed = 100.0f;
            m.waypoints[i].position[1] = 10000.0 * i;
        }
    };
    struct Case {
        int16_t type, subType;
        int option;
        int16_t adjust;
        float clock;
        const char* what;
    } cases[] = {
        {kMissionTypeCap, 0, 0, 1, 500.0f, "mode 0: the waypoint before the objective"},
        {kMissionTypeStrike, 0, 0, 1, 380.0f, "mode 0, a strike: ArrivalTimeDiff earlier"},
        {kMissionTypeEscort, 0, 0, 1, 900.0f,
         "mode 0, an escort: the escorted flight's (a sweep: not earlier)"},
        {kMissionTypeCap, 0, 1, 1, 300.0f, "mode 1: the first airborne waypoint"},
        {kMissionTypeCap, 0, 2, 1, 0.0f, "mode 2"},
        {kMissionTypeCap, 0, 3, 1, 0.0f, "mode 3"},
        {kMissionTypeCap, kMissionSubTypeScramble, 0, 1, 0.0f, "a scramble is mode 2 whatever the option"},
        {kMissionTypeStrike, 0, 0, 0, 0.0f, "without AdjustStartPosition the clock stays 0"},
        {kMissionTypeIntercept, 0, 0, 1, 0.0f, "an intercept of a flight that is not there: 0"},
    };
    for (const Case& c : cases) {
        control.msnClearMissions();
        core.dir.write("Options.ini",
                       "[GameplayOptions]\r\nMissionStart=" + std::to_string(c.option) + "\r\n");
        opt->optLoadOptions("Options.ini");
        AircraftMissionRecord& player = flight("LEAD", 1, 0, 0, 1000, "FRIENDLY");
        AircraftMissionRecord& partner = flight("PARTNER", 1, 0, 0, 1000, "FRIENDLY");
        route(player, 500.0f);
        route(partner, 900.0f);
        player.missionType = c.type;
        player.missionSubType = c.subType;
        player.objectiveId = c.type == kMissionTypeIntercept ? 9 : 1;
        control.missionData.adjustStartPosition = c.adjust;
        ASSERT_EQ(load(), 1);
        EXPECT_FLOAT_EQ(control.startClock, c.clock) << c.what;
        control.msnStartMission();
        EXPECT_FLOAT_EQ(control.msnGetMissionTime(), c.clock) << c.what;
        unload();
    }
    // A strike whose objective is its first waypoint starts before 0.
    control.msnClearMissions();
    AircraftMissionRecord& early = flight("EARLY", 1, 0, 0, 1000, "FRIENDLY");
    early.missionType = kMissionTypeStrike;
    early.waypointCount = 1;
    early.waypoints[0].objective = 1;
    control.missionData.adjustStartPosition = 1;
    core.dir.write("Options.ini", "[GameplayOptions]\r\nMissionStart=0\r\n");
    opt->optLoadOptions("Options.ini");
    ASSERT_EQ(load(), 1);
    EXPECT_FLOAT_EQ(control.startClock, -120.0f);
    unload();
    // A player index that names no flight: 0.
    control.missionData.playerMissionIndex = 5;
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(control.startClock, 0.0f);
    unload();
}

TEST_F(LifecycleTest, TheWeaponsTheMembersCarryAreLoadedWithTheFlight) {
    AircraftMissionRecord& m = flight("FALCON", 2, 1000, 1000, 2000, "FRIENDLY");
    m.members[0].loads[0] = StationLoad{4, -1, 2, 0};
    m.members[0].loads[31] = StationLoad{7, 5, 1, 0};
    m.members[0].loads[1] = StationLoad{6, -1, 0, 0};  // an empty station
    m.members[1].loads[3] = StationLoad{-1, -1, 3, 0};
    m.members[1].loads[4] = StationLoad{4, -1, 1, 0};
    m.members[2].loads[0] = StationLoad{9, -1, 1, 0};  // beyond Size
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(weapons.marked, (std::vector<int32_t>{4, 7, 4}));
    EXPECT_EQ(weapons.loads, 1) << "loaded at the flight's start, not at the first shot";
    unload();
}

TEST_F(LifecycleTest, FormationsAreMadeByChanceAndThePlayerIsTheirMemberAtThePlayersPosition) {
    flight("FALCON", 2, 1000, 1000, 2000, "FRIENDLY");
    flight("NEVER", 2, 5000, 5000, 2000, "FRIENDLY", 0);
    flight("ALWAYS", 2, 9000, 9000, 2000, "FRIENDLY", 100);
    flight("MAYBE", 1, 9000, 1000, 2000, "FRIENDLY", 50);
    control.missionData.playerPosition = 1;
    // Every draw 0.51 (the crews of the flights draw before the chances): rndRandomInt(100) = 51 for
    // MAYBE, above 50, no flight.
    rnd.whenEmpty = 0.51f;
    GroundMissionRecord* trucks = groundMissionCreate();
    trucks->randomChance = 100;
    trucks->type = 0;
    control.missionData.groundMissions.listAppend(trucks);
    ASSERT_EQ(load(), 1);
    ASSERT_EQ(control.status.flights.count(), 5);
    EXPECT_EQ(control.status.firstGroundFlight, 4);
    EXPECT_NE(flightRecord(0)->formation, kNoObject);
    EXPECT_EQ(flightRecord(1)->formation, kNoObject) << "RandomChance 0: never";
    EXPECT_NE(flightRecord(2)->formation, kNoObject) << "RandomChance 100: always";
    EXPECT_EQ(flightRecord(3)->formation, kNoObject);
    EXPECT_EQ(flightRecord(4)->formation, kNoObject) << "no ground formation type yet";
    EXPECT_EQ(trucks->flightIndex, 4);
    EXPECT_EQ(ships.marked, (std::vector<int32_t>{0}));
    EXPECT_EQ(ships.loads, 1);
    EXPECT_EQ(planes->markCount(0), 7) << "the members of every aircraft flight, made or not";
    EXPECT_EQ(planes->loadTypesCount(), 1);
    // The flight's members in its record; the player is the member at the player's position, awake.
    void* part = nullptr;
    obj->objGetObjectInterface(flightRecord(0)->formation, kInterfaceFormation, &part);
    auto* members = static_cast<GroupMembersPart*>(part);
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(flightRecord(0)->members[0], members->getMember(0));
    EXPECT_EQ(flightRecord(0)->members[1], members->getMember(1));
    EXPECT_EQ(control.msnGetPlayerObject(), members->getMember(1));
    EXPECT_EQ(control.playerAircraftType, 0);
    const ObjectFlags flags = obj->objGetObject(control.msnGetPlayerObject())->getObjectFlags();
    EXPECT_TRUE(flags & obj->objGetStatusFlags("AWAKE"));
    EXPECT_FALSE(flags & obj->objGetStatusFlags("ASLEEP"));
    EXPECT_FALSE(obj->objGetObject(members->getMember(0))->getObjectFlags() & obj->objGetStatusFlags("AWAKE"))
        << "the others wait for their formation";
    // The start and the end of the mission go to the log; the end names the debriefing.
    control.msnStartMission();
    EXPECT_EQ(control.running, 1);
    control.msnEndMission();
    ASSERT_EQ(control.events.size(), 2u);
    EXPECT_EQ(control.events[0].kind, kMissionEventMissionStart);
    EXPECT_EQ(control.events[1].kind, kMissionEventMissionEnd);
    for (const MissionEvent& e : control.events) {
        EXPECT_EQ(e.count, 1);
        EXPECT_EQ(e.object, kNoObject);
        EXPECT_EQ(e.other, kNoObject);
    }
    char next[32];
    control.msnGetNextScreenName(next, sizeof next);
    EXPECT_STREQ(next, "Debrief");
    EXPECT_EQ(control.running, 0);
    control.msnDestroyMissionObjects();
    EXPECT_EQ(control.msnGetPlayerObject(), kNoObject);
    obj->objReleaseObjectTypes();
}

TEST_F(LifecycleTest, HostileFlightsAreKeptSixKilometresFromAGeneratedMissionsPlayer) {
    control.msnCreateMission(nullptr);
    control.missionData.adjustStartPosition = 0;  // the flights stay where the test puts them
    AircraftMissionRecord& player = flight("PLAYER", 1, 10000, 10000, 2000, "FRIENDLY");
    player.heading = static_cast<float>(kPi / 2);
    struct Case {
        double x, y, z;
        const char* side;
        double distance;  // from the player afterwards
        const char* what;
    } cases[] = {{10000, 15999, 2000, "ENEMY", 6000, "5999 m: moved out to 6000 m"},
                 {10000, 16000, 2000, "ENEMY", 6000, "6000 m: left where it is"},
                 {13000, 10000, 6000, "ENEMY", 6000, "5000 m across and up: along that line"},
                 {10000, 10000, 2000, "ENEMY", 6000, "on top of the player: along the player's heading"},
                 {10000, 11000, 2000, "FRIENDLY", 1000, "a friend stays"}};
    std::vector<AircraftMissionRecord*> others;
    for (const Case& c : cases) others.push_back(&flight("OTHER", 1, c.x, c.y, c.z, c.side));
    ASSERT_EQ(load(), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const AircraftMissionRecord& m = *others[i];
        const double d = std::hypot(m.position[0] - 10000.0, m.position[1] - 10000.0, m.position[2] - 2000.0);
        EXPECT_NEAR(d, cases[i].distance, 1e-6) << cases[i].what;
        EXPECT_NEAR(m.members[0].head.position.x, m.position[0], 1e-6) << "placed again: " << cases[i].what;
    }
    EXPECT_NEAR(others[0]->position[1], 16000.0, 1e-6);
    EXPECT_NEAR(others[2]->position[0], 10000.0 + 6000.0 * 0.6, 1e-6);
    EXPECT_NEAR(others[3]->position[0], 16000.0, 1e-6) << "east, the player's heading";
    unload();
}

TEST_F(LifecycleTest, ACarrierGroupWithoutARoutePatrolsIntoTheWind) {
    flight("DECK", 1, 1000, 1000, 2000, "FRIENDLY");
    control.missionData.weather.startWindDirection = static_cast<float>(kPi / 2);  // towards the east
    auto carrier = [this](float turnRate, int16_t waypoints) {
        GroundMissionRecord* g = groundMissionCreate();
        g->flags = kMissionCarrier;
        g->type = 0;
        g->randomChance = 100;
        g->position[0] = 50000.0;
        g->position[1] = 50000.0;
        g->waypointCount = waypoints;
        control.missionData.groundMissions.listAppend(g);
        ships.ship.movement.maxTurnRate = turnRate;
        return g;
    };
    GroundMissionRecord* g = carrier(0.05f, 0);
    ASSERT_EQ(load(), 1);
    // Heading west, into the wind: legs of 600 s at 10 m/s, the return leg 2r = 400 m to the right.
    EXPECT_NEAR(g->heading, 3 * kPi / 2, 1e-6);
    EXPECT_EQ(g->speed, 10.0f);
    ASSERT_EQ(g->waypointCount, 4);
    const double expected[4][2] = {{44000, 50000}, {44000, 50400}, {56000, 50400}, {56000, 50000}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(g->waypoints[i].position[0], expected[i][0], 1e-2) << i;  // the wind is a float
        EXPECT_NEAR(g->waypoints[i].position[1], expected[i][1], 1e-2) << i;
        EXPECT_EQ(g->waypoints[i].command, 1);
        EXPECT_NEAR(g->waypoints[i].size, 200.0f, 1e-3);
        EXPECT_EQ(g->waypoints[i].speed, i < 3 ? 10.0f : 1.0f);
    }
    EXPECT_NEAR(g->waypoints[1].arrivalTime - g->waypoints[0].arrivalTime, 40.0f, 1e-3) << "400 m at 10 m/s";
    unload();
    // Whatever the wind, the return leg lies beside the outbound one, never along it.
    for (const float wind : {0.25f, 1.0f, 2.5f}) {
        g->waypointCount = 0;
        control.missionData.weather.startWindDirection = wind;
        ASSERT_EQ(load(), 1);
        const double h = wind + kPi;
        const double across[2] = {g->waypoints[1].position[0] - g->waypoints[0].position[0],
                                  g->waypoints[1].position[1] - g->waypoints[0].position[1]};
        EXPECT_NEAR(across[0] * std::sin(h) + across[1] * std::cos(h), 0.0, 1e-2) << wind;
        EXPECT_NEAR(std::hypot(across[0], across[1]), 400.0, 1e-2) << wind;
        unload();
    }
    // A ship that cannot turn, and one with a route of its own, keep what they have.
    control.missionData.groundMissions.listRewind();
    for (ListNode* n = control.missionData.groundMissions.first(); n != nullptr; n = n->next)
        missionRecordDestroy(static_cast<GroundMissionRecord*>(n->data));
    control.missionData.groundMissions.listClear();
    GroundMissionRecord* stuck = carrier(0.0f, 0);
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(stuck->waypointCount, 0);
    unload();
}

TEST_F(LifecycleTest, AMissionWithoutFlightsStillLoadsAndUnloads) {
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(control.status.flights.count(), 0);
    EXPECT_EQ(control.msnGetPlayerObject(), kNoObject);
    control.msnStartMission();
    unload();
    // A second release without a flight in between changes nothing.
    control.msnDestroyMissionObjects();
    EXPECT_EQ(core.count("GFX"), 0);
}

}  // namespace
