// The radio's reactions to the mission's events: which call each kind of event gives for the sides
// of its objects, the once-only call bits and the warning's time.
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/radio/radio_chatter.h"
#include "missions/core/radio/tests/radio_fixture.h"

namespace {

using Calls = std::vector<int>;

// Sends events straight to radioReactToEvent and compares the call codes that appear in the debug
// log. The flights cover a player's flight, a friendly and an enemy flight, and a ground group on
// either side; ground flights come last because their indexes start after the aircraft. Between
// events only the delay and the silence time are reset, so once-only bits, the warning and the
// flags carry over and the order of events in a test matters.
class ReactionTest : public radiotest::RadioTest {
protected:
    ReactionTest() {
        p = addFlight(F, 3, 2, 0, 0, 1000);
        fr = addFlight(F, 4, 2, 0, 5000, 1000);
        en = addFlight(E, 9, 3, 0, 20000, 1000);
        mission(fr).waypointCount = 2;
        // Gives the second waypoint a different command from the first, so the waypoint test can
        // see call 87 there instead of 89 and its answer 20.
        mission(fr).waypoints[1].command = 4;  // TAXI
        ground = addGroundFlight(F, 2, 3000, 3000);
        sam = addGroundFlight(E, 1, 9000, 9000);
        // The fixture gives all concepts priority 0; the warning, 56, is the one raised above the
        // rest.
        c.speechConcepts.record(56)->priority = 1;
        c.radio.chatterAllowed = 1;
        c.radio.wingmenPresent = 1;
        // Losses of friendly aircraft are reported only once this phase is done; the kill test
        // clears it at its end to show that.
        c.radio.phaseDone[kPhaseEnRoute] = 1;
    }
    // The calls an event gives, from a quiet radio (no delay, something heard since the last call).
    Calls react(int32_t kind, ObjectHandle o, ObjectHandle t, int32_t value = 0) {
        // A delay left by the previous call could hold the next one back, so both timers are set
        // before the event is sent.
        c.radio.ordinaryDelay = 0.0f;
        c.radio.sinceLastMessage = 1.0f;
        MissionEvent e{};
        e.kind = kind;
        e.object = o;
        e.other = t;
        e.value = value;
        radioReactToEvent(c, e);
        // calls() returns just the codes logged since the last look, so what an earlier event
        // composed does not count here.
        return calls();
    }
    ObjectHandle P() { return member(p, 0); }
    int32_t p = 0, fr = 0, en = 0, ground = 0, sam = 0;
};

// The rows build on each other. The enemy's first shot starts the warning, a second fighter's shot
// repeats 56 while it lasts, and the SAM stays silent under it. Handle 9999 was never given out,
// so it stands for a shooter that is gone.
TEST_F(ReactionTest, ShotsHitsAndEjections) {
    struct Row {
        const char* what;
        int32_t kind;
        ObjectHandle o, t;
        Calls want;
    } rows[] = {
        {"a friendly fighter fires", kMissionEventBurst, member(fr, 0), member(en, 0), {46}},
        {"the player fires", kMissionEventBurst, P(), member(en, 0), {}},
        {"an enemy fighter's first shot warns", kMissionEventBurst, member(en, 0), P(), {56}},
        {"while the warning lasts another shot asks again",
         kMissionEventBurst,
         member(en, 1),
         member(fr, 0),
         {56}},
        {"a SAM while the warning lasts", kMissionEventBurst, member(sam, 0), P(), {}},
        {"an enemy fires at a ground unit", kMissionEventBurst, member(en, 0), member(ground, 0), {}},
        {"an enemy hits a friendly aircraft", kMissionEventWeaponHit, member(en, 0), member(fr, 1), {50}},
        {"the player hits a friendly aircraft", kMissionEventBulletHit, P(), member(fr, 1), {62}},
        {"the player is hit", kMissionEventBulletHit, member(en, 0), P(), {}},
        {"a friendly pilot ejects", kMissionEventEjection, member(fr, 1), -1, {51}},
        {"the player ejects", kMissionEventEjection, P(), -1, {}},
        {"an enemy ejects", kMissionEventEjection, member(en, 2), -1, {}},
        {"an unknown kind", 99, member(fr, 0), member(en, 0), {}},
        {"a vanished shooter", kMissionEventBurst, 9999, P(), {}},
    };
    for (const Row& r : rows) EXPECT_EQ(react(r.kind, r.o, r.t), r.want) << r.what;
    // The warning ends after 10 s: a SAM is heard, the enemy flight that fired no more.
    c.running = 1;
    // 101 steps of 0.1 s make 10.1 s, one step beyond the 10 s limit, so rounding in the sum
    // cannot leave the warning active.
    for (int i = 0; i < 101; ++i) radioUpdateChatter(c, 0.1f);
    // Drops whatever the chatter composed while time ran, which would otherwise be counted with
    // the next event.
    calls();
    EXPECT_EQ(c.radio.warningActive, 0);
    EXPECT_EQ(react(kMissionEventBurst, member(en, 2), P()), (Calls{})) << "its flight fired before";
    // The SAM's earlier shot under the warning did not use up its call, so it is still heard now.
    EXPECT_EQ(react(kMissionEventBurst, member(sam, 0), P()), (Calls{56}));
}

// Order matters here too: a friend killed by the player gives 9 once and the next one nothing, and
// a ground group is reported for its first loss only. The rows reuse aircraft, member(fr, 1) being
// lost in three of them, because they send events and do not remove the objects.
TEST_F(ReactionTest, KillsByWhoAndWhom) {
    struct Row {
        const char* what;
        ObjectHandle o, t;
        float draw;  // the chance test's draw
        Calls want;
    } rows[] = {
        {"the player kills an enemy aircraft", P(), member(en, 0), 0, {63}},
        {"... every time", P(), member(en, 1), 0, {63}},
        {"the player kills a friend", P(), member(fr, 1), 0, {9}},
        {"... once a period", P(), member(fr, 0), 0, {}},
        {"the player's wingman is lost", member(en, 0), member(p, 1), 0, {50}},
        {"a friendly aircraft lost, the chance passes", member(en, 0), member(fr, 0), 0.2f, {100, 20}},
        {"another, the chance fails", member(en, 0), member(fr, 1), 0.9f, {50}},
        {"a friend kills a friend", member(fr, 0), member(fr, 1), 0, {}},
        {"a friendly ground unit lost", member(en, 0), member(ground, 0), 0, {105}},
        {"the second of the same group", member(en, 0), member(ground, 1), 0, {}},
        {"a friendly fighter kills an enemy aircraft", member(fr, 0), member(en, 2), 0, {52}},
        {"a friendly fighter kills a ground unit", member(fr, 0), member(sam, 0), 0.0f, {53}},
        {"nobody kills", -1, member(fr, 0), 0, {}},
    };
    for (const Row& r : rows) {
        // No draws are scripted, so the source falls back to this value: 0.2 passes the chance
        // test and gives 100 with the answer 20, while 0.9 fails it and leaves 50.
        rnd.whenEmpty = r.draw;
        EXPECT_EQ(react(kMissionEventKill, r.o, r.t), r.want) << r.what;
    }
    EXPECT_EQ(c.radio.reevaluate, 1) << "a friendly aircraft lost";
    // Before the en-route call a lost friendly aircraft is not reported.
    c.radio.phaseDone[kPhaseEnRoute] = 0;
    // A failed chance would still have given 50, so the silence comes from the phase flag and not
    // from the draw.
    EXPECT_EQ(react(kMissionEventKill, member(en, 0), member(fr, 1)), (Calls{}));
}

TEST_F(ReactionTest, WaypointsContactsAndCloseAirSupport) {
    EXPECT_EQ(react(kMissionEventWaypointReached, flight(fr).formation, -1, 0), (Calls{89, 20}));
    EXPECT_EQ(react(kMissionEventWaypointReached, flight(fr).formation, -1, 1), (Calls{87}))
        << "taxi: no answer";
    EXPECT_EQ(react(kMissionEventWaypointReached, flight(fr).formation, -1, 5), (Calls{}))
        << "beyond the route";
    // Index -1 checks the lower end of the route, as 5 checks the upper end of its two waypoints.
    EXPECT_EQ(react(kMissionEventWaypointReached, flight(fr).formation, -1, -1), (Calls{}));
    mission(p).waypointCount = 1;
    EXPECT_EQ(react(kMissionEventWaypointReached, flight(p).formation, -1, 0), (Calls{}))
        << "the player leads";
    // With the player no longer in the leading place, the same flight and waypoint that were
    // silent a moment ago give the call and its answer.
    c.missionData.playerPosition = 1;
    EXPECT_EQ(react(kMissionEventWaypointReached, flight(p).formation, -1, 0), (Calls{89, 20}))
        << "as wingman";
    c.missionData.playerPosition = 0;
    EXPECT_EQ(react(kMissionEventWaypointReached, flight(en).formation, -1, 0), (Calls{}))
        << "an enemy flight";
    // Radar contacts: a picture call once per contact flight and period.
    EXPECT_EQ(react(kMissionEventRadarDetection, member(fr, 0), member(en, 0)), (Calls{2}));
    // Clearing this flag rules it out as the cause of the silence below, which must come from the
    // contact's flight having been called already.
    c.radio.combatCallMade = 0;
    EXPECT_EQ(react(kMissionEventRadarDetection, member(fr, 0), member(en, 1)), (Calls{}))
        << "the same flight";
    EXPECT_EQ(react(kMissionEventRadarDetection, member(en, 0), member(fr, 0)), (Calls{}))
        << "an enemy's radar";
    // An acquisition: the brevity call; the picture follows only when the call was held back.
    EXPECT_EQ(react(kMissionEventTargetIdentified, member(fr, 0), member(en, 0)), (Calls{49}));
    // The event is built by hand from here because react() would set the delay back to 0. With 5 s
    // still to wait, 49 is held back and the picture call 3 is composed instead.
    c.radio.ordinaryDelay = 5.0f;
    c.radio.combatCallMade = 0;
    MissionEvent e{};
    e.kind = kMissionEventTargetIdentified;
    e.object = member(fr, 1);
    e.other = member(en, 2);
    c.radio.sinceLastMessage = 1.0f;
    radioReactToEvent(c, e);
    EXPECT_EQ(calls(), (Calls{3}));
    // Close air support: a friendly ground group wakes, a ground unit spots the enemy.
    mission(p).missionType = kMissionTypeCas;
    EXPECT_EQ(react(kMissionEventFormationActivated, flight(ground).formation, -1), (Calls{103}));
    EXPECT_EQ(react(kMissionEventFormationActivated, flight(ground).formation, -1), (Calls{})) << "once";
    c.missionData.sideFacFlight = fr;
    EXPECT_EQ(react(kMissionEventTargetIdentified, member(ground, 0), member(sam, 0)), (Calls{104, 40}));
    // The second unit of the same group spots the same enemy, so the once-only rule holds for the
    // group and not for the single unit.
    EXPECT_EQ(react(kMissionEventTargetIdentified, member(ground, 1), member(sam, 0)), (Calls{})) << "once";
    mission(p).missionSubType = kMissionSubTypeCasDefensive;
    // A new group has not used its once-only call yet, so silence here can only come from the
    // defensive mission type.
    const int32_t more = addGroundFlight(F, 1, 0, 0);
    EXPECT_EQ(react(kMissionEventFormationActivated, flight(more).formation, -1), (Calls{})) << "defensive";
}

}  // namespace
