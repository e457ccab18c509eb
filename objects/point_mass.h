// The body of the light objects (gun rounds, shells, countermeasures, debris): a point with mass
// under a constant force (gravity) and the forces added during a step. The integration uses the
// acceleration of the previous step, so a force added between two steps acts on the velocity of the
// step after.
#pragma once

#include "support/vector_math.h"

struct PointMass {
    DVec3 position{};
    Vec3 velocity{};
    Vec3 acceleration{};
    float mass = 1.0f;
    float inverseMass = 1.0f;
    Vec3 forceSum{};
    Vec3 constantForce{};

    // inverse = 1 / m, or 0 when m <= 0.
    void setMass(float m);
    // Nothing unless dt > 0: velocity += acceleration dt; position += dt (3 new v - old v) / 2;
    // acceleration = force sum / mass; force sum = constant force.
    void integrate(float dt);
};
