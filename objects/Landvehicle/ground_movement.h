// GroundMovementControl: the movement of a ground vehicle. The AI writes the commanded speed and
// heading; the step turns and speeds the vehicle towards them within its type's limits, drives it
// along its forward axis over the terrain, tilts it to the ground (and, near the camera, lets it
// pitch on its suspension over rough ground) and raises its dust or exhaust while it moves.
// Game thread only.
#pragma once

#include <cstdint>

#include "objects/groundunit/movement_control.h"

struct GroundMovementData;
struct ObjectState;

// The [GroundMobile] settings of "Landfixture.ini".
struct GroundMobileSettings {
    float detailMovementDist2 = 0.0f;  // squared camera distance below which vehicles pitch
    float groundRoughness = 0.0f;      // random pitch excitation per m/s
};

class GroundMovementControl final : public MovementControl {
public:
    // The commanded speed and heading from the owner's present ones, no pitch motion, no effect.
    void init(const GroundMovementData* data, ObjectState* owner);
    // Levels of the type's off-road speed: 1 a third, 2 two thirds, 3 all; any other level 0.
    void setSpeedLevel(int32_t level) override;
    // One step of dt (above 0): 1 when the vehicle moved, 0 when it stood (the links' stationary
    // flag follows).
    int step(float dt, const GroundMobileSettings& settings);

    float pitchRate = 0.0f;
    int32_t wakeHandle = -1;
    const GroundMovementData* data = nullptr;
    ObjectState* owner = nullptr;
};
