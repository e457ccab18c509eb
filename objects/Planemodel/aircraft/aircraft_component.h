// One structural component of an aircraft (a Component[%03d] section of its data file): a component
// of the object framework that owns its systems and, with aerodynamic coefficients, computes the
// force and moment of its air every step. The root component publishes the aircraft's air data
// (angle of attack, sideslip, Mach number, airspeeds); lifting surfaces run the stall and departure
// model and feed the force sums of the aircraft's FlightControlAssist; every component tests its
// collision points against the ground. The fidelity follows the step's flight-model level (0, 1, 2).
#pragma once

#include <cstdint>

#include "objects/object_component.h"
#include "support/interfaces/pts.h"

struct AircraftComponentData;
struct FlightState;
class CollisionPart;
class ControlSurfaceSystem;

// What one aerodynamic step of a component worked out, kept for tests and for the aircraft.
struct ComponentAero {
    float alpha = 0.0f;            // the component's angle of attack, with a surface's deflection
    float beta = 0.0f;             // its sideslip
    float lift = 0.0f;             // Q x CL, N
    float drag = 0.0f;             // Q x CD, N
    float liftCoefficient = 0.0f;  // CL (x S)
    float stallFraction = 0.0f;
    float pitchMoment = 0.0f;  // the wind-axis moment about the side axis
};

class AircraftComponent final : public ObjectComponent {
public:
    // The framework's component (its systems from the module's factory); a lifting surface's
    // reference point moves to its lateral Ymac.
    AircraftComponent(AircraftComponentData* record, ObjectState* owner);

    // The aerodynamics (below), then the framework's system step.
    void updateSystems() override;
    // The framework's, then the wing-tip vortex.
    void updatePosition() override;
    void destroyComponent(int32_t cause, int notify) override;
    // A hit on a child component from the other side of the aircraft does nothing.
    float applyHitDamage(const Vec3& point, const Vec3& from, ArmorSide side, float damage) override;
    void spawnDestroyedEffects() override;

    // Every engine and fuel tank of a component at least 0.5 m off the aircraft's fore-and-aft axis
    // is told so.
    void markOffAxisSystems();
    // 1 when a collision point of the component lies inside the probe.
    int testCollisionPoints(CollisionPart* probe);
    // The collision points offered to the other object's part at the given position; the component
    // is destroyed on the first hit (not the player's airframe that the Collision option spares).
    void collideWithObject(const double position[3], CollisionPart* other);
    // Impact damage at a point while the component touches the ground in this step.
    void applyGroundImpact(const Vec3& point, float impact);

    // One aerodynamic step: angles, air data, coefficients, force and moment into the rigid body.
    void updateAerodynamics(float dt);

    AircraftComponentData* record = nullptr;
    FlightState* flight = nullptr;
    Vec3 reference{};  // the reference point, body axes
    float previousAlpha = 0.0f;
    int16_t departed = 0;
    EffectHandle vortexEffect = -1;
    float groundPenetration = 0.0f;
    ComponentAero last;

private:
    // The control surface an all-moving component follows (MovingSurface with its control system a
    // CONTROL_SURFACE of its own); null otherwise.
    const ControlSurfaceSystem* movingSurfaceControl() const;
    void computeAngles(const Vec3& v, float q, float* alpha, float* beta) const;
    // The deployed high-lift devices' stall-angle shift (returned) and lift factor (multiplied in).
    float gatherHighLift(float* liftFactor) const;
    void checkCollisions();
    void groundTest(const Vec3& point);
};
