// The sample game's models, written with the mesh writer into Models/<name>/ of the game folder
// beside their hand-written definition INIs: the aircraft Swift (three levels, a shadow file, gear
// and canopy animations, damaged and destroyed overlays, a navy paint scheme with decal markings,
// lamps, pylons, rails and hook), the Wren with its all-moving tailplane, the pilot figure,
// the ground vehicle Warden (a turret that turns), the control tower Tower, the patrol boat Cutter,
// the head-up display's direction cone HudCone; and the sample theatre's airfield layouts and
// ground-target models and the ground units' models (theatre_models.h).
// Shapes, keys and textures are deterministic.
#pragma once

#include <string>
#include <vector>

#include "tools/meshwriter/mesh_writer.h"

namespace modelgen {

// The files written, relative to the game folder, in order.
std::vector<std::string> sampleModelFileNames();
// Writes every model file and texture; false with a message when one cannot be written.
bool writeSampleModels(const std::string& gameFolder, std::string& error);

// The aircraft's first level, for tests.
meshwriter::LodDesc swiftLevel0();
// A model of one node with a grid of about the given number of triangles and its shadow file.
meshwriter::LodDesc gridModel(int triangles);
meshwriter::ShdDesc gridShadow(int triangles);

}  // namespace modelgen
