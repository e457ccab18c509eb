/*
 * Follows a list of waypoints for a group: setRoute stores the records and resets progress, then
 * each update drops inactive targets, tests the group's position against the current waypoint and
 * turns the heading towards the desired one. Waypoint lookups go through at(), whose null result
 * gives the queries their answer outside the route. The array is kept by pointer, so it must stay
 * valid for as long as the route uses it.
 */
#include "objects/formation/formation_route.h"

#include <cmath>

#include "objects/formation/formation_services.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/obj.h"
#include "support/vector_math.h"

namespace {

// 60 degrees a second.
constexpr float kTurnRate = 1.0471976f;
// Differences up to this size count as being on the desired heading, and update then leaves the
// heading alone.
constexpr float kNoTurn = 1.1920929e-7f;

}  // namespace

// From (0, 0) to (100, 0) this gives atan2(100, 0) = 1.5708, a quarter turn from +y.
float routeBearing(const double from[3], const double to[3]) {
    return static_cast<float>(std::atan2(to[0] - from[0], to[1] - from[1]));
}

const MissionWaypoint* FormationRoute::at(int32_t index) const {
    return index >= 0 && index < count_ && waypoints_ != nullptr ? &waypoints_[index] : nullptr;
}

void FormationRoute::setRoute(int32_t count, MissionWaypoint* waypoints) {
    clearTargets();
    // A positive count_ therefore implies a non-null array, which the unchecked at() results in
    // setCurrentWaypoint and update rely on.
    count_ = count > 0 && waypoints != nullptr ? count : 0;
    waypoints_ = waypoints;
    current_ = 0;
    finished_ = 0;
    heading_ = 0.0f;
    desiredHeading_ = 0.0f;
}

void FormationRoute::clearTargets() {
    firstTargetId_ = kNoObject;
    secondTargetId_ = kNoObject;
    firstTarget_ = nullptr;
    secondTarget_ = nullptr;
}

int32_t FormationRoute::getCurrentKind() {
    const MissionWaypoint* w = at(current_);
    return w != nullptr ? w->command : defaultKind_;
}

// Both outputs are cleared before the lookup, so a refused id also loses the target held before.
int32_t FormationRoute::keepTarget(ObjectHandle id, GameObject** object, ObjectHandle* keptId) {
    *object = nullptr;
    *keptId = kNoObject;
    ObjInterface* obj = formationServices().obj;
    if (id == kNoObject || obj == nullptr) return 0;
    GameObject* o = obj->objGetObject(id);
    if (o == nullptr || !o->isActive()) return 0;
    *object = o;
    *keptId = id;
    return 1;
}

int32_t FormationRoute::setFirstTarget(ObjectHandle id) {
    return keepTarget(id, &firstTarget_, &firstTargetId_);
}

int32_t FormationRoute::setSecondTarget(ObjectHandle id) {
    return keepTarget(id, &secondTarget_, &secondTargetId_);
}

void FormationRoute::setCurrentWaypoint(int32_t index) {
    // With 4 waypoints an index of 9 becomes 3. On an empty route an index above 0 becomes -1, for
    // which at() gives null.
    current_ = index <= 0 ? 0 : (index < count_ - 1 ? index : count_ - 1);
    if (current_ >= 1) desiredHeading_ = routeBearing(at(current_ - 1)->position, at(current_)->position);
}

int32_t FormationRoute::isWaypointReached(int32_t index, const double position[3]) {
    const MissionWaypoint* w = at(index);
    if (w == nullptr || position == nullptr) return 0;
    const double dx = position[0] - w->position[0], dy = position[1] - w->position[1];
    const double size = w->size;
    // The comparison is strict: with size 500, a position 300 by 400 away gives 250000 > 250000
    // and is not yet reached.
    return size * size > dx * dx + dy * dy ? 1 : 0;
}

int32_t FormationRoute::getWaypointPosition(int32_t index, double out[3]) {
    const MissionWaypoint* w = at(index);
    if (w == nullptr || out == nullptr) return 0;
    for (int k = 0; k < 3; ++k) out[k] = w->position[k];
    return 1;
}

int32_t FormationRoute::getWaypoint(int32_t index, MissionWaypoint** out) {
    const MissionWaypoint* w = at(index);
    if (w == nullptr) return -1;
    if (out != nullptr) *out = const_cast<MissionWaypoint*>(w);
    return w->command;
}

float FormationRoute::getArrivalTime(int32_t index) {
    const MissionWaypoint* w = at(index);
    return w != nullptr ? w->arrivalTime : 0.0f;
}

int32_t FormationRoute::update(const double position[3], float dt) {
    // 1. Targets that went inactive are dropped.
    if (firstTarget_ != nullptr && !firstTarget_->isActive()) {
        firstTarget_ = nullptr;
        firstTargetId_ = kNoObject;
    }
    if (secondTarget_ != nullptr && !secondTarget_->isActive()) {
        secondTarget_ = nullptr;
        secondTargetId_ = kNoObject;
    }
    // 2. The current waypoint reached: on to the next, or the route is finished.
    int32_t passed = 0;
    if (!finished_ && isWaypointReached(current_, position)) {
        if (current_ < count_ - 1) {
            // One call advances by one waypoint at most, even when the next one is already within
            // reach.
            ++current_;
            desiredHeading_ = routeBearing(at(current_ - 1)->position, at(current_)->position);
            passed = 1;
        } else {
            // Only setRoute clears this; until then no waypoint is tested, though the heading
            // still turns.
            finished_ = 1;
        }
    }
    // 3. The turn towards the desired heading, at most 60 degrees a second.
    const float d = mathWrapAngle(desiredHeading_ - heading_);
    if (std::fabs(d) > kNoTurn) {
        // With dt 0.1 the step is about 0.105 rad: a difference of 0.3 turns by 0.105, while one
        // of 0.05 lands exactly on the desired heading instead of swinging past it.
        const float s = dt * kTurnRate;
        if (d < -s)
            heading_ -= s;
        else if (d > s)
            heading_ += s;
        else
            heading_ = desiredHeading_;
    }
    return passed;
}
