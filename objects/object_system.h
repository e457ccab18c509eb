// The base of every system a component carries (engines, control surfaces, guns, fuel tanks, lights,
// radars...), and MovingSurfaceSystem, the base of the systems that move a node of the model. A
// derived system answers 1 from the wants* queries of the hooks it implements; the component runs
// them from the object's steps.
#pragma once

#include <cstdint>

#include "objects/damage_model.h"
#include "support/module_new.h"
#include "support/vector_math.h"

struct SystemData;
struct ObjectState;

class ObjectSystem : public ModuleObject {
public:
    ObjectSystem(SystemData* record, ObjectState* owner);
    ObjectSystem(const ObjectSystem&) = delete;
    ObjectSystem& operator=(const ObjectSystem&) = delete;

    virtual ~ObjectSystem() = default;
    // The record's system type, -1 without a record.
    virtual int32_t getSystemType();
    virtual int isActive();
    virtual void setIndices(int32_t index, int32_t componentIndex);
    virtual void stepSystem() {}
    virtual void updateSystem() {}
    virtual void renderSystem() {}
    virtual void postRenderSystem() {}
    virtual int wantsStep() { return 0; }
    virtual int wantsUpdate() { return 0; }
    virtual int wantsRender() { return 0; }
    virtual int wantsPostRender() { return 0; }
    // The owner's damage state raised to at least HEAVY; inactive.
    virtual void destroySystem(int32_t cause, int notify);
    virtual void onObjectRemoved() {}
    virtual int lineHitsBox(const Vec3& point, const Vec3& from);
    // What is left of a round's damage: 0 unless the hit destroys the system.
    virtual float checkHitDamage(ArmorSide side, float damage);
    virtual void checkBlastDamage(const Vec3& position, float energy, float maxDistanceSquared);
    // One round hit in four.
    virtual void onRoundHit() {}
    // Before each blast damage roll.
    virtual void onBlastHit() {}
    virtual int canBeHit() { return 1; }

    int32_t active = 1;
    int32_t index = 0;  // in the component
    int32_t componentIndex = 0;
    float strength = 0.0f;
    SystemData* data = nullptr;  // not owned
    ObjectState* owner = nullptr;
    Vec3 position{};  // the record's centre, body frame
};

class MovingSurfaceSystem : public ObjectSystem {
public:
    using ObjectSystem::ObjectSystem;

    // Shows the node damaged, throws or hides it (cause non-zero), tells the copies (notify).
    void destroySystem(int32_t cause, int notify) override;
    float checkHitDamage(ArmorSide side, float damage) override;
    void checkBlastDamage(const Vec3& position, float energy, float maxDistanceSquared) override;
    virtual void showDamaged();

    int32_t modelNodeIndex = -1;  // set by the derived class
};

// A network notice of an object to its copies (message type, payload); sent only by an object with
// NETOBJECT whose killed bit is clear.
void sendObjectNotice(ObjectState* owner, int32_t type, const void* payload, int32_t size);
