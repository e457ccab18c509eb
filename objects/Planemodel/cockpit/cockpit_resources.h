// The cockpit models and gunsight images of an aircraft type, loaded for the flight of the player's
// aircraft (with the type's avionics) and released with them: each seat's cockpit model from the
// cockpit folder, the model nodes its instruments drive, and what some instruments show on their
// node's material: the avionics' radar scope and warning receiver pictures (unlit, in place of the
// model's own texture), the head-up display glass's depth offset swapped between 1 and 2, the
// reflection node shown or hidden by the graphics option, a mirror drawn into the render target the
// cockpit's mirrors share (with the graphics option CockpitMirrors), the current terrain's map on a
// moving map; and the four gunsight images of each seat.
#pragma once

#include <cstdint>

struct CockpitData;
class AvnInterface;

// The cockpit's options and the avionics whose pictures it shows (null: none).
struct CockpitResourceOptions {
    int32_t reflections = 0;  // the graphics option CockpitReflection
    int32_t mirrors = 0;      // the graphics option CockpitMirrors
    AvnInterface* avionics = nullptr;
};

// Changes into the cockpit's Directory (relative to the current folder, the type folder) while it
// loads; a seat whose model cannot be loaded keeps modelIndex -1.
void loadCockpitResources(CockpitData* cockpit, const char* typeName, const CockpitResourceOptions& options);
// Unloads the seats' models, releases the gunsight images, the moving maps' textures and the mirrors'
// render target; every index -1.
void releaseCockpitResources(CockpitData* cockpit);

// The render target the cockpit's mirrors show (-1 none), while the cockpit resources are loaded.
int32_t cockpitMirrorTexture();
