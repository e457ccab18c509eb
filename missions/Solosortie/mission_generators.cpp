// The flights of the player's mission type and the support flights around them: escorts, sweeps, SEAD,
// enemy patrols and ambushes, interceptors, enemy raids and strikes, forward air controllers, and the
// ground and naval forces of the close-support, armed-reconnaissance and anti-ship missions.
//
// Each flight starts from a cleared local record; a builder may change the record and append it again
// as a further flight. Flights the selection finds no type for are skipped; the flights that depend
// on them are still built, and see -1 for the skipped flight.
#include <algorithm>
#include <memory>

#include "missions/Solosortie/solo_generator.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/waypoint_timing.h"
#include "missions/core/theatre/area_state.h"
#include "missions/core/theatre/target_choice.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/ground_types.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

// Deleter for the record pointers below. It lets the builders return early at any point without
// leaking the local record.
struct RecordFree {
    void operator()(MissionRecordCommon* r) const { missionRecordDestroy(r); }
};
using AircraftRecordPtr = std::unique_ptr<AircraftMissionRecord, RecordFree>;
using GroundRecordPtr = std::unique_ptr<GroundMissionRecord, RecordFree>;

// A cleared local record (the records are too large for the stack); null without memory.
AircraftRecordPtr newFlight(int16_t missionType, int32_t alignment, int32_t area) {
    AircraftRecordPtr r(aircraftMissionCreate());
    if (r) {
        r->randomChance = 100;
        r->missionType = missionType;
        r->alignment = alignment;
        r->targetArea = area;
    }
    return r;
}

// Bounds the count before it is narrowed to 16 bits. Callers pass values such as the activity less
// one, which at activity 0 becomes 0 here and not -1.
int16_t sizeClass(int32_t n) { return static_cast<int16_t>(std::clamp(n, 0, 32)); }

}  // namespace

// Turns a level into a chance of 20, 50 or 80 percent. Callers pass the activity less one for a
// rarer event: at activity 3 that is 50 percent instead of 80, while at activity 1 it stays 20.
// Where one outcome must steer several decisions the caller keeps it in a variable, as c1 in
// generateIntercept.
int SoloGenerator::soloActivityChance(int32_t level) {
    if (level < 2) return chancePercent(20);
    if (level == 2) return chancePercent(50);
    return chancePercent(80);
}

// Uses the area's size class as the level, so larger areas draw support flights more often.
int SoloGenerator::areaChance(int32_t area) {
    return soloActivityChance(tamGetAreaSizeClass(control_.targetModel, area));
}

// The result is the new flight's mission number, which callers use to time it and to bind other
// flights to it, or -1 when there is none.
int32_t SoloGenerator::append(AircraftMissionRecord& record, int startOnGround) {
    return soloAppendAircraftMission(record, startOnGround);
}

// Must succeed before a flight is appended, since it chooses the aircraft type. A caller that
// changes the record for a further flight selects again.
int32_t SoloGenerator::select(AircraftMissionRecord& record, int32_t r) {
    if (!soloSelectAircraft(record, control_.missionData.header.startTime.hours, r)) return 0;
    return 1;
}

float SoloGenerator::playerTime(int32_t index) {
    // The times have to be computed before the first waypoint's time is read. Anything that moves
    // the route or binds it to another flight calls for this method again.
    aircraftMissionComputeTimes(control_, index);
    return aircraftMissionGetFirstWaypointTime(control_, index);
}

float SoloGenerator::aroundTime(float t) {
    // The distance is 60 plus two random parts of up to 60 each, so the middle values come up more
    // often than the extremes. The sign is then drawn evenly, putting the flight before or after
    // t.
    const float d = 60.0f + randomFloat(60.0f) + randomFloat(60.0f);
    return chancePercent(50) ? t + d : t - d;
}

int32_t SoloGenerator::strikeSizeClass(int32_t value, bool enemyRaid) {
    // The activity is only rolled for a heavy target. When that fails, an enemy raid gets 2
    // whatever the value, while a friendly strike gets 1 below normalStrikeValue and 2 from there
    // on.
    if (value >= heavyStrikeValue && soloActivityChance(control_.enemyAirActivity)) return 3;
    if (enemyRaid) return 2;
    return value < normalStrikeValue ? 1 : 2;
}

void SoloGenerator::moveObjectiveTo(int32_t index, const double position[2]) {
    aircraftMissionOffsetWaypoints(control_, index, position);
}

void SoloGenerator::moveObjectiveToTarget(int32_t index, int32_t target) {
    double p[2] = {0.0, 0.0};
    // Without a target the route stays where it was, instead of being moved to the zero position
    // above.
    if (target < 0) return;
    control_.targetModel.tamGetTargetPositionB(target, p);
    moveObjectiveTo(index, p);
}

void SoloGenerator::pickAltitudeFor(AircraftMissionRecord& record) {
    aircraftMissionPickAltitude(control_, record);
}

// --- Support flights.

int32_t SoloGenerator::soloAddSeadSupport(int32_t m, float t) {
    // Adds up to two SEAD flights on the side of mission m, and returns the number of the last one
    // placed or -1. The supported flight's record supplies both side and area, so the same builder
    // serves friendly and enemy flights.
    const AircraftMissionRecord* supported = control_.msnGetAircraftMission(m);
    if (supported == nullptr) return -1;
    const int32_t area = supported->targetArea;
    AircraftRecordPtr r = newFlight(kMissionSead, supported->alignment, area);
    if (!r) return -1;
    // The objective comes from the area, not from the supported flight; only the timing ties the
    // two together.
    r->objectiveId = msnGetAreaField120(control_, area);
    r->size = 1;
    if (tamGetAreaStrength(control_.targetModel, area) != 0) r->flags |= kSoloAntiRadarLoadout;
    const float arrival = control_.waypoints.arrivalTimeDiff;
    int32_t last = -1;
    if (select(*r, 0)) {
        last = append(*r, 0);
        aircraftMissionSetStartTime(control_, last, t - arrival);
    }
    // The second flight is drawn whether or not the first could be placed. It goes in ahead of the
    // first, at two arrival intervals before t instead of one.
    if (areaChance(area) && select(*r, 0)) {
        const int32_t second = append(*r, 0);
        if (second != -1) {
            aircraftMissionSetStartTime(control_, second, t - 2.0f * arrival);
            last = second;
        }
    }
    return last;
}

// Adds an escort on the side of mission m and perhaps a sweep ahead of it. The result is the sweep
// when one was placed, else the escort, so it tells callers that an escort exists but not always
// which flight it is.
int32_t SoloGenerator::soloAddEscort(int32_t m, float t) {
    const AircraftMissionRecord* escorted = control_.msnGetAircraftMission(m);
    if (escorted == nullptr) return -1;
    AircraftRecordPtr r = newFlight(kMissionEscort, escorted->alignment, escorted->targetArea);
    if (!r) return -1;
    // This link is how soloBalanceForces recognises the escort of a flight, so it must hold the
    // mission number of the escorted flight.
    r->objectiveId = m;
    r->size = control_.enemyAirActivity == 3 && chancePercent(50) ? 3 : 2;
    if (!select(*r, control_.waypoints.minBaseRange)) return -1;
    int32_t last = append(*r, 0);
    if (last == -1) return -1;
    aircraftMissionBuildRouteA(control_, last);
    // generateEscort uses the same interval the other way round, starting the strike
    // escortTimeDiff before the player's escort.
    aircraftMissionSetStartTime(control_, last, t + control_.waypoints.escortTimeDiff);
    // Only the smaller escort can gain a sweep. The sweep reuses the record, so it keeps the side,
    // area, objective and size, and goes in one arrival interval before t.
    if (r->size == 2 && soloActivityChance(control_.enemyAirActivity)) {
        r->missionType = kMissionSweep;
        if (select(*r, control_.waypoints.minBaseRange)) {
            const int32_t sweep = append(*r, 0);
            if (sweep != -1) {
                aircraftMissionSetStartTime(control_, sweep, t - control_.waypoints.arrivalTimeDiff);
                last = sweep;
            }
        }
    }
    return last;
}

// Puts a patrol of the opposing side against mission m and, when ambush is set, perhaps a single
// low flight after it. The result is the patrol even when the ambush was added, so a caller that
// makes it an objective points at the main opponent.
int32_t SoloGenerator::soloAddEnemyCap(int32_t m, float t, int32_t size, int32_t ambush) {
    const AircraftMissionRecord* own = control_.msnGetAircraftMission(m);
    if (own == nullptr) return -1;
    const int32_t area = own->targetArea;
    AircraftRecordPtr r = newFlight(kMissionCap, control_.msnGetOpposingAlignment(own->alignment), area);
    if (!r) return -1;
    r->objectiveId = m;
    r->size = sizeClass(size);
    // The altitude is judged by the type the selection chooses, not by the cleared record's.
    if (!select(*r, 0)) return -1;
    pickAltitudeFor(*r);
    const int32_t first = append(*r, 0);
    if (first == -1) return -1;
    aircraftMissionSetStartTime(control_, first, t);
    if (ambush && tamGetAreaSizeClass(control_.targetModel, area) < 2) {
        // Counted after the patrol was appended. While the enemy has fewer aircraft than the
        // friendly side the ambush is always tried; once it has as many, only on a roll one level
        // lower, such as 50 percent at activity 3.
        const bool outnumbered = enemyCount() >= friendlyCount();
        if (outnumbered && !soloActivityChance(control_.enemyAirActivity - 1)) return first;
        r->missionSubType = kSoloAmbush;
        r->altitudeClass = 1;
        r->size = 1;
        if (select(*r, 0)) {
            const int32_t second = append(*r, 0);
            aircraftMissionSetStartTime(control_, second, t + control_.waypoints.arrivalTimeDiff);
        }
    }
    return first;
}

// Sends up to three flights of the opposing side against mission m: a main group, a smaller second
// one and a single low ambusher, each one arrival interval after the place of the one before. The
// result is the last flight placed, or -1 when the main group fails.
int32_t SoloGenerator::soloAddInterceptors(int32_t m, float t) {
    const AircraftMissionRecord* target = control_.msnGetAircraftMission(m);
    if (target == nullptr) return -1;
    const int32_t area = target->targetArea;
    const int32_t eaa = control_.enemyAirActivity;
    AircraftRecordPtr r =
        newFlight(kMissionIntercept, control_.msnGetOpposingAlignment(target->alignment), area);
    if (!r) return -1;
    r->objectiveId = m;
    r->size = sizeClass(eaa);
    // One altitude class above the target, but no higher than 4: a target in class 0 is met from
    // class 1, one in class 4 from class 4.
    r->altitudeClass = static_cast<int16_t>(std::min(target->altitudeClass + 1, 4));
    if (!select(*r, 0)) return -1;
    int32_t last = append(*r, 0);
    if (last == -1) return -1;
    // The flight is aligned with its target first and timed afterwards; the two later flights
    // follow the same order.
    aircraftMissionAlignWithMission(control_, last);
    aircraftMissionSetStartTime(control_, last, t);
    const float arrival = control_.waypoints.arrivalTimeDiff;
    if (soloActivityChance(eaa)) {
        // The second group has the activity less one as its size, so 2 at activity 3. Missing it
        // does not stop the ambush below.
        r->size = sizeClass(eaa - 1);
        if (select(*r, 0)) {
            const int32_t second = append(*r, 0);
            if (second != -1) {
                aircraftMissionAlignWithMission(control_, second);
                aircraftMissionSetStartTime(control_, second, t + arrival);
                last = second;
            }
        }
    }
    // In a larger area, or when the enemy already has as many aircraft as the friendly side, the
    // ambush needs a roll one level lower. Otherwise it is always tried.
    const bool busy = tamGetAreaSizeClass(control_.targetModel, area) > 1 || enemyCount() >= friendlyCount();
    if (busy && !soloActivityChance(eaa - 1)) return last;
    r->missionSubType = kSoloAmbush;
    r->altitudeClass = 1;
    r->size = 1;
    if (select(*r, 0)) {
        const int32_t third = append(*r, 0);
        if (third != -1) {
            aircraftMissionAlignWithMission(control_, third);
            aircraftMissionSetStartTime(control_, third, t + 2.0f * arrival);
            last = third;
        }
    }
    return last;
}

// --- The generators of the player's mission type.

void SoloGenerator::soloDispatchMissionType(int32_t missionType, int32_t area, int32_t base,
                                            int32_t alignment, int32_t aircraftType) {
    // The record belongs to this method and the generators only borrow it. They append it
    // themselves, after filling in size, altitude and objective.
    AircraftRecordPtr player = newFlight(static_cast<int16_t>(missionType), alignment, area);
    if (!player) return;
    player->type = aircraftType;
    player->departureArea = base;
    // A base in the target area itself makes a patrol or an interception a scramble. Armed
    // reconnaissance and anti-ship missions share one generator, which the flag switches from
    // trucks to ships; other types add no flights.
    switch (missionType) {
    case kMissionSweep: generateSweep(*player); break;
    case kMissionCap: generateCap(*player, base == area); break;
    case kMissionIntercept: generateIntercept(*player, base == area); break;
    case kMissionEscort: generateEscort(*player); break;
    case kMissionStrike: generateStrike(*player); break;
    case kMissionCas: generateCas(*player); break;
    case kMissionSead: generateSead(*player); break;
    case kMissionArmedRecon: generateConvoyAttack(*player, false); break;
    case kMissionAntiShip: generateConvoyAttack(*player, true); break;
    case kMissionRecon: generateRecon(*player); break;
    default: break;
    }
}

// The player's flight goes in first because every other flight is timed from it and bound to its
// number. The enemy patrol that is added last becomes its objective, and soloBalanceForces looks
// up the opponent through that link.
void SoloGenerator::generateSweep(AircraftMissionRecord& player) {
    const int32_t eaa = control_.enemyAirActivity;
    int32_t size = eaa;
    // At activity 3 the size stays 3 in 80 percent of cases and drops to 2 otherwise; at activity
    // 1 it is always 1.
    if (size > 1 && !soloActivityChance(eaa)) --size;
    player.size = sizeClass(size);
    if (size > 1) pickAltitudeFor(player);
    const int32_t p = append(player, 1);
    if (p == -1) return;
    const float t = playerTime(p);
    if (areaChance(player.targetArea)) soloAddSeadSupport(p, t);
    soloSetMissionObjective(p, soloAddEnemyCap(p, t, eaa, 1));
}

// Sets the player's patrol against an enemy sweep over the same area. A scramble from home is a
// single element with the raid at a fixed time, while a patrol away from home has the raid timed
// from its own first waypoint.
void SoloGenerator::generateCap(AircraftMissionRecord& player, bool home) {
    const int32_t eaa = control_.enemyAirActivity;
    if (home) {
        player.missionSubType = kSoloScramble;
        player.size = 1;
    } else {
        int32_t size = eaa;
        if (size >= 2 && !soloActivityChance(eaa)) --size;
        player.size = sizeClass(size);
    }
    pickAltitudeFor(player);
    const int32_t p = append(player, 1);
    if (p == -1) return;
    const float t = playerTime(p);
    const float arrival = control_.waypoints.arrivalTimeDiff;
    bool low = false;
    float raidTime = t;
    // Away from home the raid comes at t or one arrival interval later. At home the time does not
    // depend on t: either the arrival interval with a low raid, or ipTime.
    if (!home) {
        if (soloActivityChance(eaa)) raidTime = t + arrival;
    } else if (!soloActivityChance(eaa)) {
        raidTime = arrival;
        low = true;
    } else {
        raidTime = control_.waypoints.ipTime;
    }
    AircraftRecordPtr raid =
        newFlight(kMissionSweep, control_.msnGetOpposingAlignment(player.alignment), player.targetArea);
    if (!raid) return;
    raid->objectiveId = p;
    raid->size = sizeClass(eaa);
    // A raid not already forced low still flies in class 0 only on an activity roll, else in class
    // 1.
    raid->altitudeClass = low ? 1 : (soloActivityChance(eaa) ? 0 : 1);
    // A raid that cannot be placed leaves the patrol without a flight to meet (-1).
    const int32_t ri = select(*raid, control_.waypoints.minBaseRange) ? append(*raid, 0) : -1;
    if (ri != -1) aircraftMissionSetStartTime(control_, ri, raidTime);
    soloSetMissionObjective(p, ri);
    // SEAD goes with the raid, not with the player, so the builder gets the raid's number and
    // takes the enemy side from it. A low raid gets none, nor does an enemy that already has twice
    // the friendly number.
    if (raid->altitudeClass != 1 && enemyCount() < 2 * friendlyCount() && areaChance(player.targetArea))
        soloAddSeadSupport(ri, raidTime);
}

void SoloGenerator::generateIntercept(AircraftMissionRecord& player, bool home) {
    const int32_t eaa = control_.enemyAirActivity;
    // Both rolls are made once and kept. c1 decides whether the player keeps the full size, and
    // also whether friendly interceptors and the strike's escort come, so a bigger fight grows on
    // both sides together; c2 stands for the strike's SEAD.
    const bool c1 = soloActivityChance(eaa);
    const bool c2 = areaChance(player.targetArea);
    if (home) {
        player.missionSubType = kSoloScramble;
        player.size = 1;
    } else {
        int32_t size = eaa;
        if (size >= 2 && !c1) --size;
        player.size = sizeClass(size);
    }
    // A low raid is possible only below activity 3. It fixes the strike at size 2 and leaves it
    // without escort and SEAD.
    const bool low = eaa < 3 && chancePercent(50);
    player.altitudeClass = low ? 1 : 0;
    const int32_t p = append(player, 1);
    if (p == -1) return;
    float t = playerTime(p);
    const float arrival = control_.waypoints.arrivalTimeDiff;
    const float ipTime = control_.waypoints.ipTime;
    // For a scramble this time is final. Away from home it only serves until the player's flight
    // has been aligned, when the strike is timed again from the new t.
    float raidTime = t;
    if (!home) {
        if (soloActivityChance(eaa)) raidTime = t + arrival;
    } else {
        raidTime = soloActivityChance(eaa) ? ipTime : arrival;
    }
    AircraftRecordPtr strike =
        newFlight(kMissionStrike, control_.msnGetOpposingAlignment(player.alignment), player.targetArea);
    if (!strike) return;
    const int32_t target =
        tamPickAreaTarget(control_.targetModel, player.targetArea, 0xFFFFFFFFu, minStrikeTargetValue);
    strike->objectiveId = target;
    // The enemy's strike: 3 for a heavy target when the activity allows it, else 2 (2 also flying low).
    strike->size = sizeClass(low ? 2 : strikeSizeClass(control_.targetModel.tamGetTargetValue(target), true));
    // A strike that cannot be placed is skipped: the player's flight, the friendly interceptors and
    // the escort and SEAD builders go on with -1 for it.
    int32_t si = -1;
    if (select(*strike, control_.waypoints.minBaseRange)) {
        pickAltitudeFor(*strike);
        si = append(*strike, 0);
    }
    if (si != -1) {
        moveObjectiveToTarget(si, target);
        aircraftMissionSetStartTime(control_, si, raidTime);
    }
    // The player's flight was appended before the strike existed, so the objective is filled in
    // now. Alignment comes after it, and t is then read again because the earlier value belongs to
    // the route before alignment.
    soloSetMissionObjective(p, si);
    aircraftMissionAlignWithMission(control_, p);
    t = playerTime(p);
    if (!home && si != -1) aircraftMissionSetStartTime(control_, si, t + ipTime);
    if (c1) {
        AircraftRecordPtr friendly = newFlight(kMissionIntercept, player.alignment, player.targetArea);
        if (friendly) {
            friendly->size = sizeClass(eaa - 1);
            // Sharing the player's objective sends these interceptors at the same strike.
            friendly->objectiveId = si;
            if (select(*friendly, 0)) {
                const int32_t fi = append(*friendly, 0);
                aircraftMissionAlignWithMission(control_, fi);
                aircraftMissionSetStartTime(control_, fi, t);
            }
        }
        // The builder takes its side from the strike, so this escort is an enemy one.
        // soloBalanceForces then picks it as the opponent instead of the strike.
        if (!low) soloAddEscort(si, t + ipTime);
    }
    if (c2 && !low) soloAddSeadSupport(si, t + ipTime);
}

// The player's flight is fixed first and the strike is fitted to it. The objective has to be set
// before the route is built, and the route before the time is read, since the strike, the sweep,
// SEAD and the interceptors are all timed from t.
void SoloGenerator::generateEscort(AircraftMissionRecord& player) {
    const int32_t eaa = control_.enemyAirActivity;
    msnPickRandomCallsignSet(control_);
    player.size = eaa == 3 && chancePercent(50) ? 3 : 2;
    const int32_t p = append(player, 1);
    if (p == -1) return;
    AircraftRecordPtr strike = newFlight(kMissionStrike, player.alignment, player.targetArea);
    if (!strike) return;
    const int32_t target =
        tamPickAreaTarget(control_.targetModel, player.targetArea, 0xFFFFFFFFu, minStrikeTargetValue);
    strike->objectiveId = target;
    // As a friendly strike it can be of size 1, when the target's value is below
    // normalStrikeValue.
    strike->size = sizeClass(strikeSizeClass(control_.targetModel.tamGetTargetValue(target), false));
    // Without a strike to escort the player's flight still gets its route and times, and the sweep
    // and the interceptors are built around it.
    const int32_t si = select(*strike, control_.waypoints.minBaseRange) ? append(*strike, 0) : -1;
    if (si != -1) moveObjectiveToTarget(si, target);
    soloSetMissionObjective(p, si);
    aircraftMissionBuildRouteA(control_, p);
    const float t = playerTime(p);
    if (si != -1) aircraftMissionSetStartTime(control_, si, t - control_.waypoints.escortTimeDiff);
    int32_t sweep = -1;
    if (soloActivityChance(eaa)) {
        AircraftRecordPtr r = newFlight(kMissionSweep, player.alignment, player.targetArea);
        if (r) {
            r->size = 1;
            // Only a placeholder: the interceptors that the sweep is meant to meet do not exist
            // yet. The real objective is set at the end, from the last interceptor flight placed
            // or -1.
            r->objectiveId = 0;
            if (select(*r, control_.waypoints.minBaseRange)) {
                sweep = append(*r, 0);
                aircraftMissionSetStartTime(control_, sweep, t - control_.waypoints.arrivalTimeDiff);
            }
        }
    }
    if (areaChance(player.targetArea)) soloAddSeadSupport(si, t);
    // The interceptors are bound to the strike and not to the player. soloBalanceForces finds them
    // because their objective equals that of the player's escort.
    const int32_t interceptors = soloAddInterceptors(si, t);
    if (sweep != -1) soloSetMissionObjective(sweep, interceptors);
}

// Here the target comes first, because its value sets the size of the flight. After the append the
// route is moved to the target before the time is read.
void SoloGenerator::generateStrike(AircraftMissionRecord& player) {
    const int32_t eaa = control_.enemyAirActivity;
    msnPickRandomCallsignSet(control_);
    const int32_t target =
        tamPickAreaTarget(control_.targetModel, player.targetArea, 0xFFFFFFFFu, minStrikeTargetValue);
    player.objectiveId = target;
    if (target >= 0) control_.targetModel.tamMarkMissionTarget(target);
    player.size = sizeClass(strikeSizeClass(control_.targetModel.tamGetTargetValue(target), false));
    const int32_t p = append(player, 1);
    if (p == -1) return;
    moveObjectiveToTarget(p, target);
    const float t = playerTime(p);
    const bool escortTried = soloActivityChance(eaa);
    if (escortTried) soloAddEscort(p, t);
    if (areaChance(player.targetArea)) soloAddSeadSupport(p, t);
    // What counts is that the escort was rolled, not that it could be placed. Interceptors come
    // with an escort roll or on a second one: at activity 2 that is 50 percent plus half of the
    // remaining 50, or 75 percent.
    if (!escortTried && !soloActivityChance(eaa)) return;
    soloAddInterceptors(p, t);
}

// Builds a tank battle in the area, moves the player's route to it and then adds a forward air
// controller, perhaps enemy close support, and perhaps an escort. The side that holds the area
// defends; the player's side attacks only in a hostile area.
void SoloGenerator::generateCas(AircraftMissionRecord& player) {
    const int32_t eaa = control_.enemyAirActivity;
    const int32_t area = player.targetArea;
    player.size = chancePercent(2) ? 2 : 1;
    pickAltitudeFor(player);
    const int32_t p = append(player, 1);
    if (p == -1) return;
    // The nation is read from the stored flight, since the local record is not given one here.
    const AircraftMissionRecord* own = control_.msnGetAircraftMission(p);
    const int32_t playerNation = own->nationId;
    const int32_t enemyNation = soloFindEnemyNation(playerNation);
    const NationRecord* enemy = control_.nations.nationListGetById(enemyNation);
    const int32_t areaSide = control_.targetModel.tamGetAreaAlignment(area);
    const bool hostileArea = control_.msnCompareAlignments(areaSide, player.alignment) == 0;

    // Attackers and defenders; without an enemy nation there is no ground battle, the flight stays.
    double battle[2] = {0.0, 0.0};
    bool fought = false;
    GroundRecordPtr g(groundMissionCreate());
    if (g && enemy != nullptr) {
        const int32_t attackNation = hostileArea ? playerNation : enemyNation;
        const int32_t attackSide = hostileArea ? player.alignment : enemy->alignment;
        const int32_t defendNation = hostileArea ? enemyNation : playerNation;
        const int32_t defendSide = hostileArea ? areaSide : player.alignment;
        g->randomChance = 100;
        g->nationId = static_cast<int16_t>(attackNation);
        g->alignment = attackSide;
        g->type = msnPickGroundUnitType(control_, kGroundRoleTank, 0, attackNation, 1);
        // Half the battles have 12 attackers plus up to 24 more, the other half 6 plus up to 12.
        const int32_t attackers = chancePercent(50) ? 12 + static_cast<int32_t>(randomFloat(24.0f))
                                                    : 6 + static_cast<int32_t>(randomFloat(12.0f));
        g->size = static_cast<int16_t>(attackers);
        // If the attackers cannot be placed neither side is appended, and the area's own position
        // serves as the battle further down.
        if (tamPlaceAtRouteEnd(*g, area, kGroundGroupUnits)) {
            soloAppendGroundMission(*g, area, kGroundGroupUnits, 1);
            g->nationId = static_cast<int16_t>(defendNation);
            g->alignment = defendSide;
            g->type = msnPickGroundUnitType(control_, kGroundRoleTank, 0, defendNation, 1);
            // The defenders number a third of the attackers plus 6, so 24 attackers meet 14 and 6
            // meet 8. The ground type is picked anew because the nation has changed.
            g->size = static_cast<int16_t>(attackers / 3 + 6);
            const int32_t d = soloAppendGroundMission(*g, area, kGroundGroupUnits, 0);
            const GroundMissionRecord* defenders = static_cast<const GroundMissionRecord*>(
                d >= 0 ? control_.missionData.groundMissions.listSeek(d)->data : nullptr);
            // The battle lies where the stored defenders stand. When they could not be appended,
            // the position in the local record is used.
            const GroundMissionRecord& at = defenders != nullptr ? *defenders : *g;
            battle[0] = at.position[0];
            battle[1] = at.position[1];
            fought = true;
        }
    }
    AircraftMissionRecord* pm = control_.msnGetAircraftMission(p);
    if (hostileArea) {
        // For close support this is a role and no mission number: 1 for the attacking side, 0 for
        // the defending one. The enemy's flight gets the opposite value below.
        pm->objectiveId = 1;
    } else {
        pm->missionSubType = kSoloCasDefensive;
        pm->objectiveId = 0;
    }
    if (!fought) control_.targetModel.tamGetAreaPosition(area, battle);
    // The route is moved before the time is read, so that t and the flights timed from it fit the
    // battle's position.
    moveObjectiveTo(p, battle);
    const float t = playerTime(p);
    const float arrival = control_.waypoints.arrivalTimeDiff;

    // The friendly forward air controller.
    AircraftRecordPtr fac = newFlight(kMissionFac, player.alignment, area);
    if (fac) {
        fac->size = 1;
        fac->objectiveId = pm->objectiveId;
        if (select(*fac, control_.waypoints.minFacRange)) {
            const int32_t fi = append(*fac, 1);
            if (fi != -1) {
                moveObjectiveTo(fi, battle);
                aircraftMissionSetStartTime(control_, fi, t - arrival);
                // Both fields are set only when the controller was really placed; otherwise they
                // are left alone.
                control_.missionData.playerFacFlight = fi;
                control_.missionData.sideFacFlight = fi;
                control_.msnGetAircraftMission(fi)->size = 1;
            }
        }
    }

    // The enemy's close support, its escort and its controller.
    bool enemyEscorted = false;
    if (soloActivityChance(eaa)) {
        AircraftRecordPtr e =
            newFlight(kMissionCas, control_.msnGetOpposingAlignment(player.alignment), area);
        if (e) {
            e->size = chancePercent(2) ? 2 : 1;
            e->objectiveId = hostileArea ? 0 : 1;
            if (select(*e, control_.waypoints.minBaseRange)) {
                pickAltitudeFor(*e);
                const int32_t ei = append(*e, 0);
                if (ei != -1) {
                    aircraftMissionSetStartTime(control_, ei, t);
                    if (soloActivityChance(eaa)) {
                        // soloAddEscort reads the activity from control_, so lowering it to 1
                        // holds this escort to size 2 with a 20 percent chance of a sweep. The
                        // saved eaa must be put back at once, because later builders read the same
                        // field.
                        control_.enemyAirActivity = 1;
                        enemyEscorted = soloAddEscort(ei, t) != -1;
                        control_.enemyAirActivity = static_cast<int16_t>(eaa);
                    }
                    if (soloActivityChance(eaa)) {
                        // The enemy controller reuses the close-support record and so keeps its
                        // side, area and objective. It is drawn only when that support flight was
                        // placed.
                        e->missionType = kMissionFac;
                        e->size = 1;
                        if (select(*e, control_.waypoints.minFacRange)) {
                            const int32_t efi = append(*e, 1);
                            if (efi != -1) {
                                moveObjectiveTo(efi, battle);
                                aircraftMissionSetStartTime(control_, efi, t - arrival);
                                control_.msnGetAircraftMission(efi)->size = 1;
                            }
                        }
                    }
                }
            }
        }
    }
    // An enemy escort that was placed guarantees the attempt at one for the player; without it the
    // activity decides.
    if (soloActivityChance(eaa) || enemyEscorted) soloAddEscort(p, t);
}

// Prepares the air defences of the whole model before the player's objective is read from the
// area, then adds either a friendly strike with interceptors against it or an enemy patrol around
// the player's time.
void SoloGenerator::generateSead(AircraftMissionRecord& player) {
    const int32_t eaa = control_.enemyAirActivity;
    const int32_t area = player.targetArea;
    TargetAreaModel& model = control_.targetModel;
    const int32_t year = model.currentYear;
    msnPickRandomCallsignSet(control_);
    const int32_t s = tamGetAreaSizeClass(model, area);
    const bool e = soloActivityChance(eaa);
    player.size = 1;
    for (int32_t a = 0; a < model.tamGetAreaCount(); ++a)
        areaSetAirDefences(model, *model.tamGetArea(a), control_.enemyAirDefenseActivity, year);
    if (control_.enemyAirDefenseActivity == 1) tamActivateAreaAndLinked(2, area, year);
    player.objectiveId = msnGetAreaField120(control_, area);
    // An objective below 1 means the first pass left nothing to attack here. The area and its
    // linked ones are then activated with 3, and the objective is read again.
    if (player.objectiveId < 1) {
        tamActivateAreaAndLinked(3, area, year);
        player.objectiveId = msnGetAreaField120(control_, area);
    }
    // Asked only after the activations above, so the loadout follows the defences as they now
    // stand.
    if (tamGetAreaStrength(model, area) != 0) player.flags |= kSoloAntiRadarLoadout;
    const int32_t p = append(player, 1);
    if (p == -1) return;
    const float t = playerTime(p);
    bool strikeAppended = false;
    // Decided early by e. The interceptors go for the strike and not for the player, and the
    // escort has its own roll.
    if (e) {
        const int32_t target = tamPickAreaTarget(model, area, 0xFFFFFFFFu, normalStrikeValue);
        AircraftRecordPtr strike = newFlight(kMissionStrike, player.alignment, area);
        if (target >= 0 && strike) {
            strike->objectiveId = target;
            strike->size = sizeClass(strikeSizeClass(model.tamGetTargetValue(target), false));
            if (select(*strike, control_.waypoints.minBaseRange)) {
                const int32_t si = append(*strike, 0);
                if (si != -1) {
                    strikeAppended = true;
                    aircraftMissionSetStartTime(control_, si, t);
                    if (soloActivityChance(eaa)) soloAddEscort(si, t);
                    soloAddInterceptors(si, t);
                }
            }
        }
    }
    // With a strike in place its interceptors are the enemy air activity, so no patrol is added.
    // Without one, a larger area needs another roll before the patrol comes.
    if (strikeAppended) return;
    if (s > 1 && !soloActivityChance(eaa)) return;
    soloAddEnemyCap(p, aroundTime(t), eaa - 1, 0);
}

// Trucks and ships share the steps up to the convoy and differ afterwards: a truck attack meets at
// most a patrol, while a ship attack may have an escort, interceptors and a patrol. Without an
// enemy nation there is no convoy, but the flights are still built.
void SoloGenerator::generateConvoyAttack(AircraftMissionRecord& player, bool ships) {
    const int32_t eaa = control_.enemyAirActivity;
    const int32_t area = player.targetArea;
    const int32_t s = tamGetAreaSizeClass(control_.targetModel, area);
    player.size = 1;
    pickAltitudeFor(player);
    const int32_t p = append(player, 1);
    if (p == -1) return;
    const int32_t enemyNation = soloFindEnemyNation(control_.msnGetAircraftMission(p)->nationId);
    const NationRecord* enemy = control_.nations.nationListGetById(enemyNation);
    GroundRecordPtr g(groundMissionCreate());
    int32_t gi = -1;
    if (g && enemy != nullptr) {
        g->randomChance = 100;
        g->nationId = static_cast<int16_t>(enemyNation);
        g->alignment = enemy->alignment;
        g->type = msnPickGroundUnitType(control_, ships ? kGroundRoleCargoShip : kGroundRoleTransport, 0,
                                        enemyNation, 1);
        if (ships) {
            GroundTypeList* types = missionModule().groundTypes;
            // Without a type list or a matching type the size stays as the new record had it.
            if (const GroundTypeRecord* type = types != nullptr ? types->getType(g->type, nullptr) : nullptr)
                g->size = static_cast<int16_t>(type->mission.formationSizeBase +
                                               static_cast<int32_t>(randomFloat(static_cast<float>(
                                                   type->mission.formationSizeVariation))));
        } else {
            g->size = static_cast<int16_t>(
                control_.convoy.truckBaseSize +
                static_cast<int32_t>(randomFloat(static_cast<float>(control_.convoy.truckSizeVariation))));
        }
        gi = soloAppendGroundMission(*g, area, ships ? kGroundGroupShipConvoy : kGroundGroupTruckConvoy, 0);
    }
    if (gi >= 0) {
        const auto* convoy =
            static_cast<const GroundMissionRecord*>(control_.missionData.groundMissions.listSeek(gi)->data);
        // Uses the stored convoy's position, and comes before playerTime so that t belongs to the
        // moved route.
        moveObjectiveTo(p, convoy->position);
    }
    const float t = playerTime(p);
    if (!ships) {
        if (s > 1 && !soloActivityChance(eaa)) return;
        soloAddEnemyCap(p, aroundTime(t), eaa - 1, 1);
        return;
    }
    // The roll comes first in each condition, so the builder runs only when it succeeds, and the
    // result is true only for a flight really placed.
    const bool escorted = soloActivityChance(eaa) && soloAddEscort(p, t) != -1;
    const bool intercepted = soloActivityChance(eaa) && soloAddInterceptors(p, t) != -1;
    // An escort with no interceptors to meet always brings the patrol; in the other cases a roll
    // decides. The low ambush is allowed only when the player has an escort.
    if ((escorted && !intercepted) || soloActivityChance(eaa))
        soloAddEnemyCap(p, aroundTime(t), eaa - 1, escorted ? 1 : 0);
}

// Reconnaissance always draws an attempt at interceptors; the patrol after them is certain in a
// small area and needs a roll in a larger one.
void SoloGenerator::generateRecon(AircraftMissionRecord& player) {
    const int32_t eaa = control_.enemyAirActivity;
    const int32_t s = tamGetAreaSizeClass(control_.targetModel, player.targetArea);
    player.size = 1;
    pickAltitudeFor(player);
    const int32_t p = append(player, 1);
    if (p == -1) return;
    // Has to come before playerTime, which returns the time of the first waypoint.
    aircraftMissionSetFirstWaypoint(control_, p);
    const float t = playerTime(p);
    // The flight is appended with size 1 and the stored record is raised to 2 afterwards. The
    // change goes to the stored flight because the local record no longer matters, and
    // soloBalanceForces reads the stored size.
    control_.msnGetAircraftMission(p)->size = 2;
    soloAddInterceptors(p, t);
    if (s > 1 && !soloActivityChance(eaa)) return;
    soloAddEnemyCap(p, aroundTime(t), eaa - 1, 1);
}
