// PTS: the particle system. It owns every particle emitter and effect of a flight; callers look
// emitter and effect types up by name once, then start them at world positions and keep them alive
// (or move them) by starting them again every frame with the same handle variable. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// Names one start of one pool slot: ((serial & 0x7FFF) << 16) | pool index; -1 none. A handle whose
// slot was reused by a later start no longer matches.
using EffectHandle = int32_t;
inline constexpr EffectHandle kNoEffect = -1;

// What a start passes; the module copies it. Callers clear it and set the scale (1.0 as a rule).
struct EffectStartRecord {
    double position[3];  // world position, z up
    float velocity[3];   // world velocity of the source
    float angles[3];     // pitch, heading, roll in radians
    float scale;         // particle sizes and light intensity; must be above 0
    float spare;         // copied, not used
};

static_assert(sizeof(EffectStartRecord) == 56 && offsetof(EffectStartRecord, velocity) == 24 &&
              offsetof(EffectStartRecord, angles) == 36 && offsetof(EffectStartRecord, scale) == 48);

// Operations in slot order.
class PtsInterface {
public:
    // Frees what was loaded, reads the particle data file; 1, or 0 with "...Particle System %s not
    // found!" when it does not exist.
    virtual int32_t ptsLoadSparkfxData(const char* fileName, int32_t effectsDetail) = 0;
    virtual void ptsUnloadSparkfxData() = 0;
    // Per-frame inputs: the camera (orientation rows right, forward, up), the wind and the light.
    virtual void ptsSetCameraPosition(const double position[3]) = 0;
    virtual void ptsSetCameraVelocity(const float velocity[3]) = 0;
    virtual void ptsSetCameraOrientation(const float matrix[9]) = 0;
    virtual void ptsSetWind(const float wind[3]) = 0;
    virtual void ptsSetLightLevel(float level) = 0;
    // Type index by exact (case-sensitive) name; -1 for an empty name or none. Field types have no
    // names: always -1.
    virtual int32_t ptsFindEmitterType(const char* name) = 0;
    virtual int32_t ptsFindEffectType(const char* name) = 0;
    virtual int32_t ptsFindFieldType(const char* name) = 0;
    // Keeps alive the instance *handle names, or starts a new one and stores its handle: 1; 0 with
    // *handle = -1 when it cannot start (bad type, scale not above 0, beyond the visible distance,
    // full pool). timeOffset: seconds into the instance's life (callers pass 0).
    virtual int32_t ptsStartEmitter(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                                    float timeOffset) = 0;
    virtual int32_t ptsStartEffect(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                                   float timeOffset) = 0;
    // Advances every live effect, then every live emitter, by dt seconds.
    virtual void ptsUpdate(float dt) = 0;
    virtual void ptsRender() = 0;

protected:
    ~PtsInterface() = default;
};
