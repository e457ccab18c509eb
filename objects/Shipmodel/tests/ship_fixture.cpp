/*
 * Builds the world in which the ship tests run: four ground types written as ini text, a deck mesh
 * for the carrier, and a maker of ships. SetUp fills the test doubles of the ground unit fixture,
 * so types and models are in place before ship() creates anything. Ships made by ship() are kept
 * in a list, which TearDown uses to destroy them while those doubles still exist.
 */
#include "objects/Shipmodel/tests/ship_fixture.h"

#include <string>

namespace groundtest {
namespace {

// The warship's data with another role (a patrol boat, or a tank standing in for a land unit).
std::string withRole(const char* role) {
    // Only the first WARSHIP is replaced, 7 being its length, and the new role may be longer or
    // shorter. The text must contain the word, or replace throws.
    std::string t = kWarshipType;
    t.replace(t.find("WARSHIP"), 7, role);
    return t;
}

// A carrier: a deck 240 m by 40 m, 18 m above the hull's origin, whose mesh covers only its middle
// 20 m; two catapults ahead (the first with a ready animation), two wires across the stern.
const char* const kCarrierType =
    "[LandfixtureData]\r\nDestroyedEffect=Blaze\r\nSinkTime=40\r\nComponent[001]=Hull\r\n"
    "[Hull]\r\nModelNodeName=Base\r\nMaxExtentPosition=20,120,18\r\nMinExtentPosition=-20,-120,0\r\n"
    "DamageRating=DESTROYED\r\nSystemName[001]=FlightDeck\r\nSystemName[002]=Bow\r\nSystemName[003]=Waist\r\n"
    "SystemName[004]=FirstWire\r\nSystemName[005]=SecondWire\r\n"
    "[FlightDeck]\r\nSystemType=FLIGHT_DECK\r\nFlightDeckHeight=18\r\nFlightDeckLength=240\r\n"
    "FlightDeckWidth=40\r\nLandDeckAngle=-9\r\nLaunchDeckAngle=0\r\nLandingAimPoint=-2,-75\r\n"
    "CollisionMesh=DECKMESH\r\n"
    "[Bow]\r\nSystemType=CATAPULT\r\nCatapultID=7\r\nStartPosition=-5,40,18\r\nEndPosition=-5,110,18\r\n"
    "LaunchTime=2.5\r\nReadyAnimationID=1\r\nReadyAnimationTime=2\r\n"
    "[Waist]\r\nSystemType=CATAPULT\r\nCatapultID=8\r\nStartPosition=8,40,18\r\nEndPosition=8,110,18\r\n"
    "LaunchTime=2.5\r\n"
    "[FirstWire]\r\nSystemType=ARRESTER_CABLE\r\nCableID=1\r\nStartPosition=-15,-80,18\r\n"
    "EndPosition=15,-80,18\r\n"
    "[SecondWire]\r\nSystemType=ARRESTER_CABLE\r\nCableID=2\r\nStartPosition=-15,-70,18\r\n"
    "EndPosition=15,-70,18\r\n"
    "[MissionData]\r\nLandfixtureRole=WARSHIP\r\n"
    "[DetectSystem]\r\nTargetType=GROUND\r\nVisualRange=10000\r\nMaxVisibleDistance=30000\r\n"
    "[MovementSystem]\r\nMaxRoadSpeed=16\r\nMaxOffRoadSpeed=15\r\nPowerAvailable=80000000\r\n"
    "MaxDeceleration=0.5\r\nMaxTurnRate=4\r\nSuspensionConstant=1\r\n";

// The corners' record of one triangle.
TriangleRecord triangle(Vec3 a, Vec3 b, Vec3 c) {
    TriangleRecord t{};
    auto unit = [](Vec3 from, Vec3 to, float out[3]) {
        Vec3 d;
        vecSubtract(d, to, from);
        vecNormalize(d);
        out[0] = d.x;
        out[1] = d.y;
        out[2] = d.z;
    };
    // The normal is fixed straight up, so the record is right only for level triangles such as the
    // deck's.
    t.normal[2] = 1.0f;
    t.p0[0] = a.x;
    t.p0[1] = a.y;
    t.p0[2] = a.z;
    t.p1[0] = b.x;
    t.p1[1] = b.y;
    t.p1[2] = b.z;
    // The edges are unit vectors: for the first deck triangle e01 is (1, 0, 0), e12 is (0, 1, 0)
    // and e02 about (0.083, 0.997, 0).
    unit(a, b, t.e01);
    unit(a, c, t.e02);
    unit(b, c, t.e12);
    return t;
}

}  // namespace

void ShipTest::SetUp() {
    GroundUnitTest::SetUp();
    pts.emitterTypes = {"Wake"};
    pts.effectTypes = {"Blaze"};
    types({{"WARSHIP", kWarshipType},
           {"BOAT", withRole("PATROL_BOAT")},
           {"CARRIER", kCarrierType},
           {"LANDUNIT", withRole("TANK")}});
    deckMesh = new testkit::RecordingModel({"Deck"});
    // The two triangles share a diagonal and cover x from -10 to 10 over the full 240 m. A point
    // at x = 15 is thus inside the 40 m deck rectangle but off the mesh.
    deckMesh->triangles = {triangle({-10, -120, 18}, {10, -120, 18}, {10, 120, 18}),
                           triangle({-10, -120, 18}, {10, 120, 18}, {-10, 120, 18})};
    models.emplace_back(deckMesh);
    gfx.modelNames.push_back("DECKMESH");
    gfx.models.push_back(deckMesh);
    wld.answersGroundOrientation = false;  // level on its heading
    objectModuleState().status.remoteObject = kRemoteObject;
    objectModuleState().status.netObject = kNetObject;
    objectModuleState().status.ground = kGround;
}

void ShipTest::TearDown() {
    // Ships go before the base fixture, since a carrier still has to leave the world's height
    // providers on release. A test that destroys a ship itself must take it out of the list, or it
    // would be destroyed twice here.
    for (NavalUnit* s : ships) s->destroyObject();
    ships.clear();
    GroundUnitTest::TearDown();
}

NavalUnit* ShipTest::ship(const char* typeName, DVec3 at, float heading, float speed, GameObject* group,
                          ObjectFlags flags) {
    GroundUnitCreateParams p{};
    strCopy(p.head.name, typeName, sizeof p.head.name);
    p.head.position = at;
    p.head.heading = heading;
    p.head.speed = speed;
    p.head.flags = flags;
    p.groundType = -1;
    p.formation = group;
    strCopy(p.typeName, typeName, sizeof p.typeName);
    // The type is requested before the constructor runs, because the constructor sets the ship up
    // from this record straight away.
    groundTypes.requestType(&p);
    auto* s = new NavalUnit(&p.head, nullptr, &settings);
    // Numbers start at 100 and follow the list's size, so the first ship gets 100 and the second
    // 101.
    const ObjectHandle handle = objectHandleMake(kGroundGroup, 100 + static_cast<int32_t>(ships.size()));
    s->setObjectID(handle);
    obj.add(handle, s);
    ships.push_back(s);
    return s;
}

}  // namespace groundtest
