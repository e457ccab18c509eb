// A flare or a chaff cloud: a point mass that falls under gravity with a horizontal drag for its
// life while its particle effect burns, and answers sensors and seekers as a target with a visible
// distance, a heat signature and a radar cross-section. It is seen through its effect only: it adds
// nothing to its kind's mesh.
#pragma once

#include "objects/light/light_mesh.h"
#include "objects/point_mass.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"

class ObjectType;

// A kind's record ([FlareData] or [ChaffData] of "Decoymodel.ini"); missing keys give 0.
struct CountermeasureKindRecord {
    int32_t maxVertexCount = 0;
    int32_t maxIndexCount = 0;
    float width = 0.0f;
    float length = 0.0f;
    int32_t effectType = -1;
    float maxVisibleDistance = 0.0f;
    float heatSignature = 0.0f;
    float radarCrossSection = 0.0f;
    float dragFactor = 0.0f;
    float lifeTime = 0.0f;
    float velocityDeviation = 0.0f;
    LightMesh mesh;
};

inline constexpr int kCountermeasureKinds = 2;

struct CountermeasureSettings {
    CountermeasureKindRecord kinds[kCountermeasureKinds];
    Vec3 gravity{};
};
CountermeasureSettings& countermeasureSettings();
// Both kind records of "Decoymodel.ini" ([FlareData], [ChaffData]) with their meshes and effect
// types, through the module state's GFX and PTS; the meshes of an earlier read are released first.
void countermeasureReadKinds();

class Countermeasure final : public GameObject,
                             public MotionState,
                             public CollisionPart,
                             public SensorTargetPart {
public:
    explicit Countermeasure(ObjectType* type) : type_(type) {}
    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void render(float dt) override;
    void onInit(const ObjectCreateParams* params) override;

    // MotionState: the point mass's position and velocity; no orientation of its own.
    void getPosition(DVec3* out) override;
    void getVelocity(Vec3* out) override;
    void getOrientation(Matrix3* out) override;
    void getForwardVector(Vec3* out) override;
    void getAngles(Vec3* out) override;
    void setPosition(const DVec3* position) override;
    void setVelocity(const Vec3* velocity) override;
    void setOrientationMatrix(const Matrix3*) override {}
    void setAngles(const Vec3*) override {}

    // CollisionPart: no shape; nothing collides with it.
    int checksCollisions() override { return 0; }
    float getBoundingRadius() override { return 0.0f; }
    int containsPoint(const double[3]) override { return 0; }
    int intersectSegment(const double[3], const double[3], double[3]) override { return 0; }
    int segmentCrosses(const double[3], const double[3]) override { return 0; }
    int acceptsCollision(ObjectHandle) override { return 0; }
    void onCollision(ObjectHandle) override {}

    // SensorTargetPart: a target at its position with the kind's values; no radar, no jammer.
    void getTargetPosition(double out[3]) override;
    void getSensorPoint(double out[3]) override;
    void getHeatSourcePosition(const double observer[3], double out[3]) override;
    void getAimPoint(double out[3], const double viewer[3]) override;
    float getVisibleDistance() override { return record_.maxVisibleDistance; }
    float getCloseVisibleDistance() override { return record_.maxVisibleDistance; }
    float getInfraredSignature(const double[3]) override { return record_.heatSignature; }
    float getRadarCrossSection(const double[3]) override { return record_.radarCrossSection; }
    float getRadarSignalAt(const double[3]) override { return 0.0f; }
    int32_t getTrackState() override { return 0; }
    int32_t getTargetFlagsB() override { return 0; }
    ObjectHandle getTrackedObjectId() override { return -1; }
    void notifyRadarIllumination(ObjectHandle, int32_t) override {}
    void markDetected() override {}
    int getLastDetectedPosition(double[3]) override { return 0; }
    int32_t isJammerOn() override { return 0; }
    float getNoiseJamming(const double[3]) override { return 0.0f; }
    float getDeceptiveJamming(const double[3]) override { return 0.0f; }
    void noticeA(int32_t, int32_t, int32_t) override {}
    void offerDecoy(ObjectHandle, int32_t, ObjectHandle) override {}

    const PointMass& body() const { return body_; }
    EffectHandle effect() const { return effect_; }

private:
    void position(double out[3]) const;

    ObjectType* type_;
    PointMass body_;
    // A copy of the kind's values (its mesh is the type's).
    CountermeasureKindRecord record_;
    EffectHandle effect_ = -1;
    float life_ = 0.0f;
};
