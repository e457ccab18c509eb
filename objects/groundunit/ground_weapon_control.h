// GroundWeaponControl: the turret and fire control of a ground unit. With a target it aims the
// turret (the model's yaw and pitch nodes) at a lead-corrected point whose quality improves with
// every burst, decides when the guns may fire and when a missile may go; without one the turret
// looks about. The gun and launcher systems carry out its requests; in a network game the owner
// sends its turret state to the copies, which fire only when told. Game thread only.
#pragma once

#include <cstdint>

#include "objects/aiming.h"
#include "support/interfaces/net.h"
#include "support/vector_math.h"

class GameObject;
class AIController;
struct GroundWeaponData;
struct ObjectState;

// Idle directions of the turret.
enum GroundIdleMode : int16_t {
    kIdleDefault = 0,
    kIdleFaceViewer = 1,
    kIdleLookLeft = 2,
    kIdleLookRight = 3,
    kIdleTargetLost = 4,
};

// The turret messages between an owner and its copies (weapon messages 19 and 20): a selection of
// component and system (both -1: the turret), the target's network reference and, in 19, the
// packed pitch and yaw.
struct WeaponSelection {
    int32_t component;
    int32_t system;
    NetObjectRef target;
    int16_t pitch;  // radians x 10430.06
    int16_t yaw;
};
inline constexpr int32_t kWeaponMessageAim = 19;
inline constexpr int32_t kWeaponMessageTarget = 20;
inline constexpr int32_t kWeaponAimSize = 20;
inline constexpr int32_t kWeaponTargetSize = 16;

class GroundWeaponControl {
public:
    // Every field 0 but the selected launcher 1 and the default turret angles; the AI learns the gun
    // and missile ranges; the model's turret nodes turned to the default angles.
    void init(ObjectState* owner, const GroundWeaponData* data, int32_t yawNode, int32_t pitchNode);
    // 0 also clears the target and every angle.
    void setEnabled(int16_t flag);
    // A new target gets a fresh aim quality (a random 0..2 plus the crew's skill); every call asks
    // for a new aim and puts an attack order in force. Null clears the target.
    void setTarget(GameObject* object);
    // +1: a guided missile of the unit left (launch timer and request cleared); -1: one ended.
    void missileLaunched(int32_t delta);
    // A copy's turret messages: the target (and in 19 the angles, which the turret takes at once).
    void setRemoteAim(const WeaponSelection& selection);
    void setRemoteTarget(const WeaponSelection& selection);
    // Steps the turret toward the commanded angles; 1 when every moving axis got there.
    int isOnTarget();
    // Once a step after the AI.
    void step();
    // The turret's forward axis in world coordinates.
    Vec3 turretDirection() const;

    int16_t enabled = 0;
    int16_t newAim = 0;
    int16_t fireRequest = 0;
    int16_t launchRequest = 0;
    int16_t idleMode = kIdleDefault;
    int16_t previousIdleMode = kIdleDefault;
    int16_t reloading = 0;
    int16_t remoteAim = 0;  // a copy fires while the owner's last turret message was 19
    int16_t orderTarget = 0;
    int16_t aimImprove = 0;
    int16_t aimQuality = 0;
    int16_t inRange = 0;
    float launchTimer = 0.0f;
    int32_t selectedMissile = 1;
    int32_t missilesInFlight = 0;
    const GroundWeaponData* data = nullptr;
    ObjectState* owner = nullptr;
    GameObject* target = nullptr;
    float pitch = 0.0f;  // commanded, body frame
    float yaw = 0.0f;
    AimAngles turret{0.0f, 0.0f};  // current
    Vec3 aim{};                    // world, from the unit to the aim point (unit length after a step)
    int32_t aimDone = 0;
    int32_t yawNode = -1;
    int32_t pitchNode = -1;
    float targetDistance = 0.0f;  // of the last aim

private:
    // What the copies were last told: the AI gives a new target before the step, so a change is
    // also measured against these.
    int16_t sentFire_ = 0;
    GameObject* sentTarget_ = nullptr;

    bool isRemoteCopy() const;
    bool isNetObject() const;
    void aimAtTarget(int16_t* fire, int16_t* launch);
    void chooseIdleDirection();
    void turnNodes();
    // The owner's turret message (19 while firing, else 20) to its copies.
    void sendTurretState();
    void adoptRemoteTarget(const NetObjectRef& ref);
};

// The turret messages' payloads (little-endian). Encoders write the type's size; the decoder takes
// 19 or 20 and refuses a shorter payload.
void encodeWeaponSelection(const WeaponSelection& s, int32_t type, uint8_t* out);
bool decodeWeaponSelection(int32_t type, const void* payload, int32_t size, WeaponSelection* out);
