// The player's target keys on test hosts: the search filter (side, detection and identification
// ranges, wreck, line of sight, the Targeting option), nearest and stepping searches, the
// next-target key's cycle through the mission target and the ground objects, and the object in
// the middle of the view.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/enemy_search.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/pilot_host.h"
#include "objects/module_state.h"
#include "testing/route_group.h"
#include "testing/straight_flyer.h"

namespace planetest {
namespace {

constexpr ObjectFlags kFriendly = 0x10000, kEnemy = 0x20000;

class TargetKeysTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        obj.groups["AircraftGroup"] = 1;
        obj.groups["LandfixtureGroup"] = 2;
        obj.statusFlags["GROUND"] = 0x100;
        msn.friendlyFlag = kFriendly;
        msn.enemyFlag = kEnemy;
        std::string settings = jetSettings("");
        write("Planemodel.ini", settings);
        write("Options.ini", "[GameplayOptions]\nFlightModel=1\nTargeting=1\n");
        writeType("Jet", jetData(), mainText());
        ASSERT_EQ(aircraftModuleType().attach(), 1);
        started = true;
        ASSERT_EQ(aircraftModuleType().load(), 1);
        air = objectModuleState().status.air;
        ground = objectModuleState().status.ground;
        ASSERT_NE(air, 0u);
        ASSERT_NE(ground, 0u);
        h.setObjectFlags(kFriendly | air);
        obj.add(kOwn, &h);
    }
    void startPilot(GameObject* group = nullptr) { h.start(group); }
    // An object in the group (1 aircraft, 2 ground) at an offset from the pilot, of a side.
    testkit::StraightFlyer& add(int32_t group, int32_t index, double x, double y, ObjectFlags side) {
        auto& o = objects[static_cast<size_t>(count++)];
        o.position = DVec3{kX + x, kY + y, group == 1 ? 2000.0 : 0.0};
        o.setObjectFlags(side | (group == 1 ? air : ground));
        obj.add(objectHandleMake(group, index), &o);
        return o;
    }
    ObjectHandle target() { return h.pilot.getTargetID(); }

    static constexpr ObjectHandle kOwn = objectHandleMake(3, 0);
    PilotHost h;
    std::array<testkit::StraightFlyer, 6> objects;
    int count = 0;
    ObjectFlags air = 0, ground = 0;
};

TEST_F(TargetKeysTest, TheSearchFilterFollowsSideRangesWreckSightAndTheTargetingOption) {
    const struct {
        const char* what;
        int32_t targeting;
        ObjectFlags side;
        double distance;
        float detect, identify;
        int damage, lineOfSight;
        bool taken;
    } cases[] = {
        {"enemy in range and sight", 1, kEnemy, 5000.0, 20000.0f, 0.0f, 0, 1, true},
        {"friend on the enemy key", 1, kFriendly, 5000.0, 20000.0f, 0.0f, 0, 1, false},
        {"no side, strict", 1, 0, 5000.0, 20000.0f, 0.0f, 0, 1, false},
        {"beyond detection", 1, kEnemy, 5000.0, 4000.0f, 0.0f, 0, 1, false},
        {"behind a hill", 1, kEnemy, 5000.0, 20000.0f, 0.0f, 0, 0, false},
        {"wrecked", 1, kEnemy, 5000.0, 20000.0f, 0.0f, 3, 1, false},
        {"option 0: through terrain and beyond detection", 0, kEnemy, 5000.0, 100.0f, 0.0f, 3, 0, true},
        {"option 0: friend", 0, kFriendly, 5000.0, 20000.0f, 0.0f, 0, 1, false},
        {"option 2: unknown beyond identification", 2, 0, 5000.0, 20000.0f, 2000.0f, 0, 1, true},
        {"option 2: unknown within identification", 2, 0, 5000.0, 20000.0f, 8000.0f, 0, 1, false},
        {"option 2: enemy within identification", 2, kEnemy, 5000.0, 20000.0f, 8000.0f, 0, 1, true},
    };
    startPilot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        aircraftModule().options.targeting = c.targeting;
        wld.lineOfSight = c.lineOfSight;
        count = 0;
        auto& o = add(1, 0, 0.0, c.distance, c.side);
        o.visibleDistance = c.detect;
        o.closeVisibleDistance = c.identify;
        o.damageState = c.damage;
        h.pilot.clearTarget();
        h.pilot.selectNearestTarget(0, 1, 0);
        EXPECT_EQ(target(), c.taken ? objectHandleMake(1, 0) : kNoObject);
    }
}

TEST_F(TargetKeysTest, AircraftKeysTakeTheNearestOrStepThroughOneSide) {
    startPilot();
    add(1, 0, 0.0, 9000.0, kEnemy);
    add(1, 1, 0.0, 3000.0, kEnemy);
    add(1, 2, 0.0, 1000.0, kFriendly);
    add(1, 3, 0.0, 6000.0, kEnemy);
    msn.relationsToPlayer[objectHandleMake(1, 2)] = 1;
    const ObjectHandle a0 = objectHandleMake(1, 0), a1 = objectHandleMake(1, 1), a2 = objectHandleMake(1, 2),
                       a3 = objectHandleMake(1, 3);
    // Control events in turn and the target after each; the own aircraft is never taken.
    const struct {
        int32_t event;
        ObjectHandle after;
    } presses[] = {
        {36, a1},  // nearest enemy
        {34, a3},  // next enemy after it
        {34, a0},  // wraps
        {35, a3},  // previous
        {39, a2},  // nearest friend: the enemy is dropped
        {37, a2},  // the only friend, kept: the same again
        {47, a2},  // no ground target: the air target stays
    };
    for (const auto& p : presses) {
        aiSearchTimer() = 12.0f;
        EXPECT_EQ(h.pilot.handleTargetKey(p.event), 1) << p.event;
        EXPECT_EQ(target(), p.after) << p.event;
        EXPECT_EQ(aiSearchTimer(), p.event == 47 ? 12.0f : 0.0f) << p.event;
    }
    for (int32_t other : {33, 48}) EXPECT_EQ(h.pilot.handleTargetKey(other), 0) << other;
}

// The radio keys take the last listener or speaker as the target; a flight stands for its lead, and
// none (-1) leaves the target as it is.
TEST_F(TargetKeysTest, TheRadioKeysTakeTheLastListenerOrSpeakerAFlightByItsLead) {
    startPilot();
    add(1, 0, 0.0, 3000.0, kEnemy);
    add(1, 1, 0.0, 5000.0, kEnemy);
    const ObjectHandle a0 = objectHandleMake(1, 0), a1 = objectHandleMake(1, 1),
                       flight = objectHandleMake(4, 0);
    testkit::RouteGroup group;
    group.members = {a1, a0};
    obj.add(flight, &group);
    const struct {
        int32_t event;
        ObjectHandle listener, speaker, after;
    } presses[] = {
        {43, a0, kNoObject, a0},         // the listener
        {44, a0, flight, a1},            // the speaker's flight: its lead
        {43, kNoObject, a0, a1},         // no listener: the target stays
        {44, kNoObject, kNoObject, a1},  // no speaker either
    };
    for (const auto& p : presses) {
        msn.lastRadioListener = p.listener;
        msn.lastRadioSpeaker = p.speaker;
        EXPECT_EQ(h.pilot.handleTargetKey(p.event), 1) << p.event;
        EXPECT_EQ(target(), p.after) << p.event;
    }
}

TEST_F(TargetKeysTest, NextTargetKeyCyclesTheMissionTargetAndTheGroundObjects) {
    constexpr TargetHandle kMission = 7;
    testkit::RouteGroup group;
    group.missionTarget = kMission;
    msn.targets[kMission] = {};
    add(2, 0, 2000.0, 4000.0, kEnemy);
    add(2, 1, 0.0, 3000.0, kFriendly);  // not on the enemy key's cycle
    add(2, 2, -1000.0, 5000.0, kEnemy);
    add(1, 0, 0.0, 2000.0, kEnemy);
    startPilot(&group);
    h.pilot.selectNearestTarget(0, 1, 0);
    ASSERT_EQ(target(), objectHandleMake(1, 0));
    const ObjectHandle g0 = objectHandleMake(2, 0), g2 = objectHandleMake(2, 2);
    const struct {
        ObjectHandle target;
        TargetHandle groundTarget;
    } cycle[] = {
        {kNoObject, kMission}, {g0, kNoObject}, {g2, kNoObject}, {kNoObject, kMission}, {g0, kNoObject}};
    for (size_t i = 0; i < std::size(cycle); ++i) {
        h.pilot.handleTargetKey(40);
        EXPECT_EQ(target(), cycle[i].target) << i;
        EXPECT_EQ(h.pilot.getGroundTarget(), cycle[i].groundTarget) << i;
    }
    // The friendly key, and a destroyed mission target, search the ground objects plainly.
    h.pilot.selectNextTarget(1, 1, 0);
    EXPECT_EQ(target(), objectHandleMake(2, 1));
    msn.targets[kMission].damageLevel = 4;
    h.pilot.handleTargetKey(42);
    EXPECT_EQ(target(), g0);
    EXPECT_EQ(h.pilot.getGroundTarget(), kNoObject);
}

TEST_F(TargetKeysTest, TheViewKeyTakesTheObjectNearestTheCameraAxisWithinFiveDegrees) {
    const int32_t view = vmg.addView("Cockpit");
    vmg.current = view;
    vmg.views[static_cast<size_t>(view)].camera.position[0] = kX;
    vmg.views[static_cast<size_t>(view)].camera.position[1] = kY;
    vmg.views[static_cast<size_t>(view)].camera.position[2] = 2000.0;
    startPilot();                                   // on the axis itself, and skipped
    add(1, 0, 6000.0 * 0.0699, 6000.0, kFriendly);  // 4 degrees off
    add(1, 1, 3000.0 * 0.0524, 3000.0, kEnemy);     // 3 degrees off
    add(1, 2, 3000.0 * 0.09, 3000.0, kEnemy);       // over 5 degrees off
    auto& far = add(1, 3, 0.0, 30000.0, kEnemy);    // on the axis, beyond detection
    far.visibleDistance = 20000.0f;
    h.pilot.handleTargetKey(46);
    EXPECT_EQ(target(), objectHandleMake(1, 1));
    // In the ground group too; the ground target is forgotten.
    auto& below = add(2, 0, 4000.0 * 0.0175, 4000.0, kEnemy);
    below.position.z = 2000.0;
    h.pilot.groundTargetId = 9;
    h.pilot.selectTargetInView();
    EXPECT_EQ(target(), objectHandleMake(2, 0));
    EXPECT_EQ(h.pilot.getGroundTarget(), kNoObject);
    // Nothing within 5 degrees: no target.
    objects[4].position.x = kX + 1000.0;
    objects[1].position.x = kX + 1000.0;
    objects[0].position.x = kX + 1000.0;
    h.pilot.selectTargetInView();
    EXPECT_EQ(target(), kNoObject);
}

}  // namespace
}  // namespace planetest
