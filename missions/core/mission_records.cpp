/*
 * Builds, frees and looks up mission records. The create functions take a zeroed block from the
 * module allocator, then overwrite with -1 the fields where 0 would be a real index or type.
 * MissionData keeps such records in its lists and releases them in its destructor, so a record
 * still listed there must not also be freed elsewhere.
 */
#include "missions/core/mission_records.h"

#include <cstring>
#include <type_traits>

#include "support/module_globals.h"

// Records are made by memset and released by modFree, with no constructor or destructor run, so a
// member needing either would break both ends.
static_assert(std::is_trivially_copyable_v<AircraftMissionRecord> &&
                  std::is_trivially_copyable_v<GroundMissionRecord>,
              "mission records are plain data, built by filling");

namespace {

void initCommon(MissionRecordCommon& record) {
    record.objectiveId = -1;
    record.formationType = -1;
    record.type = -1;
}

void initStationLoads(StationLoad* loads) {
    for (int i = 0; i < kStationLoads; ++i) {
        loads[i].weaponType = -1;
        loads[i].rackType = -1;
    }
}

template <typename T>
T* allocateZeroed() {
    void* block = modAlloc(sizeof(T));
    if (block == nullptr) {
        dbgPrint("Unable to allocate a mission record!");
        return nullptr;
    }
    // The -1 fills in the create functions rely on this: they touch just the fields whose empty
    // value is not 0.
    std::memset(block, 0, sizeof(T));
    return static_cast<T*>(block);
}

}  // namespace

AircraftMissionRecord* aircraftMissionCreate() {
    auto* record = allocateZeroed<AircraftMissionRecord>();
    if (record == nullptr) return nullptr;
    initCommon(*record);
    record->targetArea = -1;
    record->departureArea = -1;
    record->landingArea = -1;
    initStationLoads(record->loads);
    // Runs over the whole member array, not just the flight's size, which is still 0 here.
    for (AircraftRecord& member : record->members) {
        member.aircraftType = -1;
        member.catapultIndex = -1;
        member.aircraftNumber = -1;
        initStationLoads(member.loads);
    }
    return record;
}

GroundMissionRecord* groundMissionCreate() {
    auto* record = allocateZeroed<GroundMissionRecord>();
    if (record == nullptr) return nullptr;
    initCommon(*record);
    for (GroundObjectRecord& object : record->objects) object.groundType = -1;
    return record;
}

// The pointer goes to modFree unchanged, so the common part must sit at the very start of the
// allocated block.
void missionRecordDestroy(MissionRecordCommon* record) { modFree(record); }

MissionData::MissionData() { missionParamsInit(&header); }

MissionData::~MissionData() {
    // The records are the mission's: free what the lists still hold.
    for (ListNode* n = aircraftMissions.first(); n != nullptr; n = n->next)
        missionRecordDestroy(static_cast<MissionRecordCommon*>(n->data));
    for (ListNode* n = groundMissions.first(); n != nullptr; n = n->next)
        missionRecordDestroy(static_cast<MissionRecordCommon*>(n->data));
    for (ListNode* n = stores.first(); n != nullptr; n = n->next) modFree(n->data);
}

FlightRecord* flightListGetAt(RecordArray<FlightRecord>& flights, int32_t index) {
    FlightRecord* flight = flights.record(index);
    // Moves the current index after a successful lookup, so a bad index leaves the array's
    // position alone.
    if (flight != nullptr) flights.setCurrentIndex(index);
    return flight;
}

void flightRecordInit(FlightRecord& flight) {
    std::memset(&flight, 0, sizeof flight);
    flight.formation = -1;
    flight.objectiveReference = -1;
    flight.ownObjectiveWaypoint = -1;
}

AircraftMissionRecord* missionListGetAircraft(List& aircraftMissions, int32_t index) {
    ListNode* node = aircraftMissions.listSeek(index);
    return node != nullptr ? static_cast<AircraftMissionRecord*>(node->data) : nullptr;
}
