// What others rely on of the ground, naval and weapon object types: the creation record of a ground
// unit, which mission control fills for the units of its ground missions and of the theatre's
// targets, and the ground-unit system factory, which the ground units' component class uses as its
// system factory. The factory lives in the ground-unit code; the records passed by pointer belong to
// the object framework.
#pragma once

#include <cstdint>

#include "support/interfaces/object_create_params.h"

class GameObject;

// The creation record of a ground unit (static unit, ship or ground vehicle).
struct GroundUnitCreateParams {
    ObjectCreateParams head;  // name, place, heading, speed, status flags, creator link
    int32_t groundType;       // index in the ground type list; -1: found by typeName when it has one
    int16_t placement;        // -1 as created
    int16_t spare;
    char typeName[64];  // the type's ObjectName for a request by name, empty for none
    // Set by the unit's formation, in this process only: the member's crew object (null for none)
    // and the formation object, which the unit's AI asks for its state and route (null: none).
    void* crew;
    GameObject* formation;
};

// Commands of a ground unit's AIOrderPart::executeCommand (code, object id, argument).
enum GroundUnitCommand : int32_t {
    // The argument is the GameObject whose radar feeds this unit (a missile site's radar for its
    // launchers); answers 1.
    kGroundCommandDataLink = 2,
    // The radar's contact while it tracks it, else -1.
    kGroundCommandTrackedContact = 3,
    // A guided missile of the unit started (5) or ended (6); 7 answers how many fly.
    kGroundCommandMissileLaunched = 5,
    kGroundCommandMissileEnded = 6,
    kGroundCommandMissilesInFlight = 7,
};

// ObjectInfo::getProperty of a ground unit: id 0 is its type's role (GroundRole).
inline constexpr int32_t kGroundPropertyRole = 0;

struct SystemData;   // the type-level record of one system
struct ObjectState;  // the owner record of a damageable object
class ObjectSystem;  // the system base of the object framework

// System types the ground units build; the factory answers null for every other type.
enum GroundSystemType : int32_t {
    kGroundSystemEngine = 0,
    kGroundSystemGun = 1,
    kGroundSystemMissile = 2,
    kGroundSystemRadar = 3,
    kGroundSystemFlightDeck = 9,
    kGroundSystemCatapult = 10,
    kGroundSystemArresterCable = 11,
};

// A new ground-unit system of the class the record's system type names (owned by the caller); null
// for the other types or when memory runs out.
ObjectSystem* createGroundSystem(SystemData* data, ObjectState* owner);
