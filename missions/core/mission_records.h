// What mission control does with the shared mission records (support/interfaces/mission_records.h):
// creating and freeing mission records, and walking the status block's flight array and the
// aircraft mission list.
#pragma once

#include <cstdint>

#include "support/interfaces/mission_records.h"

// New records from the module's allocator: every field 0 but the "none" fields (objective,
// formation type, type, areas, station loads, member types and catapults: -1) and the waypoint and member
// records built; null without memory. Crew objects are not freed with a record.
AircraftMissionRecord* aircraftMissionCreate();
GroundMissionRecord* groundMissionCreate();
void missionRecordDestroy(MissionRecordCommon* record);

// The flight at an index, made the array's current one; null outside 0..count-1 (the current index
// then stays as it was).
FlightRecord* flightListGetAt(RecordArray<FlightRecord>& flights, int32_t index);
// A new flight array entry: formation -1, alive 0, size 0, objective reference -1, own objective
// waypoint -1, kind 0, status 0, everything else 0.
void flightRecordInit(FlightRecord& flight);
// The aircraft mission at an index of the list (made current); null outside 0..count-1.
AircraftMissionRecord* missionListGetAircraft(List& aircraftMissions, int32_t index);
