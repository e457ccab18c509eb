// AircraftMission%03d sections.
#include <cstdio>
#include <cstring>

#include "missions/core/core_common.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/loadout_reader.h"
#include "missions/core/missionfile/mission_keys.h"
#include "missions/core/missionfile/mission_sections.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/core/pilot_names.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/reader_values.h"
#include "missions/core/squadron_list.h"
#include "missions/core/theatre/area_state.h"
#include "missions/selection/texture_sets.h"
#include "support/ini_file.h"
#include "support/strings.h"

namespace {

// Mission types count from 0, so this is the fifth row, STRIKE, of the candidate table in
// loadout_reader.cpp.
constexpr int32_t kStrike = 4;
using corecommon::kSead;

// An area index the model holds, else -1.
int32_t knownArea(TargetAreaModel& model, int32_t area) {
    // Turns a number outside the model's range into -1, so the caller can go on to its next source
    // with a single test.
    return area >= 0 && area < model.tamGetAreaCount() ? area : -1;
}

// TargetArea by name, else its value as a number; TargetAreaID when neither names an area.
int32_t readTargetArea(TargetAreaModel& model, IniFile& ini, const char* section) {
    char name[260];
    ini.iniGetString(section, "TargetArea", "", name, sizeof name);
    int32_t area = model.tamFindArea(name);
    // The same key is read a second time as a number, because a section may give the area either
    // way. The name is tried first, so an area whose name is made of digits wins over the area
    // with that number.
    if (area == -1) area = knownArea(model, readOneBased(ini, section, "TargetArea", 0));
    if (area == -1) area = knownArea(model, readOneBased(ini, section, "TargetAreaID", 0));
    return area;
}

// The squadron's place (from 1) in the squadron list; 0 when the list has no such name.
int32_t squadronNumber(List& squadrons, const char* name) {
    // Without this, a section with no squadron could match a list entry whose name is empty.
    if (strIsEmpty(name)) return 0;
    int32_t n = 1;
    // n advances even over a node without data, so the result stays the position in the list.
    for (ListNode* node = squadrons.first(); node != nullptr; node = node->next, ++n) {
        const auto* entry = static_cast<const SquadronListEntry*>(node->data);
        if (entry != nullptr && strEqual(entry->name, name, 0)) return n;
    }
    return 0;
}

// Tries three sources in turn: a listed name gives its position, so the third entry gives 3;
// otherwise the same text is read as a number; otherwise SquadronMarking is used. A number of 0 or
// less counts as not given and falls through to the last.
int16_t readSquadron(MissionControlBase& control, IniFile& ini, const char* section) {
    char name[260];
    ini.iniGetString(section, "Squadron", "", name, sizeof name);
    const int32_t listed = squadronNumber(control.squadrons, name);
    if (listed > 0) return static_cast<int16_t>(listed > INT16_MAX ? INT16_MAX : listed);
    const int16_t number = readInt16(ini, section, "Squadron", 0);
    if (number > 0) return number;
    return readInt16(ini, section, "SquadronMarking", 0);
}

// The texture set by directory name, else by number (Texture as a number, then TextureSet).
int16_t readTextureSet(IniFile& ini, const char* section, int32_t type) {
    char directory[260];
    ini.iniGetString(section, "Texture", "", directory, sizeof directory);
    int32_t set = textureSetFind(type, directory, missionModule().aircraftTypes);
    if (set == -1) set = readOneBased(ini, section, "Texture", 0);
    // The last resort defaults to 1 rather than 0, so a section with no usable texture key still
    // asks for the first set.
    if (set == -1) set = readOneBased(ini, section, "TextureSet", 1);
    return static_cast<int16_t>(set > INT16_MAX ? INT16_MAX : set < INT16_MIN ? INT16_MIN : set);
}

// SEAD: the objective is the area's live air defences and the rating a share of them (rounded up);
// STRIKE: the objective becomes the handle of that target of the area.
void finishObjective(MissionControlBase& control, AircraftMissionRecord& record) {
    // Here the rating changes meaning, from a percentage to a number of defences. With a rating of
    // 50 and 5 defences the product is 250, which gives 2 with a remainder and so 3. The 64-bit
    // product cannot overflow, and with no defences the result is 0.
    if (record.missionType == kSead) {
        TargetAreaModel& model = control.targetModel;
        const int32_t defences = model.tamGetAreaAirDefenceCount(record.targetArea);
        record.objectiveId = defences;
        if (tamAreaHasRadarDefences(model, record.targetArea)) record.flags |= kMissionSeadDefences;
        const int64_t product = static_cast<int64_t>(record.ratingForSuccess) * defences;
        int64_t rating = product / 100;
        if (product > 0 && product % 100 != 0) ++rating;
        record.ratingForSuccess = static_cast<int16_t>(rating > INT16_MAX ? INT16_MAX : rating);
    } else if (record.missionType == kStrike) {
        // Packs target and area into one number: the target with bit 0x4000 set goes in the upper
        // 16 bits, the area in the lower. Target 3 of area 7 becomes 0x40030007. The work is done
        // unsigned so that the shift does not run into a sign bit.
        const uint32_t target = static_cast<uint32_t>(record.objectiveId | 0x4000);
        record.objectiveId = static_cast<int32_t>((target << 16) | static_cast<uint32_t>(record.targetArea));
    }
}

}  // namespace

// Fills the record from one section and returns 1 when the flight ends up with a size above 0. It
// returns 0 early if the section is missing or the aircraft type is unknown. The steps depend on
// each other: the area settles the objective, the objective step sets a flag the loadout choice
// needs, and the members are set up before their own keys are applied.
int readAircraftMission(MissionControlBase& control, IniFile& ini, const char* section,
                        AircraftMissionRecord& record) {
    // 1. What a section that reads nothing leaves.
    record.size = 0;
    record.targetArea = -1;
    record.departureArea = -1;
    record.landingArea = -1;
    record.currentWaypoint = 0;
    record.flags = 0;
    // Emptied here because readLoadoutEntries skips stations the loadout file does not name, and
    // those would otherwise keep old stores.
    for (StationLoad& load : record.loads) load = StationLoad{-1, -1, 0, 0};
    if (!ini.iniSectionExists(section)) return 0;

    // 3, 4. The type and the nation (the type's own when the section names none).
    char text[260];
    // A type already set by the caller is kept and AircraftType is not read. The caller must
    // therefore put -1 in the field, as aircraftMissionCreate does, for the file to decide.
    if (record.type == -1) {
        ini.iniGetString(section, "AircraftType", "", text, sizeof text);
        record.type = aircraftTypeFind(text);
        if (record.type == -1) return 0;
    }
    if (ini.iniKeyExists(section, "Nation")) {
        ini.iniGetString(section, "Nation", "", text, sizeof text);
    } else {
        AircraftTypeFacts facts;
        aircraftTypeFacts(record.type, &facts);
        strCopy(text, facts.nationName, sizeof text);
    }
    // May be null for an unknown name. The flight is still read, but with nation -1, a default
    // national marking of 0 and callsign 0.
    NationRecord* nation = control.nations.nationListFind(text);
    record.nationId = static_cast<int16_t>(nation != nullptr ? nation->id : -1);

    // 5. The flight.
    ini.iniGetString(section, "Name", "", record.name, sizeof record.name);
    record.randomChance = readInt16(ini, section, "RandomChance", 100);
    record.missionType = static_cast<int16_t>(iniGetMissionType(&ini, section, "MissionType"));
    record.missionSubType = static_cast<int16_t>(iniGetMissionSubType(&ini, section, "MissionSubType"));
    record.targetArea = readTargetArea(control.targetModel, ini, section);
    record.objectiveId = readOneBased(ini, section, "ObjectiveID", 0);
    record.ratingForSuccess = readInt16(ini, section, "RatingForSuccess", 50);
    record.size = readInt16(ini, section, "Size", 1);
    ini.iniGetString(section, "FormationType", "", text, sizeof text);
    record.formationType = static_cast<int16_t>(control.formationFind(text));
    readFinitePosition(ini, section, "Position", record.position);
    record.heading = readFiniteFloat(ini, section, "Heading", 0.0f) * kDegreesToRadians;
    // Must be read before the waypoints, since readMissionWaypoints is given this speed.
    record.speed = readFiniteFloat(ini, section, "Speed", 0.0f);
    record.startTime = readFiniteFloat(ini, section, "StartTime", 0.0f);
    if (ini.iniGetBool(section, "StartOnGround", 0)) record.flags |= kMissionStartOnGround;
    if (ini.iniGetBool(section, "CarrierBased", 0)) record.flags |= kMissionCarrierBased;
    record.alignment = readAlignment(control.obj, ini, section, "Alignment");

    // 6, 7. The route and where on it the flight starts.
    record.waypointCount = static_cast<int16_t>(
        readMissionWaypoints(ini, section, record.waypoints, record.speed, iniGetWaypointType));
    // With two waypoints or fewer the flight starts at index 0 and StartWaypoint is ignored.
    // Otherwise the index is held within the route: an index of 8 on a route of 5 waypoints
    // becomes 4.
    if (record.waypointCount > 2) {
        const int32_t start = readOneBased(ini, section, "StartWaypoint", 1);
        record.currentWaypoint =
            static_cast<int16_t>(start < 0                          ? 0
                                 : start > record.waypointCount - 1 ? record.waypointCount - 1
                                                                    : start);
    }

    // 8, 9. Target area, bases and objective.
    aircraftMissionFindTargetArea(control, record);
    aircraftMissionSetupStart(control, record);
    // Has to follow the target area step, because it counts that area's defences or packs its
    // index. It also has to precede the loadout: missionTypeGetName offers the "AntiRadar" section
    // to a SEAD flight only when kMissionSeadDefences is set here.
    finishObjective(control, record);

    // 10. Paint, markings and supplies.
    record.textureSet = readTextureSet(ini, section, record.type);
    // The key's presence is tested, not its value, so a written 0 is kept and does not fall back
    // to the nation's id.
    record.nationalMarking = ini.iniKeyExists(section, "NationalMarking")
                                 ? readInt16(ini, section, "NationalMarking", 0)
                                 : static_cast<int16_t>(nation != nullptr ? nation->id : 0);
    record.squadron = readSquadron(control, ini, section);
    record.aircraftNumber = readInt16(ini, section, "AircraftNumber", 0);
    record.killMarking = readInt16(ini, section, "KillMarking", 0);
    record.ammoPercent = readInt16(ini, section, "AmmoPercent", 100);
    record.fuelPercent = readInt16(ini, section, "FuelPercent", 100);
    record.tracerMixRatio = readInt16(ini, section, "TracerMixRatio", 6);

    // 11. The loadout, when the weapons can be looked up.
    if (weaponTypeListAvailable()) {
        // A Loadout key, even an empty one, names the section to use in the aircraft type's
        // loadout file. Without the key, the section is chosen by mission type.
        if (ini.iniKeyExists(section, "Loadout")) {
            ini.iniGetString(section, "Loadout", "", text, sizeof text);
            aircraftMissionNamedLoadout(control, text, record);
        } else {
            aircraftMissionDefaultLoadout(control, record);
        }
    }

    // 12. The members, with their own numbers and kills.
    const int32_t size = aircraftMissionSetupAircraft(record);
    char key[48];
    for (int32_t n = 1; n <= size; ++n) {
        // Keys count from 1 with two digits: "Aircraft[02].AircraftNumber" goes to members[1].
        std::snprintf(key, sizeof key, "Aircraft[%02d].AircraftNumber", static_cast<int>(n));
        if (ini.iniKeyExists(section, key))
            record.members[n - 1].aircraftNumber = readInt16(ini, section, key, 0);
        std::snprintf(key, sizeof key, "Aircraft[%02d].KillMarking", static_cast<int>(n));
        if (ini.iniKeyExists(section, key))
            record.members[n - 1].killMarking = readInt16(ini, section, key, 0);
    }

    // 13, 14. Skill, the name in capitals and the callsign it makes.
    record.pilotTrainingStandard = static_cast<int16_t>(iniGetSkill(&ini, section, "PilotTrainingStandard"));
    // Done before the callsign lookup, so callsignFind sees the name in capitals.
    strToUpper(record.name);
    record.callsign = 0;
    if (nation != nullptr) {
        // These starting values make the number 0 if the lookup leaves them alone, as (-1 + 1) *
        // callsignPerSet + 0. With 10 callsigns per set, set 2 and entry 4 give 34. The sum is
        // 64-bit so that the clamp sees the true value.
        int32_t entry = 0, set = -1;
        callsignFind(*nation, record.name, &entry, &set);
        const int64_t number = static_cast<int64_t>(set + 1) * control.callsigns.callsignPerSet + entry;
        record.callsign = static_cast<int16_t>(number > INT16_MAX   ? INT16_MAX
                                               : number < INT16_MIN ? INT16_MIN
                                                                    : number);
    }
    return record.size > 0 ? 1 : 0;
}
