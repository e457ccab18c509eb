// The aircraft's crew stations: the pilot cockpit (the pilot's ejection when the aircraft is lost)
// and the gunner station, an AI gunner that searches its field of fire for an enemy, turns its
// turret at its rates and tells the flexible guns linked to it when to shoot; in a network game its
// target and trigger go to the other players (messages 19 and 20). Included by
// systems/aircraft_systems.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/Planemodel/systems/aircraft_systems.h"
#include "support/interfaces/net.h"
#include "support/vector_math.h"

class GameObject;
class Aircraft;

// Turret and head steps: the angle moves toward the wanted one by at most step (rad), within the
// limits; true when it got there. A wanted angle beyond a limit stops at the limit.
bool aimStepPitch(float& pitch, float wanted, float step, float minPitch, float maxPitch);
// The yaw is unwrapped around the centre, then held in [minYaw, maxYaw].
bool aimStepYawCentred(float& yaw, float wanted, float step, float centre, float minYaw, float maxYaw);
// Along the shorter way round; the yaw stays in (-pi, pi].
bool aimStepYawFree(float& yaw, float wanted, float step);

// A pilot cockpit: when the aircraft is lost (an AI aircraft destroyed, or disabled while burning
// or stalling) the pilot ejects once: one ejection event in the mission log, the cockpit out of use
// and, for the player's aircraft, the aircraft taken from the player.
class PilotCockpitSystem final : public AircraftSystem<PilotSeatData> {
public:
    PilotCockpitSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    void stepSystem() override;  // the ejection check
    // The ejection: the ejected flag, the base's damage, the player's aircraft given up.
    void destroySystem(int32_t cause, int notify) override;

    int16_t nearFlag = 0;
    int16_t ejected = 0;
};

// The gunner station's messages to the copies of its aircraft.
enum GunnerMessageType : int32_t {
    kGunnerFireMessage = 19,
    kGunnerTargetMessage = 20,
};
inline constexpr int32_t kGunnerFireSize = 20;
inline constexpr int32_t kGunnerTargetSize = 16;

struct GunnerMessage {
    int32_t component = 0;
    int32_t system = 0;
    NetObjectRef target{0, -1};
    int16_t pitch = 0;  // packed angles (message 19)
    int16_t yaw = 0;
};
// Radians to the packed form: x 10430.06, rounded half away from zero, held in the int16 range (0
// for an angle that is not a number).
int16_t packGunnerAngle(float radians);
float unpackGunnerAngle(int16_t packed);
// The message's bytes (20 for 19, 16 for 20); the size written, 0 for another type.
int32_t encodeGunnerMessage(int32_t type, const GunnerMessage& m, uint8_t* out);
// False for another type or a payload shorter than the type's size.
bool decodeGunnerMessage(int32_t type, const void* payload, int32_t size, GunnerMessage* out);
// A copy's handling of messages 19 and 20: the station at the indices gets the message; indices out
// of range, a lost component, a system that is no gunner station or an aircraft that is no copy
// change nothing. 1 when the type is one of the two.
int handleGunnerMessage(Aircraft& a, int32_t type, const void* payload, int32_t size);

class GunnerStationSystem final : public AircraftSystem<GunnerStationData> {
public:
    GunnerStationSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;    // the AI gunner
    void renderSystem() override;  // the turret nodes
    void destroySystem(int32_t cause, int notify) override;

    // GunnerID; -1 without a record.
    int32_t getGunnerId() const;
    // Message 19 on a copy: the target (when its network id is known here), the turret angles, the
    // aim direction and the trigger.
    void applyGunnerFire(const GunnerMessage& m);
    // Message 20: the target (null when unknown) and the trigger released.
    void applyGunnerTarget(const GunnerMessage& m);

    int16_t lookMode = 0;
    int16_t previousLook = 0;
    int16_t skill = -1;
    int16_t aimQuality = 0;
    float thinkTimer = 0.0f;
    float thinkInterval = -1.0f;
    int16_t firing = 0;
    int16_t hold = 0;
    GameObject* target = nullptr;
    float wantedPitch = 0.0f;
    float wantedYaw = 0.0f;
    float turretPitch = 0.0f;
    float turretYaw = 0.0f;
    Vec3 aimDirection{0.0f, 1.0f, 0.0f};
    int32_t onTarget = 0;

private:
    // One decision: the search (unless in a hard turn) and the target's aim quality. Returns
    // whether it searched; fireFailed is set when the fire chance failed on the same target.
    bool decide(GameObject* previousTarget, bool& fireFailed);
    void chooseLook();
    void lookAngles();
    bool stepTurret();
    void anglesToward(const double point[3]);
    void sendState(bool firingChanged, bool targetChanged);
};
