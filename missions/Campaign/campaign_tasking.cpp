// The next campaign mission: the day's time and weather, the offensive's strike packages, the player's
// own mission, the background missions, the units that fly them and their flight sizes, then the
// core's builders.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/formation_list.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_records.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/core/target_records.h"
#include "missions/core/theatre/target_choice.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mnu.h"
#include "support/mission_params.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

using campaigncommon::truncDraw;

}  // namespace

// Moves the hour into the part of the day the aircraft type can fly in and leaves the minutes
// alone. Returns 1 only when this moved the date to the next day. chance10 is the caller's draw
// that lets a day and night type keep a night hour.
int CampaignEngine::adjustMissionHour(TimeOfDay& time, int32_t capability, int chance10, CalendarDate& day) {
    const bool dayHour = time.hours >= 7 && time.hours <= 15;
    // A night type is moved to 16, the first hour that no longer counts as day, so 10:20 becomes
    // 16:20 on the same date.
    if (dayHour && capability == kNightOnly) {
        time.hours = 16;
        return 0;
    }
    if (!dayHour && (capability == kDayOnly || (capability == kDayAndNight && !chance10))) {
        const int32_t oldHour = time.hours;
        // Keeps the new start between 06:45 and 07:44. An hour of 6 is not a day hour above, so
        // 06:50 comes through here again on the next mission and stays 06:50.
        time.hours = time.minutes < 45 ? 7 : 6;
        // From 16 on the coming morning belongs to the next date: 22:50 becomes 06:50 a day later.
        // An early hour such as 03:10 becomes 07:10 on the same date.
        if (oldHour >= 16) {
            day.dateNextDay();
            return 1;
        }
    }
    return 0;
}

// missionUnits is indexed by flight index. The result is null for an index out of range, -1
// included, and for a flight that no campaign unit flies, so callers must check it.
CampaignAirUnit* CampaignEngine::unitOfMission(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(missionUnits.size()) ? missionUnits[index] : nullptr;
}

// The first force in list order that is hostile to the given one, or null when there is none.
CampaignForce* CampaignEngine::opposingForce(CampaignForce* force) {
    if (force == nullptr) return nullptr;
    for (auto& other : forces)
        if (other.get() != force && msnCompareAlignments(other->alignment(), force->alignment()) == 0)
            return other.get();
    return nullptr;
}

// Counts by aircraft type, not by mission type.
int32_t CampaignEngine::missionsOfType(int32_t type) {
    int32_t n = 0;
    for (ListNode* node = missionData.aircraftMissions.first(); node != nullptr; node = node->next)
        if (static_cast<AircraftMissionRecord*>(node->data)->type == type) ++n;
    return n;
}

namespace {

// An area without a position counts as 1.0e9 km away, so it falls outside any aircraft's radius
// and loses every search for the nearest area.
double areaDistanceKm(TargetAreaModel& model, int32_t a, int32_t b) {
    double pa[2], pb[2];
    if (!model.tamGetAreaPosition(a, pa) || !model.tamGetAreaPosition(b, pb)) return 1.0e9;
    return std::hypot(pa[0] - pb[0], pa[1] - pb[1]) / 1000.0;
}

}  // namespace

// How suited a unit is to a mission. 0 rules it out, 1 leaves it as a poor choice that is still
// possible, and more makes it likelier. taskAirMission draws among units in proportion to this
// weight, while taskPlayerMission may use it as a percentage, so a change of scale here affects
// both.
int32_t CampaignEngine::unitWeight(CampaignAirUnit& unit, const AircraftMissionRecord& record) {
    const int32_t type = record.missionType;
    if (!unit.active || !aircraftTypeKnown(unit.type) || unit.missionIndex >= 0) return 0;
    // The type list tells what the unit's aircraft can fly at all (any role) and what it is built for
    // (its primary roles).
    ObjectTypeList* types = missionModule().aircraftTypes;
    if (types == nullptr || types->hasRole(unit.type, type, 0) == 0) return 0;
    const bool primaryRole = types->hasRole(unit.type, type, 1) != 0;
    const AirUnitDefinition* d = unit.airDefinition();
    // The player's unit is judged by its mission chance and nation alone, without distance,
    // strength or hour. A chance of 60 outside the primary roles gives 30, and a mission for
    // another nation gives 1.
    if (unit.playerFlag) {
        int32_t w = d->missionChance[type];
        if (!primaryRole) w /= 2;
        if (record.nationId != d->nation || w <= 0) return 1;
        return w;
    }
    AircraftTypeFacts facts{};
    aircraftTypeFacts(unit.type, &facts);
    const double range = facts.maxMissionRadius;
    const double distance = areaDistanceKm(targetModel, unit.baseArea, record.targetArea);
    // Out of reach is not ruled out: with 1 the unit can still be drawn when little else is
    // available.
    if (distance >= range) return 1;
    int32_t w = d->missionChance[type];
    // Serviceable aircraft that also have a pilot: strength 12 at 50 % supply gives 6, and with 5
    // pilots only 5 count.
    const int32_t available = std::min(unit.strength * unit.supply / 100, unit.pilots);
    // A size below 1 leaves the flight's size open, so the chance is scaled by how full the unit
    // is: 5 available of 16 with chance 60 gives 18. With a size asked for, only a shortfall
    // lowers it: 3 available for 4 gives 45.
    if (record.size < 1) {
        // A unit whose maximum strength is 0 counts 0 %: it weighs 1 (below).
        w = unit.maxStrength() > 0 ? available * w / unit.maxStrength() : 0;
    } else if (available < record.size) {
        w = available * w / record.size;
    }
    // A type that may not fly at the mission's hour is seldom sent.
    int32_t hour = savedTime.hours;
    // The call takes the hour by address, so it is given a local copy and savedTime stays as it
    // is.
    if (types->checkTypeValue(unit.type, &hour) == 0) w /= 4;
    bool typeFlown = false;
    bool baseUsed = false;
    // Looks at the missions already in the list. The one being weighed is appended only after its
    // unit is chosen, so it does not count itself, and the order of tasking influences later
    // draws.
    for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto* other = static_cast<const AircraftMissionRecord*>(n->data);
        if (other->type == unit.type) typeFlown = true;
        if (unit.baseArea >= 0 && other->departureArea == unit.baseArea) baseUsed = true;
    }
    // Outside its primary roles a unit flies a mission only now and then, and the less the farther.
    if (w > 1 && !primaryRole) {
        // A type not yet in the mission drops to 1 at once. For one already flying, a range of 800
        // km means half the weight up to 200 km, a quarter up to 400 km and an eighth beyond,
        // before rounding down.
        w = typeFlown ? w / 2 : 1;
        if (w > 1 && distance > range / 4.0 && distance <= range / 2.0)
            w /= 2;
        else if (w > 1 && distance > range / 2.0)
            w /= 4;
    }
    // Favours types that already fly in this mission, while the next line favours bases that do
    // not yet send a flight.
    if (!typeFlown && w >= 2) w /= 2;
    if (baseUsed && w >= 2) w /= 2;
    // Overrides everything worked out above, so units at the player's own base are seldom picked.
    if (playerUnit != nullptr && unit.baseArea >= 0 && unit.baseArea == playerUnit->baseArea) return 1;
    // Applied last so that the matching nation outweighs the halvings. Chance 60 with enough
    // aircraft, a primary role, a type not yet flown and a base in use goes 60, 30, 15 and then
    // 150.
    if (record.nationId == d->nation) w *= 10;
    return std::max(w, 1);
}

// Ties a unit and a record together: the record takes the unit's type, side, markings and base,
// and the unit takes the record's flight index. That index must already be set, as newRecord does.
// When the record cannot be appended afterwards, the caller has to clear inMission and
// missionIndex again.
void CampaignEngine::assignUnit(CampaignAirUnit& unit, AircraftMissionRecord& record) {
    // At least a pair of aircraft, though too few pilots can still make the flight smaller.
    if (unit.strength < 2) unit.strength = 2;
    // At this supply level the player's unit is brought to full strength before the flight size is
    // worked out, but not above the number of aircraft slots a unit has.
    if (unit.playerFlag && unit.aircraftSupplyLevel == 2)
        unit.strength = std::min(unit.maxStrength(), kMaxUnitAircraft);
    const AirUnitDefinition* d = unit.airDefinition();
    record.type = unit.getTypeIndex();
    record.alignment = unit.alignment();
    record.nationId = d->nation;
    record.textureSet = static_cast<int16_t>(unit.textureSet);
    record.squadron = static_cast<int16_t>(std::max(d->squadron, 0));
    record.departureArea = unit.baseArea;
    record.landingArea = unit.baseArea;
    if (unit.carrierBased)
        record.flags |= kMissionCarrierBased;
    else
        record.flags &= ~kMissionCarrierBased;
    // Supply is not counted here, unlike in unitWeight. A size of 0 or less means as many as
    // possible: with 12 aircraft and 7 pilots the flight gets 7, while a request for 4 stays 4.
    const int32_t available = std::min(unit.pilots, unit.strength);
    if (record.size <= 0 || record.size > available)
        record.size = static_cast<int16_t>(std::max(available, 0));
    // Needs the final size, so it must stay below the size limit above.
    if (unit.intelligence < 100) unit.addIntelligence(truncDraw(static_cast<float>(record.size)), 0);
    // The scale runs downward: experience up to 20 gives 2, 21 to 80 gives 1, and 81 or more gives
    // 0.
    record.pilotTrainingStandard =
        static_cast<int16_t>(unit.experience < 21 ? 2 : (unit.experience < 81 ? 1 : 0));
    // From here on the unit is taken: unitWeight gives 0 for it and the tasking functions pass it
    // over.
    unit.inMission = 1;
    unit.missionIndex = record.flightIndex;
}

// Replaces the requested size with one that suits the formation, partly by chance. The skill is
// set first because flights of one or two aircraft return early with their size unchanged.
void CampaignEngine::sizeByFormation(AircraftMissionRecord& record) {
    msnSetAircraftSkillFromNation(*this, record);
    if (record.size <= 2) return;
    const int32_t p = formations.formationListGetPositionCount(record.formationType, 2);
    // A formation without a base count is taken as one of 1.
    const int32_t b = std::max(formations.formationListGetBaseCount(record.formationType), 1);
    // How many whole base groups fit into the requested size. With a base of 4, a size of 8 gives
    // n = 2 and ends as 4 (60 %) or 8 (40 %). A size of 16 gives n = 4 and ends as 8 (50 %), 12
    // (30 %) or 16 (20 %), before the limit below.
    const int32_t n = record.size / b;
    int32_t size;
    if (n <= 0)
        size = record.size < p ? 2 : p;
    else if (n == 1)
        size = chancePercent(60) ? p : b;
    else if (n <= 3)
        size = chancePercent(60) ? b : 2 * b;
    else
        size = chancePercent(50) ? 2 * b : (chancePercent(60) ? 3 * b : 4 * b);
    // The position count comes from the formation data, so the result is held to at least one
    // aircraft and at most the members a record has room for.
    record.size = static_cast<int16_t>(std::clamp(size, 1, static_cast<int32_t>(kMissionMembers)));
}

// Needs a player unit, which the caller checks. Fighter missions are sized by the unit's
// serviceable aircraft. During an offensive the size class is capped at 2, otherwise a class above
// 1 is lowered by one. Training is flown alone and other missions as a pair.
int32_t CampaignEngine::playerFlightSize(int32_t type) {
    if (type == kCmpSweep || type == kCmpCap || type == kCmpEscort) {
        int32_t c = sizeClassOfRatio(playerUnit->strength * playerUnit->supply / 100, 4);
        if (offensiveForce != nullptr)
            c = std::min(c, 2);
        else if (c > 1)
            --c;
        return flightSizeForClass(c, 4, 2);
    }
    return type == kCmpTraining ? 1 : 2;
}

namespace {

// Appends a built record; its flight index, or -1 (logged) without memory.
int32_t appendRecord(MissionData& data, AircraftMissionRecord* record, const char* who) {
    // On failure the record is destroyed here, so the caller must not touch it again and only has
    // to release the unit.
    if (!data.aircraftMissions.listAppend(record)) {
        dbgPrint("CampaignEngineClass::%s ...error appending new aircraft mission!", who);
        missionRecordDestroy(record);
        return -1;
    }
    return record->flightIndex;
}

// Makes a record that is not yet in the list, so the caller must either append or destroy it. Null
// means there was no memory.
AircraftMissionRecord* newRecord(MissionData& data, int32_t type, int32_t target, int32_t size,
                                 int32_t nation, int32_t area) {
    AircraftMissionRecord* r = aircraftMissionCreate();
    if (r == nullptr) return nullptr;
    r->missionType = static_cast<int16_t>(type);
    r->objectiveId = target;
    // -1 is let through because a size below 1 asks for as many aircraft as the unit can send.
    r->size = static_cast<int16_t>(std::clamp(size, -1, static_cast<int32_t>(kMissionMembers)));
    r->nationId = static_cast<int16_t>(nation);
    // The index the record will have once appended. It holds only if no other aircraft mission is
    // appended in between.
    r->flightIndex = static_cast<int16_t>(data.aircraftMissions.count());
    r->randomChance = 100;
    r->targetArea = area;
    return r;
}

}  // namespace

// Draws one of the force's units by weight and tasks it. The mission goes to currentTargetArea, so
// that must be set before the call. What target means depends on the type: a strike gets a target
// handle, while an escort or intercept gets the flight index of another mission. Returns the new
// flight index, or -1 with nothing added.
int32_t CampaignEngine::taskAirMission(CampaignForce* force, int32_t type, int32_t target, int32_t size,
                                       int32_t nationId) {
    if (force == nullptr) return -1;
    AircraftMissionRecord* record = newRecord(missionData, type, target, size, nationId, currentTargetArea);
    if (record == nullptr) {
        dbgPrint("CampaignEngineClass::_TaskAirMission ...error appending new aircraft mission!");
        return -1;
    }
    std::vector<std::pair<CampaignAirUnit*, int32_t>> weights;
    int32_t total = 0;
    for (auto& unit : force->airUnits) {
        // The player's unit is never drawn here; it gets its mission through taskPlayerMission.
        if (unit.get() == playerUnit || unit->missionIndex >= 0) continue;
        const int32_t w = unitWeight(*unit, *record);
        if (w <= 0) continue;
        weights.emplace_back(unit.get(), w);
        total += w;
    }
    CampaignAirUnit* chosen = nullptr;
    if (total > 0) {
        // Walks the weights until the draw falls inside one. With weights 150, 30 and 1, a draw of
        // 160 passes the first unit, leaves 10 and picks the second.
        int32_t pick = moduleRandomInt(total);
        for (auto& [unit, w] : weights) {
            if (pick < w) {
                chosen = unit;
                break;
            }
            pick -= w;
        }
    }
    // No unit can fly it. The record was not appended, so destroying it leaves the flight
    // numbering without a gap.
    if (chosen == nullptr) {
        missionRecordDestroy(record);
        return -1;
    }
    // The unit comes first, since sizeByFormation starts from the size that assignUnit settled.
    // The record is appended last, when it is complete.
    assignUnit(*chosen, *record);
    aircraftSetDefaultStores(*this, *record);
    sizeByFormation(*record);
    const int32_t index = appendRecord(missionData, record, "_TaskAirMission");
    // The record is already destroyed, so only the unit's link to it is undone, which lets the
    // unit be tasked again.
    if (index < 0) {
        chosen->inMission = 0;
        chosen->missionIndex = -1;
        return -1;
    }
    // Entries added by the resize are null, so a flight appended without a campaign unit reads as
    // having none in unitOfMission.
    missionUnits.resize(index + 1, nullptr);
    missionUnits[index] = chosen;
    return index;
}

// Tasks the player's unit with one given mission, at most one per day: it refuses when the unit
// already has a flight. The mission goes to currentTargetArea, as in taskAirMission. A last resort
// skips unitWeight and with it the checks of role and activity.
int32_t CampaignEngine::taskPlayerMission(int32_t type, int32_t target, int32_t size, int weighted,
                                          int32_t nationId, int lastResort) {
    if (playerUnit == nullptr || playerUnit->missionIndex >= 0) return -1;
    AircraftMissionRecord* record = newRecord(missionData, type, target, size, nationId, currentTargetArea);
    if (record == nullptr) {
        dbgPrint("CampaignEngineClass::_TaskPlayerMission ...error appending new aircraft mission!");
        return -1;
    }
    // The last resort is flown whatever the unit's aircraft is built for.
    const int32_t w = lastResort ? 1 : unitWeight(*playerUnit, *record);
    // When weighted, the weight is the chance in percent, so 30 passes three times in ten and 100
    // or more should not be refused. Unweighted, any weight above 0 will do.
    if (w <= 0 || (weighted && !chancePercent(w))) {
        missionRecordDestroy(record);
        return -1;
    }
    assignUnit(*playerUnit, *record);
    if (type == kCmpSead && targetModel.tamGetAreaAirDefenceCount(currentTargetArea) > 0)
        record->flags |= kMissionSeadDefences;
    aircraftSetDefaultStores(*this, *record);
    // The player's flight has one to four aircraft and does not go through sizeByFormation, so no
    // random resizing happens to it.
    record->size = static_cast<int16_t>(std::clamp<int32_t>(record->size, 1, 4));
    const int32_t index = appendRecord(missionData, record, "_TaskPlayerMission");
    if (index < 0) {
        playerUnit->inMission = 0;
        playerUnit->missionIndex = -1;
        return -1;
    }
    missionUnits.resize(index + 1, nullptr);
    missionUnits[index] = playerUnit;
    // Remembered for taskWithPreference, which uses it to avoid giving the player the same kind of
    // mission twice running.
    lastMissionType = type;
    // A carrier-based player flies from its carrier, which sails in the mission.
    if (playerUnit->carrierBased && playerUnit->carrier != nullptr) taskCarrierMission(*playerUnit->carrier);
    return index;
}

// Offers the mission to the player's unit first, if it belongs to this force and is still free,
// and otherwise gives it to another unit. The weighted flag matters only for the player's try.
int32_t CampaignEngine::taskWithPreference(CampaignForce* force, int32_t type, int32_t target, int32_t size,
                                           int weighted, int32_t nationId) {
    if (playerUnit != nullptr && force == playerForce && playerUnit->missionIndex < 0) {
        // A repeat of the last mission type is offered only if a fresh draw from the unit's own
        // mission chances comes up with that type again.
        const bool skip = lastMissionType == type && playerUnit->randomMissionType() != type;
        if (!skip) {
            const int32_t index = taskPlayerMission(type, target, size, weighted, nationId);
            if (index >= 0) return index;
        }
    }
    return taskAirMission(force, type, target, size, nationId);
}

// Builds a strike and the flights around it, for and against. chooseTarget must have set the
// current area and mask. Only the strike is required: the result is 1 once it is tasked, even if
// no other flight finds a unit, and 0 means nothing was added.
int32_t CampaignEngine::strikePackage(CampaignForce* force, int full) {
    CampaignForce* enemy = opposingForce(force);
    if (enemy == nullptr || currentTargetArea < 0) return 0;
    int32_t k = 1;
    // A full package has k of 2 (50 %), 3 (30 %) or 4 (20 %), so the strike asks for 8, 12 or 16
    // aircraft. A small one asks for 4.
    if (full) k = chancePercent(50) ? 2 : (chancePercent(60) ? 3 : 4);
    const int32_t s = 4 * k;
    const TargetHandle target = tamPickAreaTarget(targetModel, currentTargetArea, currentTargetMask, 0);
    if (target < 0) return 0;
    // The flight index returned here is the objective of the interceptors and escorts below, so
    // the strike has to be tasked before them.
    const int32_t strike = taskWithPreference(force, kCmpStrike, target, s, 1, force->nation());
    if (strike < 0) return 0;
    if (unitOfMission(strike) == playerUnit && full) secondMission = 1;
    int32_t intercept = -1;
    bool escortAllowed = true;
    // Interceptors: a full package gives 4 + 4 = 8. A small one gives 3, or 7 when the extra draw
    // below succeeds.
    int32_t i = std::min(3 * s / 4, 4) + (full ? 4 : 0);
    bool guarded = true;
    if (!full) {
        // Half of the small packages meet no interceptors from this step and get no escort either.
        guarded = chancePercent(50) != 0;
        if (guarded && chancePercent(25)) i += 4;
    }
    if (guarded) {
        intercept = taskAirMission(enemy, kCmpIntercept, strike, i, enemy->nation());
        // A small strike with nobody sent against it goes unescorted, while a full one keeps its
        // escort.
        if (intercept < 0 && !full) escortAllowed = false;
        if (escortAllowed) {
            // Two escorts for a small package and four for a full one, sometimes eight when k is
            // 2. The player is offered the escort only if interceptors were really tasked.
            int32_t e = std::min(s / 2, 4);
            if (full && intercept >= 0 && k == 2 && chancePercent(25)) e += 4;
            if (intercept >= 0)
                taskWithPreference(force, kCmpEscort, strike, e, 1, force->nation());
            else
                taskAirMission(force, kCmpEscort, strike, e, force->nation());
        }
    }
    const int32_t sizeClass = sizeClassOfRatio(targetModel.tamGetAreaAirDefenceCount(currentTargetArea), 2);
    // The better defended the area, the likelier a SEAD flight: 20, 50 or 80 %.
    const int32_t seadChance = sizeClass <= 1 ? 20 : (sizeClass == 2 ? 50 : 80);
    if (chancePercent(seadChance))
        taskAirMission(force, kCmpSead, msnGetAreaField120(*this, currentTargetArea), 2, force->nation());
    if (full) {
        // k / 2 rounds down, so k of 2 or 3 asks for one interceptor and k of 4 for two. The sweep
        // against them asks for twice as many and has that second intercept as its objective.
        const int32_t second =
            taskAirMission(enemy, kCmpIntercept, strike, std::min(k / 2, 2), enemy->nation());
        if (second >= 0) taskAirMission(force, kCmpSweep, second, 2 * std::min(k / 2, 2), force->nation());
    }
    return 1;
}

// Tries mission types in order until one can be tasked: the unit's own draw, then strike, CAS, CAP
// and reconnaissance where the unit may fly them, and last a reconnaissance that ignores its
// roles. Returns the flight index, or -1 when even that fails.
int32_t CampaignEngine::taskPlayerFallback() {
    if (playerUnit == nullptr || playerForce == nullptr) return -1;
    const int32_t nationId = playerUnit->definition()->nation;
    CampaignForce* enemy = opposingForce(playerForce);
    std::vector<int32_t> types;
    const int32_t drawn = playerUnit->randomMissionType();
    if (drawn >= 0) types.push_back(drawn);
    for (int32_t t : {static_cast<int32_t>(kCmpStrike), static_cast<int32_t>(kCmpCas),
                      static_cast<int32_t>(kCmpCap), static_cast<int32_t>(kCmpRecon)})
        if (playerUnit->mayFly(t, 0)) types.push_back(t);
    // Position of the closing reconnaissance, not its type, because the same type may also stand
    // earlier in the list as an ordinary try.
    const size_t lastResort = types.size();
    types.push_back(kCmpRecon);
    for (size_t t = 0; t < types.size(); ++t) {
        const int32_t type = types[t];
        const PlayerTargetRule rule = playerTargetRule(type);
        const uint32_t mask = rule.kinds;
        int32_t best = playerTargetArea(type);
        // The last resort flies over the nearest area of the enemy's when none holds such targets.
        if (best < 0 && t == lastResort) {
            // Takes the nearest active enemy area to the player's base, with or without targets in
            // it.
            double bestDistance = 0.0;
            for (int32_t a = 0; a < targetModel.tamGetAreaCount(); ++a) {
                if (!targetModel.tamIsAreaActive(a)) continue;
                if (msnCompareAlignments(areaAlignment(a), playerUnit->alignment()) != 0) continue;
                const double d = areaDistanceKm(targetModel, a, playerUnit->baseArea);
                if (best < 0 || d < bestDistance) {
                    best = a;
                    bestDistance = d;
                }
            }
        }
        if (best < 0) continue;
        // Must be set before the tasking call, which copies it into the record as the flight's
        // target area.
        currentTargetArea = best;
        const int32_t target = tamPickAreaTarget(targetModel, best, mask, rule.leastValue);
        // Unweighted, so a type that has an area is not lost to a percentage draw.
        const int32_t index =
            taskPlayerMission(type, target, playerFlightSize(type), 0, nationId, t == lastResort ? 1 : 0);
        if (index >= 0) {
            if (type == kCmpCap && enemy != nullptr) currentTargetMask = static_cast<int32_t>(mask);
            return index;
        }
    }
    return -1;
}

// Fills the day with flights beside the main effort. The flights tasked directly here go to
// currentTargetArea as the earlier steps left it, so this runs after the player's mission is
// settled.
void CampaignEngine::taskBackground() {
    for (auto& force : forces) {
        CampaignForce* enemy = opposingForce(force.get());
        const int32_t recon = taskWithPreference(force.get(), kCmpRecon, -1, 2, 0, force->nation());
        if (recon >= 0 && enemy != nullptr) taskAirMission(enemy, kCmpCap, recon, 2, enemy->nation());
        if (offensiveForce == nullptr) {
            // Counted anew for each force, so the flights added for one leave less room for the
            // next. Ten or more missions add no pair, and 6 to 9 add one. Below 6 a second pair
            // has a chance: 60 % with 2 missions, none with 5.
            const int32_t missions = missionData.aircraftMissions.count();
            int32_t pairs = missions >= 10 ? 0 : 1;
            if (missions < 6 && chancePercent((5 - missions) * 20)) pairs = 2;
            for (int32_t p = 0; p < pairs; ++p) {
                const int32_t sweep = taskAirMission(force.get(), kCmpSweep, -1, 4, force->nation());
                if (enemy != nullptr) taskAirMission(enemy, kCmpCap, sweep, 4, enemy->nation());
            }
        }
        taskTransport(force.get());
    }
}

// Builds the whole mission in a fixed order, in which later steps read what earlier ones left in
// currentTargetArea, mainTargetArea and the units' missionIndex. Without a campaign or a player
// unit it returns before changing anything.
void CampaignEngine::cmpCreateNextMission() {
    if (!campaignExists || playerUnit == nullptr) {
        dbgPrint("CampaignEngine::cmpCreateNextMission: no campaign");
        return;
    }
    // 1, 2. A new mission of the campaign over its theatre, flown in the player unit's type; nothing
    // bought for it yet.
    dbgPrint("CampaignEngine::cmpCreateNextMission");
    loadoutCosts = 0.0f;
    ++missionsFlown;
    MissionParams params{};
    missionParamsInit(&params);
    SinglePlayerControl::msnCreateMission(&params);
    // The old entries are indexed by the last mission's flights, so they must go before new
    // flights reuse those numbers.
    missionUnits.clear();
    MissionParams& header = missionData.header;
    header = params;
    header.missionKind = 2;
    strCopy(header.mapName, campaignMapName, sizeof header.mapName);
    const int32_t type = playerUnit->getTypeIndex();
    playerAircraftType = type;
    missionData.playerAircraftType = type;

    // 3. The time of day: drawn for the first mission, then the saved one suited to the type.
    const AircraftTypeRecord* record = campaignAircraftRecord(type);
    if (firstMission) {
        missionRandomStartTime(*this, type, &savedTime);
        firstMission = 0;
    } else {
        // A type without a record is treated as flying by day only.
        const int32_t capability =
            record != nullptr ? record->missionData.capability : static_cast<int32_t>(kDayOnly);
        // Gives a day and night type one chance in ten to keep a night hour. For other types
        // adjustMissionHour does not look at the value.
        const int chance10 = capability == kDayAndNight ? chancePercent(10) : 0;
        adjustMissionHour(savedTime, capability, chance10, date);
    }

    // 4. The weather; the saved value follows the mission's.
    missionGenerateWeather(*this, type, savedWeather);
    savedWeather = missionData.weather.weatherType + 1;

    // 5. The campaign's own theatre state, and the day.
    if (campaignModel != nullptr) targetModel.tamCopyFrom(campaignModel);
    prepareDay();
    // Copied only now because the hour step above may have changed both the time and the date.
    header.startDate = date;
    header.startTime = savedTime;

    // 6.
    secondMission = 0;

    // 7. The ground offensive: once running it goes on; it starts from its air-offensive phase on
    // with chance(morale). Its battle and close support make the day's main target.
    if (offensiveForce != nullptr) {
        CampaignForce* force = offensiveForce;
        const int32_t startPhase = force->definition()->startGroundOffensive;
        force->offensiveUnit = -1;
        // A negative start phase means that the offensive cannot begin here. Once the flag is set,
        // morale is not drawn again.
        if (!force->offensiveRunning && startPhase >= 0 && force->phase >= startPhase &&
            chancePercent(force->morale))
            force->offensiveRunning = 1;
        if (force->offensiveRunning && chooseGroundOffensive(force) != nullptr) {
            // Kept aside so that the main target is the battle's area whatever the calls below do
            // to currentTargetArea.
            const int32_t battleArea = currentTargetArea;
            taskGroundMission(force);
            if (groundSupportPackage(force)) mainTargetArea = battleArea;
        }
        // Holds the start between 08 and 14 hours on any day with an offensive force, even if no
        // battle is fought: 06:50 becomes 08:50. The header already has the earlier time, so it is
        // written again.
        savedTime.hours = std::clamp(savedTime.hours, 8, 14);
        header.startTime = savedTime;
    }

    // 8. The offensive's strike packages.
    if (offensiveForce != nullptr) {
        // The full package is skipped only when the day has a main target and the player has a
        // flight. The small package below is tried either way, and neither replaces a main target
        // that is already set.
        if (mainTargetArea < 0 || playerUnit->missionIndex < 0) {
            if (chooseTarget(offensiveForce, 0) >= 0 && strikePackage(offensiveForce, 1) &&
                mainTargetArea < 0)
                mainTargetArea = currentTargetArea;
        }
        if (chooseTarget(offensiveForce, 1) >= 0 && strikePackage(offensiveForce, 0) && mainTargetArea < 0)
            mainTargetArea = currentTargetArea;
    }

    // 9. The player's mission when none was given.
    if (playerUnit->missionIndex < 0) {
        const int32_t index = taskPlayerFallback();
        if (AircraftMissionRecord* mine = msnGetAircraftMission(index)) mainTargetArea = mine->targetArea;
    } else if (AircraftMissionRecord* mine = msnGetAircraftMission(playerUnit->missionIndex)) {
        // The area the player flies to becomes the day's main target, even over one set by the
        // offensive.
        mainTargetArea = mine->targetArea;
    }

    // 10. Background missions around the day's main target, whose area starts its count of days since
    // it was last the day's target again.
    if (mainTargetArea >= 0) {
        taskBackground();
        targetModel.tamClearAreaAge(mainTargetArea);
    }

    // 11. The player's flight.
    missionData.playerMissionIndex = std::max(playerUnit->missionIndex, 0);
    missionData.playerPosition = 0;
    // Uses the unit's own index, not the one raised to 0 above, so that flight 0 is not taken for
    // the player's.
    AircraftMissionRecord* mine = msnGetAircraftMission(playerUnit->missionIndex);

    // 12-16. Routes, callsigns, aircraft, start times and placement.
    routeAndTimeFlights();

    // 17. Each campaign flight's aircraft from its unit's slots.
    for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
        auto* r = static_cast<AircraftMissionRecord*>(n->data);
        CampaignAirUnit* unit = unitOfMission(r->flightIndex);
        if (unit == nullptr) continue;
        // slot runs on separately from m to pass over unused slots: with slots 0 and 2 in use,
        // members 0 and 1 get those two. When the slots run out, the remaining members keep the
        // markings they have.
        for (int32_t m = 0, slot = 0; m < r->size && m < kMissionMembers; ++m) {
            while (slot < kMaxUnitAircraft && !unit->slots[slot].inUse) ++slot;
            if (slot >= kMaxUnitAircraft) break;
            const UnitAircraftSlot& s = unit->slots[slot++];
            r->members[m].textureSet = static_cast<int16_t>(s.textureSet);
            r->members[m].nationalMarking = s.nation;
            r->members[m].squadronMarking = s.squadron;
            r->members[m].aircraftNumber = s.number;
        }
    }

    // ... and their loads.
    assignLoadouts();

    // 18. The header names the player's mission and type; a strike's target is the mission's target
    // (placed awake in the flight's world), and no earlier day's target stays one.
    targetModel.tamClearMissionTargets();
    if (mine != nullptr) {
        header.missionType = mine->missionType;
        if (mine->missionType == kCmpStrike && mine->objectiveId >= 0)
            targetModel.tamMarkMissionTarget(mine->objectiveId);
    }
    if (record != nullptr) strCopy(header.aircraftTypeName, record->name, sizeof header.aircraftTypeName);
    missionData.missionNumber = missionNumberFromDate(date);

    // 19, 20. Roster, callsigns and the flights' waypoints.
    roster.rosterCopy(&squadronRoster);
    msnAssignRosterPositions(*this);
    msnAssignSpecialCallsigns(*this);
    for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next)
        msnResolveAllWaypoints(*this, *static_cast<AircraftMissionRecord*>(n->data));
    // The mission is named after the player's unit as the campaign's data names it (the start record
    // may name it in other letters, or name a unit that the start replaced), which the screens show as
    // the mission's name.
    strCopy(missionData.name, playerUnit->definition()->unitName, sizeof missionData.name);

    // 21. The base page comes next.
    if (ImInterface* im = moduleGlobals().im) {
        void* menus = nullptr;
        // Each successful request is paired with a release, so the menu interface is held only for
        // this one call.
        if (im->imGetInterface("MNU", &menus) && menus != nullptr) {
            static_cast<MnuInterface*>(menus)->mnuSetDefaultMenu("Airfieldpage");
            im->imReleaseInterface("MNU", &menus);
        }
    }
    msnSetNextScreenName("Airfieldpage");
    dbgPrint("Campaign: mission %d built, %d aircraft missions, %d ground missions", missionsFlown,
             missionData.aircraftMissions.count(), missionData.groundMissions.count());
}
