// A double of the aircraft type's list (ObjectTypeList) for the tests of mission control and the
// selection lists: types a test lists with their full name, folder, loadout file and loading picture, the
// [MissionData] facts of their records (nation name, role, mission radii, stall, cruise and climb speeds)
// that the test hands to mission control's look-ups, whether the player can fly them, their role bits, and
// (when the test makes one) their type record, which getType hands out (null otherwise). Marks are counted.
// Header only, so that fuzz targets and benchmarks may use it without the test libraries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/interfaces/aircraft_type.h"
#include "support/paths.h"
#include "support/strings.h"

namespace testkit {

class FakeAircraftTypes final : public ObjectTypeList {
public:
    struct Type {
        std::string name;
        std::string fullName;
        std::string folder;       // "\" separators; the type's main file is <name>.INI in it
        std::string loadoutFile;  // empty: none
        std::string nationName;   // [MissionData] NationName
        int16_t role = 0;         // FIGHTER 0, ATTACK 1, BOMBER 2, TRANSPORT 3
        int16_t normalMissionRadius = 0;
        int16_t maxMissionRadius = 0;
        // [FlightControl], metres a second.
        float stallSpeed = 0.0f;
        float cruiseSpeed = 0.0f;
        float climbSpeed = 0.0f;
        int cockpit = 0;  // getTypeValue: the player can fly it
        uint32_t primaryRoles = 0;
        uint32_t secondaryRoles = 0;
        AircraftTypeRecord* record = nullptr;  // the test's; none when null
        std::string loadingScreen = {};        // the picture shown while a flight loads; empty: none
        std::string basePicture = {};          // the base screen's picture (path A); empty: the folder
    };

    std::vector<Type> types;
    std::vector<int32_t> marked;  // markTypeUsed, in order
    std::vector<std::string> reloads;

    const Type* at(int32_t i) const {
        return i >= 0 && i < static_cast<int32_t>(types.size()) ? &types[static_cast<size_t>(i)] : nullptr;
    }

    int32_t getTypeCount() override { return static_cast<int32_t>(types.size()); }
    const char* getTypeFullName(int32_t i) override { return at(i) ? at(i)->fullName.c_str() : nullptr; }
    const char* getTypeName(int32_t i) override { return at(i) ? at(i)->name.c_str() : nullptr; }
    int32_t findType(const char* name) override {
        for (size_t i = 0; i < types.size(); ++i)
            if (strEqual(types[i].name.c_str(), name, 0)) return static_cast<int32_t>(i);
        return -1;
    }
    int getType(int32_t i, AircraftTypeRecord** out) override {
        AircraftTypeRecord* record = at(i) ? at(i)->record : nullptr;
        if (out != nullptr) *out = record;
        return record != nullptr ? 1 : 0;
    }
    int findTypeRecord(const char*, AircraftTypeRecord**) override { return 0; }
    const char* getDataFileName() override { return "Planemodel.ini"; }
    // Written down as "index path" (path "-" when none).
    int reloadTypeData(int32_t index, const char* path) override {
        reloads.push_back(std::to_string(index) + " " + (path != nullptr ? path : "-"));
        return 0;
    }
    int getTypeValue(int32_t i) override { return at(i) ? at(i)->cockpit : 0; }
    uint32_t hasRole(int32_t i, int32_t roleBit, int primaryOnly) override {
        if (at(i) == nullptr) return 0;
        const uint32_t roles =
            primaryOnly ? at(i)->primaryRoles : at(i)->primaryRoles | at(i)->secondaryRoles;
        return (1u << (static_cast<uint32_t>(roleBit) & 31u)) & roles;
    }
    int checkTypeValue(int32_t i, const int32_t*) override { return at(i) ? 1 : 0; }
    const char* getTypePathA(int32_t i) override {
        return at(i) ? path(i, at(i)->basePicture.c_str()) : nullptr;
    }
    const char* getTypePathB(int32_t i) override {
        return at(i) ? path(i, at(i)->loadoutFile.c_str()) : nullptr;
    }
    const char* getTypePathC(int32_t i) override {
        return at(i) ? path(i, at(i)->loadingScreen.c_str()) : nullptr;
    }
    int32_t markTypeUsed(int32_t i) override {
        marked.push_back(i);
        return i;
    }
    void loadTypes() override {}
    int loadType(ObjectCreateParams*) override { return 0; }

private:
    // The folder joined with a file (empty for none), in one buffer the next call overwrites.
    const char* path(int32_t i, const char* file) {
        if (at(i) == nullptr) return nullptr;
        pathJoin(at(i)->folder.c_str(), file, path_, sizeof path_);
        return path_;
    }
    char path_[260] = {};
};

}  // namespace testkit
