// The landing gear, the arrester hook and the lights of an aircraft: system classes of its
// components, switched through FlightState bits (gear down, hook down, lights, brakes) and sharing
// the [CollisionData] and [Light] constants of the module settings.
#pragma once

#include "objects/Planemodel/systems/aircraft_systems.h"

struct FlightState;
class CollisionPart;
class GameObject;

// FlightState::flags bits as the gear and hook name them.
inline constexpr uint32_t kFlightGearInTransit = 0x10000;   // set by a moving gear, cleared each step
inline constexpr uint32_t kFlightHookDown = 0x1000;         // the hook is requested down
inline constexpr uint32_t kFlightRaiseGearNow = 0x4000000;  // a retractable gear goes up at once

// One leg: extends and retracts, carries the aircraft with a spring-damper strut, rolls, brakes and
// steers its wheels, and collapses under too much load.
class LandingGearSystem final : public AircraftSystem<LandingGearData> {
public:
    LandingGearSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    void renderSystem() override;
    void destroySystem(int32_t cause, int notify) override;
    // Whether a lowered, active gear's contact point lies inside another object's probe (the probe's
    // contact test at the point); a gear that touches one is destroyed. Answers 1 on a hit.
    int testObjectContact(const double aircraftPosition[3], CollisionPart* probe);
    // Zero steering, castoring, wheel and strut motion; the strut compressed on retraction or not.
    void resetWheelState();
    // The contact point in body axes: the extended point, or toward the retracted one by deployment.
    Vec3 contactPoint() const;

    float deployment = 1.0f;   // 0 up .. 1 down
    float compression = 0.0f;  // m
    float compressionRate = 0.0f;
    float steerAngle = 0.0f;  // rad
    float castorRate = 0.0f;
    float steerInput = 0.0f;   // -1 .. 1, rate-limited
    float wheelAngle = 0.0f;   // rad
    float wheelSpeed = 0.0f;   // rad/s
    float penetration = 0.0f;  // m, of the last step
    int16_t isDown = 1;
    int16_t compressionState = 0;  // 1 compressed by retraction, 2 extended by lowering
    int16_t wheelChanged = 0;
    int16_t strutChanged = 1;
    // Of the last contact, for tests and the force-feedback: the normal force and the friction load.
    float lastNormalForce = 0.0f;
    float lastFrictionForce = 0.0f;

private:
    FlightState* flight() const;
    // Contact with the ground under the wheel; false when the gear was destroyed.
    bool groundContact(float previousPenetration, float steering);
};

// The tail hook: lowered on request, catches a wire of a deck that offers one and stops the
// aircraft along it.
class ArresterHookSystem final : public AircraftSystem<ArresterHookData> {
public:
    ArresterHookSystem(SystemData* record, ObjectState* owner) : AircraftSystem(record, owner) {}
    int wantsStep() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    void renderSystem() override;
    void destroySystem(int32_t cause, int notify) override;

    float deployment = 0.0f;
    GameObject* deck = nullptr;
    int32_t caughtWire = -1;
};

// A light: switches and flashes with the lights bits, a landing light only with the gear down and
// locked; shows its node while lit.
// A node of the owner's model breaks off as a debris piece thrown from where it is, when debris is
// wanted and the aircraft is seen; otherwise (or when the piece cannot be cut out) it is hidden.
void breakOffNode(ObjectState* owner, int32_t node, bool debris);

// Appends a glow square of the half-size (m) in the colour to the type's shared batch of camera-facing
// quads, at the camera-relative position; nothing when the batch is full or missing.
void appendGlow(const Vec3& relative, float size, const float color[3]);

class LightSystem final : public AircraftSystem<LightData> {
public:
    LightSystem(SystemData* record, ObjectState* owner) : AircraftSystem(record, owner) {}
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    void updateSystem() override;
    void renderSystem() override;

    float flashTimer = 0.0f;
    int32_t lightState = 0;  // 0 off, 1 flashing dark phase, 2 lit
};
