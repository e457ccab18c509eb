// The per-flight names of the engines and moving surfaces: the model nodes they turn or show and the
// particle emitters their exhaust uses, looked up in the type's loaded model and the particle
// system. A name not found leaves its index -1, which switches that part of the system off; so does
// an animation number the model does not have. An engine that pushes exactly along the forward axis
// is marked so. A jet's afterburner node takes the given flame material (when both exist and the
// node's material is one of the model's own, not the default that every plain node shares).
#pragma once

struct SystemData;
struct MaterialDefinition;
class ModelObject;
class PtsInterface;

void resolveSystemResources(SystemData* system, ModelObject* model, PtsInterface* pts,
                            const MaterialDefinition* afterburnerMaterial = nullptr);
// A fuel tank is a thousand times as hard to break as its box says: its record's strength is
// multiplied once per record read (the record remembers it), so a type loaded in every flight keeps
// its strength and a record read again gets the change once more. Other systems are left alone.
void scaleTankStrength(SystemData* system);
