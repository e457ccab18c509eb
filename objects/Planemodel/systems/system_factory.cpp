// The aircraft module's system factory: the one place that knows which class stands behind each
// system type. Objects are made in the module's memory; a type without a class gives null.
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "support/interfaces/aircraft_type.h"

namespace {

template <typename T>
ObjectSystem* make(SystemData* data, ObjectState* owner) {
    return new T(data, owner);  // module memory (ModuleObject); null when there is none
}

}  // namespace

ObjectSystem* CreateSystem(SystemData* data, ObjectState* owner) {
    if (data == nullptr) return nullptr;
    switch (static_cast<uint32_t>(data->systemType)) {
    case kSystemControlSurface: return make<ControlSurfaceSystem>(data, owner);
    case kSystemPropEngine: return make<PropEngineSystem>(data, owner);
    case kSystemJetEngine: return make<JetEngineSystem>(data, owner);
    case kSystemRocketEngine: return make<RocketEngineSystem>(data, owner);
    case kSystemReactionControl: return make<ReactionControlSystem>(data, owner);
    case kSystemFixedGun: return make<FixedGunSystem>(data, owner);
    case kSystemFlexibleGun: return make<FlexibleGunSystem>(data, owner);
    case kSystemWeaponStation: return make<WeaponStationSystem>(data, owner);
    case kSystemHighLiftDevice: return make<HighLiftDeviceSystem>(data, owner);
    case kSystemAirbrake: return make<AirbrakeSystem>(data, owner);
    case kSystemLandingGear: return make<LandingGearSystem>(data, owner);
    case kSystemArresterHook: return make<ArresterHookSystem>(data, owner);
    case kSystemLight: return make<LightSystem>(data, owner);
    case kSystemPilotCockpit: return make<PilotCockpitSystem>(data, owner);
    case kSystemGunnerStation: return make<GunnerStationSystem>(data, owner);
    case kSystemFuelTank: return make<FuelTankSystem>(data, owner);
    case kSystemEcmJammer: return make<EcmJammerSystem>(data, owner);
    case kSystemDecoyDispenser: return make<DecoyDispenserSystem>(data, owner);
    default: return nullptr;  // 14, 17 .. 23 have no class; above 25 (or below 0) is no type
    }
}
