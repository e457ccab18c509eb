/*
 * Maps an action number to its name by indexing a fixed table, with a range check that turns
 * numbers outside the table into null.
 */
#include "support/ai_action_names.h"

namespace {

// Position is the action number, so GUN_ATTACK is 5, and inserting or moving an entry renumbers
// those after it. One name too many fails to compile, but one too few compiles and leaves a null
// at the end, so change the count together with the list.
const char* const kActionNames[kAIActionNameCount] = {
    "LEVEL_FLIGHT",
    "WAYPOINT",
    "FORMATION",
    "ORBIT_POSITION",
    "MERGE",
    "GUN_ATTACK",
    "ATA_ROCKET_ATTACK",
    "RQ_IRM_ATTACK",
    "AS_IRM_ATTACK",
    "RHM_ATTACK",
    "LEAD_PURSUIT",
    "LAG_PURSUIT",
    "INVERT_ROLL",
    "SEARCH_LAST_TARGET",
    "DEFENSIVE_TURN",
    "BREAK_TURN",
    "HARD_TURN",
    "IMMELMAN",
    "SPLIT_S",
    "STALL_RECOVERY",
    "EXTEND",
    "EXTEND_UNLOAD",
    "EXTEND_CLIMB",
    "EXTEND_SPLIT_S",
    "COMBAT_FORMATION",
    "JINK",
    "LEVEL_BOMB",
    "DIVE_BOMB",
    "ATG_LEVEL_BOMB",
    "ATG_DIVE_BOMB",
    "ATG_ROCKET_ATTACK",
    "ATG_STRAFE",
    "ATG_ARM",
    "ATG_AGM",
    "TORPEDO_ATTACK",
    "TAXI",
    "TAXI_ROTATE",
    "WAIT_TAKE_OFF",
    "TAKE_OFF",
    "TAKE_OFF_ROTATE",
    "LAND_LINEUP",
    "LAND_TOUCHDOWN",
    "LAND_STOP",
    "AVOID_GROUND",
    "DESTROYED",
    "RTB",
    "FAC",
};

}  // namespace

const char* aiActionName(int32_t action) {
    return action >= 0 && action < kAIActionNameCount ? kActionNames[action] : nullptr;
}
