// NavalAIClass: the AI of a ship. It is the moving ground units' AI (halt, follow the leader, the
// per-step corrections of the route and the formation) with the ship's own route order, which turns
// a carrier into the wind at full speed while flight operations go on, and its own attack
// manoeuvre, which keeps a warship circling another at an angle off the bearing chosen by the range.
// It keeps the carrier's flight operations count and the into-wind heading taken when it is made.
// Game thread only.
#pragma once

#include <cstdint>

#include "objects/groundunit/vehicle_ai.h"

class NavalAIClass final : public VehicleAIClass {
public:
    // The into-wind heading from the environment's wind of the moment (the direction it blows
    // towards, plus pi).
    NavalAIClass();

    // While flight operations go on, into the wind at full speed; otherwise towards the group's
    // current route point as the vehicles do. 0 without a group (and no flight operations).
    int32_t orderFollowRoute(int32_t param) override;
    // Against a patrol boat or warship, an angle off its bearing by the range (0 beyond the weapons'
    // reach, 120 degrees within a quarter of it, 60 beyond three quarters, 90 between), on the side
    // the target lies; a patrol boat always at full speed and now and then by up to 30 degrees more
    // or less. Against anything else, on as it heads at two thirds of the cruising speed.
    int32_t orderAttack(int32_t param) override;
    // A non-zero flag begins flight operations, 0 ends one. While any go on, the current order is
    // given again at the next decision. Answers whether any go on.
    int32_t changeFlightOps(int32_t flag);

    float attackOffset = 0.0f;     // rad, off the target's bearing
    int32_t flightOpsCount = 0;    // begun and not yet ended
    float intoWindHeading = 0.0f;  // rad
    int16_t ownRole = -1;          // the ship's own role (GroundRole), set by the ship
};
