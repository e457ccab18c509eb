// FormationRoute: the route follower of a formation object. It walks the group's waypoints (mission
// waypoint records it does not own), tells when the group reaches one, turns its heading towards the
// leg it flies at 60 degrees per second, and keeps two target objects for the group's members.
// Headings are radians clockwise from +y (the bearing of dx, dy is atan2(dx, dy)).
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

class GameObject;
struct MissionWaypoint;

class FormationRoute {
public:
    // defaultKind: what getCurrentKind answers when the current index is outside the route (1 for
    // the aircraft variant, 5 for the ground variant).
    explicit FormationRoute(int32_t defaultKind) : defaultKind_(defaultKind) {}

    // Both targets cleared; the count (0 when negative or without waypoints) and array kept; current
    // waypoint 0, not finished, both headings 0.
    void setRoute(int32_t count, MissionWaypoint* waypoints);
    void clearTargets();
    int32_t acceptOrder() { return 1; }
    // The current waypoint's kind; the default kind outside the route.
    int32_t getCurrentKind();
    // The target is cleared; -1 gives 0; an object that exists and is active is kept with its id: 1;
    // else 0.
    int32_t setFirstTarget(ObjectHandle id);
    int32_t setSecondTarget(ObjectHandle id);
    ObjectHandle firstTargetId() const { return firstTargetId_; }
    ObjectHandle secondTargetId() const { return secondTargetId_; }
    int32_t getWaypointCount() const { return count_; }
    // index <= 0 gives 0, else the smaller of index and count - 1; from index 1 on, the desired
    // heading becomes the bearing of the leg that ends at the new current waypoint.
    void setCurrentWaypoint(int32_t index);
    int32_t getCurrentWaypoint() const { return current_; }
    // 1 when the waypoint's Size squared exceeds the horizontal distance squared to the position;
    // 0 outside the route.
    int32_t isWaypointReached(int32_t index, const double position[3]);
    // 1 and the position; 0 outside the route (out untouched).
    int32_t getWaypointPosition(int32_t index, double out[3]);
    // The waypoint's kind, and its record through out when out is given; -1 outside the route.
    int32_t getWaypoint(int32_t index, MissionWaypoint** out);
    // 0.0 outside the route.
    float getArrivalTime(int32_t index);
    float getHeading() const { return heading_; }
    void setDesiredHeading(float heading) { desiredHeading_ = heading; }
    float getDesiredHeading() const { return desiredHeading_; }
    // A step at the position: targets that went inactive are dropped; a reached waypoint moves the
    // route on (1, or the route finishes at the last one: 0); the heading turns towards the desired
    // one at 60 degrees per second, snapping to it within one step's turn.
    int32_t update(const double position[3], float dt);
    int32_t isFinished() const { return finished_; }

private:
    const MissionWaypoint* at(int32_t index) const;
    static int32_t keepTarget(ObjectHandle id, GameObject** object, ObjectHandle* keptId);

    ObjectHandle firstTargetId_ = kNoObject;
    ObjectHandle secondTargetId_ = kNoObject;
    GameObject* firstTarget_ = nullptr;
    GameObject* secondTarget_ = nullptr;
    int32_t count_ = 0;
    int32_t current_ = 0;
    int32_t finished_ = 0;
    MissionWaypoint* waypoints_ = nullptr;
    float heading_ = 0.0f;
    float desiredHeading_ = 0.0f;
    int32_t defaultKind_;
};

// The bearing of the horizontal difference to - from: atan2(dx, dy).
float routeBearing(const double from[3], const double to[3]);
