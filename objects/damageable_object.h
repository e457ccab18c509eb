// The base class of every object with a model, a rigid body, structural components and a damage
// state (aircraft through VehicleObject, ground units, ships). Each step it runs its AI controller,
// steps its components and systems and applies component damage; each frame it measures its camera
// distance, draws its model with the components' hooks and keeps its looping sounds alive; it decides
// when it is killed, explodes, reports its death to mission control and lets the object manager
// remove it. Other modules reach it through seven part interfaces (kinds 3, 4, 8, 9, 10, 12, 14).
//
// The object type constructs it, runs onInit (or initObject), creates the model instance, appends
// the components (addComponent), hands over the controller (setController) and calls finishInit
// last.
#pragma once

#include <cstdint>

#include "objects/bounds.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/box.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/pointer_array.h"

class ObjectComponent;
class AIController;

class DamageableObject : public GameObject,
                         public ObjectInfo,
                         public MotionState,
                         public CollisionPart,
                         public DamagePart,
                         public AIOrderPart,
                         public SensorTargetPart,
                         public NetworkObjectPart {
public:
    DamageableObject();
    ~DamageableObject() override;

    // --- root operations
    int getInterface(int32_t kind, void** out) override;
    // 1 while the active field is set and the flags lack ASLEEP.
    int isActive() override;
    void update(float dt) override;
    void render(float frameTime) override;
    void renderSecond() override;
    int isRemovable() override;
    int setRemoved(int removed) override;
    void onInit(const ObjectCreateParams* params) override;
    void onRelease() override;

    // --- 17 onwards
    virtual void finishInit();
    virtual void setController(AIController* controller, GameObject* group);
    virtual void stepComponents();
    virtual void updateComponentDamage();
    virtual void updateController();
    virtual void integrateMotion();
    virtual void updateBounds();
    virtual void updateHeadingAndSpeed();
    virtual void updateModel();
    virtual void playSounds();
    virtual void resetMotion();
    virtual void explode();
    virtual void reportDeath();
    // Body-frame points of this object.
    virtual void applyHitDamage(const Vec3& point, const Vec3& from, float damage, ObjectHandle attacker,
                                int32_t weapon);
    virtual void applyBlastDamage(const Vec3& position, float energy, float maxDistanceSquared,
                                  ObjectHandle attacker, int32_t weapon);
    virtual void setKiller(const Vec3& offset, ObjectHandle other);

    // Appends a component (its active byte set); refused with a log line beyond 16 components.
    int addComponent(ObjectComponent* component);
    // Uses sound slots 0 .. count - 1 (at most 16; more are refused with a log line).
    int setSoundSlotCount(int32_t count);

    // --- ObjectInfo (kind 3)
    const char* getName() override;
    const char* getTypeFullName() override { return nullptr; }
    int32_t getInfoId() override { return -1; }
    void getTypeRecord(void**) override {}
    float getForwardSpeed() override { return state.forwardSpeed; }
    float getHeading() override { return state.heading; }
    float getFloatValue(int32_t) override { return 0.0f; }
    int32_t getProperty(int32_t) override { return 0; }
    int32_t queryValue(int32_t) override { return 0; }
    int32_t queryPair(int32_t, int32_t) override { return 0; }

    // --- MotionState (kind 4)
    void getPosition(DVec3* out) override { *out = body.position; }
    void getVelocity(Vec3* out) override { *out = body.worldVelocity; }
    void getOrientation(Matrix3* out) override { *out = body.orientation; }
    void getForwardVector(Vec3* out) override { *out = body.orientation.forward; }
    void getAngles(Vec3* out) override { *out = body.angles; }
    void setPosition(const DVec3* position) override { body.position = *position; }
    void setVelocity(const Vec3* velocity) override { body.worldVelocity = *velocity; }
    void setOrientationMatrix(const Matrix3* m) override { body.setOrientationMatrix(*m); }
    void setAngles(const Vec3* angles) override { body.setAngles(*angles); }

    // --- CollisionPart (kind 8)
    int checksCollisions() override { return 0; }
    float getBoundingRadius() override { return sphere.radius; }
    int containsPoint(const double world[3]) override;
    int intersectSegment(const double to[3], const double from[3], double out[3]) override;
    int segmentCrosses(const double to[3], const double from[3]) override;
    int acceptsCollision(ObjectHandle) override { return 1; }
    void onCollision(ObjectHandle other) override;

    // --- DamagePart (kind 9)
    int getDamageState() override { return state.damageState; }
    void setDamageState(int damageState) override { state.damageState = damageState; }
    void markRemoved() override;
    void applyHit(const double point[3], const double from[3], float damage, ObjectHandle attacker,
                  int weapon) override;
    void applyBlast(const double position[3], float energy, float maxDistanceSquared, ObjectHandle attacker,
                    int weapon, int extra) override;
    int isInvulnerable() override { return (state.stateBits & kStateInvulnerable) != 0 ? 1 : 0; }
    void setInvulnerable(int flag) override;

    // --- AIOrderPart (kind 10)
    int32_t getOrderKind() override { return -1; }
    int32_t giveOrder(int32_t order, int32_t value) override;
    int32_t getOrder(int32_t* value) override;
    int32_t executeCommand(int32_t, int32_t, void*) override { return 0; }
    int32_t changeTarget(ObjectHandle target) override;
    int32_t offerThreat(ObjectHandle other) override;
    ObjectHandle getTargetID() override;
    ObjectHandle getSecondTargetID() override;
    ObjectHandle getPlayerTargetID() override { return kNoObject; }
    int32_t groupQuery() override;
    void setWaypoint(int32_t index) override;
    int32_t getWaypoint() override;
    int32_t isWaypointReached(int32_t index, const double position[3]) override;
    int32_t getWaypointPosition(int32_t index, double out[3]) override;
    int32_t getWaypointRecord(int32_t index, void** out) override;
    float groupFloatA(int32_t a) override;
    float groupFloatB(int32_t a) override;
    int32_t getCurrentWaypointPosition(double out[3]) override;
    int32_t getCurrentWaypointRecord(void** out) override;
    float groupFloatC() override;
    float groupFloatD() override;
    void setWaypointSource(ObjectHandle source) override;
    void setVector(const float v[3]) override;
    void setValue(float value) override;
    float getMaximumRange() override;
    float getSecondMaximum() override;
    int32_t scoreTargetByID(ObjectHandle id) override;
    int32_t scoreThreatByID(ObjectHandle id) override;

    // --- SensorTargetPart (kind 12)
    void getTargetPosition(double out[3]) override;
    void getSensorPoint(double out[3]) override;
    void getHeatSourcePosition(const double[3], double out[3]) override { getTargetPosition(out); }
    void getAimPoint(double out[3], const double[3]) override { getTargetPosition(out); }
    float getVisibleDistance() override { return 0.0f; }
    float getCloseVisibleDistance() override { return 0.0f; }
    float getInfraredSignature(const double[3]) override { return 1.0f; }
    float getRadarCrossSection(const double[3]) override { return 1.0f; }
    float getRadarSignalAt(const double[3]) override { return 0.0f; }
    int32_t getTrackState() override { return 0; }
    int32_t getTargetFlagsB() override { return 0; }
    ObjectHandle getTrackedObjectId() override { return kNoObject; }
    void notifyRadarIllumination(ObjectHandle, int32_t) override {}
    void markDetected() override;
    int getLastDetectedPosition(double out[3]) override;
    int32_t isJammerOn() override { return 0; }
    float getNoiseJamming(const double[3]) override { return 0.0f; }
    float getDeceptiveJamming(const double[3]) override { return 0.0f; }
    void noticeA(int32_t, int32_t, int32_t) override {}
    void offerDecoy(ObjectHandle, int32_t, ObjectHandle) override {}

    // --- NetworkObjectPart (kind 14)
    void handleNetworkMessage(int32_t type, const void* payload, int32_t size) override;
    int32_t getStateSizeA() override { return 0; }
    int32_t writeStateA(void*) override { return 0; }
    void readStateA(const void*) override {}
    int32_t getStateSizeB() override { return 0; }
    // No data blocks of its own; asked with a null buffer it answers 1: alive while it exists (the
    // network layer drops the entry of an object that answers 0).
    int32_t writeStateB(void* buffer) override { return buffer == nullptr ? 1 : 0; }
    void readStateB(const void*) override {}
    void markNetworkObject() override;
    void markRemoteObject() override;
    float getUpdateInterval() override { return 0.0f; }

    // The components in index order (null entries never occur).
    int32_t componentCount() const { return components.count(); }
    ObjectComponent* component(int32_t i) const { return static_cast<ObjectComponent*>(components.item(i)); }

    char* name = nullptr;
    int32_t worldCell = -1;
    RigidBody body;
    int32_t fireEffect = -1;
    int32_t animationCount = 0;
    int32_t insideView = 0;
    ObjectState state{};
    BoundingSphere sphere{};
    Box3 box{};
    ObjectHandle attacker = kNoObject;
    int32_t attackerWeapon = -1;
    uint32_t attackMarker = 0;
    int16_t soundSlotCount = 0;
    int16_t soundsOn = 0;
    float hearingDistanceSquared = 0.0f;
    PointerArray components;  // ObjectComponent*, owned
    ObjectComponent* mainComponent = nullptr;
    float detectionTime = 0.0f;
    DVec3 lastDetectedPosition{};

protected:
    bool hasFlag(ObjectFlags bit) const { return bit != 0 && (objectFlags_ & bit) != 0; }
    bool isRemoteCopy() const;
    bool isNetObject() const;
    // The loops over the components of the steps, each visiting the components whose active byte
    // is set; a component that is dead or fell off is destroyed (cause 0) and dropped.
    int32_t runComponents(bool step);
    void deleteComponents();
};
