/*
 * Runs the loadout menu, where the player changes the aircraft, markings, stores, fuel and
 * ammunition of one flight member. The chosen member's record is edited in place, while a planner
 * keeps the supply that stores are drawn from and returned to. Opening the screen fills the lists,
 * builds station rows from the planner's groups, draws the station lines and shows the weights.
 * Later changes arrive through Notify, whose handlers write the record and then rebuild what
 * depends on it. Order matters: the record comes before the lists, the options before the
 * selections, and the selections before the weights read from them.
 */
#include "missions/screens/loadout_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/selection/selection_lists.h"
#include "missions/selection/texture_sets.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// Items of the loadout menu.
enum : int {
    kItemOpen = 1,
    // Station row i uses the ID "first + i" in four runs: its list, stores weight, pylon weight
    // and pylon label. Row 2, for example, owns items 4, 15, 21 and 34. Six IDs separate the start
    // of each run from the next item, so more than six rows would run into other items.
    kItemFirstRow = 2,
    kItemEmptyWeight = 8,
    kItemFuel = 9,
    kItemAmmo = 10,
    kItemFuelWeight = 11,
    kItemAmmoWeight = 12,
    kItemFirstStoresWeight = 13,
    kItemFirstPylonWeight = 19,
    kItemTotalWeight = 25,
    kItemAccept = 26,
    kItemFly = 27,
    kItemFirstPylonLabel = 32,
    kItemLoadoutImage = 38,
    kItemAircraftType = 39,
    kItemTextureSet = 40,
    kItemMember = 41,
    kItemNation = 42,
    kItemSquadron = 43,
    kItemNumber = 44,
    kItemPatch = 51,
    kItemPriceLabel = 55,
    kItemSupply = 56,
    kItemDate = 57,
    kItemFundsImage = 60,
    kItemPurchases = 61,
    kItemPriceLabel2 = 62,
};

constexpr int kFillTable[5] = {100, 75, 50, 25, 0};
// Flag bit of a weapon record. ShowWeights adds the hardpoint's launch rail mass to the pylon
// weight when it is set.
constexpr uint32_t kWeaponRailLaunched = 0x20;

// The list entry is the index into the table, and last bounds it to the entries that list has. A
// list with no selection (-1) is clamped to entry 0 and so counts as 100 %.
int fillAt(int selection, int last) { return kFillTable[std::clamp(selection, 0, last)]; }

// Fill selections: 100, 75, 50 and 25 % are entries 0..3 (0 % entry 4 of the ammunition list).
int fillSelection(int percent, int last) {
    // Rounds to the nearest quarter and turns it into an entry: 75 gives 3.5, cut to 3, so entry
    // 1, and 60 gives 2.9, cut to 2, so entry 2. With last at 3, a recorded 0 % gives 4 and is
    // held to entry 3, which is 25 %.
    return std::clamp(4 - static_cast<int>(std::trunc(percent * 0.04 + 0.5)), 0, last);
}

MenuList* asList(void* part) { return static_cast<MenuList*>(part); }

}  // namespace

void loadoutFormatWeight(float kilograms, const char* zeroText, char* out, int size) {
    if (out == nullptr || size <= 0) return;
    // Written as a negated comparison so that NaN takes this branch along with zero and negative
    // weights.
    if (!(kilograms > 0.0f)) {
        strCopy(out, zeroText != nullptr ? zeroText : "", size);
        return;
    }
    // Pounds rounded to the nearest 10, halves up; the pounds held to what an int64 takes.
    const double pounds = std::min(std::trunc(kilograms * 2.204623), 9.0e17);
    // Rounding comes before the branch is chosen, so a carry gets its separator: 453 kg is 998
    // pounds, rounds to 1000 and prints as "1,000". A small positive weight such as 2 kg rounds to
    // 0 and prints "0", not zeroText.
    const int64_t v = (5 + static_cast<int64_t>(pounds)) / 10 * 10;
    if (v < 1000)
        std::snprintf(out, static_cast<size_t>(size), "%d", static_cast<int>(v));
    else if (v < 1000000)
        std::snprintf(out, static_cast<size_t>(size), "%d,%03d", static_cast<int>(v / 1000),
                      static_cast<int>(v % 1000));
    else
        std::snprintf(out, static_cast<size_t>(size), "%lld,%03d,%03d", static_cast<long long>(v / 1000000),
                      static_cast<int>(v / 1000 % 1000), static_cast<int>(v % 1000));
}

LoadoutScreen::~LoadoutScreen() {
    typeValues.listClear();
    nationValues.listClear();
    squadronValues.listClear();
}

// Gives null when there is no menu or the menu does not supply that part, and the callers test for
// it. The pointer is untyped, so the kind asked for must match the type the caller casts it to.
void* LoadoutScreen::itemPart(int id, int kind) {
    void* part = nullptr;
    if (mnu == nullptr || !mnu->mnuGetItemInterface(id, kind, &part)) return nullptr;
    return part;
}

// The kind picks both the interface and the cast. Texts and images are switched by visibility,
// text areas and lists by being active, and an item that the menu lacks is skipped.
void LoadoutScreen::showItem(int id, int kind, int visible) {
    void* part = itemPart(id, kind);
    if (part == nullptr) return;
    switch (kind) {
    case kItemText: static_cast<MenuText*>(part)->SetVisible(visible); break;
    case kItemImage: static_cast<MenuImage*>(part)->SetVisible(visible); break;
    case kItemTextArea: static_cast<MenuTextArea*>(part)->SetActive(visible); break;
    case kItemList: static_cast<MenuList*>(part)->SetActive(visible); break;
    default: break;
    }
}

// A list given in the services takes precedence over the module's own. The result may still be
// null, which the direct lookups in this code test for.
ObjectTypeList* LoadoutScreen::aircraftTypes() const {
    return services_.aircraftTypes != nullptr ? services_.aircraftTypes : missionModule().aircraftTypes;
}

WeaponRecord* LoadoutScreen::storeRecord(int32_t store) const {
    return services_.planner != nullptr ? services_.planner->weaponRecord(store) : nullptr;
}

// The result indexes the record's loads and the 32-entry marker arrays, so an ID outside 0 to 31
// becomes -1 and the callers skip that hardpoint.
int32_t LoadoutScreen::hardpointIndex(const WeaponStationData* station) {
    return station != nullptr && station->stationId >= 0 && station->stationId < 32 ? station->stationId : -1;
}

// Held to the size of the members array, so a loop up to this value cannot index past it, whatever
// size the mission states.
int32_t LoadoutScreen::flightSize() const {
    return flight != nullptr ? std::clamp<int32_t>(flight->size, 0, kMissionMembers) : 0;
}

// ---- Opening and closing ----

void LoadoutScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    std::fill(std::begin(loadedMarkers), std::end(loadedMarkers), nullptr);
    imGet(moduleGlobals().im, "DSP", &dsp_);
    menuIni_ = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr;
    quantityColumn = menuIni_ != nullptr ? menuIni_->iniGetInt("SupplyText", "QuantityOffset", 0) : 0;
    priceColumn = menuIni_ != nullptr ? menuIni_->iniGetInt("SupplyText", "PriceOffset", 0) : 0;
    if (services_.txt != nullptr) services_.txt->txtLoadTextFile(kLoadoutTextFile);

    MissionControlBase* control = services_.control;
    missionData = control != nullptr ? &control->missionData : nullptr;
    // Without a player flight the method stops below with flight null. Notify and the other
    // handlers test flight or record first, so the unprepared screen ignores changes.
    flight = control != nullptr ? control->msnGetAircraftMission(missionData->playerMissionIndex) : nullptr;
    if (flight == nullptr) {
        dbgPrint("LoadoutScreen: the mission has no player flight, nothing to prepare");
        return;
    }
    memberIndex = std::clamp<int32_t>(missionData->playerPosition, 0, std::max(flightSize() - 1, 0));

    // SelectMember must come first of those that read the record, since it sets the pointer.
    // ShowAircraftType then sets typeIndex and typeRecord, which the texture set and number lists
    // need. The squadron list follows the nation because it is filled for the record's national
    // marking.
    FillMemberList();
    SelectMember();
    FillAircraftTypeList();
    ShowAircraftType();
    FillTextureSetList();
    ShowTextureSet();
    FillNationList();
    SelectNation();
    FillSquadronList();
    SelectSquadron();
    FillNumberList();
    SelectNumber();

    char text[32];
    // Entries are added in the order of kFillTable, so a list selection can be used directly as a
    // table index. Fuel gets the first four, which leaves out 0 %, and ammunition gets all five.
    for (int item : {kItemFuel, kItemAmmo}) {
        MenuList* list = asList(itemPart(item, kItemList));
        if (list == nullptr) continue;
        list->Clear();
        for (int i = 0; i < (item == kItemFuel ? 4 : 5); ++i) {
            std::snprintf(text, sizeof text, "%0.0f %%", static_cast<double>(kFillTable[i]));
            list->AddString(text);
        }
    }
    if (auto* date = static_cast<MenuText*>(itemPart(kItemDate, kItemText));
        date != nullptr && services_.txt) {
        char dateText[260] = "";
        services_.txt->txtFormatDate(&missionData->header.startDate, dateText, sizeof dateText, 0);
        date->SetText(dateText);
    }
    if (LoadoutPlanner* planner = services_.planner) {
        planner->control = control;
        planner->flight = flight;
    }
    // The supply has to be set before the rows are built, because each row offers what the planner
    // still holds. The base weights come before the selections, which use gunAmmoWeight to enable
    // the ammunition list, and the weights come last because they are read back from the lists.
    InitSupply();
    BuildStationRows();
    CreateStationLines();
    ComputeBaseWeights();
    ShowStationSelections();
    ShowWeights();
    // InitSupply has just set pricesShown to 0, so the price labels, the funds image and the
    // purchases area are hidden here after the supply has been shown.
    if (pricesShown == 0) {
        showItem(kItemPriceLabel, kItemText, 0);
        showItem(kItemPriceLabel2, kItemText, 0);
        showItem(kItemFundsImage, kItemImage, 0);
        showItem(kItemPurchases, kItemTextArea, 0);
    }
}

// The popup surfaces are destroyed while dsp_ is still held, since DestroyStationLines needs it
// for that. The planner's flight and type are cleared too, so that it keeps no pointer to what
// this screen was working on. With flight and record null, a late Notify does nothing.
void LoadoutScreen::ExitMenuCode() {
    typeValues.listClear();
    nationValues.listClear();
    squadronValues.listClear();
    DestroyStationLines();
    ResetStations();
    if (services_.planner != nullptr) {
        services_.planner->loadoutClear();
        services_.planner->flight = nullptr;
        services_.planner->type = nullptr;
    }
    if (services_.txt != nullptr) services_.txt->txtUnloadTextFile(kLoadoutTextFile);
    if (dsp_ != nullptr) imRelease(moduleGlobals().im, "DSP", &dsp_);
    dsp_ = nullptr;
    menuIni_ = nullptr;
    flight = nullptr;
    record = nullptr;
    typeRecord = nullptr;
    MenuScreen::ExitMenuCode();
}

// Station, type and marking changes are already in the record by the time a button is pressed, so
// just the fuel and ammunition are read here before leaving. The clicked item is returned in each
// case, including items that have no action here.
int LoadoutScreen::InputEvent(const InputMessage* message) {
    const int item = GetClickedDestinationItem(message);
    if (item <= 0 || mnu == nullptr) return item;
    switch (item) {
    case kItemAccept:
        ReadFuelAndAmmo();
        ApplyPlayerAircraftType();
        mnu->mnuPostMessage(MENU_BACK, 0);
        break;
    case kItemFly:
        ReadFuelAndAmmo();
        mnu->mnuPostMessage(MENU_EXIT, 1);
        break;
    case kItemOpen: mnu->mnuPostMessage(MENU_OPEN, 1); break;
    default: break;
    }
    return item;
}

void LoadoutScreen::Notify(int value) {
    if (flight == nullptr || record == nullptr) return;
    // A store taken by one row changes what the other rows can offer, so all option lists are
    // refilled after the change. Refilling empties the lists, so the selections must be restored
    // from the record before the weights are read from them.
    if (value >= kItemFirstRow && value < kItemFirstRow + kLoadoutRows) {
        OnStationChanged(value - kItemFirstRow);
        RefreshStationOptions();
        ShowStationSelections();
        ShowWeights();
        return;
    }
    switch (value) {
    case kItemMember: OnMemberChanged(); break;
    case kItemAircraftType: OnAircraftTypeChanged(); break;
    case kItemTextureSet: OnTextureSetChanged(); break;
    case kItemNation: OnNationChanged(); break;
    case kItemSquadron: OnSquadronChanged(); break;
    case kItemNumber: OnNumberChanged(); break;
    case kItemFuel:
    case kItemAmmo:
        // The fills go to the record at once: a station change shows the selections again from it.
        ReadFuelAndAmmo();
        ShowWeights();
        break;
    default: break;
    }
}

// Uses the player's own position in the flight and not the member being edited, so changing a
// wingman's aircraft leaves the player's type as it was. A type without a record changes neither
// the mission data nor the background.
void LoadoutScreen::ApplyPlayerAircraftType() {
    if (missionData == nullptr || flight == nullptr) return;
    const int32_t player = std::clamp<int32_t>(missionData->playerPosition, 0, kMissionMembers - 1);
    const int32_t type = flight->members[player].aircraftType;
    ObjectTypeList* types = aircraftTypes();
    AircraftTypeRecord* typeData = nullptr;
    if (types == nullptr || !types->getType(type, &typeData) || typeData == nullptr) return;
    missionData->playerAircraftType = type;
    if (mnu != nullptr)
        if (const char* bay = types->getTypePathA(type); bay != nullptr && bay[0] != 0)
            mnu->mnuSetSharedBackground(bay);
}

// ---- The aircraft of the flight ----

void LoadoutScreen::FillMemberList() {
    MenuList* list = asList(itemPart(kItemMember, kItemList));
    if (list == nullptr || flight == nullptr) return;
    list->Clear();
    // The count of positions divides below, so it is held to at least 1. With 4 positions, member
    // index 5 is labelled with the flight name and "22": second group (5 / 4 + 1), second place (5
    // % 4 + 1).
    const int32_t n =
        services_.control != nullptr
            ? std::max(services_.control->formations.formationListGetPositionCount(flight->formationType, 1),
                       1)
            : 1;
    // One byte longer than the field, so a name that fills it completely still has room for its
    // terminator.
    char name[sizeof flight->name + 1];
    strCopy(name, flight->name, sizeof name);
    char text[128];
    for (int32_t i = 0; i < flightSize(); ++i) {
        std::snprintf(text, sizeof text, "%s %d%d", name, i / n + 1, i % n + 1);
        list->AddString(text);
    }
}

// The record is a pointer into the flight's members and not a copy, so whatever the handlers write
// through it is in the mission data at once. There is nothing to undo when the screen closes.
void LoadoutScreen::SelectMember() {
    if (flight == nullptr) return;
    memberIndex = std::clamp<int32_t>(memberIndex, 0, kMissionMembers - 1);
    record = &flight->members[memberIndex];
    if (MenuList* list = asList(itemPart(kItemMember, kItemList))) list->SetSelection(memberIndex);
}

// A selection outside the flight leaves memberIndex as it was, so the screen stays on the current
// member.
void LoadoutScreen::ReadMemberSelection() {
    MenuList* list = asList(itemPart(kItemMember, kItemList));
    if (list == nullptr) return;
    const int selection = list->GetSelection();
    if (selection >= 0 && selection < flightSize()) memberIndex = selection;
}

// Fuel and ammunition are read first, while record and gunAmmoWeight still belong to the member
// being left. That member's stores stay in its record and are not returned to the supply, unlike
// on a type change. The nation list is just reselected, because its entries do not depend on the
// member.
void LoadoutScreen::OnMemberChanged() {
    ReadFuelAndAmmo();
    DestroyStationLines();
    ResetStations();
    ClearTextureSetList();
    ClearSquadronList();
    ClearNumberList();
    ReadMemberSelection();
    SelectMember();
    ShowAircraftType();
    SelectNation();
    FillTextureSetList();
    ShowTextureSet();
    FillSquadronList();
    SelectSquadron();
    FillNumberList();
    SelectNumber();
    BuildStationRows();
    CreateStationLines();
    ComputeBaseWeights();
    ShowStationSelections();
    ShowWeights();
}

// ---- Aircraft type ----

void LoadoutScreen::FillAircraftTypeList() {
    MenuList* list = asList(itemPart(kItemAircraftType, kItemList));
    if (list == nullptr || flight == nullptr) return;
    list->Clear();
    typeValues.listClear();
    aircraftTypePickerFill(list, 1, missionData->header.startDate.year, typeValues, flight->missionType,
                           aircraftTypes());
}

void LoadoutScreen::ShowAircraftType() {
    if (record == nullptr) return;
    typeIndex = record->aircraftType;
    if (MenuList* list = asList(itemPart(kItemAircraftType, kItemList))) {
        // The record may hold a type that the filled list does not offer. It is then added as an
        // entry of its own, so that the member's present aircraft can be selected.
        if (!listIndexOf(typeValues, typeIndex))
            aircraftTypePickerAddSingle(list, typeValues, typeIndex, aircraftTypes());
        pickerSelectValue(list, typeValues, typeIndex);
    }
    // Cleared before the lookup and again when the lookup fails, so the former type's record
    // cannot remain. The weights, the pictures and the station lines treat null as "nothing to
    // show".
    typeRecord = nullptr;
    ObjectTypeList* types = aircraftTypes();
    if (types == nullptr || !types->getType(typeIndex, &typeRecord)) typeRecord = nullptr;
    if (typeRecord == nullptr) dbgPrint("LoadoutScreen: aircraft type %d has no record", typeIndex);

    // The type's loadout picture: [AircraftData] LoadoutImage of its own INI file, in its folder.
    int shown = 0;
    auto* image = static_cast<MenuImage*>(itemPart(kItemLoadoutImage, kItemImage));
    if (image != nullptr && typeRecord != nullptr) {
        TypeMainFile file(typeIndex, types);
        char name[260] = "";
        char path[520] = "";
        if (file.ok()) file.ini().iniGetString("AircraftData", "LoadoutImage", "", name, sizeof name);
        if (name[0] != 0 && pathJoinPlain(typeRecord->folder, name, path, sizeof path) && fileExists(path, 1))
            shown = image->SetImage(path) ? 1 : 0;
        if (!shown) dbgPrint("LoadoutScreen: aircraft type %d shows no loadout picture", typeIndex);
    }
    // When the type has no record or no usable picture, shown is still 0, and the image is hidden
    // instead of keeping the one of the type before.
    if (image != nullptr) image->SetVisible(shown);
    if (mnu != nullptr) mnu->mnuPostMessage(MENU_REDRAW, 0);
}

// Returns 0 when nothing is selected or the type is unchanged, and the caller then stops, so
// picking the same aircraft again does not unload its stores. Just the record changes here:
// typeIndex, typeRecord and the rows stay those of the old type until they are rebuilt.
int LoadoutScreen::ReadAircraftTypeSelection() {
    MenuList* list = asList(itemPart(kItemAircraftType, kItemList));
    if (list == nullptr || record == nullptr) return 0;
    const int32_t type = aircraftTypePickerGetSelected(list, typeValues, nullptr, 0, aircraftTypes());
    if (type == -1 || type == record->aircraftType) return 0;
    record->aircraftType = type;
    return 1;
}

void LoadoutScreen::OnAircraftTypeChanged() {
    if (!ReadAircraftTypeSelection()) return;
    // The stations are still the old type's: its stores go back before they are rebuilt.
    ReturnAllStores();
    DestroyStationLines();
    ResetStations();
    ClearTextureSetList();
    ClearSquadronList();
    ClearNumberList();
    ShowAircraftType();
    // ShowAircraftType has already moved typeIndex to the new type, so the search is made among
    // its texture sets. The member's nation decides the set, and set 0 is taken when none is
    // found.
    const int32_t set = textureSetFindForNation(typeIndex, record->nationalMarking, aircraftTypes());
    record->textureSet = static_cast<int16_t>(set >= 0 ? set : 0);
    FillTextureSetList();
    ShowTextureSet();
    BuildStationRows();
    CreateStationLines();
    FillNumberList();
    SelectNumber();
    ComputeBaseWeights();
    ShowStationSelections();
    ShowWeights();
    // The chosen set may bring its own nation and squadron, so the markings are applied before the
    // nation is selected and the squadron list is filled from them.
    ApplyTextureSetMarkings();
    SelectNation();
    FillSquadronList();
    SelectSquadron();
}

// ---- Texture set and markings ----

void LoadoutScreen::FillTextureSetList() {
    if (MenuList* list = asList(itemPart(kItemTextureSet, kItemList)))
        textureSetReadNames(list, typeIndex, aircraftTypes());
}

void LoadoutScreen::ClearTextureSetList() {
    if (MenuList* list = asList(itemPart(kItemTextureSet, kItemList))) list->Clear();
}

// The set number doubles as the list entry. The patch image is looked for as patch.bmp in the
// set's directory inside the type's folder, and a set without one hides the image, so the former
// set's patch does not stay.
void LoadoutScreen::ShowTextureSet() {
    if (record == nullptr) return;
    if (MenuList* list = asList(itemPart(kItemTextureSet, kItemList))) list->SetSelection(record->textureSet);
    auto* patch = static_cast<MenuImage*>(itemPart(kItemPatch, kItemImage));
    if (patch == nullptr) return;
    int shown = 0;
    if (typeRecord != nullptr) {
        TypeMainFile file(typeIndex, aircraftTypes());
        char directory[260] = "";
        char folder[520] = "";
        char path[800] = "";
        if (file.ok()) file.setValue(record->textureSet, "Directory", directory, sizeof directory);
        if (directory[0] != 0 && pathJoinPlain(typeRecord->folder, directory, folder, sizeof folder) &&
            pathJoinPlain(folder, "patch.bmp", path, sizeof path) && fileExists(path, 1))
            shown = patch->SetImage(path) ? 1 : 0;
    }
    patch->SetVisible(shown);
}

int LoadoutScreen::ReadTextureSetSelection() {
    MenuList* list = asList(itemPart(kItemTextureSet, kItemList));
    if (list == nullptr || record == nullptr) return 0;
    const int selection = list->GetSelection();
    if (selection < 0 || selection == record->textureSet) return 0;
    record->textureSet = static_cast<int16_t>(selection);
    return 1;
}

// The set decides the default markings and the aircraft numbers. The record's markings are
// therefore updated before the nation is selected and the squadron list refilled, and the number
// list is filled for the new set.
void LoadoutScreen::OnTextureSetChanged() {
    if (!ReadTextureSetSelection()) return;
    ShowTextureSet();
    ApplyTextureSetMarkings();
    ClearNumberList();
    FillNumberList();
    SelectNumber();
    SelectNation();
    ClearSquadronList();
    FillSquadronList();
    SelectSquadron();
}

// A set that names no nation (-1) leaves the member's nation alone, but one that names no squadron
// resets the squadron marking to 0. typeIndex must already be the record's type when this runs.
void LoadoutScreen::ApplyTextureSetMarkings() {
    if (record == nullptr) return;
    int32_t nation = -1;
    int32_t squadron = -1;
    squadronListRead(typeIndex, record->textureSet, &nation, &squadron, aircraftTypes());
    if (nation != -1) record->nationalMarking = static_cast<int16_t>(nation);
    record->squadronMarking = static_cast<int16_t>(squadron > 0 ? squadron : 0);
}

void LoadoutScreen::FillNationList() {
    MenuList* list = asList(itemPart(kItemNation, kItemList));
    if (list == nullptr) return;
    list->Clear();
    nationValues.listClear();
    nationPickerFill(list, 0, 0, nationValues);
}

void LoadoutScreen::SelectNation() {
    if (record == nullptr) return;
    if (MenuList* list = asList(itemPart(kItemNation, kItemList)))
        pickerSelectValue(list, nationValues, record->nationalMarking);
}

// An unchanged or missing selection returns 0, so the caller does not refill the squadron list and
// the member keeps its squadron.
int LoadoutScreen::ReadNationSelection() {
    MenuList* list = asList(itemPart(kItemNation, kItemList));
    if (list == nullptr || record == nullptr) return 0;
    const int32_t nation = nationPickerGetSelected(list, nationValues, nullptr, 0);
    if (nation == -1 || nation == record->nationalMarking) return 0;
    record->nationalMarking = static_cast<int16_t>(nation);
    return 1;
}

// The squadrons listed depend on the nation. SelectSquadron keeps the old marking if the new list
// contains it and otherwise moves to the first entry.
void LoadoutScreen::OnNationChanged() {
    if (!ReadNationSelection()) return;
    SelectNation();
    ClearSquadronList();
    FillSquadronList();
    SelectSquadron();
}

void LoadoutScreen::FillSquadronList() {
    if (record == nullptr) return;
    if (MenuList* list = asList(itemPart(kItemSquadron, kItemList)))
        squadronPickerFill(list, squadronValues, record->nationalMarking);
}

// The list and squadronValues are emptied together, because a selected entry is looked up in
// squadronValues by its position.
void LoadoutScreen::ClearSquadronList() {
    if (MenuList* list = asList(itemPart(kItemSquadron, kItemList))) list->Clear();
    squadronValues.listClear();
}

void LoadoutScreen::SelectSquadron() {
    if (record == nullptr) return;
    MenuList* list = asList(itemPart(kItemSquadron, kItemList));
    // A successful search leaves the found position as the current index of squadronValues, which
    // is why that index can be used as the list selection right afterwards.
    if (listIndexOf(squadronValues, record->squadronMarking)) {
        if (list != nullptr) list->SetSelection(squadronValues.currentIndex());
        return;
    }
    // The marking is not among the listed squadrons, so the record itself is changed to the first
    // one. A negative lookup result becomes 0, so the record does not disagree with what the list
    // shows.
    record->squadronMarking = static_cast<int16_t>(std::max(valueListAt(squadronValues, 0), 0));
    if (list != nullptr) list->SetSelection(0);
}

void LoadoutScreen::ReadSquadronSelection() {
    MenuList* list = asList(itemPart(kItemSquadron, kItemList));
    if (list == nullptr || record == nullptr) return;
    const int32_t value = valueListAt(squadronValues, list->GetSelection());
    record->squadronMarking = static_cast<int16_t>(value >= 0 ? value : 0);
}

void LoadoutScreen::OnSquadronChanged() {
    ReadSquadronSelection();
    SelectSquadron();
}

void LoadoutScreen::FillNumberList() {
    if (record == nullptr) return;
    if (MenuList* list = asList(itemPart(kItemNumber, kItemList)))
        numberPickerFill(list, typeIndex, record->textureSet, aircraftTypes());
}

void LoadoutScreen::ClearNumberList() {
    if (MenuList* list = asList(itemPart(kItemNumber, kItemList))) list->Clear();
}

// Entry 0 stands for having no number, stored as -1, so entries are one higher than numbers:
// number 4 is entry 5. ReadNumberSelection makes the reverse step and also turns a missing
// selection into -1.
void LoadoutScreen::SelectNumber() {
    if (record == nullptr) return;
    if (MenuList* list = asList(itemPart(kItemNumber, kItemList)))
        list->SetSelection(record->aircraftNumber + 1);
}

void LoadoutScreen::ReadNumberSelection() {
    MenuList* list = asList(itemPart(kItemNumber, kItemList));
    if (list == nullptr || record == nullptr) return;
    const int selection = list->GetSelection();
    record->aircraftNumber = static_cast<int16_t>(selection >= 1 ? selection - 1 : -1);
}

void LoadoutScreen::OnNumberChanged() {
    ReadNumberSelection();
    SelectNumber();
}

// ---- Stations and the supply ----

void LoadoutScreen::ResetStations() {
    stations_.clear();
    if (services_.planner != nullptr) services_.planner->loadoutResetStations();
}

void LoadoutScreen::BuildStationRows() {
    ResetStations();
    LoadoutPlanner* planner = services_.planner;
    if (planner != nullptr) {
        // The planner groups the stations of the type it holds, so the type is set before the
        // groups are built.
        planner->type = typeRecord;
        planner->loadoutBuildStationGroups();
        for (const StationGroup& group : planner->groups) {
            if (static_cast<int>(stations_.size()) == kLoadoutRows) break;
            LoadoutStation station;
            station.group = group.id;
            station.hasPylonWeight = group.pylon;
            station.hardpoints = group.stations;
            stations_.push_back(std::move(station));
        }
        if (static_cast<int>(planner->groups.size()) > kLoadoutRows)
            dbgPrint("LoadoutScreen: aircraft type %d has %d station groups, the first %d are shown",
                     typeIndex, static_cast<int>(planner->groups.size()), kLoadoutRows);
    }
    const int shown = static_cast<int>(stations_.size());
    // Goes through all the rows of the menu and not just those in use, so that rows left over from
    // an aircraft with more stations are switched off. Pylon label and weight appear only for a
    // group that has a pylon weight.
    for (int i = 0; i < kLoadoutRows; ++i) {
        MenuList* list = asList(itemPart(kItemFirstRow + i, kItemList));
        if (list != nullptr) list->SetActive(i < shown ? 1 : 0);
        const int pylon = i < shown && stations_[static_cast<size_t>(i)].hasPylonWeight;
        showItem(kItemFirstPylonLabel + i, kItemText, pylon);
        showItem(kItemFirstPylonWeight + i, kItemText, pylon);
        if (i >= shown) continue;
        stations_[static_cast<size_t>(i)].listItem = list;
        FillStationOptions(&stations_[static_cast<size_t>(i)]);
    }
}

// Rebuilds the choices of one row from what its hardpoints can carry and what the supply holds.
// The row's own loads are lent to the planner at the start and taken out again at the end, so the
// supply is unchanged afterwards. Any new exit in between would have to keep that balance.
void LoadoutScreen::FillStationOptions(LoadoutStation* station) {
    LoadoutPlanner* planner = services_.planner;
    if (station == nullptr || planner == nullptr || record == nullptr) return;
    auto* list = asList(station->listItem);
    const StationLoad* loads = record->loads;

    // The station's own loads count as available while its choices are made.
    for (const WeaponStationData* h : station->hardpoints) {
        const int32_t i = hardpointIndex(h);
        if (i >= 0 && loads[i].weaponType != -1 && loads[i].count > 0)
            planner->loadoutAddWeapon(loads[i].weaponType, loads[i].count);
    }
    station->options.clear();
    if (list != nullptr) list->Clear();
    char text[260];
    // An option and its text are added together, so a list entry is also the index into options.
    // Unless always is set, a text already listed is dropped: two racks that both give a total of
    // 6 of the same store appear once, with the rack that came first.
    auto add = [&](const StationOption& option, const char* name, bool always) {
        if (list == nullptr) return;
        std::snprintf(text, sizeof text, "%d %s", option.total, name);
        if (!always && list->FindString(text, 0, 1) != -1) return;
        station->options.push_back(option);
        list->AddString(text);
    };
    const char* emptyText =
        services_.txt != nullptr ? services_.txt->txtGetText(kLoadoutTextFile, "TXT_MENU_EMPTY") : nullptr;
    // Entry 0 is the empty choice, and ShowStationSelections falls back on it when nothing is
    // loaded or no option matches.
    station->options.push_back(StationOption{});
    if (list != nullptr) list->AddString(emptyText != nullptr ? emptyText : "");

    // The racks some hardpoint of the station can carry: never offered as stores of their own, they
    // carry the stores of single-store stations (what a rack takes: loadoutRackTakes).
    WeaponTypeList* weapons = planner->weaponList();
    const int32_t count = weapons != nullptr ? weapons->count() : 0;
    std::vector<std::pair<int32_t, const WeaponRecord*>> racks;
    for (int32_t t = 0; t < count; ++t) {
        const WeaponRecord* w = storeRecord(t);
        if (w == nullptr || w->weaponClass != kWeaponClassRack) continue;
        for (const WeaponStationData* h : station->hardpoints)
            if (hardpointIndex(h) >= 0 && planner->loadoutCanCarry(w, *h)) {
                racks.emplace_back(t, w);
                break;
            }
    }
    int32_t maxDirect = 1;
    for (int32_t t = 0; t < count; ++t) {
        WeaponRecord* w = storeRecord(t);
        if (w == nullptr || w->weaponClass == kWeaponClassRack) continue;
        int32_t n = 0;
        int32_t q = 0;
        int32_t r = -1;
        bool loaded = false;
        const WeaponStationData* first = nullptr;
        // Collects what the options need: n hardpoints that can carry the store, the first of
        // them, and the count and rack of the last one already loaded with it.
        for (const WeaponStationData* h : station->hardpoints) {
            const int32_t i = hardpointIndex(h);
            if (i < 0 || !planner->loadoutCanCarry(w, *h)) continue;
            if (first == nullptr) first = h;
            ++n;
            maxDirect = std::max<int32_t>(maxDirect, h->bayPositionCount);
            if (loads[i].weaponType == t) {
                loaded = true;
                q = loads[i].count;
                r = loads[i].rackType;
            }
        }
        // One piece for each capable hardpoint is the least a row loads, so a store the supply
        // cannot provide in that number is not offered.
        if (n == 0 || !planner->loadoutHasWeapon(t, n)) continue;
        char name[sizeof w->fullName + 1];
        strCopy(name, w->fullName, sizeof name);
        auto clamp16 = [](int64_t v) {
            return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
        };
        // As long as no capable hardpoint met so far has more than one bay position, a store is
        // offered singly or on racks. Otherwise the code below offers a count per hardpoint
        // without racks.
        if (maxDirect == 1) {
            add(StationOption{t, -1, 1, clamp16(n)}, name, false);
            // Lists the present load with its own rack, so that it can be selected even if no rack
            // option below gives the same count. Three on each of two hardpoints show as a total
            // of 6.
            if (loaded && q > 0) add(StationOption{t, r, clamp16(q), clamp16(int64_t{q} * n)}, name, false);
            // On each rack that takes it: its usable positions on the station's last hardpoint that
            // carries both (a row may gather hardpoints that cannot), as many as that hardpoint's load
            // limit bears.
            for (const auto& [rackType, rack] : racks) {
                if (!loadoutRackTakes(*rack, *w)) continue;
                const WeaponStationData* last = nullptr;
                for (const WeaponStationData* h : station->hardpoints)
                    if (hardpointIndex(h) >= 0 && planner->loadoutCanCarry(rack, *h) &&
                        planner->loadoutCanCarry(w, *h))
                        last = h;
                if (last == nullptr) continue;
                int64_t per = loadoutRackPositions(*rack, *last);
                // With 3 positions, a mass of 250 and a load limit of 600, the full rack would
                // weigh 750, so 600 / 250 = 2.4 is cut to 2. On two hardpoints that gives a total
                // of 4. A limit below one store gives 0, and the rack is not offered.
                if (w->mass > 0.0f && per * w->mass > last->loadLimit) {
                    const double bearable = std::trunc(static_cast<double>(last->loadLimit) / w->mass);
                    per = bearable < 1.0 ? 0 : static_cast<int64_t>(std::min<double>(bearable, per));
                }
                if (per >= 1 && per * n <= INT32_MAX &&
                    planner->loadoutHasWeapon(t, static_cast<int32_t>(per * n)))
                    add(StationOption{t, rackType, clamp16(per), clamp16(per * n)}, name, false);
            }
            continue;
        }
        if (loaded && q > 0) add(StationOption{t, -1, clamp16(q), clamp16(q)}, name, false);
        // The first hardpoint's count under its load limit; a store without mass has no mass limit.
        int64_t k = std::max<int32_t>(first->bayPositionCount, 1);
        if (w->mass > 0.0f && std::isfinite(first->loadLimit)) {
            const double bearable = std::trunc(static_cast<double>(first->loadLimit) / w->mass);
            k = std::min<int64_t>(k, bearable < 0.0 ? 0 : static_cast<int64_t>(std::min(bearable, 1.0e6)));
        }
        // Steps down from the bearable count to the largest the supply can provide for all n
        // hardpoints, and adds just that one. With 3 bearable, two hardpoints and 5 in supply, 3
        // would need 6, so 2 each is offered, a total of 4. Counts not above the present load q
        // are not tried.
        for (; k > q; --k)
            if (k * n <= INT32_MAX && planner->loadoutHasWeapon(t, static_cast<int32_t>(k * n))) {
                add(StationOption{t, -1, clamp16(k), clamp16(k * n)}, name, true);
                break;
            }
    }
    // Takes back exactly what was lent at the start. The record is not written in between, so the
    // same test finds the same loads.
    for (const WeaponStationData* h : station->hardpoints) {
        const int32_t i = hardpointIndex(h);
        if (i >= 0 && loads[i].weaponType != -1 && loads[i].count > 0)
            planner->loadoutRemoveWeapon(loads[i].weaponType, loads[i].count);
    }
}

void LoadoutScreen::OnStationChanged(int index) {
    LoadoutPlanner* planner = services_.planner;
    if (planner == nullptr || record == nullptr || index < 0 || index >= static_cast<int>(stations_.size()))
        return;
    LoadoutStation& station = stations_[static_cast<size_t>(index)];
    auto* list = asList(station.listItem);
    const int selection = list != nullptr ? list->GetSelection() : -1;
    if (selection < 0 || selection >= static_cast<int>(station.options.size())) return;
    const StationOption option = station.options[static_cast<size_t>(selection)];
    WeaponRecord* w = storeRecord(option.store);
    StationLoad* loads = record->loads;
    // Every hardpoint's stores go back first; then the hardpoints are loaded in order while the supply
    // holds their quantity, so the supply never runs below nothing.
    for (const WeaponStationData* h : station.hardpoints) {
        const int32_t i = hardpointIndex(h);
        if (i < 0) continue;
        if (loads[i].weaponType != -1 && loads[i].count > 0)
            planner->loadoutAddWeapon(loads[i].weaponType, loads[i].count);
        // Clears the store, the rack and the count but carries the spare field over unchanged.
        loads[i] = StationLoad{-1, -1, 0, loads[i].spare};
    }
    for (const WeaponStationData* h : station.hardpoints) {
        const int32_t i = hardpointIndex(h);
        if (i < 0) continue;
        // Each hardpoint is tested by itself, since a row may hold some that cannot take the store
        // and the supply may run out on the way. With 2 per hardpoint and 3 in supply, the first
        // is loaded, 1 remains, and the second stays empty. The empty choice fails the test,
        // leaving the row unloaded.
        const bool fits = option.store != -1 && option.perHardpoint > 0 && w != nullptr &&
                          planner->loadoutCanCarry(w, *h) &&
                          planner->loadoutHasWeapon(option.store, option.perHardpoint);
        if (fits) {
            loads[i] = StationLoad{option.store, option.rack, option.perHardpoint, loads[i].spare};
            planner->loadoutRemoveWeapon(option.store, option.perHardpoint);
        }
        setMarker(i, fits ? 1 : 0);
    }
    ShowSupply();
}

// Leaves the lists without their selections, so ShowStationSelections has to follow, as it does in
// Notify.
void LoadoutScreen::RefreshStationOptions() {
    for (LoadoutStation& station : stations_) FillStationOptions(&station);
    if (mnu != nullptr) mnu->mnuPostMessage(MENU_REDRAW, 0);
}

void LoadoutScreen::ShowStationSelections() {
    if (record == nullptr) return;
    for (LoadoutStation& station : stations_) {
        int32_t store = -1;
        int32_t quantity = 0;
        // The last loaded hardpoint speaks for the whole row, while each hardpoint's marker is set
        // by its own load.
        for (const WeaponStationData* h : station.hardpoints) {
            const int32_t i = hardpointIndex(h);
            if (i < 0) continue;
            const bool loaded = record->loads[i].weaponType != -1 && record->loads[i].count > 0;
            setMarker(i, loaded ? 1 : 0);
            if (loaded) {
                store = record->loads[i].weaponType;
                quantity = record->loads[i].count;
            }
        }
        int selection = 0;
        if (store != -1)
            for (size_t k = 0; k < station.options.size(); ++k)
                if (station.options[k].store == store && station.options[k].perHardpoint == quantity) {
                    selection = static_cast<int>(k);
                    break;
                }
        if (auto* list = asList(station.listItem)) list->SetSelection(selection);
    }
    if (MenuList* fuel = asList(itemPart(kItemFuel, kItemList)))
        fuel->SetSelection(fillSelection(record->fuelPercent, 3));
    if (MenuList* ammo = asList(itemPart(kItemAmmo, kItemList))) {
        // An aircraft without gun ammunition has its list disabled, and ReadFuelAndAmmo makes the
        // same test, so the recorded percentage is left alone.
        if (!(gunAmmoWeight > 0.0f)) {
            ammo->SetEnabled(0);
        } else {
            ammo->SetEnabled(1);
            ammo->SetSelection(fillSelection(record->ammoPercent, 4));
        }
    }
}

// The percentages are taken from the list entries, so a recorded value between the steps becomes
// the step that was shown: 60 % turns into 50 %.
void LoadoutScreen::ReadFuelAndAmmo() {
    if (record == nullptr) return;
    if (MenuList* fuel = asList(itemPart(kItemFuel, kItemList)))
        record->fuelPercent = static_cast<int16_t>(fillAt(fuel->GetSelection(), 3));
    if (gunAmmoWeight > 0.0f)
        if (MenuList* ammo = asList(itemPart(kItemAmmo, kItemList)))
            record->ammoPercent = static_cast<int16_t>(fillAt(ammo->GetSelection(), 4));
}

// Sums the type's fixed weights over its components: their own mass, the capacity of the fuel
// tanks and the full gun ammunition. The last two are full loads, which ShowWeights scales by the
// selected percentage. Without a type record all three stay 0.
void LoadoutScreen::ComputeBaseWeights() {
    emptyWeight = internalFuel = gunAmmoWeight = 0.0f;
    if (typeRecord == nullptr) return;
    GunTypeList* guns = services_.gunTypes != nullptr ? services_.gunTypes
                                                      : static_cast<GunTypeList*>(missionModule().gunTypes);
    for (const AircraftComponentData& component : typeRecord->components) {
        emptyWeight += component.mass;
        for (int32_t k = 0; k < component.systems.count(); ++k) {
            const auto* system = static_cast<const SystemData*>(component.systems.item(k));
            if (system == nullptr) continue;
            if (system->systemType == kSystemFuelTank) {
                internalFuel += static_cast<const FuelTankData*>(system)->maxFuelAmount;
            } else if (system->systemType == kSystemFixedGun && guns != nullptr) {
                const auto* gun = static_cast<const FixedGunData*>(system);
                GunRecord* round = nullptr;
                // A gun whose type has no record adds no ammunition weight. For the others, 500
                // rounds with a round mass of 0.1 add 500 * 0.1 * 3.05 = 152.5.
                if (guns->getType(guns->findType(gun->gunTypeName), &round) && round != nullptr)
                    gunAmmoWeight += static_cast<float>(gun->maxAmmo * round->roundMass * 3.05);
            }
        }
    }
}

// The text lives in the weightText member and is overwritten by the next call, so use it before
// formatting another weight.
const char* LoadoutScreen::FormatWeight(float kilograms) {
    const char* zero = services_.txt != nullptr
                           ? services_.txt->txtGetText(kLoadoutTextFile, "TXT_MENU_ZERO_WEIGHT")
                           : nullptr;
    loadoutFormatWeight(kilograms, zero, weightText, sizeof weightText);
    return weightText;
}

// Takes the fills and stores from the list selections and not from the record, so the lists must
// already show the member's state. The total is summed from the unrounded kilograms, so the
// rounded figures on the screen need not add up to it exactly.
void LoadoutScreen::ShowWeights() {
    auto setWeight = [this](int item, float kilograms) {
        if (auto* text = static_cast<MenuText*>(itemPart(item, kItemText)))
            text->SetText(FormatWeight(kilograms));
    };
    float total = emptyWeight;
    setWeight(kItemEmptyWeight, emptyWeight);
    MenuList* fuelList = asList(itemPart(kItemFuel, kItemList));
    // Half fuel with 3000 kg of internal capacity gives 50 * 0.01 * 3000 = 1500 kg. A missing list
    // counts as entry 0, which is full.
    const float fuel = fillAt(fuelList != nullptr ? fuelList->GetSelection() : 0, 3) * 0.01f * internalFuel;
    setWeight(kItemFuelWeight, fuel);
    total += fuel;
    MenuList* ammoList = asList(itemPart(kItemAmmo, kItemList));
    const float ammo = gunAmmoWeight > 0.0f ? fillAt(ammoList != nullptr ? ammoList->GetSelection() : 0, 4) *
                                                  0.01f * gunAmmoWeight
                                            : 0.0f;
    setWeight(kItemAmmoWeight, ammo);
    total += ammo;
    for (size_t i = 0; i < stations_.size(); ++i) {
        const LoadoutStation& station = stations_[i];
        auto* list = asList(station.listItem);
        const int selection = list != nullptr ? list->GetSelection() : 0;
        float stores = 0.0f;
        float pylon = 0.0f;
        if (selection >= 0 && selection < static_cast<int>(station.options.size())) {
            const StationOption& option = station.options[static_cast<size_t>(selection)];
            const WeaponRecord* w = storeRecord(option.store);
            const WeaponRecord* rack = storeRecord(option.rack);
            // The planner can be used without a test here, because storeRecord returns null when
            // there is none. Two stores of 250 kg on each of two hardpoints, with pylons of 50 kg
            // and racks of 40 kg, give 1000 kg of stores and 180 kg of pylon weight. An empty row
            // adds neither.
            if (w != nullptr && option.perHardpoint > 0)
                for (const WeaponStationData* h : station.hardpoints) {
                    if (hardpointIndex(h) < 0 || !services_.planner->loadoutCanCarry(w, *h)) continue;
                    stores += option.perHardpoint * w->mass;
                    pylon += h->pylonMass;
                    if (w->flags & kWeaponRailLaunched) pylon += h->launchRailMass;
                    if (rack != nullptr) pylon += rack->mass;
                }
        }
        setWeight(kItemFirstStoresWeight + static_cast<int>(i), stores);
        setWeight(kItemFirstPylonWeight + static_cast<int>(i), pylon);
        total += stores + pylon;
    }
    setWeight(kItemTotalWeight, total);
}

// Starts the planner from the mission's stores and then deducts the members' loads, so what
// remains is still free to load. Later changes adjust that remainder step by step, and loads
// already in the records must not be deducted a second time.
void LoadoutScreen::InitSupply() {
    pricesShown = 0;
    priceColumn = -1;
    if (LoadoutPlanner* planner = services_.planner; planner != nullptr && missionData != nullptr) {
        planner->flight = flight;
        planner->loadoutSetFromList(missionData->stores);
        planner->loadoutSubtractMemberLoads();
    }
    ShowSupply();
}

void LoadoutScreen::ShowSupply() {
    if (services_.planner != nullptr)
        services_.planner->loadoutDescribe(static_cast<MenuTextArea*>(itemPart(kItemSupply, kItemTextArea)),
                                           quantityColumn, priceColumn);
}

// Works through the rows, so it has to run while they still describe the aircraft whose loads are
// in the record. Each load is emptied as it goes back, so a second call returns nothing more.
void LoadoutScreen::ReturnAllStores() {
    if (record == nullptr || services_.planner == nullptr) return;
    for (const LoadoutStation& station : stations_)
        for (const WeaponStationData* h : station.hardpoints) {
            const int32_t i = hardpointIndex(h);
            if (i < 0) continue;
            StationLoad& load = record->loads[i];
            if (load.weaponType != -1 && load.count > 0)
                services_.planner->loadoutAddWeapon(load.weaponType, load.count);
            load = StationLoad{-1, -1, 0, load.spare};
            setMarker(i, 0);
        }
    ShowSupply();
}

// ---- Station lines on the loadout picture ----

void LoadoutScreen::setMarker(int32_t hardpoint, int visible) {
    if (hardpoint < 0 || hardpoint >= 32 || loadedMarkers[hardpoint] == nullptr) return;
    loadedMarkerShown[hardpoint] = visible;
    loadedMarkers[hardpoint]->setVisible(visible);
    if (visible) loadedMarkers[hardpoint]->bringToFront();
}

// Hiding does not touch loadedMarkerShown, so on reactivation just the markers of loaded
// hardpoints come back. The lines and the empty images are shown without such a test.
void LoadoutScreen::Activate(int flag) {
    for (DspBitmapSurface* surface : lineSurfaces)
        if (surface != nullptr) surface->setVisible(flag != 0 ? 1 : 0);
    for (int i = 0; i < 32; ++i)
        if (loadedMarkers[i] != nullptr) loadedMarkers[i]->setVisible(flag != 0 ? loadedMarkerShown[i] : 0);
}

void LoadoutScreen::CreateStationLines() {
    if (dsp_ == nullptr || menuIni_ == nullptr || typeRecord == nullptr || stations_.empty()) return;
    float lateral[32] = {};
    // Starts at half the reference span and is widened by any station mounted further out. With a
    // positive span, lateral / span therefore stays between -1 and 1, and no hardpoint is drawn
    // beyond the tip distance.
    float span = typeRecord->referenceSpan * 0.5f;
    for (const AircraftComponentData& component : typeRecord->components)
        for (int32_t k = 0; k < component.systems.count(); ++k) {
            const auto* system = static_cast<const SystemData*>(component.systems.item(k));
            if (system == nullptr || system->systemType != kSystemWeaponStation) continue;
            const auto* station = static_cast<const WeaponStationData*>(system);
            const int32_t i = hardpointIndex(station);
            if (i < 0) continue;
            lateral[i] = station->attachmentPosition.x;
            if (std::isfinite(lateral[i])) span = std::max(span, std::fabs(lateral[i]));
        }
    int32_t x0 = 0;
    int32_t y0 = 0;
    menuIni_->iniGetIntPair("StationLine", "LineSurfacePos", x0, y0);
    const int32_t width = menuIni_->iniGetInt("StationLine", "LineSurfaceWidth", 0);
    const int shown = static_cast<int>(stations_.size());
    char key[32];
    std::snprintf(key, sizeof key, "LinePos%d", shown);
    // The surface ends at the lowest row in use. With LinePos4 at 300 and the top at 100, four
    // rows need 201 pixels, and the extra one makes room for the line drawn at y = 200.
    const int32_t height = menuIni_->iniGetInt("StationLine", key, 0) + 1 - y0;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        dbgPrint("LoadoutScreen: the station lines' surface of %d x %d cannot be made", width, height);
        return;
    }
    const int size[2] = {width, height};
    DspBitmapSurface* overlay = dsp_->dspCreatePopupSurface(size);
    if (overlay == nullptr) return;
    // The same colour fills the surface and serves as its colour key, so whatever the lines do not
    // cover stays transparent. The fill must come before the lines are drawn.
    overlay->fillWithColor(0xFF00FF);
    overlay->setColorKeyFromColor(0xFF00FF);
    overlay->setPosition(x0, y0);
    overlay->bringToFront();
    // Made relative to the surface's left edge, since the lines are drawn in surface coordinates.
    // The markers are surfaces of their own, so place adds x0 and y0 back.
    const int32_t centre = menuIni_->iniGetInt("StationLine", "CenterLine", 0) - x0;
    const float tip = menuIni_->iniGetFloat("StationLine", "TipDist", 0.0f);
    char emptyImage[260] = "";
    char loadedImage[260] = "";
    menuIni_->iniGetString("StationLine", "StationEmptyImage", "", emptyImage, sizeof emptyImage);
    menuIni_->iniGetString("StationLine", "StationLoadedImage", "", loadedImage, sizeof loadedImage);
    double rgb[3] = {};
    menuIni_->iniGetTriple("StationLine", "LineColor", rgb);
    // Holds each part to 0..255 before the shifts, so no part can spill into its neighbour, and
    // makes a value that is not finite 0. The triple 255, 128, 0 becomes 0xFF8000.
    auto channel = [](double v) {
        return static_cast<uint32_t>(std::isfinite(v) ? std::clamp(v, 0.0, 255.0) : 0.0);
    };
    const uint32_t color = channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);

    // Returns null when the image is not named or cannot be loaded, and the lines are then drawn
    // without that marker. Coming to the front here puts markers above the overlay, which was
    // raised earlier.
    auto place = [&](const char* image, int32_t x, int32_t y) -> DspBitmapSurface* {
        if (image[0] == 0) return nullptr;
        DspBitmapSurface* marker = dsp_->dspLoadPopupSurface(image);
        if (marker == nullptr) return nullptr;
        int w = 0;
        int h = 0;
        marker->getSize(&w, &h);
        marker->setPosition(x0 + x + 1 - w / 2, y0 + y + 1 - w / 2);
        marker->bringToFront();
        return marker;
    };
    for (int j = 0; j < shown; ++j) {
        std::snprintf(key, sizeof key, "LinePos%d", j + 1);
        const int32_t y = menuIni_->iniGetInt("StationLine", key, 0) - y0;
        int32_t smallest = width;
        for (const WeaponStationData* h : stations_[static_cast<size_t>(j)].hardpoints) {
            const int32_t i = hardpointIndex(h);
            if (i < 0) continue;
            // Without a span the hardpoint sits on the centre line.
            const double offset = span > 0.0f && std::isfinite(lateral[i]) ? lateral[i] / span * tip : 0.0;
            // A station at 3 with a span of 6 and a tip distance of 200 lies 100 pixels from the
            // centre line, so a centre of 300 gives x = 400. Negative positions fall to the left.
            // The clamp keeps the conversion to an integer in range.
            const int32_t x = centre + static_cast<int32_t>(std::clamp(offset, -4096.0, 4096.0));
            smallest = std::min(smallest, x);
            const DspPoint down[2] = {{x, 0}, {x, y}};
            const DspLine line{2, down, 1, color};
            overlay->dspDrawLine(&line);
            if (DspBitmapSurface* marker = place(emptyImage, x, y)) {
                marker->setVisible(1);
                lineSurfaces.push_back(marker);
            }
            if (DspBitmapSurface* marker = place(loadedImage, x, y)) {
                // Loaded markers start hidden, and ShowStationSelections must follow to show those
                // of the loaded hardpoints.
                marker->setVisible(0);
                // Two hardpoints with the same station ID share one slot. The earlier marker is
                // destroyed first, as its pointer would otherwise be overwritten and its surface
                // lost.
                if (loadedMarkers[i] != nullptr) dsp_->dspDestroyPopupSurface(&loadedMarkers[i]);
                loadedMarkers[i] = marker;
                loadedMarkerShown[i] = 0;
            }
        }
        // Runs from the row's leftmost hardpoint to the right edge of the surface, joining the
        // row's vertical lines.
        const DspPoint across[2] = {{smallest, y}, {width, y}};
        const DspLine line{2, across, 1, color};
        overlay->dspDrawLine(&line);
    }
    // Hands the overlay to lineSurfaces, which already holds the empty markers, so
    // DestroyStationLines frees them together. An early return added before this point would have
    // to destroy the overlay itself.
    lineSurfaces.push_back(overlay);
}

void LoadoutScreen::DestroyStationLines() {
    if (dsp_ != nullptr) {
        for (DspBitmapSurface*& surface : lineSurfaces) dsp_->dspDestroyPopupSurface(&surface);
        for (DspBitmapSurface*& marker : loadedMarkers)
            if (marker != nullptr) dsp_->dspDestroyPopupSurface(&marker);
    }
    // The pointers are dropped even when dsp_ is null, so setMarker and Activate cannot reach a
    // destroyed surface and the method can be called again without harm.
    lineSurfaces.clear();
    std::fill(std::begin(loadedMarkers), std::end(loadedMarkers), nullptr);
}
