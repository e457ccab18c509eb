// A spent shell a gun throws out: a point mass under gravity and a horizontal drag that tumbles for
// a fixed time and is drawn as a thin four-sided tube in the type's batched mesh. It hits nothing.
#pragma once

#include "objects/light/light_mesh.h"
#include "objects/point_mass.h"
#include "support/interfaces/game_object.h"

class GfxInterface;
class ObjectType;

// The type's settings ([ShellData] of "Cannonround.ini"), its mesh and gravity.
struct ShellSettings {
    float maxVisibleDistanceSquared = 0.0f;
    float dragFactor = 0.0f;
    float lifeTime = 0.0f;
    float lengthFactor = 0.0f;
    float sizeFactor = 0.0f;
    float velocityDeviation = 0.0f;
    Vec3 gravity{};
    LightMesh mesh;
};
ShellSettings& shellSettings();

// [ShellData] of "Cannonround.ini" and the mesh with its material ([ShellMaterial]); the mesh of an
// earlier read is released first.
void shellReadSettings(GfxInterface* gfx);

// Texture coordinates and indices of every shell slot that fits the mesh (8 vertices, 24 indices a
// slot).
void shellFillMeshPattern(LightMesh& mesh);

class Shell final : public GameObject {
public:
    // Draws the angle rates, then the velocity deviation.
    explicit Shell(ObjectType* type);
    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void render(float dt) override;
    void onInit(const ObjectCreateParams* params) override;

    const PointMass& body() const { return body_; }
    const Vec3& angles() const { return angles_; }
    float size() const { return size_; }

private:
    ObjectType* type_;
    PointMass body_;
    Vec3 angles_{};  // pitch, heading, roll
    Vec3 angleRates_{};
    Vec3 deviation_{};
    float size_ = 0.0f;
    float life_ = 0.0f;
};
