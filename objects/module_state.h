// The module-wide state of the object framework in an object-type module: the object manager it
// asks and the object status bits looked up by name. Every routine of the framework reads it;
// only the set-up writes it. Game thread only.
#pragma once

#include "support/interfaces/object_handle.h"

class ObjInterface;

// The sixteen status bits the framework tests, by name; a name the object list does not define
// gives 0, and every test on it is then false.
struct ObjectStatusBits {
    ObjectFlags air;             // AIR
    ObjectFlags ground;          // GROUND
    ObjectFlags missile;         // MISSILE
    ObjectFlags detected;        // DETECTED
    ObjectFlags identified;      // IDENTIFIED
    ObjectFlags awake;           // AWAKE
    ObjectFlags asleep;          // ASLEEP
    ObjectFlags lead;            // LEAD
    ObjectFlags formation;       // FORMATION
    ObjectFlags netObject;       // NETOBJECT
    ObjectFlags remoteObject;    // REMOTEOBJECT
    ObjectFlags targetable;      // TARGETABLE
    ObjectFlags playerLaunched;  // PLAYERLAUNCHED
    ObjectFlags playerTarget;    // PLAYERTARGET
    ObjectFlags playerObject;    // PLAYEROBJECT
    ObjectFlags notRendered;     // NOT_RENDERED
};

struct ObjectModuleState {
    ObjInterface* obj;
    ObjectStatusBits status;
};

ObjectModuleState& objectModuleState();
// The sixteen bits by name through the state's OBJ (objGetStatusFlags); all 0 without one.
void statusFlagsInit();
