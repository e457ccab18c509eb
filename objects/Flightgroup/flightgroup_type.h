// The Flightgroup module's type object (AirFormationType): one static object that the module hands
// the object manager. Per flight it acquires OBJ, MSN, TER and WLD, looks up the status flags, the
// aircraft's object type "Planemodel" and the group "AircraftGroup"; it makes an AirFormation from
// an aircraft mission record and keeps the mission time for the formations' activation.
#pragma once

#include <cstdint>

class ObjectType;

// The module's type object (null before the module starts).
ObjectType* flightgroupTypeObject();
// The aircraft's object type and group as looked up when the flight loaded (-1 when not found).
int32_t flightgroupAircraftType();
int32_t flightgroupAircraftGroup();
