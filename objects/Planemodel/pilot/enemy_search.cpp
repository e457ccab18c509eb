// The enemy search of the AI pilots and the take-over of the group's mission target.
#include "objects/Planemodel/pilot/enemy_search.h"

#include <cmath>

#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/float_to_int.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"

namespace {

// Chooses an AI pilot's target by scoring candidates into one record that all pilots share.
// searchEnemies waits for the shared timer, fills the record through enemySearchInit and starts
// the scans; the object manager hands candidates to enemySearchCallback, and enemySearchFilter
// keeps the best one. The result stays in the record, so the init must come before the first scan,
// and later scans of the same search compete with the score already reached. checkObjectiveTarget
// reads the same timer and takes over the group's target when the pilot has none.
float searchTimer = 0.0f;
EnemySearch search{};

// One scan of the group with the shared record; nothing without the services or the group.
void scanGroup(int32_t group, ObjectHandle start, GameObject* owner) {
    ObjectModuleState& s = objectModuleState();
    if (s.obj == nullptr || s.msn == nullptr || group < 0) return;
    ObjectQuery query{};
    query.kind = kQueryNextMatch;
    query.group = group;
    query.statusMask = static_cast<ObjectFlags>(s.msn->msnGetObjectEnemyAlignment(owner));
    query.filter = enemySearchCallback;
    // The return value is not needed: the callback refuses each candidate, and the winner is read
    // from the shared record.
    s.obj->objFindObject(start, 1, &query);
}

}  // namespace

float& aiSearchTimer() { return searchTimer; }
EnemySearch& enemySearchRecord() { return search; }

void enemySearchInit(GameObject* owner, int32_t flight) {
    search.bestId = kNoObject;
    // Starting at 0 means a candidate needs a score of at least 1 to be taken.
    search.bestScore = 0;
    search.ownPosition = DVec3{0.0, 0.0, 0.0};
    search.ownForward = Vec3{0.0f, 1.0f, 0.0f};
    if (MotionState* motion = partOf<MotionState>(owner, kInterfaceMotionState)) {
        motion->getPosition(&search.ownPosition);
        motion->getForwardVector(&search.ownForward);
    }
    // 1.6e7 is 4000 squared and 6.25e-8 is its reciprocal; change the two together, or the score
    // will jump at the range limit.
    search.scoreRangeSquared = 1.6e7f;
    search.inverseScoreRange = 6.25e-8f;
    search.ownId = owner != nullptr ? owner->getObjectID() : kNoObject;
    search.flight = flight;
    search.missionTargetsOnly = 1;
    search.shortRange = 0;
}

// Candidates without a sensor-target or damage part are never taken.
void enemySearchFilter(GameObject* candidate) {
    ObjectModuleState& s = objectModuleState();
    if (candidate == nullptr) return;
    // 1, 2.
    const ObjectHandle id = candidate->getObjectID();
    if (id == search.ownId) return;
    // A flight of -1 switches this restriction off, so a pilot without a group part can take any
    // enemy even in the first pass.
    if (search.missionTargetsOnly != 0 && search.flight != -1 &&
        (s.msn == nullptr || s.msn->msnIsMissionTarget(id, search.flight) == 0))
        return;
    // 3.
    auto* sensor = partOf<SensorTargetPart>(candidate, kInterfaceSensorTarget);
    auto* damage = partOf<DamagePart>(candidate, kInterfaceDamage);
    if (sensor == nullptr || damage == nullptr) return;
    float r;
    if (search.shortRange == 0) {
        r = sensor->getVisibleDistance();
        if (aircraftModule().options.targeting == 0 && search.missionTargetsOnly != 0) r = 50000.0f;
    } else {
        r = sensor->getCloseVisibleDistance();
    }
    // 4.
    double position[3];
    sensor->getTargetPosition(position);
    const Vec3 d{static_cast<float>(position[0] - search.ownPosition.x),
                 static_cast<float>(position[1] - search.ownPosition.y),
                 static_cast<float>(position[2] - search.ownPosition.z)};
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // Written as a negation so that a NaN distance is refused too.
    if (!(d2 <= r * r)) return;
    // 5.
    if (damage->getDamageState() >= 3) return;
    // 6.
    const float length = std::sqrt(d2);
    // The cosine of the angle off the own nose; a candidate at zero distance counts as dead ahead,
    // which avoids dividing by zero.
    const float dot =
        length > 0.0f
            ? (d.x * search.ownForward.x + d.y * search.ownForward.y + d.z * search.ownForward.z) / length
            : 1.0f;
    // Gives 100 dead ahead, 75 abeam and 50 directly behind.
    const int32_t aspect = truncToInt32((dot + 3.0f) * 25.0f);
    const float q = d2 * search.inverseScoreRange;
    // At 2000, q is 0.25 and the share is 75, so a target dead ahead scores 175. At 40000, q is
    // 100 and the share is -25, leaving 75.
    const int32_t distance =
        d2 < search.scoreRangeSquared ? truncToInt32((1.0f - q) * 100.0f) : truncToInt32(q * -0.25f);
    const int32_t score = aspect + distance;
    // 7.
    if (score <= search.bestScore) return;
    const double own[3] = {search.ownPosition.x, search.ownPosition.y, search.ownPosition.z};
    // The terrain is queried last, only for a candidate that would win; without WLD none is taken.
    if (s.wld == nullptr || s.wld->wldTerrainQuery(position, own) == 0) return;
    search.bestScore = score;
    search.bestId = id;
}

int enemySearchCallback(GameObject* candidate, intptr_t) {
    enemySearchFilter(candidate);
    return 0;
}

void AircraftAIClass::searchEnemies() {
    // 1.
    if (searchTimer < kSearchTimerThreshold) {
        // The call that lifts the timer from 12 to 16 still returns; the next caller, whichever
        // pilot it is, resets it and searches.
        searchTimer += 4.0f;
        return;
    }
    searchTimer = 0.0f;
    if (owner_ == nullptr || owner_->object == nullptr) return;
    GameObject* self = owner_->object;
    const ObjectModuleState& s = objectModuleState();
    // 2, 3.
    int32_t kind = 0, flight = -1;
    if (groupPart_ != nullptr) {
        kind = getGroupMissionKind();
        flight = groupPart_->executeCommand(62, -1, nullptr);
    }
    enemySearchInit(self, flight);
    // 4.
    const bool firstAir = kind >= 0 && kind <= 3;
    // Kind 4, or one outside both ranges, gets no first pass and goes straight to the wider search
    // below.
    const bool firstGround = kind >= 5 && kind <= 7;
    if (firstAir) scanGroup(s.aircraftGroup, targetId_, self);
    if (firstGround) scanGroup(s.landfixtureGroup, targetId_, self);
    if (search.bestId == kNoObject) {
        // 5.
        search.missionTargetsOnly = 0;
        bool found = false;
        // The second target is tried alone first, still at the full visible distance because
        // shortRange is not yet set.
        if (secondTarget_ != nullptr && secondTarget_->isActive() != 0 && s.msn != nullptr &&
            s.msn->msnGetObjectRelation(secondTarget_, self) == 0) {
            enemySearchFilter(secondTarget_);
            found = search.bestId != kNoObject;
        }
        if (!found) {
            clearSecondTarget();
            // 6, 7.
            search.shortRange = 1;
            // An air mission rescans only aircraft and a ground mission only ground objects; other
            // kinds scan both, and the better score wins.
            if (!firstGround) scanGroup(s.aircraftGroup, targetId_, self);
            if (!firstAir) scanGroup(s.landfixtureGroup, targetId_, self);
        }
    }
    // 8.
    if (search.bestId != kNoObject) setTarget(search.bestId);
}

void AircraftAIClass::checkObjectiveTarget() {
    // Passes only between the raise that reaches the threshold and the reset in searchEnemies.
    if (searchTimer < kSearchTimerThreshold || targetId_ != kNoObject || groundTargetId != kNoObject) return;
    MsnInterface* msn = objectModuleState().msn;
    if (groupPart_ == nullptr || msn == nullptr) return;
    const ObjectHandle target = groupPart_->getPlayerTargetID();
    if (target == kNoObject || msn->msnGetTargetDamageLevel(target) >= 4) return;
    groundTargetId = target;
    setTarget(kNoObject);
}
