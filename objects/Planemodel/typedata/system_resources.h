// The per-flight names of the systems: the model nodes they turn or show, the particle emitters
// their exhaust uses, the crew's figure and seat models and the gun types with their sounds, looked
// up in the type's loaded model, the graphics engine, the particle system and the round type's gun
// list. A name not found leaves its index -1, which switches that part of the system off; so does
// an animation number the model does not have. A station's pylon and rail, which show only with
// a load, are hidden on the model; the systems that sit at a node take their place from it where
// their section gave no extents. An engine that pushes exactly along the forward axis is marked so.
// A jet's afterburner node takes the given flame material (when both exist and the node's material
// is one of the model's own, not the default that every plain node shares).
#pragma once

#include <cstdint>

#include "support/vector_math.h"

struct SystemData;
struct MaterialDefinition;
struct AircraftTypeRecord;
class GfxInterface;
class ModelObject;
class PtsInterface;

// What the systems' resources are looked up in.
struct SystemResourceContext {
    ModelObject* model = nullptr;  // the type's loaded model; null without one
    GfxInterface* gfx = nullptr;   // the crew's figure and seat models
    PtsInterface* pts = nullptr;
    const MaterialDefinition* afterburnerMaterial = nullptr;
    int32_t defaultHeadNode = -1;    // the head node of the module's default pilot figure
    Vec3 centreOfGravity{};          // the type's: node places are taken relative to it
    float largestSoundRange = 0.0f;  // squared, raised by the guns' firing sounds
};

void resolveSystemResources(SystemData* system, SystemResourceContext& context);
// A fuel tank is a thousand times as hard to break as its box says: its record's strength is
// multiplied once per record read (the record remembers it), so a type loaded in every flight keeps
// its strength and a record read again gets the change once more. Other systems are left alone.
void scaleTankStrength(SystemData* system);
// The flexible guns of the type linked to their gunner stations (by GunnerID): each gun's type and
// firing sound, and its turret measured on the model (pivot at the station's yaw node, the pitch
// node's offset, the muzzle's offset from them).
void linkGunnerStations(AircraftTypeRecord* type, SystemResourceContext& context);
// The crew's figure and seat models loaded with the type's resources, given back (every index -1).
void releaseCrewModels(AircraftTypeRecord* type, GfxInterface* gfx);
