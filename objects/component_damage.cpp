// The damage rules of a component: round hits, point damage and blasts, with the random draws in
// their fixed order.
#include "objects/component_data.h"
#include "objects/object_component.h"
#include "objects/object_state.h"
#include "objects/object_system.h"

// Returns the damage that is left, so that a caller can carry it on: all of it from a dead
// component, 0 when the armour absorbs the round.
float ObjectComponent::applyHitDamage(const Vec3& point, const Vec3& from, ArmorSide side, float damage) {
    if (!alive) return damage;
    float d = damage - armorResistanceRoll(data->armor[side]);
    if (d <= 0.0f) return 0.0f;
    showDamaged();
    markLastDamaged();
    // Systems on the round's line take their share in list order, each getting only what the one
    // before it left; the loop ends once nothing remains.
    for (int32_t i = 0; i < systems.count() && d > 0.0f; ++i) {
        ObjectSystem* s = objectSystemAt(systems, i);
        if (s->isActive() && s->canBeHit() && s->lineHitsBox(point, from)) d = s->checkHitDamage(side, d);
    }
    if (isDummyWithSystems()) return d;
    if (d > 0.0f) {
        const float r = randomFloat(0.1f * d);
        if (r >= strength) {
            // Worked out before destroyComponent, so it rests on the strength this round met. With
            // d = 40, strength 3 and a draw of 3.5, 37 goes on.
            const float left = d - strength;
            destroyComponent(1, 1);
            return left;
        }
        strength -= r;
        d -= r;
        updateDamageState();
    }
    return d;
}

void ObjectComponent::applyPointDamage(const Vec3& point, float damage) {
    if (!alive) return;
    Vec3 v;
    vecSubtract(v, point, localPosition);
    const ArmorSide side = armorSideFromDirection(v);
    float d = damage - armorResistanceRoll(data->armor[side]);
    if (d <= 0.0f) return;
    markLastDamaged();
    for (int32_t i = 0; i < systems.count(); ++i) {
        ObjectSystem* s = objectSystemAt(systems, i);
        if (!s->isActive() || !s->canBeHit()) continue;
        const float r = randomFloat(0.05f * d);
        s->checkHitDamage(side, r);
        // The component's share shrinks by the full draw, whatever the system reports back, and
        // later systems draw from the smaller rest.
        d -= r;
    }
    if (isDummyWithSystems() || d <= 0.0f) return;
    showDamaged();
    if (d >= strength) {
        destroyComponent(1, 1);
        return;
    }
    strength -= d;
    updateDamageState();
}

void ObjectComponent::applyBlastDamage(const Vec3& position, float energy, float maxDistanceSquared) {
    if (!alive) return;
    Vec3 v;
    vecSubtract(v, position, localPosition);
    const float d = vecFastLength(v) - data->radius;
    // Distance counts from the component's radius, so it is negative inside. Within 1 of that
    // surface the distance limit is not applied.
    if (d > 1.0f && d * d >= maxDistanceSquared) return;
    float b = 0.4f * energy;
    // This value is only weighed against the armour. Energy 100 at distance 2 gives 40 / 16 = 2.5.
    if (d > 1.0f) b /= d * d * d * d;
    const float r = armorResistanceRoll(data->armor[armorSideFromDirection(v)]);
    if (b <= r) return;
    showDamaged();
    // Armour above 1 passes on only the share it failed to stop: with b = 2.5 and r = 2, energy
    // 100 becomes 20. Since b exceeds r here, the division cannot meet zero.
    const float e = r > 1.0f ? energy * (b - r) / b : energy;
    const float a = 0.02f * e;
    const float damage = d <= 1.0f ? a * (0.05f + randomFloat(0.95f)) : a * randomFloat(1.0f) / (d * d * d);
    markLastDamaged();
    GameObjectSettings& g = objectModuleState().settings;
    const int32_t n = g.effects.damageShrapnelCount(damage);
    if (n > 0) {
        g.shrapnelDebris.prepareShrapnel(owner, position);
        for (int32_t i = 0; i < n; ++i) g.shrapnelDebris.spawnShrapnel();
    }
    if (!isDummyWithSystems()) {
        if (damage >= strength) {
            // A destroyed component returns here, so its systems get no blast check of their own
            // from this call.
            destroyComponent(1, 1);
            return;
        }
        strength -= damage;
    }
    for (int32_t i = 0; i < systems.count(); ++i) {
        ObjectSystem* s = objectSystemAt(systems, i);
        // Systems receive the reduced energy and the position, not the damage computed above, and
        // this also holds for a dummy component.
        if (s->isActive() && s->canBeHit()) s->checkBlastDamage(position, e, maxDistanceSquared);
    }
    updateDamageState();
}
