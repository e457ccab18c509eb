// The cockpit models and gunsight images of an aircraft type, loaded for the flight of the player's
// aircraft (with the type's avionics) and released with them: each seat's cockpit model from the
// cockpit folder, the model nodes its instruments drive, the reflection node shown or hidden by the
// graphics option, and the four gunsight images of each seat.
#pragma once

struct CockpitData;

// Changes into the cockpit's Directory (relative to the current folder, the type folder) while it
// loads; a seat whose model cannot be loaded keeps modelIndex -1. reflections: the graphics option
// CockpitReflection.
void loadCockpitResources(CockpitData* cockpit, const char* typeName, int reflections);
// Unloads the seats' models and releases the gunsight images; every index -1.
void releaseCockpitResources(CockpitData* cockpit);
