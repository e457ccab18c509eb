// The creation record of a wreck ("Hulkmodel" object type): the remains a destroyed ground unit
// leaves and the crater of a weapon's ground hit, or of a bomblet's when it lands.
#pragma once

#include <cstdint>

struct WreckCreateParams {
    int32_t wreckType;     // from 1; used when the model is -1
    int32_t model;         // a model index, -1: one of the wreck type's models at random
    double position[3];    // world
    float orientation[9];  // rows right, forward, up
    float delay;           // seconds before it shows (a bomblet still falling); 0 or less: at once
};
