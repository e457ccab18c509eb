/*
 * Fills menu lists with squadrons and sorted terrains, and turns stored names into selections. A
 * menu entry and the value at the same position belong together: terrainPickerFill appends to both
 * in one loop, and selecting or reading back relies on that pairing, so a list has to be filled
 * before a name is selected in it. The select-by-name functions reduce a name to a number, -1 when
 * no lookup could be made, and leave the choice of entry to pickerSelectValue.
 */
#include "missions/selection/map_pickers.h"

#include <cstring>
#include <string>
#include <vector>

#include "missions/selection/picker_services.h"
#include "missions/selection/selection_lists.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/list.h"
#include "support/strings.h"

void squadronListFill(MenuList* item) {
    if (item == nullptr) return;
    pickerAddNone(item);
    SquadronFile squadrons;
    const int32_t count = squadrons.count();
    char text[kPickerText];
    // Sections count from 1 and the none entry was added first, so in a list that started empty
    // squadron i stands at position i and no value list is needed.
    for (int32_t i = 1; i <= count; ++i) {
        squadrons.value(i, "DisplayName", text, sizeof text);
        item->AddString(text);
    }
}

void terrainPickerFill(MenuList* item, List& values, int includeDogfightOnly) {
    if (item == nullptr) return;
    ScopedInterface<TerInterface> ter("TER");
    if (!ter) return;
    std::vector<std::string> names;
    std::vector<int32_t> indices;
    const int32_t count = ter->terGetNumTerrains();
    for (int32_t n = 0; n < count; ++n) {
        const char* fullName = ter->terGetTerrainFullName(n);
        if (fullName == nullptr) continue;
        if (!includeDogfightOnly && ter->terIsDogfightOnly(n) != 0) continue;
        // Stepping past equal names keeps them in terrain order. With "Alps" (0) and "Desert" (1)
        // held, "Coast" (2) stops at 1, and the same insertion in both vectors makes the indices
        // 0, 2, 1.
        size_t at = 0;
        while (at < names.size() && std::strcmp(names[at].c_str(), fullName) <= 0) ++at;
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), fullName);
        indices.insert(indices.begin() + static_cast<std::ptrdiff_t>(at), n);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        item->AddString(names[i].c_str());
        valueListAppend(values, indices[i]);
    }
}

const char* terrainFirstForMissions(TerInterface* ter) {
    const int32_t count = ter != nullptr ? ter->terGetNumTerrains() : 0;
    for (int32_t n = 0; n < count; ++n)
        if (ter->terIsDogfightOnly(n) == 0 && ter->terGetTerrainName(n) != nullptr)
            return ter->terGetTerrainName(n);
    // Also reached when the terrains open to missions have no short name. A null name becomes "",
    // so the result can be used as a string without a test.
    const char* first = count > 0 ? ter->terGetTerrainName(0) : nullptr;
    return first != nullptr ? first : "";
}

int32_t terrainPickerSelectByName(MenuList* item, List& values, const char* shortName) {
    // terrainPickerFill stores indices from 0 up, so a -1 left here is not found among them and
    // the selection falls back to entry 0.
    int32_t terrain = -1;
    {
        ScopedInterface<TerInterface> ter("TER");
        if (ter && shortName != nullptr) terrain = ter->terFindTerrain(shortName);
    }
    return pickerSelectValue(item, values, terrain);
}

int32_t terrainPickerGetSelected(MenuList* item, const List& values, char* buffer, int size) {
    if (item == nullptr) return -1;
    const int32_t selection = item->GetSelection();
    // The bound is the value list's count, not the menu's. A selection outside it leaves the
    // buffer untouched.
    if (selection < 0 || selection >= values.count()) return -1;
    const int32_t terrain = valueListAt(values, selection);
    if (buffer != nullptr && size > 0) {
        const char* name = nullptr;
        ScopedInterface<TerInterface> ter("TER");
        if (ter) name = ter->terGetTerrainName(terrain);
        strCopy(buffer, name, size);  // cut to size - 1 bytes and terminated
    }
    return terrain;
}

int32_t nationPickerSelectByName(MenuList* item, List& values, const char* nationName) {
    // In a list from nationPickerFill entry 0 is the none entry with value 0, so a nation that is
    // not listed ends there.
    int32_t nation = -1;
    {
        ScopedInterface<MsnInterface> msn("MSN");
        if (msn && nationName != nullptr) nation = msn->msnGetNationID(nationName);
    }
    return pickerSelectValue(item, values, nation);
}

int32_t aircraftTypePickerSelectByName(MenuList* item, List& values, const char* typeName,
                                       ObjectTypeList* types) {
    if (types == nullptr) types = pickerTypeList();
    const int32_t type = types != nullptr && typeName != nullptr ? types->findType(typeName) : -1;
    return pickerSelectValue(item, values, type);
}
