// The seekers' searches: the infrared search over the aircraft group and the ground search over
// the ground units' group, from a seeker position along a forward vector.
#pragma once

#include "support/interfaces/object_handle.h"
#include "support/interfaces/weapon_types.h"
#include "support/vector_math.h"

struct SearchResult {
    ObjectHandle best = -1;
    float score = 0.0f;
};

// The infrared score of one object for a seeker of the record at the position (0 when it does not
// qualify). With `gimbal`, the object must lie in the gimbal cone instead of the acquisition cone,
// and in line of sight.
float infraredScore(const WeaponRecord& r, const DVec3& seeker, const Vec3& forward, GameObject* object,
                    bool gimbal);
SearchResult infraredSearch(const WeaponRecord& r, const DVec3& seeker, const Vec3& forward);
SearchResult groundSearch(const WeaponRecord& r, const DVec3& seeker, const Vec3& forward);
