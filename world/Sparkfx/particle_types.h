// What the particle data file describes and what the particle system runs: the keyword tables, the
// value tables looked up by age, the particle, emitter and effect types read from the file, and the
// live emitters, effects and particles of the pools. Every record is plain data, zeroed when its
// block is allocated.
#pragma once

#include <cstdint>

#include "support/interfaces/pts.h"

class DynamicMesh;
struct MaterialDefinition;

inline constexpr int kValueTableEntries = 256;
inline constexpr int kMaxEffectElements = 16;
inline constexpr int kParticleNameSize = 260;

// Keyword tables of the data file, by index.
enum ValueTableForm : int32_t { kTableConstant = 0, kTableLinear = 1, kTableTable = 2 };

enum ParticleUpdateType : int32_t {
    kUpdateNonMoving = 0,
    kUpdateRandomMoving = 1,
    kUpdateSimplePoint = 2,
    kUpdateSimpleRotating = 3,
};

enum ParticleRenderType : int32_t {
    kRenderLine = 0,
    kRenderStreak = 1,
    kRenderSprite = 2,
    kRenderVerticalSprite = 3,
    kRenderHorizontalSprite = 4,
    kRenderConnectedLine = 5,
    kRenderConnectedSprite = 6,
    kRenderConnectedHorizontalSprite = 7,
    kRenderAnimatedSprite = 8,
};

enum EmissionType : int32_t {
    kHoldParticleEmitter = 0,
    kSingleParticleEmitter = 1,
    kPointEmitter = 2,
    kRadialEmitter = 3,
    kOrientedEmitter = 4,
};

enum ElementType : int32_t { kPlaceEmitter = 0, kHoldEmitter = 1, kScatterEmitters = 2 };

// A value over a normalised age, in 256 steps; a constant table holds its value in entry 0.
// Deviation is the random fraction applied at each look-up.
struct ScalarTable {
    int32_t constant;
    float deviation;
    float entries[kValueTableEntries];
};

// Colours r, g, b, a, each 0..1.
struct ColorTable {
    int32_t constant;
    float deviation;
    float entries[kValueTableEntries][4];
};

// Vectors x, y, z with their lengths (the deviation's extent).
struct VectorTable {
    int32_t constant;
    float deviation;
    float entries[kValueTableEntries][3];
    float lengths[kValueTableEntries];
};

// One cell of an animated sprite's texture atlas: its top-left texture coordinates.
struct AnimationFrame {
    float u;
    float v;
};

// How the particles of an emitter type live, move and look.
struct ParticleType {
    int32_t updateType;         // ParticleUpdateType
    int32_t renderType;         // ParticleRenderType
    int32_t randomOrientation;  // particles get a random quarter turn of their texture
    int32_t frameCount;         // ANIMATED_SPRITE: cells of the atlas, at least 1
    float animationScale;       // ANIMATED_SPRITE: a cell's size as a fraction of the texture
    float lifeTime;             // seconds, at least 0.01
    float lifeTimeDeviation;
    float weight;      // sink speed, m/s
    float randomness;  // random displacement per step, metres
    float dragFactor;  // velocity loss per second
    float inheritence;
    float windFactor;
    float tailFade[4];  // LINE and STREAK tails: colour factors
    ColorTable color;
    ScalarTable size;
    MaterialDefinition* material;  // shared by the module's material list
    AnimationFrame* frames;        // ANIMATED_SPRITE: frameCount cells; null otherwise
};

// The light an emitter type casts; axis -1, or the axis (0 x, 1 y, 2 z) of a pair of half lights.
struct ParticleLight {
    int32_t enabled;
    float color[3];
    float range;
    float offset[3];
    int32_t axis;
    float pairDistance;
};

struct EmitterType {
    char* name;  // heap copy; null when the section has none
    ParticleType particle;
    int32_t emissionType;  // EmissionType
    int32_t updateType;    // ParticleUpdateType of the emitter's own motion
    float lifeTime;        // seconds; 0 or less: lives while it is kept alive
    float lifeTimeDeviation;
    float visibleDistanceSquared;  // reduced by the effects detail
    float weight;
    float randomness;
    float dragFactor;
    float inheritence;
    float baseSizeDeviation;
    int32_t positiveZOnly;
    int32_t zeroVelocityZ;
    float positionHeightOffset;
    ParticleLight light;
    float emissionRate;  // seconds between particles, at least 0.001
    double emissionVolume[3];
    VectorTable emissionVelocity;
    ScalarTable radialVelocity;
    int32_t capacity;       // particles of the ring this type uses, 1 .. the per-emitter limit
    int32_t primitiveKind;  // vertex format of its geometry: 7 line vertices, 4 textured triangles
};

struct EffectElement {
    int32_t elementType;  // ElementType
    int32_t emitterType;  // index of the emitter type named
    float startTime;
    float startTimeDeviation;
    float ejectTime;
    float ejectTimeDeviation;
    int32_t scatterCount;
    double scatterVolume[3];
    float scatterVelocity[3];
    float scatterVelocityBias[3];
};

struct EffectType {
    char* name;  // heap copy
    float visibleDistanceSquared;
    int32_t elementCount;
    EffectElement elements[kMaxEffectElements];
};

// Particle flags: bit 0 alive; the top byte holds the texture orientation 0..3.
inline constexpr int32_t kParticleAlive = 0x1;
inline constexpr int kParticleOrientationShift = 24;

struct Particle {
    int32_t flags;
    float age;  // 0..1
    float ageRate;
    const ParticleType* type;
    double position[3];
    float velocity[3];
    float angles[3];
    float sizeScale;
};

// Emitter flags.
inline constexpr int32_t kEmitterAlive = 0x1;
inline constexpr int32_t kEmitterHeld = 0x4;  // kept alive by a start call since the last update
inline constexpr int32_t kEmitterNew = 0x8;   // started since the last update

struct EmitterInstance {
    EffectHandle handle;
    int32_t flags;
    float age;      // fraction of the emitter's life, 0..1
    float ageRate;  // 1 / life; 0 for an emitter that lives while kept alive
    float emissionTimer;
    float distanceSquared;
    const EmitterType* type;
    EffectStartRecord record;
    double previousPosition[3];
    float previousAngles[3];
    int32_t ringSize;
    int32_t nextSlot;
    int32_t liveCount;
    int32_t usedSlots;
    Particle* particles;  // the ring, ringSize particles
    DynamicMesh* mesh;    // 4 vertices and 6 indices per ring slot
};

struct EffectElementState {
    EffectHandle emitterHandle;
    int32_t pending;
    float startTime;
    float ejectTime;
};

struct EffectInstance {
    int32_t active;
    int32_t updated;  // 0 until the first update after a start or restart
    EffectHandle handle;
    float clock;  // seconds of effect time
    float distanceSquared;
    const EffectType* type;
    EffectStartRecord record;
    int32_t pendingCount;
    EffectElementState elements[kMaxEffectElements];
};

// 256 unit directions handed out in turn.
struct RandomDirectionTable {
    float directions[256][3];
    uint32_t counter;
};
