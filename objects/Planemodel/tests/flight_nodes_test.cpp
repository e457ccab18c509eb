// The nodes, models and gun types an aircraft type's systems name, looked up once per flight on the
// armament tests' Jet with a recording model and figures: the pylons and the launch rail (hidden on
// the type's model, shown on an aircraft only with a load, the pylon then weighing), the hook, a
// flashing light, the pilot's figure, head and seat and the canopy, the gunner's turret nodes, the
// guns' types and their firing sound's range, the flexible gun's turret measured on the model; and
// the figures given back at the flight's end. The crew's figures in the aircraft, the pilot's looks
// and the canopy blown off at an ejection; the turret gun's muzzle as the turret turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "objects/Planemodel/gear/gear_systems.h"
#include "objects/Planemodel/tests/armament_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"

namespace planetest {
namespace {

constexpr int kPylonL = 0, kPylonR = 1, kRailL = 2, kHookNode = 3, kBeaconNode = 4, kCanopy = 5, kYaw = 6,
              kPitch = 7;

// The armed Jet (its centre of gravity 0.5 m ahead of the model's origin) with named pylons and a
// rail, a hook, a flashing light, a pilot with a figure and seat of their own, a gunner whose turret
// turns at its yaw and pitch nodes, and the gunner's flexible gun.
std::string noddedJet() {
    std::string d = armedJetData();
    auto after = [&d](const std::string& at, const std::string& text) {
        d.replace(d.find(at), at.size(), at + text);
    };
    after("EmptyMass=1000\n", "CGPosition=0,0.5,0\n");
    after(
        "SystemName[007]=Bay\n",
        "SystemName[008]=Hook\nSystemName[009]=Beacon\nSystemName[010]=FrontSeat\nSystemName[011]=RearSeat\n"
        "SystemName[012]=TurretGun\n");
    after("[Pylon1]\nSystemType=WEAPON_STATION\n",
          "ModelNodeName=PylonL\nLaunchRailNodeName=RailL\nLaunchRailHeight=0.1\nPylonMass=40\n");
    after("[Pylon2]\nSystemType=WEAPON_STATION\n", "ModelNodeName=PylonR\nPylonMass=40\n");
    return d +
           "[Hook]\nSystemType=ARRESTER_HOOK\nModelNodeName=HookArm\nMaxDeflection=60\nDeployTime=1\n"
           "AttachmentPosition=0,-2,0\n"
           "[Beacon]\nSystemType=LIGHT\nPosition=0,-2,1\nCanFlash=TRUE\nFlashTime=0.5\nLightNodeName=Beacon\n"
           "[FrontSeat]\nSystemType=PILOT_COCKPIT\nSeatID=1\nShowPilot=TRUE\nPilotModelName=Pilot\n"
           "PilotHeadNodeName=Head\nSeatModelName=Seat\nCanopyNodeName=Canopy\nPosition=0,1,0.8\n"
           "[RearSeat]\nSystemType=GUNNER_STATION\nSeatID=2\nGunnerID=1\nYawModelNodeName=TurretYaw\n"
           "PitchModelNodeName=TurretPitch\nGunRange=800\nMaxPitch=60\nMinPitch=-10\n"
           "[TurretGun]\nSystemType=FLEXIBLE_GUN\nGunnerID=1\nGunTypeName=Gun12\nMaxAmmo=100\n"
           "MuzzlePosition=0,-0.2,1.5\n";
}

class FlightNodesTest : public ArmamentTest {
protected:
    void SetUp() override {
        ArmamentTest::SetUp();
        const struct {
            const char* name;
            double at[3];
        } nodes[] = {{"PylonL", {-2, 0.5, -0.5}}, {"PylonR", {2, 0.5, -0.5}},    {"RailL", {-2, 0.5, -0.6}},
                     {"HookArm", {0, -1.5, 0}},   {"Beacon", {0, -1.5, 1}},      {"Canopy", {0, 1.5, 0.8}},
                     {"TurretYaw", {0, 0, 1}},    {"TurretPitch", {0, 0.1, 1.2}}};
        for (const auto& n : nodes) {
            testkit::RecordingModel::Node node;
            node.name = n.name;
            for (int k = 0; k < 3; ++k) node.worldPosition[k] = n.at[k];
            model->nodes.push_back(node);
        }
        gfx.modelNames = {"Jet", "Pilot", "Seat"};
        gfx.models = {model.get(), &pilotFigure, &seat};
        GunRecord& cannon = guns.at(0);
        std::snprintf(cannon.firingSound, sizeof cannon.firingSound, "Bang");
        guns.add("Gun12", kRoundType, 41);
        snd.types.push_back("Bang");
        snd.ranges[2] = 900.0f;
        write("Types/Jet/Pit.ini", "[CockpitSeat001]\nPosition=0,1,0.8\n[CockpitSeat002]\nPosition=0,0,1\n");
        begin("[GameplayOptions]\nFlightModel=1\n", noddedJet(), mainText("CockpitDataFile=Pit.ini\n"),
              "[PilotHeadMovement]\nPilotPitchUpLimit=60\nPilotPitchDownLimit=-30\nPilotYawLimit=120\n"
              "PilotPanYawRate=90\nPilotPanPitchRate=60\nPilotCheckRate=3\nPilotLookTurnAngle=10\n");
    }
    template <typename T>
    T* only(Aircraft* a, int32_t type) {
        std::vector<T*> all = systems<T>(a, type);
        return all.empty() ? nullptr : all.front();
    }
    // The Jet's record with its resources loaded for the flight.
    const AircraftTypeRecord* loaded() {
        int32_t index = 0;
        aircraftModuleType().typeList().loadTypeRequest(&index, 0, nullptr);
        return aircraftModuleType().typeList().record(0);
    }
    template <typename T>
    const T* recordOf(const AircraftTypeRecord* type, int32_t systemType) {
        for (const AircraftComponentData* c = type->components.begin(); c != type->components.end(); ++c)
            for (int32_t i = 0; i < c->systems.count(); ++i)
                if (auto* s = static_cast<const SystemData*>(c->systems.item(i)); s->systemType == systemType)
                    return static_cast<const T*>(s);
        return nullptr;
    }

    testkit::RecordingModel pilotFigure{{"Body", "Head"}};
    testkit::RecordingModel seat{{"Frame"}};
};

TEST_F(FlightNodesTest, TheTypesNodesFiguresAndGunsAreFoundForTheFlight) {
    const AircraftTypeRecord* type = loaded();
    ASSERT_GE(type->modelIndex, 0);
    const auto* left = recordOf<WeaponStationData>(type, kSystemWeaponStation);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->modelNodeIndex, kPylonL);
    EXPECT_EQ(left->launchRailNodeIndex, kRailL);
    EXPECT_EQ(model->nodes[kPylonL].visible, 0) << "pylons and rails hidden on the type's model";
    EXPECT_EQ(model->nodes[kRailL].visible, 0);
    EXPECT_FLOAT_EQ(left->centre.x, -2.0f) << "placed at its node, from the centre of gravity";
    EXPECT_FLOAT_EQ(left->centre.y, 0.0f);
    EXPECT_EQ(recordOf<ArresterHookData>(type, kSystemArresterHook)->modelNodeIndex, kHookNode);
    EXPECT_EQ(recordOf<LightData>(type, kSystemLight)->lightNodeIndex, kBeaconNode);
    const auto* pilot = recordOf<PilotSeatData>(type, kSystemPilotCockpit);
    EXPECT_EQ(pilot->pilotModelIndex, 1);
    EXPECT_EQ(pilot->pilotHeadNodeIndex, 1) << "Head of the figure";
    EXPECT_EQ(pilot->seatModelIndex, 2);
    EXPECT_EQ(pilot->canopyNodeIndex, kCanopy);
    const auto* gunner = recordOf<GunnerStationData>(type, kSystemGunnerStation);
    EXPECT_EQ(gunner->yawNodeIndex, kYaw);
    EXPECT_EQ(gunner->pitchNodeIndex, kPitch);
    EXPECT_EQ(gunner->pilotHeadNodeIndex, -1) << "no figure of its own and no module default";
    // The guns' types, and the cannon's firing sound heard out to 900 m.
    EXPECT_EQ(recordOf<FixedGunData>(type, kSystemFixedGun)->gunTypeIndex, 0);
    const auto* turretGun = recordOf<FlexibleGunData>(type, kSystemFlexibleGun);
    EXPECT_EQ(turretGun->gunTypeIndex, 1);
    EXPECT_FLOAT_EQ(type->maxSoundRangeSquared, 900.0f * 900.0f);
    // The turret: its pivot at the yaw node, the pitch node above it, the muzzle from the pitch node.
    const Vec3 expected[3] = {{0, -0.5f, 1}, {0, 0.1f, 0.2f}, {0, -0.3f, 0.3f}};
    const Vec3 got[3] = {turretGun->turretPivot, turretGun->pitchNodeOffset, turretGun->muzzleFromPivot};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(got[i].z, expected[i].z, 1e-5f) << i;
    }
    // The flight's end gives the figure and the seat back.
    aircraftModuleType().unload();
    started = false;
    aircraftModuleType().detach();
    EXPECT_EQ(gfx.count("gfxLoadModel"), gfx.count("gfxUnloadModel"));
    EXPECT_EQ(gfx.callsOf("gfxUnloadModel 1").size(), 1u);
    EXPECT_EQ(gfx.callsOf("gfxUnloadModel 2").size(), 1u);
}

TEST_F(FlightNodesTest, AnAircraftShowsWhatItCarriesAndTurnsItsNodes) {
    missile->flags |= kWeaponShowsRail;
    Aircraft* a = armed({{{0, 1, -1, 1}}});
    ASSERT_NE(a, nullptr);
    auto* instance = static_cast<testkit::RecordingModel*>(a->state.model);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->nodes[kPylonL].visible, 1) << "the loaded pylon and its rail";
    EXPECT_EQ(instance->nodes[kRailL].visible, 1);
    EXPECT_EQ(instance->nodes[kPylonR].visible, 0) << "an empty pylon stays off";
    EXPECT_TRUE(station(a, 0)->pylonShown);
    EXPECT_FALSE(station(a, 1)->pylonShown);
    EXPECT_NEAR(stores[0]->mountOffset[2], -0.5f - 0.1f - missile->diameter * 0.5f, 1e-5f)
        << "the store hangs below the rail";

    // A flashing light shows its node while lit.
    LightSystem* beacon = only<LightSystem>(a, kSystemLight);
    a->flight().flags |= kFlightLightsFlashing;
    a->state.stepTime = 0.3f;
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        beacon->updateSystem();
        beacon->renderSystem();
        shown.push_back(instance->nodes[kBeaconNode].visible);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 0, 1}));

    // The hook turns its arm down; the turret its nodes.
    ArresterHookSystem* hook = only<ArresterHookSystem>(a, kSystemArresterHook);
    hook->deployment = 0.5f;
    hook->renderSystem();
    EXPECT_NEAR(instance->nodes[kHookNode].turnX, 30.0f * 0.017453292f, 1e-5f);
    GunnerStationSystem* gunner = only<GunnerStationSystem>(a, kSystemGunnerStation);
    gunner->onTarget = 0;
    gunner->turretYaw = 0.4f;
    gunner->turretPitch = 0.2f;
    gunner->renderSystem();
    EXPECT_FLOAT_EQ(instance->nodes[kYaw].turnZ, 0.4f);
    EXPECT_FLOAT_EQ(instance->nodes[kPitch].turnX, 0.2f);
}

// The pilot's figure and seat sit in the aircraft at their places; near the viewer its head turns to
// the look chosen, a side look ending when the head gets there; the player's own seat shows no
// figure from inside. The gunner has no figure of its own and the module none to lend.
TEST_F(FlightNodesTest, ThePilotSitsInTheAircraftAndLooksAbout) {
    Aircraft* a = armed({});
    ASSERT_NE(a, nullptr);
    PilotCockpitSystem* pilot = only<PilotCockpitSystem>(a, kSystemPilotCockpit);
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(pilot->figures.figure, nullptr);
    ASSERT_NE(pilot->figures.seat, nullptr);
    EXPECT_EQ(gfx.modelOfInstance(pilot->figures.figure), 1);
    EXPECT_EQ(gfx.modelOfInstance(pilot->figures.seat), 2);
    EXPECT_EQ(only<GunnerStationSystem>(a, kSystemGunnerStation)->figures.figure, nullptr);

    auto* figure = static_cast<testkit::RecordingModel*>(pilot->figures.figure);
    a->state.cameraOffset = Vec3{10, 0, 0};
    a->state.cameraDistanceSquared = 50.0f * 50.0f;
    a->state.stepTime = 0.1f;
    pilot->renderSystem();
    EXPECT_EQ(figure->drawCount, 1);
    EXPECT_FLOAT_EQ(figure->lastDrawPosition[0], 10.0f);
    EXPECT_FLOAT_EQ(figure->lastDrawPosition[1], 0.5f) << "its Position less the centre of gravity";
    EXPECT_FLOAT_EQ(figure->lastDrawPosition[2], 0.8f);
    ASSERT_EQ(pilot->nearFlag, 1);

    // The looks, each turned at the pan rates (6 degrees a step up and down, 9 sideways). The head is
    // held up by PilotLookTurnAngle (10 degrees) per g of the load unless the look aims it: ahead,
    // into the turn and to the sides alike.
    const float deg = 0.017453292f;
    struct Case {
        int16_t look;
        float load;
        float pitch, yaw;
        int16_t after;  // the look once the head has got there
    };
    const Case cases[] = {{PilotCockpitSystem::kLookDown, 1, -30, 0, PilotCockpitSystem::kLookDown},
                          {PilotCockpitSystem::kLookAhead, 1, 10, 0, PilotCockpitSystem::kLookAhead},
                          {PilotCockpitSystem::kLookLeft, 1, 10, -120, PilotCockpitSystem::kLookAhead},
                          {PilotCockpitSystem::kLookGround, 1, -30, 0, PilotCockpitSystem::kLookGround},
                          {PilotCockpitSystem::kLookAhead, 2, 20, 0, PilotCockpitSystem::kLookAhead},
                          {PilotCockpitSystem::kLookRight, 2, 20, 120, PilotCockpitSystem::kLookAhead},
                          {PilotCockpitSystem::kLookTurn, 1, 10, 0, PilotCockpitSystem::kLookTurn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.look << " at " << c.load << " g");
        a->flight().loadFactor = c.load;
        pilot->lookMode = c.look;
        pilot->lookTimer = 0.0f;
        // The head's place when it stopped (a side look then turns back ahead).
        AimAngles reached{};
        bool held = true;
        for (int i = 0; i < 20; ++i) {
            pilot->updateSystem();
            pilot->renderSystem();
            if (held) reached = pilot->head;
            held = held && pilot->lookMode == c.look;
        }
        EXPECT_NEAR(reached.pitch, c.pitch * deg, 1e-5f);
        EXPECT_NEAR(reached.yaw, c.yaw * deg, 1e-5f);
        EXPECT_EQ(pilot->lookMode, c.after);
    }
    // The head node carries the head's turn (the looks left it 10 degrees up).
    const float* turn = figure->nodes[1].rotation;
    EXPECT_NEAR(turn[5], std::sin(10.0f * deg), 1e-4f) << "the forward row rises";

    // From inside the player's own seat no figure; from outside, or too far off, as the model says.
    playerControl(a);
    a->insideView = 1;
    a->cockpit()->selectSeat(0);
    const int drawn = figure->drawCount;
    pilot->renderSystem();
    EXPECT_EQ(figure->drawCount, drawn);
    a->insideView = 0;
    pilot->renderSystem();
    EXPECT_EQ(figure->drawCount, drawn + 1);
    figure->withinVisibleDistance = 0;
    pilot->renderSystem();
    EXPECT_EQ(figure->drawCount, drawn + 1);
}

// The flexible gun fires from its muzzle on the turret as the gunner has turned it: the pitch node
// swings about the yaw node's pivot with the yaw, the muzzle about the pitch node with yaw and pitch.
TEST_F(FlightNodesTest, TheTurretGunFiresFromItsMuzzleAsTheTurretTurns) {
    Aircraft* a = armed({});
    ASSERT_NE(a, nullptr);
    FlexibleGunSystem* gun = only<FlexibleGunSystem>(a, kSystemFlexibleGun);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->gunner, nullptr);
    const float deg = 0.017453292f;
    // The pivot (0, -0.5, 1), the pitch node 0.1 ahead and 0.2 above it, the muzzle 0.3 behind and
    // above that (from the centre of gravity; the Jet level, heading north).
    struct Case {
        float yaw, pitch;
        Vec3 muzzle;
    };
    const Case cases[] = {{0, 0, {0, -0.7f, 1.5f}},
                          {90, 0, {-0.2f, -0.5f, 1.5f}},
                          {180, 0, {0, -0.3f, 1.5f}},
                          {0, 90, {0, -0.7f, 0.9f}}};
    a->state.stepTime = 0.05f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch);
        gun->gunner->turretYaw = c.yaw * deg;
        gun->gunner->turretPitch = c.pitch * deg;
        gun->gunner->firing = 1;
        rounds.clear();
        gun->updateSystem();
        gun->gunner->firing = 0;
        for (int i = 0; i < 30 && gun->trigger != 0; ++i) gun->updateSystem();
        gun->updateSystem();
        ASSERT_FALSE(rounds.empty());
        EXPECT_NEAR(rounds[0].position[0] - a->body.position.x, c.muzzle.x, 1e-4);
        EXPECT_NEAR(rounds[0].position[1] - a->body.position.y, c.muzzle.y, 1e-4);
        EXPECT_NEAR(rounds[0].position[2] - a->body.position.z, c.muzzle.z, 1e-4);
    }
}

// The pilot who ejects blows the canopy off: a debris piece where the aircraft is seen, else the
// canopy is gone; one ejection either way.
TEST_F(FlightNodesTest, TheEjectionBlowsTheCanopyOff) {
    for (bool seen : {true, false}) {
        SCOPED_TRACE(seen);
        Aircraft* a = armed({});
        ASSERT_NE(a, nullptr);
        auto* instance = static_cast<testkit::RecordingModel*>(a->state.model);
        if (seen) a->state.stateBits |= kStateDrawn;
        PilotCockpitSystem* pilot = only<PilotCockpitSystem>(a, kSystemPilotCockpit);
        a->flight().flags |= kFlightEjected;
        pilot->updateSystem();
        EXPECT_EQ(pilot->ejected, 1);
        const bool cut = std::find(instance->detached.begin(), instance->detached.end(), kCanopy) !=
                         instance->detached.end();
        EXPECT_EQ(cut, seen);
        if (!seen) {
            EXPECT_EQ(instance->nodes[kCanopy].visible, 0);
        }
    }
    EXPECT_EQ(msn.events.size(), 2u);
}

}  // namespace
}  // namespace planetest
