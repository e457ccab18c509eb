/*
 * Loads the object settings of a module from its data file into the shared module state and starts
 * the effects and sounds of an object. The names have to be read first, then turned into ids by
 * resolve(), and only then can the play methods start anything, since an id of -1 is skipped. The
 * plays take their position from the owner's body and bounding sphere and go through the PTS and
 * SND interfaces held in the module state. Releasing the settings frees the names, so resolve()
 * has to run before that.
 */
#include "objects/game_object_data.h"

#include <cmath>

#include "objects/bounds.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/ini_file.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/strings.h"

namespace {

// The module's effect-start record at the world centre of the object's bounding sphere.
bool effectRecordAt(const ObjectState* owner, float size, EffectStartRecord& record) {
    // Without a body there is no world position, so the record is left untouched and the caller
    // must not use it.
    if (owner == nullptr || owner->body == nullptr) return false;
    // The module's record is copied whole first, so that fields not set below keep the module's
    // values.
    record = objectModuleState().effectStart;
    // An object without bounds uses the origin of its body frame.
    const Vec3 centre = owner->bounds != nullptr ? owner->bounds->centre : Vec3{0.0f, 0.0f, 0.0f};
    DVec3 world;
    owner->body->bodyToWorldPoint(world, centre);
    record.position[0] = world.x;
    record.position[1] = world.y;
    record.position[2] = world.z;
    record.scale = size;
    return true;
}

// Effect and sound are independent: a size of 0 suppresses the effect but the sound still plays.
// The handle and the channel are local, so the caller has no means to follow either one
// afterwards.
void playAt(const ObjectState* owner, float size, int32_t effect, int32_t sound) {
    EffectStartRecord record;
    if (!effectRecordAt(owner, size, record)) return;
    ObjectModuleState& s = objectModuleState();
    if (effect != -1 && size > 0.0f && s.pts != nullptr) {
        EffectHandle handle = kNoEffect;
        s.pts->ptsStartEffect(&handle, effect, &record, 0.0f);
    }
    if (sound != -1 && s.snd != nullptr) {
        int channel = -1;
        s.snd->sndPlaySound3D(&channel, sound, record.position, 0);
    }
}

}  // namespace

// The strings replace the pointers without freeing what was there, so release() has to come before
// a second read into the same struct.
void readGameObjectEffects(IniFile& ini, const char* section, GameObjectEffect* e) {
    e->fireEffectName = ini.iniGetStringDup(section, "ObjectFireEffect");
    e->fireSoundName = ini.iniGetStringDup(section, "ObjectFireSound");
    e->explosionEffectName = ini.iniGetStringDup(section, "ObjectExplosionEffect");
    e->explosionSoundName = ini.iniGetStringDup(section, "ObjectExplosionSound");
    e->detachEffectName = ini.iniGetStringDup(section, "ComponentDetachEffect");
    e->detachSoundName = ini.iniGetStringDup(section, "ComponentDetachSound");
    e->detachShrapnel = ini.iniGetInt(section, "ComponentShrapnelCount", 0);
    e->damageShrapnelMaximum = ini.iniGetInt(section, "MaxDamageShrapnelCount", 0);
    e->damageShrapnelFactor = ini.iniGetFloat(section, "DamageShrapnelFactor", 0.0f);
}

void GameObjectEffect::resolve() {
    fireEffect = moduleEffectTypeId(fireEffectName);
    fireSound = moduleSoundTypeId(fireSoundName);
    explosionEffect = moduleEffectTypeId(explosionEffectName);
    explosionSound = moduleSoundTypeId(explosionSoundName);
    detachEffect = moduleEffectTypeId(detachEffectName);
    detachSound = moduleSoundTypeId(detachSoundName);
}

// The ids are not reset here; they keep the values of the last resolve().
void GameObjectEffect::release() {
    strFree(&fireEffectName);
    strFree(&fireSoundName);
    strFree(&explosionEffectName);
    strFree(&explosionSoundName);
    strFree(&detachEffectName);
    strFree(&detachSoundName);
}

int32_t GameObjectEffect::detachShrapnelCount() const {
    // Limited before the conversion: the draw is below the count, itself an int.
    const float n = randomFloat(static_cast<float>(detachShrapnel));
    // The fraction is cut off: with a count of 3, a draw of 2.7 gives 2 and a draw of 0.4 gives 0.
    return n > 0.0f ? static_cast<int32_t>(mathMin(n, static_cast<float>(detachShrapnel))) : 0;
}

int32_t GameObjectEffect::damageShrapnelCount(float damage) const {
    const float scaled = damage * damageShrapnelFactor;
    // NaN and huge products count as "many", which the maximum then limits.
    const float limited = std::isnan(scaled) ? 0.0f : mathClamp(-1.0e9f, 1.0e9f, scaled);
    // Damage 10 with a factor of 0.25 gives 2.5, cut to 2, plus 1 makes 3; a maximum of 2 would
    // then return 2. The limit of 1e9 above leaves room for the added 1 in an int32_t.
    const int32_t n = static_cast<int32_t>(limited) + 1;
    if (n <= 0) return 0;
    return n > damageShrapnelMaximum ? damageShrapnelMaximum : n;
}

void GameObjectEffect::playObjectExplosion(ObjectState* owner, float size) const {
    playAt(owner, size, explosionEffect, explosionSound);
}

void GameObjectEffect::playComponentDetach(ObjectState* owner, float size) const {
    playAt(owner, size, detachEffect, detachSound);
}

// Here the handle belongs to the caller and is passed on to PTS, unlike the other two plays. When
// a test fails, the handle keeps its former value.
void GameObjectEffect::playObjectFire(EffectHandle* handle, ObjectState* owner, float size) const {
    EffectStartRecord record;
    ObjectModuleState& s = objectModuleState();
    if (fireEffect == -1 || s.pts == nullptr || !effectRecordAt(owner, size, record)) return;
    s.pts->ptsStartEffect(handle, fireEffect, &record, 0.0f);
}

void readGameObjectData(IniFile& ini) {
    GameObjectSettings& g = objectModuleState().settings;
    g.minSystemHitChance = ini.iniGetInt("GameObjectData", "MinSystemHitChance", 0);
    g.volumeStructurePoint = ini.iniGetFloat("GameObjectData", "VolumeStructurePoint", 0.0f);
    g.elasticity = ini.iniGetFloat("GameObjectData", "Elasticity", 0.0f);
    readFireData(ini, "ObjectFire", &g.fire);
    g.componentDebris.read(ini, "ComponentDebris");
    g.systemDebris.read(ini, "SystemDebris");
    g.shrapnelDebris.read(ini, "ShrapnelDebris");
    readGameObjectEffects(ini, "GameObjectEffect", &g.effects);
}

// Only the parts with a release of their own are handled; the plain numbers and the fire data stay
// as read.
void releaseGameObjectData() {
    GameObjectSettings& g = objectModuleState().settings;
    g.effects.release();
    g.componentDebris.release();
    g.systemDebris.release();
    g.shrapnelDebris.release();
}
