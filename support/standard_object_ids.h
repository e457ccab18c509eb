// The object-type indices and object-group numbers of the standard object kinds, looked up by name
// through the object manager and kept module-wide by each module that links these routines (mission
// control, the formation types, the mission screens); and the aircraft type's list interface.
#pragma once

#include <cstdint>

class ObjInterface;
class ObjectTypeList;

// -1 (no type, no group) until msnResolveObjectTypeIds has found them.
struct StandardObjectIds {
    int32_t aircraftType;            // "Planemodel"
    int32_t aircraftGroup;           // "AircraftGroup"
    int32_t groundUnitType;          // "Landfixture"
    int32_t mobileGroundUnitType;    // "Landvehicle"
    int32_t shipType;                // "Shipmodel"
    int32_t groundUnitGroup;         // "LandfixtureGroup"
    int32_t aircraftFormationType;   // "Flightgroup"
    int32_t aircraftFormationGroup;  // "FlightgroupGroup"
    int32_t groundFormationType;     // "Convoygroup"
    int32_t groundFormationGroup;    // "ConvoygroupGroup"
    int32_t missileType;             // "Rocketmodel"
    int32_t missileGroup;            // "MissileGroup"
};

// The module's values.
StandardObjectIds& standardObjectIds();
// The module's own OBJ pointer, which the caller of msnResolveObjectTypeIds acquires first.
ObjInterface*& moduleObjectManager();

// The twelve look-ups in the order above, each stored at once; a name the object list lacks gives -1.
// Without the module's OBJ (logged) the values stay as they are.
void msnResolveObjectTypeIds();

// The aircraft type's list interface (OBJ acquired and released once), or null when the object list
// has no aircraft type, the type hands out no list, or OBJ is not registered (logged). The list
// belongs to the aircraft type.
ObjectTypeList* getAircraftTypeList();
