/*
 * Decides the course and speed of a ship under its route and attack orders. Each order first runs
 * the base class's version and stops if that answers 0, then overwrites the commanded heading and
 * speed in the movement control. The flight operations count links the two sides: changeFlightOps
 * raises or lowers it and gives an order again, and the route order reads it to choose the
 * into-wind heading over the route.
 */
#include "objects/Shipmodel/naval_ai.h"

#include <cmath>

#include "objects/groundunit/ground_unit_links.h"
#include "objects/groundunit/movement_control.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/interfaces/env.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/mission_waypoint.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

int32_t roleOf(GameObject* object) {
    void* part = nullptr;
    // An object that does not offer its info part gets -1, the same as no object, so callers need
    // only one test.
    if (object == nullptr || object->getInterface(kInterfaceObjectInfo, &part) == 0 || part == nullptr)
        return -1;
    return static_cast<ObjectInfo*>(part)->getProperty(kGroundPropertyRole);
}

}  // namespace

NavalAIClass::NavalAIClass() {
    EnvInterface* env = objectModuleState().env;
    // Without an environment the wind counts as 0 and the heading becomes pi. The wind is read
    // only here, so a later change does not turn the carrier.
    intoWindHeading = mathWrapAnglePositive((env != nullptr ? env->envGetWindDirection() : 0.0f) + kPiFloat);
}

int32_t NavalAIClass::orderFollowRoute(int32_t param) {
    if (GroundAIClass::orderFollowRoute(param) == 0) return 0;
    MovementControl* m = movement();
    // A carrier at flight operations steams into the wind.
    if (flightOpsCount > 0) {
        if (m != nullptr) {
            m->setSpeedLevel(3);
            m->commandedHeading = intoWindHeading;
        }
        return 1;
    }
    if (groupPart_ == nullptr) return 0;
    // Starts from the present heading, so when no waypoint can be read the ship is told to hold
    // its course.
    float heading = owner_ != nullptr ? owner_->heading : 0.0f;
    const int32_t n = groupPart_->groupQuery();
    const int32_t i = groupPart_->getWaypoint();
    waypoint_ = i;
    if (i < n) {
        void* record = nullptr;
        groupPart_->getCurrentWaypointRecord(&record);
        if (const auto* point = static_cast<const MissionWaypoint*>(record)) {
            const DVec3 p{point->position[0], point->position[1], point->position[2]};
            heading = bearingTo(&p);
            if (m != nullptr) {
                if (point->speed > 0.0f)
                    m->commandedSpeed = point->speed;
                else
                    m->setSpeedLevel(2);
            }
        }
    } else if (m != nullptr) {
        // Past the last waypoint the ship stops and keeps its heading.
        m->commandedSpeed = 0.0f;
    }
    if (m != nullptr) m->commandedHeading = heading;
    return 1;
}

int32_t NavalAIClass::orderAttack(int32_t param) {
    if (GroundAIClass::orderAttack(param) == 0) return 0;
    MovementControl* m = movement();
    float heading = owner_ != nullptr ? owner_->heading : 0.0f;
    int32_t level = 2;
    const ObjectFlags ground = objectModuleState().status.ground;
    // The role is asked only of targets flagged as ground objects; others get -1 and so skip the
    // circling below.
    const int32_t role =
        target_ != nullptr && ground != 0 && (target_->getObjectFlags() & ground) != 0 ? roleOf(target_) : -1;
    if (role == kGroundRolePatrolBoat || role == kGroundRoleWarship) {
        // The ratio is squared, and so are the limits: 0.0625 is a quarter of the reach and 0.5625
        // three quarters. At half the reach r is 0.25, which gives the 90 degree offset.
        const float r = rangeRatioSquared(target_);
        const float beta = bearingToObject(target_);
        const float delta = mathWrapAngle(beta - heading);
        float offset = 0.0f;
        if (r > 1.0f) {
            level = 3;
        } else {
            if (r < 0.0625f) {
                offset = 2.0943952f;
                level = 2;
            } else if (r > 0.5625f) {
                offset = 1.0471976f;
                level = 3;
            } else {
                offset = 0.5f * kPiFloat;
                level = 2;
            }
            // Picks the side that needs the smaller turn. With heading 0, bearing 1.0 and a 90
            // degree offset, the course becomes 1.0 - 1.57 = -0.57 rather than 2.57.
            if (delta > 0.0f) offset = -offset;
        }
        // A patrol boat runs at full speed and weaves now and then.
        if (ownRole == kGroundRolePatrolBoat) {
            level = 3;
            if (routeSource_ != nullptr && !chancePercent(70)) {
                RndInterface* rnd = moduleGlobals().rnd;
                // A draw over 60 degrees less 30 centres the change on zero; without a generator
                // it is exactly zero.
                offset += (rnd != nullptr ? rnd->rndRandomFloat(1.0471976f) : 0.5235988f) - 0.5235988f;
            }
        }
        attackOffset = offset;
        heading = beta + offset;
    }
    if (m != nullptr) {
        m->setSpeedLevel(level);
        m->commandedHeading = heading;
    }
    return 1;
}

int32_t NavalAIClass::changeFlightOps(int32_t flag) {
    // Counts overlapping operations, so each end must match an earlier begin. The order is given
    // after the count has changed, and also when one of several operations ends.
    flightOpsCount += flag != 0 ? 1 : -1;
    if (flightOpsCount > 0) {
        giveOrder(1, kNoObject);
        orderActive_ = 1;
    }
    return flightOpsCount > 0 ? 1 : 0;
}
