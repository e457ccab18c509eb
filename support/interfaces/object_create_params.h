// The creation record of an object: what objCreateObject hands to the type's createObject and what
// initObject passes to onInit. Mission control builds it; object types that take more derive their
// own record from it (the aircraft's record follows this head with its own fields). An object type
// that does not derive from the damageable object may take a record of its own instead (the debris
// type does).
//
// The record also travels to the other players of a network game: its wire form (the 168-byte head,
// then the type's own bytes) is written and read by the codec of the object framework
// (objects/create_params_codec.h), which never carries the creator link.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"
#include "support/vector_math.h"

// The creator's interface (a crew object of mission control): the AI controller reads its think
// interval and level from it. It means something only in the process that made the record.
class CreatorLink;

struct ObjectCreateParams {
    char name[128];  // NUL-terminated; the object keeps its own copy
    DVec3 position;  // world
    float heading;   // radians; the second of the body's three angles, the other two 0
    float speed;     // forward speed: the body velocity (0, speed, 0)
    ObjectFlags flags;
    CreatorLink* creator;  // null when none, and always on a record that came from elsewhere
};
