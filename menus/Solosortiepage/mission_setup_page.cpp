// The set-up page: the stored choices fill and select the eight lists; the lists read back into the
// request that mission control generates a mission from.
#include <algorithm>
#include <cstdio>

#include "menus/Solosortiepage/solosortie_pages.h"
#include "missions/selection/map_pickers.h"
#include "missions/selection/selection_lists.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// Item ids inside the page's own embedded menu, counted on from 1, so kDefenceList is 8. pageList
// looks the lists up by these numbers, so an entry inserted in the middle shifts those after it
// away from their menu items.
enum SetupItem {
    kYearList = 1,
    kTypeList,
    kMissionTypeList,
    kTheatreList,
    kTimeList,
    kWeatherList,
    kAirList,
    kDefenceList
};

// The mission types the page offers, in list order (mission control's numbers).
constexpr int32_t kOfferedMissionTypes[] = {0, 3, 4, 5, 6, 7};

// A list whose entry position is itself the stored value: entry i shows the text that keyPattern
// gives for i, and word i of the keyword table is what goes under optionKey. So count must equal
// the number of words in that table, and texts and words must keep the same order.
struct ChoiceList {
    int item;
    const char* file;
    const char* keyPattern;
    int count;
    SetupTable table;
    const char* optionKey;
};
// Attach pairs row i with stored[i], once when reading and once when selecting. That array and
// both loops are sized for four rows and must grow with this table.
constexpr ChoiceList kChoiceLists[] = {
    {kTimeList, kMissionTimeTextFile, "TXT_MENU_MISSION_TIME_%d", 8, kTableTime, "MissionTime"},
    {kWeatherList, kMissionWeatherTextFile, "TXT_MENU_WEATHER_%d", 6, kTableWeather, "MissionWeather"},
    {kAirList, kActivityTextFile, "TXT_MENU_ACTIVITY_LEVEL_%d", 4, kTableActivity, "AirActivity"},
    {kDefenceList, kActivityTextFile, "TXT_MENU_ACTIVITY_LEVEL_%d", 4, kTableActivity, "AirDefenseActivity"},
};

// Any item without a case of its own ends at the air defence field, so a new row in kChoiceLists
// needs a case here or it would overwrite airDefenseActivity.
int32_t* choiceField(MissionSetupChoices& choices, int item) {
    switch (item) {
    case kTimeList: return &choices.missionTime;
    case kWeatherList: return &choices.missionWeather;
    case kAirList: return &choices.airActivity;
    default: break;
    }
    return &choices.airDefenseActivity;
}

void clearList(MenuList* list) {
    if (list != nullptr) list->Clear();
}

// A missing list reads as -1, the same as no selection; the callers turn negative results into 0.
int selectionOf(MenuList* list) { return list != nullptr ? list->GetSelection() : -1; }

}  // namespace

MissionSetupPage::MissionSetupPage(SolosortieServices& services) : s(services) {}

// Works in a fixed order: read the options, replace unknown names, fill the lists, select, then
// read back. A selection needs its entries to exist, and the years and mission types depend on the
// aircraft type that was found.
void MissionSetupPage::Attach(MnuInterface* menus, int itemId) {
    ScreenPage::Attach(menus, itemId);
    // The same page object is attached again each time the screen opens, so the request and the
    // position-to-value lists start empty instead of keeping the last round's contents.
    request = MissionSetupRequest{};
    missionParamsInit(&request.params);
    typeValues.listClear();
    missionTypeValues.listClear();
    theatreValues.listClear();

    // 1. The stored choices; an unknown type or map falls back to the first of its list.
    char typeName[260] = {};
    char mapName[260] = {};
    char word[260];
    int32_t year = 0, missionType = 0;
    int32_t stored[4] = {};
    if (IniFile* o = s.options) {
        // While this is on, a key that is absent is added to the options with its default, so
        // StartYear appears as 0 after the first opening. The former setting is put back below.
        const int addMissing = o->iniSetAddMissing(1);
        o->iniGetString(kSolosortieSection, "AircraftType", "", typeName, sizeof typeName);
        o->iniGetString(kSolosortieSection, "MissionMap", "", mapName, sizeof mapName);
        year = o->iniGetInt(kSolosortieSection, "MissionYear", 0);
        missionType = setupKeywordFind(
            kTableMissionType, o->iniGetString(kSolosortieSection, "MissionType", "", word, sizeof word));
        // The number found is already a list position, since table and list have the same length:
        // "overcast" gives 4, the fifth weather entry. A word in no table gives 0, RANDOM.
        for (int i = 0; i < 4; ++i)
            stored[i] = setupKeywordFind(
                kChoiceLists[i].table,
                o->iniGetString(kSolosortieSection, kChoiceLists[i].optionKey, "", word, sizeof word));
        startYear = o->iniGetInt(kSolosortieSection, "StartYear", 0);
        endYear = o->iniGetInt(kSolosortieSection, "EndYear", 0);
        o->iniSetAddMissing(addMissing);
    }
    if (s.types != nullptr && (typeName[0] == 0 || s.types->findType(typeName) < 0)) {
        if (typeName[0] != 0)
            dbgPrint("Solosortiepage: unknown aircraft type %s, the first is taken", typeName);
        // An empty type list leaves the name empty; the selection below then finds no type, and
        // the year range becomes 0 to 0.
        strCopy(typeName, s.types->getTypeCount() > 0 ? s.types->getTypeName(0) : "", sizeof typeName);
    }
    strToUpper(typeName);
    // A terrain that exists but is not offered for missions passes this test and keeps its name;
    // it is the selection further down that then lands on the first entry.
    if (s.ter != nullptr && (mapName[0] == 0 || s.ter->terFindTerrain(mapName) < 0)) {
        if (mapName[0] != 0) dbgPrint("Solosortiepage: unknown theatre %s, the first is taken", mapName);
        strCopy(mapName, terrainFirstForMissions(s.ter), sizeof mapName);
    }
    strToUpper(mapName);

    // 2-4. Aircraft types, theatres, years and mission types.
    MenuList* types = pageList(*this, kTypeList);
    MenuList* theatres = pageList(*this, kTheatreList);
    clearList(types);
    clearList(theatres);
    // The picker fills typeValues alongside the entries. It is needed because a position is no
    // type index: the entries are sorted by full name, not in type list order.
    if (types != nullptr && s.types != nullptr) aircraftTypePickerFill(types, 1, -1, typeValues, -1, s.types);
    if (theatres != nullptr) terrainPickerFill(theatres, theatreValues, 0);
    // Gives back the index of the type really selected, which may differ from the stored one; both
    // fills below need it.
    const int32_t type = aircraftTypePickerSelectByName(types, typeValues, typeName, s.types);
    fillYears(type);
    fillMissionTypes(type);

    // 5. Time, weather and the activities, by position.
    for (const ChoiceList& c : kChoiceLists) {
        MenuList* list = pageList(*this, c.item);
        if (list == nullptr) continue;
        list->Clear();
        for (int i = 0; i < c.count; ++i) {
            char key[64];
            std::snprintf(key, sizeof key, c.keyPattern, i);
            const char* text = s.txt != nullptr ? s.txt->txtGetText(c.file, key) : nullptr;
            // A missing text still adds an entry, an empty one. Leaving it out would move the
            // later entries up and make their positions stand for the wrong values.
            list->AddString(text != nullptr ? text : "");
        }
    }

    // 6. Selections.
    selectMissionType(missionType);
    selectYear(year);
    terrainPickerSelectByName(theatres, theatreValues, mapName);
    for (int i = 0; i < 4; ++i)
        if (MenuList* list = pageList(*this, kChoiceLists[i].item)) list->SetSelection(stored[i]);

    // The aircraft list tells the screen when another type is chosen.
    void* part = nullptr;
    if (subMenu != nullptr && subMenu->GetItemInterface(kTypeList, kItemMenuItem, &part) != 0 &&
        part != nullptr)
        static_cast<MenuItem*>(part)->SetUserValue(kNotifySelectionChanged);
    // Brings the request into line with what the lists now show, so fallbacks taken above replace
    // the stored names when Detach writes the options.
    readChoices();
}

// Lists the years the type can be flown in, first to last without gaps, so an entry's position is
// its year minus firstYear. Service 1960 to 1975 with export until 1990 gives 1960 to 1990; a
// StartYear of 1965 cuts that to 1965 to 1990.
void MissionSetupPage::fillYears(int32_t type) {
    MenuList* years = pageList(*this, kYearList);
    clearList(years);
    AircraftTypeRecord* record = nullptr;
    if (s.types == nullptr || !s.types->getType(type, &record) || record == nullptr) {
        firstYear = lastYear = 0;
        return;
    }
    const AircraftMissionData& facts = record->missionData;
    firstYear = facts.serviceStartYear;
    lastYear = facts.serviceEndYear;
    // Export years can lengthen the range but not shorten it.
    if (facts.exportAvailability > 0) lastYear = std::max<int32_t>(lastYear, facts.exportEndYear);
    if (startYear != 0) firstYear = std::max(firstYear, startYear);
    if (endYear != 0) lastYear = std::min(lastYear, endYear);
    // An end before the start (or none) still lists the start year.
    lastYear = std::max(lastYear, firstYear);
    // The range is set before this return, so even without a year list readChoices has a valid
    // firstYear to start from.
    if (years == nullptr) return;
    char text[16];
    for (int32_t y = firstYear; y <= lastYear; ++y) {
        std::snprintf(text, sizeof text, "%d", y);
        years->AddString(text);
    }
}

// Clamps the year into the range and turns it into a position. In a list from 1960 to 1990, 2050
// selects entry 30 and a stored 0 selects entry 0.
void MissionSetupPage::selectYear(int32_t year) {
    MenuList* years = pageList(*this, kYearList);
    if (years == nullptr || years->GetCount() == 0) return;
    if (year <= firstYear) {
        years->SetSelection(0);
        return;
    }
    years->SetSelection(std::min(year, lastYear) - firstYear);
}

// The visible entries and missionTypeValues grow together, one value for each text, because the
// entries leave out types the aircraft has no role for. An aircraft with roles 4 and 5 gets two
// entries, at positions 0 and 1. A negative type leaves both empty.
void MissionSetupPage::fillMissionTypes(int32_t type) {
    MenuList* list = pageList(*this, kMissionTypeList);
    clearList(list);
    missionTypeValues.listClear();
    if (list == nullptr || s.types == nullptr || type < 0) return;
    for (int32_t missionType : kOfferedMissionTypes) {
        if (s.types->hasRole(type, missionType, 0) == 0) continue;
        const char* text =
            s.txt != nullptr ? s.txt->txtGetTextByIndex(kMissionTypeTextFile, missionType) : nullptr;
        list->AddString(text != nullptr ? text : "");
        valueListAppend(missionTypeValues, missionType);
    }
}

// Searches for the number among the values instead of using it as a position: with the values 4
// and 5, mission type 5 is entry 1.
void MissionSetupPage::selectMissionType(int32_t missionType) {
    pickerSelectValue(pageList(*this, kMissionTypeList), missionTypeValues, missionType);
}

void MissionSetupPage::readChoices() {
    MissionParams& p = request.params;
    aircraftTypePickerGetSelected(pageList(*this, kTypeList), typeValues, p.aircraftTypeName,
                                  sizeof p.aircraftTypeName, s.types);
    const int missionEntry = selectionOf(pageList(*this, kMissionTypeList));
    p.missionType = std::max(0, valueListAt(missionTypeValues, missionEntry));
    const int yearEntry = selectionOf(pageList(*this, kYearList));
    // Without a selection the first year stands; otherwise the position is added, so entry 3 of a
    // list from 1960 is 1963.
    p.startDate.year = firstYear + std::max(0, yearEntry);
    terrainPickerGetSelected(pageList(*this, kTheatreList), theatreValues, p.mapName, sizeof p.mapName);
    for (const ChoiceList& c : kChoiceLists)
        *choiceField(request.choices, c.item) = std::max(0, selectionOf(pageList(*this, c.item)));
}

// Writes from the request, not from the lists, so readChoices must have run since the player's
// last choice. Hide and Deactivate both see to that.
void MissionSetupPage::Detach() {
    if (IniFile* o = s.options) {
        const MissionParams& p = request.params;
        o->iniSetString(kSolosortieSection, "AircraftType", p.aircraftTypeName);
        o->iniSetString(kSolosortieSection, "MissionMap", p.mapName);
        o->iniSetInt(kSolosortieSection, "MissionYear", p.startDate.year);
        o->iniSetString(kSolosortieSection, "MissionType", setupKeywordAt(kTableMissionType, p.missionType));
        for (const ChoiceList& c : kChoiceLists)
            o->iniSetString(kSolosortieSection, c.optionKey,
                            setupKeywordAt(c.table, *choiceField(request.choices, c.item)));
    }
    typeValues.listClear();
    missionTypeValues.listClear();
    theatreValues.listClear();
}

// The load page can leave the shared accept button disabled when it lists no missions; this page
// can always be accepted, so it enables the button again.
void MissionSetupPage::Show() {
    ScreenPage::Show();
    void* part = nullptr;
    if (mnu != nullptr && mnu->mnuGetItemInterface(kAcceptItem, kItemMenuItem, &part) != 0 && part != nullptr)
        static_cast<MenuItem*>(part)->SetEnabled(1);
}

void MissionSetupPage::Hide() {
    readChoices();
    ScreenPage::Hide();
}

void MissionSetupPage::Notify(int value) {
    if (value == kNotifySelectionChanged) {
        MissionParams& p = request.params;
        // The mission type and year are taken as values before the fills below clear their lists
        // and move firstYear. Kept as a position, 1962 as entry 2 of a list from 1960 would become
        // 1952 in one from 1950.
        const int32_t type = aircraftTypePickerGetSelected(
            pageList(*this, kTypeList), typeValues, p.aircraftTypeName, sizeof p.aircraftTypeName, s.types);
        const int32_t missionType =
            std::max(0, valueListAt(missionTypeValues, selectionOf(pageList(*this, kMissionTypeList))));
        const int32_t year = firstYear + std::max(0, selectionOf(pageList(*this, kYearList)));
        fillMissionTypes(type);
        selectMissionType(missionType);
        fillYears(type);
        selectYear(year);
        if (mnu != nullptr) mnu->mnuPostMessage(MENU_REDRAW, 0);
    } else if (value == kNotifyAccept) {
        // Changes in the lists other than the aircraft type send no notification set up here, so
        // the request may be out of date until it is read again.
        readChoices();
        const MissionParams& p = request.params;
        const MissionSetupChoices& c = request.choices;
        dbgPrint(
            "Solosortiepage: creating a mission: %s over %s flown in the %s, year %d, time %s, weather %s, "
            "air %s, air defence %s",
            setupKeywordAt(kTableMissionType, p.missionType), p.mapName, p.aircraftTypeName, p.startDate.year,
            setupKeywordAt(kTableTime, c.missionTime), setupKeywordAt(kTableWeather, c.missionWeather),
            setupKeywordAt(kTableActivity, c.airActivity),
            setupKeywordAt(kTableActivity, c.airDefenseActivity));
        if (s.msn != nullptr) s.msn->msnCreateMission(&request.params);
    }
}
