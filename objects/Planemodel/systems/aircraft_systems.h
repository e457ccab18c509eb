// The system classes of the aircraft, one per SystemType with a record. Each is built from its
// record and the owner state and keeps both; the class's behaviour (engines, surfaces, fuel, gear,
// guns, stations, crew, countermeasures) is added class by class on these. Here: the jet engine
// (jet_engine.cpp), the propeller engine, the rocket's heat and the reaction control
// (prop_engine.cpp), the control surfaces, high-lift devices and airbrakes (moving_surfaces.cpp) and
// the fuel tanks (fuel_tank.cpp).
#pragma once

#include "objects/Planemodel/typedata/system_records.h"
#include "objects/fire_state.h"
#include "objects/object_system.h"

// A system class over its record type R, with the framework base B.
template <typename R, typename B = ObjectSystem>
class AircraftSystem : public B {
public:
    AircraftSystem(SystemData* record, ObjectState* owner) : B(record, owner) {}
    // The system's record; null without one.
    R* record() const { return static_cast<R*>(this->data); }
};

// A control surface: its position follows the input at the control rate (within limits that shrink
// above its largest control speed), and the deflection acts on the aircraft through the surface's
// coefficients at the dynamic pressure of its component.
class ControlSurfaceSystem final : public AircraftSystem<ControlSurfaceData, MovingSurfaceSystem> {
public:
    ControlSurfaceSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    void renderSystem() override;
    void destroySystem(int32_t cause, int notify) override;
    float checkHitDamage(ArmorSide side, float damage) override;
    void checkBlastDamage(const Vec3& point, float energy, float maxDistanceSquared) override;
    // demand x the largest deflection (rad); 0 without a record.
    float getDeflection() const;
    float getMaxDeflection() const;
    float position = 0.0f;  // the rate-limited input, -1 .. 1
    float demand = 0.0f;    // the deflection in use, a fraction of the largest
};
// A flap or slat: deployed to a setting by the pilot's flap bits or by its automatic method, it adds
// lift and drag and shifts the stall of the lifting surface that carries it.
class HighLiftDeviceSystem final : public AircraftSystem<HighLiftDeviceData, MovingSurfaceSystem> {
public:
    HighLiftDeviceSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    void renderSystem() override;
    void destroySystem(int32_t cause, int notify) override;
    float getDeflection() const;
    int isDeployed() const { return deployed; }
    float getStallAlphaShift() const;
    float getLiftFactor() const;
    float position = 0.0f;
    float target = 0.0f;
    int32_t deployed = 0;
};
// An airbrake: opens while requested (unless too fast, or closed by the gear or the flaps) and
// gives its full drag area from the smallest opening on.
class AirbrakeSystem final : public AircraftSystem<AirbrakeData, MovingSurfaceSystem> {
public:
    AirbrakeSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    void renderSystem() override;
    void destroySystem(int32_t cause, int notify) override;
    float position = 0.0f;  // 0 .. 1
};
// The nozzle of a thrust-vectoring engine: the thrust direction, its moment arm and the exhaust point
// turned in pitch by the vectoring input between the engine's ThrustAngles pitch and its largest
// vectored pitch.
struct ThrustVectorState {
    Vec3 direction;        // unit thrust direction, body axes
    Vec3 momentArm;        // thrust position x direction
    Vec3 exhaustPosition;  // the exhaust point turned with the nozzle
    float angle = 0.0f;    // vector pitch, rad
    float input = -1.0f;   // 0 .. 1; -1 until the first step sets it
    float cosine = 1.0f;
    float sine = 0.0f;
};

// The part the engines share: running, throttle, temperatures, fuel flow, fire and effect handles.
template <typename R>
class EngineSystem : public AircraftSystem<R> {
public:
    EngineSystem(SystemData* record, ObjectState* owner);
    ~EngineSystem() override;
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;
    void setOffAxis() { offAxis = 1; }
    int isRunning() const { return running; }
    float getExhaustTemperature() const { return exhaustTemperature; }
    float getFuelFlow() const { return fuelFlow; }
    float getRpm() const { return rpm; }
    float getOilPressure() const { return oilPressure; }
    int isOnFire() const { return fire.burning; }
    // The record's exhaust point in world axes.
    void getExhaustWorldPosition(double out[3]) const;
    void onRoundHit() override;
    void onBlastHit() override;
    int16_t running = 1;
    int16_t offAxis = 0;
    float throttle = 0.0f;
    FireState fire;
    float rpm = 0.0f;
    float exhaustTemperature = 0.0f;
    float oilPressure = 0.0f;
    float fuelFlow = 0.0f;  // kg/s, of the last step
    int32_t exhaustHandle = -1;
    int32_t contrailHandle = -1;
    int32_t exhaustType = -1;
    int32_t fireHandle = -1;
    float animationPhase = 0.0f;
    float thrust = 0.0f;                       // of the last step after the envelope limits, N
    ThrustVectorState* vectorState = nullptr;  // owned; only with ThrustVectoring

protected:
    // Moves the throttle toward the input (toward 0 when stopped); 0 when the input index is not one
    // of the control values (the throttle is kept).
    bool followThrottle(float dt);
    // Moves the vectoring input toward its control at its rate and, when it changed, turns the
    // thrust direction, moment arm and exhaust point with it.
    void updateThrustVector(float dt);
    // A moment given about the engine's unvectored axes, turned in pitch with the nozzle.
    void addGyroMoment(const Vec3& v);
    // Starts or refreshes the exhaust emitter at the exhaust point along the thrust direction.
    void updateExhaustEmitter(int32_t type, float size);
    // Starts or refreshes the contrail at the exhaust point while the engine works above the module's
    // contrail altitude, else lets it go; true when it trails.
    bool updateContrail(bool working, float altitude);
    // The engine-fire effect at the given body point.
    void keepFireEffect(const Vec3& point);
    // The thrust along the (vectored) direction at its arm, into the rigid body and the thrust sum.
    void applyThrust(float f);
    // The engine animation's phase by the throttle, and the vectoring animation by its input.
    void updateEngineAnimation(float dt);
    int32_t slot() const;
};
// A piston engine with its propeller: the throttle gives shaft power (x AltitudeTable), the
// propeller's speed follows its target (by the throttle, or held near the maximum by a
// constant-speed propeller) and the thrust is P / V x the propeller's efficiency at its advance
// ratio, never above the static-thrust bound T0; the propeller's torque reaction and gyroscopic
// moment turn the aircraft (the other way for a reversed rotation sense). After the motion an
// engine without fuel stops, the player's engine runs its oil and temperature model and seizes
// when overheated; while drawing the blade node of the propeller's speed is shown and the spinner
// turns.
class PropEngineSystem final : public EngineSystem<PropEngineData> {
public:
    PropEngineSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    void updateSystem() override;
    void renderSystem() override;
    float getManifoldPressure() const { return manifoldPressure; }
    float getHeatSignature(const Vec3& point) const;
    float manifoldPressure = 0.0f;
    float propSpeed = 0.0f;  // rad/s
    float bladeAngle = 0.0f;
    float shownBladeAngle = 0.0f;
    int32_t seized = 0;

private:
    float targetPropSpeed(float before) const;
    void movePropeller(float target, float dt);
};
// A jet: the throttle (at its rate) gives the dry thrust, with an afterburner the wet thrust in
// stages, x the Mach and altitude tables, within the type's envelope; the fuel flow follows the
// thrust. After the motion the player's engine runs its speed, nozzle, oil and temperature model
// and stops when the fuel is gone; every engine keeps its exhaust, afterburner or contrail.
class JetEngineSystem final : public EngineSystem<JetEngineData> {
public:
    JetEngineSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    void updateSystem() override;
    void renderSystem() override;
    float getNozzlePosition() const { return nozzle; }
    float getManifoldPressure() const { return 0.0f; }
    int isInletOverheated() const { return inletOverheat; }
    // The heat an infrared seeker sees at a body point.
    float getHeatSignature(const Vec3& point) const;
    // The effective throttle of the thrust step and the afterburner stage for a throttle position.
    void effectiveThrottle(float position, float* effective, int16_t* stage) const;
    float nozzle = 0.0f;
    int16_t inletOverheat = 0;
    int16_t throttleSegment = 0;
    int16_t afterburnerStage = 0;

private:
    void findSegment();
};
// A rocket motor: its record names no engine keys, so it takes no engine slot and pushes nothing; it
// burns from hits like any engine, and an infrared seeker sees it hotter than any other engine.
class RocketEngineSystem final : public EngineSystem<RocketEngineData> {
public:
    using EngineSystem::EngineSystem;
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    float getNozzlePosition() const { return 0.0f; }
    float getManifoldPressure() const { return 0.0f; }
    int isInletOverheated() const { return 0; }
    float getHeatSignature(const Vec3& point) const;
};
// A reaction-control thruster: while its enabling input is high enough the input (0 .. 1, negated
// with ReverseInput) sets its throttle at its rate, and the thrust and moment at that throttle act
// on the aircraft. A negative input never fires it.
class ReactionControlSystem final : public AircraftSystem<ReactionControlData> {
public:
    using AircraftSystem::AircraftSystem;
    int wantsStep() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    float throttle = 0.0f;
};
// A fuel tank: full at creation; each step its fuel goes into the aircraft's fuel totals and mass
// (addMass), it counts itself while its tank number is fed from, and after the motion it gives its
// share of the step's draw. A hit starts a leak (not on a self-healing tank) or a fire; a leaking
// tank trails fuel vapour, a burning one flames.
class FuelTankSystem final : public AircraftSystem<FuelTankData> {
public:
    FuelTankSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    void stepSystem() override;
    void updateSystem() override;
    void destroySystem(int32_t cause, int notify) override;
    void onRoundHit() override;
    void onBlastHit() override;
    void setOffAxis() { offAxis = 1; }
    // The record's tank number, -1 without a record.
    int32_t getFuelTankNumber() const;
    // MaxFuelAmount, 0 without a record.
    float getFuelCapacity() const;
    // amount / count from the tank, or what it holds when that is less; the fuel taken. Nothing is
    // drawn for a count of 0 or less.
    float drawFuel(float amount, int32_t count);
    float fuel = 0.0f;      // kg
    float leakRate = 0.0f;  // kg/s
    FireState fire;
    int32_t fireHandle = -1;
    int32_t leakHandle = -1;
    int16_t offAxis = 0;
};

// The landing gear, the hook and the lights (their own folder).
#include "objects/Planemodel/gear/gear_systems.h"  // IWYU pragma: export
// The guns, weapon stations and countermeasures (their own folder).
#include "objects/Planemodel/armament/armament_systems.h"  // IWYU pragma: export
// The crew stations (their own folder).
#include "objects/Planemodel/crew/crew_systems.h"  // IWYU pragma: export
