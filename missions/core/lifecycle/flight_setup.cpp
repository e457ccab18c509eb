// The set-up operations on flights: crews and the roster, stores, and the mission builders' small
// routines and model forwarders.
#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/loadout_reader.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/core/theatre/routes.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

// Clamps Size to 0..kMissionMembers, so loops over crew and members stay inside those arrays. A
// size of -1 becomes 0 and such loops do nothing.
int32_t limitedSize(const MissionRecordCommon& record) {
    return record.size < 0 ? 0 : record.size > kMissionMembers ? kMissionMembers : record.size;
}

}  // namespace

void msnAssignCrew(MissionControlBase& control, MissionRecordCommon& m) {
    const int32_t size = limitedSize(m);
    // flightIndex must be set before this call, since it alone tells the player's flight from the
    // others. The crew flag is left clear here, so msnReleaseCrew does not delete pilots that
    // belong to the roster.
    if (m.flightIndex == control.missionData.playerMissionIndex) {
        // The player's flight flies with the roster's pilots; a position without one keeps its crew.
        for (int32_t k = 0; k < size; ++k)
            if (FlightPilot* pilot = rosterFindByMemberSlot(control, k)) m.crew[k] = pilot;
        return;
    }
    const int32_t n = control.formations.formationListGetPositionCount(m.formationType, 1);
    const IniFile* options = missionModule().options;
    // Without an options file the skill setting is 0.
    const int32_t enemySkill =
        options != nullptr ? const_cast<IniFile*>(options)->iniGetInt("GameplayOptions", "EnemySkill", 0) : 0;
    // A comparison result of 0 counts as hostile too; only a positive one spares the crew the
    // skill adjustment.
    const bool hostile = control.msnCompareAlignments(m.alignment, control.msnGetPlayerAlignment()) <= 0;
    bool made = false;
    for (int32_t k = 0; k < size; ++k) {
        // The first member leads the flight and every n-th one after it leads an element. With n =
        // 2 and four members the grades are 2, 0, 1, 0. The n > 0 test keeps the remainder from
        // dividing by zero; the rest are then all wingmen.
        const int32_t grade = k == 0 ? 2 : (n > 0 && k % n == 0 ? 1 : 0);
        FlightPilot* pilot = crewCreatePilot(control, m.pilotTrainingStandard, grade);
        if (pilot == nullptr) continue;
        if (hostile) crewAdjustSkill(pilot, enemySkill);
        m.crew[k] = pilot;
        made = true;
    }
    // The flag marks the crew as this flight's own to delete, so it is set only when at least one
    // pilot was made.
    if (made) m.flags |= kMissionCrewAllocated;
}

void msnReleaseCrew(MissionControlBase&, MissionRecordCommon& m) {
    if (!(m.flags & kMissionCrewAllocated)) return;
    // Walks the whole crew array, not just the members below Size, and clears each pointer so that
    // a second release finds nothing to delete.
    for (FlightPilot*& pilot : m.crew) {
        if (pilot != nullptr) crewDelete(pilot);
        pilot = nullptr;
    }
    m.flags &= ~kMissionCrewAllocated;
}

void msnSetupPlayerRoster(MissionControlBase& control) {
    const AircraftMissionRecord* m = control.msnGetAircraftMission(control.missionData.playerMissionIndex);
    // The roster is asked for one pilot fewer than the flight's size: a flight of four passes 3.
    if (m != nullptr) rosterGenerate(control, m->size - 1);
}

void msnAssignRosterPositions(MissionControlBase& control) {
    AircraftMissionRecord* m = control.msnGetAircraftMission(control.missionData.playerMissionIndex);
    if (m == nullptr) return;
    FormationList& f = control.formations;
    // Needs the roster that msnSetupPlayerRoster generates. The places given here are the ones
    // msnAssignCrew later looks up by member position.
    rosterAssignFlight(control, *m, control.missionData.playerPosition,
                       f.formationListGetPositionCount(m->formationType, 1),
                       f.formationListGetPositionCount(m->formationType, 2));
}

void msnPrepareMissionObjects(MissionControlBase& control) {
    int32_t i = 0;
    // The index advances in the loop header, so a skipped record still counts and i stays
    // comparable with playerMissionIndex.
    for (ListNode* n = control.missionData.aircraftMissions.first(); n != nullptr; n = n->next, ++i) {
        auto* m = static_cast<AircraftMissionRecord*>(n->data);
        if (m->type == -1) continue;
        aircraftMissionAssignStores(control, *m, i == control.missionData.playerMissionIndex ? 1 : 0);
    }
}

void aircraftMissionAssignStores(MissionControlBase& control, AircraftMissionRecord& m, int playerFlag) {
    // The planner fits the flight's loads to its stations and stores; the members carry what is left.
    loadoutPlanFlight(control, m, playerFlag);
    const int32_t size = limitedSize(m);
    // The copy is made whatever the planner returned. When it leaves the loads untouched, the
    // members simply get the record's loads as they stand.
    for (int32_t k = 0; k < size; ++k)
        for (int32_t s = 0; s < kStationLoads; ++s) m.members[k].loads[s] = m.loads[s];
}

void msnAppendIdPairs(MissionControlBase& control, const List& stores) {
    List& out = control.missionData.stores;
    for (const ListNode* n = stores.first(); n != nullptr; n = n->next) {
        if (n->data == nullptr) continue;
        // The mission gets its own copy, because the caller's list may point into storage that is
        // reused, as the planner's stores are. msnClearMissions gives the copies back with
        // modFree.
        auto* copy = static_cast<StoreEntry*>(modAlloc(sizeof(StoreEntry)));
        if (copy == nullptr) return;
        *copy = *static_cast<const StoreEntry*>(n->data);
        // A copy the list did not take has no other owner, so it is freed here. Entries appended
        // before the failure stay in the list.
        if (!out.listAppend(copy)) {
            modFree(copy);
            return;
        }
    }
}

void msnSetAircraftSkillFromNation(MissionControlBase& control, AircraftMissionRecord& m) {
    AircraftTypeFacts type{};
    if (!aircraftTypeFacts(m.type, &type)) return;
    const NationRecord* nation = control.nations.nationListGetById(m.nationId);
    if (nation == nullptr || type.role < 0 || type.role >= kNationFormationCount) return;
    // What gets set is the formation type, picked from the nation's table by the aircraft type's
    // role. The checks above keep the role inside the table and leave the old value when type or
    // nation is unknown.
    m.formationType = static_cast<int16_t>(nation->formations[type.role]);
}

void aircraftMissionSetRatingForSuccess(AircraftMissionRecord& m) {
    int32_t rating = 50;
    switch (m.missionType) {
    case kMissionTypeStrike:
    case kMissionTypeFac: rating = 100; break;
    case kMissionTypeCas: rating = m.missionSubType == kMissionSubTypeCasDefensive ? 25 : 40; break;
    // A flight of four gets a rating of 8.
    case kMissionTypeSead: rating = 2 * m.size; break;
    case kMissionTypeAntiShip: rating = 1; break;
    case kMissionTypeTraining: rating = 0; break;
    default: break;
    }
    m.ratingForSuccess = static_cast<int16_t>(rating);
}

int32_t sizeClassOfRatio(int32_t n, int32_t base) {
    if (n <= base) return 1;
    // The product is formed in 64 bits so that a large base cannot overflow. With base 4, sizes up
    // to 4 give class 1, 5 to 11 give class 2, and 12 or more give class 3.
    if (static_cast<int64_t>(n) < 3 * static_cast<int64_t>(base)) return 2;
    return 3;
}

int32_t msnGetFlightSizeClass(MissionControlBase& control, const AircraftMissionRecord& m) {
    return sizeClassOfRatio(m.size, control.formations.formationListGetPositionCount(m.formationType, 1));
}

int32_t flightSizeForClass(int32_t sizeClass, int32_t a, int32_t b) {
    if (sizeClass < 2) return chancePercent(60) ? b : 2 * b;
    if (sizeClass == 2) return chancePercent(60) ? a : 2 * a;
    // The second draw is made only when the first fails, so overall 2a has 50 %, 3a 30 % and 4a 20
    // %. With a = 4 the sizes are 8, 12 and 16.
    if (chancePercent(50)) return 2 * a;
    if (chancePercent(60)) return 3 * a;
    return 4 * a;
}

int aircraftSetDefaultStores(MissionControlBase& control, AircraftMissionRecord& m) {
    // A weapon type of -1 marks a station as empty. All stations are emptied before the default
    // loadout is asked for, so no earlier choice stays behind in a station it does not fill.
    for (StationLoad& load : m.loads) load.weaponType = -1;
    m.ammoPercent = 100;
    m.fuelPercent = 100;
    m.tracerMixRatio = 6;
    return aircraftMissionDefaultLoadout(control, m);
}

int32_t msnGetAreaFrontDistanceKm(MissionControlBase& control, int32_t area) {
    return tamGetAreaFrontDistanceKm(control.targetModel, area);
}
int32_t msnFindTargetArea(MissionControlBase& control, const char* name) {
    return control.targetModel.tamFindArea(name);
}
// A line, in this and the next two forwarders, is an airfield of the theatre model: its count, the
// area it lies in, and the airfield found for an area.
int32_t msnGetLineCount(MissionControlBase& control) { return control.targetModel.tamGetAirfieldCount(); }
int32_t msnGetLineType(MissionControlBase& control, int32_t airfield) {
    return control.targetModel.tamGetAirfieldArea(airfield);
}
int32_t msnFindLine(MissionControlBase& control, int32_t area) {
    return control.targetModel.tamFindAirfieldOfArea(area);
}
int msnRestoreTargetModel(MissionControlBase& control) {
    // The saved copy is made in setUpFlightObjects and lives until msnClearMissions, so the model
    // can still be restored after the flight's objects are gone.
    return control.savedTargetModel != nullptr ? control.targetModel.tamCopyFrom(control.savedTargetModel)
                                               : 0;
}
int32_t msnGetAreaField120(MissionControlBase& control, int32_t area) {
    // The value is the number of air defences the model counts for the area.
    return control.targetModel.tamGetAreaAirDefenceCount(area);
}
