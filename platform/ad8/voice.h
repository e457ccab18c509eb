// The state the mixer reads: a buffer's samples and playback settings, its 3-D settings and the
// listener's. Internal to the sound layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ad8/ad8_types.h"

namespace plat::ad8 {

struct Params3D {
    Vector position;
    Vector velocity;
    Vector coneOrientation{0, 0, 1};
    float minDistance = kDefaultMinDistance;
    float maxDistance = kDefaultMaxDistance;
    uint32_t insideConeAngle = kDefaultConeAngle;
    uint32_t outsideConeAngle = kDefaultConeAngle;
    int32_t coneOutsideVolume = 0;
    uint32_t mode = kMode3DNormal;
};

struct ListenerParams {
    Vector position;
    Vector velocity;
    Vector front{0, 0, 1};
    Vector top{0, 1, 0};
    float distanceFactor = 1.0f;
    float rolloffFactor = 1.0f;
    float dopplerFactor = 1.0f;
};

// A secondary buffer as the mixer sees it. Duplicates share the samples.
struct Voice {
    uint32_t flags = 0;
    WaveFormat format;
    std::shared_ptr<std::vector<uint8_t>> data;
    uint32_t bytes = 0;   // the buffer's size
    uint32_t frames = 0;  // whole frames in it
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;  // Hz
    bool playing = false;
    bool looping = false;
    uint64_t position = 0;  // play position in frames, 32.32 fixed point
    Params3D current;       // what the mixer uses
    Params3D pending;       // with the deferred settings, taken over by a commit
    std::vector<PositionNotify> notifies;
};

}  // namespace plat::ad8
