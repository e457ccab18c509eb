// The landing gear's per-flight resources: nodes, contact points and rest poses measured on the
// type's model (without a model the contact points are the system's position).
#pragma once

#include "support/vector_math.h"

struct LandingGearData;
class ModelObject;

// cg: the type's centre of gravity in model axes; the points are kept relative to it.
void measureLandingGear(LandingGearData* gear, ModelObject* model, const Vec3& cg);
