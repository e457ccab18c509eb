// The per-flight resources of an aircraft type, loaded by the type list for the first aircraft of
// the type in a flight (or for every marked type): its sounds, its model, the model nodes and
// particle emitters its components and systems name (system_resources.h: surfaces, engines,
// stations' pylons and rails, the hook, lights, the crew's figures, seats, canopy and turret nodes,
// the guns' types), the landing gear placed on its nodes, the flexible guns linked to their gunner
// stations, the six hit-order lists, the height of the centre of gravity above the ground when
// standing and the standing pitch, and the largest audible range (engines and guns). Called with
// the data folder as the working folder and the framework's services of the flight acquired.
#pragma once

#include <cstdint>

struct AircraftTypeRecord;
struct AircraftSoundSet;
struct MaterialDefinition;

// The whole load; the type's modelIndex is set (-1 when its model does not load). The afterburner
// nodes of the type's jets take the module's afterburner material (none: they keep their own); a
// seat without a pilot figure of its own turns the default figure's head node.
void loadTypeResources(AircraftTypeRecord* type, const AircraftSoundSet& defaults,
                       const MaterialDefinition* afterburnerMaterial = nullptr, int32_t defaultHeadNode = -1);
// Each sound name into its id: an empty name takes the default's id; a name not found is made from
// the default's sound when there is one. The largest squared range of the engine, afterburner and
// damaged-engine sounds (0 without).
float resolveSoundSet(AircraftSoundSet* set, const AircraftSoundSet& defaults);
// The components' indices by centre along y ascending, x descending, x ascending, y descending,
// z descending and z ascending (stable; -1 past the count).
void buildHitOrderLists(AircraftTypeRecord* type);
// groundHeight and, unless the file gave it, onGroundPitchAngle from the contact gears (a line
// through their contact points below the centre of gravity), or from the lowest component.
void computeGroundGeometry(AircraftTypeRecord* type);
// The least-squares line z = a y + b through n pairs (y, z); a = 0 and b the mean for fewer than two
// distinct y.
void fitLine(float* a, float* b, int n, const float* pairs);
