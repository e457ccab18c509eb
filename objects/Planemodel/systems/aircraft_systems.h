// The system classes of the aircraft, one per SystemType with a record. Each is built from its
// record and the owner state and keeps both; the class's behaviour (engines, surfaces, fuel, gear,
// guns, stations, crew, countermeasures) is added class by class on these.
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
class PropEngineSystem final : public AircraftSystem<PropEngineData> {
    using AircraftSystem::AircraftSystem;
};
class JetEngineSystem final : public AircraftSystem<JetEngineData> {
    using AircraftSystem::AircraftSystem;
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
class LandingGearSystem final : public AircraftSystem<LandingGearData> {
    using AircraftSystem::AircraftSystem;
};
class ArresterHookSystem final : public AircraftSystem<ArresterHookData> {
    using AircraftSystem::AircraftSystem;
};
class LightSystem final : public AircraftSystem<LightData> {
    using AircraftSystem::AircraftSystem;
};
class PilotCockpitSystem final : public AircraftSystem<PilotSeatData> {
    using AircraftSystem::AircraftSystem;
};
class GunnerStationSystem final : public AircraftSystem<GunnerStationData> {
    using AircraftSystem::AircraftSystem;
};
class FuelTankSystem final : public AircraftSystem<FuelTankData> {
    using AircraftSystem::AircraftSystem;
};
class EcmJammerSystem final : public AircraftSystem<EcmJammerData> {
    using AircraftSystem::AircraftSystem;
};
class DecoyDispenserSystem final : public AircraftSystem<DecoyDispenserData> {
    using AircraftSystem::AircraftSystem;
};
