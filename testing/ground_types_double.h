// A double of the ground type list (GroundTypeList) for the tests of mission control: records a test
// fills ([MissionData] nation, role, years, availabilities, role value; movement), found by name and
// handed out by index. Marks and requests are counted. Header only, so that fuzz targets and
// benchmarks may use it without the test libraries.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/interfaces/ground_types.h"
#include "support/strings.h"

namespace testkit {

class FakeGroundTypes final : public GroundTypeList {
public:
    // A zero-filled record of that name, role and nation, in service from start to end, exported from
    // exportStart to end; the record's index is its place in the list.
    GroundTypeRecord& add(const char* name, int16_t role, const char* nation, int16_t start, int16_t end,
                          int16_t availability, int16_t roleValue, int16_t exportStart = 0,
                          int16_t exportAvailability = 0) {
        GroundTypeRecord r;
        std::memset(&r, 0, sizeof r);
        r.index = static_cast<int32_t>(types.size());
        strCopy(r.name, name, sizeof r.name);
        strCopy(r.fullName, name, sizeof r.fullName);
        strCopy(r.mission.nation, nation, sizeof r.mission.nation);
        r.mission.role = role;
        r.mission.serviceStartYear = start;
        r.mission.serviceEndYear = end;
        r.mission.availability = availability;
        r.mission.roleValue = roleValue;
        r.mission.exportStartYear = exportStart;
        r.mission.exportEndYear = exportStart != 0 ? end : 0;
        r.mission.exportAvailability = exportAvailability;
        types.push_back(r);
        return types.back();
    }

    std::vector<GroundTypeRecord> types;
    std::vector<int32_t> marked;

    int32_t count() override { return static_cast<int32_t>(types.size()); }
    const char* getTypeFullName(int32_t i) override { return at(i) ? at(i)->fullName : nullptr; }
    const char* getTypeName(int32_t i) override { return at(i) ? at(i)->name : nullptr; }
    int32_t findType(const char* name) override {
        for (size_t i = 0; i < types.size(); ++i)
            if (strEqual(types[i].name, name, 0)) return static_cast<int32_t>(i);
        return -1;
    }
    GroundTypeRecord* getType(int32_t i, GroundTypeRecord** out) override {
        GroundTypeRecord* r = at(i);
        if (out != nullptr) *out = r;
        return r;
    }
    int findTypeRecord(const char* name, GroundTypeRecord** out) override {
        GroundTypeRecord* r = at(findType(name));
        if (out != nullptr) *out = r;
        return r != nullptr ? 1 : 0;
    }
    const char* getDataFileName() override { return "GroundTypes.ini"; }
    void reload() override {}
    void markTypeUsed(int32_t i) override {
        if (at(i) != nullptr) marked.push_back(i);
    }
    void loadMarkedTypes() override {}
    void requestType(GroundUnitCreateParams*) override {}

private:
    GroundTypeRecord* at(int32_t i) {
        return i >= 0 && i < static_cast<int32_t>(types.size()) ? &types[static_cast<size_t>(i)] : nullptr;
    }
};

}  // namespace testkit
