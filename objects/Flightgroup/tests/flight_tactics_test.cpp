// The flight's tactics seen from outside: an enemy flight split among the elements (command 51) and
// the shared target left for the flight (52), whether a member may take a target (53), the ground
// target a member is sent to (57), and the spacing orders of an element (46 to 49) and of the flight
// (50), with the orders and radio answers they give.
#include "objects/Flightgroup/tests/flightgroup_fixture.h"

namespace {

using namespace flighttest;

constexpr int32_t kRadar = 0x800;
constexpr int32_t kLauncher = 0x2000;

class FlightTacticsTest : public FlightgroupTest {
protected:
    void SetUp() override {
        FlightgroupTest::SetUp();
        planes->setAnswer(56, 1);
        msn.friendlyFlag = 1;
        msn.enemyFlag = 2;
        msn.compareAlignmentBits = true;
    }
    // A flight in formation 0 with the given element and section sizes, awake.
    ObjectHandle formation(const char* name, int16_t size, Point at, int32_t element, int32_t section,
                           int16_t missionType = 0, int32_t objective = -1, int16_t flightIndex = 1) {
        msn.positionCounts = {{1, element}, {2, section}};
        AircraftMissionRecord* r = flight(name, size, at);
        r->formationType = 0;
        r->missionType = missionType;
        r->objectiveId = objective;
        r->flightIndex = flightIndex;
        r->alignment = 1;
        const ObjectHandle f = create(r);
        step();
        return f;
    }
    // The enemy flight: its members answer command 54 with it.
    ObjectHandle enemyFlight(int16_t size, int16_t flightIndex) {
        const ObjectHandle f = formation("BANDIT", size, {0, 20000, 3000}, 1, 1, 0, -1, flightIndex);
        for (int32_t i = 0; i < size; ++i) planes->setPlaneAnswer(members(f)->getMember(i), 54, f);
        return f;
    }
    ObjectHandle member(ObjectHandle f, int32_t slot) { return members(f)->getMember(slot); }
    int32_t command(ObjectHandle f, int32_t code, ObjectHandle a, int32_t value) {
        return orders(f)->executeCommand(code, a, &value);
    }
    // The commands 38 and 56 each member of the flight received, as "38:a" and "56:id".
    std::vector<std::string> tasks(ObjectHandle f) {
        std::vector<std::string> out;
        for (int32_t slot = 0; slot < members(f)->getSlotCount(); ++slot) {
            std::string s;
            for (const TestPlaneEvent& e : events(member(f, slot), kPlaneCommand)) {
                if (e.code == 38) s += "38:" + std::to_string(e.a) + " ";
                if (e.code == 56) s += "56:" + std::to_string(static_cast<int32_t>(e.value)) + " ";
            }
            out.push_back(s);
        }
        return out;
    }
    void setStatus(int32_t flight, int16_t state) { status.flights.record(flight)->status = state; }
};

TEST_F(FlightTacticsTest, TheLeadClaimsItsTargetAndSplitsTheRestAmongItsSections) {
    const ObjectHandle bad = enemyFlight(2, 2);
    const ObjectHandle own = formation("OWN", 4, {0, 0, 3000}, 2, 2, 0, 2);
    const ObjectHandle e0 = member(bad, 0), e1 = member(bad, 1);
    const ObjectHandle lead = member(own, 0);
    planes->clearEvents();
    EXPECT_EQ(command(own, 51, lead, e0), 1) << "newly claimed";
    const std::vector<std::string> expected = {"", "38:" + std::to_string(lead) + " ",
                                               "56:" + std::to_string(e1) + " ",
                                               "38:" + std::to_string(member(own, 2)) + " "};
    EXPECT_EQ(tasks(own), expected) << "wingmen stay with their section lead; the second section takes e1";
    EXPECT_EQ(orders(own)->executeCommand(52, -1, nullptr), kNoObject) << "claimed: no shared target";

    // Asked again, the lead's target is still free: claimed again, nobody else has anything left.
    planes->clearEvents();
    EXPECT_EQ(command(own, 51, lead, e0), 1);
    // Once a free member flies against e0 it is taken: not claimed, and as the enemy is the flight's
    // objective it becomes the flight's shared target.
    planes->setPilot(member(own, 1), 0, e0);
    EXPECT_EQ(command(own, 51, lead, e0), 0);
    EXPECT_EQ(orders(own)->executeCommand(52, -1, nullptr), e0);
    // A busy member (state 4 or more) does not hold its target.
    planes->setPilot(member(own, 1), 4, e0);
    EXPECT_EQ(command(own, 51, lead, e0), 1);
}

TEST_F(FlightTacticsTest, OnlyLeadsOfElementsOrSectionsMayAskAndBadQuestionsGetNothing) {
    const ObjectHandle bad = enemyFlight(2, 2);
    const ObjectHandle own = formation("OWN", 4, {0, 0, 3000}, 2, 2, 0, 2);
    const ObjectHandle e0 = member(bad, 0);
    planes->setPilot(member(own, 3), 0, e0);
    ASSERT_EQ(command(own, 51, member(own, 0), e0), 0);
    ASSERT_EQ(orders(own)->executeCommand(52, -1, nullptr), e0);
    // The wingman in slot 1 answers for nobody: 0, and only the shared target is cleared.
    planes->clearEvents();
    EXPECT_EQ(command(own, 51, member(own, 1), e0), 0);
    EXPECT_EQ(orders(own)->executeCommand(52, -1, nullptr), kNoObject);
    EXPECT_TRUE(events(kNoObject, kPlaneCommand).empty()) << "nobody was told anything";
    // The second element's lead answers for its element.
    EXPECT_EQ(command(own, 51, member(own, 2), member(bad, 1)), 1);

    const ObjectHandle loner = formation("LONER", 1, {0, 9000, 3000}, 1, 1);
    planes->setPlaneAnswer(member(loner, 0), 54, -1);
    EXPECT_EQ(command(own, 51, member(own, 0), member(loner, 0)), 0) << "a target without a flight";
    EXPECT_EQ(command(own, 51, member(own, 0), -1), 0);
    EXPECT_EQ(orders(own)->executeCommand(51, member(own, 0), nullptr), 0) << "no value";
    EXPECT_EQ(command(own, 51, member(loner, 0), e0), 0) << "not a member";
}

TEST_F(FlightTacticsTest, AgainstAnotherFlightThanTheObjectiveABigFlightSendsItsLastFreeElement) {
    const ObjectHandle bad = enemyFlight(2, 2);
    // A sweep whose objective is flight 3, five strong in elements of two.
    const ObjectHandle own = formation("OWN", 5, {0, 0, 3000}, 2, 1, 0, 3);
    const ObjectHandle e0 = member(bad, 0), e1 = member(bad, 1);
    planes->setPilot(member(own, 1), 0, e0);  // e0 already taken: nothing is claimed
    planes->clearEvents();
    EXPECT_EQ(command(own, 51, member(own, 0), e0), 0);
    EXPECT_EQ(orders(own)->executeCommand(52, -1, nullptr), kNoObject)
        << "not the objective: no shared target";
    const std::vector<std::string> expected = {"", "", "", "", "56:" + std::to_string(e0) + " "};
    EXPECT_EQ(tasks(own), expected) << "the element in slot 4 is sent at the asked target";
    (void)e1;

    // Three members are not more than two elements: nobody is sent.
    const ObjectHandle small = formation("SMALL", 3, {0, 3000, 3000}, 2, 1, 0, 3);
    planes->setPilot(member(small, 1), 0, e0);
    planes->clearEvents();
    EXPECT_EQ(command(small, 51, member(small, 0), e0), 0);
    EXPECT_EQ(tasks(small), (std::vector<std::string>{"", "", ""}));
}

TEST_F(FlightTacticsTest, AMemberMayTakeAFreeTargetAndWhileTheObjectiveIsOpenOnlyTheMissionsOwn) {
    const ObjectHandle bad = enemyFlight(2, 2);
    const ObjectHandle own = formation("OWN", 2, {0, 0, 3000}, 2, 1, 0, 2);
    const ObjectHandle lead = member(own, 0), wing = member(own, 1);
    const ObjectHandle e0 = member(bad, 0), e1 = member(bad, 1);
    msn.missionTargets = {{e0, 1}};
    struct Case {
        int16_t objective;  // the own flight's status
        ObjectHandle target;
        ObjectHandle wingTarget;
        int32_t expected;
        const char* why;
    } cases[] = {
        {0, kNoObject, kNoObject, 0, "no target"},
        {0, e0, kNoObject, 1, "a mission target, free"},
        {0, e1, kNoObject, 0, "not the mission's while the objective is open"},
        {0, e0, e0, 0, "the wingman has it"},
        {1, e1, kNoObject, 1, "objective achieved: any free target"},
        {2, e1, e1, 0, "objective failed, but taken"},
    };
    for (const Case& c : cases) {
        setStatus(1, c.objective);
        planes->setPilot(wing, 0, c.wingTarget);
        EXPECT_EQ(command(own, 53, lead, c.target), c.expected) << c.why;
    }
    planes->setPilot(wing, 0, e0);
    setStatus(1, 1);
    EXPECT_EQ(command(own, 53, wing, e0), 1) << "its own target is free to itself";
}

class GroundTargetTest : public FlightTacticsTest {
protected:
    // Four sites 500 m apart from (x, y), made as a flight of their own; then the attackers.
    void SetUp() override {
        FlightTacticsTest::SetUp();
        sites = formation("SITES", 4, {0, 0, 0}, 1, 1);
        for (int32_t i = 0; i < 4; ++i) site[i] = member(sites, i);
        const double still[3] = {0, 0, 0};
        for (ObjectHandle s : site) planes->setVelocity(s, still);
    }
    void placeSites(double x, double y) {
        for (int32_t i = 0; i < 4; ++i) moveTo(site[i], {x + 500.0 * i, y, 0});
    }
    ObjectHandle attackers(int16_t missionType, int32_t area = 0) {
        AircraftMissionRecord* r = flight("STRIKE", 2, {0, 0, 3000});
        r->formationType = -1;
        r->missionType = missionType;
        r->targetArea = area;
        r->alignment = 1;
        const ObjectHandle f = create(r);
        step();
        return f;
    }
    ObjectHandle ask(ObjectHandle f, int32_t slot = 0) {
        return orders(f)->executeCommand(57, member(f, slot), nullptr);
    }
    ObjectHandle sites = kNoObject;
    ObjectHandle site[4] = {kNoObject, kNoObject, kNoObject, kNoObject};
};

TEST_F(GroundTargetTest, TheObjectiveAreasDefencesByDistanceAndMission) {
    // Area 0 (hostile): sites 0 and 1 launchers, 2 and 3 radars; the radars farther away.
    msn.targetAreas.resize(1);
    msn.targetAreas[0].alignment = 2;
    msn.targetAreas[0].targets = {
        {site[0], kLauncher}, {site[1], kLauncher}, {site[2], kRadar}, {site[3], kRadar}};
    struct Case {
        double distance;  // north of the attackers
        int16_t missionType;
        bool radars;  // whether the radars are up
        ObjectHandle expected;
        const char* why;
    } cases[] = {
        {70000, 6, true, site[2], "SEAD: the nearest radar first"},
        {70000, 6, false, site[0], "SEAD: without radars the nearest launcher, below 100 km"},
        {70000, 4, false, kNoObject, "strike between 50 and 100 km: radars only"},
        {40000, 4, false, site[0], "strike within 50 km: launchers too"},
        {110000, 6, true, kNoObject, "beyond 100 km nothing"},
        {40000, 10, true, kNoObject, "a FAC flight never attacks"},
    };
    for (const Case& c : cases) {
        placeSites(0, c.distance);
        msn.targetAreas[0].position[1] = c.distance;
        planes->setDamageState(site[2], c.radars ? 0 : 4);
        planes->setDamageState(site[3], c.radars ? 0 : 4);
        const ObjectHandle f = attackers(c.missionType);
        EXPECT_EQ(ask(f), c.expected) << c.why;
        // The first member's target is no longer free to the second.
        if (c.expected != kNoObject) {
            planes->setPilot(member(f, 0), 0, c.expected);
            EXPECT_NE(ask(f, 1), c.expected) << c.why;
        }
    }
}

TEST_F(GroundTargetTest, OtherHostileAreasAreSearchedNearestFirstThenInOrder) {
    placeSites(0, 20000);
    moveTo(site[3], {0, 30000, 0});
    msn.targetAreas.resize(3);
    // Area 0: friendly, with a radar: never searched. Area 1: hostile, 30 km, a launcher only (radars
    // only beyond 25 km as another area). Area 2: hostile, the nearest at 20 km, a launcher.
    msn.targetAreas[0] = {{0, 20000, 0}, 1, {{site[0], kRadar}}};
    msn.targetAreas[1] = {{0, 30000, 0}, 2, {{site[3], kLauncher}}};
    msn.targetAreas[2] = {{0, 20000, 0}, 2, {{site[1], kLauncher}}};
    const ObjectHandle f = attackers(4, -1);
    EXPECT_EQ(ask(f), site[1]) << "the nearest hostile area";
    planes->setDamageState(site[1], 4);
    EXPECT_EQ(ask(f), kNoObject) << "area 1's launcher lies beyond 25 km";
    msn.targetAreas[1].targets.push_back({site[2], kRadar});
    moveTo(site[2], {0, 30000, 0});
    EXPECT_EQ(ask(f), site[2]) << "its radar counts";
}

TEST_F(GroundTargetTest, CloseSupportTakesTheObjectiveFlightsFirstFreeUnit) {
    status.firstGroundFlight = 2;
    status.flights.record(3)->formation = sites;
    AircraftMissionRecord* r = flight("CAS", 2, {0, 0, 3000});
    r->missionType = 5;
    r->objectiveId = 1;  // ground flight 1 = flight 3
    r->targetArea = -1;
    const ObjectHandle f = create(r);
    step();
    EXPECT_EQ(ask(f), site[0]);
    planes->setPilot(member(f, 1), 0, site[0]);
    planes->setDamageState(site[1], 4);
    EXPECT_EQ(ask(f), site[2]) << "the first taken, the second destroyed";
    EXPECT_EQ(orders(f)->executeCommand(57, -1, nullptr), kNoObject);
}

TEST_F(FlightTacticsTest, SpacingOrdersMoveTheMembersAndTheyAnswer) {
    msn.formationPositions = {{0, 0, 0}, {10, -10, 0}, {20, -20, 0}, {30, -30, 0}};
    const ObjectHandle f = formation("OWN", 4, {0, 0, 3000}, 4, 1);
    auto radioFrom = [&] {
        std::vector<ObjectHandle> speakers;
        for (const auto& m : msn.radioMessages)
            if (m.conceptCode == 77) speakers.push_back(m.speaker);
        return speakers;
    };
    // The player flies the second slot: the element's members after it answer.
    msn.playerObject = member(f, 1);
    planes->clearEvents();
    int16_t set = 3;
    EXPECT_EQ(orders(f)->executeCommand(46, -1, &set), 1);
    EXPECT_EQ(records.back()->formationChoices[1], 2);
    EXPECT_EQ(events(kNoObject, kPlaneOffset).size(), 3u) << "every member but the first";
    EXPECT_EQ(radioFrom(), (std::vector<ObjectHandle>{member(f, 2), member(f, 3)}));
    // The player elsewhere: the element's first member answers once.
    msn.radioMessages.clear();
    msn.playerObject = kNoObject;
    EXPECT_EQ(orders(f)->executeCommand(46, -1, &set), 1);
    EXPECT_EQ(radioFrom(), (std::vector<ObjectHandle>{member(f, 0)}));
    // An element past the flight has nobody; no value changes nothing.
    EXPECT_EQ(orders(f)->executeCommand(47, -1, &set), 0);
    EXPECT_EQ(orders(f)->executeCommand(46, -1, nullptr), 0);

    // The whole flight, in elements of two: the second element's lead moves; as the player it answers.
    const ObjectHandle pairs = formation("PAIRS", 4, {0, 9000, 3000}, 2, 1);
    msn.playerObject = member(pairs, 2);
    msn.radioMessages.clear();
    planes->clearEvents();
    set = 2;
    EXPECT_EQ(orders(pairs)->executeCommand(50, -1, &set), 1);
    EXPECT_EQ(records.back()->formationChoices[0], 1);
    const std::vector<TestPlaneEvent> moved = events(kNoObject, kPlaneOffset);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].object, member(pairs, 2));
    EXPECT_EQ(moved[0].point[0], 20.0);
    EXPECT_EQ(radioFrom(), (std::vector<ObjectHandle>{member(pairs, 2)}));
}

}  // namespace
