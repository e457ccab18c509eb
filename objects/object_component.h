// A structural component of a damageable object: it owns the systems its record names (made by the
// module's system factory), sorts them into four hook lists, runs their hooks from the object's
// steps, tracks its strength, and carries out its destruction (damaged look, systems destroyed,
// damage state raised, nodes detached and removed, debris and shrapnel, the network notice). All
// points handed in are body-frame values of the object.
#pragma once

#include <cstdint>

#include "objects/damage_model.h"
#include "objects/module_state.h"
#include "support/box.h"
#include "support/module_new.h"
#include "support/pointer_array.h"
#include "support/vector_math.h"

struct ComponentData;
struct ObjectState;
class ObjectSystem;

class ObjectComponent : public ModuleObject {
public:
    // Makes the record's systems with the factory (the module's systemFactory when null).
    ObjectComponent(ComponentData* record, ObjectState* owner, SystemFactory factory = nullptr);
    ObjectComponent(const ObjectComponent&) = delete;
    ObjectComponent& operator=(const ObjectComponent&) = delete;

    virtual ~ObjectComponent();
    virtual int isAlive();
    virtual void setIndex(int32_t index);
    virtual int isRoot();
    virtual int isAttached();
    // Step hooks, then the record's mass into the owner's mass sum.
    virtual void updateSystems();
    // World position, fire burn, update hooks, the dummy rule.
    virtual void updatePosition();
    virtual void renderSystems();
    virtual void postRenderSystems();
    virtual void destroyComponent(int32_t cause, int notify);
    virtual void notifyRemoved();
    virtual float getEffectSize();
    virtual void addToBox(Box3* box);
    virtual int containsPoint(const Vec3& point);
    virtual int intersectSegment(const Vec3& to, const Vec3& from, float* t);
    virtual int segmentCrosses(const Vec3& p, const Vec3& q);
    virtual int lineHitsBox(const Vec3& point, const Vec3& from);
    // What is left of a round's damage for the next component.
    virtual float applyHitDamage(const Vec3& point, const Vec3& from, ArmorSide side, float damage);
    virtual void applyBlastDamage(const Vec3& position, float energy, float maxDistanceSquared);
    virtual void applyPointDamage(const Vec3& point, float damage);
    virtual void showDamaged();
    virtual int32_t getSystemCount();
    virtual ObjectSystem* getSystem(int32_t i);
    virtual void destroySystems(int32_t cause);
    virtual void spawnDestroyedEffects();
    virtual void detachNodes();
    virtual void updateDamageState();

    int32_t alive = 1;
    int32_t index = 0;
    float strength = 0.0f;
    // From here on the fields the owner's last-damaged pointer leads to.
    int32_t trailKind = kTrailNone;
    int32_t damagedShown = 0;
    ComponentData* data = nullptr;  // not owned
    ObjectState* owner = nullptr;   // not owned
    Vec3 localPosition{};
    DVec3 worldPosition{};
    PointerArray systems;  // ObjectSystem*, owned, in record order
    PointerArray stepList;
    PointerArray updateList;
    PointerArray renderList;
    PointerArray postRenderList;

private:
    bool isDummyWithSystems() const;
    void markLastDamaged();
};

// The system at index i of one of a component's hook lists.
inline ObjectSystem* objectSystemAt(const PointerArray& list, int32_t i) {
    return static_cast<ObjectSystem*>(list.item(i));
}
