// The mission fixture (../../tests/mission_fixture.h) with the sample game's mission-control settings
// ([Altitude], [Waypoint], [Callsign]) read from its "MissionControl.ini", aircraft type records for the
// aircraft type list double, and the ground type list double bound as the module's ground types.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "missions/core/mission_settings.h"
#include "missions/core/tests/mission_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/ground_types_double.h"

namespace gentest {

// Gives generation tests a mission control that holds the sample game's own settings. The
// constructor installs the settings file in the test folder, reads it into control, empties the
// aircraft type list and points the module values at the ground list kept here; the destructor
// puts the earlier pointer back. Each addAircraft call then builds a full record and a list entry
// that refers to it, so both views of a type agree.
class GenerationFixture : public missiontest::MissionFixture {
public:
    explicit GenerationFixture(testkit::CoreBringup& core) : MissionFixture(core.dir) {
        core.install(std::string(SAMPLE_GAME_DIR) + "/MissionControl.ini", "MissionControl.ini");
        {
            // The bare name is the copy installed just above, so the install must come first. The
            // inner scope closes the file once the three groups are read.
            IniFile ini("MissionControl.ini", 0, 0, kIniReadReserve);
            readAltitudeSettings(ini, control.altitudes);
            readWaypointSettings(ini, control.waypoints);
            readCallsignSettings(ini, control.callsigns);
        }
        // Starting from an empty list makes the first addAircraft return 0.
        types.types.clear();
        savedGround_ = missionModule().groundTypes;
        missionModule().groundTypes = &ground;
        missionModule().flags.ground = obj.objGetStatusFlags("GROUND");
    }
    ~GenerationFixture() { missionModule().groundTypes = savedGround_; }

    // An aircraft type with a record: [MissionData] and [FlightControl] as given.
    struct AircraftTypeRow {
        // Tests fill this struct by position, so a field added in the middle would shift the
        // values after it. A row may stop after climb and take the defaults.
        const char* name;
        const char* nation;
        int16_t role;
        float stall, cruise, climb;
        int16_t capability = kDayOnly;
        int16_t ceiling = 12000;
        int16_t rating = 60;
        int16_t serviceStart = 1980, serviceEnd = 2010, availability = 3;
        int16_t exportStart = 0, exportEnd = 0, exportAvailability = 0;
        uint32_t primaryRoles = 0;
    };
    int32_t addAircraft(const AircraftTypeRow& s) {
        // Each record has its own allocation, so the pointer stored in the list entry stays valid
        // when the vector grows.
        records_.push_back(std::make_unique<AircraftTypeRecord>());
        AircraftTypeRecord& r = *records_.back();
        strCopy(r.name, s.name, sizeof r.name);
        AircraftMissionData& m = r.missionData;
        strCopy(m.nationName, s.nation, sizeof m.nationName);
        m.role = s.role;
        m.capability = s.capability;
        m.ceiling = s.ceiling;
        m.rating = s.rating;
        m.serviceStartYear = s.serviceStart;
        m.serviceEndYear = s.serviceEnd;
        m.availability = s.availability;
        m.exportStartYear = s.exportStart;
        m.exportEndYear = s.exportEnd;
        m.exportAvailability = s.exportAvailability;
        m.primaryRoles = s.primaryRoles;
        r.flightControl.stallSpeed = s.stall;
        r.flightControl.cruiseSpeed = s.cruise;
        r.flightControl.climbSpeed = s.climb;
        testkit::FakeAircraftTypes::Type t;
        t.name = s.name;
        t.fullName = s.name;
        t.nationName = s.nation;
        t.role = s.role;
        t.primaryRoles = s.primaryRoles;
        t.record = &r;
        types.types.push_back(t);
        // The new type's index, which the type draws are expected to return.
        return static_cast<int32_t>(types.types.size()) - 1;
    }

    testkit::FakeGroundTypes ground;

private:
    std::vector<std::unique_ptr<AircraftTypeRecord>> records_;
    GroundTypeList* savedGround_ = nullptr;
};

}  // namespace gentest
