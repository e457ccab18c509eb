// The landing gear, hook and lights and the airframe's ground contact, on the aircraft tests' Jet
// given a tricycle gear: a steerable nose leg at y 2 and two braked main legs at x -+1.5, y -0.5, all
// with their wheel centres 1 m under the centre of gravity (RollingRadius 0.2), and a hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "objects/Planemodel/aircraft/control_events.h"
#include "objects/Planemodel/gear/gear_controls.h"
#include "objects/Planemodel/gear/gear_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/render_mesh.h"
#include "support/module_globals.h"
#include "testing/fixed_camera.h"
#include "testing/part_doubles.h"
#include "testing/scripted_rnd.h"
#include "testing/table_txt.h"

namespace planetest {
namespace {

constexpr float kFrame30Hz = 1.0f / 30.0f;

// A leg on the model's node of its name.
std::string gearLeg(const char* name, const std::string& extra) {
    return std::string("[") + name + "]\nSystemType=LANDING_GEAR\nRetractable=TRUE\nDeployTime=2\n" +
           "MaxDeploySpeed=80\nRollingRadius=0.2\nShockStroke=0.3\nSpringFactor=12\nDampingFactor=8\n" +
           "ModelNodeName=" + name + "\n" + extra;
}

// The Jet with its gear, hook and lights.
std::string jetWithGear() {
    std::string data = jetData();
    const std::string systems = "SystemName[001]=Engine\nSystemName[002]=BodyTank\n";
    data.replace(data.find(systems), systems.size(),
                 systems + "SystemName[003]=NoseGear\nSystemName[004]=LeftGear\nSystemName[005]=RightGear\n"
                           "SystemName[006]=Hook\nSystemName[007]=LandingLight\n");
    data += gearLeg("NoseGear", "Steerable=TRUE\nMaxSteeringAngle=60\nInputName=RUDDER\nControlRate=100\n"
                                "MaxSteeringSpeed=20\n");
    data += gearLeg("LeftGear", "HasBrakes=TRUE\nDifferentialBrakes=TRUE\n");
    data += gearLeg("RightGear", "HasBrakes=TRUE\nDifferentialBrakes=TRUE\n");
    data += "[Hook]\nSystemType=ARRESTER_HOOK\nMaxDeflection=60\nDeployTime=0.5\nHookArmLength=1.5\n"
            "AttachmentPosition=0,-2,-0.5\nRetractable=TRUE\n"
            "[LandingLight]\nSystemType=LIGHT\nPosition=0,2,-0.5\nColor=1,1,1\nBrightness=1\nIsLandingLight="
            "TRUE\n";
    return data;
}

const char* kCollision = "[CollisionData]\nSlowdownSpeed=5\nStoppedSpeed=0.5\nStoppedRotation=0."
                         "05\nSpringFactor=8\nDampingFactor=4\n"
                         "Friction=0.6\nMaxDepth=0.5\nMaxWheelRotation=60\nWheelRotationDecayRate=0.5\n";

std::string options(int landing, int collision, int flightModel = 1) {
    return "[GameplayOptions]\nFlightModel=" + std::to_string(flightModel) +
           "\nFuelUsage=2\nCollision=" + std::to_string(collision) + "\nLanding=" + std::to_string(landing) +
           "\n";
}

template <typename T>
std::vector<T*> systemsOf(Aircraft* a, int32_t type) {
    std::vector<T*> out;
    for (int32_t c = 0; c < a->componentCount(); ++c)
        for (int32_t i = 0; i < a->component(c)->getSystemCount(); ++i) {
            ObjectSystem* s = a->component(c)->getSystem(i);
            if (s != nullptr && s->getSystemType() == type) out.push_back(static_cast<T*>(s));
        }
    return out;
}

// The crash events the aircraft reported to mission control.
std::vector<MissionEvent> crashes(const testkit::RecordingMsn& msn) {
    std::vector<MissionEvent> out;
    for (const MissionEvent& e : msn.events)
        if (e.kind == kMissionEventCrash) out.push_back(e);
    return out;
}

// A deck that hands out wire 3 to a hook tip within 2 m behind its wire line at y = 0.
class WireDeck final : public GameObject, public testkit::IdleOrderPart {
public:
    int getInterface(int32_t kind, void** out) override {
        if (kind == kInterfaceAIOrder) {
            *out = static_cast<AIOrderPart*>(this);
            return 1;
        }
        return GameObject::getInterface(kind, out);
    }
    int isActive() override { return 1; }
    int32_t executeCommand(int32_t code, int32_t, void* argument) override {
        ++requests;
        if (code != 15 || argument == nullptr) return 0;
        struct Request {
            int32_t wire;
            double tip[3];
        };
        auto* r = static_cast<Request*>(argument);
        if (std::fabs(r->tip[1]) < 2.0) r->wire = 3;
        return 1;
    }
    int requests = 0;
};

class GearTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        placeLegs();
    }
    // The legs' nodes where the wheels' centres are.
    void placeLegs() {
        model->nodes.clear();
        const struct {
            const char* name;
            double at[3];
        } legs[] = {{"NoseGear", {0, 2, -1}}, {"LeftGear", {-1.5, -0.5, -1}}, {"RightGear", {1.5, -0.5, -1}}};
        for (const auto& leg : legs) {
            testkit::RecordingModel::Node n;
            n.name = leg.name;
            for (int k = 0; k < 3; ++k) n.worldPosition[k] = leg.at[k];
            model->nodes.push_back(n);
        }
    }
    void begin(int landing = 1, int collision = 1, int flightModel = 1) {
        start(options(landing, collision, flightModel), jetWithGear(), mainText(), kCollision);
    }
    // A Jet standing on the ground (brakes on, gear down).
    Aircraft* standing() {
        AircraftRecord r = airborne(0.0, 0.0f);
        r.onGround = 1;
        return make(r);
    }
    void run(Aircraft* a, int steps) {
        for (int i = 0; i < steps; ++i) a->update(kFrame30Hz);
    }
    LandingGearSystem* gear(Aircraft* a, int i) {
        return systemsOf<LandingGearSystem>(a, kSystemLandingGear)[i];
    }
    // Places the aircraft so that gear i is `depth` into the ground, still, and steps only the gear
    // (its last penetration set to the same depth: no damping force).
    void pressGear(Aircraft* a, LandingGearSystem* g, float depth, float previous) {
        const Vec3 p = g->contactPoint();
        a->body.position.z = -(p.z - 0.2f) - depth;
        a->body.setBodyVelocity(Vec3{0.0f, 0.0f, 0.0f});
        a->flight().flags |= kFlightNearGround;
        a->flight().flags &= ~static_cast<uint32_t>(kFlightStanding);
        a->state.stepTime = kFrame30Hz;
        a->body.setMass(1200.0f);
        g->penetration = previous;
        g->stepSystem();
    }
};

TEST_F(GearTest, TheJetStandsOnItsGearAndRests) {
    begin();
    Aircraft* a = standing();
    ASSERT_NE(a, nullptr);
    const AircraftTypeRecord* type = a->type();
    ASSERT_EQ(type->landingGearCount, 3);
    EXPECT_NEAR(type->groundHeight, 1.2f, 0.01f);
    const double z0 = a->body.position.z;
    run(a, 300);
    EXPECT_EQ(a->state.stateBits & kStateKilled, 0u) << "the gear holds it";
    EXPECT_TRUE(crashes(msn).empty());
    EXPECT_NEAR(a->body.position.z, z0, 0.02) << "within 2 cm of its standing height";
    EXPECT_NEAR(a->body.angles.x, type->onGroundPitchAngle, 0.01f);
    EXPECT_EQ(a->flight().wheelContacts, 3);
    EXPECT_NE(a->flight().flags & kFlightOnGround, 0u);
    EXPECT_NE(a->flight().flags & kFlightStanding, 0u);
    for (int i = 0; i < 3; ++i) EXPECT_GT(gear(a, i)->penetration, 0.0f);
}

TEST_F(GearTest, TheStrutPushesWithItsSpringAndItsDamper) {
    begin();
    Aircraft* a = standing();
    LandingGearSystem* nose = gear(a, 0);
    const float k = nose->record()->springConstant;
    const float c = nose->record()->dampingConstant;
    const struct {
        float depth, previous, force;
    } cases[] = {
        {0.05f, 0.05f, 0.05f * k},                           // at rest: the spring alone
        {0.05f, 0.04f, 0.05f * k + 0.01f / kFrame30Hz * c},  // sinking: the damper adds
        {0.02f, 0.03f, 0.02f * k - 0.01f / kFrame30Hz * c},  // rising: the damper holds back
    };
    for (const auto& t : cases) {
        pressGear(a, nose, t.depth, t.previous);
        EXPECT_NEAR(nose->penetration, t.depth, 1e-4f);
        EXPECT_NEAR(nose->lastNormalForce, t.force, 0.01f * std::fabs(t.force) + 50.0f)
            << t.depth << " " << t.previous;
    }
}

TEST_F(GearTest, SteeringFadesWithSpeedAndTheDifferentialBrakesFollowTheRudder) {
    begin();
    Aircraft* a = standing();
    LandingGearSystem* nose = gear(a, 0);
    a->flight().controls[2] = 1.0f;  // full right rudder
    // Steering: full angle at rest, none above MaxSteeringSpeed.
    const struct {
        float speed, angle;
    } steering[] = {{0.0f, 60.0f}, {10.0f, 30.0f}, {20.0f, 0.0f}, {40.0f, 0.0f}};
    for (const auto& t : steering) {
        a->state.forwardSpeed = t.speed;
        pressGear(a, nose, 0.05f, 0.05f);
        EXPECT_NEAR(nose->steerAngle, t.angle * 0.017453292f, 1e-3f) << t.speed;
    }
    // Brakes off, rolling slowly forward: the right wheels (x > 0) brake, the left ones roll.
    a->flight().flags &= ~static_cast<uint32_t>(kFlightWheelBrakes);
    a->state.forwardSpeed = 0.0f;
    for (int i = 1; i <= 2; ++i) {
        LandingGearSystem* g = gear(a, i);
        pressGear(a, g, 0.05f, 0.05f);
        a->body.setBodyVelocity(Vec3{0.0f, 5.0f, 0.0f});
        g->penetration = 0.05f;
        g->stepSystem();
        const float ratio = g->lastFrictionForce / g->lastNormalForce;
        const float expected = i == 2 ? 0.75f : 0.05f;
        EXPECT_NEAR(ratio, expected, 0.02f) << (i == 2 ? "right" : "left");
    }
    // With the brakes on both sides brake.
    a->flight().flags |= kFlightWheelBrakes;
    a->flight().controls[2] = 0.0f;
    LandingGearSystem* left = gear(a, 1);
    pressGear(a, left, 0.05f, 0.05f);
    a->body.setBodyVelocity(Vec3{0.0f, 5.0f, 0.0f});
    left->penetration = 0.05f;
    left->stepSystem();
    EXPECT_NEAR(left->lastFrictionForce / left->lastNormalForce, 0.75f, 0.02f);
}

TEST_F(GearTest, ThePlayersGearCollapsesUnderTooMuchLoadOrOnWater) {
    // MaxLoadFactor 4 (stored 6): at landing option 2 the limit is 9 g, at option 1 18 g.
    const struct {
        int landing;
        float g;
        bool water;
        bool collapses;
    } cases[] = {
        {2, 4.0f, false, false}, {2, 10.0f, false, true}, {1, 10.0f, false, false},
        {1, 19.0f, false, true}, {2, 1.0f, true, true},   {1, 1.0f, true, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message()
                     << "landing " << t.landing << ", " << t.g << " g" << (t.water ? " on water" : ""));
        begin(t.landing);
        terrain.water = [&](double, double) { return t.water ? 1 : 0; };
        Aircraft* a = standing();
        playerControl(a);
        LandingGearSystem* left = gear(a, 1);
        const float k = left->record()->springConstant * (t.water ? 1.0f / 3.0f : 1.0f);
        const float depth = t.g * 1200.0f * 9.81f / k;
        pressGear(a, left, depth, depth);
        EXPECT_EQ(left->active == 0, t.collapses);
        for (GameObject* o : aircraft) o->destroyObject();
        aircraft.clear();
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        started = false;
        opt.ini.reset();
    }
}

TEST_F(GearTest, TheLandingLightIsDarkWhileTheGearTravels) {
    begin();
    Aircraft* a = standing();
    LightSystem* light = systemsOf<LightSystem>(a, kSystemLight)[0];
    uint32_t& flags = a->flight().flags;
    const struct {
        uint32_t bits;
        int32_t state;
    } cases[] = {
        {kFlightLightsSteady | kFlightGearDown, 2},
        {kFlightLightsSteady | kFlightGearDown | kFlightGearInTransit, 0},
        {kFlightLightsSteady, 0},
        {kFlightGearDown, 0},
    };
    for (const auto& t : cases) {
        flags =
            (flags & ~static_cast<uint32_t>(kFlightLightsSteady | kFlightGearDown | kFlightGearInTransit)) |
            t.bits;
        light->updateSystem();
        EXPECT_EQ(light->lightState, t.state) << std::hex << t.bits;
    }
}

// A lit light's glow grows with the camera's distance between the settings' limits, is dimmer in
// daylight, and fills the type's batch only while it has room; the type's point light is placed
// only near the camera.
TEST_F(GearTest, ALitLightGlowsAndLightsTheSceneNearTheCamera) {
    gfx.makeLights = gfx.makeMeshes = true;
    begin();
    auto& settings = const_cast<AircraftLightSettings&>(aircraftSettings().light);
    settings.lightDistFactor = 0.01f;
    settings.minLightFactor = 0.5f;
    settings.maxLightFactor = 4.0f;
    settings.maxLightSrcDist = 100.0f;
    AircraftModuleValues& m = aircraftModule();
    ASSERT_NE(m.flameBatch, nullptr);
    ASSERT_NE(m.light, nullptr);
    ASSERT_EQ(m.flameQuads, 2);
    testkit::FixedCamera camera;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    camera.cameraSetOrientation(identity);
    m.camera = &camera;
    Aircraft* a = standing();
    a->flight().flags |= kFlightLightsSteady;
    run(a, 1);
    LightSystem* light = systemsOf<LightSystem>(a, kSystemLight)[0];
    ASSERT_EQ(light->lightState, 2);
    RenderMesh* mesh = nullptr;
    m.flameBatch->meshGetRecord(&mesh);
    ASSERT_NE(mesh, nullptr);
    struct Case {
        float distance;
        float lightFactor;
        float halfSize;
        size_t lights;  // point lights placed
    };
    for (const Case& c : {Case{0.0f, 1.0f, 2.0f, 1}, Case{50.0f, 1.0f, 3.0f, 1}, Case{1000.0f, 1.0f, 4.0f, 0},
                          Case{50.0f, 0.5f, 1.5f, 1}, Case{0.0f, 0.1f, 0.2f, 1}}) {
        SCOPED_TRACE(c.distance);
        m.flameDrawn = 0;
        mesh->primitiveCount = 0;
        m.lightFactor = c.lightFactor;
        a->state.cameraDistanceSquared = c.distance * c.distance;
        a->state.cameraOffset = Vec3{0.0f, 0.0f, 0.0f};
        gfx.lightsAdded.clear();
        light->renderSystem();
        ASSERT_EQ(m.flameDrawn, 1);
        EXPECT_EQ(mesh->primitiveCount, 2);
        const float* v = static_cast<const float*>(mesh->vertices);
        // Corner 0 at the light's position (0, 2, -0.5) less the half-size along x, plus it along z.
        EXPECT_NEAR(v[0], -c.halfSize, 1e-4f);
        EXPECT_NEAR(v[1], 2.0f, 1e-4f);
        EXPECT_NEAR(v[2], -0.5f + c.halfSize, 1e-4f);
        EXPECT_EQ(v[3], 1.0f);
        EXPECT_EQ(v[6], 1.0f);
        ASSERT_EQ(gfx.lightsAdded.size(), c.lights);
    }
    // A full batch takes no more glow.
    m.flameDrawn = m.flameQuads;
    light->renderSystem();
    EXPECT_EQ(m.flameDrawn, m.flameQuads);
    // A light that is off glows not.
    m.flameDrawn = 0;
    light->lightState = 0;
    light->renderSystem();
    EXPECT_EQ(m.flameDrawn, 0);
    m.camera = nullptr;
}

// The hit filter of the player's aircraft over 10,000 scripted draws: a chance of p % succeeds on a
// draw of at most p of 100 (26 in 100 at EnemySkill 0; 51, or else 26, at 1); a network game's
// aircraft and an AI aircraft take every hit.
TEST_F(GearTest, TheHitFilterLetsAShareOfThePlayersHitsThrough) {
    begin();
    testkit::ScriptedRnd rnd;
    uint32_t x = 12345;
    for (int i = 0; i < 30000; ++i) {
        x = x * 1664525u + 1013904223u;
        rnd.script.push_back(static_cast<float>(x >> 8) / 16777216.0f);
    }
    RndInterface* previous = moduleGlobals().rnd;
    moduleGlobals().rnd = &rnd;
    Aircraft* a = standing();
    playerControl(a);
    struct Case {
        int skill;
        bool network;
        bool player;
        double share;
    };
    for (const Case& c : {Case{0, false, true, 0.26}, Case{1, false, true, 0.51 + 0.49 * 0.26},
                          Case{2, false, true, 1.0}, Case{0, true, true, 1.0}, Case{0, false, false, 1.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "skill " << c.skill << (c.network ? " network" : "") << (c.player ? "" : " AI"));
        aircraftModule().options.enemySkill = c.skill;
        const ObjectFlags net = objectModuleState().status.netObject;
        a->setObjectFlags(c.network ? a->getObjectFlags() | net : a->getObjectFlags() & ~net);
        if (c.player)
            a->state.stateBits |= kStatePlayerControl;
        else
            a->state.stateBits &= ~static_cast<uint32_t>(kStatePlayerControl);
        int counted = 0;
        for (int i = 0; i < 10000; ++i) counted += a->hitCounts() ? 1 : 0;
        EXPECT_NEAR(counted / 10000.0, c.share, 0.01);
    }
    // A filtered hit does no damage but the attacker is recorded; the aircraft's own hit names none.
    aircraftModule().options.enemySkill = 0;
    a->setObjectFlags(a->getObjectFlags() & ~objectModuleState().status.netObject);
    a->state.stateBits |= kStatePlayerControl;
    rnd.script.assign({0.99f});
    a->applyHitDamage(Vec3{0, 0, 0}, Vec3{0, 10, 0}, 1000.0f, 77, 3);
    EXPECT_EQ(a->state.damageState, 0);
    EXPECT_EQ(a->attacker, 77);
    EXPECT_EQ(a->attackerWeapon, 3);
    rnd.script.assign({0.0f});
    a->applyHitDamage(Vec3{0, 0, 0}, Vec3{0, 10, 0}, 1.0f, a->getObjectID(), 3);
    EXPECT_GE(a->state.damageState, 1);
    EXPECT_EQ(a->attacker, kNoObject);
    moduleGlobals().rnd = previous;
}

// A destroyed leg breaks off as a debris piece with the effects detail on and the aircraft seen; else
// its node is hidden.
TEST_F(GearTest, ADestroyedLegBreaksOffAsDebrisWhenSeen) {
    begin();
    struct Case {
        int detail;
        bool drawn;
        bool legPiece;
    };
    for (const Case& c :
         {Case{1, true, true}, Case{2, true, true}, Case{0, true, false}, Case{2, false, false}}) {
        SCOPED_TRACE(testing::Message() << "detail " << c.detail << (c.drawn ? " seen" : " unseen"));
        Aircraft* a = standing();
        aircraftModule().options.effectsDetail = c.detail;
        if (c.drawn)
            a->state.stateBits |= kStateDrawn;
        else
            a->state.stateBits &= ~static_cast<uint32_t>(kStateDrawn);
        auto* instance = static_cast<testkit::RecordingModel*>(a->state.model);
        ASSERT_NE(instance, nullptr);
        LandingGearSystem* leg = gear(a, 0);
        const int32_t legNode = leg->record()->modelNodeIndex;
        ASSERT_NE(legNode, -1);
        leg->destroySystem(1, 0);
        auto cut = [&](int32_t node) {
            return std::find(instance->detached.begin(), instance->detached.end(), node) !=
                   instance->detached.end();
        };
        EXPECT_EQ(cut(legNode), c.legPiece);
        if (!c.legPiece) {
            EXPECT_EQ(instance->nodes[static_cast<size_t>(legNode)].visible, 0);
        }
        EXPECT_EQ(leg->isActive(), 0);
    }
}

// A ship: its motion, its collision part and a deck that carries what lies over it (when `deck`).
class Ship final : public GameObject,
                   public testkit::StoredMotion,
                   public testkit::RadiusCollision,
                   public HeightProviderPart {
public:
    int getInterface(int32_t kind, void** out) override {
        switch (kind) {
        case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
        case kInterfaceCollision: *out = static_cast<CollisionPart*>(this); return 1;
        case kInterfaceHeightProvider: *out = static_cast<HeightProviderPart*>(this); return 1;
        default: return GameObject::getInterface(kind, out);
        }
    }
    int isActive() override { return 1; }
    int isOverDeck(double, double) override { return deck ? 1 : 0; }
    float getDeckHeight() override { return 0.0f; }
    void getDeckNormal(float[3]) override {}
    float getDeckValue() override { return 0.0f; }
    bool deck = true;
};

// A ship running into the aircraft it carries does nothing; one it does not carry damages it and
// becomes its attacker.
TEST_F(GearTest, ACollisionWithTheShipStoodOnDoesNothing) {
    begin();
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "on its deck" : "beside it");
        Ship ship;
        ship.deck = carried;
        obj.add(900, &ship);
        Aircraft* a = standing();
        a->setKiller(Vec3{0.0f, 5.0f, 0.0f}, 900);
        EXPECT_EQ(a->state.stateBits & kStateKilled, 0u);
        EXPECT_EQ(a->state.damageState >= 1, !carried);
        EXPECT_EQ(a->attacker, carried ? kNoObject : 900);
        obj.objects.erase(900);
    }
}

TEST_F(GearTest, TheHookCatchesTheDecksWireAndTheAircraftStops) {
    begin();
    WireDeck deck;
    wld.heightProvider = &deck;
    wld.overProvider = [](double, double) { return 1; };
    Aircraft* a = standing();
    a->flight().flags &= ~static_cast<uint32_t>(kFlightWheelBrakes);
    a->flight().flags |= kFlightHookDown;
    a->body.position.y = -30.0;  // 30 m short of the wire
    a->body.setBodyVelocity(Vec3{0.0f, 30.0f, 0.0f});
    ArresterHookSystem* hook = systemsOf<ArresterHookSystem>(a, kSystemArresterHook)[0];
    int steps = 0;
    while (hook->caughtWire == -1 && steps < 150) {
        a->update(kFrame30Hz);
        ++steps;
    }
    ASSERT_EQ(hook->caughtWire, 3) << "caught after " << steps << " steps";
    EXPECT_GT(deck.requests, 0);
    run(a, 300);
    EXPECT_LT(std::fabs(a->body.bodyVelocity.y), 1.0f) << "stopped by the wire";
}

// A moving deck under the wheels: a height provider whose motion part gives its velocity.
class MovingDeck final : public GameObject, public testkit::StoredMotion {
public:
    int getInterface(int32_t kind, void** out) override {
        if (kind == kInterfaceMotionState) {
            *out = static_cast<MotionState*>(this);
            return 1;
        }
        return GameObject::getInterface(kind, out);
    }
    int isActive() override { return 1; }
};

TEST_F(GearTest, BrakedWheelsOnAMovingDeckMoveWithIt) {
    begin();
    MovingDeck deck;
    wld.heightProvider = &deck;
    wld.overProvider = [](double, double) { return 1; };
    // The deck steams north at 8 m/s: braked wheels carry the aircraft along; on a deck that stands
    // still the brakes stop it.
    for (const float deckSpeed : {8.0f, 0.0f}) {
        SCOPED_TRACE(deckSpeed);
        deck.velocity = Vec3{0.0f, deckSpeed, 0.0f};
        Aircraft* a = standing();
        ASSERT_NE(a->flight().flags & kFlightWheelBrakes, 0u);
        a->body.setBodyVelocity(Vec3{0.0f, 8.0f, 0.0f});
        run(a, 90);
        EXPECT_EQ(a->flight().wheelContacts, 3);
        EXPECT_NEAR(a->body.worldVelocity.y, deckSpeed, 0.5f);
    }
}

TEST_F(GearTest, TheAirframeOnTheGround) {
    // A belly landing on water kills with one splash; on land at more than twice MaxG (8) it kills;
    // a shallow one on land wrecks the Jet's airframe (killed when it touches again); a wreck that
    // touches is killed. An aircraft that touched whole has crashed: reported once, in the step, with
    // where it came down. A wreck destroyed in the air did not crash (its loss is its killer's kill),
    // nor did an aircraft already blown up (killed before it touched). (Standing on the gear and the
    // player laid level are no crash either: the tests of those.)
    const struct {
        const char* name;
        bool water;
        float depth;
        int damage;
        bool killedBefore;
        bool killed;
        int splashes;
        size_t crashes;
    } cases[] = {
        {"water", true, 0.2f, kDamageNone, false, true, 1, 1},
        {"land, deep", false, 3.0f, kDamageNone, false, true, 0, 1},
        {"land, shallow: wrecked", false, 0.2f, kDamageNone, false, false, 0, 1},
        {"a heavily damaged one on land", false, 0.2f, kDamageDisabled, false, false, 0, 1},
        {"a wreck on land", false, 0.01f, kDamageDestroyed, false, true, 0, 0},
        {"a wreck in the water", true, 0.2f, kDamageDestroyed, false, true, 1, 0},
        {"blown up over the water", true, 0.2f, kDamageNone, true, true, 1, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        begin(1, 1);
        pts.effectTypes = {"Smoke", "Fire", "Splash"};
        aircraftModule().effects.waterSplash = 2;
        pts.starts.clear();
        msn.events.clear();
        terrain.water = [&](double, double) { return t.water ? 1 : 0; };
        Aircraft* a = make(airborne(2.0, 30.0f));  // in the air: the gear starts up
        ASSERT_EQ(gear(a, 0)->deployment, 0.0f);
        a->body.position.z = 0.5 - t.depth;  // the body's collision point 0.5 under the centre
        a->body.setBodyVelocity(Vec3{0.0f, 30.0f, 0.0f});
        a->state.damageState = t.damage;
        if (t.killedBefore) a->state.stateBits |= kStateKilled;
        a->updateFlightState();
        const double x = a->body.position.x, y = a->body.position.y;
        a->update(kFrame30Hz);
        EXPECT_EQ(a->state.damageState == kDamageRemoved, t.killed) << "a kill explodes at once";
        int splashes = 0;
        for (const auto& start : pts.starts) splashes += start.effect && start.type == 2 ? 1 : 0;
        EXPECT_EQ(splashes, t.splashes);
        EXPECT_EQ(crashes(msn).size(), t.crashes) << "reported in the step of the crash";
        a->update(kFrame30Hz);  // a wreck that still touches is killed now
        EXPECT_EQ(a->state.damageState, kDamageRemoved);
        const std::vector<MissionEvent> crashed = crashes(msn);
        ASSERT_EQ(crashed.size(), t.crashes) << "once";
        if (!crashed.empty()) {
            EXPECT_EQ(crashed[0].object, a->getObjectID());
            EXPECT_EQ(crashed[0].other, -1);
            EXPECT_EQ(crashed[0].count, 1);
            EXPECT_NEAR(crashed[0].position[0], x, 1e-6);
            EXPECT_NEAR(crashed[0].position[1], y, 1e-6);
        }
        for (GameObject* o : aircraft) o->destroyObject();
        aircraft.clear();
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        started = false;
        opt.ini.reset();
    }
}

TEST_F(GearTest, WithCollisionsOffThePlayerIsLaidLevel) {
    begin(1, 0);
    Aircraft* a = make(airborne(2.0, 30.0f));
    playerControl(a);
    a->body.setAngles(Vec3{0.0f, 0.0f, 0.3f});
    a->body.angularVelocity = Vec3{0.5f, 0.0f, 0.0f};
    a->body.position.z = 0.3;
    a->updateFlightState();
    a->update(kFrame30Hz);
    EXPECT_EQ(a->state.stateBits & kStateKilled, 0u);
    EXPECT_NEAR(a->body.orientation.up.z, 1.0f, 1e-3f) << "level on the ground";
    EXPECT_TRUE(crashes(msn).empty());
}

TEST_F(GearTest, ControlEventsSwitchTheGearBrakesHookAndLights) {
    begin();
    Aircraft* a = standing();
    uint32_t& flags = a->flight().flags;
    const uint32_t before = flags;
    // Indices that are not the gear's do nothing here.
    for (int32_t index : {11, 62, 69, 70, 1000, -1}) EXPECT_EQ(handleGearControlEvent(*a, index), 0) << index;
    EXPECT_EQ(flags, before);
    ASSERT_NE(flags & kFlightGearDown, 0u);
    a->onControlEvent(kEventHook);
    EXPECT_NE(flags & kFlightHookDown, 0u);
    // The brakes toggle with the wheels on the ground, not in the air.
    ASSERT_NE(flags & kFlightWheelBrakes, 0u);
    a->onControlEvent(kEventWheelBrakes);
    EXPECT_EQ(flags & kFlightWheelBrakes, 0u);
    a->flight().wheelContacts = 0;
    a->onControlEvent(kEventWheelBrakes);
    EXPECT_EQ(flags & kFlightWheelBrakes, 0u);
    // Off its wheels the gear comes up.
    a->onControlEvent(kEventGear);
    EXPECT_EQ(flags & kFlightGearDown, 0u);
    // The lights cycle: off, steady (the Jet's light cannot flash), off.
    a->onControlEvent(kEventLights);
    EXPECT_NE(flags & kFlightLightsSteady, 0u);
    a->onControlEvent(kEventLights);
    EXPECT_EQ(flags & (kFlightLightsSteady | kFlightLightsFlashing), 0u);
    // The AI's orders: gear down when up, brakes on when off; twice is once.
    int32_t result = -1;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(handleGearOrder(*a, 15, &result), 1);
        a->flight().wheelContacts = 3;
        EXPECT_EQ(handleGearOrder(*a, 25, &result), 1);
    }
    EXPECT_NE(flags & kFlightGearDown, 0u);
    EXPECT_NE(flags & kFlightWheelBrakes, 0u);
    EXPECT_EQ(handleGearOrder(*a, 18, &result), 0);
    // The same orders reach the gear through the aircraft's order part, as the AI pilot sends them.
    void* part = nullptr;
    ASSERT_NE(a->getInterface(kInterfaceAIOrder, &part), 0);
    auto* orders = static_cast<AIOrderPart*>(part);
    orders->executeCommand(26, -1, nullptr);
    EXPECT_EQ(flags & kFlightWheelBrakes, 0u) << "brakes off";
    a->flight().wheelContacts = 0;
    orders->executeCommand(16, -1, nullptr);
    EXPECT_EQ(flags & kFlightGearDown, 0u) << "gear up";
    orders->executeCommand(70, -1, nullptr);
    EXPECT_NE(flags & kFlightHookDown, 0u) << "hook down";
}

// The switches with the player's messages (text n is "Message n").
class GearSwitchTest : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        im.registered["TXT"] = static_cast<TxtInterface*>(&txt);
        for (int n = 8; n <= 38; ++n) txt.texts[n] = "Message " + std::to_string(n);
    }
    // The player's Jet standing (gear down, brakes on, three wheels on the ground).
    Aircraft* players() {
        begin();
        Aircraft* a = standing();
        if (a != nullptr) playerControl(a);
        return a;
    }
    std::vector<std::string> takeMessages() {
        std::vector<std::string> out = msg.texts();
        msg.messages.clear();
        return out;
    }
    AIOrderPart* orders(Aircraft* a) {
        void* part = nullptr;
        return a->getInterface(kInterfaceAIOrder, &part) != 0 ? static_cast<AIOrderPart*>(part) : nullptr;
    }
    testkit::TableTxt txt;
};

TEST_F(GearSwitchTest, TheGearRefusesToComeDownTooFastAndToMoveOnItsWheels) {
    Aircraft* a = players();
    ASSERT_NE(a, nullptr);
    FlightState& f = a->flight();
    // The Jet's legs deploy up to 80 m/s. A control event explains a refusal; the AI's order (15 down,
    // 16 up) gets the result alone.
    struct Case {
        bool down;
        float speed;
        int16_t wheels;
        bool event;
        int32_t result;
        const char* message;
    };
    const Case cases[] = {
        {false, 60.0f, 0, true, 1, "Message 8"},    // lowered
        {false, 80.0f, 0, false, 1, ""},            // at the limit
        {false, 100.0f, 0, true, 0, "Message 10"},  // too fast
        {false, 100.0f, 0, false, 0, ""},
        {true, 250.0f, 0, true, 1, "Message 9"},  // raised at any speed, the brakes let go
        {true, 0.0f, 3, true, 0, "Message 11"},   // weight on the wheels
        {true, 0.0f, 1, false, 0, ""},
        {false, 0.0f, 2, true, 0, "Message 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.down ? "down" : "up") << " at " << c.speed << " m/s on "
                                        << c.wheels << (c.event ? " wheels, event" : " wheels, order"));
        f.flags = c.down ? f.flags | kFlightGearDown : f.flags & ~static_cast<uint32_t>(kFlightGearDown);
        f.flags |= kFlightWheelBrakes;
        f.equivalentAirspeed = c.speed;
        f.wheelContacts = c.wheels;
        a->state.sounds[7].request = 0;
        int32_t result;
        if (c.event) {
            const ControlEventScope scope;
            result = toggleGear(*a);
        } else {
            result = orders(a)->executeCommand(c.down ? 16 : 15, -1, nullptr);
        }
        EXPECT_EQ(result, c.result);
        const bool moved = c.result == 1;
        EXPECT_EQ((f.flags & kFlightGearDown) != 0, c.down != moved);
        EXPECT_EQ((f.flags & kFlightWheelBrakes) != 0, !(moved && c.down)) << "raising releases the brakes";
        EXPECT_EQ(a->state.sounds[7].request, moved ? 2 : 0);
        const std::vector<std::string> said = takeMessages();
        if (c.message[0] == '\0' && moved)
            EXPECT_EQ(said, std::vector<std::string>{"Message 8"});
        else if (c.message[0] == '\0')
            EXPECT_TRUE(said.empty());
        else
            EXPECT_EQ(said, std::vector<std::string>{c.message});
    }
    // A type whose gear does not retract has no switch.
    const_cast<AircraftTypeRecord*>(a->type())->systemFlags &= ~static_cast<uint32_t>(kTypeRetractableGear);
    f.wheelContacts = 0;
    EXPECT_EQ(toggleGear(*a), 0);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(GearSwitchTest, AFixedHookStaysDownAndTheBrakesNeedAWheelOnTheGround) {
    Aircraft* a = players();
    ASSERT_NE(a, nullptr);
    FlightState& f = a->flight();
    auto* type = const_cast<AircraftTypeRecord*>(a->type());
    // The hook: down, up when it retracts; a fixed one stays down. 1 each time.
    EXPECT_EQ(toggleHook(*a), 1);
    EXPECT_EQ(toggleHook(*a), 1);
    EXPECT_EQ(f.flags & kFlightHookDown, 0u);
    type->systemFlags &= ~static_cast<uint32_t>(kTypeRetractableHook);
    EXPECT_EQ(toggleHook(*a), 1);
    EXPECT_EQ(toggleHook(*a), 1);
    EXPECT_NE(f.flags & kFlightHookDown, 0u);
    EXPECT_EQ(takeMessages(),
              (std::vector<std::string>{"Message 36", "Message 37", "Message 36", "Message 38"}));
    type->systemFlags &= ~static_cast<uint32_t>(kTypeHasHook);
    EXPECT_EQ(toggleHook(*a), 0);
    // The brakes: off and on with a wheel down; in the air refused, said only for a control event.
    EXPECT_EQ(toggleBrakes(*a), 1);
    EXPECT_EQ(toggleBrakes(*a), 1);
    EXPECT_NE(f.flags & kFlightWheelBrakes, 0u);
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Message 16", "Message 15"}));
    f.wheelContacts = 0;
    EXPECT_EQ(orders(a)->executeCommand(26, -1, nullptr), 0);
    EXPECT_TRUE(takeMessages().empty());
    a->handleControlEvent(kEventWheelBrakes);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Message 14"});
    EXPECT_NE(f.flags & kFlightWheelBrakes, 0u);
    // On the ground without braked wheels nor the gear down there is nothing to brake.
    f.wheelContacts = 3;
    type->systemFlags &= ~static_cast<uint32_t>(kTypeGearBrakes);
    f.flags &= ~static_cast<uint32_t>(kFlightGearDown);
    EXPECT_EQ(toggleBrakes(*a), 0);
    EXPECT_TRUE(takeMessages().empty());
}

// A carrier's deck that writes down what the aircraft tell it and answers 1.
class LaunchDeck final : public GameObject, public testkit::IdleOrderPart {
public:
    int getInterface(int32_t kind, void** out) override {
        if (kind == kInterfaceAIOrder && answers) {
            *out = static_cast<AIOrderPart*>(this);
            return 1;
        }
        return GameObject::getInterface(kind, out);
    }
    int isActive() override { return 1; }
    int32_t executeCommand(int32_t code, int32_t a, void* argument) override {
        const auto* r = static_cast<const CarrierCommandRecord*>(argument);
        calls.push_back({code, a, r != nullptr ? r->id : -99, r != nullptr ? r->launchCommand : -99});
        return 1;
    }
    struct Call {
        int32_t code, aircraft, catapult, mode;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    bool answers = true;
};

TEST_F(GearSwitchTest, OnTheCatapultTheBrakesLaunchThePlayersAircraft) {
    begin();
    LaunchDeck deck;
    AircraftRecord r = airborne(0.0, 0.0f);
    r.onGround = 1;
    r.carrier = &deck;
    r.catapultIndex = 2;
    Aircraft* a = make(r);
    ASSERT_NE(a, nullptr);
    const int32_t id = a->getObjectID();
    FlightState& f = a->flight();
    // Made on its catapult: held by its brakes while the carrier readies the catapult.
    ASSERT_NE(f.flags & kFlightCatapultPending, 0u);
    EXPECT_EQ(deck.calls, (std::vector<LaunchDeck::Call>{{kCarrierLaunch, id, 2, kLaunchPrepare}}));
    // An AI aircraft letting its brakes go is not launched by it; nothing comes of the brakes while
    // they are off.
    EXPECT_EQ(orders(a)->executeCommand(26, -1, nullptr), 0);
    EXPECT_EQ(f.flags & kFlightWheelBrakes, 0u);
    EXPECT_EQ(orders(a)->executeCommand(25, -1, nullptr), 0);
    EXPECT_EQ(f.flags & kFlightWheelBrakes, 0u);
    EXPECT_EQ(deck.calls.size(), 1u);
    // The player lets them go: the launch at once, the result still 0.
    f.flags |= kFlightWheelBrakes;
    playerControl(a);
    EXPECT_EQ(toggleBrakes(*a), 0);
    EXPECT_EQ(f.flags & kFlightWheelBrakes, 0u);
    EXPECT_EQ(deck.calls.back(), (LaunchDeck::Call{kCarrierLaunch, id, 2, kLaunchAtOnce}));
    EXPECT_EQ(orders(a)->executeCommand(58, -1, nullptr), 37) << "the pilot waits for the catapult";
    EXPECT_TRUE(takeMessages().empty());
    // A carrier that takes no orders hears nothing.
    deck.answers = false;
    EXPECT_EQ(a->notifyCarrier(kLaunchAtOnce), 0);
    EXPECT_EQ(deck.calls.size(), 2u);
}

TEST_F(GearSwitchTest, TheCatapultOrderPlacesTheAircraftAndReadiesTheCatapult) {
    begin();
    LaunchDeck deck;
    for (const int32_t catapult : {3, -1}) {
        SCOPED_TRACE(catapult);
        deck.calls.clear();
        AircraftRecord r = airborne(0.0, 0.0f);
        r.onGround = 1;
        r.carrier = &deck;
        r.catapultIndex = catapult;
        Aircraft* a = make(r);
        ASSERT_NE(a, nullptr);
        FlightState& f = a->flight();
        f.flags &= ~static_cast<uint32_t>(kFlightOnCarrier | kFlightCatapultPending);
        deck.calls.clear();
        // Without a position nothing is done.
        EXPECT_EQ(orders(a)->executeCommand(72, -1, nullptr), 0);
        EXPECT_EQ(f.flags & (kFlightOnCarrier | kFlightCatapultPending), 0u);
        double at[3] = {120.0, -340.0, 25.0};
        const double z = a->body.position.z;
        EXPECT_EQ(orders(a)->executeCommand(72, -1, at), 0) << "the pilot's answer";
        EXPECT_EQ(a->body.position.x, 120.0);
        EXPECT_EQ(a->body.position.y, -340.0);
        EXPECT_EQ(a->body.position.z, z);
        EXPECT_NE(f.flags & kFlightOnCarrier, 0u);
        EXPECT_EQ((f.flags & kFlightCatapultPending) != 0, catapult >= 0);
        if (catapult >= 0)
            EXPECT_EQ(deck.calls, (std::vector<LaunchDeck::Call>{
                                      {kCarrierLaunch, a->getObjectID(), catapult, kLaunchPrepare}}));
        else
            EXPECT_TRUE(deck.calls.empty());
    }
}

TEST_F(GearTest, ACastoringWheelAtRestKeepsItsAngle) {
    std::string data = jetWithGear();
    const std::string steer = "Steerable=TRUE\nMaxSteeringAngle=60\nInputName=RUDDER\nControlRate=100\n";
    data.replace(data.find(steer), steer.size(), "CastoringWheel=TRUE\n");
    start(options(1, 1), data, mainText(), kCollision);
    Aircraft* a = standing();
    LandingGearSystem* nose = gear(a, 0);
    nose->steerAngle = 0.4f;
    pressGear(a, nose, 0.05f, 0.05f);
    EXPECT_FLOAT_EQ(nose->steerAngle, 0.4f) << "no motion along the ground: the angle stays";
    EXPECT_TRUE(std::isfinite(nose->lastNormalForce));
    // Rolling to the right the wheel trails the motion; backwards it turns around.
    a->body.setBodyVelocity(Vec3{3.0f, 3.0f, 0.0f});
    nose->penetration = 0.05f;
    nose->stepSystem();
    EXPECT_NEAR(nose->steerAngle, 0.7853982f, 1e-3f);
}

}  // namespace
}  // namespace planetest
