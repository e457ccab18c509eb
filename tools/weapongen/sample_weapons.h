// The sample game's weapons, guns and ballistic table as records, for the generator and the tests
// that read the generated files back.
#pragma once

#include <vector>

#include "objects/weaponlists/weapon_list_codec.h"

namespace weapongen {

// The cover nodes of the rocket pod's model, hidden when its first rocket leaves.
inline constexpr const char* kPodFrontCover = "FrontCover";
inline constexpr const char* kPodRearCover = "RearCover";

std::vector<WeaponRecord> sampleWeapons();
std::vector<GunRecord> sampleGuns();
// Drag coefficient over Mach number squared: flat below Mach 0.8, a transonic rise to Mach 1.2,
// then a slow fall.
BallisticTable sampleBallisticTable();

}  // namespace weapongen
