// The ships' tests' bring-up: the ground units' fixture with ship types (a warship, a patrol boat
// and a carrier with a deck mesh, two catapults and two arresting cables), helpers that make ships
// as the Shipmodel module makes them and sail them.
#pragma once

#include <memory>
#include <vector>

#include "objects/Shipmodel/naval_unit.h"
#include "objects/groundunit/tests/unit_fixture.h"
#include "support/interfaces/carrier_commands.h"
#include "support/strings.h"
#include "testing/fake_obj.h"
#include "testing/route_group.h"

namespace groundtest {

// A warship: 15 m/s at most (12 cruising), 1 m/s^2 braking, 10 degrees a second turning, guns that
// see 10 km; sinks in 40 to 60 s, burning.
inline const char* const kWarshipType =
    "[LandfixtureData]\r\nDestroyedEffect=Blaze\r\nSinkTime=40\r\nSinkTimeVariation=20\r\n"
    "EmptyMass=2000000\r\nComponent[001]=Hull\r\n"
    "[Hull]\r\nModelNodeName=Base\r\nMaxExtentPosition=6,40,12\r\nMinExtentPosition=-6,-40,0\r\n"
    "DamageRating=DESTROYED\r\nEffectSize=5\r\n"
    "[MissionData]\r\nLandfixtureRole=WARSHIP\r\n"
    "[DetectSystem]\r\nTargetType=GROUND\r\nVisualRange=10000\r\nViewportPosition=0,10,10\r\n"
    "MaxVisibleDistance=20000\r\n"
    "[MovementSystem]\r\nMaxRoadSpeed=15\r\nMaxOffRoadSpeed=12\r\nPowerAvailable=20000000\r\n"
    "MaxDeceleration=1\r\nMaxTurnRate=10\r\nSuspensionConstant=2\r\nMovementEmitterName=Wake\r\n"
    "MovementEmitterPosition=0,-40,1\r\nMovementEmitterSize=3\r\n";

inline constexpr float kPi = 3.14159265f;

class ShipTest : public GroundUnitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    NavalUnit* ship(const char* typeName, DVec3 at, float heading = 0.0f, float speed = 0.0f,
                    GameObject* group = nullptr, ObjectFlags flags = kGround | kEnemy);
    void sail(NavalUnit* s, float dt, int n = 1) {
        for (int i = 0; i < n; ++i) s->movement.step(dt, settings);
    }

    ShipSettings settings;
    std::vector<NavalUnit*> ships;
    testkit::RecordingModel* deckMesh = nullptr;
};

}  // namespace groundtest
