// The system classes of the aircraft, one per SystemType with a record. Each is built from its
// record and the owner state and keeps both; the class's behaviour (engines, surfaces, fuel, gear,
// guns, stations, crew, countermeasures) is added class by class on these. So far: the jet engine's
// dry thrust and the fuel tanks' fuel (jet_engine.cpp, fuel_tank.cpp).
#pragma once

#include "objects/Planemodel/typedata/system_records.h"
#include "objects/object_system.h"

// A system class over its record type R, with the framework base B.
template <typename R, typename B = ObjectSystem>
class AircraftSystem : public B {
public:
    AircraftSystem(SystemData* record, ObjectState* owner) : B(record, owner) {}
    // The system's record; null without one.
    R* record() const { return static_cast<R*>(this->data); }
};

class ControlSurfaceSystem final : public AircraftSystem<ControlSurfaceData, MovingSurfaceSystem> {
    using AircraftSystem::AircraftSystem;
};
class HighLiftDeviceSystem final : public AircraftSystem<HighLiftDeviceData, MovingSurfaceSystem> {
    using AircraftSystem::AircraftSystem;
};
class AirbrakeSystem final : public AircraftSystem<AirbrakeData, MovingSurfaceSystem> {
    using AircraftSystem::AircraftSystem;
};
// The part the engines share: the component off the fore-and-aft axis.
template <typename R>
class EngineSystem : public AircraftSystem<R> {
public:
    using AircraftSystem<R>::AircraftSystem;
    void setOffAxis() { offAxis = 1; }
    int16_t offAxis = 0;
};
class PropEngineSystem final : public EngineSystem<PropEngineData> {
    using EngineSystem::EngineSystem;
};
// The jet's dry thrust: SLThrustDry x throttle (the input control, 0 .. 1) x AltitudeTable, and x
// DryMachTable from flight-model level 2, along the thrust direction at the thrust position; the
// thrust also goes into the aircraft's thrust sum. Afterburner, fuel flow, temperatures, effects and
// the envelope limits come with the engines.
class JetEngineSystem final : public EngineSystem<JetEngineData> {
public:
    using EngineSystem::EngineSystem;
    int wantsStep() override { return 1; }
    void stepSystem() override;
    float throttle = 0.0f;
    float thrust = 0.0f;  // of the last step, N
};
class RocketEngineSystem final : public AircraftSystem<RocketEngineData> {
    using AircraftSystem::AircraftSystem;
};
class ReactionControlSystem final : public AircraftSystem<ReactionControlData> {
    using AircraftSystem::AircraftSystem;
};
class FixedGunSystem final : public AircraftSystem<FixedGunData> {
    using AircraftSystem::AircraftSystem;
};
class FlexibleGunSystem final : public AircraftSystem<FlexibleGunData> {
    using AircraftSystem::AircraftSystem;
};
class WeaponStationSystem final : public AircraftSystem<WeaponStationData> {
    using AircraftSystem::AircraftSystem;
};
class PilotCockpitSystem final : public AircraftSystem<PilotSeatData> {
    using AircraftSystem::AircraftSystem;
};
class GunnerStationSystem final : public AircraftSystem<GunnerStationData> {
    using AircraftSystem::AircraftSystem;
};
// A fuel tank: full at creation; each step its fuel goes into the aircraft's fuel totals and mass
// (addMass), it counts itself while its tank number is fed from, and after the motion it gives its
// share of the step's draw. Leaks, fire and effects come with the fuel system.
class FuelTankSystem final : public AircraftSystem<FuelTankData> {
public:
    FuelTankSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    void stepSystem() override;
    void updateSystem() override;
    void setOffAxis() { offAxis = 1; }
    // The record's tank number, -1 without a record.
    int32_t getFuelTankNumber() const;
    // MaxFuelAmount, 0 without a record.
    float getFuelCapacity() const;
    // amount / count from the tank, or what it holds when that is less; the fuel taken.
    float drawFuel(float amount, int32_t count);
    float fuel = 0.0f;  // kg
    int16_t offAxis = 0;
};
class EcmJammerSystem final : public AircraftSystem<EcmJammerData> {
    using AircraftSystem::AircraftSystem;
};
class DecoyDispenserSystem final : public AircraftSystem<DecoyDispenserData> {
    using AircraftSystem::AircraftSystem;
};

// The landing gear, the hook and the lights (their own folder).
#include "objects/Planemodel/gear/gear_systems.h"  // IWYU pragma: export
