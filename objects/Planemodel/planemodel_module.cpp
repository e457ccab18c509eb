// The aircraft object-type module Planemodel: its two exports. The object manager loads it from its
// object list, and talks to it through the type object from then on.
#include "objects/Planemodel/aircraft_module_type.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kTag = "ACFT";

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    modSetDebugState(3);
    dbgPrint("Planemodel DLL Initialized...");
    AircraftModuleType& type = aircraftModuleType();
    type.attach();
    if (typeObject != nullptr) *typeObject = &type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    AircraftModuleType& type = aircraftModuleType();
    type.unload();
    type.detach();
    dbgPrint("Planemodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
