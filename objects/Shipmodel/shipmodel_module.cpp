// Shipmodel: the object-type module of the ships (owner tag NAVO). It reads the gunners' tables, the
// framework sections and [Shipmodel] of "Landfixture.ini" when it is attached, and borrows the
// ground type list of the Landfixture module for each flight; a creation loads the requested type's
// resources and makes the ship.
#include "objects/Shipmodel/naval_unit.h"
#include "objects/groundunit/moving_unit_type.h"

namespace {

constexpr const char* kTag = "NAVO";

ShipSettings g_settings;
MovingUnitType<NavalUnit, ShipSettings, &ShipSettings::waterRoughness>
    g_type(MovingUnitNames{"Shipmodel", "Shipmodel", "WaterRoughness", "ships"}, &g_settings);

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Shipmodel DLL Initialized...");
    g_type.attach();
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    g_type.detach();
    dbgPrint("Shipmodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
