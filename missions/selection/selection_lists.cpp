/*
 * Fills the set-up screens' menu lists and reads their selections back as ids. Most pickers keep a
 * List beside the menu, with the value for menu entry n at position n; the fill functions sort
 * into two parallel vectors first and then append to both, and the GetSelected functions use the
 * menu's selection as an index into the values. The texture set and number pickers have no value
 * list, as the position itself carries the number. The List's current node serves as a search
 * cursor that listIndexOf moves and pickerSelectValue reads.
 */
#include "missions/selection/selection_lists.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "missions/selection/picker_services.h"
#include "missions/selection/texture_sets.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/list.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// The number is stored in the node's data pointer itself, so there is no allocation to free and
// the pointer must not be dereferenced. Negative values such as -1 survive the way there and back.
void* asData(int32_t value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
int32_t asValue(const void* data) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(data)); }

// Byte order of two texts (unsigned bytes, as strcmp compares them).
bool greater(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) > 0; }

// The place a text takes among sorted texts: before the first one that is greater.
size_t sortedPlace(const std::vector<std::string>& texts, const std::string& text) {
    // Among "A" and "C", "B" goes to 1, and a second "A" also goes to 1, after its equal.
    size_t at = 0;
    while (at < texts.size() && !greater(texts[at], text)) ++at;
    return at;
}

// The lines of the set's numbers.lst (with the type folder as the working folder, the set's Directory
// entered); none when the set, its folder or the file is missing.
std::vector<std::string> numberLines(int32_t type, int32_t set, ObjectTypeList* types) {
    std::vector<std::string> lines;
    TypeMainFile file(type, types);
    if (!file.ok() || set < 0 || set >= file.setCount()) return lines;
    char directory[kPickerText];
    file.setValue(set, "Directory", directory, sizeof directory);
    FmgInterface* fmg = moduleGlobals().fmg;
    // The folder change comes last in the test, so the working folder stays as it is when there is
    // no file manager or the set names no directory. The file calls below use the bare name and
    // depend on this change.
    if (fmg == nullptr || directory[0] == 0 || !pathChangeDirectory(directory)) return lines;
    if (!fmg->fmgFileExists("numbers.lst", 1)) return lines;
    const int32_t size = fmg->fmgGetFileSize("numbers.lst");
    const int32_t handle = fmg->fmgOpenFile("numbers.lst", 0);
    if (handle == -1) return lines;
    // A size of zero or less gives an empty buffer and skips the read, but the handle is still
    // closed below.
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    const int32_t read = size > 0 ? fmg->fmgReadFile(handle, bytes.data(), size) : 0;
    fmg->fmgCloseFile(handle);
    if (read > 0)
        numbersListCut(
            bytes.data(), static_cast<size_t>(read),
            [](void* context, const char* line) {
                // The line is copied into a string of its own, so the result outlives the byte
                // buffer.
                static_cast<std::vector<std::string>*>(context)->push_back(line);
            },
            &lines);
    return lines;
}

}  // namespace

// Walks from the first node without touching the list's current node, which is why it works on a
// const List. An index at or past the end runs out of nodes and gives -1, the same result as a
// stored -1.
int32_t valueListAt(const List& values, int32_t index) {
    if (index < 0) return -1;
    const ListNode* node = values.first();
    for (int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    return node != nullptr ? asValue(node->data) : -1;
}

int valueListAppend(List& values, int32_t value) { return values.listAppend(asData(value)); }

// Searches from the current node to the end, then from the first node up to where it started. With
// 5, 7, 9 and the current node at 9, a search for 7 looks at 9, 5, 7 and makes index 1 current.
// The return value is a found flag; the position is read from currentIndex().
int listIndexOf(List& values, int32_t value) {
    if (values.first() == nullptr) return 0;
    ListNode* start = values.current() != nullptr ? values.current() : values.first();
    const int32_t startIndex = values.current() != nullptr ? values.currentIndex() : 0;
    int32_t index = startIndex;
    for (ListNode* n = start; n != nullptr; n = n->next, ++index) {
        if (asValue(n->data) != value) continue;
        values.listSetCurrent(n, index);
        return 1;
    }
    index = 0;
    // Stops before startIndex, as the nodes from there on were already compared. Without a current
    // node startIndex is 0 and this pass does nothing.
    for (ListNode* n = values.first(); n != nullptr && index < startIndex; n = n->next, ++index) {
        if (asValue(n->data) != value) continue;
        values.listSetCurrent(n, index);
        return 1;
    }
    // A miss clears the current node, so the next search begins at the first node.
    values.listSetCurrent(nullptr, -1);
    return 0;
}

// A negative index means the front. From count() up there is no node to stand before, so null is
// passed with the index as given.
void listInsertAt(List& list, int32_t index, void* data) {
    if (index < 0) index = 0;
    ListNode* node = index < list.count() ? list.listSeek(index) : nullptr;
    list.listInsertBefore(node, index, data);
}

int listInsertBeforeCurrent(List& list, void* data) {
    // Without a current node the new one goes before the first; in an empty list that is a null
    // node with index 0.
    ListNode* node = list.current() != nullptr ? list.current() : list.first();
    const int32_t index = list.current() != nullptr ? list.currentIndex() : 0;
    return list.listInsertBefore(node, index, data);
}

int32_t pickerSelectValue(MenuList* item, List& values, int32_t value) {
    if (values.count() == 0) {
        if (item != nullptr) item->SetSelection(-1);
        return -1;
    }
    // For values 0, 3, 8 a search for 8 selects entry 2 and returns 8; a search for 5 selects
    // entry 0 and returns 0. Callers should therefore keep the returned value, which can differ
    // from the one asked for.
    if (listIndexOf(values, value)) {
        if (item != nullptr) item->SetSelection(values.currentIndex());
        return value;
    }
    if (item != nullptr) item->SetSelection(0);
    return valueListAt(values, 0);
}

void aircraftTypePickerFill(MenuList* item, int cockpitOnly, int32_t year, List& values, int32_t roleBit,
                            ObjectTypeList* types) {
    if (types == nullptr) types = pickerTypeList();
    if (item == nullptr || types == nullptr) return;
    std::vector<std::string> names;
    std::vector<int32_t> indices;
    const int32_t count = types->getTypeCount();
    for (int32_t type = 0; type < count; ++type) {
        if (cockpitOnly && types->getTypeValue(type) == 0) continue;
        if (roleBit != -1 && types->hasRole(type, roleBit, 0) == 0) continue;
        AircraftTypeRecord* record = nullptr;
        if (!types->getType(type, &record) || record == nullptr) continue;
        // Both service years count as in service: with 1965 to 1973, the years 1965 and 1973 pass
        // and 1974 does not. A year of -1 turns the test off, as -1 does for roleBit.
        if (year != -1 &&
            (year < record->missionData.serviceStartYear || year > record->missionData.serviceEndYear))
            continue;
        const char* fullName = types->getTypeFullName(type);
        if (fullName == nullptr) continue;
        const size_t at = sortedPlace(names, fullName);
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), fullName);
        indices.insert(indices.begin() + static_cast<std::ptrdiff_t>(at), type);
    }
    // Entries go behind whatever the menu and the value list already hold, so positions match only
    // if both had the same length before the call.
    for (size_t i = 0; i < names.size(); ++i) {
        item->AddString(names[i].c_str());
        valueListAppend(values, indices[i]);
    }
}

void aircraftTypePickerAddSingle(MenuList* item, List& values, int32_t type, ObjectTypeList* types) {
    if (types == nullptr) types = pickerTypeList();
    if (item == nullptr || types == nullptr) return;
    const char* fullName = types->getTypeFullName(type);
    // A type without a full name still gets an empty entry, unlike in aircraftTypePickerFill, so
    // that the value appended next has its menu line.
    item->AddString(fullName != nullptr ? fullName : "");
    valueListAppend(values, type);
}

int32_t aircraftTypePickerGetSelected(MenuList* item, const List& values, char* name, int size,
                                      ObjectTypeList* types) {
    if (item == nullptr) return -1;
    const int32_t selection = item->GetSelection();
    if (selection < 0 || selection >= values.count()) return -1;
    const int32_t type = valueListAt(values, selection);
    if (name != nullptr && size > 0) {
        // The type list is fetched just for the name; the type number comes from the value list
        // alone.
        if (types == nullptr) types = pickerTypeList();
        strCopy(name, types != nullptr ? types->getTypeName(type) : nullptr, size);
    }
    return type;
}

void textureSetReadNames(MenuList* item, int32_t type, ObjectTypeList* types) {
    if (item == nullptr) return;
    TypeMainFile file(type, types);
    const int32_t count = file.setCount();
    char name[kPickerText];
    for (int32_t set = 0; set < count; ++set) {
        file.setValue(set, "Name", name, sizeof name);
        // No set is skipped, so in a menu that started empty the position is the set number.
        item->AddString(name);
    }
}

void numberPickerFill(MenuList* item, int32_t type, int32_t textureSet, ObjectTypeList* types) {
    if (item == nullptr) return;
    // The none entry takes position 0, so line n of the file stands at n + 1.
    pickerAddNone(item);
    for (const std::string& line : numberLines(type, textureSet, types)) item->AddString(line.c_str());
}

void numberPickerAddCurrent(MenuList* item, int32_t type, int32_t textureSet, int32_t number,
                            ObjectTypeList* types) {
    if (item == nullptr) return;
    const std::vector<std::string> lines = numberLines(type, textureSet, types);
    // number counts the file's lines from 0, without the none entry: 0 is the first line, which
    // numberPickerFill shows at position 1. A number outside the lines, such as -1, shows the none
    // entry.
    if (number >= 0 && static_cast<size_t>(number) < lines.size())
        item->AddString(lines[static_cast<size_t>(number)].c_str());
    else
        pickerAddNone(item);
}

void nationPickerFill(MenuList* item, int playerFlyableOnly, int includeMercenary, List& values) {
    if (item == nullptr) return;
    pickerAddNone(item);
    // Nation ids run from 1 below, so 0 is free to stand for none. The pair is added before the
    // mission manager is asked for and stays out of the sorting, which keeps it on top.
    valueListAppend(values, 0);
    ScopedInterface<MsnInterface> msn("MSN");
    if (!msn) return;
    std::vector<std::string> names;
    std::vector<int32_t> ids;
    const int32_t count = msn->msnGetNationCount();
    for (int32_t id = 1; id <= count; ++id) {
        if (playerFlyableOnly && msn->msnGetNationPlayerFlyable(id) == 0) continue;
        if (!includeMercenary && msn->msnGetNationMercenary(id) != 0) continue;
        const char* displayName = msn->msnGetNationDisplayName(id);
        if (displayName == nullptr) continue;
        const size_t at = sortedPlace(names, displayName);
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), displayName);
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), id);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        item->AddString(names[i].c_str());
        valueListAppend(values, ids[i]);
    }
}

void nationPickerAddSingle(MenuList* item, List& values, int32_t nation) {
    if (item == nullptr) return;
    const char* displayName = nullptr;
    ScopedInterface<MsnInterface> msn("MSN");
    if (msn) displayName = msn->msnGetNationDisplayName(nation);
    // The entry is added even without a name, to keep menu and values in step.
    item->AddString(displayName != nullptr ? displayName : "");
    valueListAppend(values, nation);
}

int32_t nationPickerGetSelected(MenuList* item, const List& values, char* name, int size) {
    if (item == nullptr) return -1;
    const int32_t selection = item->GetSelection();
    if (selection < 0 || selection >= values.count()) return -1;
    const int32_t nation = valueListAt(values, selection);
    if (name != nullptr && size > 0) {
        // Emptied first so that the name reads "" when there is no mission manager.
        strCopy(name, "", size);
        ScopedInterface<MsnInterface> msn("MSN");
        if (msn) msn->msnGetNationName(nation, name, size);
    }
    return nation;
}

// Squadrons refer to their nation by name, so the id is first turned into the nation's name and
// then compared with the Nation key of the sections.
void squadronPickerFill(MenuList* item, List& values, int32_t nation) {
    if (item == nullptr) return;
    char nationName[kPickerText] = {};
    {
        ScopedInterface<MsnInterface> msn("MSN");
        if (msn) msn->msnGetNationName(nation, nationName, sizeof nationName);
    }
    pickerAddNone(item);
    valueListAppend(values, 0);
    // Without this return an empty name could match squadrons whose Nation key is missing, since
    // those read as "" too.
    if (nationName[0] == 0) return;
    SquadronFile squadrons;
    const int32_t count = squadrons.count();
    char text[kPickerText];
    for (int32_t i = 1; i <= count; ++i) {
        squadrons.value(i, "Nation", text, sizeof text);
        if (!strEqual(text, nationName, 0)) continue;
        squadrons.value(i, "DisplayName", text, sizeof text);
        item->AddString(text);
        // The value is the section number, not the menu position: if sections 2 and 5 match,
        // entries 1 and 2 carry 2 and 5.
        valueListAppend(values, i);
    }
}
