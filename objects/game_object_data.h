// The framework settings an object-type module reads from its data file: [GameObjectData],
// [ObjectFire], the three debris sections and [GameObjectEffect], with the effect plays of an
// object (explosion, component detach, fire) and the shrapnel counts. Read once with the data file;
// the effect and sound ids are looked up again at the start of every flight.
#pragma once

#include <cstdint>

#include "objects/debris.h"
#include "objects/fire_state.h"
#include "support/interfaces/pts.h"

class IniFile;
struct ObjectState;

struct GameObjectEffect {
    // Looks the six names up (PTS effects, SND sounds); -1 for an unknown or empty name.
    void resolve();
    void release();
    // truncation of U[0, ComponentShrapnelCount).
    int32_t detachShrapnelCount() const;
    // trunc(damage x DamageShrapnelFactor) + 1, 0 when not above 0, at most MaxDamageShrapnelCount.
    int32_t damageShrapnelCount(float damage) const;
    // At the world centre of the object's bounding sphere, the effect scaled by the size.
    void playObjectExplosion(ObjectState* owner, float size) const;
    void playComponentDetach(ObjectState* owner, float size) const;
    // The fire effect kept alive through the handle; no sound, no size test.
    void playObjectFire(EffectHandle* handle, ObjectState* owner, float size) const;

    char* fireEffectName = nullptr;  // ObjectFireEffect
    char* fireSoundName = nullptr;   // ObjectFireSound
    char* explosionEffectName = nullptr;
    char* explosionSoundName = nullptr;
    char* detachEffectName = nullptr;  // ComponentDetachEffect
    char* detachSoundName = nullptr;   // ComponentDetachSound
    int32_t fireEffect = -1;
    int32_t fireSound = -1;
    int32_t explosionEffect = -1;
    int32_t explosionSound = -1;
    int32_t detachEffect = -1;
    int32_t detachSound = -1;
    int32_t detachShrapnel = 0;         // ComponentShrapnelCount
    int32_t damageShrapnelMaximum = 0;  // MaxDamageShrapnelCount
    float damageShrapnelFactor = 0.0f;  // DamageShrapnelFactor
};

void readGameObjectEffects(IniFile& ini, const char* section, GameObjectEffect* effect);

struct GameObjectSettings {
    int32_t minSystemHitChance = 0;     // MinSystemHitChance (kept, not used by the rules)
    float volumeStructurePoint = 0.0f;  // VolumeStructurePoint: strength per cubic unit of a box
    float elasticity = 0.0f;            // Elasticity (kept, not used by the rules)
    FireData fire{4.0f, 0, 0, 0, 0, 0, 0};
    DebrisData componentDebris;
    DebrisData systemDebris;
    DebrisData shrapnelDebris;
    GameObjectEffect effects;
};

// Fills the module's settings (objectModuleState().settings) from its data file.
void readGameObjectData(IniFile& ini);
void releaseGameObjectData();
