/*
 * Turns a ground mission record into a live group: it creates the members through mission control,
 * links each to a leader and lays the route they follow. Everything happens in one pass of
 * initFromRecord(), which sets the group active only as its last state change, so an early return
 * leaves it inactive. The pass writes into the record's unit entries before handing them to
 * mission control. Afterwards the group answers queries about its order from the route and lets
 * commands move its activation time.
 */
#include "objects/Convoygroup/land_formation.h"

#include <cstdio>

#include "objects/formation/formation_services.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/strings.h"

namespace {

// The ground routes' kind outside the route: DEFEND_POSITION.
constexpr int32_t kGroundDefaultKind = 5;

// Gives null both for a missing object and for one that offers no AI order part, so callers need a
// single check.
AIOrderPart* orderPart(GameObject* object) {
    void* part = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceAIOrder, &part);
    return static_cast<AIOrderPart*>(part);
}

// A leader and the formation offset it stands at.
struct Lead {
    ObjectHandle handle = kNoObject;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    void take(ObjectHandle h, const float o[3]) {
        handle = h;
        for (int k = 0; k < 3; ++k) offset[k] = o[k];
    }
};

}  // namespace

int LandFormation::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    if (kind == kInterfaceObject) {
        *out = this;
        return 1;
    }
    if (kind == kInterfaceObjectType) {
        *out = typeObject_;
        return *out != nullptr ? 1 : 0;
    }
    return GroupObject::getInterface(kind, out);
}

int32_t LandFormation::getOrder(int32_t*) {
    // A group that has no route yet, or a route without waypoints, answers the same as one that
    // has finished its route.
    if (route_ != nullptr && route_->getWaypointCount() > 0 && !route_->isFinished()) return 1;
    return 5;
}

int32_t LandFormation::executeCommand(int32_t code, int32_t, void* value) {
    if ((code != 0 && code != 1) || value == nullptr) return 0;
    // The value must point to a float. With an activation time of 100, code 1 and a value of 20
    // make it 120, while code 0 and the same value make it 20.
    const float t = *static_cast<const float*>(value);
    activationTime_ = code == 0 ? t : activationTime_ + t;
    return 1;
}

void LandFormation::initFromRecord(GroundMissionRecord* record) {
    record_ = record;
    if (record == nullptr) return;
    // 1. A group without members stays inactive.
    if (record->size < 1) {
        dbgPrint("Convoygroup: the group %s has no units: not created", record->name);
        return;
    }
    int32_t size = record->size;
    if (size > kGroupMaxMembers) {
        dbgPrint("Convoygroup: the group %s asks for %d units: %d made at most", record->name, size,
                 kGroupMaxMembers);
        size = kGroupMaxMembers;
    }
    // 2. Counts, name, the kind of member, the slots.
    FormationServices& s = formationServices();
    aliveCount_ = size;
    setName(record->name);
    // Static means that neither flag is set. When both are set, the naval flag decides and ships
    // are made.
    static_ = (record->flags & (kGroupMobileObjects | kGroupNavalUnits)) == 0 ? 1 : 0;
    const int32_t memberType = static_                              ? types_.staticType
                               : (record->flags & kGroupNavalUnits) ? types_.shipType
                                                                    : types_.vehicleType;
    if (!allocateSlots(size)) {
        aliveCount_ = 0;
        return;
    }
    // 3. The members.
    const bool slotted = record->formationType >= 0 && size >= 2 && s.msn != nullptr;
    // -1 means that no unit or section has been opened yet, which is how the first one is told
    // from a new one below.
    int32_t unit = -1;
    int32_t section = -1;
    int32_t position = 1;
    Lead groupLead;
    Lead unitLead;
    Lead sectionLead;
    int32_t made = 0;
    for (int32_t b = 0; b < size; ++b) {
        GroundObjectRecord& u = record->objects[b];
        // An unused entry is passed over but still uses up its index, so the members after it keep
        // their own formation slots.
        if (u.groundType == -1) continue;
        // 3.1 The group's side; the unit may be targeted.
        objectFlags_ = u.head.flags;
        // Added only after the group has taken its flags from the entry, so this bit does not
        // reach the group through that copy.
        u.head.flags |= s.targetable;
        // 3.2 The name by unit, section and position.
        bool newUnit = b > 0;
        bool newSection = false;
        // Without slots all members share the group's name, and each member after entry 0 counts
        // as a new unit, which makes it follow the group's lead directly.
        if (!slotted) {
            strCopy(u.head.name, record->name, sizeof u.head.name);
        } else {
            const FormationSlot* slot = s.msn->msnGetFormationSlot(record->formationType, b);
            // A missing slot keeps the member in the current unit and section, or in the first
            // ones if none is open.
            const int32_t level0 = slot != nullptr ? slot->levelPosition[0] : (unit < 0 ? 0 : unit);
            const int32_t level1 = slot != nullptr ? slot->levelPosition[1] : (section < 0 ? 0 : section);
            newUnit = false;
            // Slots with levels (0,0), (0,0), (0,1), (1,0) yield 1-1-1, 1-1-2, 1-2-1 and 2-1-1.
            // The counters step by one and are compared with the slot's levels, so the levels must
            // rise without gaps.
            if (level0 != unit) {
                newUnit = unit >= 0;
                ++unit;
                // Makes the section test below open section 0 of the new unit and restart the
                // position at 1, without reporting a new section.
                section = -1;
            }
            if (level1 != section) {
                newSection = section >= 0;
                ++section;
                position = 1;
            }
            char name[sizeof u.head.name];
            std::snprintf(name, sizeof name, "%s %d-%d-%d", record->name, unit + 1, section + 1, position);
            strCopy(u.head.name, name, sizeof u.head.name);
            ++position;
        }
        // 3.3 The crew and the formation, for the unit.
        u.crew = record->crew[b];
        // Crew and formation must be in the entry before the create call, which is given its
        // address.
        u.formation = this;
        // 3.4 The unit.
        const ObjectHandle handle =
            s.msn != nullptr ? s.msn->msnCreateObject(memberType, types_.group, &u) : kNoObject;
        members_[b] = handle;
        if (handle == kNoObject) continue;
        ++made;
        // 3.5 Its leader and its offset from it.
        float o[3] = {0.0f, 0.0f, 0.0f};
        if (s.msn != nullptr && record->formationType >= 0)
            s.msn->msnGetFormationPosition(record->formationType, b, record->formationChoices, o);
        const Lead* leader = nullptr;
        // The first member actually made takes all three roles and gets no leader; entries that
        // were skipped or failed do not count.
        if (groupLead.handle == kNoObject) {
            groupLead.take(handle, o);
            unitLead.take(handle, o);
            sectionLead.take(handle, o);
        } else if (newUnit) {
            leader = &groupLead;
        } else if (newSection) {
            leader = &unitLead;
        } else {
            leader = &sectionLead;
        }
        if (leader != nullptr) {
            // Formation offsets are relative to the group, but a follower needs its offset from
            // its own leader: a leader at (0, -30, 0) and a member at (0, -60, 0) give (0, -30,
            // 0).
            const float relative[3] = {o[0] - leader->offset[0], o[1] - leader->offset[1],
                                       o[2] - leader->offset[2]};
            if (AIOrderPart* order = orderPart(s.obj != nullptr ? s.obj->objGetObject(handle) : nullptr)) {
                order->setWaypointSource(leader->handle);
                order->setVector(relative);
            }
            // The first member of a unit also leads that unit's first section. The group's lead
            // never changes after it is set.
            if (newUnit) {
                unitLead.take(handle, o);
                sectionLead.take(handle, o);
            } else if (newSection) {
                sectionLead.take(handle, o);
            }
        }
    }
    // 4. The route over the record's own waypoints.
    route_ = new FormationRoute(kGroundDefaultKind);
    if (route_ != nullptr) {
        // Held between 0 and kMissionWaypoints, so a bad count in the record cannot make the route
        // take more points than that limit.
        const int32_t count = record->waypointCount < 0                   ? 0
                              : record->waypointCount > kMissionWaypoints ? kMissionWaypoints
                                                                          : record->waypointCount;
        route_->setRoute(count, record->waypoints);
        route_->setDesiredHeading(record->heading);
    }
    // 5. Where the group starts, asleep until its start time.
    position_[0] = record->position[0];
    position_[1] = record->position[1];
    position_[2] = record->position[2];
    heading_ = record->heading;
    activationTime_ = record->startTime;
    setAwake(0);
    // Set last, once members, route and start are in place.
    active_ = 1;
    dbgPrint("Convoygroup: formation %s with %d of %d units", record->name, made, size);
}
