// The creation record of the Straightflyer test object type.
#pragma once

#include "support/interfaces/object_create_params.h"

struct StraightFlyerParams {
    ObjectCreateParams head;  // name, place, flags
    float velocity[3];        // world, m/s
    float radarCrossSection;  // m^2
};
