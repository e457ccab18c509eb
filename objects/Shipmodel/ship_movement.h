// ShipMovementControl: the movement of a ship. The AI writes the commanded speed and heading; the
// step turns and speeds the ship towards them within its type's limits, sails it along its forward
// axis on the water surface, lets it pitch on the waves near the camera and trails its wake while it
// moves. Once the ship is sinking, the sinking step takes over: the speed only falls, the hull goes
// down by its own height over the sink time and rolls slowly. Game thread only.
#pragma once

#include <cstdint>

#include "objects/groundunit/movement_control.h"

struct GroundMovementData;
struct ObjectState;

// The [Shipmodel] settings of "Landfixture.ini".
struct ShipSettings {
    float detailMovementDist2 = 0.0f;  // squared camera distance below which ships pitch
    float waterRoughness = 0.0f;       // random pitch excitation per m/s
};

class ShipMovementControl final : public MovementControl {
public:
    // The commanded speed and heading from the owner's present ones, no pitch or sinking motion, no
    // wake.
    void init(const GroundMovementData* data, ObjectState* owner);
    // Levels of the type's off-road speed: 1 a third, 2 two thirds, 3 all; any other level 0.
    void setSpeedLevel(int32_t level) override;
    // One step of dt (above 0) on the water: 1 when the ship moved, 0 when it lay still (the links'
    // stationary flag follows).
    int step(float dt, const ShipSettings& settings);
    // One step of the sinking hull: 1 when it moved forward.
    int sinkStep(float dt, const ShipSettings& settings);

    float pitchRate = 0.0f;
    int32_t wakeHandle = -1;
    float sinkDepth = 0.0f;  // m below the water surface
    float rollAngle = 0.0f;  // rad
    float sinkRate = 0.0f;   // m/s
    float rollRate = 0.0f;   // rad/s
    const GroundMovementData* data = nullptr;
    ObjectState* owner = nullptr;

private:
    // The orientation for the heading on the water, pitching near the camera (z0: the forward axis'
    // height before the step).
    void orient(float heading, float speed, float z0, bool sinking, const ShipSettings& settings, float dt);
    // The effect record from the body; the stationary flag; the wake while moving (at the given
    // height). Answers moved.
    int finish(bool moved, double wakeHeight, bool waterHeight);
};
