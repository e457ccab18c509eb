// The sample theatre's ground-target models and the ground units' models, as mesh writer
// descriptions with the file each is written to (relative to the game folder):
// - in the theatre folder Terrain/Selkie (where the theatre loads its models): the airfield layouts
//   FIELD02, FIELD09, FIELD20, FIELD27 (the taxiway beside the runway), the paved runway RUNWAY
//   (its surface and markings, drawn as a flat object), the grass strip STRIP (its mown strip and edge
//   markers, likewise flat), the hangar HANGAR with its damaged form HANGARDMG, its ruin HANGARRUIN and its
//   collision mesh HANGARHIT (the hall alone: the mast on the roof lies in the hangar's box, not in its
//   mesh), the control tower TOWER and TOWERRUIN, the windsock WINDSOCK (sequence 0: the sock swings), the
//   fuel tank FUELTANK and FUELTANKRUIN, the early-warning radar EWRADAR (sequence 0: the antenna
//   turns), BARRACKS, WAREHOUSE with their ruins, and the pier PIER;
// - in the ground type folder Objects/Landfixture: SAMRADAR, SAMLAUNCHER, AAAGUN and EWRADAR with a
//   turret or antenna node the type files name, each with its damaged (DMG) and destroyed (RUIN) form;
//   the vehicles TRUCK, TANK, SUPPLYTRUCK, LIGHTTANK and VEHICLERUIN; the ships PATROLBOAT, GUNBOAT
//   (turret node Turret), CARGOSHIP, CARRIER (the blast deflectors Blast1 and Blast2 raised by
//   sequences 0 and 1) and the carrier's deck mesh CARRIERDECK.
// Colours are plain materials (no texture files); the airfield layouts keep their texture.
#pragma once

#include <string>
#include <vector>

#include "tools/meshwriter/mesh_writer.h"

namespace modelgen {

struct ModelFile {
    std::string path;  // relative to the game folder
    meshwriter::LodDesc lod;
};

std::vector<ModelFile> theatreModels();
std::vector<ModelFile> groundUnitModels();
// The wreck object type's models in Models/Craters: three craters (CRATER01..03, a scorched floor
// and a broken rim of earth, textured CRATER.TGA) and a burnt-out vehicle (HULK01, textured
// HULK.TGA); the textures lie beside them.
std::vector<ModelFile> wreckModels();
// The airfield layout FIELDnn of the theatre folder (nn the runway heading in tens of degrees): the
// taxiway; the runway itself is the runway target's model, or the grass of a strip.
meshwriter::LodDesc airfieldLayout();

}  // namespace modelgen
