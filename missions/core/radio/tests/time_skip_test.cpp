// The time skip: the permission check's limits, the flights flown along their routes, the hostile
// flight brought to the edge of reach, and skipping to a time.
#include "missions/core/radio/tests/radio_fixture.h"
#include "missions/core/radio/time_skip.h"
#include "missions/core/single_player_control.h"
#include "testing/recording_msg.h"

namespace {

// Places the player's flight on a straight route north and runs the skip functions on it directly.
// The setup starts at 100 s with the aircraft at 3,000 m, high enough to pass the permission
// check, so a test changes just the condition it is about. Refusals are read from the recorded
// messages, where an empty text means that none was sent.
class TimeSkipTest : public radiotest::RadioTest {
protected:
    TimeSkipTest() {
        c.msg = &msg;
        c.missionTime = 100.0f;
        p = addFlight(F, 3, 2, 0, 0, 3000);
        route(p, {{0, 20000}, {0, 40000}}, 1000.0f, 200.0f);
        // The permission check takes the height above the ground from this value, not from the
        // position's z.
        object(member(p, 0)).floatValues[1] = 3000.0f;
    }
    // The recorder belongs to this class and is destroyed before the base's control, which must
    // not keep a pointer to it.
    ~TimeSkipTest() override { c.msg = nullptr; }
    struct Point {
        double x, y;
    };
    // Waypoints at 3,000 m, due at the given time and one more per leg at the speed.
    void route(int32_t flightIndex, std::initializer_list<Point> points, float due, float speed) {
        AircraftMissionRecord& m = mission(flightIndex);
        int16_t i = 0;
        for (const Point& q : points) {
            MissionWaypoint& w = m.waypoints[i++];
            w.position[0] = q.x;
            w.position[1] = q.y;
            w.position[2] = 3000.0;
            // All the waypoints of a route share this one arrival time; legs differ only in their
            // positions.
            w.arrivalTime = due;
            w.speed = speed;
        }
        m.waypointCount = i;
        object(flight(flightIndex).formation).storesWaypoint = true;
    }
    std::string lastMessage() { return msg.messages.empty() ? "" : msg.messages.back().text; }
    testkit::RecordingMsg msg;
    int32_t p = 0;
};

// The height and distance limits are met from both sides: 12,000 m and 152.4 m still pass, 11,999
// m and 152.3 m do not. Rows about something else keep the hostile at 50 km and the height at
// 3,000 m, so a single condition decides.
TEST_F(TimeSkipTest, ThePermissionChecksLimits) {
    const int32_t e = addFlight(E, 9, 2, 0, 0, 3000);
    testkit::OrderedObject& hostile = object(flight(e).formation);
    testkit::OrderedObject& player = object(member(p, 0));
    AircraftMissionRecord& m = mission(p);
    struct Case {
        const char* what;
        double hostileY;
        float height;
        int32_t waypoint;
        int16_t objective, command;
        int allowed;
        const char* message;
    } cases[] = {
        {"a hostile at 12,000 m", 12000, 3000, 0, 0, 0, 1, ""},
        {"at 11,999 m", 11999, 3000, 0, 0, 0, 0, "TXT_FLT_NS_ENEMY_NEAR"},
        {"152.4 m above the ground", 50000, 152.4f, 0, 0, 0, 1, ""},
        {"just below", 50000, 152.3f, 0, 0, 0, 0, "TXT_FLT_NS_CLOSE_GROUND"},
        {"at the objective, pending", 50000, 3000, 0, 1, 0, 0, "TXT_FLT_NS_OBJECTIVE"},
        {"on the lineup", 50000, 3000, 1, 0, 8, 0, "TXT_FLT_NS_HOME"},
        {"on the touchdown", 50000, 3000, 1, 0, 9, 0, "TXT_FLT_NS_HOME"},
        {"past the route", 50000, 3000, 2, 0, 0, 0, ""},
    };
    for (const Case& k : cases) {
        // Without this, a row that expects no message would see the one from the row before.
        msg.messages.clear();
        hostile.position = DVec3{0, k.hostileY, 3000};
        player.floatValues[1] = k.height;
        // The route has two waypoints, so index 2 is past its end; that refusal comes without a
        // message.
        object(flight(p).formation).waypointIndex = k.waypoint;
        m.waypoints[0].objective = k.objective;
        m.waypoints[1].command = k.command;
        EXPECT_EQ(timeSkipAllowed(c), k.allowed) << k.what;
        EXPECT_EQ(lastMessage(), k.message) << k.what;
        if (!msg.messages.empty()) {
            EXPECT_EQ(msg.messages.back().format, "%s") << "the text is no pattern";
        }
    }
    m.waypoints[1].command = 0;
    // The same waypoint objective that refused the skip above no longer counts once the flight's
    // status is 1.
    flight(p).status = 1;
    object(flight(p).formation).waypointIndex = 0;
    m.waypoints[0].objective = 1;
    EXPECT_EQ(timeSkipAllowed(c), 1) << "an objective already achieved";
    f.obj.add(member(p, 0), nullptr);
    EXPECT_EQ(timeSkipAllowed(c), 0) << "no player's aircraft";
}

// Speeds come from distance over time left, held to 1.5 times the waypoint's speed. At 100 s a leg
// of 2,400 m due at 160 s would need 40 m/s, but 15 is the limit, so 60 s cover 900 m. The flight
// that is on time needs 600 / 60 = 10 m/s and reaches its first waypoint exactly.
TEST_F(TimeSkipTest, FlightsFlyTheirLegsAndSleepAtTheEnd) {
    const int32_t late = addFlight(F, 4, 1, 0, 0, 3000);
    // Being due already leaves no time to divide by, so this flight uses the limit at once: 15 m/s
    // for 60 s, 900 m.
    route(late, {{0, 2000}}, 50.0f, 10.0f);  // due before now: 1.5 x 10 m/s
    const int32_t rushed = addFlight(F, 5, 1, 0, 0, 3000);
    route(rushed, {{0, 2400}}, 160.0f, 10.0f);  // 40 m/s needed, 15 possible
    const int32_t onTime = addFlight(F, 6, 1, 0, 0, 3000);
    route(onTime, {{0, 600}, {0, 1200}}, 160.0f, 10.0f);
    mission(onTime).waypoints[1].command = 8;  // the route ends at the lineup
    const int32_t waiting = addFlight(F, 7, 1, 0, 0, 3000);
    route(waiting, {{0, 600}}, 160.0f, 10.0f);
    mission(waiting).startTime = -1.0f;
    // The player's route ends at the touchdown, the other kind of ending, for the long flight at
    // the end of the test.
    mission(p).waypoints[1].command = 9;
    EXPECT_EQ(msnAdvanceFlights(c, 60.0f), 0);
    EXPECT_NEAR(object(flight(late).formation).position.y, 900.0, 1e-6);
    EXPECT_NEAR(object(flight(rushed).formation).position.y, 900.0, 1e-6);
    EXPECT_EQ(object(flight(onTime).formation).waypointIndex, 1);
    EXPECT_NEAR(object(flight(onTime).formation).position.y, 600.0, 1e-6);
    EXPECT_EQ(object(flight(waiting).formation).position.y, 0.0) << "a negative start time";
    const int32_t asleep = f.flag("ASLEEP");
    EXPECT_EQ(object(member(onTime, 0)).getObjectFlags() & asleep, asleep) << "its route ended";
    EXPECT_EQ(object(flight(onTime).formation).isActive(), 0);
    EXPECT_EQ(object(flight(late).formation).orders.back(), (testkit::OrderedObject::Order{2, -1, 0}));
    // The player's flight flies to its landing and stays awake.
    msnAdvanceFlights(c, 3600.0f);
    EXPECT_EQ(object(flight(p).formation).waypointIndex, 1);
    EXPECT_EQ(object(member(p, 0)).getObjectFlags() & asleep, 0);
    EXPECT_EQ(object(flight(p).formation).isActive(), 1);
}

// A hostile closer than 6 km is moved out along its own bearing from the player, so (3000, 0)
// becomes (6000, 0). At zero distance there is no bearing and the player's heading is used
// instead, which is why it is set to +x. One already beyond the reach stays where it is and gets
// no order.
TEST_F(TimeSkipTest, AHostileIsBroughtToTheEdgeOfReach) {
    const int32_t e = addFlight(E, 9, 2, 0, 0, 3000);
    testkit::OrderedObject& hostile = object(flight(e).formation);
    struct Case {
        const char* what;
        DVec3 at;
        DVec3 want;
    } cases[] = {
        {"east, 3 km", {3000, 0, 3000}, {6000, 0, 3000}},
        {"on top of the player (heading +x)", {0, 0, 3000}, {6000, 0, 3000}},
        {"beyond reach: left", {0, 7000, 3000}, {0, 7000, 3000}},
    };
    object(member(p, 0)).angles = Vec3{0.0f, 1.5707964f, 0.0f};
    for (const Case& k : cases) {
        hostile.position = k.at;
        hostile.orders.clear();
        // The search runs after the hostile is placed and before it is brought in, and must report
        // a flight even at zero distance.
        EXPECT_EQ(msnFindNearestHostileFlight(c, 0.0f), 1) << k.what;
        msnBringHostileFlightIn(c, 6000.0f);
        EXPECT_NEAR(hostile.position.x, k.want.x, 1e-3) << k.what;
        EXPECT_NEAR(hostile.position.y, k.want.y, 1e-3) << k.what;
        EXPECT_EQ(hostile.orders.size(), k.want.y == 7000 ? 0u : 1u) << k.what;
    }
    // The last row left the hostile 7 km away, outside the 6 km reach but inside the 12 km that
    // the permission check demands.
    EXPECT_EQ(timeSkipAllowed(c), 0) << "the next check stops the skip";
    EXPECT_EQ(lastMessage(), "TXT_FLT_NS_ENEMY_NEAR");
}

TEST_F(TimeSkipTest, SkippingAndSkippingToATime) {
    // Skipping to now changes nothing; a later time flies the flights there.
    EXPECT_EQ(msnSkipToTime(c, 100.0f), 0);
    EXPECT_EQ(c.missionTime, 100.0f);
    EXPECT_EQ(object(flight(p).formation).position.y, 0.0);
    EXPECT_EQ(msnSkipToTime(c, 110.0f), 1);
    EXPECT_EQ(c.missionTime, 110.0f);
    EXPECT_GT(object(flight(p).formation).position.y, 0.0);
    // Skipping counts the en-route phase as done, although no call was made for it here.
    EXPECT_EQ(c.radio.phaseDone[kPhaseEnRoute], 1);
    // The single-player class skips in steps of a minute until the objective waypoint; the base
    // refuses.
    c.msnSkipTime();
    EXPECT_EQ(c.missionTime, 110.0f);
    SinglePlayerControl sp;
    // From here addFlight, mission and flight work on this second control object, while the
    // objects themselves still live in the shared fixture.
    use(sp);
    sp.msg = &msg;
    sp.missionTime = 100.0f;
    const int32_t own = addFlight(F, 3, 1, 0, 0, 3000);
    // 20,000 m in the 100 s left needs 200 m/s. One step of 60 s covers 12 km, the second reaches
    // the waypoint, and the objective that comes next stops the skip at 220 s.
    route(own, {{0, 20000}, {0, 40000}}, 200.0f, 200.0f);
    mission(own).waypoints[1].objective = 1;
    object(member(own, 0)).floatValues[1] = 3000.0f;
    sp.msnSkipTime();
    EXPECT_TRUE(dbg.contains("Time skip: 100 s -> 220 s, 2 steps")) << "20 km at 200 m/s, then the objective";
    EXPECT_EQ(lastMessage(), "TXT_FLT_NS_OBJECTIVE");
    // A flight that never moves (it has not started) ends the skip after one step.
    mission(own).startTime = -1.0f;
    // The objective would refuse the skip before its first step, so it is cleared to let the lack
    // of movement end it.
    mission(own).waypoints[1].objective = 0;
    sp.msnSkipTime();
    EXPECT_TRUE(dbg.contains("Time skip: 220 s -> 280 s, 1 steps"));
    // The doubles are detached before the missions are cleared and the control is destroyed, so
    // the teardown does not call into them.
    sp.msg = nullptr;
    sp.spc = nullptr;
    sp.msnClearMissions();
    sp.msnDestroy(0);
}

}  // namespace
