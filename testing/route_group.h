// RouteGroup: a flight group double for the AI pilots' tests. It owns a route of mission waypoints,
// answers the order and route queries of its order part (order and value, mission kind, waypoint
// count, records, current index, reached within the waypoint's size horizontally), writes down the
// requests sent to it, and keeps a member list for the members part. `follow` moves the current
// waypoint on when the position given (the lead's) reaches it, as a formation does. On request it
// also answers a motion state (hasMotionState) and an information part (hasInfo), as a formation
// object seen on the map; `awake` is what the members part says of the group.
#pragma once

#include <algorithm>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/mission_waypoint.h"
#include "testing/part_doubles.h"

namespace testkit {

class RouteGroup final : public GameObject,
                         public IdleOrderPart,
                         public GroupMembersPart,
                         public StoredMotion,
                         public TableInfo {
public:
    RouteGroup() { active_ = 1; }
    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        if (kind == kInterfaceAIOrder) {
            *out = static_cast<AIOrderPart*>(this);
            return 1;
        }
        if (kind == kInterfaceFormation) {
            *out = static_cast<GroupMembersPart*>(this);
            return 1;
        }
        if (kind == kInterfaceMotionState && hasMotionState) {
            *out = static_cast<MotionState*>(this);
            return 1;
        }
        if (kind == kInterfaceObjectInfo && hasInfo) {
            *out = static_cast<ObjectInfo*>(this);
            return 1;
        }
        return GameObject::getInterface(kind, out);
    }

    // A waypoint of the kind at the position with the speed and arrival radius.
    void add(int16_t kind, double x, double y, double z, float speed = 200.0f, float size = 300.0f) {
        MissionWaypoint w{};
        w.command = kind;
        w.position[0] = x;
        w.position[1] = y;
        w.position[2] = z;
        w.speed = speed;
        w.size = size;
        route.push_back(w);
    }
    // The current waypoint moves on when the position reaches it; 1 when it did.
    int follow(const double position[3]) {
        if (current + 1 < static_cast<int32_t>(route.size()) && isWaypointReached(current, position) != 0) {
            ++current;
            return 1;
        }
        return 0;
    }

    // --- AIOrderPart
    int32_t getOrderKind() override { return missionKind; }
    int32_t getOrder(int32_t* value) override {
        if (value != nullptr) *value = orderValue;
        return order;
    }
    int32_t executeCommand(int32_t command, int32_t a, void* value) override {
        requests.push_back(command);
        requestArguments.push_back(a);
        if (command == 0 && value != nullptr) activationTime = *static_cast<const float*>(value);
        // A carrier flight names its carrier when asked where to land.
        if (command == 69 && carrier != kNoObject) {
            if (value != nullptr) *static_cast<ObjectHandle*>(value) = carrier;
            return 1;
        }
        return command == 62 ? flight : answer;
    }
    ObjectHandle getPlayerTargetID() override { return missionTarget; }
    int32_t groupQuery() override { return static_cast<int32_t>(route.size()); }
    void setWaypoint(int32_t index) override { current = index; }
    int32_t getWaypoint() override { return current; }
    int32_t isWaypointReached(int32_t index, const double position[3]) override {
        const MissionWaypoint* w = at(index);
        if (w == nullptr || position == nullptr) return 0;
        const double dx = position[0] - w->position[0], dy = position[1] - w->position[1];
        return static_cast<double>(w->size) * w->size > dx * dx + dy * dy ? 1 : 0;
    }
    int32_t getWaypointPosition(int32_t index, double out[3]) override {
        const MissionWaypoint* w = at(index);
        if (w == nullptr || out == nullptr) return 0;
        for (int i = 0; i < 3; ++i) out[i] = w->position[i];
        return 1;
    }
    int32_t getWaypointRecord(int32_t index, void** out) override {
        MissionWaypoint* w = at(index);
        if (w == nullptr) return -1;
        if (out != nullptr) *out = w;
        return w->command;
    }
    int32_t getCurrentWaypointRecord(void** out) override { return getWaypointRecord(current, out); }

    // --- GroupMembersPart
    int32_t getAliveCount() override {
        return static_cast<int32_t>(
            std::count_if(members.begin(), members.end(), [](ObjectHandle h) { return h != kNoObject; }));
    }
    int32_t getSlotCount() override { return static_cast<int32_t>(members.size()); }
    int32_t copyMembers(int32_t* out) override {
        if (out == nullptr) return 0;
        std::copy(members.begin(), members.end(), out);
        return static_cast<int32_t>(members.size() * sizeof(ObjectHandle));
    }
    ObjectHandle getMember(int32_t slot) override {
        return slot >= 0 && slot < getSlotCount() ? members[static_cast<size_t>(slot)] : kNoObject;
    }
    ObjectHandle getLead(int32_t) override { return members.empty() ? kNoObject : members.front(); }
    ObjectHandle setMember(int32_t slot, ObjectHandle handle) override {
        if (slot < 0 || slot >= getSlotCount()) return kNoObject;
        const ObjectHandle previous = members[static_cast<size_t>(slot)];
        members[static_cast<size_t>(slot)] = handle;
        return previous;
    }
    int32_t getFlightIndex() override { return flight; }
    int32_t indexOf(ObjectHandle handle) override {
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i] == handle) return static_cast<int32_t>(i);
        return -1;
    }
    int32_t rankOf(ObjectHandle handle) override { return indexOf(handle); }
    void setGroupActive(int32_t flag) override { awake = flag != 0 ? 1 : 0; }
    int32_t isAwake() override { return awake; }

    std::vector<MissionWaypoint> route;
    int32_t current = 0;
    int32_t order = 1;
    int32_t orderValue = 0;
    int32_t missionKind = -1;
    int32_t flight = -1;
    int32_t answer = 0;  // executeCommand's answer to the requests other than 62
    ObjectHandle missionTarget = kNoObject;
    ObjectHandle carrier = kNoObject;  // the carrier a carrier flight lands on (request 69)
    std::vector<ObjectHandle> members;
    std::vector<int32_t> requests;  // executeCommand's commands, in order
    std::vector<int32_t> requestArguments;
    int32_t awake = 1;
    float activationTime = -1.0f;  // the mission time set by command 0, from which the group is awake
    bool hasMotionState = false;
    bool hasInfo = false;

private:
    MissionWaypoint* at(int32_t index) {
        return index >= 0 && index < static_cast<int32_t>(route.size()) ? &route[static_cast<size_t>(index)]
                                                                        : nullptr;
    }
};

}  // namespace testkit
