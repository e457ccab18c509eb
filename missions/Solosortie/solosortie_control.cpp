/*
 * Runs the single mission mode: msnInit opens the settings and creates the screens, and
 * msnCreateMission then builds one mission from the player's choices. The building fills
 * missionData in a fixed order, because later steps read what earlier ones stored: the date and
 * activity levels shape the theatre, the theatre feeds the tasking, and the tasking adds the
 * flights that the roster, squadron and waypoint steps work on. A missing settings file or theatre
 * is logged and the work goes on with what there is, while an unknown aircraft type ends the
 * creation early.
 */
#include "missions/Solosortie/solosortie_control.h"

#include <cstdio>

#include "missions/core/aircraft_type_facts.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/module_values.h"
#include "missions/core/theatre/area_state.h"
#include "missions/debrief/debrief_sources.h"
#include "missions/debrief/mode_debrief.h"
#include "missions/screens/loadout_screen.h"
#include "missions/screens/mission_screens.h"
#include "missions/screens/planning_map_screen.h"
#include "missions/selection/texture_sets.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/txt.h"
#include "support/mission_control_folder.h"
#include "support/mission_params.h"
#include "support/module_entry.h"
#include "support/strings.h"

namespace {

constexpr const char* kModeFile = "Solosortie.ini";
constexpr const char* kMissionTypeText = "MissionType.str";

}  // namespace

int SolosortieControl::msnInit() {
    if (!SinglePlayerControl::msnInit()) return 0;
    bindAircraftTypeRecordFacts();
    const int pushed = dirPush();
    // The mode file is opened only when the current directory could be saved first, since entering
    // the mission control directory must be undone by the dirPop below.
    IniFile* ini = pushed && enterMissionControlDirectory() ? openModeIni(kModeFile) : nullptr;
    if (pushed) dirPop();
    if (ini == nullptr)
        dbgPrint("Solosortie: the settings file %s cannot be opened, defaults are used", kModeFile);
    // The mission screens on the module's heap, in place order.
    if (screens[kBriefingScreen] == nullptr)
        screens[kBriefingScreen] = new BriefingScreen(MissionScreenServices{this, txt, &coreScreenSources()});
    // Each screen is created only while its slot is empty, so a second msnInit keeps the existing
    // screens instead of leaking them.
    if (screens[kDebriefingScreen] == nullptr)
        screens[kDebriefingScreen] =
            new DebriefSolosortieClass(DebriefServices{this, txt, &coreDebriefSources()});
    if (screens[kRosterScreen] == nullptr)
        screens[kRosterScreen] = new RosterScreen(MissionScreenServices{this, txt, &coreScreenSources()});
    if (screens[kPlanningMapScreen] == nullptr)
        screens[kPlanningMapScreen] = new PlanningMapScreen(PlanningMapServices{this, txt, nullptr});
    if (screens[kLoadoutScreen] == nullptr)
        screens[kLoadoutScreen] = new LoadoutScreen(LoadoutServices{this, txt, &loadoutPlanner()});
    // Called even when ini is null: the generator's three thresholds are then set to 0 rather than
    // left as they were.
    readTargetValues(ini);
    return 1;
}

void SolosortieControl::readTargetValues(IniFile* ini) {
    generator.minStrikeTargetValue =
        ini != nullptr ? ini->iniGetInt("TargetValues", "MinStrikeTargetValue", 0) : 0;
    generator.normalStrikeValue = ini != nullptr ? ini->iniGetInt("TargetValues", "NormalStrikeValue", 0) : 0;
    generator.heavyStrikeValue = ini != nullptr ? ini->iniGetInt("TargetValues", "HeavyStrikeValue", 0) : 0;
}

YearPeriod SolosortieControl::yearPeriod() {
    YearPeriod period;
    if (modeIni == nullptr) return period;
    // The struct's own value is passed as the fallback, so a missing key leaves the defaults of
    // YearPeriod (0, 9999 and 10) in force one by one.
    period.periodStart = modeIni->iniGetInt("Years", "PeriodStart", period.periodStart);
    period.periodEnd = modeIni->iniGetInt("Years", "PeriodEnd", period.periodEnd);
    period.maxServiceLife = modeIni->iniGetInt("Years", "MaxServiceLife", period.maxServiceLife);
    return period;
}

// The four levels are shared state: prepareTheatre reads the enemy air defence level, and
// soloTaskPlayerFlight sets all four to 1 when it has to fall back on another mission type.
void SolosortieControl::setActivities(int16_t enemyAir, int16_t enemyAirDefence, int16_t friendlyAir,
                                      int16_t friendlyAirDefence) {
    enemyAirActivity = enemyAir;
    enemyAirDefenseActivity = enemyAirDefence;
    friendlyAirActivity = friendlyAir;
    friendlyAirDefenseActivity = friendlyAirDefence;
}

void SolosortieControl::msnCreateMission(MissionParams* params) {
    // 1. The base clears the mission and its state.
    SinglePlayerControl::msnCreateMission(params);
    // Nothing of an earlier mission survives, its name neither.
    tasking = SoloTasking{};
    strikeValues.clear();
    missionData.name[0] = 0;
    if (params == nullptr) return;
    // The caller must pass a whole MissionSetupRequest behind the MissionParams pointer; a bare
    // MissionParams would have no choices to read.
    const auto& request = *reinterpret_cast<const MissionSetupRequest*>(params);
    const MissionSetupChoices choices = request.choices;

    // 2, 3. The header, and the aircraft type it names.
    MissionParams& header = missionData.header;
    header = request.params;
    // The struct copy above also copied the request's summary pointer; clearing it keeps the
    // mission from sharing that text.
    header.summary = nullptr;
    ObjectTypeList* types = missionModule().aircraftTypes;
    const int32_t type = types != nullptr ? types->findType(header.aircraftTypeName) : -1;
    AircraftTypeRecord* record = nullptr;
    // With no type list, type is -1 and the first test stops the evaluation, so types is not
    // dereferenced when null. Returning here leaves a mission with its header filled but no
    // flights.
    if (type < 0 || !types->getType(type, &record) || record == nullptr) {
        dbgPrint("Solosortie: the aircraft type %s is not in the type list, no mission is created!",
                 logText(header.aircraftTypeName));
        return;
    }
    playerAircraftType = type;
    missionData.playerAircraftType = type;
    missionData.generated = 1;
    const AircraftMissionData& facts = record->missionData;

    // 4. The year.
    if (header.startDate.year <= 0)
        header.startDate.year = soloDrawYear(facts.serviceStartYear, facts.serviceEndYear, yearPeriod());
    // Kept aside because soloRandomDate replaces the whole start date and needs the year handed
    // back to it. A positive year in the request is used as given; only 0 or less leads to a draw.
    const int32_t year = header.startDate.year;

    // 5. The time: from the aircraft type, or the period of the day.
    if (choices.missionTime == 0)
        missionRandomStartTime(*this, type, &header.startTime);
    else
        header.startTime = soloPeriodTime(choices.missionTime);

    // 6-8. The date, the weather, and the month within the first or last year of service.
    header.startDate = soloRandomDate(year);
    missionGenerateWeather(*this, type, choices.missionWeather);
    // This can carry the date into a neighbouring year, so code after this point must read
    // header.startDate.year and not the local year.
    soloShiftIntoService(header.startDate, facts.serviceStartYear, facts.serviceEndYear);

    // 9. The activity levels.
    const int16_t enemyAir = soloActivityLevel(choices.airActivity);
    setActivities(enemyAir, soloActivityLevel(choices.airDefenseActivity), 2, 2);

    // 10. The theatre as it stands in the mission's year (the month shift may have changed it).
    prepareTheatre(header.startDate.year);

    // 11. The nations of the theatre; the player's flight, nation, side and the mission number.
    nations.readTheaterData(ter, &formations);
    // The player's flight is the one at index 0 of the mission list, so the tasking has to append
    // it before any other flight.
    missionData.playerMissionIndex = 0;
    missionData.playerPosition = 0;
    NationRecord* nation = nations.nationListFind(facts.nationName);
    playerNation = nation;
    missionData.missionNumber = missionNumberFromDate(header.startDate);
    // A nation name that is not in the list leaves playerNation null, and the side then falls back
    // on the module's friendly one.
    playerAlignment = nation != nullptr ? nation->alignment : static_cast<int32_t>(missionModule().friendly);

    // 12. The player's tasking.
    soloTaskPlayerFlight(header.missionType, playerAlignment, type);

    // 13. The mission's objects, roster and callsigns.
    msnPrepareMissionObjects(*this);
    // The roster and callsign steps come after the tasking because they work on the flights it
    // added.
    msnSetupPlayerRoster(*this);
    msnAssignRosterPositions(*this);
    msnAssignSpecialCallsigns(*this);

    // 14, 15. The player's squadron and the mission's name.
    soloAssignPlayerSquadron();
    nameMission(header.missionType, *record);

    // 16. Every flight's waypoints resolved and timed.
    for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next)
        msnResolveAllWaypoints(*this, *static_cast<AircraftMissionRecord*>(n->data));

    dbgPrint("Solosortie: mission %s, %04d-%02d-%02d %02d:%02d:%02d, number %d, %d aircraft missions",
             missionData.name, header.startDate.year, header.startDate.month, header.startDate.day,
             header.startTime.hours, header.startTime.minutes, header.startTime.seconds,
             missionData.missionNumber, missionData.aircraftMissions.count());
}

int SolosortieControl::prepareTheatre(int32_t year) {
    const int loaded = targetModel.tamLoadTheater(missionData.header.mapName);
    if (!loaded)
        dbgPrint("Solosortie: no theatre %s, the mission has no target areas", missionData.header.mapName);
    // The reset for the year precedes the air defences, so that the levels set in the loop are not
    // undone by it. Every area gets the enemy level, whichever side holds it; a SEAD tasking later
    // sets them all to 3.
    tamResetForYear(targetModel, year);
    for (int32_t area = 0; area < targetModel.tamGetAreaCount(); ++area)
        areaSetAirDefences(targetModel, *targetModel.tamGetArea(area), enemyAirDefenseActivity, year);
    targetModel.tamMarkAllAirfields();
    return loaded;
}

void SolosortieControl::nameMission(int32_t missionType, const AircraftTypeRecord& record) {
    char typeText[260] = {};
    if (txt != nullptr) {
        txt->txtLoadTextFile(kMissionTypeText);
        // Copied into the local buffer before the text file is unloaded, because the returned
        // pointer may not outlive the file. Without a text interface typeText stays empty and the
        // name is the aircraft's full name followed by a space.
        strCopy(typeText, txt->txtGetTextByIndex(kMissionTypeText, missionType), sizeof typeText);
        txt->txtUnloadTextFile(kMissionTypeText);
    }
    // snprintf cuts a name that is too long and still terminates it within missionData.name.
    std::snprintf(missionData.name, sizeof missionData.name, "%s %s", record.fullName, typeText);
}

void SolosortieControl::soloAssignPlayerSquadron() {
    // A tasking that found nothing leaves no flight to mark.
    AircraftMissionRecord* flight = msnGetAircraftMission(missionData.playerMissionIndex);
    if (flight == nullptr) return;
    // The -1 values stand when the lookup finds no squadron for the flight's type and texture set;
    // the marking then becomes 0. Only the squadron is used afterwards.
    int32_t nation = -1;
    int32_t squadron = -1;
    squadronListRead(flight->type, flight->textureSet, &nation, &squadron, missionModule().aircraftTypes);
    // No squadron of the list: none (0), as the markings count squadrons from 1.
    const int16_t marking = static_cast<int16_t>(squadron > 0 && squadron <= INT16_MAX ? squadron : 0);
    // The number is stored on the flight and on each of its members, and the two must agree.
    flight->squadron = marking;
    // The size is capped at kMissionMembers to keep the loop inside the members array; a size of 0
    // or less marks no member.
    const int32_t size = flight->size < kMissionMembers ? flight->size : kMissionMembers;
    for (int32_t i = 0; i < size; ++i) flight->members[i].squadronMarking = marking;
}
