// GroundMission%03d sections.
#include "missions/core/generation/generation.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/mission_keys.h"
#include "missions/core/missionfile/mission_sections.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/reader_values.h"
#include "support/ini_file.h"

// Fills the record from one section and returns 1 when its size is above 0. A missing section
// returns 0 with size, flags and current waypoint cleared and the other fields left as the caller
// had them.
int readGroundMission(MissionControlBase& control, IniFile& ini, const char* section,
                      GroundMissionRecord& record) {
    record.size = 0;
    record.flags = 0;
    record.currentWaypoint = 0;
    if (!ini.iniSectionExists(section)) return 0;

    char text[260];
    ini.iniGetString(section, "LandfixtureType", "", text, sizeof text);
    // Unlike the aircraft reader, this replaces any type set beforehand, and an unknown name does
    // not stop the read.
    record.type = groundTypeFind(text);
    ini.iniGetString(section, "Name", "", record.name, sizeof record.name);
    record.randomChance = readInt16(ini, section, "RandomChance", 100);
    record.objectiveId = readOneBased(ini, section, "ObjectiveID", 0);
    record.ratingForSuccess = readInt16(ini, section, "RatingForSuccess", 50);
    record.size = readInt16(ini, section, "Size", 1);
    char formation[260];
    ini.iniGetString(section, "FormationType", "", formation, sizeof formation);
    // The defaults differ: a section with none of these three keys is marked mobile, but neither
    // naval nor carrier.
    if (ini.iniGetBool(section, "MobileObject", 1)) record.flags |= kMissionMobileObject;
    if (ini.iniGetBool(section, "Shipmodel", 0)) record.flags |= kMissionNavalUnits;
    if (ini.iniGetBool(section, "Carrier", 0)) record.flags |= kMissionCarrier;
    record.formationType = static_cast<int16_t>(control.formationFind(formation));
    readFinitePosition(ini, section, "Position", record.position);
    record.heading = readFiniteFloat(ini, section, "Heading", 0.0f) * kDegreesToRadians;
    record.speed = readFiniteFloat(ini, section, "Speed", 0.0f);
    record.startTime = readFiniteFloat(ini, section, "StartTime", 0.0f);
    record.alignment = readAlignment(control.obj, ini, section, "Alignment");

    // Uses the route reader shared with aircraft missions, but passes iniGetGroundOrder where
    // those pass iniGetWaypointType. The speed is an input, so it has to be read first.
    record.waypointCount = static_cast<int16_t>(
        readMissionWaypoints(ini, section, record.waypoints, record.speed, iniGetGroundOrder));
    // Runs once type, size, formation, position and route are in the record, as it works from the
    // record rather than the file.
    groundMissionSetupObjects(control, record);
    record.pilotTrainingStandard = static_cast<int16_t>(iniGetSkill(&ini, section, "PilotTrainingStandard"));
    return record.size > 0 ? 1 : 0;
}
