// The time skip: MSN 27 (msnSkipTime) and its steps, the permission check and skipping to a time.
#include "missions/core/radio/time_skip.h"

#include <cmath>

#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/radio/radio_chatter.h"
#include "missions/core/radio/radio_world.h"
#include "support/interfaces/dbg.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

constexpr float kStep = 60.0f;
constexpr float kLongestSkip = 24.0f * 3600.0f;
constexpr float kEnemyNear = 12000.0f;
constexpr float kLowestHeight = 152.4f;
constexpr float kHostileEdge = 6000.0f;
constexpr int16_t kApproach = 7;
constexpr int16_t kLandLineup = 8;
constexpr int16_t kLandTouchdown = 9;
constexpr int32_t kResumeRoute = 2;

void refuse(MissionControlBase& control, const char* key) {
    const char* text = control.txt != nullptr ? control.txt->txtGetText("FlightText.str", key) : nullptr;
    if (control.msg != nullptr)
        control.msg->msgAddMessage("%s", text != nullptr && text[0] != '\0' ? text : key);
}

void resumeRoute(AIOrderPart* orders) {
    int32_t none = 0;
    if (orders != nullptr) orders->executeCommand(kResumeRoute, -1, &none);
}

bool playerPosition(MissionControlBase& control, DVec3& out) {
    return radio::positionOf(control, radio::playerAircraft(control), out);
}

}  // namespace

int timeSkipAllowed(MissionControlBase& control) {
    const ObjectHandle player = radio::playerAircraft(control);
    if (!radio::isActive(control, player)) return 0;
    if (msnFindNearestHostileFlight(control, kEnemyNear) != 0 &&
        control.nearestHostileDistance < kEnemyNear) {
        refuse(control, "TXT_FLT_NS_ENEMY_NEAR");
        return 0;
    }
    void* info = nullptr;
    control.obj->objGetObjectInterface(player, kInterfaceObjectInfo, &info);
    if (info != nullptr && static_cast<ObjectInfo*>(info)->getFloatValue(1) < kLowestHeight) {
        refuse(control, "TXT_FLT_NS_CLOSE_GROUND");
        return 0;
    }
    const AircraftMissionRecord* m = radio::playerMission(control);
    AIOrderPart* orders = radio::ordersOfFlight(control, control.missionData.playerMissionIndex);
    const FlightRecord* f = radio::flightAt(control, control.missionData.playerMissionIndex);
    if (m == nullptr || orders == nullptr || f == nullptr) return 0;
    const int32_t n = orders->getWaypoint();
    if (n < 0 || n >= m->waypointCount || n >= kMissionWaypoints) return 0;
    if (f->status == 0 && m->waypoints[n].objective != 0) {
        refuse(control, "TXT_FLT_NS_OBJECTIVE");
        return 0;
    }
    if (m->waypoints[n].command == kLandLineup || m->waypoints[n].command == kLandTouchdown) {
        refuse(control, "TXT_FLT_NS_HOME");
        return 0;
    }
    return 1;
}

int msnFindNearestHostileFlight(MissionControlBase& control, float range) {
    control.nearestHostileFlight = -1;
    control.nearestHostileDistance = 0.0f;
    const AircraftMissionRecord* own = radio::playerMission(control);
    DVec3 p{};
    if (own == nullptr || !playerPosition(control, p)) return 0;
    bool taken = false;
    for (int32_t i = 0; i < radio::aircraftFlightCount(control); ++i) {
        const AircraftMissionRecord* m = control.msnGetAircraftMission(i);
        if (i == control.missionData.playerMissionIndex || m == nullptr) continue;
        if (control.msnCompareAlignments(m->alignment, own->alignment) != 0) continue;
        DVec3 q{};
        const FlightRecord* f = radio::flightAt(control, i);
        if (f == nullptr || radio::activeMembers(control, i) < 1 ||
            !radio::positionOf(control, f->formation, q))
            continue;
        const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
        if (!taken || d < control.nearestHostileDistance) {
            taken = true;
            control.nearestHostileFlight = i;
            control.nearestHostileDistance = d;
        }
        if (d < range) break;
    }
    return taken ? 1 : 0;
}

namespace {

// The advance of msnAdvanceFlights; the number of moves made (a skip whose flights never move stops).
int32_t advanceFlights(MissionControlBase& control, float t) {
    const float now = control.missionTime;
    int32_t moved = 0;
    for (int32_t i = 0; i < radio::aircraftFlightCount(control); ++i) {
        AircraftMissionRecord* m = control.msnGetAircraftMission(i);
        FlightRecord* f = radio::flightAt(control, i);
        if (m == nullptr || f == nullptr || !(m->startTime >= 0.0f && m->startTime <= now)) continue;
        AIOrderPart* orders = radio::ordersOfFlight(control, i);
        MotionState* motion = radio::motionOf(control, f->formation);
        if (orders == nullptr || motion == nullptr) continue;
        const bool player = i == control.missionData.playerMissionIndex;
        DVec3 p{};
        motion->getPosition(&p);
        double left = t;
        int32_t n = orders->getWaypoint();
        bool ended = true;
        while (n >= 0 && n < m->waypointCount && n < kMissionWaypoints) {
            const MissionWaypoint& w = m->waypoints[n];
            if (w.command == kLandLineup || w.command == kLandTouchdown ||
                (!player && (m->flags & kMissionCarrierBased) != 0 && w.command == kApproach))
                break;
            const DVec3 d{w.position[0] - p.x, w.position[1] - p.y, w.position[2] - p.z};
            const double dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const double due = static_cast<double>(w.arrivalTime) - now;
            const double fastest = 1.5 * w.speed;
            double v = fastest;
            if (due > 1.0) v = std::fmin(std::fmax(dist / due, 0.5 * w.speed), fastest);
            const double u = v > 1.0 ? dist / v : dist;
            if (u > left) {
                const DVec3 at{p.x + d.x * left / u, p.y + d.y * left / u, p.z + d.z * left / u};
                motion->setPosition(&at);
                ended = false;
                ++moved;
                break;
            }
            left -= u;
            p = DVec3{w.position[0], w.position[1], w.position[2]};
            ++n;
            orders->setWaypoint(n);
            motion->setPosition(&p);
            ++moved;
        }
        if (!player && ended) {
            const MissionStatusFlags& flags = missionModule().flags;
            for (int32_t k = 0; k < f->size && k < kMissionMembers; ++k) {
                GameObject* member = radio::objectOf(control, f->members[k]);
                if (member == nullptr || member->isActive() == 0) continue;
                member->setObjectFlags((member->getObjectFlags() | flags.asleep) & ~flags.awake);
            }
            if (GameObject* formation = radio::objectOf(control, f->formation)) formation->setActive(0);
        }
        resumeRoute(orders);
    }
    return moved;
}

}  // namespace

int msnAdvanceFlights(MissionControlBase& control, float t) {
    advanceFlights(control, t);
    return 0;
}

void msnBringHostileFlightIn(MissionControlBase& control, float range) {
    const FlightRecord* f = radio::flightAt(control, control.nearestHostileFlight);
    if (f == nullptr || !(control.nearestHostileDistance < range)) return;
    DVec3 p{}, q{};
    MotionState* motion = radio::motionOf(control, f->formation);
    if (motion == nullptr || !playerPosition(control, p)) return;
    motion->getPosition(&q);
    DVec3 d{q.x - p.x, q.y - p.y, q.z - p.z};
    double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > kGeometryEpsilon)) {
        // A hostile on top of the player goes out along the player's heading.
        float heading = 0.0f;
        radio::headingOf(control, radio::playerAircraft(control), heading);
        d = DVec3{std::sin(heading), std::cos(heading), 0.0};
        length = 1.0;
    }
    const DVec3 at{p.x + range * d.x / length, p.y + range * d.y / length, p.z + range * d.z / length};
    motion->setPosition(&at);
    resumeRoute(radio::ordersOfFlight(control, control.nearestHostileFlight));
}

void MissionControlBase::msnSkipTime() {
    if (msnCanSkipTime() == 0) return;
    const float from = missionTime;
    int32_t steps = 0;
    bool stop = false;
    do {
        const bool stalled = advanceFlights(*this, kStep) == 0;
        stop = msnCanSkipTime() == 0;
        msnFindNearestHostileFlight(*this, 0.0f);
        msnBringHostileFlightIn(*this, kHostileEdge);
        missionTime += kStep;
        ++steps;
        // A skip in which nothing moves any more, or a whole day of it, ends too.
        if (stalled || missionTime - from >= kLongestSkip) stop = true;
    } while (!stop);
    dbgPrint("Time skip: %.0f s -> %.0f s, %d steps", from, missionTime, steps);
    radioMarkDeparturePhasesDone(*this);
}

int msnSkipToTime(MissionControlBase& control, float time) {
    const float d = time - control.missionTime;
    if (!(d > 0.0f)) return 0;
    msnAdvanceFlights(control, d);
    control.missionTime = time;
    radioMarkDeparturePhasesDone(control);
    return 1;
}
