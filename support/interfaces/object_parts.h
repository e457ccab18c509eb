// Part interfaces of an object (kinds of getInterface, support/interfaces/game_object.h): further
// interface bases of the object's class, each a distinct pointer to the same object acting on its
// fields. Operation 0 of every part forwards to the object's getInterface, so a holder of any part
// reaches every other kind (kind 2 gives the object, not the part). Operations in slot order.
//
// The damageable object (objects/) answers kinds 3, 4, 8, 9, 10, 12 and 14; the vehicle object adds
// 6, 7 and 11; weapon objects answer 5 and 16.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"
#include "support/vector_math.h"

class GameObject;
class ModelObject;

// getFloatValue ids every object type answers alike.
inline constexpr int32_t kInfoHeightAboveGround = 1;  // metres above the ground below

// Kind 3: name, speed, heading and the object type's typed queries.
class ObjectInfo {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual const char* getName() = 0;
    // The type's full name; null unless the type answers.
    virtual const char* getTypeFullName() = 0;
    // An id of the object type's; -1 unless the type answers.
    virtual int32_t getInfoId() = 0;
    // Stores the type record's address through out (the type's record; nothing unless it answers).
    virtual void getTypeRecord(void** out) = 0;
    virtual float getForwardSpeed() = 0;
    // Radians in [0, 2 pi).
    virtual float getHeading() = 0;
    // Values by id, defined by the object types (float 1 is the height above the ground).
    virtual float getFloatValue(int32_t id) = 0;
    virtual int32_t getProperty(int32_t id) = 0;
    virtual int32_t queryValue(int32_t id) = 0;
    virtual int32_t queryPair(int32_t a, int32_t b) = 0;

protected:
    ~ObjectInfo() = default;
};

// Kind 4: the rigid body's position, velocity and orientation (rows right, forward, up).
class MotionState {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual void getPosition(DVec3* out) = 0;
    // World velocity.
    virtual void getVelocity(Vec3* out) = 0;
    virtual void getOrientation(Matrix3* out) = 0;
    // The forward row.
    virtual void getForwardVector(Vec3* out) = 0;
    // Pitch, heading, roll.
    virtual void getAngles(Vec3* out) = 0;
    virtual void setPosition(const DVec3* position) = 0;
    // Stores the world velocity and nothing else (the body velocity is not recomputed).
    virtual void setVelocity(const Vec3* velocity) = 0;
    // Copies the matrix and derives the three angles.
    virtual void setOrientationMatrix(const Matrix3* orientation) = 0;
    virtual void setAngles(const Vec3* angles) = 0;

protected:
    ~MotionState() = default;
};

// Kind 7: the player's control of a vehicle. The object manager switches it on and off
// (objSetPlayerObject) and delivers the controls bound through it (objSendPlayerControl).
class PlayerControlPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // On: the vehicle becomes the player's (a second "on" does nothing); off: it is no longer.
    virtual void setPlayerControl(int on) = 0;
    // A bound control fired; the value is not used by the vehicle object.
    virtual void onControl(int32_t controlId, int32_t value) = 0;
    // 0.0 for an index outside the control values.
    virtual float getControlValue(int32_t index) = 0;
    // Nothing for an index outside the control values.
    virtual void setControlValue(int32_t index, float value) = 0;

protected:
    ~PlayerControlPart() = default;
};

// Kind 6: forces and motion values of a vehicle's rigid body; vectors in the body frame unless said
// otherwise.
class VehiclePart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual void setPresetForce(const Vec3* force) = 0;
    virtual void addForce(const Vec3* force) = 0;
    virtual void addForceAtPoint(const Vec3* force, const Vec3* point) = 0;
    virtual void addMoment(const Vec3* moment) = 0;
    // World acceleration of the last step.
    virtual void getWorldAcceleration(Vec3* out) = 0;
    virtual void getBodyVelocity(Vec3* out) = 0;
    virtual void getBodyAcceleration(Vec3* out) = 0;
    virtual void getAngularVelocity(Vec3* out) = 0;
    virtual void getAngularAcceleration(Vec3* out) = 0;
    virtual void setBodyVelocity(const Vec3* velocity) = 0;
    virtual void setAngularVelocity(const Vec3* rate) = 0;

protected:
    ~VehiclePart() = default;
};

// Kind 8: the collision shape the world grid tests. Points are world positions.
class CollisionPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // The grid tests a pair only when one of the two answers non-zero.
    virtual int checksCollisions() = 0;
    virtual float getBoundingRadius() = 0;
    virtual int containsPoint(const double world[3]) = 0;
    // 1 with out = the hit nearest `from`; 0 and out untouched on a miss.
    virtual int intersectSegment(const double to[3], const double from[3], double out[3]) = 0;
    virtual int segmentCrosses(const double to[3], const double from[3]) = 0;
    virtual int acceptsCollision(ObjectHandle other) = 0;
    virtual void onCollision(ObjectHandle other) = 0;

protected:
    ~CollisionPart() = default;
};

// Kind 9: the damage receiver that rounds and blasts reach. Points are world positions.
class DamagePart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual int getDamageState() = 0;
    virtual void setDamageState(int state) = 0;
    // Damage state REMOVED.
    virtual void markRemoved() = 0;
    virtual void applyHit(const double point[3], const double from[3], float damage, ObjectHandle attacker,
                          int weapon) = 0;
    virtual void applyBlast(const double position[3], float energy, float maxDistanceSquared,
                            ObjectHandle attacker, int weapon, int extra) = 0;
    virtual int isInvulnerable() = 0;
    virtual void setInvulnerable(int flag) = 0;

protected:
    ~DamagePart() = default;
};

// Kind 10: orders and queries for the object's AI controller. Most operations hand their arguments
// to one operation of the controller and give back its answer.
class AIOrderPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // -1 unless the type answers.
    virtual int32_t getOrderKind() = 0;
    // 1 accepted, 0 refused.
    virtual int32_t giveOrder(int32_t order, int32_t value) = 0;
    // The current order; its value through `value` where the controller gives one.
    virtual int32_t getOrder(int32_t* value) = 0;
    // The object type's order entry (code, -1 or an object id, an argument or null); 0 unless the
    // type answers.
    virtual int32_t executeCommand(int32_t code, int32_t objectId, void* argument) = 0;
    virtual int32_t changeTarget(ObjectHandle target) = 0;
    // Reaches the controller only when the two sides are hostile.
    virtual int32_t offerThreat(ObjectHandle other) = 0;
    virtual ObjectHandle getTargetID() = 0;
    virtual ObjectHandle getSecondTargetID() = 0;
    // -1 unless the type answers.
    virtual ObjectHandle getPlayerTargetID() = 0;
    // 10: group and route queries of the controller (a formation answers them from its route).
    virtual int32_t groupQuery() = 0;
    virtual void setWaypoint(int32_t index) = 0;
    virtual int32_t getWaypoint() = 0;
    // The route's waypoints (a formation's; the aircraft ask their group or their route source).
    // 1 when the position is within the waypoint's reach; 0 outside the route.
    virtual int32_t isWaypointReached(int32_t index, const double position[3]) = 0;
    // 1 with the waypoint's position in out; 0 outside the route (out untouched).
    virtual int32_t getWaypointPosition(int32_t index, double out[3]) = 0;
    // 15: the waypoint's kind, and its record through out when out is not null; -1 outside the route.
    virtual int32_t getWaypointRecord(int32_t index, void** out) = 0;
    virtual float groupFloatA(int32_t a) = 0;
    virtual float groupFloatB(int32_t a) = 0;
    // The same two for the current waypoint (0 and nothing written without a route).
    virtual int32_t getCurrentWaypointPosition(double out[3]) = 0;
    virtual int32_t getCurrentWaypointRecord(void** out) = 0;
    // 20
    virtual float groupFloatC() = 0;
    virtual float groupFloatD() = 0;
    virtual void setWaypointSource(ObjectHandle source) = 0;
    virtual void setVector(const float v[3]) = 0;
    virtual void setValue(float value) = 0;
    // 25
    virtual float getMaximumRange() = 0;
    virtual float getSecondMaximum() = 0;
    virtual int32_t scoreTargetByID(ObjectHandle id) = 0;
    virtual int32_t scoreThreatByID(ObjectHandle id) = 0;

protected:
    ~AIOrderPart() = default;
};

// Kind 11: what the views and the flight engine need of the viewed vehicle (its cockpit's eye).
class ViewPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual void getViewOrientation(float out[9]) = 0;
    virtual void getEyePosition(double out[3]) = 0;
    // Draws the cockpit when the flag is non-zero.
    virtual void drawCockpit(int32_t value, int32_t flag) = 0;
    // 0 without a seat; otherwise the seat's view limits for the look angles, and 1.
    virtual int getViewLimits(const float angles[3], float* a, float* b, float* c, float* d) = 0;

protected:
    ~ViewPart() = default;
};

// Kind 12: what sensors and seekers read of a target. Most answers belong to the object types; the
// comments give the damageable object's. Points are world positions.
class SensorTargetPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // The position as sensors see it (the world centre of the bounding sphere).
    virtual void getTargetPosition(double out[3]) = 0;
    // The world point above the body origin at the top of the bounding box.
    virtual void getSensorPoint(double out[3]) = 0;
    // The heat source seen from the observer (the target position).
    virtual void getHeatSourcePosition(const double observer[3], double out[3]) = 0;
    // The point a viewer aims at (the target position).
    virtual void getAimPoint(double out[3], const double viewer[3]) = 0;
    // 5: metres (0).
    virtual float getVisibleDistance() = 0;
    virtual float getCloseVisibleDistance() = 0;
    // Toward the observer (1).
    virtual float getInfraredSignature(const double observer[3]) = 0;
    virtual float getRadarCrossSection(const double observer[3]) = 0;
    // The signal the object's own radar puts on the point (0).
    virtual float getRadarSignalAt(const double point[3]) = 0;
    // 10: its own radar's track state: 0 none, 1 searching, 2 and 3 tracking or locked (0).
    virtual int32_t getTrackState() = 0;
    virtual int32_t getTargetFlagsB() = 0;
    // The object its radar tracks (-1).
    virtual ObjectHandle getTrackedObjectId() = 0;
    // A radar of the emitter sees the object: level 1 search, 2 and 3 track or lock (nothing).
    virtual void notifyRadarIllumination(ObjectHandle emitter, int32_t level) = 0;
    // Detection time = the mission time, last detected position = the position, flags |= DETECTED.
    virtual void markDetected() = 0;
    // 15: 1 and out when the object carries DETECTED; 0 and out untouched otherwise.
    virtual int getLastDetectedPosition(double out[3]) = 0;
    // Non-zero while it runs a jammer (0).
    virtual int32_t isJammerOn() = 0;
    // Jamming strengths at the point (0).
    virtual float getNoiseJamming(const double point[3]) = 0;
    virtual float getDeceptiveJamming(const double point[3]) = 0;
    virtual void noticeA(int32_t a, int32_t b, int32_t c) = 0;
    // 20: a decoy for the object's own tracking radar (nothing).
    virtual void offerDecoy(ObjectHandle tracked, int32_t decoyKind, ObjectHandle decoy) = 0;

protected:
    ~SensorTargetPart() = default;
};

// Kind 14: what the network layer drives to replicate an object and deliver its messages.
class NetworkObjectPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // An object network message with its payload size in bytes; short or malformed payloads are
    // dropped.
    virtual void handleNetworkMessage(int32_t type, const void* payload, int32_t size) = 0;
    // Two state blocks: sizes, the owner's writes (non-zero: send it) and the copies' reads.
    virtual int32_t getStateSizeA() = 0;
    virtual int32_t writeStateA(void* buffer) = 0;
    virtual void readStateA(const void* buffer) = 0;
    // 5
    virtual int32_t getStateSizeB() = 0;
    // 0 for a null buffer drops the object's network entry.
    virtual int32_t writeStateB(void* buffer) = 0;
    virtual void readStateB(const void* buffer) = 0;
    // Object flags |= NETOBJECT, REMOTEOBJECT.
    virtual void markNetworkObject() = 0;
    virtual void markRemoteObject() = 0;
    // 10: seconds between motion updates; 0 sends none.
    virtual float getUpdateInterval() = 0;

protected:
    ~NetworkObjectPart() = default;
};

// Kind 15: a surface an object carries (a ship's flight deck) that the world manager asks for the
// ground height before the terrain.
class HeightProviderPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // 1 when the point lies over the surface.
    virtual int isOverDeck(double x, double y) = 0;
    // The height the world takes as the ground at points over the surface.
    virtual float getDeckHeight() = 0;
    // The surface's up axis; out is left untouched by a provider without a surface.
    virtual void getDeckNormal(float out[3]) = 0;
    // The surface's top height (the largest of these is wldGetMaxProviderHeight).
    virtual float getDeckValue() = 0;

protected:
    ~HeightProviderPart() = default;
};

// Kind 5: how a weapon object rides on its carrier (an aircraft's station, a ground launcher) until
// it is released. Offsets and orientations are in the carrier's body axes.
class StoreMountPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual int isAttached() = 0;
    // Releasing (0) a missile that has a carrier is its launch.
    virtual void setAttached(int flag) = 0;
    virtual void setCarrier(GameObject* carrier) = 0;
    // 4: -1 without a carrier.
    virtual ObjectHandle getCarrierId() = 0;
    // While attached and following, the weapon takes the carrier's position (plus the mount offset)
    // and orientation; an attached weapon that does not follow is not drawn.
    virtual int getFollowCarrier() = 0;
    virtual void setFollowCarrier(int flag) = 0;
    virtual void setMountOffset(const float offset[3]) = 0;
    virtual void setMountOrientation(const float m[9]) = 0;
    // 9
    virtual void getMountOffset(float out[3]) = 0;
    // The weapon's model as it is drawn (its own instance; null without a model): a carrier hides a
    // pod's cover nodes on it and cuts it away as the debris of a dropped store.
    virtual ModelObject* getMountModel() = 0;

protected:
    ~StoreMountPart() = default;
};

// Kind 16: the guidance of a weapon: its target, and what countermeasures do to its seeker.
class GuidedWeaponPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // An object id, a ground-target id with bit 30 set, or -1 for none.
    virtual void setTarget(ObjectHandle target) = 0;
    virtual ObjectHandle getTargetId() = 0;
    virtual void jam(float strength) = 0;
    virtual void decoy(int32_t countermeasureKind, ObjectHandle decoy) = 0;

protected:
    ~GuidedWeaponPart() = default;
};
