// The requests other objects, the radio menu and mission control send the pilot through the
// aircraft's order part. A request that passes data through b refuses a null b.
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"

namespace {

constexpr ObjectHandle kMissionTargetBit = 0x40000000;

using planeshared::findObject;

bool hasAirFlag(GameObject* object) {
    return object != nullptr && (object->getObjectFlags() & objectModuleState().status.air) != 0;
}

}  // namespace

int32_t AircraftAIClass::attackRequest(void* b) {
    if (destroyed()) return -1;
    const int16_t role =
        typeData != nullptr ? typeData->missionData.role : static_cast<int16_t>(kRoleFighter);
    if (b == nullptr || role == kRoleTransport || !airborne()) return 1;
    const ObjectHandle id = *static_cast<const ObjectHandle*>(b);
    if (id == kNoObject) return 1;
    if ((id & kMissionTargetBit) != 0) {
        if (attackGroundTarget(id) == 0) return 2;
        targetAssigned = 1;
        return 0;
    }
    GameObject* target = findObject(id);
    MsnInterface* msn = objectModuleState().msn;
    if (target == nullptr || target->isActive() == 0 || msn == nullptr || owner_ == nullptr ||
        msn->msnGetObjectRelation(target, owner_->object) != 0)
        return 1;
    int begun = 0;
    if (!hasAirFlag(target)) {
        if (hasGroundWeapons() == 0) return 2;
        begun = attackGroundTarget(id);
    } else {
        if (role == kRoleBomber) return 1;
        if (hasAirWeapons() == 0) return 2;
        begun = attackAirTarget(id, 1, 1);
    }
    if (begun == 0) return 1;
    targetAssigned = 1;
    return 0;
}

int32_t AircraftAIClass::handleRequest(int32_t request, int32_t a, void* b) {
    const int16_t role =
        typeData != nullptr ? typeData->missionData.role : static_cast<int16_t>(kRoleFighter);
    const bool flying = airborne() && !destroyed();
    switch (request) {
    case 3: {
        // The object flown with: a wingman taking up its slot names itself, and a leader so followed
        // keeps some power back for it (startWaypoint) and flies its legs slowly until it is near
        // (legSpeed). Only an object already named used to be replaced, so no leader ever kept any
        // back. The one kept is the farthest of those still off: one named later replaces it only
        // once it is near or when it is farther. A wingman followed in turn passes the name on to
        // its own leader, so that the flight's lead waits for the last of its flight, not only for
        // those that fly on it.
        if (b == nullptr) return 0;
        auto* named = static_cast<GameObject*>(b);
        if (orbitObject == nullptr || named == orbitObject || !followerOff(orbitObject) ||
            followerDistance(named) > followerDistance(orbitObject))
            orbitObject = named;
        if (routeSourcePart_ != nullptr && named != routeSource_ && !passingFollowerOn_) {
            passingFollowerOn_ = true;
            routeSourcePart_->executeCommand(3, a, b);
            passingFollowerOn_ = false;
        }
        return 1;
    }
    case 30:
    case 31:
    case 32:
    case 33:
        if (request == 30) takeOffClearance = 1;
        if (request == 31) takeOffClearance = 0;
        if (request == 32) {
            if (b == nullptr) return 0;
            const double* d = static_cast<const double*>(b);
            for (int i = 0; i < 3; ++i) destination[i] = d[i];
        }
        if (request == 33) {
            if (b == nullptr) return 0;
            desiredHeading = *static_cast<const float*>(b);
        }
        if (isPlayers()) return 0;
        if (request == 30 || request == 31) order_ = 9;
        return beginAction(kActionTaxi, nullptr);
    case 34: ++releaseCounter; return 1;
    case 35:
        if (releaseCounter <= 0) return 0;
        --releaseCounter;
        return 1;
    case 36:
        if (engaged == 0) return 0;
        return action_ == kActionGunAttack ? 1 : (pressAttack != 0 ? 2 : 3);
    case 37: return attackRequest(b);
    case 38: {
        if (a == kNoObject || role == kRoleBomber || role == kRoleTransport || !flying) return 0;
        GameObject* leader = findObject(a);
        if (leader == nullptr || leader->isActive() == 0 || !hasAirFlag(leader)) return 0;
        combatLeader = leader;
        beginAction(kActionCombatFormation, nullptr);
        ownRequest(28);
        return 0;
    }
    case 40:
        if (!flying) return 0;
        targetAssigned = engaged = engageAllowed = engageGround = engageAir = 0;
        combatLeader = nullptr;
        holdAction_ = 0;
        clearThirdTarget();
        forceThink();
        return 0;
    case 42:
        if (!flying) return 0;
        giveOrder(15, 0);
        return 1;
    case 43: return flying && order_ == 15 ? 1 : 0;
    case 44:
        if (role == kRoleBomber || role == kRoleTransport || !flying) return 0;
        engageAllowed = engageAir = 1;
        engageGround = 0;
        combatLeader = nullptr;
        if (engaged == 0) {
            holdAction_ = 0;
            forceThink();
        }
        ownRequest(28);
        return 1;
    case 45:
        if (role == kRoleTransport || !flying) return 0;
        engaged = 0;
        engageAllowed = engageGround = 1;
        engageAir = 0;
        combatLeader = nullptr;
        holdAction_ = 0;
        forceThink();
        ownRequest(28);
        return 1;
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 59:
    case 60:
    case 62: return groupPart_ != nullptr ? groupPart_->executeCommand(request, a, b) : 0;
    case 54: return group_ != nullptr ? group_->getObjectID() : kNoObject;
    case 56: {
        if (!flying || b == nullptr) return 0;
        const ObjectHandle id = *static_cast<const ObjectHandle*>(b);
        GameObject* target = findObject(id);
        if (target == nullptr || target->isActive() == 0 || !hasAirFlag(target)) return 0;
        const int result = attackAirTarget(id, 1, 1);
        ownRequest(28);
        return result;
    }
    case 58: return action_;
    case 61: return groundTargetId != kNoObject ? 1 : 0;
    case 63:
        if (flightState != nullptr) flightState->flags |= kFlightEjected;
        forceThink();
        return 1;
    case 64: return flightState != nullptr && (flightState->flags & kFlightEjected) != 0 ? 1 : 0;
    case 72:
        if (carrier == nullptr || carrierSlot == -1) beginAction(kActionWaitTakeOff, nullptr);
        forceThink();
        return 0;
    default: return 0;
    }
}
