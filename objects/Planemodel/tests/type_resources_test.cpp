// The per-flight resources of an aircraft type, loaded through the type list on the aircraft tests'
// Jet with a recording model: the hit-order lists, the standing height and pitch from the contact
// gears' wheels (or from the lowest component without gear), a pitch the file gives, a fixed two-wheel
// gear, animations the model lacks, and a model that does not load.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/Planemodel/gear/gear_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/type_resources.h"
#include "support/material.h"

namespace planetest {
namespace {

struct Wheel {
    const char* name;
    double at[3];
};

// A contact gear on one wheel node (RollingRadius 0.2), fixed unless the extra keys say otherwise.
std::string gearSection(const std::string& name, const std::string& wheels, const std::string& extra = "") {
    return "[" + name + "]\nSystemType=LANDING_GEAR\nRollingRadius=0.2\n" + wheels + extra;
}

// The Jet with the given gear sections on its body (named G1, G2, ...), and extra type keys.
std::string jetWithGears(const std::vector<std::string>& gears, const std::string& typeKeys = "") {
    std::string data = jetData();
    std::string names = "SystemName[001]=Engine\nSystemName[002]=BodyTank\n";
    const std::string at = names;
    for (size_t i = 0; i < gears.size(); ++i)
        names += "SystemName[00" + std::to_string(i + 3) + "]=G" + std::to_string(i + 1) + "\n";
    data.replace(data.find(at), at.size(), names);
    for (size_t i = 0; i < gears.size(); ++i) data += gearSection("G" + std::to_string(i + 1), gears[i]);
    data.replace(data.find("EmptyMass=1000\n"), 15, "EmptyMass=1000\n" + typeKeys);
    return data;
}

class TypeResourcesTest : public AircraftTest {
protected:
    void place(const std::vector<Wheel>& wheels) {
        for (const Wheel& w : wheels) {
            testkit::RecordingModel::Node n;
            n.name = w.name;
            for (int k = 0; k < 3; ++k) n.worldPosition[k] = w.at[k];
            model->nodes.push_back(n);
        }
    }
    // The Jet's record with its resources loaded for the flight, as its first aircraft loads them.
    AircraftTypeRecord* loaded() {
        AircraftTypeList& list = aircraftModuleType().typeList();
        int32_t index = 0;
        list.loadTypeRequest(&index, 0, nullptr);
        return list.record(0);
    }
    const LandingGearData* gear(const AircraftTypeRecord* type, int i) {
        return static_cast<const LandingGearData*>(type->components.record(0)->systems.item(2 + i));
    }
    const FuelTankData* bodyTank(const AircraftTypeRecord* type) {
        return static_cast<const FuelTankData*>(type->components.record(0)->systems.item(1));
    }
};

TEST_F(TypeResourcesTest, HitOrderListsSortStablyAndReverseExactly) {
    start();
    AircraftTypeRecord* type = loaded();
    // The three components' centres set along y to 2, -1, 2 (the root's centre is read as the centre
    // of gravity, so the file cannot give it), x and z apart; the lists made again.
    const float ys[3] = {2.0f, -1.0f, 2.0f};
    for (int i = 0; i < 3; ++i) type->components.record(i)->centre = Vec3{0.5f * i, ys[i], -0.5f * i};
    buildHitOrderLists(type);
    const std::vector<int16_t> ascending{1, 0, 2}, descending{2, 0, 1};
    // Each descending list is its ascending list reversed: y (0, 3), x (2, 1), z (5, 4).
    const int pairs[3][2] = {{0, 3}, {2, 1}, {5, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(type->hitOrder[0][i], ascending[static_cast<size_t>(i)]) << "y ascending " << i;
        EXPECT_EQ(type->hitOrder[3][i], descending[static_cast<size_t>(i)]) << "y descending " << i;
        for (const auto& p : pairs) EXPECT_EQ(type->hitOrder[p[0]][i], type->hitOrder[p[1]][2 - i]) << p[0];
    }
    for (const auto& list : type->hitOrder)
        for (int i = 3; i < kMaxAircraftComponents; ++i) EXPECT_EQ(list[i], -1);
}

struct GroundCase {
    const char* name;
    std::vector<std::string> gears;  // the sections' wheel keys
    std::vector<Wheel> wheels;
    std::string typeKeys;
    float groundHeight, pitch;
};

class GroundGeometryTest : public TypeResourcesTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundGeometryTest, TheTypeStandsOnItsContactGears) {
    const GroundCase& c = GetParam();
    place(c.wheels);
    start("[GameplayOptions]\nFlightModel=1\n", jetWithGears(c.gears, c.typeKeys));
    const AircraftTypeRecord* type = loaded();
    ASSERT_NE(type->modelIndex, -1);
    EXPECT_NEAR(type->groundHeight, c.groundHeight, 2e-5f);
    EXPECT_NEAR(type->onGroundPitchAngle, c.pitch, 1e-6f);
}

const Wheel kNose{"Nose", {0.0, 3.0, -1.8}}, kLeft{"Left", {-1.5, -5.0, -1.3}},
    kRight{"Right", {1.5, -5.0, -1.3}};

INSTANTIATE_TEST_SUITE_P(
    Gears, GroundGeometryTest,
    ::testing::Values(
        // One gear whose contact lies 1.2 below the centre of gravity (wheel at -1, radius 0.2).
        GroundCase{"OneGear", {"WheelNodeName001=Nose\n"}, {{"Nose", {0.0, 2.0, -1.0}}}, "", 1.2f, 0.0f},
        // z' -2.0 at y 3, -1.5 twice at y -5: a = -0.0625, b = -1.8125.
        GroundCase{"Tricycle",
                   {"WheelNodeName001=Nose\n", "WheelNodeName001=Left\n", "WheelNodeName001=Right\n"},
                   {kNose, kLeft, kRight},
                   "",
                   1.80897f,
                   0.0624188f},
        // The file's pitch stays whatever the gear.
        GroundCase{"PitchGiven",
                   {"WheelNodeName001=Nose\n", "WheelNodeName001=Left\n", "WheelNodeName001=Right\n"},
                   {kNose, kLeft, kRight},
                   "OnGroundPitchAngle=5\n",
                   1.80897f,
                   5.0f * 0.017453292f},
        // Every contact at one y: no slope (rather than 0 / 0), the mean height.
        GroundCase{"OneY",
                   {"WheelNodeName001=Left\n", "WheelNodeName001=Right\n"},
                   {{"Left", {-1.5, 0.0, -1.0}}, {"Right", {1.5, 0.0, -1.4}}},
                   "",
                   1.4f,
                   0.0f}),
    [](const ::testing::TestParamInfo<GroundCase>& info) { return info.param.name; });

TEST_F(TypeResourcesTest, WithoutGearTheLowestComponentSetsTheHeight) {
    // The body reaches 0.5 below the centre of gravity; lowered to 0.8, then everything above it.
    std::string data = jetData();
    data.replace(data.find("MinExtentPosition=-1,-2,-0.5"), 28, "MinExtentPosition=-1,-2,-0.8");
    start("[GameplayOptions]\nFlightModel=1\n", data);
    EXPECT_FLOAT_EQ(loaded()->groundHeight, 0.8f);
}

TEST_F(TypeResourcesTest, WithEveryComponentAboveTheCentreTheHeightIsNothing) {
    std::string data = jetData();
    data.replace(data.find("MinExtentPosition=-1,-2,-0.5"), 28, "MinExtentPosition=-1,-2,0.1");
    data.replace(data.find("MinExtentPosition=-3,-1,-0.1"), 28, "MinExtentPosition=-3,-1,0.1");
    start("[GameplayOptions]\nFlightModel=1\n", data);
    EXPECT_FLOAT_EQ(loaded()->groundHeight, 0.0f);
}

TEST_F(TypeResourcesTest, AFixedTwoWheelGearContactsBetweenItsWheelsExtendedOrNot) {
    place({{"WheelA", {-0.5, 1.0, -1.0}}, {"WheelB", {0.5, 1.0, -1.4}}});
    start("[GameplayOptions]\nFlightModel=1\n",
          jetWithGears({"WheelNodeName001=WheelA\nWheelNodeName002=WheelB\n"}));
    const AircraftTypeRecord* type = loaded();
    const LandingGearData* g = gear(type, 0);
    EXPECT_EQ(g->wheelCount, 2);
    for (const Vec3& p : {g->contactPoint, g->retractedContactPoint}) {
        EXPECT_FLOAT_EQ(p.x, 0.0f);
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        EXPECT_FLOAT_EQ(p.z, -1.2f);
    }
}

TEST_F(TypeResourcesTest, AModelThatDoesNotLoadLeavesEveryNodeUnresolved) {
    place({kNose, kLeft, kRight});
    gfx.modelNames = {"SomethingElse"};
    start("[GameplayOptions]\nFlightModel=1\n",
          jetWithGears({"WheelNodeName001=Nose\n", "WheelNodeName001=Left\n", "WheelNodeName001=Right\n"}));
    const AircraftTypeRecord* type = loaded();
    EXPECT_EQ(type->modelIndex, -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gear(type, i)->wheels[0].index, -1);
        EXPECT_FLOAT_EQ(gear(type, i)->contactPoint.z, gear(type, i)->centre.z) << "the gear's own position";
    }
    EXPECT_TRUE(std::isfinite(type->groundHeight));
    EXPECT_TRUE(std::isfinite(type->onGroundPitchAngle));
    // An aircraft of the type still flies, without a model.
    Aircraft* a = make(airborne());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->state.model, nullptr);
    a->update(0.02f);
    EXPECT_TRUE(std::isfinite(a->body.position.z));
}

TEST_F(TypeResourcesTest, ATanksStrengthIsAThousandTimesItsBoxOnceInEveryFlightAndAfterARead) {
    std::string data = jetData();
    data.replace(data.find("FuelTankID=1\n"), 13,
                 "FuelTankID=1\nMinExtentPosition=-0.5,-0.5,-0.5\nMaxExtentPosition=0.5,0.5,0.5\n");
    start("[GameplayOptions]\nFlightModel=1\n", data, mainText(),
          "[GameObjectData]\nVolumeStructurePoint=2\n");
    AircraftTypeList& list = aircraftModuleType().typeList();
    ASSERT_FLOAT_EQ(bodyTank(list.record(0))->strength, 2.0f) << "as read: 1 m3 x 2";
    EXPECT_FLOAT_EQ(bodyTank(loaded())->strength, 2000.0f);
    // The next flights load the type again: the same strength.
    for (int flight = 0; flight < 2; ++flight) {
        ASSERT_EQ(aircraftModuleType().load(), 1);
        EXPECT_FLOAT_EQ(bodyTank(loaded())->strength, 2000.0f) << "flight " << flight + 2;
    }
    // The data file read again within the flight: the new record is scaled at once, once.
    ASSERT_EQ(list.reloadTypeData(0, "Data.ini"), 1);
    EXPECT_FLOAT_EQ(bodyTank(list.record(0))->strength, 2000.0f);
    EXPECT_FLOAT_EQ(bodyTank(loaded())->strength, 2000.0f);
    // Read again between flights: scaled on the next flight's load, once.
    ASSERT_EQ(aircraftModuleType().load(), 1);
    ASSERT_EQ(list.reloadTypeData(0, "Data.ini"), 1);
    EXPECT_FLOAT_EQ(bodyTank(list.record(0))->strength, 2.0f);
    for (int flight = 0; flight < 2; ++flight) {
        ASSERT_EQ(aircraftModuleType().load(), 1);
        EXPECT_FLOAT_EQ(bodyTank(loaded())->strength, 2000.0f);
    }
}

TEST_F(TypeResourcesTest, AnimationsTheModelLacksAreSwitchedOffAndAnAxialEngineIsMarked) {
    model->lastAnimation = 1;  // the model has animations 0 and 1 (AnimationID 1 and 2)
    std::string data = jetData();
    const std::string at = "ThrustPosition=0,-2,0\n";
    data.replace(data.find(at), at.size(), at + "AnimationID=2\nNozzleAnimationID=5\n");
    start("[GameplayOptions]\nFlightModel=1\n", data);
    const auto* engine = static_cast<const JetEngineData*>(loaded()->components.record(0)->systems.item(0));
    EXPECT_EQ(engine->animationIndex, 1);
    EXPECT_EQ(engine->nozzleAnimationIndex, -1) << "the model has no sixth animation";
    EXPECT_NE(engine->engineFlags & kEngineAxialThrust, 0) << "ThrustAngles 0, 0, 0: straight ahead";
}

// The flame node's material takes the module's [Flame] material when it is one of the model's own;
// a node without one draws in the shared default material, which stays as it is.
class AfterburnerMaterialTest : public TypeResourcesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AfterburnerMaterialTest, OnlyTheNodesOwnMaterialTurnsToFlame) {
    const bool own = GetParam();
    MaterialDefinition material{};
    material.blendOp = kBlendModulate;
    if (own) model->materials.push_back(&material);
    testkit::RecordingModel::Node flame;
    flame.name = "Flame";
    flame.material = &material;
    model->nodes.push_back(flame);
    std::string data = jetData();
    const std::string at = "ThrustPosition=0,-2,0\n";
    data.replace(data.find(at), at.size(),
                 at + "HasAfterburner=TRUE\nMaxThrottle=0.8\nFullABThrottle=1\nAfterburnerNodeName=Flame\n");
    start("[GameplayOptions]\nFlightModel=1\n", data);
    const auto* engine = static_cast<const JetEngineData*>(loaded()->components.record(0)->systems.item(0));
    EXPECT_EQ(engine->afterburnerNodeIndex, 0);
    EXPECT_EQ(material.blendOp, own ? kBlendAdd : kBlendModulate);
}

INSTANTIATE_TEST_SUITE_P(NodeMaterials, AfterburnerMaterialTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "Own" : "SharedDefault";
                         });

}  // namespace
}  // namespace planetest
