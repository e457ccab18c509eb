// The owner record of a damageable object: embedded in the object and handed by pointer to its
// components, systems and AI controller, none of which owns it. The object types, the components
// and the systems read and write it during the object's steps. Game thread only.
#pragma once

#include <cstdint>

#include "support/vector_math.h"

class GameObject;
struct RigidBody;
struct BoundingSphere;
class ModelObject;   // a model instance of the graphics engine
class AIController;  // the object's AI controller
class CreatorLink;   // the creation record's creator link

// State bits of ObjectState::stateBits.
enum ObjectStateBit : uint32_t {
    kStatePlayerControl = 0x1,  // under player control
    kStateTypeHold = 0x2,       // set by object types: a vehicle with it is not player-controlled
    kStateMotionStopped = 0x4,  // no component step, no integration
    kStateBoundsPending = 0x8,  // bounds update pending
    kStateBurning = 0x10,       // the damage step shows the fire effect
    kStateKilled = 0x20,        // explodes at the next damage step
    kStateOnGround = 0x100,
    kStateDrawn = 0x200,  // drawn this frame (within visible distance)
    kStateInvulnerable = 0x10000000,
    kStateDeathReported = 0x80000000u,
};

inline constexpr int kMaxObjectComponents = 16;
inline constexpr int kObjectSoundSlots = 16;
inline constexpr int kObjectAnimations = 10;

struct ObjectSoundSlot {
    int32_t typeId;   // sound type id, -1 none
    int32_t channel;  // channel handle, -1 none
    int32_t request;
};

struct ObjectState {
    GameObject* object;  // the owning object
    RigidBody* body;     // the object's own rigid body
    ModelObject* model;  // null until the object type creates it
    AIController* controller;
    CreatorLink* creator;  // the creation record's link, set in this process only
    void* typeData;        // the derived type's own data block (a ground unit's GroundUnitLinks)
    float stepTime;        // the dt of the current update; the frame time while drawing
    Vec3 cameraOffset;     // position minus the camera's, world axes (set each render)
    float cameraDistanceSquared;
    float heading;                  // radians in [0, 2 pi)
    float forwardSpeed;             // body-frame y velocity
    float massSum;                  // the components' mass summed during the current step
    float stepSums[3];              // cleared with the mass sum; for the object types' own use
    uint32_t stateBits;             // ObjectStateBit
    int32_t damageState;            // 0 NONE, 1 LIGHT, 2 HEAVY, 3 DISABLED, 4 DESTROYED, 5 REMOVED
    int32_t* lastDamagedComponent;  // the trail-kind field of the component damaged last
    uint8_t componentActive[kMaxObjectComponents];  // non-zero: the component takes part in the steps
    BoundingSphere* bounds;
    ObjectSoundSlot sounds[kObjectSoundSlots];
    uint8_t animationFlags[kObjectAnimations];  // non-zero: drive that sequence this frame
    float animationTimes[kObjectAnimations];
};
