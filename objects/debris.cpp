/*
 * Turns destroyed parts and shrapnel bursts into objects of the debris type. Settings are read
 * from an ini section, and load() then resolves the names to ids, so it must run after read().
 * Each piece is built in the shared params record, which create() hands to the object system. A
 * burst takes two steps: prepareShrapnel() stores the position and velocities, and spawnShrapnel()
 * makes one piece from them per call. Building another kind of piece between the two overwrites
 * the stored position.
 */
#include "objects/debris.h"

#include <cmath>

#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/ini_file.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/strings.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kTinyLength = 1.1920929e-7f;

// Pitch, heading and roll of a model's orientation (rows right, forward, up).
void anglesOfModel(ModelObject* model, Vec3& angles) {
    // Rounding can push m[5] slightly past 1, where asin would give NaN, hence the clamp. Heading
    // is 0 with the forward row along +y; a forward row of (1, 0, 0) gives atan2(1, 0), about
    // 1.571.
    float m[9];
    model->modelGetRotation(m);
    angles.x = std::asin(mathClamp(-1.0f, 1.0f, m[5]));
    angles.y = std::atan2(m[3], m[4]);
    angles.z = -std::atan2(m[2], m[8]);
}

}  // namespace

void debrisRandomVelocity(Vec3& out, const Vec3& base, float speed, float deviation) {
    out = base;
    // A deviation of 0, below 0, above 1 or NaN gives the base velocity without scatter. With
    // speed 20 and deviation 0.25, s is 5 and each axis moves by -5 up to 5.
    if (!(deviation > 0.0f) || deviation > 1.0f) return;
    const float s = speed * deviation;
    out.x = base.x + s * (randomFloat(2.0f) - 1.0f);
    out.y = base.y + s * (randomFloat(2.0f) - 1.0f);
    out.z = base.z + s * (randomFloat(2.0f) - 1.0f);
}

void DebrisData::read(IniFile& ini, const char* section) {
    // The names are duplicates owned by this record until release() frees them.
    smokeEffectName = ini.iniGetStringDup(section, "SmokeEffect");
    fireEffectName = ini.iniGetStringDup(section, "FireEffect");
    objectHitEffectName = ini.iniGetStringDup(section, "ObjectHitEffect");
    groundHitEffectName = ini.iniGetStringDup(section, "GroundHitEffect");
    objectHitSoundName = ini.iniGetStringDup(section, "ObjectHitSound");
    groundHitSoundName = ini.iniGetStringDup(section, "GroundHitSound");
    speed = ini.iniGetFloat(section, "Velocity", 0.0f);
    velocityDeviation = ini.iniGetFloat(section, "VelocityDeviation", 0.0f);
    angleRateFactor = ini.iniGetFloat(section, "AngleRateFactor", 0.0f);
    params.dragFactor = ini.iniGetFloat(section, "DragFactor", 0.0f);
    params.lifeTime = ini.iniGetFloat(section, "LifeTime", 0.0f);
    params.shrapnelChance = ini.iniGetInt(section, "ShrapnelChance", 0);
    params.shrapnelCount = ini.iniGetInt(section, "ShrapnelCount", 0);
}

void DebrisData::release() {
    strFree(&smokeEffectName);
    strFree(&fireEffectName);
    strFree(&objectHitEffectName);
    strFree(&groundHitEffectName);
    strFree(&objectHitSoundName);
    strFree(&groundHitSoundName);
}

void DebrisData::load() {
    ObjInterface* obj = objectModuleState().obj;
    debrisType = obj != nullptr ? obj->objFindObjectType("Fragmentmodel") : -1;
    debrisGroup = obj != nullptr ? obj->objFindObjectGroup("DebrisGroup") : -1;
    // Slot 0 stays at -1, so a piece without a trail can use the same lookup as smoke and fire.
    trailEffects[0] = -1;
    trailEffects[1] = moduleEffectTypeId(smokeEffectName);
    trailEffects[2] = moduleEffectTypeId(fireEffectName);
    params.objectHitEffect = moduleEffectTypeId(objectHitEffectName);
    params.groundHitEffect = moduleEffectTypeId(groundHitEffectName);
    params.objectHitSound = moduleSoundTypeId(objectHitSoundName);
    params.groundHitSound = moduleSoundTypeId(groundHitSoundName);
}

void DebrisData::randomSpin() {
    // Adds to the rates already in the record, so callers must set them first; otherwise spin
    // would pile up from piece to piece.
    params.angularRates.y += (kPi - randomFloat(kTwoPi)) * angleRateFactor;
    params.angularRates.x += (kPi - randomFloat(kTwoPi)) * angleRateFactor;
    params.angularRates.z += (kPi - randomFloat(kTwoPi)) * angleRateFactor;
}

void DebrisData::create() {
    ObjectModuleState& s = objectModuleState();
    const ObjectHandle made =
        s.obj != nullptr ? s.obj->objCreateObject(debrisType, debrisGroup, &params) : -1;
    if (made == kNoObject && params.model != nullptr) {
        // The piece would have taken the model over; nobody else holds it now.
        if (s.gfx != nullptr) s.gfx->gfxDeleteModelInstance(&params.model);
    }
    // Cleared whatever the outcome: the model now belongs to the new piece or has been deleted,
    // and the next piece must not hand it over again.
    params.model = nullptr;
}

void DebrisData::createDebris(ModelObject* model, ObjectState* owner, const Vec3& localPoint,
                              int32_t trailKind) {
    // On this return the model has not been taken over and stays with the caller.
    if (model == nullptr || owner == nullptr || owner->body == nullptr) return;
    const RigidBody& body = *owner->body;
    params.model = model;
    Vec3 offset;
    body.bodyToWorldVector(offset, localPoint);
    params.position =
        DVec3{body.position.x + offset.x, body.position.y + offset.y, body.position.z + offset.z};
    // The piece flies outward, along the line from the body's origin to the point, on top of the
    // body's own velocity.
    Vec3 dir = offset;
    vecFastNormalize(dir);
    Vec3 directed;
    vecScale(directed, speed, dir);
    Vec3 spread;
    debrisRandomVelocity(spread, directed, speed, velocityDeviation);
    vecAdd(params.velocity, body.worldVelocity, spread);
    // On the ground a downward velocity is turned into a weaker upward one: -5 becomes 2.
    if ((owner->stateBits & kStateOnGround) != 0 && params.velocity.z < 0.0f) params.velocity.z *= -0.4f;
    anglesOfModel(model, params.angles);
    const Vec3& w = body.angularVelocity;
    // The record wants pitch, heading and roll, which are turns about x, z and y, so the last two
    // components swap places.
    params.angularRates = Vec3{w.x, w.z, w.y};
    randomSpin();
    // Guards the array index: a kind of 5 or -1 falls back to 0, no trail.
    const int32_t kind = trailKind >= 0 && trailKind < 3 ? trailKind : 0;
    params.trailEffect = trailEffects[kind];
    params.sourceObject = owner->object != nullptr ? owner->object->getObjectID() : kNoObject;
    create();
}

void DebrisData::createPartDebris(ModelObject* model, const Vec3& baseVelocity) {
    if (model == nullptr) return;
    params.model = model;
    double p[3];
    model->modelGetWorldPosition(p);
    params.position = DVec3{p[0], p[1], p[2]};
    anglesOfModel(model, params.angles);
    debrisRandomVelocity(params.velocity, baseVelocity, speed, velocityDeviation);
    // There is no owner whose rotation could be inherited, so the spin starts from zero and is
    // purely random.
    params.angularRates = Vec3{0.0f, 0.0f, 0.0f};
    randomSpin();
    params.trailEffect = -1;
    params.sourceObject = kNoObject;
    create();
}

void DebrisData::prepareShrapnel(ObjectState* owner, const Vec3& localPoint) {
    if (owner == nullptr || owner->body == nullptr) return;
    const RigidBody& body = *owner->body;
    Vec3 offset;
    body.bodyToWorldVector(offset, localPoint);
    params.position =
        DVec3{body.position.x + offset.x, body.position.y + offset.y, body.position.z + offset.z};
    Vec3 dir = offset;
    const float length = vecFastLength(offset);
    // A point at the body's origin has no direction; skipping the division avoids dividing by zero
    // and leaves dir near zero.
    if (length > kTinyLength) vecScale(dir, 1.0f / length, offset);
    vecScale(shrapnelDirectedVelocity, speed, dir);
    shrapnelBaseVelocity = body.worldVelocity;
    // Here the downward speed is mirrored in full, -5 to 5, and only for the base velocity, before
    // any spread is added.
    if ((owner->stateBits & kStateOnGround) != 0 && shrapnelBaseVelocity.z < 0.0f)
        shrapnelBaseVelocity.z = -shrapnelBaseVelocity.z;
    params.model = nullptr;
    params.trailEffect = -1;
    params.sourceObject = kNoObject;
}

void DebrisData::spawnShrapnel() {
    Vec3 spread;
    debrisRandomVelocity(spread, shrapnelDirectedVelocity, speed, velocityDeviation);
    vecAdd(params.velocity, shrapnelBaseVelocity, spread);
    // These rates are assigned, not added, and do not use angleRateFactor, so each fragment spins
    // independently of the one before.
    params.angularRates.y = kPi - randomFloat(kTwoPi);
    params.angularRates.x = kPi - randomFloat(kTwoPi);
    params.angularRates.z = kPi - randomFloat(kTwoPi);
    params.model = nullptr;
    create();
}
