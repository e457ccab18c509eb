/*
 * Sets up an instant-action mission from two sources: the player's choices in the option file, and
 * the flights, ground units and radio delay in the mode's own settings file. Initialisation opens
 * the settings file, and creating a mission then reads both, loads the theatre, draws the weather
 * and puts the player in the first flight. The player's seat is saved at creation and restored
 * whenever the mission objects are made, and the tracked seat taken at that point drives the radio
 * exchange in each update. At the end the core rates the mission first, and a player's loss can
 * then turn a success into a failure.
 */
#include "missions/Quickfight/quickfight_control.h"

#include <cmath>
#include <cstdio>

#include "missions/core/aircraft_type_facts.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/missionfile/loadout_reader.h"
#include "missions/core/missionfile/mission_sections.h"
#include "missions/core/module_values.h"
#include "missions/core/theatre/area_state.h"
#include "missions/debrief/debrief_sources.h"
#include "missions/debrief/mode_debrief.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/rnd.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// Names the section in two files: the player's choices in the option file and the radio's start
// delay in the settings file.
constexpr const char* kChoices = "Quickfight";

}  // namespace

int QuickfightControl::msnInit() {
    if (!MissionControlBase::msnInit()) return 0;
    bindAircraftTypeRecordFacts();
    const int pushed = dirPush();
    // The file is opened from the mission control folder, so nothing is tried unless the current
    // folder could be pushed first. A null moduleIni does not fail the start: msnCreateMission
    // then finds no flights and gives up there.
    if (pushed && enterMissionControlDirectory()) moduleIni = openModeIni(kQuickfightIni);
    if (pushed) dirPop();
    if (moduleIni == nullptr) dbgPrint("Quickfight: the settings file %s cannot be opened", kQuickfightIni);
    // The high-score debriefing is the module's one mission screen (place 1).
    if (screens[kDebriefingScreen] == nullptr)
        screens[kDebriefingScreen] =
            new DebriefQuickfightClass(DebriefServices{this, txt, &coreDebriefSources()});
    return 1;
}

// The deviation can only be added to the chosen time, and zero, a negative value or a missing RND
// leaves the minutes alone. The sum may pass 59, which is why the time is normalised afterwards:
// 09:50 with a draw of 25 gives 75 minutes, that is 10:15.
TimeOfDay QuickfightControl::startTimeWithDeviation(TimeOfDay time, int32_t deviation, RndInterface* rnd) {
    if (deviation > 0 && rnd != nullptr) time.minutes += rnd->rndRandomInt(deviation);
    time.timeNormalize();
    return time;
}

// Sections are numbered from 001 and reading stops at the first number missing: with 001, 002 and
// 004 present, 004 is never read. A section that fails to read is skipped without leaving a gap,
// so list indexes can differ from section numbers. The result counts flights and leaves out ground
// missions.
int32_t quickfightReadFlights(MissionControlBase& control, IniFile& ini) {
    MissionData& missionData = control.missionData;
    char section[32];
    int32_t appended = 0;
    for (int32_t n = 1;; ++n) {
        std::snprintf(section, sizeof section, "AircraftMission%03d", static_cast<int>(n));
        if (!ini.iniSectionExists(section)) break;
        AircraftMissionRecord* record = aircraftMissionCreate();
        if (record == nullptr) break;
        record->type = -1;
        // The append is tried only after a successful read. A record that did not get into the
        // list has no other owner and is destroyed here.
        if (readAircraftMission(control, ini, section, *record) == 1 &&
            missionData.aircraftMissions.listAppend(record))
            ++appended;
        else
            missionRecordDestroy(record);
    }
    for (int32_t n = 1;; ++n) {
        std::snprintf(section, sizeof section, "GroundMission%03d", static_cast<int>(n));
        if (!ini.iniSectionExists(section)) break;
        GroundMissionRecord* record = groundMissionCreate();
        if (record == nullptr) break;
        if (readGroundMission(control, ini, section, *record) != 1 ||
            !missionData.groundMissions.listAppend(record))
            missionRecordDestroy(record);
    }
    return appended;
}

void QuickfightControl::msnCreateMission(MissionParams*) {
    // 1, 2. A new mission, made in the mission folder; the source is instant action.
    msnClearMissions();
    playerNation = nullptr;
    missionData.playerAircraftType = -1;
    missionData.name[0] = 0;
    // The folder stays changed for the whole creation, so every return below has to pop it, and
    // only if the push succeeded.
    const int pushed = dirPush();
    if (pushed) enterMissionControlDirectory();
    MissionParams& header = missionData.header;
    header.missionKind = 0;

    // 3. The player's choices.
    OptInterface* options = nullptr;
    IniFile* choices = nullptr;
    if (imGet(moduleGlobals().im, "OPT", &options) && options != nullptr) options->optGetOptions(&choices);
    int32_t textureSet = 0, squadronMarking = 0, aircraftNumber = 0, killMarking = 0;
    if (choices != nullptr) {
        choices->iniGetString(kChoices, "AircraftType", "", header.aircraftTypeName,
                              sizeof header.aircraftTypeName);
        choices->iniGetString(kChoices, "MissionMap", "", header.mapName, sizeof header.mapName);
        header.startTime = choices->iniGetTime(kChoices, "StartTime");
        header.startDate = choices->iniGetDate(kChoices, "StartDate");
        header.startTime = startTimeWithDeviation(
            header.startTime, choices->iniGetInt(kChoices, "StartTimeDeviation", 0), moduleGlobals().rnd);
        textureSet = choices->iniGetInt(kChoices, "TextureSet", 0);
        squadronMarking = choices->iniGetInt(kChoices, "SquadronMarking", 0);
        aircraftNumber = choices->iniGetInt(kChoices, "AircraftNumber", 0);
        killMarking = choices->iniGetInt(kChoices, "KillMarking", 0);
        // The choices are released once the last value has been read; the strings are already
        // copied into the header's own buffers.
        options->optReleaseOptions(&choices);
    }
    if (options != nullptr) imRelease(moduleGlobals().im, "OPT", &options);

    // 4. The player's aircraft type: one the list does not know creates nothing.
    ObjectTypeList* types = missionModule().aircraftTypes;
    const int32_t type = types != nullptr ? types->findType(header.aircraftTypeName) : -1;
    AircraftTypeRecord* record = nullptr;
    // The record is needed as well as the index, because the player's nation is looked up later by
    // the name it holds.
    if (type < 0 || !types->getType(type, &record) || record == nullptr) {
        dbgPrint("Quickfight: the aircraft type %s is not in the type list, no mission is created!",
                 logText(header.aircraftTypeName));
        if (pushed) dirPop();
        return;
    }
    playerAircraftType = type;
    missionData.playerAircraftType = type;

    // 5. The theatre as it stands in the mission's year, every area's targets active.
    const int32_t year = header.startDate.year;
    if (!targetModel.tamLoadTheater(header.mapName))
        dbgPrint(
            "Quickfight: the map %s (MissionMap of [Quickfight] in the option file) cannot be found in the "
            "terrain list: the mission has no target areas",
            header.mapName);
    tamResetForYear(targetModel, year);
    for (int32_t area = 0; area < targetModel.tamGetAreaCount(); ++area)
        areaSetAirDefences(targetModel, *targetModel.tamGetArea(area), 1, year);
    nations.readTheaterData(ter, &formations);

    // 6. Weather drawn by the month.
    missionGenerateWeather(*this, type, 0);

    // 7, 8. The flights and ground units; the radio's start delay.
    if (moduleIni != nullptr) quickfightReadFlights(*this, *moduleIni);
    radioExchange.startRadioDelay =
        moduleIni != nullptr ? moduleIni->iniGetFloat(kChoices, "StartRadioDelay", 0.0f) : 0.0f;

    // 9. No start adjustments; the player is the leader of the first flight.
    missionData.adjustStartPosition = 0;
    missionData.adjustBaseWaypoint = 0;
    // Index 0 is the first flight that was read successfully, which is not AircraftMission001 if
    // that section failed.
    missionData.playerMissionIndex = 0;
    missionData.playerPosition = 0;
    savedPlayerFlight = 0;
    savedPlayerPosition = 0;

    // 10. The player's flight flies the chosen type in the chosen markings.
    AircraftMissionRecord* player = msnGetAircraftMission(0);
    // Reached with no flight when the settings file is missing or none of its flight sections
    // could be read. What was built so far is cleared again.
    if (player == nullptr) {
        dbgPrint("Quickfight: %s has no AircraftMission001 the player could fly, no mission is created!",
                 kQuickfightIni);
        msnClearMissions();
        missionData.playerAircraftType = -1;
        if (pushed) dirPop();
        return;
    }
    playerAlignment = player->alignment;
    NationRecord* nation = nations.nationListFind(record->missionData.nationName);
    playerNation = nation;
    // The type is replaced before the default loadout is chosen, and the leader's stores are
    // copied from the flight after it; in another order the leader could carry stores meant for
    // the type in the settings file.
    player->type = type;
    aircraftMissionDefaultLoadout(*this, *player);
    AircraftRecord& aircraft = player->members[0];
    aircraft.aircraftType = type;
    aircraft.textureSet = static_cast<int16_t>(textureSet);
    // A nation that is not in the list gives marking 0.
    aircraft.nationalMarking = static_cast<int16_t>(nation != nullptr ? nation->id : 0);
    aircraft.squadronMarking = static_cast<int16_t>(squadronMarking);
    aircraft.aircraftNumber = static_cast<int16_t>(aircraftNumber);
    aircraft.killMarking = static_cast<int16_t>(killMarking);
    for (int i = 0; i < kStationLoads; ++i) aircraft.loads[i] = player->loads[i];
    strCopy(missionData.name, player->name, sizeof missionData.name);

    // 11. The stores of every flight; the player's wingmen from a squadron roster of the player's
    // nation, as a mission file's are: each has a name (the debriefing's rows and events, the radio)
    // and a pilot who flies and fights with the flight's stores; the controllers' callsigns.
    msnPrepareMissionObjects(*this);
    msnSetupPlayerRoster(*this);
    msnAssignRosterPositions(*this);
    msnAssignSpecialCallsigns(*this);
    if (pushed) dirPop();
    dbgPrint("Quickfight: mission over %s, %04d-%02d-%02d %02d:%02d:%02d, %d aircraft missions",
             header.mapName, header.startDate.year, header.startDate.month, header.startDate.day,
             header.startTime.hours, header.startTime.minutes, header.startTime.seconds,
             missionData.aircraftMissions.count());
}

// A player whose state is 4 or higher turns a success into a failure and keeps three quarters of
// the score beyond the success's base of 1000 or 2000. An outstanding success with 2500 points
// leaves 500 * 0.75 = 375; a plain one with 1150 leaves 112.5, cut to 112. Missions already below
// success, and positions outside the flight, stay as rated.
void quickfightRateThePlayer(MissionStatus& status, const FlightRecord* own, int32_t position) {
    if (own == nullptr || position < 0 || position >= kMissionMembers || position >= own->size) return;
    if (own->memberStates[position] < 4 || status.result < kMissionSuccess) return;
    const int32_t success = status.result == kMissionOutstandingSuccess ? 2000 : 1000;
    const double bonus = static_cast<double>(status.score) - success;
    status.result = kMissionFailure;
    status.score = static_cast<int16_t>(std::trunc(bonus * 0.75));
    status.promotion = 0;
}

void QuickfightControl::msnEndMission() {
    // The base call comes first because the correction works on the result and score in status.
    MissionControlBase::msnEndMission();
    const int32_t player = missionData.playerMissionIndex;
    // An index outside the list gives null, which leaves the rating unchanged.
    const FlightRecord* own =
        player >= 0 && player < status.flights.count() ? status.flights.record(player) : nullptr;
    quickfightRateThePlayer(status, own, missionData.playerPosition);
}

int QuickfightControl::msnCreateMissionObjects() {
    // The seat chosen at creation is put back before the objects are made, so a change to it since
    // then does not carry over.
    missionData.playerMissionIndex = savedPlayerFlight;
    missionData.playerPosition = savedPlayerPosition;
    const int made = msnCreateMissionObjectsBase();
    // Read after the base call, so the tracked seat follows any change made while the objects were
    // created.
    trackedFlight = missionData.playerMissionIndex;
    trackedPosition = missionData.playerPosition;
    radioExchange.reset();
    // The core's reactions to detections and contacts speak only while this period's combat call
    // is still to be made; instant action runs no chatter periods, so they stay silent all flight.
    radio.combatCallMade = 1;
    return made;
}

void QuickfightControl::msnUpdate(float dt) {
    msnUpdateBase(dt);
    // Both records are looked up by index every frame, so no pointer is held between frames.
    FlightRecord* flight = flightListGetAt(status.flights, trackedFlight);
    const AircraftMissionRecord* mission = msnGetAircraftMission(trackedFlight);
    if (flight == nullptr || mission == nullptr) return;  // no flight to talk to: no exchange this frame
    // The exchange is still updated while the mission is not running or the radio is off; it is
    // told so by the flag.
    radioExchange.update(dt, running != 0 && radio.enabled != 0, flight, &missionState, &mission->objectiveId,
                         *this);
}
