/*
 * Turns the ground AI's orders into a commanded heading and speed on the movement controller. The
 * order methods other than the halt let the base class take the order first and give up when it
 * returns 0, then pick a heading and a speed level. The step methods correct those commands
 * between decisions. The two sides share waypoint_, which shows that the group's route point has
 * changed, and the kAIAtFormationSlot bit, which shows that a member has taken up its slot.
 * Headings are in radians from +y towards +x.
 */
#include "objects/groundunit/vehicle_ai.h"

#include <cmath>

#include "objects/groundunit/ground_unit_links.h"
#include "objects/groundunit/ground_weapon_control.h"
#include "objects/groundunit/movement_control.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/mission_waypoint.h"
#include "support/interfaces/object_parts.h"
#include "support/vector_math.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 0.5f * kPi;

ObjectInfo* infoOf(GameObject* object) {
    void* part = nullptr;
    if (object == nullptr || object->getInterface(kInterfaceObjectInfo, &part) == 0) return nullptr;
    return static_cast<ObjectInfo*>(part);
}

MotionState* motionOf(GameObject* object) {
    void* part = nullptr;
    if (object == nullptr || object->getInterface(kInterfaceMotionState, &part) == 0) return nullptr;
    return static_cast<MotionState*>(part);
}

}  // namespace

MovementControl* VehicleAIClass::movement() const {
    return links_ != nullptr ? static_cast<MovementControl*>(links_->movement) : nullptr;
}

bool VehicleAIClass::stationary() const {
    return links_ != nullptr && (links_->flags & kLinkStationary) != 0;
}

// Falls back to 0, a heading along +y, when the leader has no object info.
float VehicleAIClass::leaderHeading() {
    ObjectInfo* info = infoOf(routeSource_);
    return info != nullptr ? info->getHeading() : 0.0f;
}

float VehicleAIClass::leaderSpeed() {
    ObjectInfo* info = infoOf(routeSource_);
    return info != nullptr ? info->getForwardSpeed() : 0.0f;
}

int32_t VehicleAIClass::orderHalt(int32_t) {
    MovementControl* m = movement();
    if (m != nullptr) {
        m->setSpeedLevel(0);
        // Commanding the present heading ends a turn still under way; without an owner the old
        // command stays.
        m->commandedHeading = owner_ != nullptr ? owner_->heading : m->commandedHeading;
    }
    return 1;
}

int32_t VehicleAIClass::orderFollowRoute(int32_t param) {
    if (GroundAIClass::orderFollowRoute(param) == 0) return 0;
    if (groupPart_ == nullptr) return 0;
    MovementControl* m = movement();
    float heading = owner_ != nullptr ? owner_->heading : 0.0f;
    const int32_t n = groupPart_->groupQuery();
    const int32_t i = groupPart_->getWaypoint();
    // Stored even when the route is done, so that stepState2 sees no difference and does not renew
    // the order every step.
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
        m->commandedSpeed = 0.0f;
    }
    if (m != nullptr) m->commandedHeading = heading;
    return 1;
}

// Turns the member's offset from the leader's frame into world axes, then adds the way from the
// unit to the leader. With a formation heading of pi/2 (towards +x), an offset of (0, -20) becomes
// (-20, 0), still 20 m behind the leader.
bool VehicleAIClass::slotVector(float s[2], float& formationHeading, float o[2]) {
    if (routeSource_ == nullptr || routeSourcePart_ == nullptr || owner_ == nullptr ||
        owner_->body == nullptr)
        return false;
    MotionState* motion = motionOf(routeSource_);
    if (motion == nullptr) return false;
    DVec3 leader{};
    motion->getPosition(&leader);
    formationHeading = routeSourcePart_->groupFloatC();
    const float c = std::cos(-formationHeading);
    const float sn = std::sin(-formationHeading);
    o[0] = vector_.x * c - vector_.y * sn;
    o[1] = vector_.x * sn + vector_.y * c;
    const DVec3& own = ownPosition();
    s[0] = static_cast<float>(leader.x - own.x) + o[0];
    s[1] = static_cast<float>(leader.y - own.y) + o[1];
    return true;
}

int32_t VehicleAIClass::orderFollowLeader(int32_t param) {
    if (GroundAIClass::orderFollowLeader(param) == 0) return 0;
    float s[2];
    float o[2];
    float psi = 0.0f;
    if (!slotVector(s, psi, o)) return 0;
    // Matches no route index from 0 up, so a later stepState2 renews the route order.
    waypoint_ = -1;
    MovementControl* m = movement();
    if (m == nullptr) return 1;
    const float d2 = s[0] * s[0] + s[1] * s[1];
    // Squared distances save the root: 100 is 10 m, and 10000 below is 100 m.
    if (d2 < 100.0f) {
        addStateBits(kAIAtFormationSlot);
        if (!stationary()) m->commandedHeading = leaderHeading();
        m->commandedSpeed = leaderSpeed();
        return 1;
    }
    clearStateBits(kAIAtFormationSlot);
    float h = stationary() ? std::atan2(s[0], s[1]) : interceptBearingOffset(routeSource_, o);
    int32_t level = 3;
    // Full level 3 serves a slot over 100 m off or ahead of the formation. A nearer slot behind it
    // gets level 1, and if reaching it would also mean turning 90 degrees or more, the unit takes
    // the leader's heading at level 0 instead of turning back. Example: formation and unit both
    // head 0 and the slot bears 170 degrees at 50 m, so level 0.
    if (!(d2 >= 10000.0f) && !(std::fabs(mathWrapAngle(h - psi)) < kHalfPi)) {
        level = 1;
        const float own = owner_ != nullptr ? owner_->heading : 0.0f;
        if (std::fabs(mathWrapAngle(h - own)) >= kHalfPi) {
            h = leaderHeading();
            level = 0;
        }
    }
    m->setSpeedLevel(level);
    m->commandedHeading = h;
    return 1;
}

int32_t VehicleAIClass::orderAttack(int32_t param) {
    if (GroundAIClass::orderAttack(param) == 0) return 0;
    MovementControl* m = movement();
    const float own = owner_ != nullptr ? owner_->heading : 0.0f;
    if (m == nullptr) return 1;
    if (target_ == nullptr || (target_->getObjectFlags() & objectModuleState().status.ground) == 0) {
        m->commandedHeading = own;
        m->setSpeedLevel(0);
        return 1;
    }
    const float beta = bearingToObject(target_);
    // A kLinkStationary unit keeps its heading while the target is within 90 degrees of its front;
    // other units turn to the target.
    const float h = stationary() && std::fabs(mathWrapAngle(beta - own)) <= kHalfPi ? own : beta;
    const GroundWeaponControl* w = links_ != nullptr ? links_->weapons : nullptr;
    const bool inRange = w != nullptr && w->inRange != 0;
    const bool reloading = w != nullptr && w->reloading != 0;
    if (!inRange) {
        m->setSpeedLevel(3);
        m->commandedHeading = h;
    } else if (!reloading) {
        m->setSpeedLevel(0);
        m->commandedHeading = h;
    } else {
        m->setSpeedLevel(1);
        // Each attack order given while reloading draws a side anew, 30 degrees left or right of
        // h.
        m->commandedHeading = chancePercent(50) ? h + kPi / 6.0f : h - kPi / 6.0f;
    }
    return 1;
}

void VehicleAIClass::stepState1() {
    if (order_ == kGroundOrderFollowLeader) stepState3();
}

void VehicleAIClass::stepState2() {
    if (groupPart_ != nullptr && groupPart_->getWaypoint() != waypoint_) orderFollowRoute(kNoObject);
}

void VehicleAIClass::stepState3() {
    if (routeSource_ == nullptr || routeSourcePart_ == nullptr) {
        clearStateBits(kAIAtFormationSlot);
        giveOrder(0, kNoObject);
        return;
    }
    if (stationary()) return;
    float s[2];
    float o[2];
    float psi = 0.0f;
    if (!slotVector(s, psi, o)) return;
    const bool inSlot = s[0] * s[0] + s[1] * s[1] < 100.0f;
    // A unit that reaches its slot between two decisions takes it up at once: left on the heading it
    // came in on, it would drive through the slot and out the far side before the next decision.
    if ((stateBits_ & kAIAtFormationSlot) == 0) {
        // Still approaching: the commands of orderFollowLeader stand.
        if (!inSlot) return;
        addStateBits(kAIAtFormationSlot);
    }
    const float h = leaderHeading();
    float v = leaderSpeed();
    // A unit that has drifted out with the bit still set gets the leader's plain speed, until
    // orderFollowLeader clears the bit and steers it back.
    if (inSlot) {
        const float own = owner_ != nullptr ? owner_->heading : 0.0f;
        const float c = std::cos(own);
        const float sn = std::sin(own);
        const float ahead = s[0] * sn + s[1] * c;
        // 5 percent per metre along the unit's own heading: a slot 4 m ahead gives 1.2 times the
        // leader's speed, 4 m behind 0.8. Within 10 m the factor stays between 0.5 and 1.5, and a
        // halted leader keeps v at 0.
        v = (1.0f + 0.05f * ahead) * v;
    }
    if (MovementControl* m = movement()) {
        m->commandedHeading = h;
        m->commandedSpeed = v;
    }
}
