// Damage of the ground targets that are plain models: direct hits (a share of the impact energy
// against the armour), blasts (the warhead table of the module, the distance to the target's box,
// penetration against the armour), runway hits, destruction with its effects, and the model shown for
// the damage. Kills and runway hits are logged to the mission. Every random draw comes from the
// module's RND in the order the rules make them.
#include <cmath>
#include <cstring>

#include "missions/core/airfields.h"
#include "missions/core/target_area_model.h"
#include "missions/core/targets/target_internal.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/pts.h"
#include "support/target_damage.h"
#include "support/vector_math.h"

using namespace targets;

namespace {

// Energy stands for this penetration, and a nuclear warhead's energy for this radius.
constexpr float kPenetrationPerEnergy = 0.02f;
// The product is about 2.9e-10 m per unit of energy, so an energy of 1e12 gives a radius of
// roughly 290 m.
constexpr float kFireballRadiusPerEnergy = 2.3809524e-11f * 12.192f;

void logTargetEvent(MsnInterface* msn, int32_t kind, const TargetAreaRecord& area, ObjectHandle attacker,
                    TargetHandle handle, int32_t weaponValue) {
    // Without a bound mission the event is dropped, but the damage done by the caller stands.
    if (msn == nullptr) return;
    MissionEvent e;
    // Fields not set below are sent as zero rather than as stack contents.
    std::memset(&e, 0, sizeof e);
    e.kind = kind;
    e.count = 1;
    e.object = attacker;
    e.other = handle;
    e.value = weaponValue;
    e.reporterValue = 1;
    e.mergeFlag = 0;
    // The event carries the position of the area, not that of the target; the handle in other
    // tells which target it was.
    e.position[0] = area.position[0];
    e.position[1] = area.position[1];
    msn->msnLogEvent(&e);
}

// damage + d, truncated: only called below 100.
int16_t addDamage(int16_t damage, float d) { return static_cast<int16_t>(static_cast<float>(damage) + d); }

const TargetDamageParams& warheadEntry(int32_t kind) {
    const TargetDamageParams* table = targetDamageTable();
    // A kind outside the table falls back to row 0, so callers may pass the warhead kind
    // unchecked.
    return table[kind >= 0 && kind < kTargetDamageKinds ? kind : 0];
}

}  // namespace

void TargetAreaModel::tamDamageTarget(TargetHandle handle, float energy, ObjectHandle attacker,
                                      int32_t weaponValue) {
    // An energy that is not a number reaches no damage step.
    if (!std::isfinite(energy)) return;
    const Named n = decode(*this, handle);
    if (n.target == nullptr || !n.area->active || !isLive(n.target)) return;
    // targetDestroy adds the target's offset to this position, so it has to hold the area's origin
    // before the damage is applied.
    frame.effectPosition.position[0] = n.area->position[0];
    frame.effectPosition.position[1] = n.area->position[1];
    frame.effectPosition.position[2] = 0.0;
    if (targetApplyEnergy(*n.target, energy))
        logTargetEvent(flight.msn, kMissionEventTargetDestroyed, *n.area, attacker, handle, weaponValue);
}

// Returns 1 when this hit destroys the target, which tells the caller to log it. With a draw of
// 30, armour 10 and a damage factor of 0.01, d is 20 * 0.01 * 100 = 20: damage 40 becomes 60,
// while damage 85 would pass 100 and destroy.
int TargetAreaModel::targetApplyEnergy(TargetRecord& target, float energy) {
    const TargetTypeRecord* type = target.type;
    // Targets shown by a ground unit, not collidable, or with armour type 2 and up take nothing
    // from direct hits. Leaving before randomFloat also means they use up no random number.
    if (type == nullptr || type->useLandfixture != 0 || type->collidable != 1 || type->armorType >= 2)
        return 0;
    const float e = randomFloat(energy) - type->armorValue;
    if (!(e > 0.0f)) return 0;
    const float d = e * type->damageFactor * 100.0f;
    // A direct hit worth one point or less is ignored, whereas a blast that penetrates counts for
    // at least one.
    if (!(d > 1.0f)) return 0;
    if (static_cast<float>(target.damage) + d < 100.0f) {
        target.damage = addDamage(target.damage, d);
        targetUpdateShownModel(target);
        return 0;
    }
    targetDestroy(target);
    return 1;
}

void TargetAreaModel::tamHitTargets(TargetHandle handle, const double position[3], float energy,
                                    float reachSquared, ObjectHandle attacker, int32_t weaponValue,
                                    int32_t warheadKind) {
    // An infinite reach is allowed and simply never excludes a target by distance; a reach that is
    // not a number is refused.
    if (handle == -1 || !finite3(position) || !std::isfinite(energy) || std::isnan(reachSquared)) return;
    const int32_t areaIndex = targetHandleArea(handle);
    TargetAreaRecord* area = areas.record(areaIndex);
    if (area == nullptr || !area->active) return;
    // The subtraction is done in double before narrowing, which keeps precision for large world
    // coordinates. Only x and y become relative to the area; z stays an absolute height.
    const float p[3] = {static_cast<float>(position[0] - area->position[0]),
                        static_cast<float>(position[1] - area->position[1]), static_cast<float>(position[2])};
    for (int32_t k = 0; k < area->targets.count; ++k) {
        TargetRecord* t = area->targets.items[k];
        if (!isLive(t)) continue;
        // Reset for each target, because targetDestroy moves this position in place and the next
        // effect would otherwise start from the previous target's offset.
        frame.effectPosition.position[0] = area->position[0];
        frame.effectPosition.position[1] = area->position[1];
        frame.effectPosition.position[2] = 0.0;
        if (targetApplyBlast(*t, p, energy, reachSquared, warheadKind))
            logTargetEvent(flight.msn, kMissionEventTargetDestroyed, *area, attacker,
                           targetHandleMake(areaIndex, k), weaponValue);
    }

    // The runway: a hit on it is logged whatever its state; its model and effects stay.
    const float w = warheadEntry(warheadKind).runwayFactor;
    const AirfieldRecord* field = area->airfield;
    if (!(w > 0.0f) || field == nullptr || field->runwayTarget == nullptr ||
        !airfieldIsOnRunway(*field, p[0], p[1]))
        return;
    TargetRecord& runway = *field->runwayTarget;
    const TargetHandle runwayHandle = targetHandleMake(areaIndex, runway.indexInArea);
    logTargetEvent(flight.msn, kMissionEventRunwayHit, *area, attacker, runwayHandle, weaponValue);
    // A runway already at 100 leaves before the random draw and cannot be logged as destroyed a
    // second time.
    if (runway.type == nullptr || runway.damage >= 100) return;
    // With a draw of 0.2, w 0.5, energy 100 and a damage factor of 0.01, this is 0.7 * 0.5 * 100 *
    // 0.01 * 100 = 35 points.
    const float d =
        mathMax(1.0f, (randomFloat(0.5f) + 0.5f) * w * energy * runway.type->damageFactor * 100.0f);
    // An overflow to infinity times a zero factor gives NaN, which would fail the test below and
    // reach the cast to int16_t, where the result is undefined.
    if (std::isnan(d)) return;
    if (static_cast<float>(runway.damage) + d >= 100.0f) {
        // Set directly instead of through targetDestroy, which would start effects.
        runway.damage = 100;
        logTargetEvent(flight.msn, kMissionEventTargetDestroyed, *area, attacker, runwayHandle, weaponValue);
    } else {
        runway.damage = addDamage(runway.damage, d);
    }
}

// Works in three stages: distance from the box, penetration against the armour, then damage. The
// point p is relative to the area, like target.x and target.y. Returns 1 when the target is
// destroyed.
int TargetAreaModel::targetApplyBlast(TargetRecord& target, const float p[3], float energy,
                                      float reachSquared, int32_t warheadKind) {
    const TargetTypeRecord* type = target.type;
    if (type == nullptr || type->useLandfixture != 0 || type->collidable != 1) return 0;
    const TargetDamageParams& c = warheadEntry(warheadKind);
    if (type->armorType > c.highestArmor) return 0;

    // Squared distance from the box, at least 1 m.
    const Box3& box = target.box;
    // Gaps of up to 1 m on an axis add nothing. Gaps of 3 and 4 m give 9 + 16 = 25, while 0 and 4
    // m give 1 + 16 = 17.
    float s = 1.0f;
    const float ex = std::fabs(p[0] - target.x) - (box.maximum.x - box.minimum.x) * 0.5f;
    if (ex > 1.0f) s = ex * ex;
    // The sum can only grow from here, so a target out of reach on x is dropped before the other
    // axes are worked out.
    if (!(s < reachSquared)) return 0;
    const float ey = std::fabs(p[1] - target.y) - (box.maximum.y - box.minimum.y) * 0.5f;
    if (ey > 1.0f) s += ey * ey;
    if (!(s < reachSquared)) return 0;
    // The full height is subtracted, not half as on x and y, so a burst up to one box height from
    // target.z has no vertical gap.
    const float ez = std::fabs(p[2] - target.z) - (box.maximum.z - box.minimum.z);
    if (ez > 1.0f) s += ez * ez;
    if (!(s < reachSquared)) return 0;

    // For these kinds the distance counts from the edge of the fireball. With r = 100 and a target
    // 120 m away, s goes from 14400 to 20 * 20 = 400; inside the fireball it becomes 1, which
    // means no fall-off.
    if (warheadKind == 14 || warheadKind == 15) {
        const float r = energy * kFireballRadiusPerEnergy;
        if (r * r > s) {
            s = 1.0f;
        } else {
            const float outside = std::sqrt(s) - r;
            s = outside * outside;
        }
    }

    float q = energy * kPenetrationPerEnergy;
    float f = 0.0f;
    bool splash = false;
    if (s > 1.0f) {
        // Since s is a squared distance, penetration falls with the fourth power: at 2 m s is 4
        // and q is divided by 16.
        if (!c.noFallOff) q = q / (s * s);
        // The splash factors replace those of the armour type, and apply only when the burst is
        // more than 1 m away.
        if (c.splashRule) {
            q *= c.splashPenetration;
            f = c.splashDamageFactor;
            splash = true;
        }
    }
    if (!splash) {
        if (type->armorType <= 0) {
            f = c.damageFactorArmor0;
        } else if (type->armorType == 1) {
            q *= c.penetrationArmor1;
            f = c.damageFactorArmor1;
        } else {
            q *= c.penetrationArmor2;
            f = c.damageFactorArmor2;
        }
    }
    // Decided before the random draw, so a blast that fails to penetrate leaves the random
    // sequence untouched.
    if (!(q > type->armorValue)) return 0;

    // Damage uses the full energy rather than q: distance decides whether the blast penetrates,
    // not how much it then does.
    const float d = mathMax(1.0f, (randomFloat(1.0f) + 0.5f) * f * energy * type->damageFactor * 100.0f);
    if (std::isnan(d)) return 0;
    if (static_cast<float>(target.damage) + d >= 100.0f) {
        targetDestroy(target);
        return 1;
    }
    target.damage = addDamage(target.damage, d);
    targetUpdateShownModel(target);
    return 0;
}

// Expects frame.effectPosition to hold the area's origin in x and y, and leaves it at the target.
void TargetAreaModel::targetDestroy(TargetRecord& target) {
    // Must come before targetUpdateShownModel, which picks the destroyed model by this value.
    target.damage = 100;
    frame.effectPosition.position[0] += target.x;
    frame.effectPosition.position[1] += target.y;
    frame.effectPosition.position[2] = target.z;
    const TargetTypeRecord* type = target.type;
    PtsInterface* pts = flight.pts;
    // The chance is rolled before pts is tested, so the roll does not depend on whether an effects
    // service is bound.
    if (type != nullptr && type->secondaryEffect != -1 && chancePercent(type->secondaryChance) &&
        pts != nullptr) {
        EffectHandle fresh = kNoEffect;
        pts->ptsStartEffect(&fresh, type->secondaryEffect, &frame.effectPosition, 0.0f);
    }
    if (type != nullptr && type->destroyedEffect != -1 && pts != nullptr) {
        EffectHandle fresh = kNoEffect;
        pts->ptsStartEffect(&fresh, type->destroyedEffect, &frame.effectPosition, 0.0f);
    }
    targetUpdateShownModel(target);
}

// shownModel records which stage was last applied, 1 for damaged and 2 for destroyed, so repeated
// hits within a stage do not rebuild the model.
void TargetAreaModel::targetUpdateShownModel(TargetRecord& target) {
    const TargetTypeRecord* type = target.type;
    if (type == nullptr || target.damage <= 0 || isRunwayKind(type->kind)) return;
    GfxInterface* gfx = flight.gfx;
    float rotation[9];
    headingRotation(target.heading, rotation);
    if (target.damage < 100) {
        if (target.shownModel == 1) return;
        // Set before the model is created, so a type without a damaged model is not tried again at
        // each hit.
        target.shownModel = 1;
        ModelObject* instance = gfx != nullptr && type->damagedModel != -1
                                    ? gfx->gfxCreateModelInstance(type->damagedModel)
                                    : nullptr;
        if (instance == nullptr) return;
        // The old instance goes only once its replacement exists; otherwise the intact model stays
        // in view.
        if (target.modelInstance != nullptr) gfx->gfxDeleteModelInstance(&target.modelInstance);
        targetSetupInstance(target, instance, rotation);
        targetTakeBox(target);
        return;
    }
    if (target.shownModel == 2) return;
    target.shownModel = 2;
    // Here the old instance is removed first, so a type without a destroyed model disappears from
    // the view.
    if (gfx != nullptr && target.modelInstance != nullptr) gfx->gfxDeleteModelInstance(&target.modelInstance);
    target.modelInstance = nullptr;
    ModelObject* instance = gfx != nullptr && type->destroyedModel != -1
                                ? gfx->gfxCreateModelInstance(type->destroyedModel)
                                : nullptr;
    if (instance != nullptr) targetSetupInstance(target, instance, rotation);
}

int32_t TargetAreaModel::tamGetTargetDamageLevel(TargetHandle handle) {
    const Named n = decode(*this, handle);
    const TargetRecord* t = n.target;
    if (t == nullptr || !n.area->active || t->type == nullptr || t->type->useLandfixture || t->damage <= 0)
        return 0;
    // Damage 1 to 49 gives 1, 50 to 99 gives 2, and 100 gives 4.
    if (t->damage < 50) return 1;
    if (t->damage < 100) return 2;
    return 4;
}
