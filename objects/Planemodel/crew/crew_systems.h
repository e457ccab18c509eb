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

class ModelObject;

// The figure and the seat of a crew station, drawn with their aircraft: the figure only with
// ShowPilot (its own PilotModelName, else the module's default pilot), the seat with a seat model.
// Neither is drawn for the seat the player's inside view looks from.
struct CrewFigures {
    CrewFigures() = default;
    ~CrewFigures() { release(); }
    CrewFigures(const CrewFigures&) = delete;
    CrewFigures& operator=(const CrewFigures&) = delete;
    void create(const PilotSeatData* record);
    void release();
    // Draws both at their places in the aircraft (body axes from its centre of gravity); false when
    // the figure is not drawn.
    bool draw(ObjectState* owner, const PilotSeatData& record);

    ModelObject* figure = nullptr;
    ModelObject* seat = nullptr;
};

// Head and turret angles (rad).
struct AimAngles {
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
};

// A pilot cockpit: the pilot figure and seat drawn in the aircraft, the pilot's head turning in a
// small repertoire of looks while near the viewer; when the aircraft is lost (an AI aircraft
// destroyed, or disabled while burning or stalling) the pilot ejects once: one ejection event in the
// mission log, the canopy blown off, the cockpit out of use and, for the player's aircraft, the
// aircraft taken from the player.
class PilotCockpitSystem final : public AircraftSystem<PilotSeatData> {
public:
    // The looks of the head.
    enum Look : int16_t {
        kLookAhead = 0,
        kLookDown = 1,
        kLookGround = 2,
        kLookTarget = 3,
        kLookCamera = 6,
        kLookLeft = 7,
        kLookRight = 8,
        kLookTurn = 9,
    };

    PilotCockpitSystem(SystemData* record, ObjectState* owner);
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    void updateSystem() override;  // after the motion: the ejection check and the choice of look
    void renderSystem() override;  // the figure and seat, the head turned
    // The ejection: the ejected flag, the canopy thrown off (or gone), the base's damage, the player's
    // aircraft given up.
    void destroySystem(int32_t cause, int notify) override;

    int16_t nearFlag = 0;
    int16_t ejected = 0;
    int16_t lookMode = kLookAhead;
    int16_t previousLook = kLookAhead;
    float lookTimer = 0.0f;
    AimAngles head;
    float pitchAllowance = 0.0f;  // head turn allowed at the next drawing (rad)
    float yawAllowance = 0.0f;
    CrewFigures figures;

private:
    void chooseLook();
    // The head's wanted angles for the current look; whether the look ends when the head gets there.
    bool wantedHead(float* pitch, float* yaw) const;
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
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    void updateSystem() override;  // after the motion: the AI gunner
    void renderSystem() override;  // the figure and seat, the turret nodes
    void destroySystem(int32_t cause, int notify) override;

    // GunnerID; -1 without a record.
    int32_t getGunnerId() const;
    // Message 19 on a copy: the target (when its network id is known here), the turret angles, the
    // aim direction and the trigger.
    void applyGunnerFire(const GunnerMessage& m);
    // Message 20: the target (null when unknown) and the trigger released.
    void applyGunnerTarget(const GunnerMessage& m);

    CrewFigures figures;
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
    // The turret nodes turned to the turret's angles (nothing while it is on target).
    void turnTurret();
    void anglesToward(const double point[3]);
    void sendState(bool firingChanged, bool targetChanged);
};
