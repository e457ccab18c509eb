// A flying piece of debris: a detached model part of an aircraft, ground unit or missile, or a
// piece of shrapnel (a small triangle of the type's batched mesh). It tumbles under gravity and a
// horizontal drag, may trail an effect and throw off shrapnel, bounces on the ground until it is slow
// enough to stop, bursts when it hits the ground hard and disappears when it hits anything else or
// its life ends. Shrapnel has no hit test: it flies until its life ends or it leaves the world area.
#pragma once

#include "objects/debris.h"
#include "objects/light/light_mesh.h"
#include "objects/point_mass.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/pts.h"

class ModelObject;
class ObjectType;

// The type's settings from "Fragmentmodel.ini" and what it made of them at load.
struct DebrisSettings {
    float maxVisibleDistanceSquared = 0.0f;  // [ShrapnelData]
    Vec3 shape[3]{};                         // ShrapnelShape01..03
    Vec3 normal{};
    int32_t shrapnelType = -1;  // [ShrapnelDebris]
    int32_t shrapnelGroup = -1;
    float shrapnelVelocityDeviation = 0.0f;
    DebrisParams shrapnel{};           // the record of thrown-off shrapnel
    float stoppedSpeedSquared = 0.0f;  // [Collision]
    float explosionSpeedSquared = 0.0f;
    float elasticity = 0.0f;
    float friction = 0.0f;
    Vec3 gravity{};
    LightMesh mesh;
};
DebrisSettings& debrisSettings();

// "Fragmentmodel.ini": the shrapnel mesh, shape, type, group and record, the collision values,
// through the module state's GFX and OBJ; the mesh of an earlier read is released first.
void debrisReadSettings();

// Indices 3t, 3t + 1, 3t + 2 of every triangle slot that fits the mesh.
void debrisFillMeshPattern(LightMesh& mesh);

class DebrisPiece final : public GameObject {
public:
    explicit DebrisPiece(ObjectType* type) : type_(type) {}
    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void render(float dt) override;
    void onInit(const ObjectCreateParams* params) override;
    // Deletes the model part; inactive.
    void onRelease() override;

    const PointMass& body() const { return body_; }
    const Vec3& angles() const { return angles_; }
    ModelObject* model() const { return model_; }
    int32_t shrapnelCount() const { return shrapnelCount_; }

private:
    void throwShrapnel(float dt);
    void hitGround(const double point[3]);

    ObjectType* type_;
    ModelObject* model_ = nullptr;
    PointMass body_;
    Vec3 angles_{};
    Vec3 angleRates_{};
    int32_t ignored_ = -1;
    int32_t trailEffect_ = -1;
    EffectHandle trailHandle_ = -1;
    int32_t groundHitEffect_ = -1;
    int32_t groundHitSound_ = -1;
    int32_t objectHitEffect_ = -1;
    int32_t objectHitSound_ = -1;
    int32_t shrapnelChance_ = 0;
    int32_t shrapnelCount_ = 0;
    float shrapnelTimer_ = 1.0f;
    float dragFactor_ = 0.0f;
    float life_ = 0.0f;
};
