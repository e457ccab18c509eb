// Rules shared by the missile and round modules: the player's blast scaling by the
// WeaponEffectiveness option, and reading that option.
#pragma once

#include <cstdint>

// Joules of blast per kilogram of explosive.
inline constexpr float kJoulesPerKilogram = 4.2e7f;

// With the launcher being the player's object: option 0 multiplies energy by 10 and radius by 2,
// option 1 by 2 and 1.2; other options, and other launchers, change nothing.
void applyWeaponEffectiveness(int32_t option, bool player, float& energy, float& radius);
// [GameplayOptions] WeaponEffectiveness of the option file (OPT); 0 without one.
int32_t readWeaponEffectivenessOption();
