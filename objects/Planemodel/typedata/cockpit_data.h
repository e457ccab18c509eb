// The cockpit of an aircraft type, as far as the type list reads it: the seats of the cockpit data
// file (the type's own, or the module's default cockpit for types without one) with their eye
// points. The cockpit's models, instruments, lights and gunsights come with the cockpit reader.
#pragma once

#include <cstdint>

#include "support/record_array.h"
#include "support/vector_math.h"

class IniFile;

// One CockpitSeat%03d section.
struct CockpitSeatData {
    Vec3 position;  // Position: the eye point in body axes
};

struct CockpitData {
    CockpitData() = default;
    ~CockpitData();
    CockpitData(const CockpitData&) = delete;
    CockpitData& operator=(const CockpitData&) = delete;

    int32_t resourcesLoaded = 0;          // 1 while the cockpit's models are loaded for a flight
    RecordArray<CockpitSeatData*> seats;  // each seat owned
};

// The seats of a cockpit data file: the CockpitSeat%03d sections in a row, the first seat's
// Position read. 1 when the file has at least one seat, else 0 (and no seats).
int readCockpitSeats(IniFile& ini, CockpitData* cockpit);
// Frees the seats; the record stays usable.
void freeCockpitData(CockpitData* cockpit);
