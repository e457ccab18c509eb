// VehicleAIClass: the AI of the ground units that move (vehicles, and the ships' AI builds on it).
// It fills in the movement orders the ground AI leaves as stops: halt, follow the group's route,
// follow the leader in formation, the attack manoeuvre, and the per-step corrections while it
// follows the route (state 2) or its leader (state 3). It steers through the unit's movement
// controller (GroundUnitLinks::movement, a MovementControl). Game thread only.
#pragma once

#include <cstdint>

#include "objects/groundunit/ground_ai.h"

class MovementControl;

// Bit of the AI's state bits: the unit is at its slot in the formation.
inline constexpr uint32_t kAIAtFormationSlot = 0x2;

class VehicleAIClass : public GroundAIClass {
public:
    // Speed level 0 and the unit's own heading; 1.
    int32_t orderHalt(int32_t param) override;
    // Towards the group's current route point at its speed (two thirds of the cruising speed when
    // the point gives none); stops once the route is done. 0 without a group.
    int32_t orderFollowRoute(int32_t param) override;
    // Towards the slot beside the leader: the leader's heading and speed once within 10 m of it.
    // 0 without a leader with an order part.
    int32_t orderFollowLeader(int32_t param) override;
    // A ground target: closes in, holds while in range, weaves while reloading. Any other target:
    // halts facing where it faces.
    int32_t orderAttack(int32_t param) override;
    // A unit following its leader keeps its slot every step (as in state 3): a member takes over its
    // leader's state, which on a group's route is 1, so without this the slot would be kept only at
    // the decisions, seconds apart, and a member would weave through its slot and out again.
    void stepState1() override;
    // A new route point of the group renews the route order.
    void stepState2() override;
    // At its slot (reached at a decision or since), the leader's heading, and its speed corrected by
    // how far the slot lies ahead.
    void stepState3() override;

    // The unit's movement controller; null without one.
    MovementControl* movement() const;

protected:
    // The slot vector (leader's position + the turned offset - own position) and the formation
    // heading; false without a leader with a position and an order part.
    bool slotVector(float s[2], float& formationHeading, float o[2]);
    bool stationary() const;
    float leaderHeading();
    float leaderSpeed();
};
