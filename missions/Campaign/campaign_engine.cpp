/*
 * Keeps the engine's lifetime and answers what the rest of the campaign code asks of it. Starting
 * adds the mission screens and an empty campaign state to the base start, then registers the
 * object as the module's engine; stopping undoes the state and the registration. Between these lie
 * the look-ups that turn data-file names into indexes and the rules on sides, textures, weapon
 * stock and airfields. The airfield search reads the day's alignments and unit counts and raises
 * the count of the airfield it picks, so each draw influences the next.
 */
#include "missions/Campaign/campaign_engine.h"

#include <algorithm>
#include <cstring>

#include "missions/Campaign/campaign_debrief.h"
#include "missions/Campaign/campaign_loadout.h"
#include "missions/Campaign/campaign_planning_map.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/squadron_list.h"
#include "missions/core/theatre/routes.h"
#include "missions/core/theatre/target_choice.h"
#include "missions/debrief/debrief_sources.h"
#include "missions/screens/mission_screens.h"
#include "missions/selection/texture_sets.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {
// Not owned: setting or clearing it neither creates nor deletes an engine.
CampaignEngine* g_engine = nullptr;
}  // namespace

CampaignEngine* campaignEngine() { return g_engine; }

const AircraftTypeRecord* campaignAircraftRecord(int32_t type) {
    ObjectTypeList* types = missionModule().aircraftTypes;
    AircraftTypeRecord* record = nullptr;
    if (type < 0 || types == nullptr || !types->getType(type, &record)) return nullptr;
    return record;
}
void setCampaignEngine(CampaignEngine* engine) { g_engine = engine; }

CampaignEngine::CampaignEngine() = default;

CampaignEngine::~CampaignEngine() {
    freeRunningCampaign();
    delete campaignIni;
}

int CampaignEngine::engineStart() {
    // A failed base start returns before anything of the campaign is touched, the registered
    // engine included.
    if (!msnInit()) return 0;
    // The mission screens on the module's heap, in place order.
    MsnInterface* msn = static_cast<SinglePlayerControl*>(this);
    const MissionScreenServices screenServices{msn, txt, &coreScreenSources()};
    // Only empty slots are filled, so screens that already exist survive another start.
    if (screens[kBriefingScreen] == nullptr) screens[kBriefingScreen] = new BriefingScreen(screenServices);
    if (screens[kDebriefingScreen] == nullptr)
        screens[kDebriefingScreen] =
            new CampaignDebriefScreen(DebriefServices{msn, txt, &coreDebriefSources()}, screenServices, this);
    if (screens[kRosterScreen] == nullptr) screens[kRosterScreen] = new RosterScreen(screenServices);
    if (screens[kPlanningMapScreen] == nullptr)
        screens[kPlanningMapScreen] =
            new CampaignPlanningMapScreen(PlanningMapServices{this, txt, nullptr}, this);
    if (screens[kLoadoutScreen] == nullptr)
        screens[kLoadoutScreen] =
            new CampaignLoadoutScreen(LoadoutServices{this, txt, &loadoutPlanner()}, this);
    // The INI is owned through a raw pointer that start, stop and the destructor all delete; it
    // must be null whenever none is loaded.
    delete campaignIni;
    campaignIni = nullptr;
    selectedName[0] = 0;
    campaignFolder[0] = 0;
    saveName[0] = 0;
    definitions.clear();
    campaigns.clear();
    freeRunningCampaign();
    setCampaignEngine(this);
    return 1;
}

void CampaignEngine::engineStop() {
    freeRunningCampaign();
    definitions.clear();
    msnShutdown();
    delete campaignIni;
    campaignIni = nullptr;
    selectedName[0] = 0;
    campaigns.clear();
    // Another engine may have registered since, and its registration must survive this one's stop.
    if (campaignEngine() == this) setCampaignEngine(nullptr);
}

// Runs at start, at stop and on destruction, so it has to work when no campaign was ever begun.
// The selection, the INI and the definitions are left to the caller.
void CampaignEngine::freeRunningCampaign() {
    // These three only point at objects kept elsewhere and are dropped before the forces go, so
    // none is left dangling.
    playerUnit = nullptr;
    playerForce = nullptr;
    offensiveForce = nullptr;
    forces.clear();
    nodes.clear();
    dayAlignments.clear();
    airfieldUnits.clear();
    missionUnits.clear();
    squadronRoster.rosterClear();
    campaignExists = false;
    tamDestroySnapshot(&campaignModel);
    // Clearing by bytes holds only while these records stay plain data; a member such as a string
    // or vector would be corrupted.
    std::memset(&result, 0, sizeof result);
    std::memset(&state, 0, sizeof state);
    std::memset(&unitScreens, 0, sizeof unitScreens);
}

// ---- the names of the data file ----

int32_t CampaignEngine::area(const char* name) { return targetModel.tamFindArea(name); }

int32_t CampaignEngine::nation(const char* name) { return nations.nationListFindId(name); }

// Without the object interface the answer is 0, an empty set of flags; -1 would read as every flag
// set.
int32_t CampaignEngine::statusFlags(const char* names) {
    return obj != nullptr ? static_cast<int32_t>(obj->objGetStatusFlags(names)) : 0;
}

int32_t CampaignEngine::aircraftType(const char* name) { return aircraftTypeFind(name); }

int32_t CampaignEngine::groundType(const char* name) { return groundTypeFind(name); }

int32_t CampaignEngine::weaponType(const char* name) { return weaponTypeFind(name); }

// The number is the position in the list. Entries without a name are skipped but still counted, so
// a match in the third entry gives 3 whatever the second holds; of duplicates the first wins.
int32_t CampaignEngine::squadron(const char* name) {
    int32_t number = 1;
    for (ListNode* n = squadrons.first(); n != nullptr; n = n->next, ++number) {
        const auto* entry = static_cast<const SquadronListEntry*>(n->data);
        if (entry->name != nullptr && strEqual(entry->name, name, 0)) return number;
    }
    return -1;
}

// ---- the rules the units ask ----

int CampaignEngine::compareAlignments(int32_t a, int32_t b) { return msnCompareAlignments(a, b); }

// The day's own sides come first; the theatre's answer serves while the array is empty or does not
// reach the area.
int32_t CampaignEngine::areaAlignment(int32_t area) {
    if (area >= 0 && area < static_cast<int32_t>(dayAlignments.size())) return dayAlignments[area];
    return targetModel.tamGetAreaAlignment(area);
}

bool CampaignEngine::aircraftTypeKnown(int32_t type) {
    ObjectTypeList* types = missionModule().aircraftTypes;
    AircraftTypeRecord* record = nullptr;
    return type >= 0 && types != nullptr && types->getType(type, &record) && record != nullptr;
}

// Tries the named set, then the nation's set, and settles for 0, so the caller never gets a
// negative index.
int32_t CampaignEngine::textureIndex(int32_t type, const char* name, int32_t nationId) {
    if (type < 0 || missionModule().aircraftTypes == nullptr) return 0;
    int32_t set = name != nullptr && name[0] != 0 ? textureSetFind(type, name) : -1;
    if (set < 0) set = textureSetFindForNation(type, nationId);
    return set < 0 ? 0 : set;
}

int32_t CampaignEngine::weaponStockStep(int32_t weapon) {
    const WeaponRecord* record = loadoutPlanner().weaponRecord(weapon);
    return record != nullptr ? std::max<int32_t>(record->stock, 0) : 0;
}

// With no starting area the distance to the front plays no part, and the toward argument of 0 is
// ignored.
int32_t CampaignEngine::findAirfield(int32_t alignment, int32_t aircraftType, int anyFriendly) {
    return searchAirfield(alignment, aircraftType, -1, 0, anyFriendly);
}

int32_t CampaignEngine::searchAirfield(int32_t alignment, int32_t aircraftType, int32_t fromArea, int toward,
                                       int anyFriendly) {
    AircraftTypeFacts facts{};
    // An unknown type is searched for as role 0.
    const int32_t role = aircraftTypeFacts(aircraftType, &facts) ? facts.role : 0;
    const int32_t fromFront = fromArea >= 0 ? tamGetAreaFrontDistanceKm(targetModel, fromArea) : 0;
    auto unitsAt = [&](int32_t a) {
        return a >= 0 && a < static_cast<int32_t>(airfieldUnits.size()) ? airfieldUnits[a] : 0;
    };
    // The squadrons an airfield takes: its own count from the theatre (NumSquadrons).
    auto capacityOf = [&](int32_t a) {
        const AirfieldRecord* airfield = targetModel.tamGetAreaAirfield(a);
        return airfield != nullptr ? std::max<int32_t>(airfield->squadronCount, 0) : 0;
    };
    // The airfields of the side (the day's alignments) that suit the type and have room: from an area,
    // those nearer the front (toward) or further from it, by the difference in front distance over the
    // units there + 1; without one, by the room left.
    WeightedList& list = tamCandidateList();
    weightedListClear(list);
    for (int32_t i = 0; i < targetModel.tamGetAirfieldCount(); ++i) {
        const int32_t a = targetModel.tamGetAirfieldArea(i);
        if (a < 0 || a == fromArea || !targetModel.tamIsAreaActive(a)) continue;
        if (compareAlignments(areaAlignment(a), alignment) != 1) continue;
        // A missing runway rules the airfield out only for a role that has target kinds; a role
        // with an empty mask passes regardless.
        if (tamAreaHasRunwayFor(targetModel, a, role) == 0 && targetKindMask(role) != 0) continue;
        const int32_t units = unitsAt(a);
        const int32_t capacity = capacityOf(a);
        if (units >= capacity) continue;
        // With room for 4 squadrons and 1 unit there, the weight is 3 x 5 + 25 = 40.
        int32_t w = (capacity - units) * 5 + 25;
        if (fromArea >= 0) {
            const int32_t front = tamGetAreaFrontDistanceKm(targetModel, a);
            // Moving toward the front from 120 km to 80 km gains 40; with 1 unit already there the
            // weight is 20. An airfield at the same distance gains 0 and is left out.
            const int32_t gain = toward ? fromFront - front : front - fromFront;
            if (gain <= 0) continue;
            w = gain / (units + 1);
        }
        // The whole-number division can reach 0, as with a gain of 2 over 4; the floor of 1 keeps
        // such an airfield in the draw.
        weightedListAdd(list, a, std::max(w, 1));
    }
    int32_t chosen = weightedListPick(list);
    if (chosen < 0 && anyFriendly) {
        // Any airfield of the side: twice the room weight, 1 when full.
        weightedListClear(list);
        // This pass checks neither the runway nor fromArea, so the answer can be the very area the
        // search started from.
        for (int32_t i = 0; i < targetModel.tamGetAirfieldCount(); ++i) {
            const int32_t a = targetModel.tamGetAirfieldArea(i);
            if (a < 0 || !targetModel.tamIsAreaActive(a)) continue;
            if (compareAlignments(areaAlignment(a), alignment) != 1) continue;
            const int32_t units = unitsAt(a);
            const int32_t capacity = capacityOf(a);
            weightedListAdd(list, a, units >= capacity ? 1 : ((capacity - units) * 5 + 25) * 2);
        }
        chosen = weightedListPick(list);
    }
    // Takes the place at once, so that the next search sees one unit more there. Callers should
    // therefore search only when they mean to use the result.
    if (chosen >= 0 && chosen < static_cast<int32_t>(airfieldUnits.size())) ++airfieldUnits[chosen];
    return chosen;
}

// ---- CPE operations that hand out records ----

void CampaignEngine::cmpSetCampaignName(const char* name) {
    // The field holds 260 bytes with its NUL: at most 259 characters.
    strCopy(saveName, name != nullptr ? name : "", sizeof saveName);
}

// On success the caller gets its own out pointer back, with *out aimed at the engine's live record
// rather than a copy; freeing the campaign zeroes that record in place.
CampaignStateRecord** CampaignEngine::cmpGetCampaignState(CampaignStateRecord** out) {
    if (out == nullptr) return nullptr;
    if (!campaignExists) {
        dbgPrint("CampaignEngine::cmpGetCampaignState: no campaign");
        *out = nullptr;
        return nullptr;
    }
    *out = &state;
    return out;
}
