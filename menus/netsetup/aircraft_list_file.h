// The host's aircraft list, "AircraftList.dat" in the cache folder: an int32 count, then one 204-byte
// record per aircraft type (short name 64, full name 128, first and last service year, role flags),
// little-endian, written and read field by field. A client receives the host's file, so every byte of
// it is outside input: the records read are bounded by the file's size and the names end within
// their fields.
#pragma once

#include <cstdint>
#include <vector>

class ObjectTypeList;
struct AircraftMissionData;

inline constexpr const char* kAircraftListFileName = "AircraftList.dat";
inline constexpr int32_t kAircraftListRecordSize = 204;

struct AircraftListRecord {
    char shortName[64] = {};
    char fullName[128] = {};
    int32_t firstYear = 0;
    int32_t lastYear = 0;  // 0: no end
    int32_t roles = 0;     // bit k: role k, primary or secondary
};

void aircraftListEncode(const AircraftListRecord& record, uint8_t out[kAircraftListRecordSize]);
// Both names terminated within their fields.
void aircraftListDecode(const uint8_t in[kAircraftListRecordSize], AircraftListRecord* record);

// A type's second service period is its export period, present while its export availability is
// above 0 (a type read without Exported has none, whatever its export years say).
bool aircraftHasSecondServicePeriod(const AircraftMissionData& m);

// The record of aircraft type `type` of the list: its names, its years (with a second service period
// the smaller first year and the larger last year of the two) and its role bits.
AircraftListRecord aircraftListRecordOf(ObjectTypeList* types, int32_t type);

// The cache folder joined with the file's name; false when there is no file manager or it does not fit.
bool aircraftListPath(char* out, int size);

// Writes one record per type of the list, in type order (an atomic create: the old file stays until
// the new one is complete). 1 when written.
int aircraftListWrite(ObjectTypeList* types);

// The file's parts as read: the count it states and the records it holds whole (at most the count).
struct AircraftListContents {
    int32_t statedCount = 0;
    std::vector<AircraftListRecord> records;
};
// Parses the bytes of a file; false when they are too short to hold the count.
bool aircraftListParse(const uint8_t* bytes, int32_t size, AircraftListContents* out);
// Reads the cache folder's file; false when it cannot be opened or read.
bool aircraftListRead(AircraftListContents* out);
