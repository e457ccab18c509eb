// Values and small look-ups that several files of the aircraft module share, defined once. A file
// takes the ones it uses into its own unnamed namespace (using planeshared::kPi;) so that its code
// reads them by their short names; the libraries compile their sources in batches, and two files
// with a kPi each would clash there.
#pragma once

#include <cstdint>

#include "objects/module_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_handle.h"
#include "support/interfaces/object_parts.h"
#include "support/vector_math.h"

namespace planeshared {

// Angles, as floats.
inline constexpr float kPi = kPiFloat;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kDegree = kRadiansPerDegreeFloat;

// 1 / g (s^2/m): a load factor from an acceleration.
inline constexpr float kInverseG = 0.1019368f;
// The float epsilon and the smallest normal float, the guards of the flight code's divisions.
inline constexpr float kTiny = 1.1920929e-7f;
inline constexpr float kSmallest = 1.1754944e-38f;

// A sound slot's request to play its sound once.
inline constexpr int32_t kSoundPlayOnce = 2;

// Text buffers of the data-file readers: a section name, a key's value.
inline constexpr int kSectionNameSize = 260;
inline constexpr int kValueSize = 260;
// A rate limit's speed limit when the rate holds at every speed.
inline constexpr float kNoSpeedLimit = -1.0f;

// The object's damage state (its damage part's); 0 for no object or without the part.
inline int32_t damageOf(GameObject* object) {
    auto* damage = partOf<DamagePart>(object, kInterfaceDamage);
    return damage != nullptr ? damage->getDamageState() : 0;
}

// The object of a handle through the module's OBJ; null for no handle or without OBJ.
inline GameObject* findObject(ObjectHandle id) {
    ObjInterface* obj = objectModuleState().obj;
    return id != kNoObject && obj != nullptr ? obj->objGetObject(id) : nullptr;
}

}  // namespace planeshared
