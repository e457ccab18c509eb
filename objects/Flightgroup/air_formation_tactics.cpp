// The flight's tactics: splitting an enemy flight among the elements, whether a member may attack a
// target, which ground target (an air defence first) a member should go for, whether a target is
// already taken by another member, and the spacing orders of the elements and of the whole flight.
#include <cmath>
#include <initializer_list>

#include "objects/Flightgroup/air_formation.h"
#include "objects/formation/formation_services.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"

namespace {

// Mission kinds the tactics tell apart.
constexpr int16_t kMissionEscort = 3;
constexpr int16_t kMissionCas = 5;
constexpr int16_t kMissionSead = 6;
constexpr int16_t kMissionArmedRecon = 7;
constexpr int16_t kMissionFac = 10;

// Ground-target kinds: the radars (early warning and missile guidance), and the launchers and guns.
constexpr int32_t kRadarKinds = 0x1800;
constexpr int32_t kLauncherKinds = 0x6000;

// A member at least this busy (its state code) is not free for new tasks.
constexpr int32_t kBusyState = 4;

// Areas farther than 100 km are never searched; radars alone between 50 and 100 km (25 km for the
// areas that are neither the objective nor the nearest).
constexpr double kAreaReach2 = 1e10;
constexpr double kObjectiveFullReach2 = 2.5e9;
constexpr double kOtherFullReach2 = 6.25e8;

// Concept of the radio answer to a spacing order.
constexpr int32_t kSpacingAnswer = 77;

GameObject* objectOf(ObjectHandle handle) {
    ObjInterface* obj = formationServices().obj;
    return obj != nullptr && handle != kNoObject ? obj->objGetObject(handle) : nullptr;
}

bool isActiveObject(GameObject* object) { return object != nullptr && object->isActive() != 0; }

// The object's position; false when it has no motion state.
bool positionOf(GameObject* object, double out[3]) {
    auto* motion = partOf<MotionState>(object, kInterfaceMotionState);
    if (motion == nullptr) return false;
    DVec3 p{};
    motion->getPosition(&p);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return true;
}

// The enemy flight entries and which of them are taken.
struct EnemyList {
    ObjectHandle entries[32];
    bool taken[32];
    int32_t count = 0;

    int32_t nextUntaken(int32_t from) const {
        for (int32_t i = from; i < count; ++i)
            if (!taken[i]) return i;
        return -1;
    }
};

}  // namespace

// 25. The member asks the flight to split the enemy flight of *target among its elements.
int32_t AirFormation::assignTargets(ObjectHandle member, int32_t* target) {
    // 1.
    sharedTarget_ = kNoObject;
    int32_t claimed = 0;
    if (record_ == nullptr || members_ == nullptr) return 0;
    // 2. The slots this member answers for.
    const int32_t d = indexOf(member);
    if (d < 0) return 0;
    int32_t first = 1;
    int32_t end = slotCount_;
    const bool wholeFlight = d == 0;
    if (!wholeFlight) {
        int32_t e = 0;
        if (d % elementSize_ == 0)
            e = elementSize_;
        else if (d % sectionSize_ == 0)
            e = sectionSize_;
        else
            return 0;
        first = d + 1;
        end = d + e + 1 < slotCount_ ? d + e + 1 : slotCount_;
    }
    // 3. The enemy flight.
    if (target == nullptr || *target == kNoObject) return 0;
    auto* enemyOrders = partOf<AIOrderPart>(objectOf(*target), kInterfaceAIOrder);
    if (enemyOrders == nullptr) return 0;
    const ObjectHandle enemyFlight = enemyOrders->executeCommand(54, kNoObject, nullptr);
    auto* enemyMembers = partOf<GroupMembersPart>(objectOf(enemyFlight), kInterfaceFormation);
    if (enemyMembers == nullptr) return 0;
    EnemyList enemy;
    int32_t alive = enemyMembers->getAliveCount();
    if (alive > 32) alive = 32;
    for (int32_t i = 0; i < alive; ++i) {
        enemy.entries[i] = enemyMembers->getMember(i);
        enemy.taken[i] = false;
    }
    enemy.count = alive < 0 ? 0 : alive;
    // 4. The targets the other free members already fly against.
    for (int32_t slot = 0; slot < slotCount_; ++slot) {
        if (members_[slot] == member || !memberActive(slot)) continue;
        AIOrderPart* orders = orderPartOf(memberObject(slot));
        if (orders == nullptr || orders->getOrder(nullptr) >= kBusyState) continue;
        const ObjectHandle t = orders->getTargetID();
        if (t == kNoObject) continue;
        for (int32_t i = 0; i < enemy.count; ++i)
            if (enemy.entries[i] == t) {
                enemy.taken[i] = true;
                break;
            }
    }
    // 5. The asked target is claimed when it was still free.
    for (int32_t i = 0; i < enemy.count; ++i)
        if (!enemy.taken[i] && enemy.entries[i] == *target) {
            enemy.taken[i] = true;
            claimed = 1;
        }
    // 6. Whether the enemy flight is the flight's own objective.
    bool ownObjective = false;
    if (record_->missionType >= 0 && record_->missionType <= 2)
        ownObjective = enemyMembers->getFlightIndex() == record_->objectiveId;
    else if (record_->missionType == kMissionEscort)
        ownObjective = true;
    // 7.
    int32_t j = enemy.nextUntaken(0);
    if (j >= 0) {
        int32_t given = 0;
        ObjectHandle sectionLeader = member;
        // 8. Against another flight than the objective only a whole element goes, and only when the
        // flight is big enough to spare one.
        if (!ownObjective) {
            first = end = 0;
            if (wholeFlight && claimed == 0 && aliveCount_ > 2 * elementSize_) {
                for (int32_t slot = slotCount_ - 1; slot >= 1; --slot) {
                    if (slot % elementSize_ != 0 || !memberActive(slot)) continue;
                    AIOrderPart* orders = orderPartOf(memberObject(slot));
                    if (orders == nullptr || orders->getOrder(nullptr) >= kBusyState ||
                        orders->getTargetID() != kNoObject)
                        continue;
                    if (orders->executeCommand(56, kNoObject, target) != 0) {
                        enemy.taken[j] = true;
                        given = 1;
                        j = enemy.nextUntaken(j + 1);
                        if (j >= 0) given = 0;
                        sectionLeader = members_[slot];
                        first = slot + 1;
                        end = slot + elementSize_ < slotCount_ ? slot + elementSize_ : slotCount_;
                    }
                    break;
                }
            }
        }
        // 9. The free members of the range: section leaders take the next free entry, the others
        // stay with their section leader.
        for (int32_t slot = first; slot < end; ++slot) {
            if (slot % sectionSize_ == 0) sectionLeader = kNoObject;
            if (!memberActive(slot)) continue;
            AIOrderPart* orders = orderPartOf(memberObject(slot));
            if (orders == nullptr || orders->getOrder(nullptr) >= kBusyState) continue;
            const ObjectHandle t = orders->getTargetID();
            if (sectionLeader == kNoObject) {
                sectionLeader = members_[slot];
                if (t == kNoObject && given == 0 && j >= 0) {
                    ObjectHandle entry = enemy.entries[j];
                    if (orders->executeCommand(56, kNoObject, &entry) != 0) {
                        enemy.taken[j] = true;
                        given = 1;
                        j = enemy.nextUntaken(j + 1);
                        if (j >= 0) given = 0;
                    }
                }
            } else if (t == kNoObject) {
                orders->executeCommand(38, sectionLeader, nullptr);
            }
        }
    }
    // 10.
    if (claimed != 0) return 1;
    if (ownObjective) sharedTarget_ = *target;
    return 0;
}

// 26. Whether the member may take the target: not while the flight's objective is pending and the
// target is not one of the mission's, and not when another member has it.
int32_t AirFormation::mayAttackTarget(ObjectHandle member, int32_t* target) {
    if (target == nullptr || *target == kNoObject) return 0;
    FormationServices& s = formationServices();
    if (record_ != nullptr && s.msn != nullptr && objectivePending() &&
        s.msn->msnIsMissionTarget(*target, record_->flightIndex) == 0)
        return 0;
    return isTargetFree(member, *target);
}

// 30. Whether no member other than the asking one has the target.
int32_t AirFormation::isTargetFree(ObjectHandle member, ObjectHandle target) {
    if (members_ == nullptr) return 1;
    for (int32_t slot = 0; slot < slotCount_; ++slot) {
        if (members_[slot] == member) continue;
        AIOrderPart* orders = orderPartOf(memberObject(slot));
        if (orders != nullptr && orders->getTargetID() == target) return 0;
    }
    return 1;
}

// 31. The nearest free radar of the area that still works; without one, and unless radars only are
// wanted, the nearest launcher or gun.
ObjectHandle AirFormation::findAreaDefenceTarget(int32_t area, ObjectHandle member, int32_t radarsOnly) {
    MsnInterface* msn = formationServices().msn;
    double p[3];
    if (msn == nullptr || !positionOf(objectOf(member), p)) return kNoObject;
    for (const int32_t kinds : {kRadarKinds, kLauncherKinds}) {
        if (kinds == kLauncherKinds && radarsOnly != 0) break;
        ObjectHandle best = kNoObject;
        double bestD2 = 0.0;
        const int32_t count = msn->msnCountAreaTargets(area, kinds);
        for (int32_t n = 0; n < count; ++n) {
            const ObjectHandle id = msn->msnGetAreaTarget(area, kinds, n);
            GameObject* object = objectOf(id);
            double q[3];
            if (!isActiveObject(object) || !positionOf(object, q)) continue;
            const double d2 =
                (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
            if (best != kNoObject && d2 >= bestD2) continue;
            if (isTargetFree(member, id) == 0) continue;
            best = id;
            bestD2 = d2;
        }
        if (best != kNoObject) return best;
    }
    return kNoObject;
}

// 27. The ground target the member should attack next: the objective flight's first free unit for
// close support and armed reconnaissance, otherwise the air defences of the objective area, of the
// nearest hostile area and of the others within reach.
ObjectHandle AirFormation::findGroundTarget(ObjectHandle member) {
    FormationServices& s = formationServices();
    if (member == kNoObject || record_ == nullptr || s.msn == nullptr || record_->missionType == kMissionFac)
        return kNoObject;
    MsnInterface* msn = s.msn;
    // 1.
    if (record_->missionType == kMissionCas || record_->missionType == kMissionArmedRecon) {
        void* block = nullptr;
        msn->msnGetMissionStatus(&block);
        auto* status = static_cast<MissionStatus*>(block);
        FlightRecord* flight = status != nullptr
                                   ? status->flights.record(status->firstGroundFlight + record_->objectiveId)
                                   : nullptr;
        auto* units = flight != nullptr
                          ? partOf<GroupMembersPart>(objectOf(flight->formation), kInterfaceFormation)
                          : nullptr;
        if (units != nullptr) {
            const int32_t alive = units->getAliveCount();
            for (int32_t i = 0; i < alive && i < 32; ++i) {
                const ObjectHandle id = units->getMember(i);
                if (isActiveObject(objectOf(id)) && isTargetFree(member, id) != 0) return id;
            }
        }
    }
    // 2. The objective area while the objective is pending and the area hostile.
    double p[3];
    if (!positionOf(objectOf(member), p)) return kNoObject;
    auto distance2 = [&](int32_t area, double* out) {
        double q[3];
        if (area < 0 || msn->msnGetTargetAreaPosition(area, q) == 0) return false;
        *out = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]);
        return true;
    };
    const bool sead = record_->missionType == kMissionSead;
    const int32_t objectiveArea = record_->targetArea;
    int32_t examined = -1;
    double d2 = 0.0;
    if (objectivePending() && objectiveArea >= 0 &&
        msn->msnCompareAlignments(msn->msnGetTargetAreaAlignment(objectiveArea), record_->alignment) == 0) {
        examined = objectiveArea;
        if (distance2(objectiveArea, &d2) && d2 < kAreaReach2) {
            const ObjectHandle id =
                findAreaDefenceTarget(objectiveArea, member, !(sead || d2 < kObjectiveFullReach2) ? 1 : 0);
            if (id != kNoObject) return id;
        }
    }
    // 3. The nearest hostile area.
    const int32_t hostile = msn->msnGetOpposingAlignment(record_->alignment);
    const int32_t nearest = msn->msnFindNearestTargetArea(p, hostile);
    if (nearest >= 0 && nearest != examined && distance2(nearest, &d2) && d2 < kAreaReach2) {
        const ObjectHandle id =
            findAreaDefenceTarget(nearest, member, !(sead || d2 < kObjectiveFullReach2) ? 1 : 0);
        if (id != kNoObject) return id;
    }
    // 4. Every other hostile area within reach.
    const int32_t areas = msn->msnGetTargetAreaCount();
    for (int32_t i = 0; i < areas; ++i) {
        if (i == nearest || i == examined) continue;
        if (msn->msnCompareAlignments(msn->msnGetTargetAreaAlignment(i), record_->alignment) != 0) continue;
        if (!distance2(i, &d2) || d2 >= kAreaReach2) continue;
        const ObjectHandle id = findAreaDefenceTarget(i, member, d2 >= kOtherFullReach2 ? 1 : 0);
        if (id != kNoObject) return id;
    }
    return kNoObject;
}

// 28. The element's members take the formation set `*set` (from 1) at the second level; the
// element answers on the radio: every member after the player when the player flies in it, else its
// first member once.
int32_t AirFormation::setElementSpacing(int32_t element, int16_t* set) {
    FormationServices& s = formationServices();
    if (set == nullptr || record_ == nullptr || members_ == nullptr || element < 0) return 0;
    const int32_t first = element * elementSize_;
    const int32_t end = first + elementSize_ < slotCount_ ? first + elementSize_ : slotCount_;
    record_->formationChoices[1] = static_cast<int16_t>(*set - 1);
    const ObjectHandle player = s.msn != nullptr ? s.msn->msnGetPlayerObject() : kNoObject;
    int32_t found = 0;
    bool playerSeen = false;
    ObjectHandle speaker = kNoObject;
    for (int32_t slot = first; slot < end; ++slot) {
        AIOrderPart* orders = orderPartOf(memberObject(slot));
        if (orders == nullptr) continue;
        found = 1;
        const ObjectHandle handle = members_[slot];
        const bool isPlayer = handle == player;
        if (!playerSeen && !isPlayer && speaker == kNoObject) speaker = handle;
        if (slot != first) {
            float o[3] = {0.0f, 0.0f, 0.0f};
            if (s.msn != nullptr)
                s.msn->msnGetFormationPosition(record_->formationType, slot, record_->formationChoices, o);
            orders->setVector(o);
            if (playerSeen && s.msn != nullptr)
                s.msn->msnSendRadioMessage(handle, kNoObject, kSpacingAnswer, nullptr);
        }
        if (isPlayer) playerSeen = true;
    }
    if (!playerSeen && speaker != kNoObject && s.msn != nullptr)
        s.msn->msnSendRadioMessage(speaker, kNoObject, kSpacingAnswer, nullptr);
    return found;
}

// 29. The element leads take the formation set `*set` (from 1) at the first level; the player
// answers when it leads one of them.
int32_t AirFormation::setFlightSpacing(int16_t* set) {
    FormationServices& s = formationServices();
    if (set == nullptr || record_ == nullptr || members_ == nullptr) return 0;
    const int32_t elements = (slotCount_ + elementSize_ - 1) / elementSize_;
    record_->formationChoices[0] = static_cast<int16_t>(*set - 1);
    const ObjectHandle player = s.msn != nullptr ? s.msn->msnGetPlayerObject() : kNoObject;
    bool anyLead = false;
    bool playerLeads = false;
    for (int32_t e = 1; e < elements; ++e) {
        const int32_t slot = e * elementSize_;
        if (slot >= slotCount_) break;
        AIOrderPart* orders = orderPartOf(memberObject(slot));
        if (orders == nullptr) continue;
        float o[3] = {0.0f, 0.0f, 0.0f};
        if (s.msn != nullptr)
            s.msn->msnGetFormationPosition(record_->formationType, slot, record_->formationChoices, o);
        orders->setVector(o);
        anyLead = true;
        if (members_[slot] == player && player != kNoObject) playerLeads = true;
    }
    if (anyLead && playerLeads && s.msn != nullptr)
        s.msn->msnSendRadioMessage(player, kNoObject, kSpacingAnswer, nullptr);
    return 1;
}

// Whether the flight's own objective is still open (its flight record's status 0).
bool AirFormation::objectivePending() {
    MsnInterface* msn = formationServices().msn;
    if (record_ == nullptr || msn == nullptr) return false;
    void* block = nullptr;
    msn->msnGetMissionStatus(&block);
    auto* status = static_cast<MissionStatus*>(block);
    if (status == nullptr) return false;
    FlightRecord* flight = status->flights.record(record_->flightIndex);
    return flight != nullptr && flight->status == 0;
}
