// The aircraft type facts mission control reads ([MissionData] nation name, role and mission radii,
// [FlightControl] speeds) taken from the aircraft type records of the module's aircraft type list. A
// mode module binds them as the module's aircraft look-up when it starts.
#pragma once

#include <cstdint>

struct AircraftTypeFacts;

// 1 and the facts of the type's record in the module's aircraft type list; 0 without a record.
int aircraftTypeFactsFromRecord(void* context, int32_t type, AircraftTypeFacts* out);
// Makes it the module's aircraft look-up (the other look-ups are kept).
void bindAircraftTypeRecordFacts();
