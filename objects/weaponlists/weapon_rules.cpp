// The player's blast scaling and its option.
#include "objects/weaponlists/weapon_rules.h"

#include "support/ini_file.h"
#include "support/interfaces/im.h"
#include "support/interfaces/opt.h"
#include "support/module_globals.h"

void applyWeaponEffectiveness(int32_t option, bool player, float& energy, float& radius) {
    if (!player) return;
    if (option == 0) {
        energy *= 10.0f;
        radius *= 2.0f;
    } else if (option == 1) {
        energy *= 2.0f;
        radius *= 1.2f;
    }
}

int32_t readWeaponEffectivenessOption() {
    ImInterface* im = moduleGlobals().im;
    OptInterface* opt = nullptr;
    // Each failure path ends in 0, which applyWeaponEffectiveness treats as its strongest scaling:
    // with no option to read, a player's blast of energy 100 and radius 5 becomes 1000 and 10.
    if (!imGet(im, "OPT", &opt) || opt == nullptr) return 0;
    IniFile* ini = nullptr;
    int32_t value = 0;
    if (opt->optGetOptions(&ini) && ini != nullptr) {
        value = ini->iniGetInt("GameplayOptions", "WeaponEffectiveness", 0);
        // The value is already copied out, and the options go back before the interface that lent
        // them.
        opt->optReleaseOptions(&ini);
    }
    imRelease(im, "OPT", &opt);
    return value;
}
