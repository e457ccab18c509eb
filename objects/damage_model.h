// The damage vocabulary of the object framework: damage states, armour sides and materials, the
// armour readers, the side a hit comes from and the resistance roll. Every random draw comes from
// the module's RND (support/vector_math.h randomFloat and chancePercent), in a fixed order.
#pragma once

#include <cstdint>

#include "support/vector_math.h"

class IniFile;
struct ObjectState;

// An object's damage state only rises.
enum DamageState : int32_t {
    kDamageNone = 0,
    kDamageLight = 1,
    kDamageHeavy = 2,
    kDamageDisabled = 3,
    kDamageDestroyed = 4,
    kDamageRemoved = 5,
};
inline constexpr int kDamageStateCount = 6;
extern const char kDamageStateNames[kDamageStateCount][16];

// Body axes: x right, y forward, z up.
enum ArmorSide : int32_t {
    kArmorFront = 0,
    kArmorRight = 1,
    kArmorLeft = 2,
    kArmorRear = 3,
    kArmorTop = 4,
    kArmorBottom = 5,
};
inline constexpr int kArmorSideCount = 6;
extern const char kArmorSideNames[kArmorSideCount][8];

struct ArmorMaterial {
    char name[16];
    float factor;
};
inline constexpr int kArmorMaterialCount = 6;
extern const ArmorMaterial kArmorMaterials[kArmorMaterialCount];

// NONE .. DESTROYED by name, without regard to case; anything else (REMOVED included) gives NONE.
int32_t readDamageState(IniFile& ini, const char* section, const char* key);
// The factor of the named material; an empty or unknown name gives ALUMINUM's 16.
float readArmorMaterial(IniFile& ini, const char* section, const char* key);
// Per side: the side's material (or ArmorMaterial) factor x Armor[side].Thickness squared, kept
// only where it exceeds the value the caller preset.
void readArmorSides(IniFile& ini, const char* section, float armor[kArmorSideCount]);

// The side of a body-frame direction pointing from the part towards the source of the damage.
ArmorSide armorSideFromDirection(const Vec3& d);
// One percent of rolls ignore the armour (0); otherwise a + U[0, a).
float armorResistanceRoll(float armor);
// The owner state's damage state raised to at least `state`.
void raiseDamageState(ObjectState& owner, int32_t state);
