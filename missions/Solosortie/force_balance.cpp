// The last pass of a generated mission: the strength of the player's flight (aircraft x the type's
// strength weight) set against its main opponent's, within a window that the enemy air activity
// places around the player's own strength. A flight grows or shrinks by whole formation elements,
// within its formation's size; at the highest activity a sweep's enemy may get one more patrol.
//
// Weights or position counts of 0 in the data weigh nothing: the divisions by them are skipped (0),
// and no count goes below 0.
#include <algorithm>

#include "missions/Solosortie/solo_generator.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/placement/waypoint_timing.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/vector_math.h"

namespace {

// The guard covers a weight of 0, from a missing type or a rating of 0 or less, so a gap in
// strength then counts as no aircraft instead of dividing by zero.
int64_t divOrZero(int64_t a, int64_t b) { return b > 0 ? a / b : 0; }

// ceil(n x 0.5 / step) x step for a positive n; 0 otherwise.
int64_t wholeSteps(int64_t n, int64_t step) {
    if (n <= 0 || step <= 0) return 0;
    // Callers pass twice the aircraft wanted to have that number rounded up to whole steps, or the
    // number itself to get about half of it. With step 2, n = 8 gives (8 + 3) / 4 x 2 = 4, and n =
    // 4 gives 2.
    return (n + 2 * step - 1) / (2 * step) * step;
}

}  // namespace

int32_t SoloGenerator::strengthOf(int32_t aircraftType) {
    const AircraftTypeRecord* type = generationAircraftType(aircraftType);
    // A negative rating counts as 0, so strengths can be summed and compared without a sign check.
    return type != nullptr ? std::max<int32_t>(type->missionData.rating, 0) : 0;
}

// Called after each size change in the balancing, so that the record's aircraft setup is redone
// for the new size.
void SoloGenerator::resetupAircraft(AircraftMissionRecord& record) { aircraftMissionSetupAircraft(record); }

void SoloGenerator::soloBalanceForces() {
    const int32_t playerIndex = control_.missionData.playerMissionIndex;
    AircraftMissionRecord* pm = control_.msnGetAircraftMission(playerIndex);
    if (pm == nullptr) return;
    FormationList& formations = control_.formations;
    const int64_t w = strengthOf(pm->type);
    const int64_t p0 = formations.formationListGetPositionCount(pm->formationType, 0);
    const int64_t p1 = formations.formationListGetPositionCount(pm->formationType, 1);
    const int64_t p2 = formations.formationListGetPositionCount(pm->formationType, 2);
    // P is the strength of the player's whole flight and u that of one formation element. Four
    // aircraft of weight 10 in elements of two give P = 40 and u = 20.
    const int64_t P = pm->size * w;
    const int64_t u = w * p1;
    const int32_t eaa = control_.enemyAirActivity;

    int64_t lo = 0, hi = 0;
    bool extra = false;
    // With P = 40 and u = 20 the opponent's window is 0 to 40 at activity 1, 20 to 60 at 2 and 40
    // to 80 at 3. Other levels leave it at 0 to 0 before the mission type shifts it.
    switch (eaa) {
    case 1: lo = P - 2 * u, hi = P; break;
    case 2: lo = P - u, hi = P + u; break;
    case 3:
        lo = P, hi = P + 2 * u;
        extra = true;
        break;
    default: break;
    }
    // adjustPlayer is read only where the player's flight would grow; shrinking it does not depend
    // on the flag. noEscort picks the lower floor in shrinkO.
    bool adjustPlayer = true, noEscort = false;
    AircraftMissionRecord* o = nullptr;
    List& list = control_.missionData.aircraftMissions;
    auto each = [&](auto&& visit) {
        int32_t i = 0;
        for (ListNode* n = list.first(); n != nullptr; n = n->next, ++i)
            visit(*static_cast<AircraftMissionRecord*>(n->data), i);
    };

    switch (pm->missionType) {
    case kMissionSweep:
    case kMissionCap:
        if (pm->missionType == kMissionCap) extra = false;
        o = control_.msnGetAircraftMission(pm->objectiveId);
        if (o == nullptr) return;
        // Friendly flights beside the player's allow a stronger opponent, and enemy flights beside
        // the opponent allow a weaker one, by one player element each.
        if (friendlyCount() > pm->size) hi += u;
        if (enemyCount() > o->size) lo -= u;
        break;
    case kMissionIntercept: {
        extra = false;
        AircraftMissionRecord* strike = control_.msnGetAircraftMission(pm->objectiveId);
        if (strike == nullptr) return;
        const int32_t least = formations.formationListGetPositionCount(strike->formationType, 1);
        // The strike is brought up to one full element of its formation first, because it may
        // itself become the opponent below.
        if (strike->size < least) {
            strike->size = static_cast<int16_t>(std::min(least, 32));
            resetupAircraft(*strike);
        }
        // The first escort bound to the strike that the player is to intercept becomes the
        // opponent; later ones are not weighed.
        each([&](AircraftMissionRecord& r, int32_t i) {
            if (o == nullptr && i != playerIndex && r.missionType == kMissionEscort &&
                r.objectiveId == pm->objectiveId)
                o = &r;
        });
        if (o != nullptr) {
            lo -= u;
            hi -= u;
        } else {
            o = strike;
            // An unescorted strike is measured against a far wider window: at activity 2, with P =
            // 40 and u = 20, the upper end goes from 60 to 240.
            hi *= 4;
            adjustPlayer = false;
        }
        if (pm->missionSubType == kSoloScramble) adjustPlayer = false;
        break;
    }
    case kMissionEscort:
        extra = false;
        lo += u;
        hi += u;
        each([&](AircraftMissionRecord& r, int32_t i) {
            if (i == playerIndex || r.missionType != kMissionIntercept || r.objectiveId != pm->objectiveId)
                return;
            if (o == nullptr)
                o = &r;
            else
                lo -= r.size * strengthOf(r.type);
        });
        break;
    default:
        adjustPlayer = false;
        noEscort = true;
        extra = false;
        // Reconnaissance keeps the full window and looks for no escorts, so noEscort stays true
        // for it.
        if (pm->missionType != kMissionRecon) {
            lo /= 2;
            hi /= 2;
            each([&](AircraftMissionRecord& r, int32_t i) {
                if (i != playerIndex && r.missionType == kMissionEscort && r.alignment == pm->alignment &&
                    r.objectiveId == playerIndex) {
                    // Each friendly escort bound to the player's flight makes room for one more
                    // player element's worth of enemy strength.
                    lo += u;
                    hi += u;
                    noEscort = false;
                }
            });
        }
        each([&](AircraftMissionRecord& r, int32_t i) {
            if (i == playerIndex || r.alignment == pm->alignment || r.objectiveId != playerIndex) return;
            // The type test must come before objectiveId is trusted as a flight number: strikes
            // keep a target number there, which could equal playerIndex by chance.
            if (r.missionType != kMissionSweep && r.missionType != kMissionCap &&
                r.missionType != kMissionIntercept)
                return;
            if (o == nullptr) {
                o = &r;
            } else {
                const int64_t s = r.size * strengthOf(r.type);
                // Fighters beyond the first use up part of the window, so the first is balanced
                // against what they leave.
                lo -= s;
                hi -= s;
            }
        });
        break;
    }
    if (o == nullptr || generationAircraftType(o->type) == nullptr) return;

    const int64_t v = strengthOf(o->type);
    const int64_t q0 = std::min<int64_t>(formations.formationListGetPositionCount(o->formationType, 0), 32);
    const int64_t q1 = formations.formationListGetPositionCount(o->formationType, 1);
    const int64_t q2 = formations.formationListGetPositionCount(o->formationType, 2);
    const int64_t cap0 = std::min<int64_t>(p0, 32);
    const int64_t so = o->size * v;

    auto growO = [&](int64_t n, int64_t k) {
        if (extra) {
            // The reduced k gives the growth; it never goes below none.
            const int64_t reduced =
                std::max<int64_t>(k - static_cast<int64_t>(randomFloat(static_cast<float>(q1))), 0);
            // Callers pass n as k or 2 x k, and that proportion is kept after the random cut: k =
            // 4 cut by 1 gives n = 3 or 6.
            n = n == k ? reduced : 2 * reduced;
        }
        // The upper bound is the formation's size or the present size, whichever is larger, so a
        // flight already over its formation is not cut by a call to grow.
        o->size = static_cast<int16_t>(std::min(o->size + wholeSteps(n, q1), std::max<int64_t>(q0, o->size)));
        resetupAircraft(*o);
    };
    auto shrinkPlayer = [&](int64_t n) {
        // The floor is taken as the smaller of p2 and the present size, so a flight already below
        // p2 is not enlarged by a call to shrink.
        pm->size =
            static_cast<int16_t>(std::max(pm->size - wholeSteps(n, p1), std::min<int64_t>(p2, pm->size)));
        resetupAircraft(*pm);
    };
    auto growPlayer = [&](int64_t n) {
        pm->size =
            static_cast<int16_t>(std::min(pm->size + wholeSteps(n, p1), std::max<int64_t>(cap0, pm->size)));
        resetupAircraft(*pm);
    };
    auto shrinkO = [&](int64_t k) {
        // Without escorts for the player the opponent may fall to q2; otherwise one whole element,
        // q1, must remain.
        const int64_t floor = noEscort ? q2 : q1;
        o->size = static_cast<int16_t>(
            std::max(o->size - wholeSteps(2 * k, q1), std::min<int64_t>(floor, o->size)));
        resetupAircraft(*o);
    };

    if (so < lo) {
        // k and m express the same shortfall in opponent and in player aircraft. A shortfall of 20
        // with v = 8 and w = 10 gives k = 2 and m = 2; less than one aircraft's weight gives 0 and
        // changes nothing.
        const int64_t k = divOrZero(lo - so, v), m = divOrZero(lo - so, w);
        const bool canGrowO = o->size + k <= q0;
        const bool canShrinkP = pm->size - m >= p2;
        if (canGrowO && canShrinkP) {
            if (eaa == 1)
                shrinkPlayer(2 * m);
            else if (eaa == 3)
                growO(2 * k, k);
            else {
                // At the middle level the two flights share the correction: each gets the
                // undoubled number, which wholeSteps halves and rounds up to elements.
                growO(k, k);
                shrinkPlayer(m);
            }
        } else if (canGrowO) {
            growO(2 * k, k);
        } else if (canShrinkP) {
            shrinkPlayer(2 * m);
        } else {
            // Neither side can close the gap alone, so both move as far as their bounds let them.
            growO(2 * k, k);
            shrinkPlayer(2 * m);
        }
    } else if (so > hi) {
        const int64_t k = divOrZero(so - hi, v), m = divOrZero(so - hi, w);
        const bool canShrinkO = o->size - k >= q1;
        const bool canGrowP = adjustPlayer && pm->size + m <= p0;
        if (canGrowP) {
            if (canShrinkO) shrinkO(k);
            growPlayer(2 * m);
        } else {
            shrinkO(k);
            // The player's flight grows here only when the opponent could not give up the whole
            // surplus.
            if (!canShrinkO && adjustPlayer) growPlayer(2 * m);
        }
    }

    // The highest activity: one more enemy patrol when the sweep's opponent is still too weak.
    if (extra && o->size * v < lo) {
        AircraftMissionRecord* cap = aircraftMissionCreate();
        if (cap == nullptr) return;
        cap->randomChance = 100;
        cap->missionType = kMissionCap;
        cap->alignment = control_.msnGetOpposingAlignment(pm->alignment);
        cap->targetArea = pm->targetArea;
        cap->objectiveId = playerIndex;
        cap->size = static_cast<int16_t>(std::clamp<int64_t>(q1, 0, 32));
        // The patrol is timed from the player's first waypoint, two arrival intervals later.
        const float t = aircraftMissionGetFirstWaypointTime(control_, playerIndex);
        if (soloSelectAircraft(*cap, control_.missionData.header.startTime.hours, 0)) {
            const int32_t index = soloAppendAircraftMission(*cap, 0);
            aircraftMissionSetStartTime(control_, index, t + 2.0f * control_.waypoints.arrivalTimeDiff);
        }
        missionRecordDestroy(cap);
    }
}
