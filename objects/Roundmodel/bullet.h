// One gun round: a point mass under gravity and a Mach-dependent drag that always opposes its
// velocity, its tracer, and what it does where its path meets an object, a mission target or the
// ground.
#pragma once

#include <cstdint>

#include "objects/point_mass.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/pts.h"

class ObjectType;

// Gun values in hit events and damage calls: the gun index + this.
inline constexpr int32_t kGunValueBase = 0xFFFF;

class Bullet final : public GameObject {
public:
    explicit Bullet(ObjectType* type) : type_(type) {}
    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void render(float) override;
    void onInit(const ObjectCreateParams* params) override;

    // For the tests and the module.
    const PointMass& body() const { return body_; }
    int32_t armingCount() const { return arming_; }
    float dragCoefficient() const { return dragCoefficient_; }

private:
    void hit(const struct HitResult& h, const DVec3& from);
    void playHitEffect(int effectSlot, const double point[3]);
    void damageObject(ObjectHandle objectId, int32_t targetId, const double point[3]);
    float kineticEnergy() const;

    ObjectType* type_;
    int32_t tracerRound_ = 0;
    EffectHandle emitter_ = -1;
    int32_t arming_ = 0;
    ObjectHandle shooter_ = -1;
    int32_t gunIndex_ = -1;
    float tracerDistanceSquared_ = 0.0f;
    float streakDistanceSquared_ = 0.0f;
    float dragCoefficient_ = 0.0f;
    float inverseSpeedOfSound_ = 0.0f;
    PointMass body_;
    GunRecord* gun_ = nullptr;
    GunTracerSet* tracer_ = nullptr;
    GunHitEffectSet* hitEffects_ = nullptr;
};

// The option of [GameplayOptions] WeaponEffectiveness read at the flight's load.
int32_t& roundWeaponEffectiveness();
