// Generated flight records: a local aircraft or ground mission record completed and appended to the
// mission, the weighted choice of a flight's aircraft type and base, the enemy nation, a ground force
// placed at the end of its route, and the activation of an area's targets with its linked area.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "missions/Solosortie/solo_generator.h"
#include "missions/core/airfields.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/theatre/area_state.h"
#include "missions/core/theatre/routes.h"
#include "missions/core/theatre/target_choice.h"
#include "missions/core/theatre/weighted_list.h"
#include "missions/selection/texture_sets.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ground_types.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

// Saturates instead of wrapping, because the record fields are 16 bits wide: 40000 becomes 32767,
// not a negative number.
int16_t clampInt16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

// One list is shared by every call and built on first use. Its entries last only until the next
// soloSelectAircraft, which clears it before weighing.
WeightedList& soloSelectionList() {
    static WeightedList list;
    return list;
}

// Sizes 0 and 1 accept any runway, 2 only a large one. Any other size gives an empty mask, which
// no base can match in tamAirfieldFitsBaseSize.
uint32_t soloBaseSizeMask(int32_t minBaseSize) {
    if (minBaseSize == 0 || minBaseSize == 1) return kFeatureAnyRunway;
    if (minBaseSize == 2) return kFeatureLargeRunway;
    return 0;
}

int tamAirfieldFitsBaseSize(uint32_t features, int32_t minBaseSize) {
    return (features & soloBaseSizeMask(minBaseSize)) != 0 ? 1 : 0;
}

// The two counts live in the control's workingValues, so slots 0 and 1 must not be reused while
// flights are being appended.
int32_t& SoloGenerator::friendlyCount() { return control_.workingValues[0]; }
int32_t& SoloGenerator::enemyCount() { return control_.workingValues[1]; }

// Returns the new record's index in the mission's list, or -1 when the source has no type or the
// append fails. The source itself is never changed; all completion happens on the copy.
int32_t SoloGenerator::soloAppendAircraftMission(const AircraftMissionRecord& source, int startOnGround) {
    if (source.type == -1) return -1;
    // The completed copy is built on the heap: the record is too large for the stack of every caller.
    AircraftMissionRecord* r = aircraftMissionCreate();
    List& list = control_.missionData.aircraftMissions;
    if (r == nullptr) {
        dbgPrint("...error appending new aircraft mission!, list size %d", list.count());
        return -1;
    }
    // This overwrites whatever aircraftMissionCreate put in the record, so every field that must
    // differ from the source has to be set after it.
    std::memcpy(static_cast<void*>(r), &source, sizeof *r);
    r->landingArea = -1;

    // The nation, its training standard, skill and callsign.
    AircraftTypeRecord* type = generationAircraftType(r->type);
    const char* nationName = type != nullptr ? type->missionData.nationName : "";
    r->nationId = clampInt16(control_.nations.nationListFindId(nationName));
    // Without a nation record the training standard copied from the source stays.
    if (const NationRecord* nation = control_.nations.nationListGetById(r->nationId))
        r->pilotTrainingStandard = nation->pilotTrainingStandard;
    msnSetAircraftSkillFromNation(control_, *r);
    aircraftMissionAssignCallsign(control_, *r);
    aircraftSetDefaultStores(control_, *r);

    // The size class turned into an aircraft count.
    FormationList& formations = control_.formations;
    const int32_t a = formations.formationListGetPositionCount(r->formationType, 1);
    const int32_t b = formations.formationListGetPositionCount(r->formationType, 2);
    // Up to here size holds a class, from the end of this block on an aircraft count in the same
    // field, so the conversion must run exactly once per record.
    const int32_t n = flightSizeForClass(r->size, a, b);
    int32_t size = n;
    // A strike flight is capped at twice the first position count: with a = 2, a class worth 8
    // aircraft gives 4. SEAD ignores the class and takes b.
    if (r->missionType == kMissionStrike) size = std::min(n, 2 * a);
    if (r->missionType == kMissionSead) size = b;
    r->size = clampInt16(std::clamp(size, 0, static_cast<int32_t>(kMissionMembers)));

    aircraftMissionBuildWaypoints(control_, *r);
    aircraftMissionSetupStart(control_, *r);
    // Cleared after the start setup, so neither the source's flags nor any set on the way survive:
    // startOnGround alone decides, and a taxi start is always off.
    r->flags &= ~(kMissionStartOnGround | kMissionTaxiStart);
    if (startOnGround) r->flags |= kMissionStartOnGround;

    // Markings and the aircraft number, the counter moved to the next ten.
    aircraftNumberCounter += static_cast<int32_t>(randomFloat(10.0f));
    const int32_t set = textureSetFindForNation(r->type, r->nationId, missionModule().aircraftTypes);
    r->textureSet = clampInt16(set >= 0 ? set : 0);
    r->nationalMarking = r->nationId;
    r->squadron = -1;
    r->aircraftNumber = clampInt16(aircraftNumberCounter);
    // The next flight's numbers begin in a fresh ten: number 23 with 4 aircraft gives 27 / 10 + 1
    // = 3, so 30. With 7 aircraft the sum reaches 30 and the counter goes to 40.
    aircraftNumberCounter = ((r->size + aircraftNumberCounter) / 10 + 1) * 10;
    aircraftMissionSetupAircraft(*r);
    aircraftMissionSetRatingForSuccess(*r);

    // Read before the append, when the count equals the position the new record will get.
    const int32_t index = list.count();
    // The list holds the record from here on; if it refuses, the record is still ours and must be
    // destroyed.
    if (!list.listAppend(r)) {
        dbgPrint("...error appending new aircraft mission!, list size %d", list.count());
        missionRecordDestroy(r);
        return -1;
    }
    // Alignment is a bit mask. Friendly is tested first, so a record with bits of both sides
    // counts as friendly, and one with neither is not counted.
    const auto sides = static_cast<int32_t>(r->alignment);
    if ((sides & static_cast<int32_t>(missionModule().friendly)) != 0)
        friendlyCount() += r->size;
    else if ((sides & static_cast<int32_t>(missionModule().enemy)) != 0)
        enemyCount() += r->size;
    // soloSelectAircraft passes over airfields whose mark is 0, so this base no longer counts when
    // later flights weigh their types, until the mark is set again.
    if (AirfieldRecord* airfield = control_.targetModel.tamGetAreaAirfield(r->departureArea))
        airfield->marked = 0;
    return index;
}

// Unlike the aircraft version this fills in the caller's own record before copying it, so the
// record may be changed even when -1 comes back. A routeKind other than kGroundGroupUnits puts the
// group on an existing route at its type's road speed.
int32_t SoloGenerator::soloAppendGroundMission(GroundMissionRecord& record, int32_t targetArea,
                                               int32_t routeKind, int32_t buildRoute) {
    if (record.type == -1) {
        dbgPrint("Unable to create GroundMission: Invalid LandfixtureType!");
        return -1;
    }
    List& list = control_.missionData.groundMissions;
    record.randomChance = 100;
    record.ratingForSuccess = 50;
    if (routeKind != kGroundGroupUnits) {
        GroundTypeList* types = missionModule().groundTypes;
        const GroundTypeRecord* type = types != nullptr ? types->getType(record.type, nullptr) : nullptr;
        if (type == nullptr) {
            dbgPrint("Unable to create GroundMission: no record for LandfixtureType %d!", record.type);
            return -1;
        }
        // Must precede the loop, which reads the route's waypointCount and gives its points their
        // speed and size.
        tamGetRoute(control_.targetModel, record, targetArea, routeKind);
        record.speed = type->movement.maxRoadSpeed;
        const int32_t count = std::clamp<int32_t>(record.waypointCount, 0, kMissionWaypoints);
        for (int32_t i = 0; i < count; ++i) {
            record.waypoints[i].speed = type->movement.maxRoadSpeed;
            record.waypoints[i].size = control_.waypoints.landfixtureWaypointSize;
        }
    } else if (buildRoute) {
        groundMissionBuildRoute(control_, record, targetArea);
    } else {
        groundMissionSetupObjectType(control_, record, targetArea);
    }

    GroundMissionRecord* r = groundMissionCreate();
    if (r == nullptr) {
        dbgPrint("...error appending new ground mission!, list size %d", list.count());
        return -1;
    }
    std::memcpy(static_cast<void*>(r), &record, sizeof *r);
    const int32_t index = list.count();
    if (!list.listAppend(r)) {
        dbgPrint("...error appending new ground mission!, list size %d", list.count());
        missionRecordDestroy(r);
        return -1;
    }
    // Formation and objects are set up on the list's copy, so the caller's record does not show
    // them.
    groundMissionSetupFormation(control_, *r, routeKind, -1);
    groundMissionSetupObjects(control_, *r);
    return index;
}

// Weighs every type that has a usable base, draws one at random, then picks its departure base. r
// is the least distance in km between base and target. The result tells only whether a type was
// found; record.type is written either way, with -1 for none.
int SoloGenerator::soloSelectAircraft(AircraftMissionRecord& record, int32_t missionTime, int32_t r) {
    WeightedList& list = soloSelectionList();
    weightedListClear(list);
    ObjectTypeList* types = missionModule().aircraftTypes;
    TargetAreaModel& model = control_.targetModel;
    const TargetAreaRecord* target = model.tamGetArea(record.targetArea);
    const int32_t year = model.currentYear;
    int32_t fallback = -1;
    int64_t fallbackRatio = INT64_MAX;
    const int32_t count = types != nullptr && target != nullptr ? types->getTypeCount() : 0;
    for (int32_t t = 0; t < count; ++t) {
        AircraftTypeRecord* type = nullptr;
        if (!types->getType(t, &type) || type == nullptr) continue;
        const AircraftMissionData& m = type->missionData;
        int64_t w1 = 0, w2 = 0;
        // In its service years a type weighs 20 per availability step less 10: availability 3
        // gives 50.
        if (m.availability > 0 && m.serviceStartYear <= year && year <= m.serviceEndYear)
            w1 = m.availability * 20 - 10;
        if (m.exportAvailability > 0 && year >= m.exportStartYear) {
            // After the export years the weight fades by 2 a year but not below
            // exportAvailability: with 10 and an end in 1950, 1960 gives (50 - 10) * 2 = 80 and
            // 2000 gives 10.
            if (year > m.exportEndYear)
                w2 = std::max<int64_t>((m.exportAvailability * 5 - year + m.exportEndYear) * 2,
                                       m.exportAvailability);
            else
                w2 = m.availability * 20 - 10;
        }
        // The larger weight counts, not the sum.
        const int64_t w = std::min<int64_t>(std::max(w1, w2), kMaxTypeWeight);
        if (w <= 0 || types->hasRole(t, record.missionType, 0) == 0 ||
            control_.msnGetNationRelation(m.nationName, record.alignment) != 1)
            continue;
        // A type without a largest mission radius has no range to weigh: it is never chosen.
        if (m.maxMissionRadius <= 0) continue;

        // The closest usable base at least r km from the target area.
        int32_t closest = -1;
        for (int32_t a = 0; a < model.tamGetAreaCount(); ++a) {
            const TargetAreaRecord* base = model.tamGetArea(a);
            if (base->activeYear > year || (base->featureMask & kFeatureAnyRunway) == 0 ||
                (base->alignment & record.alignment) == 0 || base->airfield == nullptr ||
                !base->airfield->marked || !tamAirfieldFitsBaseSize(base->featureMask, m.minBaseSize))
                continue;
            const int32_t d = areaDistanceKm(*base, *target);
            if (d >= r && (closest == -1 || d < closest)) closest = d;
        }
        if (closest == -1) continue;
        // A base at exactly the largest radius is out of range; such a type can only become the
        // fallback.
        if (closest < m.maxMissionRadius) {
            int64_t weight = w;
            if (closest > m.normalMissionRadius) weight /= 2;
            // Equality, not a bit test: only a type whose sole primary role is this mission gets
            // the factor 4.
            if (m.primaryRoles == (1u << (static_cast<uint32_t>(record.missionType) & 31u)))
                weight *= 4;
            else if (types->hasRole(t, record.missionType, 1) == 0)
                weight /= 2;
            if (types->checkTypeValue(t, &missionTime) == 0) weight /= 4;
            // The lower bound keeps a type drawable after integer division: 10 halved twice is 2,
            // and a quarter of that is 0, raised to 1.
            weightedListAdd(list, t, static_cast<int32_t>(std::clamp<int64_t>(weight, 1, kMaxTypeWeight)));
        }
        // Distance as a percentage of the largest radius: 450 km against 300 gives 150. The lowest
        // ratio wins, the earlier type on a tie, and is used only when the draw yields nothing.
        const int64_t ratio = static_cast<int64_t>(closest) * 100 / m.maxMissionRadius;
        if (ratio < fallbackRatio) {
            fallbackRatio = ratio;
            fallback = t;
        }
    }

    int32_t result = weightedListPick(list);
    if (result == -1) {
        result = fallback;
        dbgPrint("...no base within range was found, returning the closest aircraft...");
    }
    AircraftTypeRecord* chosen = nullptr;
    if (types != nullptr && types->getType(result, &chosen) && chosen != nullptr) {
        const AircraftMissionData& m = chosen->missionData;
        // The base is picked anew with the chosen type's radii, so it need not be the closest one
        // measured above.
        record.departureArea =
            tamPickArea(model, soloBaseSizeMask(m.minBaseSize), record.alignment, record.targetArea, r,
                        m.normalMissionRadius, m.maxMissionRadius, 0, 1, 0, 1, 0);
    } else {
        dbgPrint("...invalid aircraft type %d! unable to select airbase!", result);
    }
    record.type = result;
    return result != -1 ? 1 : 0;
}

// Takes the first match in list order, skipping mercenaries; -1 if the nation is unknown or has no
// opponent.
int32_t SoloGenerator::soloFindEnemyNation(int32_t nationId) {
    NationList& nations = control_.nations;
    const NationRecord* own = nations.nationListGetById(nationId);
    if (own == nullptr) return -1;
    for (int32_t i = 0; i < nations.nations.count(); ++i) {
        const NationRecord* n = nations.nations.record(i);
        if (n->mercenary == 0 && control_.msnCompareAlignments(n->alignment, own->alignment) == 0)
            return i + 1;
    }
    return -1;
}

// Uses the first fitting route, whichever of its ends lies in the area. Without one it returns 0
// and leaves the record as it was.
int SoloGenerator::tamPlaceAtRouteEnd(GroundMissionRecord& record, int32_t area, int32_t routeKind) {
    RecordArray<RouteRecord>& routes = control_.targetModel.routes;
    for (int32_t i = 0; i < routes.count(); ++i) {
        const RouteRecord& route = *routes.record(i);
        if (route.routeType != routeKind || (route.endArea != area && route.startArea != area)) continue;
        // A route needs two points to have an end and a direction there.
        if (route.positionCount < 2 || route.positions == nullptr) continue;
        const bool atEnd = route.endArea == area;
        const int32_t last = route.positionCount - 1;
        const PlanarPoint& p = route.positions[atEnd ? last : 0];
        // q is the neighbour of the end point, so p - q points along the last leg into the area,
        // whichever way the route is stored.
        const PlanarPoint& q = route.positions[atEnd ? last - 1 : 1];
        record.position[0] = p.x;
        record.position[1] = p.y;
        record.position[2] = 0.0;
        // Turns the mathematical angle into a heading clockwise from +y: a leg along +y gives 0,
        // along +x pi/2. The result is not normalised; a leg along -x gives -pi/2.
        record.heading = static_cast<float>(M_PI / 2.0 - std::atan2(p.y - q.y, p.x - q.x));
        return 1;
    }
    dbgPrint("Unable to find mission route (type %d) to TargetArea %d!", routeKind, area);
    return 0;
}

void SoloGenerator::tamActivateAreaAndLinked(int32_t level, int32_t area, int32_t year) {
    areaActivateAndLinked(control_.targetModel, level, area, year);
}

// An index without a record is ignored silently.
void SoloGenerator::soloSetMissionObjective(int32_t index, int32_t value) {
    if (AircraftMissionRecord* r = control_.msnGetAircraftMission(index)) r->objectiveId = value;
}
