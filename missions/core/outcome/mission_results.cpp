// The results of a flight: the player's flight rated, the fate of each of its pilots, kills and
// destroyed targets credited, the score, promotion and medals; and the pilot record they go into.
#include <cmath>
#include <cstdint>
#include <string>

#include "missions/core/core_common.h"
#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/medals.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/outcome/flight_objectives.h"
#include "missions/core/target_records.h"
#include "missions/core/theatre/target_choice.h"
#include "support/interfaces/aircraft_type.h"
#include "support/module_globals.h"
#include "support/pilot_list.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/player_notice.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// Fates of a pilot of the player's flight.
enum PilotFate : int16_t {
    // The damage step in msnComputeResults changes only entries that still hold this value, so a
    // fate set earlier is kept. The pilot record counts every other value as a flight with losses.
    kFateBack = 0,
    kFateWounded = 1,
    kFateMissing = 2,
    kFateCaptured = 3,
    kFateLost = 4,
};

// These two are compared with the answers of msnCompareAlignments. A relation that is neither of
// them earns no credit and no penalty.
constexpr int32_t kHostile = 0;
constexpr int32_t kFriendly = 1;

// The wide parameter lets callers add first and clamp afterwards: 40000 becomes 32767 instead of
// wrapping to a negative score.
int16_t clamp16(int64_t value) {
    return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

using corecommon::memberCount;

// What a victim was to the player's side.
struct VictimSides {
    int32_t aircraft = -1;  // the relation of its aircraft flight, -1 when it is none
    int32_t ground = -1;    // of its ground flight or ground target
};

// At most one of the two fields is set. The flights are searched first, and a victim found in one
// is never looked up among the targets, even if its mission record is absent. A victim found
// nowhere keeps -1 in both, which matches neither relation.
VictimSides classifyVictim(MissionControlBase& control, ObjectHandle victim, int32_t playerSide) {
    VictimSides sides;
    MissionStatus& status = control.status;
    for (int32_t i = 0; i < status.flights.count(); ++i) {
        const FlightRecord& f = *status.flights.record(i);
        for (int32_t j = 0; j < memberCount(f); ++j) {
            if (f.members[j] != victim) continue;
            if (i < status.firstGroundFlight) {
                if (const AircraftMissionRecord* m = control.msnGetAircraftMission(i))
                    sides.aircraft = control.msnCompareAlignments(m->alignment, playerSide);
            } else if (auto* g = static_cast<GroundMissionRecord*>(
                           listGetAt(control.missionData.groundMissions, i - status.firstGroundFlight))) {
                sides.ground = control.msnCompareAlignments(g->alignment, playerSide);
            }
            return sides;
        }
    }
    const TargetHandle target = control.targetModel.tamFindTargetOfObject(victim);
    if (target != -1)
        sides.ground =
            control.msnCompareAlignments(control.targetModel.tamGetTargetAlignment(target), playerSide);
    return sides;
}

// Where a pilot who ejected came down: on friendly ground back with the flight, otherwise wounded,
// captured or missing by chance.
int16_t ejectionFate(MissionControlBase& control, const MissionEvent& event, int32_t playerSide) {
    TargetAreaModel& model = control.targetModel;
    // The landing point is judged by the nearest target area, whose alignment is known, and by
    // which side of the front line the point lies on relative to that area's centre.
    const int32_t nearest = tamFindNearestAreaAt(model, 0xFFFFFFFFu, -1, event.position);
    const TargetAreaRecord* area = nearest >= 0 ? model.areas.record(nearest) : nullptr;
    if (area == nullptr) return kFateMissing;
    const PlanarPoint centre{area->position[0], area->position[1]};
    const PlanarPoint down{event.position[0], event.position[1]};
    // Equal flags mean friendly ground: both 1 is the same side of the front as a friendly area,
    // and both 0 is across the front from an area that is not friendly. An area of a neutral side
    // counts as not friendly.
    const int sameSide = pointListContains(model.frontLine, centre, down) != 0 ? 1 : 0;
    const int friendlyArea = control.msnCompareAlignments(area->alignment, playerSide) == kFriendly ? 1 : 0;
    if (sameSide == friendlyArea) return kFateBack;
    // Two draws follow each other, so the second percentage applies to what the first leaves. Near
    // a friendly area that makes 50% wounded, 30% captured and 20% missing; otherwise 20%, 48% and
    // 32%.
    if (chancePercent(friendlyArea ? 50 : 20) == 1) return kFateWounded;
    return chancePercent(60) == 1 ? kFateCaptured : kFateMissing;
}

// Step 4: the stored events credited to the members of the player's flight.
int32_t creditEvents(MissionControlBase& control, const FlightRecord& f, int32_t playerSide,
                     int32_t position) {
    // Kills and targets are counted for every member of the flight, but the bonus collects the
    // player's own share alone.
    int32_t bonus = 0;
    MissionStatus& status = control.status;
    // The smaller of the two counts is used, so that a counter beyond the allocated entries cannot
    // lead the loop past the array.
    const int32_t stored =
        status.eventCount < status.events.count() ? status.eventCount : status.events.count();
    for (int32_t e = 0; e < stored; ++e) {
        const MissionEvent& event = *status.events.record(e);
        for (int32_t j = 0; j < memberCount(f); ++j) {
            // Empty slots are skipped before the comparison, otherwise an event without an object
            // would be credited to a slot that has no aircraft.
            if (f.members[j] == kNoObject || f.members[j] != event.object) continue;
            PilotResultEntry& entry = status.pilotResults[j];
            const bool own = j == position;
            switch (event.kind) {
            case kMissionEventKill: {
                const VictimSides sides = classifyVictim(control, event.other, playerSide);
                // The aircraft relation is tested before the ground relation. For the player a
                // hostile aircraft adds 100, a hostile ground victim adds 50 and a friendly one of
                // either sort takes 100 away, so one of each leaves 50.
                if (sides.aircraft == kHostile) {
                    ++entry.airKills;
                    if (own) bonus += 100;
                } else if (sides.ground == kHostile) {
                    ++entry.groundKills;
                    if (own) bonus += 50;
                } else if (sides.aircraft == kFriendly || sides.ground == kFriendly) {
                    ++entry.friendlyKills;
                    if (own) bonus -= 100;
                }
                break;
            }
            // For this kind, event.other is already a target handle and goes straight to the
            // target model. For a kill it is an object handle, which classifyVictim has to look up
            // first.
            case kMissionEventTargetDestroyed:
                if (control.msnCompareAlignments(control.targetModel.tamGetTargetAlignment(event.other),
                                                 playerSide) == kHostile) {
                    ++entry.targets;
                    if (own) bonus += control.targetModel.tamGetTargetValue(event.other);
                }
                break;
            // Crash and ejection replace the fate drawn from the damage, and the later event wins.
            // A pilot rated lost by damage can thus still come back if an ejection ends on
            // friendly ground, while a crash stored after the ejection makes him lost again.
            case kMissionEventCrash: entry.fate = kFateLost; break;
            case kMissionEventEjection: entry.fate = ejectionFate(control, event, playerSide); break;
            default: break;
            }
        }
    }
    return bonus;
}

// The player's flight: its record and mission; none when it was never made (size 0).
FlightRecord* playerFlight(MissionControlBase& control, const AircraftMissionRecord** mission) {
    const int32_t index = control.missionData.playerMissionIndex;
    *mission = control.msnGetAircraftMission(index);
    // The mission pointer is filled in even when the flight turns out not to exist. A non-null
    // result guarantees a mission and a size above 0, which the loss percentage in
    // msnComputeResults divides by.
    if (*mission == nullptr || index < 0 || index >= control.status.flights.count()) return nullptr;
    FlightRecord* f = control.status.flights.record(index);
    return f->size > 0 ? f : nullptr;
}

}  // namespace

// The flight's status, value, alive count and member states must be final before this runs, and
// msnUpdatePilotRecord must come after it, since it stores what is decided here. Kills are added
// to the existing result entries, which are not cleared here, so a second run would count the same
// events twice.
void MissionControlBase::msnComputeResults() {
    MissionStatus& s = status;
    const AircraftMissionRecord* mission = nullptr;
    FlightRecord* f = playerFlight(*this, &mission);
    const int32_t position = missionData.playerPosition;
    const bool validPosition = position >= 0 && position < kMissionMembers;
    // Failure with score 0 is set first and remains the answer when the player's flight was never
    // made.
    s.result = kMissionFailure;
    s.score = 0;
    int32_t bonus = 0;
    if (f != nullptr) {
        // 1, 2. The rating from the objective's value and the losses.
        const int32_t loss = 100 - f->alive * 100 / f->size;
        // The integer division rounds the survivors down and so the loss up: 2 alive of 3 gives
        // 66, a loss of 34.
        const int32_t value = f->resultValue;
        const ResultModifiers& r = resultModifiers;
        // A flight still pending takes the same branch as a failed one. In both branches the
        // comparisons are strict, so a value equal to the rating limit, or a loss equal to the
        // loss limit, gives the lower result.
        if (f->status == kFlightAchieved) {
            s.result = value > r.outstandingRating && loss < r.outstandingLossRate
                           ? kMissionOutstandingSuccess
                           : kMissionSuccess;
        } else {
            s.result = value > r.partialRating && loss < r.partialLossRate ? kMissionPartialSuccess
                                                                           : kMissionFailure;
        }
        // 3. The pilots' fates from their aircraft's damage.
        for (int32_t j = 0; j < memberCount(*f); ++j) {
            PilotResultEntry& entry = s.pilotResults[j];
            entry.damageState = f->memberStates[j];
            // A fate that is already set is kept, and no chance is drawn for it.
            if (entry.fate != kFateBack) continue;
            // States from 4 on mean the pilot is lost. Below that the chance of a wound grows with
            // the damage: state 1 gives 10 percent, state 3 gives 30, and state 0 draws nothing.
            if (entry.damageState >= 4)
                entry.fate = kFateLost;
            else if (entry.damageState >= 1 && chancePercent(10 * entry.damageState) == 1)
                entry.fate = kFateWounded;
        }
        // 4. Kills, targets, crashes and ejections.
        bonus = creditEvents(*this, *f, mission->alignment, position);
    }
    // 5. The score; a flight that failed keeps three quarters of its bonus.
    int64_t score = 0;
    if (s.result == kMissionSuccess) score += 1000;
    if (s.result == kMissionOutstandingSuccess) score += 2000;
    // The reduction also covers a partial success, which gets no base score either. It truncates
    // toward zero, so a bonus of 150 becomes 112, and it softens a penalty too: -100 becomes -75.
    if (s.result < kMissionSuccess) bonus = static_cast<int32_t>(std::trunc(bonus * 0.75));
    s.score = clamp16(score + bonus);
    // 6. No medal, no promotion yet.
    s.medalBits = 0;
    // Promotion and medals are cleared before the pilot's record is loaded, because the early
    // return below would otherwise leave an earlier mission's awards in the status.
    s.promotion = 0;
    s.medalName = s.medalImage = s.medalCitation = nullptr;
    // 7. The pilot's record; without it there is nothing to promote or decorate.
    auto* profile = static_cast<PilotProfile*>(modAlloc(sizeof(PilotProfile)));
    // The order matters: the allocation is tested before the load is given the pointer.
    if (profile == nullptr || pilotLoadCurrent(profile) == 0) {
        dbgPrint("...the current pilot's record cannot be read: no promotion or medals for this mission!");
        modFree(profile);
        return;
    }
    // A player position outside the slots counts as having come back. That still allows a
    // promotion, but the medals below ask for a valid position as well.
    const int16_t fate = validPosition ? s.pilotResults[position].fate : static_cast<int16_t>(kFateBack);
    // 8. Promotion to the next rank of the table, whose steps are the record's ranks.
    static_assert(kPromotionSteps == kPilotRanks);
    // The loaded record does not contain this mission yet, so the flight and its score are added
    // for the comparison: a step that asks for 10 missions is met by 9 stored ones. The bound on
    // next stops a pilot at the top of the table. Only the flag is set here; msnUpdatePilotRecord
    // raises the rank.
    const int32_t next = profile->rank + 1;
    if (fate == kFateBack && s.result >= kMissionSuccess && next >= 0 && next < kPromotionSteps &&
        profile->statistics.successfulFlights + 1 >= promotion[next].missions &&
        static_cast<int64_t>(s.score) + profile->statistics.score >= promotion[next].score)
        s.promotion = 1;
    // 9. The nation's medals.
    auto* nation = static_cast<NationRecord*>(playerNation);
    // Missing and captured pilots get no medals, while wounded and lost ones still can.
    if (nation != nullptr && validPosition &&
        (fate == kFateBack || fate == kFateWounded || fate == kFateLost))
        nationAwardMedals(*nation, s, s.pilotResults[position], *profile, txt);
    modFree(profile);
}

// The record is loaded afresh, the computed results are added and it is saved. Each call adds one
// more flight, so it should run once per mission, after msnComputeResults.
void MissionControlBase::msnUpdatePilotRecord() {
    auto* profile = static_cast<PilotProfile*>(modAlloc(sizeof(PilotProfile)));
    if (profile == nullptr || pilotLoadCurrent(profile) == 0) {
        dbgPrint("...the current pilot's record cannot be read: the mission is not added to it!");
        modFree(profile);
        char path[kPilotPathSize];
        // The player is told only when the file exists in a damaged state; other causes go to the
        // debug log alone. The short second text leaves out the path.
        if (pilotCurrentFileDamaged(path))
            tellPlayer(PlayerNotice::kNotSaved,
                       std::string("the flight was not added to the pilot record: its file ") + path +
                           " could not be read",
                       "the flight was not added to the pilot record");
        return;
    }
    const MissionStatus& s = status;
    const int32_t position = missionData.playerPosition;
    // An empty entry stands in when the player's position is outside the slots, so the flight and
    // the score are still recorded, but no kills.
    const PilotResultEntry none{};
    const PilotResultEntry& entry =
        position >= 0 && position < kMissionMembers ? s.pilotResults[position] : none;
    auto* nation = static_cast<NationRecord*>(playerNation);
    if (nation != nullptr && nation->name != nullptr) strCopy(profile->service, nation->name, kPilotTextSize);
    PilotStatistics& st = profile->statistics;
    const bool success = s.result >= kMissionSuccess;
    // Every sum stays within its field: a record the game writes is one it reads again.
    st.flights = pilotAddCount(st.flights, 1);
    if (success) st.successfulFlights = pilotAddCount(st.successfulFlights, 1);
    st.airKills = pilotAddCount(st.airKills, entry.airKills);
    st.groundKills = pilotAddCount(st.groundKills, entry.groundKills);
    st.groundTargets = pilotAddCount(st.groundTargets, entry.targets);
    st.friendlyKills = pilotAddCount(st.friendlyKills, entry.friendlyKills);
    // Every fate except a return counts here, a wound included.
    if (entry.fate != kFateBack) st.flightsWithLosses = pilotAddCount(st.flightsWithLosses, 1);
    st.score = pilotAddScore(st.score, s.score);
    profile->totalScore = pilotAddScore(profile->totalScore, s.score);
    const float flown = playerFlightTime;
    // NaN fails both comparisons and gives 0, as do negative times. A time of 2.0e9 or more also
    // gives 0 instead of being clamped, and 754.8 gives 754.
    const int32_t seconds = flown > 0.0f && flown < 2.0e9f ? static_cast<int32_t>(std::trunc(flown)) : 0;
    pilotAddFlightTime(st, seconds);
    // The bound is tested before the increment, so the rank stays a valid index below kPilotRanks.
    if (s.promotion && profile->rank + 1 < kPilotRanks) ++profile->rank;
    if (nation != nullptr && nation->name != nullptr) {
        // The same score and flight are also booked under the nation served, if the record yields
        // an entry for it.
        if (PilotServiceEntry* service = pilotServiceEntryFor(*profile, nation->name)) {
            service->score = pilotAddScore(service->score, s.score);
            service->flights = pilotAddCount(service->flights, 1);
            if (success) service->successfulFlights = pilotAddCount(service->successfulFlights, 1);
            // The bits are merged, so medals from earlier missions in this service are kept.
            service->flags |= static_cast<uint32_t>(s.medalBits);
        }
    }
    // The type held by mission control takes precedence, and the mission data's type is used when
    // that one is negative. If no name is found, the record keeps the aircraft it had.
    const int32_t type = playerAircraftType >= 0 ? playerAircraftType : missionData.playerAircraftType;
    ObjectTypeList* types = missionModule().aircraftTypes;
    const char* typeName = types != nullptr && type >= 0 ? types->getTypeName(type) : nullptr;
    if (typeName != nullptr) strCopy(st.lastAircraft, typeName, kPilotTextSize);
    // A failed save is only logged. The changes exist nowhere else, so they are lost when the
    // profile is freed on the next line.
    if (pilotSaveCurrent(profile) == 0) dbgPrint("...the pilot record was not saved!");
    modFree(profile);
}
