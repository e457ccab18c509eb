// The AI pilot tests' bring-up: the pilot's gains and skills, the fixture with its
// test hosts and candidates, and the point mass the route and landing tests fly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/enemy_search.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/pilot_host.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/creator_link.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/module_globals.h"
#include "testing/module_doubles.h"
#include "testing/route_group.h"
#include "testing/scripted_rnd.h"
#include "testing/straight_flyer.h"

namespace planetest {

// The gains the laws are checked with: bank input = the clamped demand, speed error x 0.02 on the
// throttle, no rate terms.
inline const char* const kPilotSettings =
    "[AIData]\nAileronDeltaRoll=1\nAileronRollRate=0\nElevatorDeltaPitch=1\nElevatorPitchRate=0\n"
    "ThrottleDeltaSpeed=0.02\nThrottleVelocity=0\nDeltaSpeedForAfterburner=50\nDeltaSpeedForAirbrakes=-30\n"
    "PitchForThrottle=0\nMaxPitchForAltitude=20\nMinPitchForAltitude=-20\nPitchForAltitude=0.002\n"
    "PitchForVerticalVelocity=0\nRollForHeading=10\nRollForHeadingRate=0\nMaxRollForHeading=70\n"
    "PitchForRoll=0\n"
    "[DogfightNovice]\nSafeAltitude=111\n[DogfightRegular]\nSafeAltitude=222\nMaxPitchInput=0.8\n"
    "[DogfightAce]\nSafeAltitude=999\n";

class AIPilotTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        moduleGlobals().rnd = &rnd;
        obj.groups["AircraftGroup"] = 1;
        obj.groups["LandfixtureGroup"] = 2;
        aiSearchTimer() = 0.0f;
    }
    void TearDown() override {
        moduleGlobals().rnd = nullptr;
        AircraftTest::TearDown();
    }
    // The module loaded with the pilot's gains and skills (the Jet's own [AIData] set aside).
    void startPilots(const std::string& options = "[GameplayOptions]\nFlightModel=1\nTargeting=1\n",
                     const char* pilotSettings = kPilotSettings) {
        std::string settings = jetSettings(pilotSettings);
        settings.replace(settings.find("[AIData]"), 8, "[JetAIData]");
        write("Planemodel.ini", settings);
        write("Options.ini", options);
        writeType("Jet", jetData(), mainText());
        ASSERT_EQ(aircraftModuleType().attach(), 1);
        started = true;
        ASSERT_EQ(aircraftModuleType().load(), 1);
    }
    // A host at (kX, kY) facing +y at 2000 m, registered with the object manager in group 3.
    PilotHost& host(int index, GameObject* group = nullptr) {
        PilotHost& h = hosts[static_cast<size_t>(index)];
        obj.add(objectHandleMake(3, index), &h);
        h.start(group);
        return h;
    }
    // A candidate of the aircraft group at an offset from the hosts.
    testkit::StraightFlyer& candidate(int index, double x, double y, double z = 2000.0) {
        testkit::StraightFlyer& c = flyers[static_cast<size_t>(index)];
        c.position = DVec3{kX + x, kY + y, z};
        obj.add(objectHandleMake(1, index), &c);
        return c;
    }

    testkit::ScriptedRnd rnd{0.25f};
    PilotHost hosts[4];
    testkit::StraightFlyer flyers[4];
};

// Gains for the point-mass flyer below: a quick pitch and roll, speed and vertical-speed damping.
inline const char* const kRouteSettings =
    "[AIData]\nAileronDeltaRoll=1\nAileronRollRate=0\nElevatorDeltaPitch=2\nElevatorPitchRate=0\n"
    "ThrottleDeltaSpeed=0.02\nThrottleVelocity=-0.02\nDeltaSpeedForAfterburner=50\n"
    "DeltaSpeedForAirbrakes=-30\nPitchForThrottle=0\nMaxPitchForAltitude=25\nMinPitchForAltitude=-25\n"
    "PitchForAltitude=0.01\nPitchForVerticalVelocity=-0.001\nRollForHeading=3\nRollForHeadingRate=0\n"
    "MaxRollForHeading=60\nPitchForRoll=0\n";

// One step of a point mass that answers the pilot's inputs: the pitch input turns the nose at up to
// 1 rad/s (negative up), the roll input rolls at up to 1 rad/s, the bank turns it as a level turn
// does, and the throttle beyond 0.5 accelerates it (20 m/s^2 per unit) against gravity along the
// path. The terrain gives the height above the ground.
inline void stepPointMass(PilotHost& h, const testkit::FakeTerrain& ground, float dt) {
    RigidBody& b = h.body;
    Vec3 a = b.angles;
    const float v = h.state.forwardSpeed;
    a.x += -h.controls[kInputPitch] * dt;
    a.z += h.controls[kInputRoll] * dt;
    a.y += 9.81f * std::tan(std::fmax(-1.4f, std::fmin(1.4f, a.z))) / std::fmax(v, 50.0f) * dt;
    const float accel = 20.0f * (h.controls[kInputThrottle] - 0.5f) - 9.81f * std::sin(a.x);
    b.setAngles(a);
    b.angularVelocity = Vec3{-h.controls[kInputPitch], h.controls[kInputRoll], 0.0f};
    b.bodyAcceleration = Vec3{0.0f, accel, 0.0f};
    h.state.forwardSpeed = v + accel * dt;
    const float s = h.state.forwardSpeed;
    b.worldVelocity =
        Vec3{s * std::sin(a.y) * std::cos(a.x), s * std::cos(a.y) * std::cos(a.x), s * std::sin(a.x)};
    b.position.x += b.worldVelocity.x * dt;
    b.position.y += b.worldVelocity.y * dt;
    b.position.z += b.worldVelocity.z * dt;
    h.state.heading = a.y;
    h.flight.altitude = static_cast<float>(b.position.z);
    h.flight.heightAboveGround = h.flight.altitude - ground.height(b.position.x, b.position.y);
}

}  // namespace planetest
