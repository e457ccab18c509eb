// The guns as others see them: one record per gun of the round type's gun list (aircraft guns,
// ground and naval guns, gun pods), the list interface that the round module ("Roundmodel") hands
// out through objTypeCommand, and the creation record of one round. The records belong to the round
// module; the guns of the other object types read them and create rounds through the object manager.
#pragma once

#include <cstdint>

struct GunTracerSet;  // the round module's tracer set (its material and mesh)

// The effects and sounds of a gun's rounds, one set per section of the round module's data file,
// shared by the guns that name it. Texts and ids in the order below; an id is -1 when not found.
enum GunHitEffect : int32_t {
    kGunTracerEmitter = 0,
    kGunGroundHitEffect = 1,
    kGunGroundHitSound = 2,
    kGunWaterHitEffect = 3,
    kGunWaterHitSound = 4,
    kGunObjectHitEffect = 5,
    kGunObjectHitSound = 6,
    kGunArmorHitEffect = 7,
    kGunArmorHitSound = 8,
    kGunAirBurstEffect = 9,
    kGunAirBurstSound = 10,
};
inline constexpr int kGunHitEffectCount = 11;

struct GunHitEffectSet {
    char* name;                       // the section's name
    char* texts[kGunHitEffectCount];  // TracerEmitterName, GroundHitEffectName, ... AirBurstSoundName
    int32_t ids[kGunHitEffectCount];  // the emitter, effect and sound ids of the flight (run-time)
};

// Flags of GunRecord::flags.
enum GunRecordFlag : uint32_t {
    kGunFlak = 0x1,  // a flak gun: at an AIR target its shots burst in the air near it
};

// One gun. The gun list file holds it as 564 little-endian bytes at the offsets given here (the
// round module's codec reads and writes it field by field). The round module itself reads neither
// the ranges 64-199, 216, 224, 232, 382-403 nor 560: the fields placed there are those of the guns
// that fire it (its full name, time between rounds, flags, flash, flak fuze and shell case).
// Run-time fields are overwritten when a flight starts; their file contents mean nothing.
struct GunRecord {
    char name[64];                // 0: the key of findType, compared without regard to case
    char fullName[128];           // 64
    float shotInterval;           // 192: seconds between rounds
    uint32_t flags;               // 196: GunRecordFlag
    float muzzleVelocity;         // 200: m/s
    float roundMass;              // 204: kg
    float explosiveMass;          // 208: kg, the blast energy is 4.2e7 x this; 0 for solid rounds
    float accuracy;               // 212: percent
    float flashTime;              // 216: seconds the muzzle flash lasts
    float dragFactor;             // 220
    float timeFactor;             // 224: seconds of a flak shell's flight per metre of range
    float blastRadius;            // 228: metres
    float shellCaseSize;          // 232: the ejected case's size value
    int32_t objectType;           // 236: OBJ type of the rounds (run-time)
    int32_t objectGroup;          // 240: OBJ group of the rounds (run-time)
    char firingEffect[64];        // 244: the muzzle effect (particle effect)
    char firingSound[64];         // 308
    int32_t firingEffectId;       // 372 (run-time)
    int32_t firingSoundId;        // 376 (run-time; -1 none)
    int16_t firingSoundLooped;    // 380 (run-time)
    int16_t flashLight;           // 382: non-zero, the flash lights the scene
    float flashColor[3];          // 384: the flash light's colour
    float flashRange;             // 396: the flash light's range, metres
    float spare400;               // 400
    char tracerTexture[64];       // 404: empty for no tracer
    GunTracerSet* tracerSet;      // 468 (run-time; null when none)
    float tracerWidth;            // 472: m
    float tracerGrowth;           // 476: per metre of distance
    float streakFactor;           // 480: s (streak = this x velocity)
    float tracerVisibleDistance;  // 484: m
    float streakVisibleDistance;  // 488: m
    char hitEffectSetName[64];    // 492: an INI section; empty for none
    GunHitEffectSet* hitEffects;  // 556 (run-time; null when none)
    int32_t spare560;             // 560
};
inline constexpr int32_t kGunRecordFileSize = 564;

// The round module's gun list, operations in slot order. An index below 0 or not below the count is
// out of range.
class GunTypeList {
public:
    // The first gun whose name matches without regard to case; -1 for none.
    virtual int32_t findType(const char* name) = 0;
    // 1 and the record through out; 0 and null when out of range.
    virtual int getType(int32_t index, GunRecord** out) = 0;
    // 1 and the first record of that name; 0 and null when none.
    virtual int findTypeRecord(const char* name, GunRecord** out) = 0;
    virtual const char* getDataFileName() = 0;
    // Frees the gun data and reads it again.
    virtual void reload() = 0;

protected:
    ~GunTypeList() = default;
};

// The creation record of one round (objCreateObject with the gun record's type and group).
struct RoundCreateParams {
    int32_t gunIndex;    // in the gun list
    int32_t spare;       // not read
    double position[3];  // the muzzle, world
    float velocity[3];   // the shooter's world velocity
    float direction[3];  // the firing direction, a world unit vector
    int32_t tracer;      // non-zero: a tracer round
    int32_t shooter;     // the shooter's object id
};

// The creation record of an ejected shell case (objCreateObject with the shell type and group).
struct ShellCaseParams {
    double position[3];  // the eject point, world
    float direction[3];  // the gun's firing direction, world
    float velocity[3];   // the case's world velocity
    float size;          // the gun record's shell-case size value
};
