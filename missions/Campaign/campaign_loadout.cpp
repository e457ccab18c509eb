/*
 * Adapts the general loadout screen to a campaign, where a mercenary unit pays for aircraft and
 * stores and other units have their type, nation and squadron fixed. InitMenuCode sets the
 * mercenary flag, the unit's own aircraft and the funds before the base class opens the screen,
 * and the overrides branch on that flag. Changes of aircraft or stores lead to
 * ShowPurchaseSummary, which recounts the whole flight and sets purchaseCost and remainingFunds.
 * The station options are filtered by remainingFunds, so the summary has to run before they are
 * refreshed. ExitMenuCode hands the final cost to the engine.
 */
#include "missions/Campaign/campaign_loadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/mission_records.h"
#include "missions/selection/selection_lists.h"
#include "missions/selection/texture_sets.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/weapon_types.h"
#include "support/strings.h"

namespace {

// Numbers of the screen's menu items, given to itemPart together with the kind of part wanted. A
// wrong number would fetch a part of another item.
enum : int {
    kItemAircraftType = 39,
    kItemNation = 42,
    kItemSquadron = 43,
    kItemNumber = 44,
    kItemPurchases = 61,
};
constexpr int kAlignLeft = 2;
constexpr int kAlignRight = 4;

// The cast is unchecked, so it may be used only on list parts. Null passes through, and callers
// test for it.
MenuList* asList(void* part) { return static_cast<MenuList*>(part); }

}  // namespace

// Writes an amount in groups of three digits with the separator between them. The sign and the
// fraction are dropped, and an infinite or NaN amount shows as 0. With "," as separator, 1234567
// splits into 1, 234 and 567 and gives "1,234,567". Nothing above the millions is split:
// 2500000000 gives "2500,000,000".
void campaignFormatFunds(float amount, const char* separator, const char* unitText, int withUnit, char* out,
                         int size) {
    if (out == nullptr || size <= 0) return;
    const char* sep = separator != nullptr ? separator : "";
    // The whole part without its sign, held to what the groups can show.
    const double v =
        std::isfinite(amount) ? std::min(std::trunc(std::fabs(static_cast<double>(amount))), 9.0e17) : 0.0;
    std::string text;
    char part[64];
    if (v < 1000.0) {
        std::snprintf(part, sizeof part, "%.0f", v);
        text = part;
    } else if (v < 1000000.0) {
        const double a = std::floor(v * 0.001);
        std::snprintf(part, sizeof part, "%.0f", a);
        text = std::string(part) + sep;
        // Groups after the first are padded with zeros, so that 5007 reads "5,007" and not "5,7".
        std::snprintf(part, sizeof part, "%03.0f", v - 1000.0 * a);
        text += part;
    } else {
        const double m = std::floor(v * 0.000001);
        const double rest = v - 1000000.0 * m;
        const double t = std::floor(rest * 0.001);
        std::snprintf(part, sizeof part, "%.0f", m);
        text = std::string(part) + sep;
        std::snprintf(part, sizeof part, "%03.0f", t);
        text += std::string(part) + sep;
        std::snprintf(part, sizeof part, "%03.0f", rest - 1000.0 * t);
        text += part;
    }
    if (withUnit) text += std::string(" ") + (unitText != nullptr ? unitText : "");
    strCopy(out, text.c_str(), size);
}

// The price grows with the cube of the rating and is cut to whole thousands: rating 60 gives
// 216000 * 0.0002 = 43.2, so 43000. Ratings from 0 to 17 stay below one thousand and cost 0; 18 is
// the first that costs 1000.
float campaignAircraftPrice(int32_t rating) {
    const double r = rating;
    return static_cast<float>(std::trunc(r * r * r * 0.0002) * 1000.0);
}

// Never gives null, so the result can go straight into the formatting and the text rows.
const char* CampaignLoadoutScreen::text(const char* key) const {
    const char* t = services_.txt != nullptr ? services_.txt->txtGetText(kLoadoutTextFile, key) : nullptr;
    return t != nullptr ? t : "";
}

void CampaignLoadoutScreen::formatFunds(float amount, char* out, int size, int withUnit) const {
    campaignFormatFunds(amount, text("TXT_MENU_FUNDS_SEP"), text("TXT_MENU_FUNDS_UNIT"), withUnit, out, size);
}

// A type that cannot be looked up costs 0, as does one with a very low rating, so 0 does not prove
// that the type is unknown.
float CampaignLoadoutScreen::aircraftPrice(int32_t type) {
    AircraftTypeRecord* r = nullptr;
    ObjectTypeList* types = aircraftTypes();
    if (types == nullptr || type < 0 || !types->getType(type, &r) || r == nullptr) return 0.0f;
    return campaignAircraftPrice(r->missionData.rating);
}

// A value that is not finite counts as 0; a single NaN would otherwise spread through the cost to
// the remaining funds.
float CampaignLoadoutScreen::storePrice(int32_t store) const {
    const WeaponRecord* w = storeRecord(store);
    return w != nullptr && std::isfinite(w->value) ? w->value : 0.0f;
}

// ---- Opening and closing ----

void CampaignLoadoutScreen::InitMenuCode() {
    // These fields are set before the base class's InitMenuCode, because the overrides it may call
    // read the mercenary flag, the own types and the funds.
    unit = engine_ != nullptr ? engine_->playerUnit : nullptr;
    mercenary =
        unit != nullptr && unit->airDefinition() != nullptr && unit->airDefinition()->mercenary ? 1 : 0;
    purchaseCost = 0.0f;
    // A type of -1 means that the unit owns no aircraft at that place, so any aircraft flown there
    // counts as bought.
    std::fill(std::begin(ownTypes), std::end(ownTypes), -1);
    if (mercenary) {
        std::copy(std::begin(unit->slots), std::end(unit->slots), std::begin(unitAircraft));
        MissionControlBase* control = services_.control;
        AircraftMissionRecord* m =
            control != nullptr ? control->msnGetAircraftMission(control->missionData.playerMissionIndex)
                               : nullptr;
        // Only as many places as the player's mission has aircraft get an own type. With a size of
        // 4, places 0 to 3 are filled and the rest keep -1.
        const int32_t size = m != nullptr ? std::clamp<int32_t>(m->size, 0, kMaxUnitAircraft) : 0;
        for (int32_t i = 0; i < size; ++i) ownTypes[i] = unitAircraft[i].type;
        // startingFunds keeps the amount at opening, and remainingFunds is derived from it anew
        // with each summary.
        startingFunds = remainingFunds = unit->getFunds();
    }
    LoadoutScreen::InitMenuCode();
    if (mercenary) ShowPurchaseSummary();
}

void CampaignLoadoutScreen::ExitMenuCode() {
    // For a unit that is not mercenary this is the 0 set on opening, since the summary is called
    // only for mercenaries.
    if (engine_ != nullptr) engine_->loadoutCosts = purchaseCost;
    LoadoutScreen::ExitMenuCode();
}

// ---- Aircraft type ----

void CampaignLoadoutScreen::FillAircraftTypeList() {
    // Row n of the list stands for entry n of typeValues, so both are cleared and filled in step.
    // A mercenary sees the own type of the current place first, then the other types in service in
    // the mission's year with their prices. Types that cost too much are listed as well;
    // OnAircraftTypeChanged refuses them.
    MenuList* list = asList(itemPart(kItemAircraftType, kItemList));
    if (list == nullptr || flight == nullptr || record == nullptr) return;
    list->Clear();
    typeValues.listClear();
    ObjectTypeList* types = aircraftTypes();
    if (!mercenary) {
        aircraftTypePickerAddSingle(list, typeValues, record->aircraftType, types);
        return;
    }
    const int32_t own = ownTypes[std::clamp<int32_t>(memberIndex, 0, kMaxUnitAircraft - 1)];
    aircraftTypePickerAddSingle(list, typeValues, own, types);
    if (types == nullptr) return;
    const int32_t year = missionData->header.startDate.year;
    std::vector<std::string> names;
    std::vector<int32_t> values;
    for (int32_t type = 0; type < types->getTypeCount(); ++type) {
        AircraftTypeRecord* r = nullptr;
        // The own type is skipped because it already heads the list.
        if (type == own || types->getTypeValue(type) == 0 || !types->getType(type, &r) || r == nullptr)
            continue;
        // Both years are inclusive: a type in service from 1950 to 1953 is still offered in 1953.
        if (year < r->missionData.serviceStartYear || year > r->missionData.serviceEndYear) continue;
        const char* fullName = types->getTypeFullName(type);
        char price[64];
        formatFunds(aircraftPrice(type), price, sizeof price, 1);
        const std::string entry = std::string(fullName != nullptr ? fullName : "") + " (" + price + ")";
        // Kept sorted by their texts, each new one before the first that compares greater.
        const auto at =
            std::find_if(names.begin(), names.end(), [&](const std::string& n) { return n > entry; });
        // The position is worked out from the iterator before names changes, since the insert into
        // names invalidates it. Reversing these two lines would break that.
        values.insert(values.begin() + (at - names.begin()), type);
        names.insert(at, entry);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        list->AddString(names[i].c_str());
        valueListAppend(typeValues, values[i]);
    }
}

// Checks that the change can be paid, then takes the new type and rebuilds what depends on it. A
// selection without a value, or one equal to the current type, changes nothing.
void CampaignLoadoutScreen::OnAircraftTypeChanged() {
    if (!mercenary || record == nullptr) return;
    MenuList* list = asList(itemPart(kItemAircraftType, kItemList));
    const int32_t chosen = list != nullptr ? valueListAt(typeValues, list->GetSelection()) : -1;
    if (chosen == -1 || chosen == record->aircraftType) return;
    const int32_t own = ownTypes[std::clamp<int32_t>(memberIndex, 0, kMaxUnitAircraft - 1)];
    // The own type of the place is free, so going back to it gives the price of a bought aircraft
    // back.
    const float newPrice = chosen == own ? 0.0f : aircraftPrice(chosen);
    const float oldPrice = record->aircraftType == own ? 0.0f : aircraftPrice(record->aircraftType);
    // remainingFunds already has the current type's price taken off, so only the difference is
    // compared. Changing from a bought type at 20000 to one at 43000 needs 23000 left. Both prices
    // are worked out before the selection is read, while the record still holds the old type.
    if (remainingFunds < newPrice - oldPrice) {
        // Refused: the list shows the current type again.
        pickerSelectValue(list, typeValues, record->aircraftType);
        return;
    }
    if (!ReadAircraftTypeSelection()) return;
    // The stores go back while the old type's stations still exist; only then are the rows and
    // lists cleared and built again for the new type.
    ReturnAllStores();
    DestroyStationLines();
    ResetStations();
    ClearTextureSetList();
    ClearNumberList();
    ShowAircraftType();
    const int32_t set = textureSetFindForNation(typeIndex, record->nationalMarking, aircraftTypes());
    // When no texture set is found for the nation, set 0 is used.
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
    // The new aircraft's price must be in remainingFunds before the station options are filtered
    // by it.
    ShowPurchaseSummary();
    RefreshStationOptions();
}

void CampaignLoadoutScreen::OnTextureSetChanged() {
    // The paint's patch and numbers only: the unit's markings stay.
    if (!ReadTextureSetSelection()) return;
    ShowTextureSet();
    ClearNumberList();
    FillNumberList();
    SelectNumber();
}

// ---- Nation, squadron and number ----

void CampaignLoadoutScreen::FillNationList() {
    // A mercenary may choose from the filled nation list, while any other unit gets its current
    // marking as the only row.
    if (mercenary) {
        if (MenuList* list = asList(itemPart(kItemNation, kItemList))) {
            list->Clear();
            nationValues.listClear();
            nationPickerFill(list, 0, 1, nationValues);
        }
        return;
    }
    MenuList* list = asList(itemPart(kItemNation, kItemList));
    if (list == nullptr || record == nullptr) return;
    list->Clear();
    nationValues.listClear();
    nationPickerAddSingle(list, nationValues, record->nationalMarking);
}

void CampaignLoadoutScreen::OnNationChanged() {
    if (mercenary) LoadoutScreen::OnNationChanged();
}

void CampaignLoadoutScreen::SelectNation() {
    if (mercenary) LoadoutScreen::SelectNation();
}

// For a unit that is not mercenary nothing is read and 0 is returned, so its marking is not
// changed from here.
int CampaignLoadoutScreen::ReadNationSelection() {
    return mercenary ? LoadoutScreen::ReadNationSelection() : 0;
}

void CampaignLoadoutScreen::FillSquadronList() {
    if (mercenary) {
        LoadoutScreen::FillSquadronList();
        return;
    }
    MenuList* list = asList(itemPart(kItemSquadron, kItemList));
    if (list == nullptr) return;
    list->Clear();
    // The value list stays empty although the list shows one row. That row therefore has no
    // squadron value behind it, which is why the handlers below call the base class only for
    // mercenaries.
    squadronValues.listClear();
    const char* none =
        services_.txt != nullptr ? services_.txt->txtGetText("MenuText.str", "TXT_MENU_NONE_TEXT") : nullptr;
    // Falls back from the unit's name to the "none" text, and then to an empty string.
    const char* name = unit != nullptr && unit->definition() != nullptr ? unit->definition()->unitName
                                                                        : (none != nullptr ? none : "");
    list->AddString(name);
    list->SetSelection(0);
}

void CampaignLoadoutScreen::OnSquadronChanged() {
    if (mercenary) LoadoutScreen::OnSquadronChanged();
}

void CampaignLoadoutScreen::SelectSquadron() {
    if (mercenary) LoadoutScreen::SelectSquadron();
}

void CampaignLoadoutScreen::ReadSquadronSelection() {
    if (mercenary) LoadoutScreen::ReadSquadronSelection();
}

// Adds the current number without clearing the list, so callers that refill it call
// ClearNumberList first.
void CampaignLoadoutScreen::FillNumberList() {
    if (record == nullptr) return;
    if (MenuList* list = asList(itemPart(kItemNumber, kItemList)))
        numberPickerAddCurrent(list, typeIndex, record->textureSet, record->aircraftNumber, aircraftTypes());
}

// The list holds the current number only: its one entry is selected and stands for the number as it is.
void CampaignLoadoutScreen::SelectNumber() {
    if (MenuList* list = asList(itemPart(kItemNumber, kItemList))) list->SetSelection(0);
}

// Deliberately reads nothing, as the only row is the number already in the record.
void CampaignLoadoutScreen::ReadNumberSelection() {}

// ---- Supply, prices and purchases ----

void CampaignLoadoutScreen::InitSupply() {
    // Only a mercenary sees prices; for other units the price column is switched off with -1.
    pricesShown = mercenary;
    if (!mercenary) priceColumn = -1;
    if (LoadoutPlanner* planner = services_.planner; planner != nullptr && missionData != nullptr) {
        // The planner needs the flight before the loads are subtracted. The supply is first set
        // from the mission's stores and then reduced by what the members already carry, so
        // repeated calls start from the full list.
        planner->flight = flight;
        planner->loadoutSetFromList(missionData->stores);
        planner->loadoutSubtractMemberLoads();
    }
    ShowSupply();
}

// Lets the base class fill the options, then removes those a mercenary cannot pay. A store with a
// total of 4 at 600 each costs 2400 and is removed with 2000 left, while an option that costs
// exactly the remaining funds stays.
void CampaignLoadoutScreen::FillStationOptions(LoadoutStation* station) {
    LoadoutScreen::FillStationOptions(station);
    if (!mercenary || station == nullptr) return;
    auto* list = asList(station->listItem);
    // Runs from the last option down to 1, so that a removal does not shift those still to be
    // visited; option 0 is never removed. The option and its list row go together, which keeps
    // their indices equal.
    for (size_t i = station->options.size(); i-- > 1;) {
        const StationOption& option = station->options[i];
        if (static_cast<double>(option.total) * storePrice(option.store) <= remainingFunds) continue;
        station->options.erase(station->options.begin() + static_cast<std::ptrdiff_t>(i));
        if (list != nullptr) list->RemoveString(static_cast<int>(i));
    }
}

void CampaignLoadoutScreen::RefreshStationOptions() {
    // The funds are brought up to date first, because FillStationOptions compares against them.
    if (mercenary) ShowPurchaseSummary();
    LoadoutScreen::RefreshStationOptions();
}

// Works out the cost as well as showing it, so it must run even when the text area is missing;
// only the drawing is then left out. Each call counts the whole flight again and adds nothing to
// an earlier result.
void CampaignLoadoutScreen::ShowPurchaseSummary() {
    if (flight == nullptr) return;
    // 1. The stores on the flight by type, in the order first met.
    std::vector<std::pair<int32_t, int64_t>> tally;
    const int32_t size = flightSize();
    for (int32_t i = 0; i < size; ++i)
        for (const StationLoad& load : flight->members[i].loads) {
            if (load.weaponType == -1 || load.count <= 0) continue;
            auto it = std::find_if(tally.begin(), tally.end(),
                                   [&](const auto& e) { return e.first == load.weaponType; });
            if (it == tally.end())
                tally.emplace_back(load.weaponType, load.count);
            else
                it->second += load.count;
        }
    auto* area = static_cast<MenuTextArea*>(itemPart(kItemPurchases, kItemTextArea));
    int width = 0;
    int height = 0;
    int lh = 0;
    if (area != nullptr) {
        area->Clear();
        area->GetSize(&width, &height);
        lh = area->GetLineHeight();
    }
    const int x1 = width - 1;
    char money[64];
    char line[260];
    auto row = [&](const char* left, const char* right, int y) {
        if (area == nullptr) return;
        area->AddTextAt(left, 0, y, kAlignLeft);
        area->AddTextAt(right, x1, y, kAlignRight);
    };
    double cost = 0.0;
    row(text("TXT_MENU_ITEM"), text("TXT_MENU_PRICE"), 0);
    int y = lh + 2;
    ObjectTypeList* types = aircraftTypes();
    // Compares place by place: with own types A, B and a flight of B, A, both aircraft are charged
    // although the unit owns one of each.
    for (int32_t i = 0; i < std::min<int32_t>(size, kMaxUnitAircraft); ++i) {
        const int32_t type = flight->members[i].aircraftType;
        if (type == ownTypes[i]) continue;
        const float price = aircraftPrice(type);
        cost += price;
        formatFunds(price, money, sizeof money, 0);
        const char* name = types != nullptr ? types->getTypeFullName(type) : nullptr;
        row(name != nullptr ? name : "", money, y);
        y += lh;
    }
    for (const auto& [store, count] : tally) {
        // Every store on the flight is charged in full, including those on the unit's own
        // aircraft.
        const double price = static_cast<double>(count) * storePrice(store);
        cost += price;
        const WeaponRecord* w = storeRecord(store);
        // One byte more than the record's field, so that a name filling it completely still has
        // room for its terminator. sizeof does not evaluate w, so a null record is no problem here
        // and leaves the name empty.
        char name[sizeof w->fullName + 1] = "";
        if (w != nullptr) strCopy(name, w->fullName, sizeof name);
        std::snprintf(line, sizeof line, "%lld %s", static_cast<long long>(count), name);
        formatFunds(static_cast<float>(price), money, sizeof money, 0);
        row(line, money, y);
        y += lh;
    }
    purchaseCost = static_cast<float>(cost);
    // Subtracts from the funds at opening, not from the last remainder, so repeated calls do not
    // charge twice: 100000 with 43000 for an aircraft and 2400 for stores leaves 54600 each time.
    remainingFunds = startingFunds - purchaseCost;
    y += lh;
    formatFunds(purchaseCost, money, sizeof money, 1);
    row(text("TXT_MENU_TOTAL"), money, y);
    y += lh;
    formatFunds(remainingFunds, money, sizeof money, 1);
    row(text("TXT_MENU_FUNDS"), money, y);
}
