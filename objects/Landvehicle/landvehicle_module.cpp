// Landvehicle: the object-type module of the ground vehicles (owner tag GDMB). It reads the gunners'
// tables, the framework sections and [GroundMobile] of "Landfixture.ini" when it is attached, and
// borrows the ground type list of the Landfixture module for each flight; a creation loads the
// requested type's resources and makes the vehicle.
#include "objects/Landvehicle/mobile_ground_unit.h"
#include "objects/groundunit/moving_unit_type.h"

namespace {

constexpr const char* kTag = "GDMB";

GroundMobileSettings g_settings;
MovingUnitType<MobileGroundUnit, GroundMobileSettings, &GroundMobileSettings::groundRoughness>
    g_type(MovingUnitNames{"Landvehicle", "GroundMobile", "GroundRoughness", "vehicles"}, &g_settings);

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Landvehicle DLL Initialized...");
    g_type.attach();
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    g_type.detach();
    dbgPrint("Landvehicle DLL Deinitialized...");
    return modExitGlue(kTag);
}
