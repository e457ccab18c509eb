// The root interface of every object of a flight (aircraft, ground units, ships, missiles, rounds,
// countermeasures, debris, wrecks, formations). The object manager keeps objects in groups and drives
// them only through these seventeen operations; everything else an object can do is reached through
// getInterface by kind number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/interfaces/object_handle.h"
#include "support/module_globals.h"

// The creation record an object type receives (support/interfaces/object_create_params.h).
struct ObjectCreateParams;

// Kind numbers of getInterface. Operation 0 of every part interface is getInterface again, so any
// part leads to every other.
enum InterfaceKind : int32_t {
    kInterfaceObject = 0,          // the object itself, as its concrete class
    kInterfaceObjectType = 1,      // the module's ObjectType
    kInterfaceGameObject = 2,      // GameObject
    kInterfaceObjectInfo = 3,      // name, speed, heading, typed queries
    kInterfaceMotionState = 4,     // position, velocity and orientation of the rigid body
    kInterfaceStoreMount = 5,      // StoreMountPart of a weapon object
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
    kInterfaceGuidedWeapon = 16,  // GuidedWeaponPart of a weapon object
};

// The root class of every object, operations in slot order. Derived classes keep these first and
// append their own. The root behaviour: getInterface answers kind 2 with the object and every other
// kind with null and 0; initObject runs onInit; destroyObject runs onRelease and deletes the object
// through its destructor; an object is removable once it is inactive; setRemoved(0) makes it active
// again, setRemoved(1) inactive. The object manager only calls these operations; it never constructs
// an object.
//
// The behaviour is defined here, inline, so that every module that calls an object (not only the
// object-type modules, which link the object framework in objects/) has the class's type
// information of its own.
//
// Objects live in their module's memory (MEM, with the module's owner tag): `new` of a class derived
// from GameObject allocates there and gives null when there is no memory, and the deletion in
// destroyObject frees there.
class GameObject {
public:
    GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    static void* operator new(size_t size) noexcept { return modAlloc(size); }
    static void operator delete(void* block) noexcept { modFree(block); }

    // 1 and the interface in *out for a kind the object knows; null and 0 otherwise.
    virtual int getInterface(int32_t kind, void** out) {
        if (out == nullptr) return 0;
        *out = kind == kInterfaceGameObject ? this : nullptr;
        return *out != nullptr ? 1 : 0;
    }
    virtual void setObjectID(ObjectHandle id) { objectId_ = id; }
    virtual ObjectHandle getObjectID() { return objectId_; }
    // Runs onInit with the record; not overridden.
    virtual void initObject(const ObjectCreateParams* params) { onInit(params); }
    // onRelease, then deletion; not overridden.
    virtual void destroyObject() {
        onRelease();
        delete this;
    }
    virtual int isActive() { return active_; }
    virtual void setActive(int active) { active_ = active; }
    virtual ObjectFlags getObjectFlags() { return objectFlags_; }
    virtual void setObjectFlags(ObjectFlags flags) { objectFlags_ = flags; }
    virtual void update(float) {}
    virtual void render(float) {}
    virtual void renderSecond() {}
    virtual int isRemovable() { return active_ == 0 ? 1 : 0; }
    // active = (removed == 0); returns the new active value.
    virtual int setRemoved(int removed) {
        active_ = removed == 0 ? 1 : 0;
        return active_;
    }
    virtual ~GameObject() = default;
    virtual void onInit(const ObjectCreateParams*) {}
    virtual void onRelease() {}

protected:
    int32_t active_ = 0;  // the object is live while non-zero
    ObjectHandle objectId_ = kNoObject;
    ObjectFlags objectFlags_ = 0;
};

// The object's part of the interface kind, as the part's type; null for no object or when the object
// has no such part.
template <typename Part>
Part* partOf(GameObject* object, int32_t kind) {
    void* part = nullptr;
    if (object == nullptr || object->getInterface(kind, &part) == 0) return nullptr;
    return static_cast<Part*>(part);
}
