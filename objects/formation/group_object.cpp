/*
 * Runs a group of objects as one object. Its update wakes the members when their time comes,
 * recounts them, copies position, heading and speed from the first one alive and passes that
 * position to the route. Handles sit in a slot array where kNoObject marks an empty slot;
 * setMember raises the alive count and update replaces it with a fresh one. Questions about
 * waypoints and targets go to the route, which may be absent, while range and score questions go
 * to the members. The slots must be allocated before members are set, and the formation services
 * filled before the first update.
 */
#include "objects/formation/group_object.h"

#include <cstring>

#include "objects/formation/formation_services.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/module_globals.h"
#include "support/strings.h"

// destroyObject runs onRelease first, which leaves route_ and members_ null, so neither is freed a
// second time here.
GroupObject::~GroupObject() {
    // A group destroyed without its release (never initialised) still gives its memory back.
    delete route_;
    route_ = nullptr;
    modFree(members_);
    members_ = nullptr;
    strFree(&name_);
}

// Each base has its own address inside the object, so the cast to the exact part type must come
// before the pointer is stored as void*; callers cast it back to that same type.
int GroupObject::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceGameObject: *out = static_cast<GameObject*>(this); break;
    case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); break;
    case kInterfaceMotionState: *out = static_cast<MotionState*>(this); break;
    case kInterfaceAIOrder: *out = static_cast<AIOrderPart*>(this); break;
    case kInterfaceFormation: *out = static_cast<GroupMembersPart*>(this); break;
    default: *out = nullptr; break;
    }
    return *out != nullptr ? 1 : 0;
}

// The old slots go first and slotCount_ stays 0 until the new array is filled, so a failed
// allocation leaves an empty group whose loops never touch the null array. A count of 0 or less
// succeeds with no slots.
int GroupObject::allocateSlots(int32_t count) {
    modFree(members_);
    members_ = nullptr;
    slotCount_ = 0;
    currentMember_ = -1;
    if (count <= 0) return 1;
    members_ = static_cast<ObjectHandle*>(modAlloc(sizeof(ObjectHandle) * static_cast<size_t>(count)));
    if (members_ == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!",
                 static_cast<int>(sizeof(ObjectHandle) * count));
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) members_[i] = kNoObject;
    slotCount_ = count;
    return 1;
}

void GroupObject::setName(const char* name) {
    strFree(&name_);
    name_ = strDuplicate(name != nullptr ? name : "");
}

// The range test comes before the slot is read, because members_ is null while slotCount_ is 0.
GameObject* GroupObject::memberObject(int32_t slot) {
    ObjInterface* obj = formationServices().obj;
    if (slot < 0 || slot >= slotCount_ || members_[slot] == kNoObject || obj == nullptr) return nullptr;
    return obj->objGetObject(members_[slot]);
}

// The asleep flag matters because a sleeping member may be inactive; without that test the recount
// would empty its slot for good.
bool GroupObject::memberAlive(GameObject* member) {
    return member != nullptr &&
           (member->isActive() || (member->getObjectFlags() & formationServices().asleep) != 0);
}

AIOrderPart* GroupObject::orderPartOf(GameObject* object) {
    void* part = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceAIOrder, &part);
    return static_cast<AIOrderPart*>(part);
}

// The event starts zeroed, so without a position its coordinates stay 0; with one, only x and y
// are filled.
void GroupObject::logEvent(int32_t kind, int32_t count, int32_t value, bool withPosition) {
    MsnInterface* msn = formationServices().msn;
    if (msn == nullptr) return;
    MissionEvent event{};
    event.kind = kind;
    event.count = count;
    event.object = objectId_;
    event.other = kNoObject;
    event.value = value;
    event.mergeFlag = 0;
    if (withPosition) {
        event.position[0] = position_[0];
        event.position[1] = position_[1];
    }
    msn->msnLogEvent(&event);
}

void GroupObject::update(float dt) {
    FormationServices& s = formationServices();
    // 1. Asleep until the mission time reaches the activation time (a negative one never does).
    if (activationTime_ < 0.0f || activationTime_ > s.missionTime) {
        // Only a change of state reaches setAwake, so the members' flags are not rewritten on each
        // waiting step. With an activation time of 120, a mission time of 119.9 still waits and
        // 120.0 wakes the group.
        if (awake_) setAwake(0);
        return;
    }
    // 2. Woken: every time the group wakes, the mission hears of it.
    if (!awake_) {
        setAwake(1);
        dbgPrint("Formation %s: awake at %.1f s", getName(), static_cast<double>(s.missionTime));
        logEvent(kMissionEventFormationActivated, 0, 0, false);
    }
    // 3. Nothing left to follow.
    if (aliveCount_ < 1) return;
    // 4. The recount: members that are gone leave their slots; the first alive one leads.
    int32_t alive = 0;
    ObjectFlags seen = 0;
    GameObject* lead = nullptr;
    for (int32_t i = 0; i < slotCount_; ++i) {
        if (members_[i] == kNoObject) continue;
        GameObject* member = memberObject(i);
        if (!memberAlive(member)) {
            // Later members keep their slot numbers, so indexOf stays the same for them while
            // rankOf drops by one.
            members_[i] = kNoObject;
            continue;
        }
        ++alive;
        const ObjectFlags flags = member->getObjectFlags();
        if (flags & s.detected) seen |= s.detected;
        // An identified member also counts as detected, even when its own detected bit is not set.
        if (flags & s.identified) seen |= s.detected | s.identified;
        // If slot 0 is lost and slots 1 and 2 are alive, the count is 2 and slot 1 leads.
        if (lead == nullptr) lead = member;
    }
    aliveCount_ = alive;
    // 5. The whole group lost.
    if (lead == nullptr) {
        if (route_ != nullptr) route_->clearTargets();
        aliveCount_ = 0;
        return;
    }
    // 6. The group is where its lead is.
    void* part = nullptr;
    lead->getInterface(kInterfaceMotionState, &part);
    if (auto* motion = static_cast<MotionState*>(part)) {
        // Starting from the group's own position keeps it unchanged if the lead's getPosition
        // writes nothing.
        DVec3 p{position_[0], position_[1], position_[2]};
        motion->getPosition(&p);
        position_[0] = p.x;
        position_[1] = p.y;
        position_[2] = p.z;
    }
    // Cleared so that a lead which leaves the output untouched cannot have its motion pointer
    // taken for an ObjectInfo.
    part = nullptr;
    lead->getInterface(kInterfaceObjectInfo, &part);
    if (auto* info = static_cast<ObjectInfo*>(part)) {
        heading_ = info->getHeading();
        speed_ = info->getForwardSpeed();
    }
    // Bits are only added here: a group once detected stays so after its members lose the flag,
    // until setObjectFlags changes it.
    objectFlags_ |= seen;
    // 7. A waypoint passed (not the last one, which finishes the route).
    if (route_ != nullptr && route_->update(position_, dt)) {
        // The route has already moved on, so the waypoint passed is the one before the current.
        // Going from index 2 to 3 logs value 2, while the text counts from one and prints 3.
        const int32_t passed = route_->getCurrentWaypoint() - 1;
        dbgPrint("Formation %s: waypoint %d passed at %.0f %.0f, %.0f m", getName(), passed + 1, position_[0],
                 position_[1], position_[2]);
        logEvent(kMissionEventWaypointReached, 1, passed, true);
    }
}

void GroupObject::setAwake(int32_t flag) {
    const FormationServices& s = formationServices();
    for (int32_t i = 0; i < slotCount_; ++i) {
        GameObject* member = memberObject(i);
        if (member == nullptr) continue;
        const ObjectFlags flags = member->getObjectFlags();
        // The other bits are kept. If AWAKE were 4 and ASLEEP 8, flags of 9 would become 5 on
        // waking and 9 again on going to sleep.
        member->setObjectFlags(flag ? (flags & ~s.asleep) | s.awake : (flags | s.asleep) & ~s.awake);
    }
    awake_ = flag;
}

// Stricter than memberAlive: a member that is asleep and inactive counts as alive but gets no
// command.
int32_t GroupObject::commandMember(int32_t slot, int32_t command, int32_t a, void* value) {
    GameObject* member = memberObject(slot);
    if (member == nullptr || !member->isActive()) return 0;
    AIOrderPart* order = orderPartOf(member);
    return order != nullptr ? order->executeCommand(command, a, value) : 0;
}

int32_t GroupObject::commandOthers(int32_t command, ObjectHandle excluded, void* value) {
    int32_t result = 0;
    for (int32_t i = 0; i < slotCount_; ++i) {
        if (members_[i] == kNoObject || members_[i] == excluded) continue;
        // The excluded handle is also handed to each member as the command's second argument. The
        // call runs whatever the result so far, so an early success does not stop later members
        // from being commanded.
        result |= commandMember(i, command, excluded, value);
    }
    return result;
}

// slotCount_ drops to 0 together with the array, so later slot loops do nothing, and clearing
// active_ makes isRemovable answer 1.
void GroupObject::onRelease() {
    if (route_ != nullptr) {
        route_->clearTargets();
        delete route_;
        route_ = nullptr;
    }
    modFree(members_);
    members_ = nullptr;
    currentMember_ = -1;
    slotCount_ = 0;
    strFree(&name_);
    active_ = 0;
}

void GroupObject::getTypeRecord(void** out) {
    if (out != nullptr) *out = nullptr;
}

void GroupObject::getPosition(DVec3* out) {
    if (out != nullptr) *out = DVec3{position_[0], position_[1], position_[2]};
}

// The value lasts until the next update that finds a lead with a motion part, which overwrites it.
void GroupObject::setPosition(const DVec3* position) {
    if (position == nullptr) return;
    position_[0] = position->x;
    position_[1] = position->y;
    position_[2] = position->z;
}

int32_t GroupObject::changeTarget(ObjectHandle target) {
    return route_ != nullptr ? route_->setFirstTarget(target) : 0;
}
int32_t GroupObject::offerThreat(ObjectHandle other) {
    return route_ != nullptr ? route_->setSecondTarget(other) : 0;
}
ObjectHandle GroupObject::getTargetID() { return route_ != nullptr ? route_->firstTargetId() : kNoObject; }
ObjectHandle GroupObject::getSecondTargetID() {
    return route_ != nullptr ? route_->secondTargetId() : kNoObject;
}
void GroupObject::setWaypoint(int32_t index) {
    if (route_ != nullptr) route_->setCurrentWaypoint(index);
}
int32_t GroupObject::isWaypointReached(int32_t index, const double position[3]) {
    return route_ != nullptr ? route_->isWaypointReached(index, position) : 0;
}
int32_t GroupObject::getWaypointPosition(int32_t index, double out[3]) {
    return route_ != nullptr ? route_->getWaypointPosition(index, out) : 0;
}
int32_t GroupObject::getWaypointRecord(int32_t index, void** out) {
    if (route_ == nullptr) return -1;
    MissionWaypoint* waypoint = nullptr;
    // The route fills a typed pointer that is then stored through the void** output; when the
    // answer is -1 the caller's output stays untouched.
    const int32_t kind = route_->getWaypoint(index, out != nullptr ? &waypoint : nullptr);
    if (out != nullptr && kind != -1) *out = waypoint;
    return kind;
}
float GroupObject::groupFloatB(int32_t index) {
    return route_ != nullptr ? route_->getArrivalTime(index) : 0.0f;
}
int32_t GroupObject::getCurrentWaypointPosition(double out[3]) {
    return route_ != nullptr ? route_->getWaypointPosition(route_->getCurrentWaypoint(), out) : 0;
}
// Without a route the answer is 0, but a route whose current index is out of range gives -1.
int32_t GroupObject::getCurrentWaypointRecord(void** out) {
    return route_ != nullptr ? getWaypointRecord(route_->getCurrentWaypoint(), out) : 0;
}
float GroupObject::groupFloatD() {
    return route_ != nullptr ? route_->getArrivalTime(route_->getCurrentWaypoint()) : 0.0f;
}

// Members are asked whether active or not, unlike in commandMember; an answer below 0 loses to the
// starting value.
float GroupObject::getMaximumRange() {
    float best = 0.0f;
    for (int32_t i = 0; i < slotCount_; ++i)
        if (AIOrderPart* order = orderPartOf(memberObject(i))) best = mathMax(order->getMaximumRange(), best);
    return best;
}

float GroupObject::getSecondMaximum() {
    float best = 0.0f;
    for (int32_t i = 0; i < slotCount_; ++i)
        if (AIOrderPart* order = orderPartOf(memberObject(i)))
            best = mathMax(order->getSecondMaximum(), best);
    return best;
}

// Member scores of -5, 30 and 12 give 30; if none is above 0 the answer is 0.
int32_t GroupObject::scoreTargetByID(ObjectHandle id) {
    if (id == kNoObject) return 0;
    int32_t best = 0;
    for (int32_t i = 0; i < slotCount_; ++i)
        if (AIOrderPart* order = orderPartOf(memberObject(i))) {
            const int32_t score = order->scoreTargetByID(id);
            if (score > best) best = score;
        }
    return best;
}

int32_t GroupObject::scoreThreatByID(ObjectHandle id) {
    if (id == kNoObject) return 0;
    int32_t best = 0;
    for (int32_t i = 0; i < slotCount_; ++i)
        if (AIOrderPart* order = orderPartOf(memberObject(i))) {
            const int32_t score = order->scoreThreatByID(id);
            if (score > best) best = score;
        }
    return best;
}

// The result is a size in bytes, not a count. Empty slots are copied too, so the buffer must hold
// getSlotCount() handles.
int32_t GroupObject::copyMembers(int32_t* out) {
    if (out == nullptr) return 0;
    if (slotCount_ > 0) std::memcpy(out, members_, sizeof(ObjectHandle) * static_cast<size_t>(slotCount_));
    return slotCount_ * static_cast<int32_t>(sizeof(ObjectHandle));
}

ObjectHandle GroupObject::getMember(int32_t slot) {
    return slot >= 0 && slot < slotCount_ ? members_[slot] : kNoObject;
}

// Takes the first filled slot without asking whether that member is alive, so between updates it
// can name one that the next recount removes.
ObjectHandle GroupObject::getLead(int32_t a) {
    if (a != -1) return kNoObject;
    for (int32_t i = 0; i < slotCount_; ++i)
        if (members_[i] != kNoObject) return members_[i];
    return kNoObject;
}

ObjectHandle GroupObject::setMember(int32_t slot, ObjectHandle handle) {
    if (slot < 0 || slot >= slotCount_) return kNoObject;
    const ObjectHandle previous = members_[slot];
    // update returns early while the count is below 1, so filling an empty slot must raise it for
    // the first recount to happen. Replacing a handle leaves it as it is, and clearing one is only
    // noticed at the recount.
    if (previous == kNoObject && handle != kNoObject) ++aliveCount_;
    members_[slot] = handle;
    return previous;
}

int32_t GroupObject::indexOf(ObjectHandle handle) {
    // Without this test kNoObject would match the first empty slot.
    if (handle == kNoObject) return -1;
    for (int32_t i = 0; i < slotCount_; ++i)
        if (members_[i] == handle) return i;
    return -1;
}

// Counts the filled slots ahead of the member: with slots empty, A, empty, B, the handle B has
// index 3 and rank 1.
int32_t GroupObject::rankOf(ObjectHandle handle) {
    const int32_t slot = indexOf(handle);
    if (slot < 0) return -1;
    int32_t rank = 0;
    for (int32_t i = 0; i < slot; ++i)
        if (members_[i] != kNoObject) ++rank;
    return rank;
}

void GroupObject::setGroupActive(int32_t flag) {
    setAwake(flag);
    // The time has to follow the flag or the next update would undo it: with an activation time of
    // 300, a group woken at 100 would be put back to sleep. 0 is due at once, and -1 never is.
    activationTime_ = flag ? 0.0f : -1.0f;
}
