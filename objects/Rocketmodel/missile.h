// The weapon objects of the missile module: WeaponObject, a drawn rigid body that can ride on a
// carrier, and Missile, which flies under its motor, drag and gravity, is steered by its seeker,
// detonates by impact, proximity or burst height and reports its hits.
#pragma once

#include <cstdint>

#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/weapon_types.h"

class ModelObject;
class ObjectType;
struct WeaponHitEffectSet;

// Look-ups on other objects that the missile's files share; each file takes them into its unnamed
// namespace by name.
namespace missileparts {

// The object has the status bit (a bit of 0 is never set); false for no object.
inline bool hasFlag(GameObject* o, ObjectFlags bit) {
    return o != nullptr && bit != 0 && (o->getObjectFlags() & bit) != 0;
}

}  // namespace missileparts

// The missile's flags.
enum MissileFlag : uint32_t {
    kMissileBurning = 0x1,
    kMissileSoundStarted = 0x2,
    kMissileIgnited = 0x4,
    kMissileSteered = 0x8,
    kMissileEndGameRolled = 0x10,
    kMissileClutterRolled = 0x20,
    kMissileProximityTriggered = 0x40,
    kMissileAnimating = 0x100,
    kMissileBooster = 0x200,
    kMissileBurstHeightArmed = 0x400,
    kMissileWarned2 = 0x1000,
    kMissileWarned3 = 0x2000,
    kMissileWarned4 = 0x4000,
    kMissileWarned5 = 0x8000,
    kMissileSunLock = 0x10000,
    kMissileGuided = 0x1000000,
    kMissileStrongAssist = 0x10000000,
    kMissileModerateAssist = 0x20000000,
    kMissileNormalRules = 0x40000000,
};

// A missile's hit effect; also the payload of network weapons message 11 (48 bytes).
struct MissileHitEffect {
    int32_t kind;  // 0 none, 1 ground, 2 water, 3 object, 4 air burst
    int32_t unused;
    double position[3];
    float velocity[3];
    int32_t objectId;
};
inline constexpr int32_t kMissileHitEffectSize = 48;
inline constexpr int32_t kMissileHitMessage = 11;
void encodeMissileHitEffect(const MissileHitEffect& e, uint8_t out[kMissileHitEffectSize]);
// False for a payload shorter than 48 bytes, a kind outside 0 to 4 or a position that is no number.
bool decodeMissileHitEffect(const void* payload, int32_t size, MissileHitEffect& out);

class WeaponObject : public GameObject, public MotionState, public StoreMountPart {
public:
    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void render(float dt) override;

    // MotionState
    void getPosition(DVec3* out) override { *out = body.position; }
    void getVelocity(Vec3* out) override { *out = body.worldVelocity; }
    void getOrientation(Matrix3* out) override { *out = body.orientation; }
    void getForwardVector(Vec3* out) override { *out = body.orientation.forward; }
    void getAngles(Vec3* out) override { *out = body.angles; }
    void setPosition(const DVec3* p) override { body.position = *p; }
    void setVelocity(const Vec3* v) override { body.worldVelocity = *v; }
    void setOrientationMatrix(const Matrix3* m) override { body.setOrientationMatrix(*m); }
    void setAngles(const Vec3* a) override { body.setAngles(*a); }

    // StoreMountPart
    int isAttached() override { return attached; }
    void setAttached(int flag) override { attached = flag; }
    void setCarrier(GameObject* object) override { carrier = object; }
    ObjectHandle getCarrierId() override { return carrier != nullptr ? carrier->getObjectID() : -1; }
    int getFollowCarrier() override { return followCarrier; }
    void setFollowCarrier(int flag) override { followCarrier = flag; }
    void setMountOffset(const float offset[3]) override;
    void setMountOrientation(const float m[9]) override;
    void getMountOffset(float out[3]) override;
    ModelObject* getMountModel() override { return instance; }

    int32_t modelIndex = -1;
    ModelObject* instance = nullptr;
    RigidBody body;
    GameObject* carrier = nullptr;
    int followCarrier = 1;
    int attached = 0;
    Vec3 mountOffset{};
    Matrix3 mountOrientation{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int mountIdentity = 1;

protected:
    // Follows the carrier while attached; false when the weapon is not to be drawn.
    bool followCarrierNow();
    void drawModel();
};

class Missile final : public WeaponObject,
                      public ObjectInfo,
                      public NetworkObjectPart,
                      public GuidedWeaponPart {
public:
    explicit Missile(ObjectType* type) : type_(type) {}
    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void render(float dt) override;
    void onInit(const ObjectCreateParams* params) override;
    void onRelease() override;

    // StoreMountPart: releasing with a carrier is the launch.
    void setAttached(int flag) override;

    // ObjectInfo
    const char* getName() override { return record != nullptr ? record->name : nullptr; }
    // The record, whose first field is the name.
    const char* getTypeFullName() override { return record != nullptr ? record->name : nullptr; }
    int32_t getInfoId() override { return weaponIndex; }
    void getTypeRecord(void** out) override {
        if (out != nullptr) *out = record;
    }
    float getForwardSpeed() override { return 0.0f; }
    float getHeading() override { return 0.0f; }
    float getFloatValue(int32_t) override { return 0.0f; }
    int32_t getProperty(int32_t id) override;
    int32_t queryValue(int32_t) override { return 0; }
    int32_t queryPair(int32_t, int32_t) override { return 0; }

    // NetworkObjectPart
    void handleNetworkMessage(int32_t type, const void* payload, int32_t size) override;
    int32_t getStateSizeA() override { return 0; }
    int32_t writeStateA(void*) override { return 0; }
    void readStateA(const void*) override {}
    int32_t getStateSizeB() override { return 0; }
    int32_t writeStateB(void*) override { return isActive(); }
    void readStateB(const void*) override {}
    void markNetworkObject() override;
    void markRemoteObject() override;
    float getUpdateInterval() override { return 0.5f; }

    // GuidedWeaponPart
    void setTarget(ObjectHandle id) override;
    ObjectHandle getTargetId() override { return targetId; }
    void jam(float strength) override;
    void decoy(int32_t kind, ObjectHandle decoyId) override;

    // Guidance (missile_guidance.cpp).
    void guide(float dt);
    void steerPursuit(Vec3 command, float dt);
    void steerProportional(const Vec3& u, float dt);
    void warnTarget(float r, float speed);
    void hitObject(ObjectHandle id, const double point[3]);
    void hitGroundTarget(int32_t id, const double point[3]);
    void detonate(const double point[3]);
    void detonateSubmunitions(float height);
    void showHitEffect(MissileHitEffect& e);
    // A wreck of the crater type at the point, on the ground's slope with a random heading, shown
    // after the delay (a bomblet still falling).
    void leaveCrater(const double point[3], int32_t craterType, float delay = 0.0f);
    void selfDestruct();

    WeaponRecord* record = nullptr;
    WeaponWarhead* warhead = nullptr;
    WeaponSeeker* seeker = nullptr;
    WeaponHitEffectSet* hitEffects = nullptr;
    ObjectHandle launcherId = -1;
    int32_t weaponIndex = -1;
    int32_t targetAssigned = 0;
    EffectHandle trailHandle = -1;
    EffectHandle burnHandle = -1;
    uint32_t flags = 0;
    float flightTime = 0.0f;
    float seekerTimer = 0.0f;
    float steeringRamp = 0.0f;
    GameObject* target = nullptr;
    ObjectHandle targetId = -1;
    Vec3 lastLos{0.0f, 1.0f, 0.0f};
    int32_t remoteLaunch = 0;

private:
    bool isRemote() const;
    void motor(float dt);
    void forces();
    void hitTest(const DVec3& from);
    void moveMotorEffects();
    void loseTarget(bool dropCarrier);
    void guideRadar(float dt);
    void guideInfrared(float dt);
    void guideGround(float dt);
    void guidePosition(float dt);
    void lostGuidance(float dt);
    // The shared steps toward a target point; false when the target was lost or the missile hit.
    bool approach(const double point[3], float collisionRadius, bool rangeRule, bool endGame, bool radar,
                  float dt);
    float closestApproach(const Vec3& los, float dt) const;
    void tellCarrier(int32_t airCode, int32_t otherCode);
    // The last line of sight turned into body axes.
    Vec3 lastUnitBody() const;
    // The steering authority of the step (class 1 fades with the flight time and the ramp).
    float authority(float dt);

    float lastLosRange_ = 0.0f;
    Vec3 lastUnit_{0.0f, 1.0f, 0.0f};

    ObjectType* type_;
};

// The module's options read at each flight's load.
struct MissileModuleValues {
    int32_t weaponEffectiveness = 0;
    bool avnRequestArmed = false;
    int32_t hulkType = -1;
    int32_t wreckGroup = -1;
};
MissileModuleValues& missileModule();

class AvnInterface;
// AVN as the missiles hold it: acquired at the first target assignment of a flight when the
// request is armed; null when there is no avionics module.
AvnInterface* missileAvn();
void acquireMissileAvn();
void releaseMissileAvn();
