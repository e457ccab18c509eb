/*
 * Brings a client's aircraft, weapon and map data in line with the host's and fills the set-up
 * screens' lists from the result. The exchange comes first: the host writes its list and then
 * signals, while the client waits for that signal before fetching files. The check and the picker
 * later read the list from the cache folder, so they depend on what the exchange left there. The
 * year and map helpers need no network and work only on the list item and values passed in.
 */
#include "menus/netsetup/net_setup_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "menus/netsetup/aircraft_list_file.h"
#include "missions/netplay/mp_object_types.h"
#include "missions/selection/selection_lists.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "platform/os/sync.h"
#include "support/checked_format.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/app.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/net.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/weapon_types.h"
#include "support/list.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/scoped_interface.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

namespace {

constexpr uint32_t kWaitStepMs = 100;

// A file of the host taken into the cache folder; 1 when the cache now holds the host's copy.
int syncedIntoCache(NetInterface* net, const char* name) {
    if (name == nullptr || name[0] == 0) return 0;
    int inCache = 0;
    // Both the call's result and the cache flag must agree; otherwise the caller skips its reload
    // and keeps the type data it has.
    return net->netSyncFileFromHost(name, &inCache) == 1 && inCache != 0 ? 1 : 0;
}

int waitForGameState(NetInterface* net, int32_t waitMs) {
    const uint32_t start = plat::os::monotonicMs();
    AppInterface* app = moduleGlobals().app;
    // The state is tested before the time, so a state already set succeeds even with a wait of 0.
    // Time is checked once per step: a wait of 250 ms gives up at the pass near 300 ms.
    while (net->netIsGameStateSet() != 1) {
        if (static_cast<int64_t>(plat::os::monotonicMs() - start) >= static_cast<int64_t>(waitMs)) return 0;
        // A closed window ends the wait (the exchange fails) rather than keep the run waiting.
        if (app != nullptr && !app->appProcessMessages()) return 0;
        plat::os::sleepMs(kWaitStepMs);
    }
    return 1;
}

bool greaterText(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) > 0; }

}  // namespace

// For a client, 0 means that the network interface is missing or the wait ended early. A data file
// or list that does not arrive leaves the result at 1, so callers need the separate checks to
// learn whether the data matches.
int aircraftListExchange(int isHost, int32_t waitMs) {
    ScopedInterface<NetInterface> net("NET");
    if (!net) return 0;
    const MpTypeLists lists = mpFindTypeLists();
    if (isHost) {
        // The order matters: the types are reset before the list is written so that it describes
        // the reset data, and the game state goes out last because clients start fetching files as
        // soon as they see it.
        mpResetObjectTypesOf(lists);
        aircraftListWrite(lists.aircraft);
        net->netSendGameState(1);
        return 1;
    }
    if (!waitForGameState(net.get(), waitMs)) {
        dbgPrint("Network setup: the host sent no game state within %d ms", waitMs);
        return 0;
    }
    // The cache is switched on before the files are fetched, so the reloads below run with it on.
    // Each reload depends only on its own file: a failed missile sync does not hold back the guns.
    if (FmgInterface* fmg = moduleGlobals().fmg) fmg->fmgEnableCache(1);
    if (lists.aircraft != nullptr && syncedIntoCache(net.get(), lists.aircraft->getDataFileName()))
        lists.aircraft->reloadTypeData(-1, nullptr);
    if (lists.missiles != nullptr && syncedIntoCache(net.get(), lists.missiles->getDataFileName()))
        lists.missiles->reload();
    if (lists.guns != nullptr && syncedIntoCache(net.get(), lists.guns->getDataFileName()))
        lists.guns->reload();
    char path[260];
    int inCache = 0;
    if (aircraftListPath(path, sizeof path)) net->netSyncFileFromHost(path, &inCache);
    dbgPrint("Network setup: the host's aircraft list %s", inCache ? "received" : "not received");
    return 1;
}

int aircraftListCheck(ObjectTypeList* types) {
    if (types == nullptr) types = getAircraftTypeList();
    AircraftListContents list;
    if (types == nullptr || !aircraftListRead(&list)) return 0;
    // A count beyond the records the file holds marks a cut file; a negative one a broken file.
    if (list.statedCount < 0 || list.statedCount > types->getTypeCount() ||
        list.statedCount != static_cast<int32_t>(list.records.size()))
        return 0;
    // Types are matched by short name, not by position, so the two sides may number them
    // differently. A list with no records passes.
    for (const AircraftListRecord& r : list.records)
        if (types->findType(r.shortName) == -1) return 0;
    return 1;
}

int terrainFilesCheck(const char* mapShortName) {
    ScopedInterface<NetInterface> net("NET");
    ScopedInterface<TerInterface> ter("TER");
    if (!net || !ter || mapShortName == nullptr || mapShortName[0] == 0) return 0;
    TerrainEntry* entry = nullptr;
    // The entry is read from the current terrain, so the selection must succeed first, or the
    // files of another map would be compared.
    if (!ter->terSelectTerrain(mapShortName) || !ter->terGetCurrentTerrain(&entry) || entry == nullptr)
        return 0;
    char ini[260];
    char path[260];
    if (!pathMakeFileName(entry->folder, entry->name, "INI", ini, sizeof ini)[0]) return 0;
    if (net->netCompareFileWithHost(ini) != 1) return 0;
    // Both files are required: a terrain entry without a data or target file name fails the check.
    for (const char* file : {entry->DataFile, entry->TargetFile}) {
        if (file == nullptr || pathJoin(entry->folder, file, path, sizeof path)[0] == 0) return 0;
        if (net->netCompareFileWithHost(path) != 1) return 0;
    }
    return 1;
}

// Adds to item and values without clearing either. A row of the item matches the same index in
// values only if both had equal lengths before the call.
void aircraftListPickerFill(MenuList* item, int32_t year, List& values, int32_t roleBit,
                            ObjectTypeList* types) {
    if (types == nullptr) types = getAircraftTypeList();
    AircraftListContents list;
    if (item == nullptr || !aircraftListRead(&list)) return;
    std::vector<std::string> texts;
    std::vector<int32_t> indices;
    for (const AircraftListRecord& r : list.records) {
        // Role bits outside 0 to 31, apart from -1, reject every record before the shift, which
        // would be undefined for them. Role 3 tests the bit of value 8.
        if (roleBit != -1 &&
            (roleBit < 0 || roleBit > 31 || (static_cast<uint32_t>(r.roles) >> roleBit & 1u) == 0))
            continue;
        if (year != -1 && r.lastYear != 0 && (year < r.firstYear || year > r.lastYear)) continue;
        const int32_t type = types != nullptr ? types->findType(r.shortName) : -1;
        // The names are the host's: shown with their control characters escaped.
        char name[4 * sizeof r.fullName];
        strEscapeControls(name, type == -1 ? r.shortName : r.fullName, sizeof name);
        // The name buffer allows four characters per byte of the full name; text has two more for
        // the asterisks, 514 in all.
        char text[4 * sizeof r.fullName + 2];
        if (type == -1)
            formatChecked(text, sizeof text, "*%s*", "s", name);
        else
            strCopy(text, name, sizeof text);
        // Before the first text that is greater: equal texts keep their order.
        const auto place =
            std::upper_bound(texts.begin(), texts.end(), std::string(text),
                             [](const std::string& a, const std::string& b) { return greaterText(b, a); });
        // The position is taken before the insert, which invalidates the iterator, and is used for
        // both vectors so that each text keeps its type index. Texts compare by byte value, so an
        // entry in asterisks comes before names that start with a letter or digit.
        const size_t at = static_cast<size_t>(place - texts.begin());
        texts.insert(place, text);
        indices.insert(indices.begin() + static_cast<std::ptrdiff_t>(at), type);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        item->AddString(texts[i].c_str());
        valueListAppend(values, indices[i]);
    }
}

void serviceYearSpan(ObjectTypeList* types, int32_t optionFirst, int32_t optionLast, int32_t* first,
                     int32_t* last) {
    int32_t from = 0;
    int32_t to = 0;
    const int32_t count = types != nullptr ? types->getTypeCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        AircraftTypeRecord* record = nullptr;
        if (!types->getType(i, &record) || record == nullptr) continue;
        const AircraftMissionData& m = record->missionData;
        // A 0 in from or to means no year has been taken yet, so the first usable type sets both.
        // Types whose record cannot be had are passed over.
        if (from == 0 || m.serviceStartYear < from) from = m.serviceStartYear;
        if (to == 0 || m.serviceEndYear > to) to = m.serviceEndYear;
        if (aircraftHasSecondServicePeriod(m) && m.exportEndYear > to) to = m.exportEndYear;
    }
    // The options can only narrow the span: types covering 1955 to 1990 with options 1965 and 2000
    // give 1965 to 1990.
    if (optionFirst != 0 && optionFirst > from) from = optionFirst;
    if (optionLast != 0 && optionLast < to) to = optionLast;
    *first = from;
    *last = to;
}

void yearListFill(MenuList* item, int32_t first, int32_t last) {
    if (item == nullptr) return;
    // Old rows go first, so a refill does not pile up. Rows follow the years without gaps, making
    // row i the year first + i; a first above last leaves the list empty.
    item->Clear();
    char text[16];
    for (int32_t y = first; y <= last; ++y) {
        std::snprintf(text, sizeof text, "%d", y);
        item->AddString(text);
    }
}

void mapListShowMissing(MenuList* item, const char* mapShortName) {
    if (item == nullptr) return;
    // A client's map name is the host's: shown with its control characters escaped.
    char name[4 * 260];
    strEscapeControls(name, mapShortName, sizeof name);
    char text[sizeof name + 2];
    std::snprintf(text, sizeof text, "*%s*", name);
    // Searching first means that repeated calls for one map select the existing row instead of
    // adding another. A new row is taken to be the last one.
    int entry = item->FindString(text, 0, 0);
    if (entry < 0) {
        item->AddString(text);
        entry = item->GetCount() - 1;
    }
    item->SetSelection(entry);
}
