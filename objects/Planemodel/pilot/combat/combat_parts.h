// Small look-ups the air-combat and ground-attack code shares: an object's parts, its flags and
// damage state, a wrapped angle. Header only, game thread only.
#pragma once

#include <cmath>
#include <cstdint>

#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"

struct WeaponRecord;

namespace aicombat {

using planeshared::damageOf;
using planeshared::kDegree;
using planeshared::kHalfPi;
using planeshared::kPi;
inline constexpr float kCos30 = 0.8660254f;

// Weapon class bits of a ground-attack choice.
inline constexpr int32_t kGun = 0x1, kRockets = 0x2, kBombs = 0x4, kAntiRadiation = 0x40, kGuided = 0x80;

// The settings' attack profile k (level, dive, rocket, strafe).
inline const AttackProfileData& profile(int k) { return aircraftSettings().attackProfiles[k]; }

inline MotionState* motionOf(GameObject* o) { return partOf<MotionState>(o, kInterfaceMotionState); }
inline ObjectInfo* infoOf(GameObject* o) { return partOf<ObjectInfo>(o, kInterfaceObjectInfo); }
inline AIOrderPart* ordersOf(GameObject* o) { return partOf<AIOrderPart>(o, kInterfaceAIOrder); }

inline bool isActive(GameObject* o) { return o != nullptr && o->isActive() != 0; }
inline bool isAir(GameObject* o) {
    return isActive(o) && (o->getObjectFlags() & objectModuleState().status.air) != 0;
}
inline bool isGround(GameObject* o) {
    return isActive(o) && (o->getObjectFlags() & objectModuleState().status.ground) != 0;
}

// The angle brought into -pi .. pi; a value that is no number stays as it is.
inline float wrapPi(float a) {
    if (!std::isfinite(a)) return a;
    return std::remainder(a, 2.0f * kPi);
}

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// How far a bomb released level at the speed (m/s) travels forward while it falls the height (m) to
// ground at groundZ, flown on the store's drag as the missile module flies it; without a store or
// drag data the drag-free fall, speed x sqrt(2 height / g). 0 for a height at or below 0.
float bombFallTravel(float height, float groundZ, float speed, const WeaponRecord* store);

}  // namespace aicombat
