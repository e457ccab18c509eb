// A flight's outcome through the real Entityhub, Flightgroup.so and the test aircraft type under a
// scripted clock: the objectives decided frame by frame and at the end, the results of the player's
// flight and the pilot record they go into.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/lifecycle/tests/flight_fixture.h"
#include "missions/core/outcome/flight_objectives.h"
#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/tests/theatre_builder.h"
#include "support/interfaces/object_parts.h"
#include "support/pilot_profile.h"

namespace {

// The list names pilot 1 as the current one, and the section with the same PilotID gives the file
// name. That file is the one writePilot puts beside the list, so the id and Filename here must
// stay in step with the path used there.
constexpr const char* kPilotList =
    "[CurrentPilot]\r\nPilotID=1\r\n"
    "[Pilot001]\r\nDisplayName=Robin Hale\r\nFilename=Pilot001.plt\r\nPilotID=1\r\n";

// Builds small missions on top of the flight fixture and steers them by hand. A test adds flights
// with mission(), loads and starts them, runs frames, then interferes through damage states,
// formation waypoints or logged events before it reads the flight records or the mission status.
// Flight numbers are the order of the mission() calls, and with the player's index and position at
// 0 the player is member 0 of flight 0.
class OutcomeTest : public flighttest::FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        // The result limits the rating tests count on. A failed flight is still a partial success
        // with a value above 50 and losses below 50 percent; an achieved one is outstanding with a
        // value above 70 and losses below 30 percent. Changing a number here shifts the expected
        // results and scores of the tests below.
        control.resultModifiers = ResultModifiers{50, 50, 70, 30};
    }
    // An aircraft flight of the mission with its objective.
    AircraftMissionRecord& mission(const char* name, int16_t size, const char* side, int16_t type,
                                   int32_t objective, int16_t threshold, int16_t chance = 100) {
        // The count is taken before the flight is added, so the first flight stands at x = 1000,
        // the second at 2000 and so on. That keeps flights apart, and the clock test relies on the
        // 1000 for the player's position.
        AircraftMissionRecord& m =
            flight(name, size, 1000.0 * (control.missionData.aircraftMissions.count() + 1), 1000, 2000, side,
                   chance);
        m.missionType = type;
        m.objectiveId = objective;
        m.ratingForSuccess = threshold;
        m.waypointCount = 4;
        for (int k = 0; k < 4; ++k) {
            m.waypoints[k] = MissionWaypoint{};
            // The route runs straight along y at the flight's own x, with waypoints at 20, 40, 60
            // and 80 km.
            m.waypoints[k].position[0] = m.position[0];
            m.waypoints[k].position[1] = 20000.0 * (k + 1);
            m.waypoints[k].position[2] = 2000.0;
            m.waypoints[k].size = 100.0f;
            m.waypoints[k].speed = 150.0f;
        }
        // Waypoint 1 is the objective waypoint. The tests therefore use setWaypoint(3) for a
        // flight that is past it and setWaypoint(2) for one that is not yet counted as past, while
        // an order waiting for the objective is released at waypoint 1.
        m.waypoints[1].objective = 1;
        return m;
    }
    // One frame: the objects first, then mission control.
    void frame(float dt = 0.1f) {
        // Mission control comes last so that it judges the state the objects reached in this same
        // frame.
        obj->objRenderObjects(0.0f);
        // The comparison is false for NaN as well as for negative steps, so the objects get 0 in
        // those cases. msnUpdate gets the raw value, because its own handling of such steps is
        // what the clock test checks.
        obj->objUpdateObjects(dt > 0.0f ? dt : 0.0f);
        control.msnUpdate(dt);
    }
    // Goes through the flight record, so it needs a loaded mission and a flight that was made.
    ObjectHandle member(int32_t flight, int32_t position) { return flightRecord(flight)->members[position]; }
    void kill(int32_t flight, int32_t count) {
        // Damage state 4 is the lost state. Members are taken from the front, so in flight 0 the
        // player's aircraft is the first to go.
        for (int32_t j = 0; j < count; ++j) planes->setDamageState(member(flight, j), 4);
    }
    // The current waypoint is held by the formation object rather than by the member aircraft, so
    // tests move a whole flight through this part. The result is null if the formation does not
    // offer the interface, and callers use it at once, so the flight must have been made.
    AIOrderPart* orders(int32_t flight) {
        void* part = nullptr;
        obj->objGetObjectInterface(flightRecord(flight)->formation, kInterfaceAIOrder, &part);
        return static_cast<AIOrderPart*>(part);
    }
    // Logs one event as if the game had reported it. The object is the one that acted or was hit
    // by the event; other is the victim or target of a kill, with -1 for none. The position
    // matters for ejections, where it decides the pilot's fate.
    void log(int32_t kind, ObjectHandle object, int32_t other = -1, double x = 0.0, double y = 0.0) {
        MissionEvent e{};
        e.kind = kind;
        e.count = 1;
        e.object = object;
        e.other = other;
        e.position[0] = x;
        e.position[1] = y;
        control.msnLogEvent(&e);
    }
    // Lets one test run several missions in a row. The player's index and position go back to 0 so
    // that the next flight added first is the player's again.
    void clearMissions() {
        control.msnClearMissions();
        control.missionData.playerMissionIndex = 0;
        control.missionData.playerPosition = 0;
    }
    void writePilot(const PilotProfile& p) {
        // The buffer has the full record size before encoding, since the encoder writes through a
        // bare pointer and the file must have exactly that length.
        std::string bytes(kPilotProfileSize, '\0');
        pilotProfileEncode(p, reinterpret_cast<uint8_t*>(bytes.data()));
        core.dir.write("Pilots/Pilots.ini", kPilotList);
        core.dir.write("Pilots/Pilot001.plt", bytes);
        // The list is named with a backslash, as game paths are, while the files above were
        // written with a slash; both must lead to the same file.
        mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
    }
};

TEST_F(OutcomeTest, EachObjectiveKindIsDecidedAsItsRulesSay) {
    // One row is one mission of two flights of four: flight 0 has the objective under test, flight
    // 1 is its possible target. Status is 0 for pending, 1 for achieved and 2 for failed. The
    // decided flag is 1 when events in flight settled the objective and 0 when it was settled for
    // want of a target, so a status of 1 or 2 alone does not tell the two apart.
    struct Case {
        int16_t type;
        int16_t threshold;
        int32_t objective;
        int16_t targetChance;  // the target flight's RandomChance (0: never made)
        int killOwn, killTarget;
        int ownWaypoint, targetWaypoint;  // set on the formations, -1 left alone
        int16_t status, decided, value;
        const char* what;
    } cases[] = {
        {kMissionTypeCap, 50, 1, 100, 0, 2, -1, -1, 1, 1, 0, "destroy: 2 of 4 left, threshold 50"},
        {kMissionTypeCap, 50, 1, 100, 0, 1, -1, -1, 0, 0, 0, "destroy: 3 of 4 left"},
        {kMissionTypeCap, 50, 7, 100, 0, 0, -1, -1, 1, 0, 0, "destroy a flight that is not there: settled"},
        {kMissionTypeTraining, 75, 2, 100, 2, 0, -1, -1, 2, 1, 50, "reach: 2 of 4 lost, 75: failed at once"},
        {kMissionTypeTraining, 75, 2, 100, 1, 0, 3, -1, 1, 1, 75, "reach: past the waypoint with 3 of 4"},
        {kMissionTypeTraining, 75, 2, 100, 0, 0, 2, -1, 0, 0, 100, "reach: at the waypoint, not past it"},
        {kMissionTypeStrike, 50, 0x40000003, 100, 0, 0, -1, -1, 1, 0, 0, "a strike on no target: settled"},
        {kMissionTypeEscort, 50, 1, 0, 0, 0, -1, -1, 2, 0, 0, "escort of a flight never made"},
        {kMissionTypeEscort, 50, 1, 100, 0, 0, -1, 3, 1, 1, 100,
         "escort: past the waypoint after the objective"},
        {kMissionTypeEscort, 50, 1, 100, 0, 3, -1, -1, 2, 1, 25, "escort: 1 of 4 left"},
        {kMissionTypeIntercept, 50, 1, 100, 0, 0, -1, 3, 2, 1, 0, "stop: the target went past its objective"},
        {kMissionTypeScripted, 50, 1, 100, 0, 0, 3, -1, 0, 0, 0, "scripted: only the script decides"},
        {kMissionTypeTraining, 50, 2, 100, 4, 0, -1, -1, 2, 1, 0, "everybody lost"},
    };
    // Thresholds are met by equality. With 75 for a reach objective, one loss of four leaves 75
    // percent and the flight can still succeed, while two losses leave 50 and fail it at once.
    // With 50 for a destroy objective, two of four destroyed is enough and one is not. A destroy
    // objective's value stays 0 during the flight; it is worked out at the end of the mission.
    for (const Case& c : cases) {
        clearMissions();
        mission("OWN", 4, "FRIENDLY", c.type, c.objective, c.threshold);
        mission("OTHER", 4, "ENEMY", kMissionTypeTraining, 3, 50, c.targetChance);
        ASSERT_EQ(load(), 1);
        control.msnStartMission();
        // One frame passes with everything intact, so the losses and waypoints set below arrive as
        // changes in a running mission.
        frame();
        kill(0, c.killOwn);
        // A flight whose chance was 0 has no formation and no member aircraft to damage.
        if (flightRecord(1)->formation != kNoObject) kill(1, c.killTarget);
        if (c.ownWaypoint >= 0) orders(0)->setWaypoint(c.ownWaypoint);
        if (c.targetWaypoint >= 0) orders(1)->setWaypoint(c.targetWaypoint);
        // Flights are counted in order: the target flight's losses reach the first one a frame later.
        frame();
        frame();
        const FlightRecord& f = *flightRecord(0);
        EXPECT_EQ(f.status, c.status) << c.what;
        EXPECT_EQ(f.decided, c.decided) << c.what;
        EXPECT_EQ(f.resultValue, c.value) << c.what;
        // The public query must agree with the record it reads from.
        EXPECT_EQ(control.msnGetFlightStatus(0), c.status) << c.what;
        // Each row loads a mission of its own, so this one has to be gone before the next is
        // built.
        unload();
    }
}

// Flight 0 is scripted and left undecided, flight 1 only has to survive, and flight 2 has flight 0
// as its target. Ending the mission must settle the first two and work out the value of the third
// from the members flight 0 has left.
TEST_F(OutcomeTest, TheEndDecidesWhatIsPendingAndCountsEjectedMembersLost) {
    AircraftMissionRecord& own = mission("OWN", 4, "FRIENDLY", kMissionTypeScripted, 0, 50);
    mission("LEFT", 2, "FRIENDLY", kMissionTypeTraining, 2, 50);
    mission("ENEMY", 4, "ENEMY", kMissionTypeCap, 0, 50);
    (void)own;
    ASSERT_EQ(load(), 1);
    control.msnStartMission();
    frame();
    // The objective kind is put into the loaded record by hand, replacing the one that came from
    // the mission type.
    flightRecord(1)->objectiveKind = kObjectiveSurvive;
    // The third flight beat the first: its value is what is left of it at the end.
    kill(0, 1);
    frame();
    // Member 1 ejects while its aircraft keeps flying undamaged, so only the logged event can make
    // it count as lost. Member 2 is merely damaged in the next step and still counts as alive,
    // which leaves members 2 and 3.
    log(kMissionEventEjection, member(0, 1), -1, 5000.0, 5000.0);
    planes->setDamageState(member(0, 2), 2);
    // The value 10 is a marker: the end must replace it. Two of the target's four members are
    // left, which is 50 percent, so the final value is 100 - 50 = 50.
    control.msnSetFlightStatus(2, 1, 10);
    control.msnEndMission();
    const FlightRecord& a = *flightRecord(0);
    EXPECT_EQ(a.status, kFlightFailed) << "a scripted flight no script decided";
    EXPECT_EQ(a.resultValue, 0);
    EXPECT_EQ(a.memberStates[0], 4);
    EXPECT_EQ(a.memberStates[1], 4) << "ejected: lost though its aircraft is still there";
    EXPECT_EQ(a.memberStates[2], 2);
    EXPECT_EQ(a.memberStates[3], 0);
    EXPECT_EQ(a.alive, 2);
    EXPECT_EQ(flightRecord(1)->status, kFlightAchieved) << "survived";
    EXPECT_EQ(flightRecord(1)->decided, 1);
    EXPECT_EQ(flightRecord(2)->resultValue, 50) << "100 - 2 of 4 left";
    control.msnDestroyMissionObjects();
    obj->objReleaseObjectTypes();
}

// The first half covers an order with no objective waypoint to wait for and the three clocks; the
// second half covers an order that is held until the objective waypoint is reached.
TEST_F(OutcomeTest, ClocksMoveOnlyForwardAndThePendingOrderGoesOnTheFirstFrame) {
    control.msnCreateMission(nullptr);
    control.missionData.adjustStartPosition = 0;
    AircraftMissionRecord& player = mission("OWN", 2, "FRIENDLY", kMissionTypeArmedRecon, -1, 50);
    mission("PREY", 2, "ENEMY", kMissionTypeTraining, 3, 50);
    player.waypoints[1].objective = 0;  // no objective waypoint: the order goes at once
    control.missionTime = 999.0f;       // where the last flight ended
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(control.missionTime, control.startClock) << "the time of day at load rests on the new clock";
    EXPECT_EQ(control.targetFlightOrderPending, 1);
    EXPECT_EQ(flightRecord(0)->ownObjectiveWaypoint, -1);
    frame(0.0f);
    EXPECT_EQ(control.targetFlightOrderPending, 0) << "the first frame, before the mission starts";
    control.msnStartMission();
    // Zero, negative and NaN steps must leave all three clocks at 0. A NaN that once got into a
    // sum would stay there for the rest of the mission.
    for (const float dt : {0.0f, -1.0f, std::nanf("")}) {
        frame(dt);
        EXPECT_EQ(control.missionTime, 0.0f) << dt;
        EXPECT_EQ(control.flightClock, 0.0f) << dt;
        EXPECT_EQ(control.playerFlightTime, 0.0f) << dt;
    }
    frame(0.5f);
    EXPECT_FLOAT_EQ(control.missionTime, 0.5f);
    EXPECT_FLOAT_EQ(control.playerFlightTime, 0.5f);
    EXPECT_NEAR(missionModule().playerPosition[0], 1000.0, 1.0) << "the player's position kept";
    // The end keeps the player's own time flown in the status block beside the two clocks: the time
    // every debriefing shows and the pilot record adds.
    control.missionTime += 283.0f;  // as a mission started at its start offset would stand
    // The two times must come out different: 0.5 + 283 = 283.5 for the mission clock against 0.5
    // for the time flown, which shows that one is not derived from the other.
    control.msnEndMission();
    EXPECT_FLOAT_EQ(control.status.playerFlightTime, 0.5f);
    EXPECT_FLOAT_EQ(control.status.endMissionTime, 283.5f);
    unload();
    // A flight that waits for its objective waypoint keeps the order until it gets there.
    clearMissions();
    control.missionData.generated = 1;
    // Here the helper's objective flag on waypoint 1 is kept, so the order has something to wait
    // for.
    mission("OWN", 2, "FRIENDLY", kMissionTypeCas, -1, 50);
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(control.casOrderPending, 1);
    frame();
    EXPECT_EQ(control.casOrderPending, 1) << "waypoint 0 of 1";
    // Reaching the objective waypoint is enough to release the order, and it goes on the next
    // frame.
    orders(0)->setWaypoint(1);
    frame();
    EXPECT_EQ(control.casOrderPending, 0);
    unload();
}

// Every tenth frame the log says where the player is; once the player's aircraft is lost (shot down)
// there is nothing to say, rather than its last position and speed again and again.
TEST_F(OutcomeTest, ThePlayersFixIsLoggedUntilItsAircraftIsLost) {
    control.msnCreateMission(nullptr);
    mission("OWN", 1, "FRIENDLY", kMissionTypeTraining, -1, 50);
    ASSERT_EQ(load(), 1);
    control.msnStartMission();
    // Counts the position lines in the whole log so far. The rfind from position 0 is a test for
    // the start of the line, and each matching line adds 1. As the log is not cleared, an
    // unchanged count later means that no line was added.
    auto fixes = [this] {
        int n = 0;
        for (const std::string& line : core.log.lines)
            n += line.rfind("Mission control: frame ", 0) == 0 &&
                 line.find(", player at ") != std::string::npos;
        return n;
    };
    for (int i = 0; i < 21; ++i) frame();
    EXPECT_EQ(fixes(), 2) << "frames 10 and 20";
    kill(0, 1);
    // Twenty more frames take in frames 30 and 40, where two more lines would be due if the
    // aircraft were still there.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(fixes(), 2) << "none once the player's aircraft is lost";
    unload();
}

TEST_F(OutcomeTest, ResultsRateScoreAndCreditThePlayersFlight) {
    // Flight 0 the player's (Northland), flight 1 the enemy's, flight 2 a friend's.
    struct Case {
        // Status and value are what the script reports for the player's flight, and lost is how
        // many of its four members go down. Result runs from 0 for failed over 1 for partial and 2
        // for success to 3 for outstanding.
        int16_t status, value;
        int lost;
        bool killByPlayer, killByWingman, friendKill;
        int16_t result, score;
        const char* what;
    } cases[] = {
        {1, 80, 1, true, false, false, 3, 2100, "outstanding: 80 > 70, 25 % lost < 30; 2000 + 100"},
        {1, 80, 2, false, false, false, 2, 1000, "success: half lost"},
        {2, 60, 1, true, true, false, 1, 75, "partial: 60 > 50 and 25 % < 50; three quarters of 100"},
        {2, 40, 0, false, false, true, 0, -75, "failed with a friend shot down"},
    };
    // In the third row the player and the wingman each shoot down an enemy, yet the base is 100
    // and not 200: the wingman's kill goes to the wingman's own results and adds nothing to the
    // score. A failed flight keeps three quarters, so 100 gives 75, and a friend shot down gives
    // -75.
    for (const Case& c : cases) {
        clearMissions();
        mission("OWN", 4, "FRIENDLY", kMissionTypeScripted, 0, 50);
        mission("ENEMY", 2, "ENEMY", kMissionTypeTraining, 3, 50);
        mission("FRIEND", 2, "FRIENDLY", kMissionTypeTraining, 3, 50);
        ASSERT_EQ(load(), 1);
        control.msnStartMission();
        frame();
        if (c.killByPlayer) log(kMissionEventKill, member(0, 0), member(1, 0));
        if (c.killByWingman) log(kMissionEventKill, member(0, 1), member(1, 1));
        if (c.friendKill) log(kMissionEventKill, member(0, 0), member(2, 0));
        // Losses are taken from the back, members 3 and then 2, so the player and the wingman who
        // are credited with kills stay alive.
        for (int j = 0; j < c.lost; ++j) planes->setDamageState(member(0, 3 - j), 4);
        frame();
        // The status must be set before the end, because ending the mission fails a scripted
        // flight that is still pending.
        control.msnSetFlightStatus(0, c.status, c.value);
        control.msnEndMission();
        EXPECT_EQ(control.status.result, c.result) << c.what;
        EXPECT_EQ(control.status.score, c.score) << c.what;
        // Pilot results are indexed by position in the player's flight: 0 is the player, 1 the
        // wingman, and 3 the first member this test shoots down, with fate 4 for lost.
        EXPECT_EQ(control.status.pilotResults[0].airKills, c.killByPlayer ? 1 : 0) << c.what;
        EXPECT_EQ(control.status.pilotResults[1].airKills, c.killByWingman ? 1 : 0) << c.what;
        EXPECT_EQ(control.status.pilotResults[0].friendlyKills, c.friendKill ? 1 : 0) << c.what;
        EXPECT_EQ(control.status.pilotResults[3].fate, c.lost > 0 ? 4 : 0) << c.what;
        control.msnDestroyMissionObjects();
        obj->objReleaseObjectTypes();
    }
    // A failed flight's bonus of 150 (an enemy aircraft and a hostile target worth 50) scores
    // trunc(112.5); a kill of nobody's object is not credited.
    clearMissions();
    mission("OWN", 1, "FRIENDLY", kMissionTypeScripted, 0, 50);
    mission("ENEMY", 1, "ENEMY", kMissionTypeTraining, 3, 50);
    ASSERT_EQ(load(), 1);
    theatretest::buildTheatre(control.targetModel, {{{5}}, {{5}}});  // type 5 is worth 50
    ASSERT_EQ(control.targetModel.tamGetTargetValue(0x40000000), 50);
    // The side of a target comes from the alignment of its area. The first area is made hostile
    // and the second friendly, so of the two targets destroyed below only the first earns its 50
    // points.
    control.targetModel.areas.record(0)->alignment = static_cast<int32_t>(obj->objGetStatusFlags("ENEMY"));
    control.targetModel.areas.record(1)->alignment = static_cast<int32_t>(obj->objGetStatusFlags("FRIENDLY"));
    log(kMissionEventKill, member(0, 0), member(1, 0));
    log(kMissionEventTargetDestroyed, member(0, 0), 0x40000000);
    log(kMissionEventTargetDestroyed, member(0, 0), 0x40000001);  // a friendly target: nothing
    // Handle 999 belongs to no flight of the mission, so the score must stay at 100 + 50 before
    // the three quarters are taken.
    log(kMissionEventKill, member(0, 0), 999);
    control.msnSetFlightStatus(0, 2, 0);
    control.msnEndMission();
    EXPECT_EQ(control.status.result, 0);
    EXPECT_EQ(control.status.score, 112);
    EXPECT_EQ(control.status.pilotResults[0].targets, 1);
    control.msnDestroyMissionObjects();
    obj->objReleaseObjectTypes();
    // A player flight that was never made: result 0, nothing divided by 0.
    clearMissions();
    mission("OWN", 2, "FRIENDLY", kMissionTypeCap, 1, 50, 0);
    ASSERT_EQ(load(), 1);
    control.msnEndMission();
    EXPECT_EQ(control.status.result, 0);
    EXPECT_EQ(control.status.score, 0);
    control.msnDestroyMissionObjects();
    obj->objReleaseObjectTypes();
}

TEST_F(OutcomeTest, EjectedPilotsComeDownOnTheirSideOfTheFront) {
    // A friendly area at x = 0, an enemy one at x = 30 km, the front line along x = 10 km.
    const int32_t friendly = static_cast<int32_t>(obj->objGetStatusFlags("FRIENDLY"));
    const int32_t enemy = static_cast<int32_t>(obj->objGetStatusFlags("ENEMY"));
    // Fate is 0 for back, 1 for wounded, 2 for missing, 3 for captured and 4 for lost. Draws are
    // used in order: the first decides on wounded and the second, if needed, on captured. A draw
    // equal to the chance still counts, so 0.50 gives 50 and means wounded at 50 percent, while
    // 0.51 gives 51 and does not.
    struct Case {
        double x;
        std::deque<float> draws;  // rndRandomInt(100) = trunc(100 * draw)
        int16_t fate;
        const char* what;
    } cases[] = {
        {2000.0, {}, 0, "beside the friendly area: back"},
        {12000.0, {0.50f}, 1, "across the front from the friendly area: wounded with 50 %"},
        {12000.0, {0.51f, 0.99f}, 2, "else missing"},
        {25000.0, {0.20f}, 1, "beside the enemy area: wounded with 20 %"},
        {25000.0, {0.21f, 0.60f}, 3, "else captured with 60 %"},
        {25000.0, {0.21f, 0.61f}, 2, "else missing"},
    };
    // The nearer area and the front line together choose the odds. At x = 12 km the friendly area
    // is nearer, 12 km against 18, but the front at 10 km lies between, so the pilot is not simply
    // back. At 25 km the enemy area is nearer, 5 km against 25.
    for (const Case& c : cases) {
        clearMissions();
        mission("OWN", 2, "FRIENDLY", kMissionTypeScripted, 0, 50);
        ASSERT_EQ(load(), 1);
        theatretest::buildTheatre(control.targetModel, {{}, {}});
        TargetAreaRecord* a = control.targetModel.areas.record(0);
        TargetAreaRecord* b = control.targetModel.areas.record(1);
        a->position[0] = 0.0;
        a->position[1] = 0.0;
        a->alignment = friendly;
        b->position[0] = 30000.0;
        b->position[1] = 0.0;
        b->alignment = enemy;
        a->featureMask = b->featureMask = 1;
        // The line reaches 50 km to either side, so an ejection at y = 100 m falls well within its
        // length.
        for (const PlanarPoint p :
             {PlanarPoint{10000.0, -50000.0}, PlanarPoint{10000.0, 0.0}, PlanarPoint{10000.0, 50000.0}})
            pointListAppend(control.targetModel.frontLine, p);
        // The draws are set after loading, so nothing drawn while the mission is loaded can use
        // them up.
        rnd.script = c.draws;
        log(kMissionEventEjection, member(0, 1), -1, c.x, 100.0);
        control.msnEndMission();
        EXPECT_EQ(control.status.pilotResults[1].fate, c.fate) << c.what;
        // The player did not eject, so the other member's fate must not spill over into the
        // player's entry.
        EXPECT_EQ(control.status.pilotResults[0].fate, 0) << c.what;
        control.msnDestroyMissionObjects();
        obj->objReleaseObjectTypes();
    }
    // A crash after an ejection leaves the pilot lost.
    clearMissions();
    mission("OWN", 2, "FRIENDLY", kMissionTypeScripted, 0, 50);
    ASSERT_EQ(load(), 1);
    log(kMissionEventEjection, member(0, 1), -1, 0.0, 0.0);
    log(kMissionEventCrash, member(0, 1));
    control.msnEndMission();
    EXPECT_EQ(control.status.pilotResults[1].fate, 4);
    control.msnDestroyMissionObjects();
    obj->objReleaseObjectTypes();
}

// Flies several short missions against one pilot record. msnEndMission works out result, score and
// promotion in the status, and msnUpdatePilotRecord then carries them into the file, so both are
// needed, in that order, before the file is read back.
TEST_F(OutcomeTest, ThePilotRecordGainsTheMissionOrIsLeftAsItWas) {
    PilotProfile before{};
    std::strcpy(before.firstName, "Robin");
    std::strcpy(before.lastName, "Hale");
    before.rank = 2;
    before.totalScore = 500;
    before.statistics.score = 500;
    before.statistics.flights = 3;
    before.statistics.flightMinutes = 59;
    before.statistics.flightSeconds = 30;
    std::strcpy(before.services[0].serviceName, "NORTHLAND");
    before.services[0].flights = 3;
    writePilot(before);
    // The entry is indexed by the rank to be reached: rank 2 becomes rank 3 with 1000 points and
    // one successful flight.
    control.promotion[3] = PromotionStep{1000, 1};
    control.playerNation = control.nations.nationListFind("Northland");
    ASSERT_NE(control.playerNation, nullptr);
    // Flies one flawless mission: one enemy shot down, value 100 and no losses, which rates 3 and
    // scores 2000 + 100. The single frame is the whole time flown, so the seconds passed in are
    // exactly what the record gains.
    auto fly = [this](float seconds) {
        clearMissions();
        mission("OWN", 2, "FRIENDLY", kMissionTypeScripted, 0, 50);
        mission("ENEMY", 1, "ENEMY", kMissionTypeTraining, 3, 50);
        // The nation is set again for each flight, after the missions are cleared, because the
        // service entry is credited by it.
        control.playerNation = control.nations.nationListFind("Northland");
        EXPECT_EQ(load(), 1);
        control.msnStartMission();
        frame(seconds);
        log(kMissionEventKill, member(0, 0), member(1, 0));
        control.msnSetFlightStatus(0, 1, 100);
        control.msnEndMission();
        control.msnDestroyMissionObjects();
        obj->objReleaseObjectTypes();
    };
    fly(45.0f);
    EXPECT_EQ(control.status.result, 3);
    EXPECT_EQ(control.status.score, 2100);
    EXPECT_EQ(control.status.promotion, 1) << "2100 + 500 >= 1000 with one success";
    // The mission's objects are already destroyed here, so the update has to work from what the
    // end left in the status.
    control.msnUpdatePilotRecord();
    // Starting from a copy of the old record and changing just the expected fields makes the byte
    // comparison catch a change to any other field as well.
    PilotProfile expected = before;
    std::strcpy(expected.service, "Northland");
    expected.rank = 3;
    // 500 from before plus the 2100 of this flight. The service entry had no score of its own, so
    // it ends at 2100.
    expected.totalScore = 2600;
    expected.statistics.score = 2600;
    expected.statistics.flights = 4;
    expected.statistics.successfulFlights = 1;
    expected.statistics.airKills = 1;
    expected.statistics.flightHours = 1;  // 0:59:30 + 45 s
    expected.statistics.flightMinutes = 0;
    expected.statistics.flightSeconds = 15;
    std::strcpy(expected.statistics.lastAircraft, "Swift");
    // The service entry of the other spelling is the nation's (names compare without case).
    expected.services[0].score = 2100;
    expected.services[0].flights = 4;
    expected.services[0].successfulFlights = 1;
    std::string bytes(kPilotProfileSize, '\0');
    pilotProfileEncode(expected, reinterpret_cast<uint8_t*>(bytes.data()));
    EXPECT_TRUE(core.dir.read("Pilots/Pilot001.plt") == bytes) << "byte for byte";
    // A second flight adds to the same nation entry.
    fly(10.0f);
    control.msnUpdatePilotRecord();
    PilotProfile after{};
    const std::string again = core.dir.read("Pilots/Pilot001.plt");
    ASSERT_EQ(again.size(), kPilotProfileSize);
    pilotProfileDecode(reinterpret_cast<const uint8_t*>(again.data()), after);
    EXPECT_EQ(after.services[0].flights, 5);
    // An empty second name shows that no further entry was opened for the nation.
    EXPECT_EQ(after.services[1].serviceName[0], 0);
    EXPECT_EQ(after.statistics.flights, 5);
    // A damaged record is left exactly as it was, and no promotion is decided without it.
    core.dir.write("Pilots/Pilot001.plt", std::string(100, 'x'));
    fly(10.0f);
    EXPECT_EQ(control.status.promotion, 0);
    control.msnUpdatePilotRecord();
    EXPECT_EQ(core.dir.read("Pilots/Pilot001.plt"), std::string(100, 'x'));
    EXPECT_TRUE(
        core.log.contains("...the current pilot's record cannot be read: the mission is not added to it!"));
    // The table has ten ranks: the last one is never promoted.
    for (const int16_t rank : {8, 9}) {
        PilotProfile ranked = before;
        ranked.rank = rank;
        // Puts a readable record in place of the damaged one, so that the rank alone decides.
        // Ranks count from 0, so 8 can still rise to 9, the last.
        writePilot(ranked);
        fly(10.0f);
        EXPECT_EQ(control.status.promotion, rank == 8 ? 1 : 0) << rank;
    }
}

// A record at the ends of its fields takes another flight and stays one the game reads: the scores
// stop at the int32 ends, the counters at 32767.
TEST_F(OutcomeTest, SumsOfThePilotRecordStopAtTheEndsOfTheirFields) {
    // The first score is 15 below the int32 maximum, so adding 2100 would pass it. The second is
    // 10 above the minimum, so adding -75 would pass that. Either sum must stop at the end instead
    // of wrapping to the other sign.
    const struct {
        const char* what;
        int32_t score;
        bool friendKill;  // a failed flight with a friend shot down scores -75, else 2100
        int32_t after;
    } cases[] = {
        {"a scoring flight on a score of 0x7FFFFFF0", 0x7FFFFFF0, false, INT32_MAX},
        {"a losing flight on the lowest score", INT32_MIN + 10, true, INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PilotProfile before{};
        std::strcpy(before.firstName, "Robin");
        std::strcpy(before.lastName, "Hale");
        // The last rank cannot be promoted, so it must come back unchanged.
        before.rank = 9;
        before.totalScore = c.score;
        before.statistics.score = c.score;
        before.statistics.flights = 32767;
        before.statistics.successfulFlights = 32767;
        before.statistics.airKills = 32767;
        before.statistics.friendlyKills = 32767;
        before.statistics.flightHours = 32767;
        std::strcpy(before.services[0].serviceName, "Northland");
        before.services[0].score = c.score;
        before.services[0].flights = 32767;
        before.services[0].successfulFlights = 32767;
        writePilot(before);
        clearMissions();
        mission("OWN", 2, "FRIENDLY", kMissionTypeScripted, 0, 50);
        mission("ENEMY", 1, "ENEMY", kMissionTypeTraining, 3, 50);
        mission("FRIEND", 1, "FRIENDLY", kMissionTypeTraining, 3, 50);
        control.playerNation = control.nations.nationListFind("Northland");
        ASSERT_NE(control.playerNation, nullptr);
        ASSERT_EQ(load(), 1);
        control.msnStartMission();
        frame(10.0f);
        // One kill decides the sign of the score: the enemy gives 2000 + 100 with a full success,
        // the friend gives -100, of which a failed flight keeps three quarters.
        log(kMissionEventKill, member(0, 0), c.friendKill ? member(2, 0) : member(1, 0));
        control.msnSetFlightStatus(0, c.friendKill ? 2 : 1, c.friendKill ? 0 : 100);
        control.msnEndMission();
        EXPECT_EQ(control.status.score, c.friendKill ? -75 : 2100);
        control.msnUpdatePilotRecord();
        control.msnDestroyMissionObjects();
        obj->objReleaseObjectTypes();
        const std::string bytes = core.dir.read("Pilots/Pilot001.plt");
        ASSERT_EQ(bytes.size(), kPilotProfileSize);
        std::string why;
        // The updated file must still pass the record's own check; the reason it gives is printed
        // on failure.
        EXPECT_TRUE(pilotProfileCheck(reinterpret_cast<const uint8_t*>(bytes.data()), &why)) << why;
        PilotProfile after{};
        pilotProfileDecode(reinterpret_cast<const uint8_t*>(bytes.data()), after);
        EXPECT_EQ(after.statistics.score, c.after);
        EXPECT_EQ(after.totalScore, c.after);
        EXPECT_EQ(after.services[0].score, c.after);
        EXPECT_EQ(after.statistics.flights, 32767);
        EXPECT_EQ(after.statistics.successfulFlights, 32767);
        EXPECT_EQ(after.statistics.airKills, 32767);
        EXPECT_EQ(after.statistics.friendlyKills, 32767);
        EXPECT_EQ(after.statistics.flightHours, 32767);
        EXPECT_EQ(after.services[0].flights, 32767);
        EXPECT_EQ(after.rank, 9);
    }
}

TEST_F(OutcomeTest, ThePlayerIsNamedFromThePilotRecordAndTheNationsRanks) {
    PilotProfile p{};
    std::strcpy(p.firstName, "Robin");
    std::strcpy(p.lastName, "Hale");
    p.rank = 1;
    writePilot(p);
    // Ranks count from 0, so the pilot's rank 1 is the second line of each section: Flying Officer
    // in full and F/O in short.
    core.dir.write("Ranks.lst",
                   "[FullName]\r\nPilot Officer\r\nFlying Officer\r\n[ShortName]\r\nP/O\r\nF/O\r\n");
    // RankList names the rank file without its .lst ending.
    core.dir.write("Nations.ini",
                   "[Nation001]\r\nName=Northland\r\nAlignment=FRIENDLY\r\nRankList=Ranks\r\n");
    control.nations.readNationList("Nations.ini", &control.formations);
    mission("OWN", 2, "FRIENDLY", kMissionTypeCap, 1, 50);
    ASSERT_EQ(load(), 1);
    struct Case {
        bool nation;
        const char* name;
        const char* shortName;
    } cases[] = {{false, "Robin Hale", "Hale"}, {true, "Flying Officer Robin Hale", "F/O Hale"}};
    for (const Case& c : cases) {
        // Without a nation there is no rank list to look in, so the name stands alone; with one,
        // the rank goes in front.
        control.playerNation = c.nation ? control.nations.nationListFind("Northland") : nullptr;
        char name[64] = "";
        control.msnGetFlightMemberName(0, 0, name, sizeof name);
        EXPECT_STREQ(name, c.name);
        control.msnGetObjectShortName(member(0, 0), name, sizeof name);
        EXPECT_STREQ(name, c.shortName);
        // A buffer of 4 holds three characters and the terminator, so Hale is cut to Hal and F/O
        // Hale to F/O.
        control.msnGetFlightMemberShortName(0, 0, name, 4);
        EXPECT_EQ(std::string(name), std::string(c.shortName).substr(0, 3)) << "within the buffer";
    }
    // The other members: the roster's pilot in that place, or nothing at all.
    control.playerNation = nullptr;
    // The text serves as a marker: when no name is found, the calls must leave the caller's buffer
    // alone rather than empty it.
    char wingman[64] = "untouched";
    control.msnGetFlightMemberShortName(0, 1, wingman, sizeof wingman);
    control.msnGetObjectShortName(member(0, 1), wingman, sizeof wingman);
    EXPECT_STREQ(wingman, "untouched") << "no roster pilot flies there";
    control.roster.rosterGenerate(nullptr, 1);
    SquadronPilot* pilot = nullptr;
    ASSERT_EQ(control.roster.rosterGetPilot(0, &pilot), 1);
    std::strcpy(pilot->record.lastName, "Marsh");
    // The slot ties the roster pilot to position 1 of the player's flight, which is what the name
    // lookup goes by.
    pilot->memberSlot = 1;
    control.msnGetFlightMemberShortName(0, 1, wingman, sizeof wingman);
    EXPECT_STREQ(wingman, "Marsh");
    char text[64] = "untouched";
    // An unknown nation leaves the buffer as it was, too.
    control.msnGetRankName("Nowhere", 0, text, sizeof text);
    EXPECT_STREQ(text, "untouched");
    control.msnGetRankName("Northland", 0, text, sizeof text);
    EXPECT_STREQ(text, "Pilot Officer");
    // Types: the member's aircraft type; a member index of Size names nobody.
    EXPECT_EQ(control.msnGetFlightMemberTypeName(0, 1, text, sizeof text), 1);
    EXPECT_STREQ(text, "Swift");
    // The flight has two members, so index 2 is the first one out of range.
    EXPECT_EQ(control.msnGetFlightMemberTypeName(0, 2, text, sizeof text), 0);
    // Emptied first, so that the name found by the call above cannot pass for this call's answer.
    std::strcpy(text, "");
    EXPECT_EQ(control.msnGetObjectTypeName(member(0, 1), text, sizeof text), 1);
    EXPECT_STREQ(text, "Swift");
    EXPECT_EQ(control.msnGetObjectTypeIndex(member(0, 1)), 0);
    EXPECT_EQ(control.msnIsMissionTarget(member(0, 0), 0), 0) << "a CAP flight's own member";
    unload();
}

}  // namespace
