/*
 * Turns ini text into damage states and armour values, and supplies the small rules applied when
 * damage arrives. Readers fall back to a default on missing or unknown text instead of reporting
 * an error.
 */
#include "objects/damage_model.h"

#include <strings.h>

#include <cstdio>

#include "objects/object_state.h"
#include "support/ini_file.h"

const char kDamageStateNames[kDamageStateCount][16] = {"NONE",     "LIGHT",     "HEAVY",
                                                       "DISABLED", "DESTROYED", "REMOVED"};
const char kArmorSideNames[kArmorSideCount][8] = {"FRONT", "RIGHT", "LEFT", "REAR", "TOP", "BOTTOM"};
const ArmorMaterial kArmorMaterials[kArmorMaterialCount] = {
    {"ALUMINUM", 16.0f}, {"STEEL", 64.0f},     {"TITANIUM", 50.0f},
    {"GLASS", 4.0f},     {"FIBERGLASS", 3.0f}, {"WOOD", 2.0f},
};

namespace {

constexpr float kDefaultMaterialFactor = 16.0f;

float materialFactor(const char* name) {
    for (const ArmorMaterial& m : kArmorMaterials)
        if (strcasecmp(name, m.name) == 0) return m.factor;
    return kDefaultMaterialFactor;
}

}  // namespace

int32_t readDamageState(IniFile& ini, const char* section, const char* key) {
    char value[64];
    ini.iniGetString(section, key, "", value, sizeof value);
    for (int32_t i = 0; i < kDamageRemoved; ++i)
        if (strcasecmp(value, kDamageStateNames[i]) == 0) return i;
    return kDamageNone;
}

float readArmorMaterial(IniFile& ini, const char* section, const char* key) {
    char value[64];
    ini.iniGetString(section, key, "", value, sizeof value);
    return materialFactor(value);
}

// STEEL with thickness 2 gives 64 x 2 x 2 = 256, which replaces a preset of 100 but leaves one of
// 300 alone. A side without a thickness gives 0 and keeps any preset that is not negative.
void readArmorSides(IniFile& ini, const char* section, float armor[kArmorSideCount]) {
    const float common = readArmorMaterial(ini, section, "ArmorMaterial");
    for (int side = 0; side < kArmorSideCount; ++side) {
        char key[64];
        snprintf(key, sizeof key, "Armor[%.7s].Thickness", kArmorSideNames[side]);
        const float t = ini.iniGetFloat(section, key, 0.0f);
        snprintf(key, sizeof key, "Armor[%.7s].Material", kArmorSideNames[side]);
        // The common material applies only when the side has no Material key; a key with an
        // unknown name gives 16, not the common factor.
        const float factor = ini.iniKeyExists(section, key) ? readArmorMaterial(ini, section, key) : common;
        const float value = factor * t * t;
        if (value > armor[side]) armor[side] = value;
    }
}

// Squares are compared to find the dominant axis without caring about sign. For (3, 1, 2), 4 is
// below 10 and 9 exceeds 1, so the side is RIGHT. Ties favour z, then y; a zero vector gives
// BOTTOM.
ArmorSide armorSideFromDirection(const Vec3& d) {
    if (d.z * d.z >= d.x * d.x + d.y * d.y) return d.z > 0.0f ? kArmorTop : kArmorBottom;
    if (d.x * d.x > d.y * d.y) return d.x > 0.0f ? kArmorRight : kArmorLeft;
    return d.y > 0.0f ? kArmorFront : kArmorRear;
}

float armorResistanceRoll(float armor) {
    if (chancePercent(1)) return 0.0f;
    return armor + randomFloat(armor);
}

void raiseDamageState(ObjectState& owner, int32_t state) {
    if (owner.damageState < state) owner.damageState = state;
}
