// The root interface of every object of a flight (aircraft, ground units, ships, missiles, rounds,
// countermeasures, debris, wrecks, formations). The object manager keeps objects in groups and drives
// them only through these seventeen operations; everything else an object can do is reached through
// getInterface by kind number.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

// The creation record an object type receives (a fixed wire layout, owned by the object framework).
struct ObjectCreateParams;

// Kind numbers of getInterface. Operation 0 of every part interface is getInterface again, so any
// part leads to every other.
enum InterfaceKind : int32_t {
    kInterfaceObject = 0,          // the object itself, as its concrete class
    kInterfaceObjectType = 1,      // the module's ObjectType
    kInterfaceGameObject = 2,      // GameObject
    kInterfaceObjectInfo = 3,      // name, speed, heading, typed queries
    kInterfaceMotionState = 4,     // position, velocity and orientation of the rigid body
    kInterfaceMissile = 5,         // missile part
    kInterfaceVehicle = 6,         // VehiclePart
    kInterfacePlayerControl = 7,   // PlayerControlPart
    kInterfaceCollision = 8,       // CollisionPart
    kInterfaceDamage = 9,          // DamagePart
    kInterfaceAIOrder = 10,        // AIOrderPart
    kInterfaceView = 11,           // ViewPart
    kInterfaceSensorTarget = 12,   // SensorTargetPart
    kInterfaceFormation = 13,      // formation part
    kInterfaceNetworkObject = 14,  // NetworkObjectPart
    kInterfaceHeightProvider = 15,
    kInterfaceRadarMissile = 16,  // missile part seen by radars and warning receivers
};

// Operations in slot order. The root behaviour: getInterface answers kind 2 with the object and
// every other kind with null and 0; an object is removable once it is inactive; destroyObject runs
// onRelease and deletes the object through its destructor.
class GameObject {
public:
    // 1 and the interface in *out for a kind the object knows; null and 0 otherwise.
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual void setObjectID(ObjectHandle id) = 0;
    virtual ObjectHandle getObjectID() = 0;
    // Runs onInit with the record.
    virtual void initObject(const ObjectCreateParams* params) = 0;
    // onRelease, then deletion.
    virtual void destroyObject() = 0;
    virtual int isActive() = 0;
    virtual void setActive(int active) = 0;
    virtual ObjectFlags getObjectFlags() = 0;
    virtual void setObjectFlags(ObjectFlags flags) = 0;
    virtual void update(float dt) = 0;
    virtual void render(float frameTime) = 0;
    virtual void renderSecond() = 0;
    virtual int isRemovable() = 0;
    // Root: active = (removed == 0); returns the new active value.
    virtual int setRemoved(int removed) = 0;
    virtual ~GameObject() = default;
    virtual void onInit(const ObjectCreateParams* params) = 0;
    virtual void onRelease() = 0;
};
