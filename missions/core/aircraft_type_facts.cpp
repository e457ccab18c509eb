/*
 * Copies the nation, role, mission radii and speeds of one aircraft type out of its record, and
 * installs that copy as the module's aircraft look-up. Once bound, each look-up asks the module
 * for its type list afresh, so a list set after binding is still found.
 */
#include "missions/core/aircraft_type_facts.h"

#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/strings.h"

int aircraftTypeFactsFromRecord(void*, int32_t type, AircraftTypeFacts* out) {
    ObjectTypeList* list = missionModule().aircraftTypes;
    AircraftTypeRecord* record = nullptr;
    // Each failure returns before the first write, so on 0 the caller's facts keep what they held.
    if (list == nullptr || !list->getType(type, &record) || record == nullptr) return 0;
    const AircraftMissionData& m = record->missionData;
    strCopy(out->nationName, m.nationName, sizeof out->nationName);
    out->role = m.role;
    out->normalMissionRadius = m.normalMissionRadius;
    out->maxMissionRadius = m.maxMissionRadius;
    // The route's speeds (departure climb, approach, touchdown) are worked out from these.
    const FlightControlData& fc = record->flightControl;
    out->stallSpeed = fc.stallSpeed;
    out->cruiseSpeed = fc.cruiseSpeed;
    out->climbSpeed = fc.climbSpeed;
    return 1;
}

void bindAircraftTypeRecordFacts() {
    MissionTypeLookups& lookups = missionTypeLookups();
    lookups.aircraftFacts = aircraftTypeFactsFromRecord;
    lookups.aircraftContext = nullptr;
}
