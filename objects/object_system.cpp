/*
 * Rolls hits and blasts against a system's remaining strength and carries out its destruction.
 * Both damage checks either subtract a roll from strength or, when the roll reaches it, call the
 * virtual destroySystem, so a moving surface damaged through the base code still gets its own node
 * handling and notice. The moving surface wraps the base checks and compares strength before and
 * after to decide whether to show damage. Destruction clears active, and from then on both checks
 * return at once.
 */
#include "objects/object_system.h"

#include "objects/bounds.h"
#include "objects/component_data.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/wire_bytes.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/net.h"

void sendObjectNotice(ObjectState* owner, int32_t type, const void* payload, int32_t size) {
    const ObjectModuleState& s = objectModuleState();
    if (owner == nullptr || owner->object == nullptr || s.net == nullptr) return;
    // With a netObject mask of 0 this test fails for any object, so nothing is sent.
    if ((owner->object->getObjectFlags() & s.status.netObject) == 0) return;
    if ((owner->stateBits & kStateKilled) != 0) return;
    s.net->netSendToObjectOwner(owner->object->getObjectID(), type, size, payload);
}

ObjectSystem::ObjectSystem(SystemData* record, ObjectState* ownerState)
    : strength(record != nullptr ? record->strength : 0.0f), data(record), owner(ownerState),
      position(record != nullptr ? record->centre : Vec3{0.0f, 0.0f, 0.0f}) {}

int32_t ObjectSystem::getSystemType() { return data != nullptr ? data->systemType : -1; }

int ObjectSystem::isActive() { return active; }

void ObjectSystem::setIndices(int32_t systemIndex, int32_t component) {
    index = systemIndex;
    componentIndex = component;
}

void ObjectSystem::destroySystem(int32_t, int) {
    if (owner != nullptr) raiseDamageState(*owner, kDamageHeavy);
    active = 0;
}

int ObjectSystem::lineHitsBox(const Vec3& point, const Vec3& from) {
    return data != nullptr ? boxLineCrosses(data->box, point, from) : 0;
}

float ObjectSystem::checkHitDamage(ArmorSide side, float damage) {
    if (!active) return 0.0f;
    float d = damage;
    if (data != nullptr && data->hasArmor) {
        // Armor is taken off before the roll. Damage 50 with a resistance of 20 leaves d = 30;
        // against strength 10, a roll of 18 destroys the system and returns 30 - 10 = 20, while
        // against strength 25 it leaves 7 and returns 0.
        d -= armorResistanceRoll(data->armor[side]);
        if (d <= 0.0f) return 0.0f;
    }
    const float r = randomFloat(d);
    if (chancePercent(25)) onRoundHit();
    if (r >= strength) {
        destroySystem(1, 1);
        return d - strength;
    }
    strength -= r;
    return 0.0f;
}

void ObjectSystem::checkBlastDamage(const Vec3& blast, float energy, float maxDistanceSquared) {
    if (!active) return;
    Vec3 v;
    vecSubtract(v, blast, position);
    // Distance to the system's sphere, not its centre; it is negative inside the radius. The d > 1
    // tests keep the falloff divisions from magnifying the blast close up.
    const float d = vecFastLength(v) - (data != nullptr ? data->radius : 0.0f);
    if (d > 1.0f && d * d >= maxDistanceSquared) return;
    // a is the damage and b the penetration compared with armor. Energy 1000 at d = 2 gives a = 20
    // and b = 400 / 16 = 25; a resistance of 10 scales a to 20 * 15 / 25 = 12, and the distance
    // then cuts it to 12 / 8 = 1.5.
    float a = 0.02f * energy;
    float b = 0.4f * energy;
    if (d > 1.0f) b /= d * d * d * d;
    if (data != nullptr && data->hasArmor) {
        const float r = armorResistanceRoll(data->armor[armorSideFromDirection(v)]);
        if (b <= r) return;
        if (r > 1.0f) a *= (b - r) / b;
    }
    if (d > 1.0f) a /= d * d * d;
    onBlastHit();
    const float r = randomFloat(a);
    if (r >= strength) {
        destroySystem(1, 1);
    } else {
        strength -= r;
    }
}

void MovingSurfaceSystem::showDamaged() {
    if (active && owner != nullptr && owner->model != nullptr && modelNodeIndex != -1)
        owner->model->modelShowNodeDamaged(modelNodeIndex, 1);
}

float MovingSurfaceSystem::checkHitDamage(ArmorSide side, float damage) {
    const float before = strength;
    const float left = ObjectSystem::checkHitDamage(side, damage);
    // A destroying hit leaves strength as it was, so this catches only partial damage;
    // destroySystem shows the node itself.
    if (strength < before) showDamaged();
    return left;
}

void MovingSurfaceSystem::checkBlastDamage(const Vec3& blast, float energy, float maxDistanceSquared) {
    const float before = strength;
    ObjectSystem::checkBlastDamage(blast, energy, maxDistanceSquared);
    if (strength < before) showDamaged();
}

void MovingSurfaceSystem::destroySystem(int32_t cause, int notify) {
    if (!active) return;
    if (modelNodeIndex != -1 && owner != nullptr && owner->model != nullptr) {
        // Must run while active is still set and the node index still valid, since showDamaged
        // tests both.
        showDamaged();
        if (cause != 0) {
            if ((owner->stateBits & kStateDrawn) != 0) {
                if (ModelObject* part = owner->model->modelDetachNode(modelNodeIndex))
                    objectModuleState().settings.systemDebris.createDebris(part, owner, position, kTrailNone);
            } else {
                owner->model->modelSetNodeSelected(modelNodeIndex, 0);
            }
        }
        if (notify) {
            uint8_t payload[12];
            WireWriter w(payload);
            w.i32(componentIndex);
            w.i32(index);
            w.i32(cause);
            sendObjectNotice(owner, 4, payload, sizeof payload);
        }
        // Cleared so that later code does not address a node that was detached or hidden.
        modelNodeIndex = -1;
    }
    if (owner != nullptr) raiseDamageState(*owner, kDamageHeavy);
    active = 0;
}
