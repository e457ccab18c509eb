// PointMass: mass and the two-step integration.
#include "objects/point_mass.h"

void PointMass::setMass(float m) {
    mass = m;
    // A zero inverse makes the next acceleration zero, whatever the force sum holds.
    inverseMass = m > 0.0f ? 1.0f / m : 0.0f;
}

void PointMass::integrate(float dt) {
    if (!(dt > 0.0f)) return;
    const Vec3 old = velocity;
    velocity.x += acceleration.x * dt;
    velocity.y += acceleration.y * dt;
    velocity.z += acceleration.z * dt;
    const double h = 0.5 * static_cast<double>(dt);
    // Extrapolates from both velocities: old 10, new 12 and dt 0.1 move the point 0.05 * (36 - 10)
    // = 1.3.
    position.x += h * (3.0 * velocity.x - old.x);
    position.y += h * (3.0 * velocity.y - old.y);
    position.z += h * (3.0 * velocity.z - old.z);
    acceleration = Vec3{forceSum.x * inverseMass, forceSum.y * inverseMass, forceSum.z * inverseMass};
    forceSum = constantForce;
}
