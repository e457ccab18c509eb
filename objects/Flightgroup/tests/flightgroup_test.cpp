// Flightgroup.so loaded by the real object manager (Entityhub.so) from a test game folder, beside the
// test aircraft type Planemodel (testing/planemodel/); mission control is the recording double (its
// formation slots and offsets set per test; creations forwarded to the object manager), the world
// manager the recording double with a ground height and, where a test wants one, a carrier under it.
// Everything is seen from outside: the formation's parts, the orders its aircraft received, and the
// events it logged.
#include "objects/Flightgroup/tests/flightgroup_fixture.h"

namespace {

using namespace flighttest;

TEST_F(FlightgroupTest, AFlightWakesAtItsActivationTimeWithOneEventEachTime) {
    AircraftMissionRecord* never = flight("NEVER", 1, {0, 0, 1000});
    never->startTime = -1.0f;
    AircraftMissionRecord* now = flight("NOW", 2, {0, 5000, 1000});
    now->startTime = 0.0f;
    const ObjectHandle a = create(never);
    const ObjectHandle b = create(now);
    ASSERT_NE(a, kNoObject);
    ASSERT_NE(b, kNoObject);
    const ObjectHandle sleeper = members(a)->getMember(0);
    EXPECT_TRUE(obj->objGetObject(sleeper)->getObjectFlags() & asleep) << "made asleep";
    for (int i = 0; i < 5; ++i) step();
    const std::vector<MissionEvent> woken = logged(kMissionEventFormationActivated);
    ASSERT_EQ(woken.size(), 1u) << "activation -1 never wakes; 0 wakes once, in the first step";
    EXPECT_EQ(woken[0].object, b);
    EXPECT_EQ(woken[0].count, 0);
    EXPECT_EQ(woken[0].other, kNoObject);
    EXPECT_EQ(members(a)->isAwake(), 0);
    EXPECT_TRUE(obj->objGetObject(sleeper)->getObjectFlags() & asleep);
    for (int32_t slot = 0; slot < 2; ++slot) {
        const ObjectFlags f = obj->objGetObject(members(b)->getMember(slot))->getObjectFlags();
        EXPECT_EQ(f & (asleep | awake), awake) << slot;
    }
    // Moved 10 s later it sleeps again, and wakes (and says so) once the mission time gets there.
    float later = 10.0f;
    EXPECT_EQ(orders(b)->executeCommand(1, -1, &later), 1);
    EXPECT_EQ(orders(b)->executeCommand(1, -1, nullptr), 0) << "no value";
    step();
    EXPECT_EQ(members(b)->isAwake(), 0);
    msn.missionTime = 10.0f;
    step();
    EXPECT_EQ(members(b)->isAwake(), 1);
    EXPECT_EQ(logged(kMissionEventFormationActivated).size(), 2u);
}

TEST_F(FlightgroupTest, PassingAWaypointIsLoggedButTheLastOneOnlyFinishesTheRoute) {
    AircraftMissionRecord* r =
        flight("ROUTE", 1, {0, 0, 1000},
               {waypoint(0, 1000, 1000), waypoint(0, 2000, 1000), waypoint(0, 3000, 1000)});
    const ObjectHandle f = create(r);
    const ObjectHandle lead = members(f)->getMember(0);
    const double still[3] = {0, 0, 0};
    planes->setVelocity(lead, still);
    step();
    EXPECT_TRUE(logged(kMissionEventWaypointReached).empty());
    const Point stops[] = {{0, 950, 1000}, {5, 1990, 1000}, {0, 2950, 1000}, {0, 2960, 1000}};
    for (const Point& p : stops) {
        moveTo(lead, p);
        step();
    }
    const std::vector<MissionEvent> reached = logged(kMissionEventWaypointReached);
    ASSERT_EQ(reached.size(), 2u);
    EXPECT_EQ(reached[0].value, 0);
    EXPECT_EQ(reached[1].value, 1);
    EXPECT_EQ(reached[1].count, 1);
    EXPECT_EQ(reached[1].object, f);
    EXPECT_EQ(reached[1].position[0], 5.0) << "the group's x, y where it passed";
    EXPECT_EQ(reached[1].position[1], 1990.0);
    EXPECT_EQ(orders(f)->getWaypoint(), 2);
}

TEST_F(FlightgroupTest, TheRouteHeadingTurnsAtSixtyDegreesASecondAndSnapsToTheLeg) {
    // Started at waypoint 2 of a route whose last leg runs east: the desired heading is 90 degrees.
    AircraftMissionRecord* r =
        flight("TURN", 1, {0, 0, 1000},
               {waypoint(0, 0, 1000, 1), waypoint(0, 100000, 1000, 1), waypoint(100000, 100000, 1000, 1)});
    r->currentWaypoint = 2;
    const ObjectHandle f = create(r);
    struct Step {
        float dt;
        float heading;
    } steps[] = {
        {0.5f, 0.5235988f}, {0.5f, 1.0471976f}, {0.25f, 1.3089969f}, {0.5f, 1.5707964f}, {0.5f, 1.5707964f}};
    for (const Step& s : steps) {
        step(s.dt);
        EXPECT_NEAR(orders(f)->groupFloatC(), s.heading, 1e-5) << "after a step of " << s.dt;
    }
}

TEST_F(FlightgroupTest, MembersAreNamedByElementAndFollowTheirLeadersOffsets) {
    msn.formationSlots = {{{0, 0, 0, 0}}, {{0, 1, 0, 0}}, {{1, 0, 0, 0}}, {{1, 1, 0, 0}}};
    msn.formationPositions = {{0, 0, 0}, {40, -40, 0}, {80, -80, 5}, {120, -120, 5}};
    msn.positionCounts = {{1, 2}, {2, 0}};
    AircraftMissionRecord* r =
        flight("GULL", 4, {0, 0, 3000}, {waypoint(0, 9000, 3000), waypoint(0, 19000, 3000)});
    r->formationType = 0;
    r->currentWaypoint = 1;
    const ObjectHandle f = create(r);
    ASSERT_EQ(planes->createdCount(), 4);
    const std::vector<std::string> names = {"GULL 11", "GULL 12", "GULL 21", "GULL 22"};
    ObjectHandle m[4];
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(createdName(i), names[static_cast<size_t>(i)]);
        m[i] = members(f)->getMember(i);
        AircraftRecord record{};
        planes->createdRecord(i, &record);
        EXPECT_EQ(record.formation, obj->objGetObject(f)) << "the record points at the formation";
        EXPECT_TRUE(record.head.flags & obj->objGetStatusFlags("TARGETABLE"));
    }
    // The flight lead flies the route from the start waypoint; the others follow a leader.
    const std::vector<TestPlaneEvent> lead = events(m[0]);
    ASSERT_EQ(lead.size(), 1u);
    EXPECT_EQ(lead[0].call, kPlaneWaypoint);
    EXPECT_EQ(lead[0].a, 1);
    struct Follower {
        int slot;
        ObjectHandle leader;
        Point offset;
    } followers[] = {{1, m[0], {40, -40, 0}}, {2, m[0], {80, -80, 5}}, {3, m[2], {40, -40, 0}}};
    for (const Follower& c : followers) {
        const std::vector<TestPlaneEvent> e = events(m[c.slot]);
        ASSERT_EQ(e.size(), 2u) << c.slot;
        EXPECT_EQ(e[0].call, kPlaneLeader);
        EXPECT_EQ(e[0].a, c.leader) << c.slot;
        EXPECT_EQ(e[1].call, kPlaneOffset);
        EXPECT_DOUBLE_EQ(e[1].point[0], c.offset.x) << c.slot;
        EXPECT_DOUBLE_EQ(e[1].point[1], c.offset.y) << c.slot;
        EXPECT_DOUBLE_EQ(e[1].point[2], c.offset.z) << c.slot;
    }
    // Without a formation type every member bears the flight's name.
    AircraftMissionRecord* plain = flight("PLAIN", 2, {0, 0, 3000});
    create(plain);
    EXPECT_EQ(createdName(4), "PLAIN");
    EXPECT_EQ(createdName(5), "PLAIN");
}

TEST_F(FlightgroupTest, CommandSeventyThreeGivesTheNearestFilledSlotBelow) {
    AircraftMissionRecord* r = flight("QUAD", 4, {0, 0, 1000});
    r->members[2].aircraftType = -1;  // no aircraft: slot 2 stays empty
    const ObjectHandle f = create(r);
    GroupMembersPart* g = members(f);
    ASSERT_EQ(g->getMember(2), kNoObject);
    struct Case {
        ObjectHandle asked;
        int32_t result;
        ObjectHandle value;
    } cases[] = {{g->getMember(3), 1, g->getMember(1)},
                 {g->getMember(1), 1, g->getMember(0)},
                 {g->getMember(0), 0, kNoObject},
                 {objectHandleMake(0, 60), 0, kNoObject},
                 {kNoObject, 0, kNoObject}};
    for (const Case& c : cases) {
        int32_t value = 12345;
        EXPECT_EQ(orders(f)->executeCommand(73, c.asked, &value), c.result) << c.asked;
        EXPECT_EQ(value, c.value) << c.asked;
    }
}

TEST_F(FlightgroupTest, TheTakeOffQueueMovesUpAtFiftyMetresAndLaunchesTheNextOnceTheLeadHasLeftTheRunway) {
    AircraftMissionRecord* r = flight("ROLL", 3, {1000, 1000, 0}, {waypoint(1000, 1000, 0, 25, kTakeoff)});
    r->flags |= kMissionStartOnGround;
    r->members[0].head.heading = 1.5f;
    for (int32_t i = 0; i < 3; ++i) r->members[i].head.speed = 0.0f;
    wld.groundHeight = 12.0f;
    const ObjectHandle f = create(r);
    ObjectHandle m[3];
    for (int32_t i = 0; i < 3; ++i) m[i] = members(f)->getMember(i);
    EXPECT_EQ(positionOf(m[1]).z, 12.0) << "on the ground at the flight's place";
    step();
    // The lead taxis to the first aircraft's place and heading, and rolls.
    ASSERT_EQ(commands(m[0]), (std::vector<int32_t>{32, 33, 30}));
    const std::vector<TestPlaneEvent> lead = events(m[0], kPlaneCommand);
    EXPECT_EQ(lead[0].point[0], 1000.0);
    EXPECT_EQ(lead[0].point[2], 12.0);
    EXPECT_FLOAT_EQ(lead[1].value, 1.5f);
    planes->clearEvents();
    struct Stage {
        double leadX;       // the lead's distance along x from the start point
        double leadHeight;  // and its height above it
        std::vector<int32_t> second;
        std::vector<int32_t> third;
    } stages[] = {{49, 0, {}, {}},                      // within 50 m: the runway is taken
                  {51, 0, {32, 33}, {32, 33}},          // out of 50 m: everyone moves up one place
                  {249, 0, {32, 33}, {32, 33}},         // still on the runway
                  {251, 0, {32, 33}, {32, 33}},         // rolling down it
                  {900, 20, {32, 33}, {32, 33}},        // lifting off, still over the runway
                  {200, 60, {32, 33}, {32, 33}},        // up, but not 250 m out
                  {1200, 36, {32, 33, 30}, {32, 33}}};  // left the runway: the next one goes
    for (const Stage& s : stages) {
        moveTo(m[0], {1000 + s.leadX, 1000, 12 + s.leadHeight});
        step();
        EXPECT_EQ(commands(m[1]), s.second) << s.leadX << " " << s.leadHeight;
        EXPECT_EQ(commands(m[2]), s.third) << s.leadX << " " << s.leadHeight;
    }
    // The third one moved up to the second one's place: the second aircraft record's.
    const std::vector<TestPlaneEvent> third = events(m[2], kPlaneCommand);
    EXPECT_EQ(third[0].point[0], 1030.0);
    // The second one, at its place near the start point, holds the runway until it is 50 m out.
    step();
    EXPECT_EQ(commands(m[2]).size(), 2u);
    moveTo(m[1], {1049, 1000, 12});
    step();
    EXPECT_EQ(commands(m[2]).size(), 2u);
    moveTo(m[1], {1051, 1000, 12});
    step();
    EXPECT_EQ(commands(m[2]), (std::vector<int32_t>{32, 33, 32, 33}));
}

TEST_F(FlightgroupTest, AMemberThatVanishesWhileTakingOffNoLongerHoldsTheRunway) {
    AircraftMissionRecord* r = flight("GONE", 3, {1000, 1000, 0}, {waypoint(1000, 1000, 0, 25, kTakeoff)});
    r->flags |= kMissionStartOnGround;
    for (int32_t i = 0; i < 3; ++i) r->members[i].head.speed = 0.0f;
    const ObjectHandle f = create(r);
    ObjectHandle m[3];
    for (int32_t i = 0; i < 3; ++i) m[i] = members(f)->getMember(i);
    step();
    obj->objDestroyObject(m[0]);
    step();  // the queue moves up behind it
    step();  // and the next one goes
    EXPECT_EQ(commands(m[1]), (std::vector<int32_t>{32, 33, 30}));
    planes->clearEvents();
    orders(f)->executeCommand(30, -1, nullptr);
    EXPECT_EQ(commands(m[1]), (std::vector<int32_t>{30})) << "the second one is the one taking off now";
}

TEST_F(FlightgroupTest, ACarrierFlightsLineupFollowsTheDeckHeading) {
    testkit::OrderedObject carrier;
    carrier.position = DVec3{5000, 5000, 20};
    const float deckHeading = 0.25f;
    carrier.onCommand = [deckHeading](int32_t code, void* value) {
        if (code == 17 && value != nullptr) *static_cast<float*>(value) = deckHeading;
        if (code == 8 && value != nullptr) *static_cast<int32_t*>(value) = 1;
    };
    carrier.answers[17] = 1;
    wld.heightProvider = &carrier;
    wld.overProvider = [](double x, double y) { return std::hypot(x - 5000, y - 5000) < 200 ? 1 : 0; };
    // Home to the carrier: an approach, a lineup 3 km south-west of the touchdown, the touchdown.
    AircraftMissionRecord* r =
        flight("DECK", 1, {0, 0, 1500},
               {waypoint(2000, 2000, 1500, 500, kApproach), waypoint(3000, 4000, 300, 500, kLineup),
                waypoint(5000, 5000, 20, 50, kTouchdown)});
    r->flags |= kMissionCarrierBased;
    const ObjectHandle f = create(r);
    double deck[3];
    ASSERT_EQ(orders(f)->getWaypointPosition(2, deck), 1);
    // The carrier steams on; the approach moves with it, the touchdown is on it and the lineup lies
    // behind it along the deck heading at the record's distance between the two.
    carrier.position = DVec3{5600, 5800, 20};
    step();
    const double d = std::hypot(5000.0 - 3000.0, 5000.0 - 4000.0);
    struct Expect {
        int32_t index;
        double x, y, z;
    } expected[] = {{0, 2600, 2800, 1500},
                    {1, 5600 - d * std::sin(deckHeading), 5800 - d * std::cos(deckHeading), 300},
                    {2, 5600, 5800, 20}};
    for (const Expect& e : expected) {
        double p[3];
        ASSERT_EQ(orders(f)->getWaypointPosition(e.index, p), 1);
        EXPECT_NEAR(p[0], e.x, 1e-6) << e.index;
        EXPECT_NEAR(p[1], e.y, 1e-6) << e.index;
        EXPECT_NEAR(p[2], e.z, 1e-6) << e.index;
    }
    int32_t handle = 0;
    carrier.setObjectID(objectHandleMake(3, 7));
    EXPECT_EQ(orders(f)->executeCommand(69, -1, &handle), 1);
    EXPECT_EQ(handle, objectHandleMake(3, 7));
    // A carrier asleep (not yet woken by its own group) is kept; one that goes is dropped: the
    // waypoints stay where they were.
    carrier.setActive(0);
    carrier.setObjectFlags(asleep);
    step();
    EXPECT_EQ(orders(f)->executeCommand(69, -1, &handle), 1);
    EXPECT_EQ(handle, objectHandleMake(3, 7));
    carrier.setObjectFlags(0);
    carrier.position = DVec3{9000, 9000, 20};
    step();
    double p[3];
    orders(f)->getWaypointPosition(2, p);
    EXPECT_EQ(p[0], 5600.0);
    EXPECT_EQ(orders(f)->executeCommand(69, -1, &handle), 1);
    EXPECT_EQ(handle, kNoObject);
    wld.heightProvider = nullptr;
}

TEST_F(FlightgroupTest, ACarrierFlightIsLetUpAsCatapultsComeFreeAndLaunchedTenSecondsApart) {
    testkit::OrderedObject carrier;
    carrier.position = DVec3{5000, 5000, 18};
    int32_t free = 1;  // what the carrier counts of idle, unreserved catapults each time it is asked
    carrier.onCommand = [&free](int32_t code, void* value) {
        if (code == 8 && value != nullptr) *static_cast<int32_t*>(value) = free;
    };
    wld.heightProvider = &carrier;
    wld.overProvider = [](double x, double y) { return std::hypot(x - 5000, y - 5000) < 120 ? 1 : 0; };
    AircraftMissionRecord* r = flight("DECK", 3, {4960, 5000, 0},
                                      {waypoint(4960, 5000, 0, 50, kTakeoff), waypoint(9000, 9000, 1500)});
    r->flags |= kMissionStartOnGround | kMissionCarrierBased;
    for (int32_t i = 0; i < 3; ++i) r->members[i].head.speed = 0.0f;
    const ObjectHandle f = create(r);
    ObjectHandle m[3];
    for (int32_t i = 0; i < 3; ++i) m[i] = members(f)->getMember(i);
    // Made on the deck: the free catapults counted (one) and flight operations begun.
    ASSERT_EQ(carrier.orderCodes(), (std::vector<int32_t>{8, 16}));
    EXPECT_EQ(carrier.orders[1].argument, 1);
    auto isAwake = [&](int32_t i) {
        return (obj->objGetObject(m[i])->getObjectFlags() & (asleep | awake)) == awake;
    };
    // The first step: the one allowed up wakes and is cleared at once (no taxi place or heading on a
    // deck); the carrier then counts a catapult free and grants the launch, which lets the second up:
    // it is woken onto the deck, order 72 at the carrier, to take that catapult.
    step();
    EXPECT_EQ(commands(m[0]), (std::vector<int32_t>{30}));
    EXPECT_EQ(commands(m[1]), (std::vector<int32_t>{72}));
    EXPECT_TRUE(isAwake(0) && isAwake(1));
    EXPECT_FALSE(isAwake(2));
    // The next catapult free lets the third up the same way.
    step();
    EXPECT_TRUE(isAwake(2));
    for (int32_t i : {1, 2}) {
        const std::vector<TestPlaneEvent> onDeck = events(m[i], kPlaneCommand);
        ASSERT_EQ(onDeck.size(), 1u);
        EXPECT_EQ(onDeck[0].code, 72);
        EXPECT_EQ(onDeck[0].point[0], 5000.0);
        EXPECT_EQ(onDeck[0].point[1], 5000.0);
        EXPECT_EQ(onDeck[0].point[2], 18.0);
    }
    // Then one launch every 10 s, in the flight's order.
    struct Stage {
        int steps;  // of 0.1 s
        size_t second, third;
    } stages[] = {{97, 1, 1}, {4, 2, 1}, {97, 2, 1}, {4, 2, 2}};
    for (const Stage& s : stages) {
        for (int i = 0; i < s.steps; ++i) step();
        EXPECT_EQ(commands(m[1]).size(), s.second) << s.steps;
        EXPECT_EQ(commands(m[2]).size(), s.third) << s.steps;
    }
    EXPECT_EQ(commands(m[1]).back(), 30);
    EXPECT_EQ(commands(m[2]).back(), 30);
    wld.heightProvider = nullptr;
}

TEST_F(FlightgroupTest, StartInAirPutsEveryMemberInItsSlotHeadingForTheCurrentWaypoint) {
    msn.formationPositions = {{0, 0, 0}, {40, -40, 10}};
    AircraftMissionRecord* r =
        flight("AIR", 2, {1000, 1000, 2000},
               {waypoint(1000, 1000, 2000, 100, 0, 180), waypoint(4000, 5000, 2000, 100, 0, 220)});
    r->formationType = 0;
    r->currentWaypoint = 1;
    r->startTime = 30.0f;
    const ObjectHandle f = create(r);
    EXPECT_EQ(orders(f)->executeCommand(2, -1, nullptr), 0) << "before its start time";
    msn.missionTime = 30.0f;
    obj->objRenderObjects(0.0f);
    planes->clearEvents();
    EXPECT_EQ(orders(f)->executeCommand(2, -1, nullptr), 1);
    const double a = std::atan2(3000.0, 4000.0);  // from the group (the first record) to waypoint 1
    const double sa = std::sin(a), ca = std::cos(a);
    for (int32_t i = 0; i < 2; ++i) {
        const ObjectHandle m = members(f)->getMember(i);
        const double ox = i == 0 ? 0 : 40, oy = i == 0 ? 0 : -40, oz = i == 0 ? 0 : 10;
        const Point p = positionOf(m);
        EXPECT_NEAR(p.x, 1000 + oy * sa + ox * ca, 1e-3) << i;
        EXPECT_NEAR(p.y, 1000 + oy * ca - ox * sa, 1e-3) << i;
        EXPECT_NEAR(p.z, 2000 + oz, 1e-3) << i;
        Vec3 v{};
        part<MotionState>(m, kInterfaceMotionState)->getVelocity(&v);
        EXPECT_NEAR(v.x, 220 * sa, 1e-3);
        EXPECT_NEAR(v.y, 220 * ca, 1e-3);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_FALSE(obj->objGetObject(m)->getObjectFlags() & asleep) << "woken";
        const std::vector<TestPlaneEvent> e = events(m);
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[0].call, kPlaneWaypoint);
        EXPECT_EQ(e[0].a, 1);
        EXPECT_EQ(e[1].code, 2);
    }
    // Without a route the members keep the group's heading and speed.
    AircraftMissionRecord* bare = flight("BARE", 1, {0, 0, 500});
    bare->members[0].head.heading = 0.5f;
    bare->members[0].head.speed = 90.0f;
    const ObjectHandle g = create(bare);
    step();
    EXPECT_EQ(orders(g)->executeCommand(2, -1, nullptr), 1);
    Vec3 v{};
    part<MotionState>(members(g)->getMember(0), kInterfaceMotionState)->getVelocity(&v);
    EXPECT_NEAR(v.x, 90 * std::sin(0.5), 1e-3);
    EXPECT_NEAR(v.y, 90 * std::cos(0.5), 1e-3);
}

TEST_F(FlightgroupTest, ASleepingMemberCountsAliveAndMayLeadWhileALostOneLeavesItsSlot) {
    AircraftMissionRecord* r = flight("FOUR", 4, {0, 0, 1000});
    const ObjectHandle f = create(r);
    step();
    GroupMembersPart* g = members(f);
    const ObjectHandle first = g->getMember(0);
    GameObject* lead = obj->objGetObject(first);
    lead->setObjectFlags(lead->getObjectFlags() | asleep);
    obj->objDestroyObject(g->getMember(2));
    moveTo(first, {-500, 0, 1000});
    step();
    EXPECT_EQ(g->getAliveCount(), 3);
    EXPECT_EQ(g->getMember(2), kNoObject);
    EXPECT_EQ(g->getLead(-1), first);
    EXPECT_EQ(g->getLead(0), kNoObject);
    DVec3 p{};
    part<MotionState>(f, kInterfaceMotionState)->getPosition(&p);
    EXPECT_EQ(p.x, -500.0) << "the group follows its lead, asleep or not";
    EXPECT_EQ(g->rankOf(g->getMember(3)), 2);
    EXPECT_EQ(g->indexOf(g->getMember(3)), 3);
    // setMember into the emptied slot counts one more; into a filled slot it does not.
    EXPECT_EQ(g->setMember(2, first), kNoObject);
    EXPECT_EQ(g->getAliveCount(), 4);
    EXPECT_EQ(g->setMember(2, g->getMember(3)), first);
    EXPECT_EQ(g->getAliveCount(), 4);
    EXPECT_EQ(g->setMember(9, first), kNoObject);
    int32_t copied[4];
    EXPECT_EQ(g->copyMembers(copied), 16);
    EXPECT_EQ(copied[0], first);
}

TEST_F(FlightgroupTest, MembersReportThemselvesAirborneAndFlyInTrail) {
    AircraftMissionRecord* r = flight("ROLL", 3, {1000, 1000, 0}, {waypoint(1000, 1000, 0, 25, kTakeoff)});
    r->flags |= kMissionStartOnGround;
    for (int32_t i = 0; i < 3; ++i) r->members[i].head.speed = 0.0f;
    const ObjectHandle f = create(r);
    ObjectHandle m[3];
    for (int32_t i = 0; i < 3; ++i) m[i] = members(f)->getMember(i);
    step();
    msn.playerObject = m[0];
    struct Report {
        ObjectHandle member;
        int32_t result;  // an alive member follows it
    } reports[] = {{m[0], 1}, {m[1], 1}, {m[2], 0}};
    for (const Report& c : reports) EXPECT_EQ(orders(f)->executeCommand(29, c.member, nullptr), c.result);
    // The player leads: the wingmen's reports go to the radio with their slot.
    ASSERT_EQ(msn.radioMessages.size(), 2u);
    EXPECT_EQ(msn.radioMessages[0], (testkit::RecordingMsn::RadioMessage{m[1], kNoObject, 66, 1}));
    EXPECT_EQ(msn.radioMessages[1], (testkit::RecordingMsn::RadioMessage{m[2], kNoObject, 66, 2}));
    // Everybody up: no take-off orders any more.
    planes->clearEvents();
    step();
    EXPECT_TRUE(events(kNoObject, kPlaneCommand).empty());
    // In trail: each behind the one before it, the excluded one too, but not told itself.
    EXPECT_EQ(orders(f)->executeCommand(22, m[1], nullptr), 1);
    EXPECT_TRUE(events(m[0]).empty());
    EXPECT_TRUE(events(m[1]).empty()) << "excluded";
    const std::vector<TestPlaneEvent> third = events(m[2]);
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(third[0].a, m[1]) << "behind the one before it, excluded or not";
    EXPECT_EQ(third[1].point[1], -200.0);
    EXPECT_EQ(third[2].call, kPlaneOrder);
    EXPECT_EQ(third[2].code, 13);
}

TEST_F(FlightgroupTest, BadFlightsNeverCrash) {
    // Size 0: an inactive formation with nothing made; Size 40: 32 slots; a one-waypoint route is
    // finished when it is reached.
    AircraftMissionRecord* empty = flight("EMPTY", 0, {0, 0, 1000});
    const ObjectHandle e = create(empty);
    ASSERT_NE(e, kNoObject);
    EXPECT_EQ(obj->objGetObject(e)->isActive(), 0);
    EXPECT_EQ(planes->createdCount(), 0);
    AircraftMissionRecord* big = flight("BIG", 32, {0, 0, 1000}, {waypoint(0, 50, 1000, 100)});
    big->size = 40;
    const ObjectHandle b = create(big);
    EXPECT_EQ(members(b)->getSlotCount(), 32);
    step();
    EXPECT_TRUE(logged(kMissionEventWaypointReached).empty());
    EXPECT_EQ(members(b)->getMember(32), kNoObject);
    EXPECT_EQ(members(b)->getMember(-1), kNoObject);
    double out[3] = {7, 7, 7};
    EXPECT_EQ(orders(b)->getWaypointPosition(5, out), 0);
    EXPECT_EQ(out[0], 7.0);
    EXPECT_EQ(orders(b)->getWaypointRecord(-3, nullptr), -1);
    EXPECT_EQ(orders(b)->groupFloatB(99), 0.0f);
    // The aircraft type refuses the first member: the second one leads.
    planes->refuseCreations(1);
    AircraftMissionRecord* half = flight("HALF", 2, {0, 0, 1000});
    const ObjectHandle h = create(half);
    EXPECT_EQ(members(h)->getMember(0), kNoObject);
    EXPECT_NE(members(h)->getMember(1), kNoObject);
    EXPECT_TRUE(events(members(h)->getMember(1), kPlaneLeader).empty()) << "it is the flight lead";
}

TEST_F(FlightgroupTest, TheFormationsPartsAndAnswers) {
    AircraftMissionRecord* r = flight("STRIKE", 2, {0, 0, 1000}, {waypoint(0, 5000, 1000, 100, 2)});
    r->missionType = 4;
    r->objectiveId = 0x40010002;
    r->flightIndex = 2;
    const ObjectHandle f = create(r);
    step();
    struct Kind {
        int32_t kind;
        bool answered;
    } kinds[] = {{0, true},  {1, true},  {2, true},  {3, true},  {4, true},
                 {5, false}, {9, false}, {10, true}, {13, true}, {15, false}};
    for (const Kind& k : kinds) {
        void* p = nullptr;
        EXPECT_EQ(obj->objGetObject(f)->getInterface(k.kind, &p), k.answered ? 1 : 0) << k.kind;
    }
    AIOrderPart* o = orders(f);
    EXPECT_EQ(o->getOrderKind(), 4);
    EXPECT_EQ(o->getPlayerTargetID(), 0x40010002) << "a strike's target";
    EXPECT_EQ(o->getOrder(nullptr), 3) << "a strike at its objective point";
    EXPECT_EQ(o->executeCommand(59, -1, nullptr), 4);
    EXPECT_EQ(o->executeCommand(62, -1, nullptr), 2);
    EXPECT_EQ(members(f)->getFlightIndex(), 2);
    // A strike's objective point is reached by position, not by its flight's status.
    const double far[3] = {0, 0, 1000};
    EXPECT_EQ(o->isWaypointReached(0, far), 0);
    const double near[3] = {0, 4950, 1000};
    EXPECT_EQ(o->isWaypointReached(0, near), 1);
    // A sweep's objective point counts as reached once the flight's objective is decided.
    r->missionType = 0;
    EXPECT_EQ(o->isWaypointReached(0, far), 0);
    status.flights.record(2)->status = 1;
    EXPECT_EQ(o->isWaypointReached(0, far), 1);
    // An unknown command goes to the members; none of them answers it.
    planes->clearEvents();
    EXPECT_EQ(o->executeCommand(99, members(f)->getMember(0), nullptr), 0);
    EXPECT_EQ(commands(members(f)->getMember(1)), (std::vector<int32_t>{99}));
    EXPECT_TRUE(commands(members(f)->getMember(0)).empty()) << "the one excluded";
    // The tactics are not built yet: no target, no spacing.
    EXPECT_EQ(o->executeCommand(57, -1, nullptr), kNoObject);
    EXPECT_EQ(o->executeCommand(52, -1, nullptr), kNoObject);
    EXPECT_EQ(o->executeCommand(51, -1, nullptr), 0);
}

}  // namespace
