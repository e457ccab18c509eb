// The sample Swift on its own flight model, through the real aircraft step with the real Skyweather
// (air density, speed of sound and gravity from Skyweather.so), at levels 1 (an AI aircraft) and 2
// (the player's). The thrust is set by the test (the vehicle part's preset force, along the body's
// forward axis through the centre of gravity); the engine stays at idle. The expectations are worked
// out from the data file (Models\Swift\SwiftData.ini, S = 20 m2, c = 2 m; the tanks empty: 5,000 kg):
//   pitching moment / q = 2 (Cm0 S c + (CL0 S + CLa S kM(M) alpha) Xw(M)) + (CL0t S + CLat S alpha) Xt
//     with Cm0 S c = -0.8, CL0 S = 2, CLa S = 50, kM(M) = 1 + 0.1 M, Xw(M) = -0.2 - 0.1 M,
//     CL0t S = -0.64, CLat S = 12, Xt = -5 (the fuselage adds no pitching moment);
//   lift / q = 2 alpha (fuselage) + 2 (CL0 S + CLa S kM alpha) + (CL0t S + CLat S alpha);
//   drag / q = 0.24 (1 + 0.2 M) + 2 (0.12 + 0.08 (1 + 0.3 |alpha| / 10 deg)) + 0.08;
//   at the stall the wings' lift is kM CLmax S, CLmax S = (CLlin(15 deg) + CLlin(18 deg)) / 2.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "host/core/interface_manager.h"
#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_component.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft_module_type.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/module_state.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/aircraft_values.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/env.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"
#include "testing/recording_wld.h"
#include "testing/temp_dir.h"
#include "testing/terrain_double.h"

namespace {

using planetest::kDeg;

constexpr double kMass = 5000.0;
constexpr float kDt = 0.02f;

// The hand formulas of the Swift (see the top).
double liftPerQ(double alpha, double mach) {
    const double kM = 1.0 + 0.1 * mach;
    return 2.0 * alpha + 2.0 * (2.0 + 50.0 * kM * alpha) + (-0.64 + 12.0 * alpha);
}
double dragPerQ(double alpha, double mach) {
    return 0.24 * (1.0 + 0.2 * mach) + 2.0 * (0.12 + 0.08 * (1.0 + 0.3 * std::fabs(alpha) / (10.0 * kDeg))) +
           0.08;
}
// The trim angle of attack: the pitching moment's zero.
double trimAlpha(double mach) {
    const double kM = 1.0 + 0.1 * mach, xw = -0.2 - 0.1 * mach;
    return -(2.0 * (-0.8 + 2.0 * xw) + (-0.64 * -5.0)) / (2.0 * 50.0 * kM * xw + 12.0 * -5.0);
}
// The lift at the stall angle (18 degrees).
double stallLiftPerQ(double mach) {
    const double kM = 1.0 + 0.1 * mach, aM = 18.0 * kDeg;
    const double clMax = 0.5 * ((2.0 + 50.0 * 15.0 * kDeg) + (2.0 + 50.0 * aM));
    return 2.0 * aM + 2.0 * kM * clMax + (-0.64 + 12.0 * aM);
}

class SwiftFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().dll->dllSetLibraryPath(AIRHOST_GAME_DIR);
        gfx.modelNames = {"Swift", "Zephyr", "Wren"};
        gfx.models = {&model, &zephyrModel, &wrenModel};
        gfx.makeInstances = true;
        ASSERT_EQ(core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr), 1);
        ASSERT_EQ(core.im().imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr), 1);
        ASSERT_EQ(core.im().imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr), 1);
        ASSERT_EQ(core.load("Skyweather"), 1);
        env = core.acquire<EnvInterface>("ENV");
        ASSERT_NE(env, nullptr);
        // The sample island's environment file: its gravity (the atmosphere is the module's own).
        ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
        ASSERT_EQ(aircraftModuleType().attach(), 1);
        ASSERT_EQ(aircraftModuleType().load(), 1);
        g = env->envGetGravity();
        ASSERT_GT(g, 9.0);
        weight = kMass * g;
    }
    void TearDown() override {
        if (swift != nullptr) swift->destroyObject();
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        if (env != nullptr) {
            env->envUnloadEnvironmentData();
            core.release("ENV", env);
        }
        EXPECT_EQ(core.unload("Skyweather"), 1);
        core.im().imUnregisterInterface("TER");
        core.im().imUnregisterInterface("WLD");
        core.im().imUnregisterInterface("GFX");
    }

    // The Swift at the level (1: an AI aircraft, 2: the player's at FlightModel 2), its AI pilot idle,
    // its tanks empty unless the fuel percentage says otherwise.
    void make(int level, int fuelPercent = 0, const char* typeName = "Swift") {
        AircraftRecord r{};
        std::snprintf(r.head.name, sizeof r.head.name, "%s", typeName);
        r.head.position = DVec3{1000.0, 1000.0, 1000.0};
        r.head.speed = 100.0f;
        r.aircraftType = aircraftModuleType().typeList().findType(typeName);
        r.catapultIndex = -1;
        r.fuelPercent = fuelPercent;
        for (StationLoad& l : r.loads) l = StationLoad{-1, -1, 0, 0};
        GameObject* o = aircraftModuleType().createObject(&r);
        ASSERT_NE(o, nullptr);
        swift = static_cast<Aircraft*>(o);
        ASSERT_NE(swift->type(), nullptr);
        // The airframe alone: its AI pilot keeps its hands off the controls.
        swift->pilot().setActive(0);
        if (level >= 2) {
            aircraftModule().options.flightModel = level;
            swift->setPlayerControl(1);
        }
    }
    // The hands-off pilot: the stick rests at its centre before every step, untrimmed (the control
    // assist's rate damping acts within the step; its trim, which moves the elevator to cancel the
    // airframe's own moment, is not the airframe's flight that these tests work out).
    void centreStick() {
        FlightState& f = swift->flight();
        for (int i = 0; i < 3 && i < f.controlCount; ++i) f.controls[i] = 0.0f;
        swift->control().pitchTrim = 0.0f;
    }
    void step() {
        centreStick();
        swift->update(kDt);
    }
    // Level flight north at the height, speed and angle of attack, not turning, the thrust along
    // the nose, no trim left from a step before.
    void place(double height, double speed, double alpha, double thrust) {
        RigidBody& b = swift->body;
        b.position = DVec3{1000.0, 1000.0, height};
        b.setAngles(Vec3{static_cast<float>(alpha), 0.0f, 0.0f});
        b.worldVelocity = Vec3{0.0f, static_cast<float>(speed), 0.0f};
        b.worldToBodyVector(b.bodyVelocity, b.worldVelocity);
        b.angularVelocity = Vec3{0, 0, 0};
        const Vec3 preset{0.0f, static_cast<float>(thrust), 0.0f};
        swift->setPresetForce(&preset);
        b.forceSum = preset;
        b.momentSum = Vec3{0, 0, 0};
        for (int32_t i = 0; i < swift->componentCount(); ++i) {
            auto* c = static_cast<AircraftComponent*>(swift->component(i));
            c->previousAlpha = static_cast<float>(alpha);
        }
        swift->flight().alpha = static_cast<float>(alpha);
        swift->control().pitchTrim = 0.0f;
        swift->updateFlightState();
    }
    struct StepResult {
        double pitchAcceleration;
        Vec3 acceleration;  // world
        double lift;
    };
    StepResult stepFrom(double height, double speed, double alpha, double thrust) {
        place(height, speed, alpha, thrust);
        step();
        return {swift->body.angularAcceleration.x, swift->body.worldAcceleration, swift->control().lastLift};
    }
    // The angle of attack of no pitch acceleration at the height, speed and thrust.
    double balanceAlpha(double height, double speed, double thrust) {
        double lo = -5.0 * kDeg, hi = 10.0 * kDeg;
        for (int i = 0; i < 50; ++i) {
            const double mid = 0.5 * (lo + hi);
            if (stepFrom(height, speed, mid, thrust).pitchAcceleration > 0.0)
                lo = mid;  // nose-up moment: a stable aircraft trims higher
            else
                hi = mid;
        }
        return 0.5 * (lo + hi);
    }
    struct Trim {
        double alpha, speed, thrust;
    };
    // Through the step: no pitch acceleration and, with thrust, no acceleration at all; without
    // thrust, lift = weight.
    Trim trim(double height, bool withThrust) {
        Trim t{0.0, 140.0, 0.0};
        for (int i = 0; i < 40; ++i) {
            t.alpha = balanceAlpha(height, t.speed, t.thrust);
            const StepResult r = stepFrom(height, t.speed, t.alpha, t.thrust);
            if (withThrust) {
                // Along the path: the thrust makes up the acceleration; upwards: the lift the speed
                // gives is short by the mass times the vertical acceleration.
                t.thrust -= kMass * r.acceleration.y / std::cos(t.alpha);
                t.speed *= std::sqrt((r.lift - kMass * r.acceleration.z) / r.lift);
            } else {
                t.speed *= std::sqrt(weight / r.lift);
            }
        }
        return t;
    }
    // The hand trim at the height: Mach, alpha and the speed of lift = weight, to a fixed point.
    Trim handTrim(double height) {
        const double rho = env->envGetAirDensity(static_cast<float>(height));
        const double a = env->envGetSpeedOfSound(static_cast<float>(height));
        double speed = 140.0, alpha = 0.0;
        for (int i = 0; i < 50; ++i) {
            alpha = trimAlpha(speed / a);
            speed = std::sqrt(2.0 * weight / (rho * liftPerQ(alpha, speed / a)));
        }
        return {alpha, speed, 0.0};
    }
    double stallSpeed(double height) {
        const double rho = env->envGetAirDensity(static_cast<float>(height));
        const double a = env->envGetSpeedOfSound(static_cast<float>(height));
        double speed = 50.0;
        for (int i = 0; i < 50; ++i) speed = std::sqrt(2.0 * weight / (rho * stallLiftPerQ(speed / a)));
        return speed;
    }

    testkit::ScopedWorkingDir cwd{AIRHOST_GAME_DIR};
    testkit::RecordingModel model;
    testkit::RecordingModel zephyrModel;
    testkit::RecordingModel wrenModel;
    testkit::RecordingGfx gfx;
    testkit::RecordingWld wld;
    testkit::FakeTerrain terrain{400000.0f, 400000.0f};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    EnvInterface* env = nullptr;
    Aircraft* swift = nullptr;
    double g = 9.80665;
    double weight = kMass * 9.80665;
};

TEST_F(SwiftFlightTest, TheTrimThroughTheStepIsTheHandTrim) {
    const Trim hand = handTrim(1000.0);
    EXPECT_NEAR(hand.alpha / kDeg, 0.43, 0.05) << "the data's own trim, about 0.4 degrees";
    EXPECT_NEAR(hand.speed, 144.0, 3.0);
    for (int level : {1, 2}) {
        make(level);
        const Trim t = trim(1000.0, false);
        EXPECT_NEAR(t.alpha / kDeg, hand.alpha / kDeg, 0.2) << "level " << level;
        EXPECT_NEAR(t.speed, hand.speed, 0.01 * hand.speed) << "level " << level;
        swift->destroyObject();
        swift = nullptr;
    }
}

}  // namespace

namespace {

TEST_F(SwiftFlightTest, TrimmedWithThrustEqualToDragItHoldsHeightAndSpeed) {
    for (int level : {1, 2}) {
        make(level);
        const Trim t = trim(1000.0, true);
        EXPECT_GT(t.thrust, 0.0);
        place(1000.0, t.speed, t.alpha, t.thrust);
        for (int i = 0; i < static_cast<int>(120.0f / kDt); ++i) step();
        EXPECT_NEAR(swift->body.position.z, 1000.0, 5.0) << "level " << level;
        EXPECT_NEAR(vecLength(swift->body.worldVelocity), t.speed, 0.01 * t.speed) << "level " << level;
        EXPECT_NEAR(swift->body.position.x, 1000.0, 1.0) << "no turn";
        swift->destroyObject();
        swift = nullptr;
    }
}

TEST_F(SwiftFlightTest, AtTheStallAngleAndTheStallSpeedTheLiftCarriesTheWeight) {
    for (int level : {1, 2}) {
        make(level);
        for (double height : {0.0, 3000.0, 6000.0}) {
            const double vs = stallSpeed(height);
            place(height + 10.0, vs, 18.0 * kDeg, 0.0);
            step();
            EXPECT_FLOAT_EQ(swift->flight().stallFraction, 1.0f) << level << " at " << height;
            step();
            // Value 14, the load factor, from the lift of the first step.
            EXPECT_NEAR(swift->getFloatValue(14), 1.0, 0.02) << level << " at " << height;
            // Below the stall angle nothing stalls.
            place(height + 10.0, vs * 1.3, 14.0 * kDeg, 0.0);
            step();
            EXPECT_FLOAT_EQ(swift->flight().stallFraction, 0.0f) << level << " at " << height;
        }
        swift->destroyObject();
        swift = nullptr;
    }
    // The stall speed grows with the root of the density ratio.
    EXPECT_NEAR(env->envGetAirDensity(0.0f), 1.2250f, 1e-4f);
    EXPECT_NEAR(env->envGetAirDensity(6000.0f), 0.66011f, 1e-4f);
    EXPECT_NEAR(stallSpeed(6000.0) / stallSpeed(0.0), std::sqrt(1.2250 / 0.66011), 0.01 * 1.362);
}

// The climb and the glide count height as energy height, h + V^2 / 2g: at its trim angle of attack
// the aircraft flies faster in the thinner air it climbs into (and slower in the thicker air it glides
// down to), and the power that goes into that speed is height it does not gain (or loses without
// going further).
double energyHeight(const RigidBody& b, double g) {
    return b.position.z + vecLengthSquared(b.worldVelocity) / (2.0 * g);
}

TEST_F(SwiftFlightTest, FivePercentOfTheWeightMoreThrustClimbsAtFivePercentOfTheSpeed) {
    for (int level : {1, 2}) {
        make(level);
        const Trim t = trim(1000.0, true);
        place(1000.0, t.speed, t.alpha, t.thrust + 0.05 * weight);
        for (int i = 0; i < static_cast<int>(120.0f / kDt); ++i) step();
        const double z0 = energyHeight(swift->body, g);
        double speed = 0.0;
        const int steps = static_cast<int>(60.0f / kDt);
        for (int i = 0; i < steps; ++i) {
            step();
            speed += vecLength(swift->body.worldVelocity);
        }
        speed /= steps;
        const double climb = (energyHeight(swift->body, g) - z0) / 60.0;
        EXPECT_NEAR(climb, 0.05 * speed, 0.1 * 0.05 * speed) << "level " << level;
        swift->destroyObject();
        swift = nullptr;
    }
}

TEST_F(SwiftFlightTest, WithoutThrustItGlidesAtItsLiftToDrag) {
    for (int level : {1, 2}) {
        make(level);
        const Trim t = trim(6000.0, false);
        place(6000.0, t.speed, t.alpha, 0.0);
        for (int i = 0; i < static_cast<int>(120.0f / kDt); ++i) step();
        const DVec3 from = swift->body.position;
        const double fromHeight = energyHeight(swift->body, g);
        double mach = 0.0;
        const int steps = static_cast<int>(60.0f / kDt);
        for (int i = 0; i < steps; ++i) {
            step();
            mach += swift->flight().mach;
        }
        mach /= steps;
        const DVec3& to = swift->body.position;
        const double distance = std::hypot(to.x - from.x, to.y - from.y);
        const double lost = fromHeight - energyHeight(swift->body, g);
        ASSERT_GT(lost, 0.0);
        // CL / CD at the trim angle of attack of the glide's Mach number.
        const double alpha = trimAlpha(mach);
        const double ratio = liftPerQ(alpha, mach) / dragPerQ(alpha, mach);
        EXPECT_NEAR(distance / lost, ratio, 0.05 * ratio) << "level " << level << ", Mach " << mach;
        swift->destroyObject();
        swift = nullptr;
    }
}

// The Swift of the sample as an AI aircraft standing on Selkie's flat ground: its wheel nodes where
// the sample model has them (the legs' nodes, the wheels 1.4 m under them), full of fuel. It stands
// on its three wheels at its standing height and pitch at the frame time of a flight (1/60 s), brakes
// on against its engine's idle thrust, and does not move; at four times that step (time compression)
// it stays on its wheels. Its AI pilot keeps its hands off: the airframe alone stands here.
TEST_F(SwiftFlightTest, TheSwiftStandsOnItsWheels) {
    const struct {
        const char* name;
        double at[3];
    } nodes[] = {{"GearNose", {0, 3.8, -0.4306}},   {"GearLeft", {-1.6, -0.6, -0.2}},
                 {"GearRight", {1.6, -0.6, -0.2}},  {"WheelNose", {0, 3.8, -1.8306}},
                 {"WheelLeft", {-1.6, -0.6, -1.6}}, {"WheelRight", {1.6, -0.6, -1.6}}};
    for (const auto& n : nodes) {
        testkit::RecordingModel::Node node;
        node.name = n.name;
        for (int k = 0; k < 3; ++k) node.worldPosition[k] = n.at[k];
        model.nodes.push_back(node);
    }
    for (const float dt : {1.0f / 60.0f, 0.064f}) {
        SCOPED_TRACE(dt);
        AircraftRecord r{};
        std::snprintf(r.head.name, sizeof r.head.name, "Swift");
        r.head.position = DVec3{1000.0, 1000.0, 0.0};
        r.aircraftType = aircraftModuleType().typeList().findType("Swift");
        r.catapultIndex = -1;
        r.fuelPercent = 100;
        r.onGround = 1;
        for (StationLoad& l : r.loads) l = StationLoad{-1, -1, 0, 0};
        swift = static_cast<Aircraft*>(aircraftModuleType().createObject(&r));
        ASSERT_NE(swift, nullptr);
        swift->pilot().setActive(0);
        // Made waiting for take-off, its pilot set the take-off flaps; the gear alone carries it here.
        swift->flight().flags &= ~static_cast<uint32_t>(kFlightFlaps1 | kFlightFlaps2);
        const AircraftTypeRecord* type = swift->type();
        EXPECT_NEAR(type->groundHeight, 1.855f, 0.001f);
        EXPECT_NEAR(type->onGroundPitchAngle, 3.0f * kDeg, 1e-6f);
        const double z0 = swift->body.position.z;
        for (int i = 0; i < 300; ++i) {
            swift->update(dt);
            ASSERT_EQ(swift->state.stateBits & kStateKilled, 0u) << "step " << i;
        }
        if (dt < 0.02f) {
            EXPECT_NEAR(swift->body.position.z, z0, 0.02);
            EXPECT_NEAR(swift->body.angles.x, type->onGroundPitchAngle, 0.005f);
            EXPECT_NEAR(swift->body.position.y, 1000.0, 0.01);
            EXPECT_EQ(swift->flight().wheelContacts, 3);
            EXPECT_NE(swift->flight().flags & kFlightStanding, 0u);
        } else {
            // Four times the step: the stiff struts rock it on its wheels, but it stays on them.
            EXPECT_NEAR(swift->body.position.z, z0, 0.1);
            EXPECT_NEAR(swift->body.angles.x, type->onGroundPitchAngle, 0.05f);
            EXPECT_NEAR(swift->body.position.y, 1000.0, 1.0);
        }
        swift->destroyObject();
        swift = nullptr;
    }
}

}  // namespace

// The Swift's engine, tanks and surfaces (SwiftData.ini: SLThrustDry 25,000 N, DryMachTable 1, 1.05,
// 1.1 at Mach 0, 0.5, 1; Max at 1.0 of the full-afterburner throttle 1.25; tanks of 800, 300 and
// 300 kg).
namespace {

constexpr float kMaxDryThrottle = 0.8f;  // Max / FullAB
constexpr double kTankCapacity = 1400.0;

JetEngineSystem* jetOf(Aircraft* a) { return static_cast<JetEngineSystem*>(a->flight().engines[0]); }

double fuelOf(Aircraft* a) { return a->getFloatValue(kInfoFuelFraction) * kTankCapacity; }

TEST_F(SwiftFlightTest, AtSeaLevelAndMachPointThreeTheDryThrustIsTheTableValue) {
    make(2, 100);
    const double speed = 0.3 * env->envGetSpeedOfSound(1.0f);
    place(1.0, speed, 0.0, 0.0);
    JetEngineSystem* jet = jetOf(swift);
    ASSERT_NE(jet, nullptr);
    // The highest dry throttle: just below Max the effective throttle is capped at 0.99.
    const float throttle = kMaxDryThrottle * 0.9999f;
    jet->throttle = throttle;
    swift->flight().controls[3] = throttle;
    step();
    ASSERT_NEAR(swift->flight().mach, 0.3, 1e-3);
    const double expected = 0.99 * 25000.0 * (1.0 + 0.1 * swift->flight().mach);
    EXPECT_NEAR(jet->thrust, expected, 0.001 * expected);
    EXPECT_EQ(jet->afterburnerStage, 0);
}

TEST_F(SwiftFlightTest, OverAMinuteTheTanksLoseWhatTheEngineBurnt) {
    make(1, 100);
    place(1000.0, 150.0, 0.0, 0.0);
    swift->flight().controls[3] = 0.7f;
    const double before = fuelOf(swift);
    ASSERT_NEAR(before, kTankCapacity, 1e-3);
    double burnt = 0.0;
    for (int i = 0; i < static_cast<int>(60.0f / kDt); ++i) {
        step();
        // The jet and the loiter propeller burn from the same tanks.
        for (ObjectSystem* e : swift->flight().engines) {
            if (const auto* jet = dynamic_cast<const JetEngineSystem*>(e)) burnt += jet->fuelFlow * kDt;
            if (const auto* prop = dynamic_cast<const PropEngineSystem*>(e)) burnt += prop->fuelFlow * kDt;
        }
    }
    EXPECT_GT(burnt, 10.0);
    EXPECT_NEAR(before - fuelOf(swift), burnt, 0.005 * burnt);
    EXPECT_EQ(swift->flight().fuelTankPriority, 1) << "the wing tanks feed first";
}

TEST_F(SwiftFlightTest, AtFullAfterburnerItAcceleratesFasterAndBurnsMore) {
    struct Run {
        double speedGain, fuel;
    };
    auto run = [&](float throttle) {
        make(1, 100);
        place(1000.0, 150.0, trimAlpha(150.0 / 336.0), 0.0);
        JetEngineSystem* jet = jetOf(swift);
        jet->throttle = throttle;
        swift->flight().controls[3] = throttle;
        const double v0 = vecLength(swift->body.worldVelocity), f0 = fuelOf(swift);
        for (int i = 0; i < static_cast<int>(10.0f / kDt); ++i) step();
        const Run r{vecLength(swift->body.worldVelocity) - v0, f0 - fuelOf(swift)};
        swift->destroyObject();
        swift = nullptr;
        return r;
    };
    const Run dry = run(kMaxDryThrottle * 0.9999f);
    const Run wet = run(1.0f);
    EXPECT_GT(dry.speedGain, 0.0);
    EXPECT_GT(wet.speedGain, 1.3 * dry.speedGain);
    EXPECT_GT(wet.fuel, 2.0 * dry.fuel);
}

TEST_F(SwiftFlightTest, TheStickFliesItThroughItsSurfaces) {
    // Pitch and roll rates after a second with the stick held, against hands off.
    auto rates = [&](float pitch, float roll) {
        make(1, 100);
        place(1000.0, 150.0, trimAlpha(150.0 / 336.0), 0.0);
        swift->flight().controls[3] = 0.5f;
        for (int i = 0; i < static_cast<int>(1.0f / kDt); ++i) {
            swift->flight().controls[0] = pitch;
            swift->flight().controls[1] = roll;
            swift->update(kDt);
        }
        const Vec3 w = swift->body.angularVelocity;
        swift->destroyObject();
        swift = nullptr;
        return w;
    };
    const Vec3 neutral = rates(0.0f, 0.0f);
    const Vec3 up = rates(-0.5f, 0.0f);
    const Vec3 down = rates(0.5f, 0.0f);
    const Vec3 right = rates(0.0f, 0.5f);
    const Vec3 left = rates(0.0f, -0.5f);
    EXPECT_GT(up.x, neutral.x + 0.05f) << "the elevator (Cmdc -0.8) pitches the nose up for a negative input";
    EXPECT_LT(down.x, neutral.x - 0.05f);
    EXPECT_GT(std::fabs(right.y - neutral.y), 0.05f) << "the ailerons roll it";
    EXPECT_LT((right.y - neutral.y) * (left.y - neutral.y), 0.0f) << "the other way for the other stick";
}

// The AI pilot leaves its stick where it put it between its writes: the step's damping and trim act
// on it for that step only. Held once, the stick stays as it was put and the Swift rolls exactly as
// with the stick put there before every step, and as the player's Swift does, whose stick is read
// before every step and assisted in place; a second after a half roll input the roll damping (0.5
// of the roll rate off the input at this level) has held the roll rate a fifth under what the bare
// airframe reaches.
TEST_F(SwiftFlightTest, TheAIsHeldStickIsAssistedForEachStepWithoutChangingIt) {
    enum Hand { kHeld, kPutEachStep, kPlayers, kBare };
    auto rollRate = [&](Hand hand) {
        make(1, 100);
        if (hand == kPlayers) {
            aircraftModule().options.flightModel = 1;
            swift->setPlayerControl(1);
        }
        place(1000.0, 150.0, trimAlpha(150.0 / 336.0), 0.0);
        float* c = swift->flight().controls;
        c[3] = 0.5f;
        c[0] = 0.0f;
        c[1] = 0.5f;
        for (int i = 0; i < static_cast<int>(1.0f / kDt); ++i) {
            if (hand != kHeld) {
                c[0] = 0.0f;
                c[1] = 0.5f;
            }
            // The bare airframe: every step's assist cancelled (it gathers in the stick otherwise).
            if (hand == kBare) swift->flight().flags |= kFlightNearGround;
            swift->update(kDt);
            if (hand == kHeld) {
                EXPECT_EQ(c[1], 0.5f) << "step " << i;
            }
        }
        const float w = swift->body.angularVelocity.y;
        swift->destroyObject();
        swift = nullptr;
        return w;
    };
    const float held = rollRate(kHeld);
    EXPECT_EQ(held, rollRate(kPutEachStep));
    EXPECT_NEAR(held, rollRate(kPlayers), 0.02f * std::fabs(held));
    const float bare = rollRate(kBare);
    EXPECT_LT(std::fabs(held), 0.9f * std::fabs(bare)) << "assisted " << held << ", bare " << bare;
}

// The sample Zephyr trainer (ZephyrData.ini: SLPowerDry 150 kW, a constant-speed propeller 1.9 m
// across, 2,700 rpm at most, efficiency 0.3, 0.6, 0.8, 0.75 at advance ratios 0, 0.4, 0.8, 1.2,
// AltitudeTable 1, 0.75, 0.55 every 3,000 m), the player's at flight-model level 2.
constexpr float kZephyrPower = 150000.0f, kZephyrDiameter = 1.9f;

float zephyrEfficiency(float j) {
    const float table[4] = {0.3f, 0.6f, 0.8f, 0.75f};
    const float x = std::fmin(std::fmax(j / 0.4f, 0.0f), 2.9999f);
    const int i = static_cast<int>(x);
    return table[i] + (table[i + 1] - table[i]) * (x - static_cast<float>(i));
}

TEST_F(SwiftFlightTest, TheZephyrsPropellerThrustStaysUnderItsStaticBoundAndFallsWithSpeed) {
    make(2, 100, "Zephyr");
    auto* prop = dynamic_cast<PropEngineSystem*>(swift->flight().engines[0]);
    ASSERT_NE(prop, nullptr);
    const float t0 = std::pow(2.45f * 0.785398185f * kZephyrDiameter * kZephyrDiameter, 0.3333f) *
                     std::pow(kZephyrPower, 0.6667f);
    ASSERT_NEAR(prop->record()->staticThrustBound, t0, 1.0f);
    const float power = kZephyrPower * (1.0f - 0.25f * 1000.0f / 3000.0f);  // at 1,000 m
    struct Case {
        double speed;
        bool atBound;
    } cases[] = {{0.5, true},   {5.0, true},   {10.0, false}, {30.0, false},
                 {45.0, false}, {60.0, false}, {80.0, false}};
    float previous = 2.0f * t0;
    for (const Case& c : cases) {
        place(1000.0, c.speed, 0.0, 0.0);
        prop->throttle = 1.0f;
        prop->propSpeed = prop->record()->maxPropSpeed;
        swift->flight().controls[3] = 1.0f;
        swift->update(kDt);
        const float v = swift->flight().trueAirspeed;
        ASSERT_NEAR(v, c.speed, 0.05 * c.speed + 0.1);
        EXPECT_LE(prop->thrust, t0 * 1.0001f) << c.speed;
        if (c.atBound) {
            EXPECT_NEAR(prop->thrust, t0, 1e-3f * t0) << "the static bound at " << c.speed << " m/s";
        } else {
            const float j = 2.0f * 3.14159265f * v / (prop->propSpeed * kZephyrDiameter);
            const float expected = power / v * zephyrEfficiency(j);
            EXPECT_NEAR(prop->thrust, expected, 0.005f * expected) << c.speed << " m/s, J " << j;
            EXPECT_LT(prop->thrust, previous) << "the thrust falls with airspeed";
        }
        previous = prop->thrust;
        EXPECT_NEAR(prop->fuelFlow, power * prop->record()->bsfc, 1e-4f * power * prop->record()->bsfc);
    }
}

}  // namespace

namespace {

// The player's stick in each flight model, on the Swift (its elevator, Cmdc -0.8) and on the Wren (its
// whole tailplane turns): held back from level flight the nose comes up and the aircraft climbs, held
// forward the nose goes down and it descends, against the same flight with the stick left alone.
// Back is the negative pitch input, as the pilots and the autopilot use it (the sample's control map
// gives it to the down arrow).
struct StickCase {
    int model;
    const char* type;
    float stick;    // the pitch input held
    int direction;  // 1 nose up, -1 nose down
};

void PrintTo(const StickCase& c, std::ostream* os) {
    *os << c.type << " at flight model " << c.model << (c.stick < 0.0f ? ", stick back" : ", stick forward");
}

class PlayersStick : public SwiftFlightTest, public ::testing::WithParamInterface<StickCase> {
protected:
    struct Answer {
        float pitchRate;  // after half a second
        double height;    // after two seconds
    };
    Answer fly(const StickCase& c, float stick) {
        make(1, 50, c.type);
        aircraftModule().options.flightModel = c.model;
        swift->setPlayerControl(1);
        place(1500.0, 150.0, trimAlpha(150.0 / 336.0), 0.0);
        Answer answer{};
        for (int i = 0; i < static_cast<int>(2.0f / kDt); ++i) {
            FlightState& f = swift->flight();
            f.controls[0] = stick;
            f.controls[1] = f.controls[2] = 0.0f;
            f.controls[3] = 0.5f;
            swift->update(kDt);
            if (i + 1 == static_cast<int>(0.5f / kDt)) answer.pitchRate = swift->body.angularVelocity.x;
        }
        answer.height = swift->body.position.z;
        swift->destroyObject();
        swift = nullptr;
        return answer;
    }
};

TEST_P(PlayersStick, TurnsTheNoseAndThePathTheWayTheStickMoves) {
    const StickCase& c = GetParam();
    const Answer alone = fly(c, 0.0f);
    const Answer held = fly(c, c.stick);
    const float sign = static_cast<float>(c.direction);
    EXPECT_GT(sign * (held.pitchRate - alone.pitchRate), 0.05f)
        << "pitch rate " << held.pitchRate << " against " << alone.pitchRate;
    EXPECT_GT(sign * (held.height - alone.height), 2.0)
        << "height " << held.height << " against " << alone.height;
}

INSTANTIATE_TEST_SUITE_P(ModelsAndTypes, PlayersStick,
                         ::testing::Values(StickCase{0, "Swift", -0.6f, 1}, StickCase{0, "Swift", 0.6f, -1},
                                           StickCase{1, "Swift", -0.6f, 1}, StickCase{1, "Swift", 0.6f, -1},
                                           StickCase{2, "Swift", -0.6f, 1}, StickCase{2, "Swift", 0.6f, -1},
                                           StickCase{0, "Wren", -0.6f, 1}, StickCase{0, "Wren", 0.6f, -1},
                                           StickCase{1, "Wren", -0.6f, 1}, StickCase{1, "Wren", 0.6f, -1},
                                           StickCase{2, "Wren", -0.6f, 1}, StickCase{2, "Wren", 0.6f, -1}));

}  // namespace
