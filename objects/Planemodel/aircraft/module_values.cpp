/*
 * Builds the module's single set of values on first use and fetches settings from the type list.
 */
#include "objects/Planemodel/aircraft/module_values.h"

#include "objects/Planemodel/aircraft_module_type.h"

AircraftModuleValues& aircraftModule() {
    static AircraftModuleValues values;
    return values;
}

const AircraftModuleSettings& aircraftSettings() { return aircraftModuleType().typeList().settings(); }
