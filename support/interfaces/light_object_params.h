// The creation records of the light objects other modules make through objCreateObject: a spent
// shell a gun throws out ("Cannonround" object type, "ShellGroup") and a flare or chaff cloud an
// aircraft drops ("Decoymodel", "CounterMeasureGroup"). Debris pieces take DebrisParams
// (objects/debris.h), wrecks and craters WreckCreateParams (wreck_params.h).
#pragma once

#include <cstdint>

struct ShellCreateParams {
    double position[3];  // world
    float direction[3];  // the throw direction: the shell's heading and pitch
    float velocity[3];   // world
    float size;          // the calibre in millimetres
};

enum CountermeasureKind : int32_t {
    kCountermeasureFlare = 0,
    kCountermeasureChaff = 1,
};

struct CountermeasureCreateParams {
    int32_t kind;  // CountermeasureKind; any other value gives an inactive object
    int32_t reserved;
    double position[3];  // world
    float velocity[3];   // world
};
