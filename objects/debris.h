// Debris and shrapnel: the three debris records of a module ([ComponentDebris] for a destroyed
// component's model part, [SystemDebris] for moving surfaces and detach-node parts, [ShrapnelDebris]
// for model-less fragments) and the creation record the debris object type receives. Every piece is
// an object of the debris type made with objCreateObject; a detached model whose piece is refused is
// deleted at once.
#pragma once

#include <cstdint>

#include "support/vector_math.h"

class IniFile;
class ModelObject;
struct ObjectState;

// The creation record of a debris piece, handed between modules in one process.
struct DebrisParams {
    ModelObject* model;  // the piece takes it over; null for shrapnel
    int32_t reserved;
    DVec3 position;          // world
    Vec3 velocity;           // world
    Vec3 angles;             // pitch, heading, roll
    Vec3 angularRates;       // of pitch, heading and roll, radians per second
    float dragFactor;        // DragFactor
    float lifeTime;          // LifeTime
    int32_t shrapnelChance;  // ShrapnelChance
    int32_t shrapnelCount;   // ShrapnelCount
    int32_t trailEffect;     // -1 none
    int32_t groundHitEffect;
    int32_t groundHitSound;
    int32_t objectHitEffect;
    int32_t objectHitSound;
    int32_t sourceObject;  // -1 none
};

enum DebrisTrail : int32_t { kTrailNone = 0, kTrailSmoke = 1, kTrailFire = 2 };

struct DebrisData {
    // Reads the names and the Velocity, VelocityDeviation, AngleRateFactor, DragFactor, LifeTime,
    // ShrapnelChance and ShrapnelCount keys (0 by default).
    void read(IniFile& ini, const char* section);
    // Frees the six names.
    void release();
    // Per flight: the debris type and group, the trail, hit effect and hit sound ids.
    void load();

    // A destroyed part's model thrown from the local point of the owner (body frame).
    void createDebris(ModelObject* model, ObjectState* owner, const Vec3& localPoint, int32_t trailKind);
    // A detach-node part thrown from where its model is, at the base velocity plus the spread.
    void createPartDebris(ModelObject* model, const Vec3& baseVelocity);
    // Position, base and directed velocity of a burst of shrapnel at the local point.
    void prepareShrapnel(ObjectState* owner, const Vec3& localPoint);
    // One piece of the prepared burst.
    void spawnShrapnel();
    // The record's angular rates y, x, z, in this order, each += (pi - U[0, 2 pi)) x angle rate factor.
    void randomSpin();

    int32_t debrisType = -1;
    int32_t debrisGroup = -1;
    char* smokeEffectName = nullptr;
    char* fireEffectName = nullptr;
    char* objectHitEffectName = nullptr;
    char* groundHitEffectName = nullptr;
    char* objectHitSoundName = nullptr;
    char* groundHitSoundName = nullptr;
    DebrisParams params{};  // scratch: every piece fills it anew
    Vec3 shrapnelBaseVelocity{};
    Vec3 shrapnelDirectedVelocity{};
    float speed = 0.0f;                      // Velocity
    float velocityDeviation = 0.0f;          // VelocityDeviation, a fraction
    float angleRateFactor = 0.0f;            // AngleRateFactor
    int32_t trailEffects[3] = {-1, -1, -1};  // none, smoke, fire

private:
    void create();
};

// out = base, plus (s f (U[0, 2) - 1)) per axis in x, y, z order when 0 < f <= 1.
void debrisRandomVelocity(Vec3& out, const Vec3& base, float speed, float deviation);
