// The player's tasking: what the mission type asks of a target area, the strike value of every area,
// the area and the home base drawn for the aircraft type, and the reconnaissance and patrol taskings
// when the mission type's finds nothing.
#include <vector>

#include "missions/Solosortie/solosortie_control.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/module_values.h"
#include "missions/core/target_records.h"
#include "missions/core/theatre/area_state.h"
#include "missions/core/theatre/target_choice.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/module_globals.h"

namespace {

// What a mission type asks of its target area.
struct TaskRequest {
    bool valid = true;
    bool ownSide = false;     // the player's side instead of the opposing one
    bool eitherSide = false;  // either side
    uint32_t areaMask = 0xFFFFFFFFu;
    uint32_t valueMask = 0xFFFFFFFFu;
    int32_t routeKind = 0;  // ground route the area must offer (1 shipping, 2 truck, 4 ground attack)
    bool noMinimumBaseRange = false;
    bool seadDefences = false;  // the air defences of every area at level 3 first
};

TaskRequest requestFor(int32_t missionType) {
    TaskRequest r;
    switch (missionType) {
    case kSoloSweep:
        r.areaMask = 0xF0;
        r.valueMask = 0x1C0;
        break;
    case kSoloCap:
        r.ownSide = true;
        r.areaMask = 0xF0F1;
        break;
    case kSoloIntercept:
        r.ownSide = true;
        r.noMinimumBaseRange = true;
        break;
    case kSoloEscort:
    case kSoloStrike:
    case kSoloRecon: break;
    case kSoloCas:
        r.eitherSide = true;
        r.routeKind = 4;
        break;
    case kSoloSead:
        r.areaMask = 0xF00;
        r.valueMask = 0x7800;
        r.seadDefences = true;
        break;
    case kSoloArmedRecon: r.routeKind = 2; break;
    case kSoloAntiShip: r.routeKind = 1; break;
    default: r.valid = false; break;
    }
    return r;
}

const char* typeName(int32_t missionType) {
    static const char* const names[] = {"SWEEP", "CAP",         "INTERCEPT", "ESCORT",   "STRIKE", "CAS",
                                        "SEAD",  "ARMED_RECON", "ANTI_SHIP", "ANTI_SUB", "FAC",    "RECON"};
    return missionType >= 0 && missionType < 12 ? names[missionType] : "?";
}

}  // namespace

int32_t SolosortieControl::areaComputeStrikeValue(int32_t areaIndex, int32_t leastValue, uint32_t kindMask) {
    return areaStrikeValue(targetModel, areaIndex, leastValue, kindMask);
}

int32_t SolosortieControl::pickTargetArea(uint32_t areaMask, int32_t targetSide, int32_t baseSide,
                                          int32_t nearKm, int32_t rangeKm, int32_t routeKind) {
    return tamPickStrikeAreaByValue(targetModel, strikeValues, areaMask, targetSide, baseSide, nearKm,
                                    rangeKm, routeKind, 0);
}

int SolosortieControl::soloDispatchMissionType(int32_t missionType, int32_t area, int32_t base,
                                               int32_t alignment, int32_t aircraftType) {
    tasking.missionType = missionType;
    tasking.area = area;
    tasking.base = base;
    dbgPrint("Solosortie: %s over %s from %s", typeName(missionType), targetModel.tamGetAreaName(area, 1),
             targetModel.tamGetAreaName(base, 1));
    generator.soloDispatchMissionType(missionType, area, base, alignment, aircraftType);
    return missionData.aircraftMissions.count() != 0 ? 1 : 0;
}

void SolosortieControl::soloTaskPlayerFlight(int32_t missionType, int32_t alignment, int32_t aircraftType) {
    // 1. A generated single mission.
    missionData.header.missionKind = 1;
    AircraftTypeRecord* record = nullptr;
    ObjectTypeList* types = missionModule().aircraftTypes;
    if (types != nullptr) types->getType(aircraftType, &record);
    const int32_t nearKm = record != nullptr ? record->missionData.normalMissionRadius : 0;
    const int32_t rangeKm = record != nullptr ? record->missionData.maxMissionRadius : 0;
    const int32_t year = missionData.header.startDate.year;

    // 2, 3. What the mission type asks of its target area.
    const int32_t opposing = msnGetOpposingAlignment(alignment);
    const TaskRequest request = requestFor(missionType);
    int32_t minimumBaseRange = request.noMinimumBaseRange ? 0 : waypoints.minBaseRange;
    if (!request.valid) dbgPrint("Invalid player mission type (%d)!", missionType);
    if (request.seadDefences)
        for (int32_t area = 0; area < targetModel.tamGetAreaCount(); ++area)
            areaSetAirDefences(targetModel, *targetModel.tamGetArea(area), 3, year);

    // 4. The strike values.
    strikeValues.assign(static_cast<size_t>(targetModel.tamGetAreaCount()), 0);
    for (int32_t area = 0; area < targetModel.tamGetAreaCount(); ++area)
        strikeValues[static_cast<size_t>(area)] =
            areaComputeStrikeValue(area, generator.minStrikeTargetValue, request.valueMask);

    // 5, 6. The area and the base (no carrier start), then the generator of the type.
    int tasked = 0;
    if (request.valid) {
        const int32_t targetSide = request.eitherSide ? (opposing | alignment)
                                   : request.ownSide  ? alignment
                                                      : opposing;
        const int32_t area =
            pickTargetArea(request.areaMask, targetSide, alignment, nearKm, rangeKm, request.routeKind);
        const int32_t base =
            tamPickBaseForAircraft(targetModel, area, alignment, aircraftType, minimumBaseRange, 0);
        if (area != -1 && base != -1)
            tasked = soloDispatchMissionType(missionType, area, base, alignment, aircraftType);
    }

    // 7. A reconnaissance of the enemy, then a patrol at home, with every activity at 1.
    const int32_t fallbacks[][2] = {{kSoloRecon, opposing}, {kSoloCap, alignment}};
    for (const auto& fallback : fallbacks) {
        if (tasked || missionData.aircraftMissions.count() != 0) break;
        setActivities(1, 1, 1, 1);
        const int32_t area = pickTargetArea(0xFFFFFFFFu, fallback[1], alignment, nearKm, rangeKm, 0);
        const int32_t base = tamPickBaseForAircraft(targetModel, area, alignment, aircraftType, 0, 0);
        if (area != -1 && base != -1)
            tasked = soloDispatchMissionType(fallback[0], area, base, alignment, aircraftType);
    }
    if (!tasked && missionData.aircraftMissions.count() == 0)
        dbgPrint("Solosortie: no target area and base for a %s flight, the mission has no player flight",
                 typeName(missionType));

    // 8. The forces balanced, the player's flight placed and the others around it.
    generator.soloBalanceForces();
    msnPlacePlayerFlight(*this);
    msnPlaceFlightsAroundPlayer(*this);
}
