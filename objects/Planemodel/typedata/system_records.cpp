/*
 * Creates and frees the record of each system class, and holds the keyword of every system type. A
 * record is handled through a pointer to its common head, so the systemType stored at creation is
 * what later tells which class it really is. Creation allocates the class and then resets its
 * lookup tables; deletion clears those tables and then frees the same class. The two switches and
 * systemTypeHasRecord must agree on which types have a record.
 */
#include "objects/Planemodel/typedata/system_records.h"

#include "objects/Planemodel/typedata/data_values.h"
#include "support/module_new.h"

// The position of a keyword is its AircraftSystemType value, so the order must follow the enum:
// HIGHLIFT_DEVICE stands at 8, which is kSystemHighLiftDevice.
const char* const kSystemTypeNames[kSystemTypeCount] = {
    "CONTROL_SURFACE",   "PROP_ENGINE",   "JET_ENGINE",     "ROCKET_ENGINE",    "REACTION_CONTROL_SYSTEM",
    "FIXED_GUN",         "FLEXIBLE_GUN",  "WEAPON_STATION", "HIGHLIFT_DEVICE",  "AIRBRAKE",
    "LANDING_GEAR",      "ARRESTER_HOOK", "LIGHT",          "PILOT_COCKPIT",    "NAVIGATOR_COCKPIT",
    "GUNNER_STATION",    "FUEL_TANK",     "FLIGHT_CONTROL", "PNEUMATIC_SYSTEM", "HYDRAULIC_SYSTEM",
    "ELECTRICAL_SYSTEM", "FUEL_SYSTEM",   "COOLING_SYSTEM", "OIL_SYSTEM",       "ECM_JAMMER",
    "DECOY_DISPENSER"};

namespace {

// Returns the new object as a pointer to its head, so that every case of the switch in
// newSystemRecord can assign to one variable.
template <typename T>
SystemData* make() {
    return modNew<T>();
}

void engineTables(EngineData* e) { tableReset(&e->AltitudeTable, 1, 1.0f); }

// Also serves the high-lift device, whose record derives from ControlSurfaceData and inherits
// these three tables.
void surfaceTables(ControlSurfaceData* s) {
    tableReset(&s->CmdcAlphaTable, 0, 1.0f);
    tableReset(&s->CldcAlphaTable, 0, 1.0f);
    tableReset(&s->CndcAlphaTable, 0, 1.0f);
}

// Clears only the tables; the caller still has to delete the record afterwards.
void freeSurfaceTables(ControlSurfaceData* s) {
    lookupTableClear(&s->CmdcAlphaTable);
    lookupTableClear(&s->CldcAlphaTable);
    lookupTableClear(&s->CndcAlphaTable);
}

}  // namespace

// The range check comes first, so -1 and 26 are refused like any type without a class. Of the
// rest, 16 and 24 pass, while 14 and 17 to 23 don't.
bool systemTypeHasRecord(int32_t type) {
    return type >= 0 && type < kSystemTypeCount && type != kSystemNavigatorCockpit &&
           (type < kSystemFlightControl || type > kSystemOil);
}

// Works in two passes: the first switch picks the class to allocate, the second resets the tables
// of the classes that have them. The caller owns the result and gives it back through
// deleteSystemRecord.
SystemData* newSystemRecord(int32_t type) {
    SystemData* r = nullptr;
    switch (type) {
    case kSystemControlSurface: r = make<ControlSurfaceData>(); break;
    case kSystemHighLiftDevice: r = make<HighLiftDeviceData>(); break;
    case kSystemPropEngine: r = make<PropEngineData>(); break;
    case kSystemJetEngine: r = make<JetEngineData>(); break;
    case kSystemRocketEngine: r = make<RocketEngineData>(); break;
    case kSystemReactionControl: r = make<ReactionControlData>(); break;
    case kSystemFixedGun: r = make<FixedGunData>(); break;
    case kSystemFlexibleGun: r = make<FlexibleGunData>(); break;
    case kSystemWeaponStation: r = make<WeaponStationData>(); break;
    case kSystemAirbrake: r = make<AirbrakeData>(); break;
    case kSystemLandingGear: r = make<LandingGearData>(); break;
    case kSystemArresterHook: r = make<ArresterHookData>(); break;
    case kSystemLight: r = make<LightData>(); break;
    case kSystemPilotCockpit: r = make<PilotSeatData>(); break;
    case kSystemGunnerStation: r = make<GunnerStationData>(); break;
    case kSystemFuelTank: r = make<FuelTankData>(); break;
    case kSystemEcmJammer: r = make<EcmJammerData>(); break;
    case kSystemDecoyDispenser: r = make<DecoyDispenserData>(); break;
    default: return nullptr;
    }
    // Has to come before the type is stored, since that write would go through a null pointer when
    // the allocation failed.
    if (r == nullptr) return nullptr;
    // readSystemClass and deleteSystemRecord both choose the class by this value, so it must not
    // change during the record's life.
    r->systemType = type;
    switch (type) {
    case kSystemControlSurface:
    case kSystemHighLiftDevice: surfaceTables(static_cast<ControlSurfaceData*>(r)); break;
    case kSystemPropEngine: {
        auto* p = static_cast<PropEngineData*>(r);
        engineTables(p);
        // Starts from 0.0f, unlike the other tables here, which are given 1.0f.
        tableReset(&p->PropEfficiencyAdvanceRatioTable, 1, 0.0f);
        break;
    }
    case kSystemJetEngine: {
        auto* j = static_cast<JetEngineData*>(r);
        engineTables(j);
        tableReset(&j->DryMachTable, 0, 1.0f);
        tableReset(&j->WetMachTable, 0, 1.0f);
        break;
    }
    case kSystemRocketEngine: engineTables(static_cast<EngineData*>(r)); break;
    default: break;
    }
    return r;
}

// Each case casts back to the class that newSystemRecord allocated, so that modDelete gets the
// type modNew made. Tables are cleared first, because they can't be reached once the record is
// gone.
void deleteSystemRecord(SystemData* r) {
    if (r == nullptr) return;
    switch (r->systemType) {
    case kSystemControlSurface: {
        auto* s = static_cast<ControlSurfaceData*>(r);
        freeSurfaceTables(s);
        modDelete(s);
        return;
    }
    // Clears the same tables as a control surface, but needs its own case because the object to
    // delete is the larger derived class.
    case kSystemHighLiftDevice: {
        auto* s = static_cast<HighLiftDeviceData*>(r);
        freeSurfaceTables(s);
        modDelete(s);
        return;
    }
    case kSystemPropEngine: {
        auto* p = static_cast<PropEngineData*>(r);
        lookupTableClear(&p->AltitudeTable);
        lookupTableClear(&p->PropEfficiencyAdvanceRatioTable);
        modDelete(p);
        return;
    }
    case kSystemJetEngine: {
        auto* j = static_cast<JetEngineData*>(r);
        lookupTableClear(&j->AltitudeTable);
        lookupTableClear(&j->DryMachTable);
        lookupTableClear(&j->WetMachTable);
        modDelete(j);
        return;
    }
    case kSystemRocketEngine: {
        auto* e = static_cast<RocketEngineData*>(r);
        lookupTableClear(&e->AltitudeTable);
        modDelete(e);
        return;
    }
    case kSystemReactionControl: modDelete(static_cast<ReactionControlData*>(r)); return;
    case kSystemFixedGun: modDelete(static_cast<FixedGunData*>(r)); return;
    case kSystemFlexibleGun: modDelete(static_cast<FlexibleGunData*>(r)); return;
    case kSystemWeaponStation: modDelete(static_cast<WeaponStationData*>(r)); return;
    case kSystemAirbrake: modDelete(static_cast<AirbrakeData*>(r)); return;
    case kSystemLandingGear: modDelete(static_cast<LandingGearData*>(r)); return;
    case kSystemArresterHook: modDelete(static_cast<ArresterHookData*>(r)); return;
    case kSystemLight: modDelete(static_cast<LightData*>(r)); return;
    case kSystemPilotCockpit: modDelete(static_cast<PilotSeatData*>(r)); return;
    case kSystemGunnerStation: modDelete(static_cast<GunnerStationData*>(r)); return;
    case kSystemFuelTank: modDelete(static_cast<FuelTankData*>(r)); return;
    case kSystemEcmJammer: modDelete(static_cast<EcmJammerData*>(r)); return;
    case kSystemDecoyDispenser: modDelete(static_cast<DecoyDispenserData*>(r)); return;
    // newSystemRecord returns no record of such a type; one that got here would be deleted as a
    // bare head, with no tables cleared.
    default: modDelete(r); return;
    }
}
