/*
 * Hands out one mission data record per kind from a static map, made on first request; later calls
 * return the same record, with changes made to it.
 */
#include "flight/Aerodyn/tests/mission_data_fixture.h"

#include <map>
#include <memory>

#include "support/interfaces/mission_records.h"

namespace aerodyntest {

void* missionDataOfKind(int32_t kind) {
    static std::map<int32_t, std::unique_ptr<MissionData>> records;
    std::unique_ptr<MissionData>& record = records[kind];
    if (!record) {
        record = std::make_unique<MissionData>();
        record->header.missionKind = kind;
    }
    return record.get();
}

}  // namespace aerodyntest
