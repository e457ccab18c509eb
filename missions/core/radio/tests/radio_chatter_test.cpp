// The radio chatter of the player's flight frame by frame (the time step given by the test), the
// timed call's rules and the phases marked done after a skip.
#include <cmath>

#include "missions/core/lifecycle/core_services.h"
#include "missions/core/radio/radio_chatter.h"
#include "missions/core/radio/tests/radio_fixture.h"

namespace {

using Calls = std::vector<int>;

// Holds the distances and heights the phase calls are measured against. The tests set up the
// player's flight, reset the chatter, then step it frame by frame and compare the codes sent.
class ChatterTest : public radiotest::RadioTest {
protected:
    ChatterTest() {
        SpeechSettings& s = c.radio.settings;
        // With no delay between calls, consecutive frames can each advance a phase; tests that
        // want the phases held back raise this to 100.
        s.normalDelay = 0.0f;
        s.departContactAlt = 300.0f;
        s.departHandOffDist = 18000.0;
        s.approachContactDist = 45000.0;
        s.approachHandOffDist = 18000.0;
        s.clearToLandDist = 9000.0;
    }
    // The player's flight of n members with waypoints of the given commands.
    int32_t playerFlight(int n, int32_t flags, std::initializer_list<int16_t> commands) {
        const int32_t p = addFlight(F, 3, n, 0, 0, 1000);
        AircraftMissionRecord& m = mission(p);
        m.flags = flags;
        // The waypoints are filled in the order given and their number becomes the count, so a
        // command's place in the list is its waypoint index.
        int16_t i = 0;
        for (int16_t command : commands) m.waypoints[i++].command = command;
        m.waypointCount = i;
        object(member(p, 0)).floatValues[1] = 500.0f;  // above DepartContactAlt
        return p;
    }
    // The expectations below count on calls() returning only what was sent since it was last
    // asked, so each check covers just its own frames.
    Calls frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) radioUpdateChatter(c, dt);
        return calls();
    }
    testkit::OrderedObject& formation(int32_t p) { return object(flight(p).formation); }
};

TEST_F(ChatterTest, AGroundStartWithoutDelayAdvancesOnePhaseAFrame) {
    const int32_t p = playerFlight(2, kMissionStartOnGround | kMissionTaxiStart, {4, 5, 6, 0, 7, 8, 9});
    radioResetChatter(c);
    // The wingman wakes a frame after the flight starts: it checks in once it is awake.
    flight(p).alive = 2;
    // Starting the wingman inactive separates the two steps: the taxi call goes out alone, and the
    // check-in follows only in the frame after it becomes active.
    object(member(p, 1)).setActive(0);
    EXPECT_EQ(frames(1), (Calls{21})) << "the taxi call";
    EXPECT_EQ(c.radio.wingmenPresent, 0);
    object(member(p, 1)).setActive(1);
    EXPECT_EQ(frames(1), (Calls{65, 22})) << "the wingman checks in, then the runway call";
    EXPECT_EQ(c.radio.wingmenPresent, 1);
    EXPECT_EQ(frames(1), (Calls{25})) << "above DepartContactAlt";
    EXPECT_EQ(frames(3), (Calls{})) << "the hand-off waits for the distance";
    // Without the flight's order part the phase step is skipped; a NaN step breaks nothing.
    formation(p).hasOrderPart = false;
    EXPECT_EQ(frames(2, std::nanf("")), (Calls{}));
}

TEST_F(ChatterTest, AnAirStartHearsTheApproachFirstAndATurnAwayRearmsIt) {
    f.buildTheatre({{{}, 0.0, 50000.0}});
    const int32_t p = playerFlight(1, 0, {0, 0, 0, 0, 0, 7, 8, 9});
    // Selects the area built above at 50,000 on the y axis. The distances in this test are
    // measured to it: a lead at y 10,000 is 40 km away, inside the 45 km contact distance but
    // outside the 18 km hand-off.
    mission(p).landingArea = 0;
    radioResetChatter(c);
    // Waypoint 5 has command 7 and waypoint 6 has command 8, which is how the reset finds the
    // approach and line-up points.
    EXPECT_EQ(c.radio.approachWaypoint, 5);
    EXPECT_EQ(c.radio.lineupWaypoint, 6);
    testkit::OrderedObject& lead = object(member(p, 0));
    formation(p).waypointIndex = 5;
    lead.position = DVec3{0, 10000, 1000};  // 40 km out
    EXPECT_EQ(frames(1), (Calls{28})) << "the departure phases and the en-route call were marked";
    EXPECT_EQ(frames(2), (Calls{})) << "hand-off at 18 km";
    // Turned away before the approach waypoint and beyond the contact distance: heard again later.
    formation(p).waypointIndex = 4;
    // At y 0 the area is 50 km away, beyond the contact distance, and waypoint 4 lies before the
    // approach. Together they allow code 28 to be heard a second time.
    lead.position = DVec3{0, 0, 1000};
    EXPECT_EQ(frames(1), (Calls{}));
    formation(p).waypointIndex = 5;
    // Only 10 km remain, which satisfies both the contact and the hand-off distance, yet the calls
    // still come one per frame: 28 first, then 30.
    lead.position = DVec3{0, 40000, 1000};
    EXPECT_EQ(frames(1), (Calls{28}));
    EXPECT_EQ(frames(1), (Calls{30})) << "within 18 km";
    formation(p).waypointIndex = 6;
    EXPECT_EQ(frames(1), (Calls{})) << "the hand-off's delay";
    // One large step uses up the delay that kept the previous frame silent.
    EXPECT_EQ(frames(1, 12.0f), (Calls{23}));
    // 5 km remain, inside the 9,000 m clear-to-land distance.
    lead.position = DVec3{0, 45000, 1000};
    EXPECT_EQ(frames(1), (Calls{24})) << "within ClearToLandDist";
    EXPECT_EQ(frames(3), (Calls{}));
}

TEST_F(ChatterTest, ACarrierHasNoTowerCallsButItsPhasesAdvance) {
    // The same commands as the first ground start test, with the carrier flag added, so the
    // silence comes from that flag.
    playerFlight(2, kMissionStartOnGround | kMissionTaxiStart | kMissionCarrierBased, {4, 5, 6, 0, 7, 8, 9});
    radioResetChatter(c);
    EXPECT_EQ(frames(6), (Calls{}));
    for (int phase : {kPhaseTaxi, kPhaseRunway, kPhaseDepartureContact})
        EXPECT_EQ(c.radio.phaseDone[phase], 1);
    EXPECT_EQ(c.radio.checkInDone, 1);
}

TEST_F(ChatterTest, OnlyThePlayersElementChecksIn) {
    const int32_t p = playerFlight(4, kMissionStartOnGround, {5, 6, 0, 8});
    // A long delay holds back the phase calls, so the check-in is the only call heard in the first
    // frame.
    c.radio.settings.normalDelay = 100.0f;
    radioResetChatter(c);
    EXPECT_EQ(frames(1), (Calls{65}));
    EXPECT_TRUE(dbg.contains("Radio call 65: speaker " + std::to_string(member(p, 1)) + ", listener -1"));
    // The player leading the second element: its wingman only.
    radioResetChatter(c);
    // Position 2 leads the second pair, so the expected speaker is member 3, not member 1.
    c.missionData.playerPosition = 2;
    EXPECT_EQ(frames(1), (Calls{65}));
    EXPECT_TRUE(dbg.contains("Radio call 65: speaker " + std::to_string(member(p, 3)) + ", listener -1"));
    // MaxWingmanVoice 0 counts as one voice.
    c.radio.settings.maxWingmanVoice = 0;
    radioResetChatter(c);
    EXPECT_EQ(c.radio.elementVoices[3], 0);
}

TEST_F(ChatterTest, TheTimedCallsRules) {
    playerFlight(2, 0, {0});
    // The priority makes concept 56 the important one in the table; 46 keeps its own and follows
    // the ordinary rules.
    c.speechConcepts.record(56)->priority = 1;
    struct Case {
        const char* what;
        int16_t allowed;
        int32_t speechConcept;
        int16_t lastTimed;
        float delay, since;
        int sent;
    } cases[] = {
        {"chatter not allowed", 0, 46, 0, 0, 10, 0},
        {"ordinary, delay running", 1, 46, 0, 1, 10, 0},
        {"ordinary, the same concept within ChatterTime", 1, 46, 46, 0, 44, 0},
        {"ordinary, the same concept after ChatterTime", 1, 46, 46, 0, 45, 1},
        {"ordinary, another concept while speaking", 1, 46, 47, 0, 0, 0},
        {"ordinary, another concept", 1, 46, 47, 0, 0.1f, 1},
        {"important, the same just sent", 1, 56, 56, 5, 0, 0},
        {"important, something heard since", 1, 56, 56, 5, 0.1f, 1},
        {"important, another concept while speaking", 1, 56, 46, 5, 0, 1},
    };
    for (const Case& k : cases) {
        // The state is set again for each case, because a call that goes out changes the last
        // concept, the delay and the last speaker and listener.
        c.radio.chatterAllowed = k.allowed;
        c.radio.wingmenPresent = 1;
        c.radio.lastTimedConcept = k.lastTimed;
        c.radio.ordinaryDelay = k.delay;
        c.radio.sinceLastMessage = k.since;
        EXPECT_EQ(radioTimedCall(c, k.speechConcept, 77, 78), k.sent) << k.what;
        if (k.sent == 0) continue;
        EXPECT_EQ(c.radio.lastTimedConcept, k.speechConcept) << k.what;
        // A sent call reloads the ordinary delay with 45. The table tests the same limit from both
        // sides: 44 since the last message refuses a repeat, 45 allows it.
        EXPECT_EQ(c.radio.ordinaryDelay, 45.0f) << k.what;
        EXPECT_EQ(c.msnGetLastRadioSpeaker(), 77) << k.what;
        EXPECT_EQ(c.msnGetLastRadioListener(), 78) << k.what;
    }
    // The radio call of an enemy is refused; of a friend or nobody it is timed.
    c.radio.ordinaryDelay = 0;
    c.radio.sinceLastMessage = 1;
    c.radio.lastTimedConcept = 0;
    const int32_t e = addFlight(E, 9, 1, 0, 5000, 1000);
    EXPECT_EQ(c.msnRadioCall(member(e, 0), -1, 46), 0);
    EXPECT_EQ(c.msnRadioCall(-1, -1, 46), 1);
}

TEST_F(ChatterTest, StatusCallAndPhasesMarkedAfterASkip) {
    const int32_t p = playerFlight(2, kMissionStartOnGround, {5, 6, 0, 7, 8});
    c.radio.settings.normalDelay = 100.0f;
    radioResetChatter(c);
    frames(1);
    // The status change alone triggers code 8, and msnGetMissionState then reports the same value.
    flight(p).status = 2;
    EXPECT_EQ(frames(1), (Calls{8}));
    EXPECT_EQ(c.msnGetMissionState(), 2);
    EXPECT_EQ(frames(1), (Calls{})) << "once";
    // Waypoint 4 comes after the one with command 7, so the approach hand-off is expected to be
    // marked along with the departure phases.
    formation(p).waypointIndex = 4;
    radioMarkDeparturePhasesDone(c);
    for (int phase : {kPhaseTaxi, kPhaseRunway, kPhaseDepartureContact, kPhaseDepartureHandOff, kPhaseEnRoute,
                      kPhaseApproachHandOff})
        EXPECT_EQ(c.radio.phaseDone[phase], 1) << phase;
}

}  // namespace
