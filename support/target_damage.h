// The target damage table: for each damage kind 0..15 (value C of a hit event) how a blast or a hit
// damages a mission target. Each module that links it keeps its own table; mission control's target
// damage rules only read it.
#pragma once

#include <cstdint>

struct TargetDamageParams {
    float directHitFactor;        // direct damage of a hit inside the target's footprint; 0 none
    float unarmoredFactor;        // ArmorType 0
    float lightArmorFactor;       // ArmorType 1
    float lightArmorPenetration;  // scales the blast strength compared with ArmorValue
    float heavyArmorFactor;       // ArmorType 2 and above
    float heavyArmorPenetration;
    int32_t rangeOverride;  // 1: a blast outside the target's box uses the two range fields
    float rangeFactor;
    float rangePenetration;
    int32_t highestArmorType;  // a target of a higher ArmorType takes no blast damage
    int32_t noFallOff;         // 1: the blast strength does not fall off with distance
};
static_assert(sizeof(TargetDamageParams) == 44);

inline constexpr int kTargetDamageKinds = 16;

// The module's table (kTargetDamageKinds records), zero until objectParamsSetDefaults.
TargetDamageParams* targetDamageTable();
// Clears the whole table, then stores the fixed defaults; a second call gives the same table.
void objectParamsSetDefaults();
