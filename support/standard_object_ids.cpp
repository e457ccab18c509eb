/*
 * Holds the ids of the standard object types and groups for the module and looks them up by name.
 * The object manager pointer has to be set through moduleObjectManager before
 * msnResolveObjectTypeIds runs; until then the ids stay at -1.
 */
#include "support/standard_object_ids.h"

#include "support/interfaces/obj.h"
#include "support/module_globals.h"

namespace {

StandardObjectIds g_ids{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
ObjInterface* g_obj = nullptr;

}  // namespace

StandardObjectIds& standardObjectIds() { return g_ids; }

// Returned by reference so that the caller can set the pointer; nothing here acquires or releases
// it.
ObjInterface*& moduleObjectManager() { return g_obj; }

void msnResolveObjectTypeIds() {
    // Without a manager the function returns before touching g_ids, so earlier values remain.
    ObjInterface* obj = g_obj;
    if (obj == nullptr) {
        dbgPrint("...no object manager: the standard object ids are not resolved!");
        return;
    }
    g_ids.aircraftType = obj->objFindObjectType("Planemodel");
    g_ids.aircraftGroup = obj->objFindObjectGroup("AircraftGroup");
    g_ids.groundUnitType = obj->objFindObjectType("Landfixture");
    g_ids.mobileGroundUnitType = obj->objFindObjectType("Landvehicle");
    g_ids.shipType = obj->objFindObjectType("Shipmodel");
    g_ids.groundUnitGroup = obj->objFindObjectGroup("LandfixtureGroup");
    g_ids.aircraftFormationType = obj->objFindObjectType("Flightgroup");
    g_ids.aircraftFormationGroup = obj->objFindObjectGroup("FlightgroupGroup");
    g_ids.groundFormationType = obj->objFindObjectType("Convoygroup");
    g_ids.groundFormationGroup = obj->objFindObjectGroup("ConvoygroupGroup");
    g_ids.missileType = obj->objFindObjectType("Rocketmodel");
    g_ids.missileGroup = obj->objFindObjectGroup("MissileGroup");
}

// Acquires OBJ for itself instead of using g_obj, so it does not depend on moduleObjectManager
// having been set.
ObjectTypeList* getAircraftTypeList() {
    ImInterface* im = moduleGlobals().im;
    ObjInterface* obj = nullptr;
    if (!imGet(im, "OBJ", &obj)) {
        dbgPrint("...no object manager: no aircraft type list!");
        return nullptr;
    }
    // Starts as null, which is what the caller gets if the command stores no list.
    ObjectTypeList* list = nullptr;
    obj->objTypeCommand(obj->objFindObjectType("Planemodel"), &list);
    imRelease(im, "OBJ", &obj);
    return list;
}
