// The mission script in a flight, through the real Entityhub, Flightgroup.so and the test aircraft
// type, with the recording MSG, SND and VMG, a scripted control map and scripted random draws: how
// rules group their conditions, each action's effect, rules re-armed by a second flight and the
// control listeners withdrawn when the script goes.
#include <gtest/gtest.h>

#include <string>

#include "missions/core/lifecycle/tests/flight_fixture.h"
#include "missions/core/script/mission_script.h"
#include "support/interfaces/object_parts.h"

namespace {

class ScriptRunTest : public flighttest::FlightFixture {
protected:
    // An aircraft flight of four on a route of four waypoints northwards.
    AircraftMissionRecord& mission(const char* name, const char* side, int16_t size = 4) {
        AircraftMissionRecord& m =
            flight(name, size, 1000.0 * (control.missionData.aircraftMissions.count() + 1), 1000, 2000, side);
        m.missionType = kMissionTypeTraining;
        m.waypointCount = 4;
        for (int k = 0; k < 4; ++k) {
            m.waypoints[k] = MissionWaypoint{};
            m.waypoints[k].position[0] = m.position[0];
            m.waypoints[k].position[1] = 20000.0 * (k + 1);
            m.waypoints[k].position[2] = 2000.0;
            m.waypoints[k].size = 100.0f;
            m.waypoints[k].speed = 150.0f;
        }
        return m;
    }
    // The script is read from its file, the flight made and started.
    void fly(const std::string& text, int flights = 2) {
        core.dir.write("Test.MSR", text);
        control.msnClearMissions();
        for (int i = 0; i < flights; ++i) mission(i == 1 ? "FOE" : "OWN", i == 1 ? "ENEMY" : "FRIENDLY");
        control.missionScript.scriptLoad("Test");
        ASSERT_EQ(load(), 1);
        control.msnStartMission();
    }
    void frame(float dt = 0.1f) {
        obj->objRenderObjects(0.0f);
        obj->objUpdateObjects(dt);
        control.msnUpdate(dt);
    }
    float var(const char* name) {
        const int32_t i = control.missionScript.scriptFindVariable(name);
        return i >= 0 ? control.missionScript.variables[static_cast<size_t>(i)].value : -999.0f;
    }
    AIOrderPart* orders(int32_t flight) {
        void* part = nullptr;
        obj->objGetObjectInterface(flightRecord(flight)->formation, kInterfaceAIOrder, &part);
        return static_cast<AIOrderPart*>(part);
    }
    int commandsTo(ObjectHandle object, int32_t code) {
        int n = 0;
        for (int32_t i = 0; i < planes->eventCount(); ++i) {
            TestPlaneEvent e{};
            planes->eventAt(i, &e);
            if (e.object == object && e.call == kPlaneCommand && e.code == code) ++n;
        }
        return n;
    }
};

TEST_F(ScriptRunTest, ConditionsGroupAsOrWithinAnd) {
    struct Case {
        const char* rule;
        bool fires;
    };
    const Case cases[] = {
        {"IF no EQ 1 OR yes EQ 1 AND yes EQ 1", true},   // (A or B) and C
        {"IF yes EQ 1 OR no EQ 1 AND no EQ 1", false},   // (A or B) and C, C false
        {"IF no EQ 1 AND yes EQ 1 OR yes EQ 1", false},  // A false: false whatever follows
        {"IF yes GE 1 AND yes LE 1 AND no LT 1 AND yes GT 0.5", true},
        {"IF yes LT 1 OR yes GT 1 OR yes EQ one", true},  // a variable on the right
        {"IF tenth EQ 1", false},                         // 0.1 added ten times is not 1
        {"IF tenth GT 0.99 AND tenth LT 1.01", true},
        {"IF AirMission 9 Waypoint GE 0", false},  // no ninth flight
        {"IF AirMission 1 Damage EQ 0 AND AirMission 2 MissionStatus LT 3", true},
        {"IF AirMission 1 DistanceToAirMission 2 GE 0 OR AirMission 1 Detected GE 0", false},  // never true
        {"IF AirMission 1 PositionX EQ 1000 AND AirMission 2 PositionX EQ 2000", true},
        {"IF AirMission 1 DistanceToPosition 1000 1000 LT 20", true},  // 15 m flown in the first frame
        {"IF AirMission 1 DistanceToWaypoint 2 GT 38980 AND AirMission 1 DistanceToWaypoint 2 LT 38990",
         true},
        {"IF AirMission 1 DistanceToWaypoint 9 GE 0", false},  // no such waypoint
    };
    for (const Case& c : cases) {
        std::string text = "VAR yes 1 VAR no 0 VAR one 1 VAR tenth VAR r\n";
        for (int i = 0; i < 10; ++i) text += "IF MissionTime GE 0 THEN Add tenth 0.1\n";
        text += std::string(c.rule) + " THEN Inc r\n";
        fly(text);
        frame();
        frame();
        EXPECT_EQ(var("r"), c.fires ? 1.0f : 0.0f) << c.rule;
        unload();
    }
}

TEST_F(ScriptRunTest, RandomIsDrawnAnewEachFrameUntilTheRuleFires) {
    fly("VAR r IF Random LT 10 THEN Inc r");
    rnd.script = {0.5f, 0.2f, 0.05f, 0.01f};
    rnd.draws.clear();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(var("r"), 1.0f) << "fires once, on the third draw";
    EXPECT_EQ(rnd.draws.size(), 3u);
    unload();
}

TEST_F(ScriptRunTest, ActionsHaveTheirEffects) {
    vmg.addView("Cockpit");
    vmg.addView("Chase");
    int horn = -1;
    snd.sndCreateSoundType(&horn, "Horn");
    mmg->mmgSetMissionDirectory("Missions");
    fly("VAR s 7.5 VAR t VAR k 2\n"
        "IF MissionTime GE 0 THEN Set s 3 AND Sub s 0.5 AND Dec k AND PutTime t AND DisplayMessage "
        "100%_%s%n\n"
        "  AND SetView Chase AND SetView Nowhere AND PlayAudio Horn AND PlayAudio Silence\n"
        "  AND PlaySpeech brief01 AND PlaySpeech 3 AND PlaySpeech ..\\secret\n"
        "  AND SetPlayerRating 4 AND AddPlayerScore 30 AND AddPlayerScore 40000 AND SetMissionStatus k\n"
        "  AND AirMission 2 SetMissionStatus 2 AND AirMission 2 SetWaypoint 3 AND AirMission 1 SendAIMessage "
        "12\n"
        "  AND AirMission 2 SetAirTarget 1 AND AirMission 1 SetFocus AND AirMission 2 Deactivate\n"
        "  AND SkipToTime 500 AND SkipToTime 10\n");
    planes->clearEvents();
    snd.calls.clear();
    const float start = control.msnGetMissionTime();
    frame();
    EXPECT_EQ(var("s"), 2.5f);
    EXPECT_EQ(var("k"), 1.0f);
    EXPECT_NEAR(var("t"), start + 0.1f, 1e-3f);
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, "100%_%s%n") << "the text is shown as it is, never used as a format";
    EXPECT_EQ(vmg.callsOf("vmgSetView"), std::vector<std::string>{"vmgSetView 1 0"});
    EXPECT_EQ(snd.callsOf("sndPlaySound"),
              std::vector<std::string>{"sndPlaySound " + std::to_string(horn) + " 0"});
    EXPECT_EQ(snd.callsOf("sndCreateSoundType"),
              std::vector<std::string>{"sndCreateSoundType Missions\\brief01.wav"});
    EXPECT_EQ(control.status.result, 4);
    EXPECT_EQ(control.status.score, 32767) << "the score stays in its 16 bits";
    EXPECT_EQ(control.missionState, 1);
    EXPECT_EQ(flightRecord(1)->status, 2);
    // SetWaypoint 3 made it the leg to waypoint 2; the skip to 500 s then flew it on to the next.
    EXPECT_EQ(orders(1)->getWaypoint(), 3);
    EXPECT_EQ(commandsTo(flightRecord(0)->formation, 12), 0) << "told to the formation, not the aircraft";
    // SetFocus asked the object manager for the first member; the test aircraft have no player
    // control, which the object manager refuses: the player stays none.
    EXPECT_EQ(obj->objGetPlayerObject(), kNoObject);
    // Four attackers on four targets: each its own.
    for (int m = 0; m < 4; ++m) EXPECT_EQ(commandsTo(flightRecord(1)->members[m], 37), 1) << m;
    void* part = nullptr;
    obj->objGetObjectInterface(flightRecord(1)->formation, kInterfaceFormation, &part);
    EXPECT_EQ(static_cast<GroupMembersPart*>(part)->isAwake(), 0);
    EXPECT_FLOAT_EQ(control.msnGetMissionTime(), 500.0f);
    // The speech plays in the next frame, and the next one after it ended.
    frame();
    EXPECT_EQ(snd.callsOf("sndPlaySound").size(), 2u);
    unload();
}

TEST_F(ScriptRunTest, TargetsAreSharedOutAmongTheActingFlight) {
    core.dir.write("Test.MSR",
                   "IF MissionTime GE 0 THEN AirMission 1 SetAirTarget 2 AND AirMission 1 SetAirTarget -1");
    control.msnClearMissions();
    mission("OWN", "FRIENDLY", 4);
    mission("FOE", "ENEMY", 2);
    control.missionScript.scriptLoad("Test");
    ASSERT_EQ(load(), 1);
    control.msnStartMission();
    planes->clearEvents();
    frame();
    for (int m = 0; m < 4; ++m) EXPECT_EQ(commandsTo(flightRecord(0)->members[m], 37), m < 2 ? 1 : 0) << m;
    unload();
}

TEST_F(ScriptRunTest, InputEventsAreSeenInTheirFrameAndListenersGoWithTheScript) {
    ctl.controls.push_back({"Fire"});
    ctl.controls.push_back({"Gear"});
    ctl.boundInputs[1] = ControlDescriptor{1, 0, 34, 1};
    fly("VAR r VAR late IF InputEvent Fire EQ 1 THEN Inc r AND InputEvent Gear\n"
        "IF InputEvent Fire EQ 1 AND MissionTime GT 0.25 THEN Inc late\n");
    frame();
    EXPECT_TRUE(ctl.fire(0));
    frame();
    EXPECT_EQ(var("r"), 1.0f);
    ASSERT_EQ(ctl.processed.size(), 1u);
    EXPECT_EQ(ctl.processed[0].code, 34);
    frame();
    frame();
    EXPECT_EQ(var("late"), 0.0f) << "the press was seen only in its frame";
    // A second flight re-arms every rule; the variables keep their values.
    unload();
    ASSERT_EQ(load(), 1);
    control.msnStartMission();
    EXPECT_TRUE(ctl.fire(0));
    frame();
    EXPECT_EQ(var("r"), 2.0f);
    EXPECT_EQ(ctl.countOf("ctlSetControlTarget 0"), 1) << "one listener per control";
    unload();
    control.missionScript.scriptFree();
    EXPECT_EQ(ctl.controls[0].handler, nullptr) << "no listener left after the script";
    EXPECT_FALSE(ctl.fire(0));
}

}  // namespace
