// The player's target keys: the nearest or next aircraft of a side, the mission target and the
// ground objects in turn, and the object in the middle of the view. The searches go through the
// object manager with a module-wide filter record; every key resets the AI's shared search timer.
#include <cmath>
#include <initializer_list>

#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/enemy_search.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/input_object.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/vmg.h"
#include "support/interfaces/wld.h"

namespace {

// The filter record of the key searches.
struct KeySearch {
    double ownPosition[3] = {0.0, 0.0, 0.0};
    ObjectHandle ownId = kNoObject;
    ObjectFlags wanted = 0;
    int32_t strict = 0;
    int32_t skipDamage = 0;
};

KeySearch keySearch;

double distanceSquared(const double a[3], const double b[3]) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The candidate test of the key searches: the wanted side, in detection range, not wrecked, and
// in sight of the own position. With targeting at 0 the side alone decides; at 2 or more a strict
// search also needs the candidate within its identification range.
int keySearchFilter(GameObject* candidate, intptr_t) {
    if (candidate == nullptr || candidate->getObjectID() == keySearch.ownId) return 0;
    const ObjectFlags m = candidate->getObjectFlags() & keySearch.wanted;
    const int32_t targeting = aircraftModule().options.targeting;
    if (targeting == 0) return m != 0 ? 1 : 0;
    if (keySearch.strict != 0 && m == 0) return 0;
    auto* sensor = partOf<SensorTargetPart>(candidate, kInterfaceSensorTarget);
    if (sensor == nullptr) return 0;
    double position[3];
    sensor->getTargetPosition(position);
    const double d2 = distanceSquared(position, keySearch.ownPosition);
    const double detect = sensor->getVisibleDistance();
    if (!(d2 <= detect * detect)) return 0;
    if (keySearch.skipDamage == 0) {
        auto* damage = partOf<DamagePart>(candidate, kInterfaceDamage);
        if (damage != nullptr && damage->getDamageState() >= 3) return 0;
    }
    if (targeting >= 2) {
        const double identify = sensor->getCloseVisibleDistance();
        if (d2 <= identify * identify) {
            if (m == 0) return 0;
        } else if (keySearch.strict != 0) {
            return 0;
        }
    }
    WldInterface* wld = objectModuleState().wld;
    return wld != nullptr && wld->wldTerrainQuery(position, keySearch.ownPosition) != 0 ? 1 : 0;
}

// One key search in the group: the nearest to the own position, or the next after start by step.
ObjectHandle keyFind(int32_t group, bool nearest, ObjectHandle start, int32_t step) {
    ObjInterface* obj = objectModuleState().obj;
    if (obj == nullptr || group < 0) return kNoObject;
    ObjectQuery query{};
    query.kind = nearest ? kQueryNearest : kQueryNextMatch;
    query.group = group;
    for (int i = 0; i < 3; ++i) query.position[i] = keySearch.ownPosition[i];
    query.filter = keySearchFilter;
    return obj->objFindObject(nearest ? kNoObject : start, step, &query);
}

// The view search: the candidate nearest the camera's axis within 5 degrees.
struct ViewSearch {
    double camera[3];
    float axis[3];
    ObjectHandle ownId;
    ObjectHandle bestId;
    float bestCosine;
};

ViewSearch viewSearch;

int viewSearchFilter(GameObject* candidate, intptr_t) {
    constexpr float kMaxOffAxisCosine = 0.99619472f;  // cos 5 degrees (0.0872665 rad)
    if (candidate == nullptr || candidate->getObjectID() == viewSearch.ownId) return 0;
    auto* sensor = partOf<SensorTargetPart>(candidate, kInterfaceSensorTarget);
    if (sensor == nullptr) return 0;
    double position[3];
    sensor->getTargetPosition(position);
    const double d2 = distanceSquared(position, viewSearch.camera);
    const double detect = sensor->getVisibleDistance();
    if (!(d2 > 0.0) || !(d2 <= detect * detect)) return 0;
    const double length = std::sqrt(d2);
    double dot = 0.0;
    for (int i = 0; i < 3; ++i) dot += (position[i] - viewSearch.camera[i]) * viewSearch.axis[i];
    const float cosine = static_cast<float>(dot / length);
    if (!(cosine >= kMaxOffAxisCosine) || !(cosine > viewSearch.bestCosine)) return 0;
    WldInterface* wld = objectModuleState().wld;
    if (wld == nullptr || wld->wldTerrainQuery(position, viewSearch.camera) == 0) return 0;
    viewSearch.bestCosine = cosine;
    viewSearch.bestId = candidate->getObjectID();
    return 0;  // refuse, so that every candidate is visited
}

}  // namespace

void AircraftAIClass::prepareKeySearch(ObjectFlags wanted, int32_t strict) {
    aiSearchTimer() = 0.0f;
    keySearch = KeySearch{};
    keySearch.wanted = wanted;
    keySearch.strict = strict;
    if (owner_ == nullptr || owner_->object == nullptr) return;
    keySearch.ownId = owner_->object->getObjectID();
    if (auto* motion = partOf<MotionState>(owner_->object, kInterfaceMotionState)) {
        DVec3 p;
        motion->getPosition(&p);
        keySearch.ownPosition[0] = p.x;
        keySearch.ownPosition[1] = p.y;
        keySearch.ownPosition[2] = p.z;
    }
}

int AircraftAIClass::selectNearestTarget(int32_t friendly, int32_t nearest, int32_t step) {
    const ObjectModuleState& s = objectModuleState();
    MsnInterface* msn = s.msn;
    GameObject* self = owner_ != nullptr ? owner_->object : nullptr;
    // An aircraft of the asked side stays the start of the search; anything else is dropped.
    const bool keep = target_ != nullptr && (target_->getObjectFlags() & s.status.air) != 0 &&
                      msn != nullptr && msn->msnGetRelationToPlayer(target_) == friendly;
    if (!keep) clearTarget();
    groundTargetId = kNoObject;
    ObjectFlags wanted = 0;
    if (msn != nullptr)
        wanted = static_cast<ObjectFlags>(friendly != 0 ? msn->msnGetObjectAlignmentOrNeutral(self)
                                                        : msn->msnGetObjectEnemyAlignment(self));
    const int32_t strict = friendly == 0 && aircraftModule().options.targeting >= 2 ? 0 : 1;
    prepareKeySearch(wanted, strict);
    const ObjectHandle found = keyFind(s.aircraftGroup, nearest != 0, targetId_, step);
    if (found == kNoObject || found == keySearch.ownId) return 0;
    return setTarget(found);
}

int AircraftAIClass::selectNextTarget(int32_t friendly, int32_t nearest, int32_t step) {
    const ObjectModuleState& s = objectModuleState();
    MsnInterface* msn = s.msn;
    GameObject* self = owner_ != nullptr ? owner_->object : nullptr;
    if (target_ == nullptr || (target_->getObjectFlags() & s.status.ground) == 0) clearTarget();
    const ObjectHandle mission = groupPart_ != nullptr ? groupPart_->getPlayerTargetID() : kNoObject;
    const bool missionLeft =
        mission != kNoObject && msn != nullptr && msn->msnGetTargetDamageLevel(mission) < 4;
    if (!missionLeft || friendly != 0) {
        // A plain search of the ground objects of the asked side.
        groundTargetId = kNoObject;
        ObjectFlags wanted = 0;
        if (msn != nullptr)
            wanted = static_cast<ObjectFlags>(friendly != 0 ? msn->msnGetObjectAlignment(self)
                                                            : msn->msnGetObjectEnemyAlignment(self));
        prepareKeySearch(wanted, 1);
        const ObjectHandle found = keyFind(s.landfixtureGroup, nearest != 0, targetId_, step);
        if (found == kNoObject || found == keySearch.ownId) return 0;
        return setTarget(found);
    }
    // The cycle: the mission target, then the hostile ground objects in the group's order.
    prepareKeySearch(static_cast<ObjectFlags>(msn->msnGetObjectEnemyAlignment(self)), 1);
    const ObjectHandle first = keyFind(s.landfixtureGroup, false, kNoObject, 1);
    ObjectHandle pick = mission;
    if (target_ != nullptr) {
        const ObjectHandle next = keyFind(s.landfixtureGroup, false, targetId_, step != 0 ? step : 1);
        if (next != first) pick = next;
    } else if (groundTargetId == mission && first != kNoObject) {
        pick = first;
    }
    if (pick == mission) {
        groundTargetId = mission;
        return setTarget(kNoObject);
    }
    groundTargetId = kNoObject;
    return setTarget(pick);
}

int AircraftAIClass::selectTargetInView() {
    const ObjectModuleState& s = objectModuleState();
    aiSearchTimer() = 0.0f;
    clearTarget();
    groundTargetId = kNoObject;
    VmgInterface* vmg = inputObjectData().vmg;
    if (vmg == nullptr || s.obj == nullptr) return 0;
    viewSearch = ViewSearch{};
    vmg->vmgGetViewPosition(viewSearch.camera);
    float m[9];
    vmg->vmgGetViewMatrix(m);
    for (int i = 0; i < 3; ++i) viewSearch.axis[i] = m[3 + i];
    viewSearch.ownId =
        owner_ != nullptr && owner_->object != nullptr ? owner_->object->getObjectID() : kNoObject;
    viewSearch.bestId = kNoObject;
    viewSearch.bestCosine = -2.0f;
    for (const int32_t group : {s.aircraftGroup, s.landfixtureGroup}) {
        if (group < 0) continue;
        ObjectQuery query{};
        query.kind = kQueryNextMatch;
        query.group = group;
        query.filter = viewSearchFilter;
        s.obj->objFindObject(kNoObject, 1, &query);
    }
    if (viewSearch.bestId == kNoObject) return 0;
    return setTarget(viewSearch.bestId);
}

int AircraftAIClass::handleTargetKey(int32_t index) {
    switch (index) {
    case 34:
    case 35: selectNearestTarget(0, 0, index == 34 ? 1 : -1); return 1;
    case 36: selectNearestTarget(0, 1, 0); return 1;
    case 37:
    case 38: selectNearestTarget(1, 0, index == 37 ? 1 : -1); return 1;
    case 39: selectNearestTarget(1, 1, 0); return 1;
    case 40:
    case 41: selectNextTarget(0, 0, index == 40 ? 1 : -1); return 1;
    case 42: selectNextTarget(0, 1, 0); return 1;
    case 43:
    case 44: {
        // The last one the radio spoke to, or the last one that spoke: a flight stands for its lead.
        const ObjectModuleState& s = objectModuleState();
        if (s.msn == nullptr) return 1;
        ObjectHandle id = index == 43 ? s.msn->msnGetLastRadioListener() : s.msn->msnGetLastRadioSpeaker();
        if (id == kNoObject) return 1;
        void* formation = nullptr;
        if (s.obj != nullptr) s.obj->objGetObjectInterface(id, kInterfaceFormation, &formation);
        if (formation != nullptr) id = static_cast<GroupMembersPart*>(formation)->getLead(-1);
        if (id != kNoObject) changeTarget(id);
        return 1;
    }
    case 45: {
        // The radar's tracked target.
        AvnInterface* avn = aircraftModule().avn;
        if (avn != nullptr && avn->avnGetRadarMode() == 3) {
            const ObjectHandle id = avn->avnGetTargetID();
            if (id != kNoObject) changeTarget(id);
        }
        return 1;
    }
    case 46: selectTargetInView(); return 1;
    case 47: changeTarget(kNoObject); return 1;
    default: return 0;
    }
}
