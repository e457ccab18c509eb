/*
 * Runs one component of an object: it owns the systems made from the component's record, steps,
 * updates and renders them, and carries the component's strength until it is destroyed. The
 * constructor sorts the systems into four call lists, so each pass visits only those that asked
 * for it. Burning or a dead first system can lead updatePosition to destroyComponent, which shows
 * the damage, shuts the systems down, throws off model parts and sends a notice. Results such as
 * mass, damage state and pending bounds are written to the shared ObjectState of the owner.
 */
#include "objects/object_component.h"

#include "objects/bounds.h"
#include "objects/component_data.h"
#include "objects/object_state.h"
#include "objects/object_system.h"
#include "objects/rigid_body.h"
#include "objects/wire_bytes.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/model_object.h"

namespace {

// An owner without an object counts as local, and so does each object when the remote flag is not
// defined, since its bit is then 0.
bool isRemoteCopy(const ObjectState* owner) {
    return owner->object != nullptr &&
           (owner->object->getObjectFlags() & objectModuleState().status.remoteObject) != 0;
}

}  // namespace

// The systems are created first and counted by the passes they want; a second loop then fills the
// call lists, each reserved once at its final size. The record and the owner are kept as pointers
// and must outlive the component.
ObjectComponent::ObjectComponent(ComponentData* record, ObjectState* ownerState, SystemFactory factory)
    : data(record), owner(ownerState) {
    if (factory == nullptr) factory = objectModuleState().systemFactory;
    const int32_t recordCount = record->systems.count();
    systems.arrReserve(recordCount);
    int32_t counts[4] = {0, 0, 0, 0};
    // With neither a given factory nor one in the module state, the component simply has no
    // systems.
    for (int32_t i = 0; i < recordCount && factory != nullptr; ++i) {
        record->systems.setCurrentIndex(i);
        ObjectSystem* system = factory(static_cast<SystemData*>(record->systems.item(i)), ownerState);
        // A null from the factory leaves that record out, so a system's place in systems can
        // differ from its record's place.
        if (system == nullptr) continue;
        // The destructor frees only what is in systems, so a system that could not be added must
        // be deleted here.
        if (!systems.arrPush(system)) {
            delete system;
            continue;
        }
        counts[0] += system->wantsStep() ? 1 : 0;
        counts[1] += system->wantsUpdate() ? 1 : 0;
        counts[2] += system->wantsRender() ? 1 : 0;
        counts[3] += system->wantsPostRender() ? 1 : 0;
    }
    PointerArray* lists[4] = {&stepList, &updateList, &renderList, &postRenderList};
    for (int k = 0; k < 4; ++k)
        if (counts[k] > 0) lists[k]->arrReserve(counts[k]);
    for (int32_t i = 0; i < systems.count(); ++i) {
        ObjectSystem* s = objectSystemAt(systems, i);
        if (s->wantsStep()) stepList.arrPush(s);
        if (s->wantsUpdate()) updateList.arrPush(s);
        if (s->wantsRender()) renderList.arrPush(s);
        if (s->wantsPostRender()) postRenderList.arrPush(s);
    }
    localPosition = record->centre;
    // The world position is worked out at once, so it can be read before the first updatePosition.
    if (ownerState->body != nullptr) ownerState->body->bodyToWorldPoint(worldPosition, localPosition);
    strength = record->strength;
    trailKind = kTrailNone;
    // With no model or no node there is nothing to swap, so the damage counts as already shown and
    // showDamaged returns early.
    damagedShown = ownerState->model == nullptr || record->modelNodeIndex == -1 ? 1 : 0;
    alive = 1;
}

// The four call lists point to the same systems, so only this list may delete them.
ObjectComponent::~ObjectComponent() {
    for (int32_t i = 0; i < systems.count(); ++i) delete objectSystemAt(systems, i);
}

int ObjectComponent::isAlive() { return alive; }

// Each system learns its place in this component and the component's own place, which is also the
// number sent in the notices.
void ObjectComponent::setIndex(int32_t i) {
    index = i;
    for (int32_t k = 0; k < systems.count(); ++k) objectSystemAt(systems, k)->setIndices(k, i);
}

int ObjectComponent::isRoot() { return data->parentIndex == -1 ? 1 : 0; }

// Only the direct parent is looked at, not the chain above it. A root is attached by definition,
// and a parent number out of range counts as not attached.
int ObjectComponent::isAttached() {
    if (isRoot()) return 1;
    const int32_t parent = data->parentIndex;
    return parent >= 0 && parent < kMaxObjectComponents && owner->componentActive[parent] != 0 ? 1 : 0;
}

void ObjectComponent::updateSystems() {
    for (int32_t i = 0; i < stepList.count(); ++i) {
        ObjectSystem* s = objectSystemAt(stepList, i);
        if (s->isActive()) s->stepSystem();
    }
    // The mass is added whether or not a system ran, so a component without systems still weighs
    // in.
    owner->massSum += data->mass;
}

// Moves the component along with the body, applies fire damage, then updates its systems. The
// position comes first, so the systems work with this step's place.
void ObjectComponent::updatePosition() {
    if (owner->body != nullptr) owner->body->bodyToWorldPoint(worldPosition, localPosition);
    // Fire never wears down the root, and a remote copy does not roll for itself. The chance is
    // drawn last, so no draw is spent when another condition fails.
    if ((owner->stateBits & kStateBurning) != 0 && !isRemoteCopy(owner) && !isRoot() &&
        chancePercent(data->fireDamageChance)) {
        // The rate is a share of the full strength per unit of step time: with a step of 0.1, a
        // rate of 0.05 and a full strength of 200, one hit burns 1.
        const float burn = owner->stepTime * data->fireDamageRate * data->strength;
        // Written as a negation so that a burn equal to the rest of the strength destroys the
        // component, and a NaN does too.
        if (!(burn < strength)) {
            destroyComponent(1, 1);
            return;
        }
        strength -= burn;
    }
    for (int32_t i = 0; i < updateList.count(); ++i) {
        ObjectSystem* s = objectSystemAt(updateList, i);
        if (s->isActive()) s->updateSystem();
    }
    // A dummy component with systems to update lasts only as long as its first system. Cause 0
    // ends it without detached parts or effects, though the notice is still sent.
    if (data->dummy && updateList.count() > 0 && systems.count() > 0 &&
        !objectSystemAt(systems, 0)->isActive())
        destroyComponent(0, 1);
}

void ObjectComponent::renderSystems() {
    for (int32_t i = 0; i < renderList.count(); ++i) {
        ObjectSystem* s = objectSystemAt(renderList, i);
        if (s->isActive()) s->renderSystem();
    }
}

void ObjectComponent::postRenderSystems() {
    for (int32_t i = 0; i < postRenderList.count(); ++i) {
        ObjectSystem* s = objectSystemAt(postRenderList, i);
        if (s->isActive()) s->postRenderSystem();
    }
}

// The owner gets the address of trailKind, not of the component, so it sees later changes of the
// trail. The address is good only while this component exists.
void ObjectComponent::markLastDamaged() { owner->lastDamagedComponent = &trailKind; }

// The order matters: showDamaged does nothing once alive is 0, so alive is cleared last. A second
// call returns at once and sends no second notice. Cause 0 skips the detached nodes and the
// effects.
void ObjectComponent::destroyComponent(int32_t cause, int notify) {
    if (!alive) return;
    showDamaged();
    markLastDamaged();
    raiseDamageState(*owner, data->damageRating);
    destroySystems(cause);
    if (cause != 0) {
        detachNodes();
        if (data->detachWhenDestroyed) spawnDestroyedEffects();
    }
    if (notify) {
        // The buffer fits exactly the two 32-bit numbers written to it; a further field needs a
        // larger one.
        uint8_t payload[8];
        WireWriter w(payload);
        w.i32(index);
        w.i32(cause);
        sendObjectNotice(owner, 3, payload, sizeof payload);
    }
    alive = 0;
}

void ObjectComponent::notifyRemoved() {
    for (int32_t i = 0; i < systems.count(); ++i) objectSystemAt(systems, i)->onObjectRemoved();
}

float ObjectComponent::getEffectSize() { return data->effectSize; }

void ObjectComponent::addToBox(Box3* box) { boxUnion(*box, data->box); }

int ObjectComponent::containsPoint(const Vec3& point) { return boxContainsPoint(data->box, point); }

// The far end of the segment comes before the near one. The points must be in the same frame as
// the record's box, for nothing is transformed here.
int ObjectComponent::intersectSegment(const Vec3& to, const Vec3& from, float* t) {
    return boxIntersectSegment(data->box, to, from, t);
}

int ObjectComponent::segmentCrosses(const Vec3& p, const Vec3& q) {
    return boxSegmentCrosses(data->box, p, q);
}

int ObjectComponent::lineHitsBox(const Vec3& point, const Vec3& from) {
    return boxLineCrosses(data->box, point, from);
}

void ObjectComponent::showDamaged() {
    // The flag lets the node be switched and the notice be sent only once per component.
    if (!alive || damagedShown) return;
    if (owner->model != nullptr && data->modelNodeIndex != -1) {
        owner->model->modelShowNodeDamaged(data->modelNodeIndex, 1);
        uint8_t payload[4];
        WireWriter w(payload);
        w.i32(index);
        sendObjectNotice(owner, 12, payload, sizeof payload);
    }
    damagedShown = 1;
}

int32_t ObjectComponent::getSystemCount() { return systems.count(); }

ObjectSystem* ObjectComponent::getSystem(int32_t i) { return objectSystemAt(systems, i); }

// Systems are shut down but not deleted, so their indices and getSystem stay valid until the
// destructor. Those already inactive are passed over.
void ObjectComponent::destroySystems(int32_t cause) {
    markLastDamaged();
    for (int32_t i = 0; i < systems.count(); ++i) {
        ObjectSystem* s = objectSystemAt(systems, i);
        if (s->isActive()) s->destroySystem(cause, 0);
    }
}

void ObjectComponent::spawnDestroyedEffects() {
    GameObjectSettings& g = objectModuleState().settings;
    const bool visible = (owner->stateBits & kStateDrawn) != 0;
    // A burning owner raises the trail to at least smoke and keeps a stronger one. This must come
    // before createDebris, which takes the trail kind.
    if ((owner->stateBits & kStateBurning) != 0 && trailKind < kTrailSmoke) trailKind = kTrailSmoke;
    if (visible) g.effects.playComponentDetach(owner, data->effectSize);
    if (owner->model != nullptr) {
        if (data->modelNodeIndex != -1) {
            if (visible) {
                if (ModelObject* part = owner->model->modelDetachNode(data->modelNodeIndex))
                    g.componentDebris.createDebris(part, owner, localPosition, trailKind);
            } else {
                // An object that is not drawn only has the node switched off; no debris piece is
                // made for it.
                owner->model->modelSetNodeSelected(data->modelNodeIndex, 0);
            }
        }
        if (visible) {
            const int32_t n = g.effects.detachShrapnelCount();
            if (n > 0) {
                // One preparation serves the whole batch, so it stands outside the loop.
                g.shrapnelDebris.prepareShrapnel(owner, localPosition);
                for (int32_t i = 0; i < n; ++i) g.shrapnelDebris.spawnShrapnel();
            }
        }
    }
    owner->stateBits |= kStateBoundsPending;
}

void ObjectComponent::detachNodes() {
    if (owner->model == nullptr || (owner->stateBits & kStateDrawn) == 0) return;
    // These nodes just vanish from the model, while those of the second loop fly off as debris.
    for (int32_t i = 0; i < data->removeNodes.count(); ++i) {
        auto* node = static_cast<ComponentNode*>(data->removeNodes.item(i));
        if (node != nullptr && node->index != -1) owner->model->modelSetNodeSelected(node->index, 0);
    }
    DebrisData& debris = objectModuleState().settings.systemDebris;
    for (int32_t i = 0; i < data->detachNodes.count(); ++i) {
        auto* node = static_cast<ComponentNode*>(data->detachNodes.item(i));
        if (node == nullptr || node->index == -1) continue;
        double p[3];
        owner->model->modelGetNodeWorldPosition(node->index, p);
        const DVec3& origin = owner->body->position;
        // The subtraction is done in double and only the small difference becomes a float; world
        // coordinates cut to float first would lose the fine part of the offset.
        Vec3 d{static_cast<float>(p[0] - origin.x), static_cast<float>(p[1] - origin.y),
               static_cast<float>(p[2] - origin.z)};
        vecFastNormalize(d);
        const float s = debris.speed;
        const Vec3& w = owner->body->worldVelocity;
        // The part flies outward from the body's origin on top of the object's own motion:
        // direction (1, 0, 0), speed 10 and velocity (100, 0, 0) give (110, 0, 0).
        Vec3 v{d.x * s + w.x, d.y * s + w.y, d.z * s + w.z};
        // On the ground the vertical part is replaced by the full debris speed, so a node below
        // the origin is still thrown upward.
        if ((owner->stateBits & kStateOnGround) != 0) v.z = s;
        if (ModelObject* part = owner->model->modelDetachNode(node->index)) debris.createPartDebris(part, v);
    }
}

// Only an owner with no damage state yet gets one. With a full strength of 100, a remaining 49 is
// heavy and exactly 50 is light.
void ObjectComponent::updateDamageState() {
    if (owner->damageState != kDamageNone) return;
    owner->damageState = 0.5f * data->strength > strength ? kDamageHeavy : kDamageLight;
}

bool ObjectComponent::isDummyWithSystems() const { return data->dummy && systems.count() > 0; }
