// The sample weapons' models, one level each without a definition file, written beside the weapon
// list (Objects/Weapons/<modelName>.LOD, where the missile type loads a weapon's model by its
// record's name). Their shape follows the record: its class, length and diameter, the nose along +y
// and the centre at the store's axis; a guided missile has canards, a rocket pod its two cover
// nodes (the record's first and second node), a drop tank a cone at either end.
#pragma once

#include <string>
#include <vector>

#include "tools/modelgen/theatre_models.h"

struct WeaponRecord;

namespace modelgen {

meshwriter::LodDesc weaponModel(const WeaponRecord& record);
// The models of the records that name one, with their files relative to the game folder.
std::vector<ModelFile> weaponModels(const std::vector<WeaponRecord>& records);

}  // namespace modelgen
