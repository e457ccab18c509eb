// The target damage table: for each warhead kind 0..15 (value C of a hit event) how a blast damages
// a ground target that is a plain model, and how much it harms a runway. Each module that links it
// keeps its own table; mission control's target damage rules only read it.
#pragma once

#include <cstdint>

struct TargetDamageParams {
    float runwayFactor;        // against the area's runway target; 0 or less: runways take no damage
    float damageFactorArmor0;  // ArmorType 0
    float damageFactorArmor1;  // ArmorType 1
    float penetrationArmor1;   // scales the blast's penetration compared with ArmorValue
    float damageFactorArmor2;  // ArmorType 2 and above
    float penetrationArmor2;
    int32_t splashRule;  // not 0: beyond 1 m the splash factors replace the armour factors
    float splashDamageFactor;
    float splashPenetration;
    int32_t highestArmor;  // a target of a higher ArmorType is not harmed
    int32_t noFallOff;     // not 0: the penetration does not fall with distance
};
static_assert(sizeof(TargetDamageParams) == 44);

inline constexpr int kTargetDamageKinds = 16;

// The module's table (kTargetDamageKinds records), zero until objectParamsSetDefaults.
TargetDamageParams* targetDamageTable();
// Clears the whole table, then stores the fixed defaults; a second call gives the same table.
void objectParamsSetDefaults();
