// The campaign list, the selection of a campaign, the campaign INI's services and units, and the
// loading of a campaign's data file into the definitions.
#include <cstdio>
#include <cstring>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/nation_list.h"
#include "platform/os/find.h"
#include "platform/os/os_types.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// The path is built in a 1024-byte stack buffer whose size is handed to pathJoin, so that buffer
// bounds the length of each path made here.
std::string joined(const std::string& a, const std::string& b) {
    char out[1024];
    pathJoin(a.c_str(), b.c_str(), out, sizeof out);
    return out;
}

// The buffer starts zeroed, so without an mmg the result is an empty string and callers join onto
// an empty root.
std::string campaignDirectory(MmgInterface* mmg) {
    char buffer[260] = {};
    if (mmg != nullptr) mmg->mmgGetCampaignDirectory(buffer, sizeof buffer);
    return buffer;
}

// Gives null when the file does not exist. Otherwise the caller owns the new IniFile: the list and
// data loaders hold it in a unique_ptr, while cmpSelectCampaign keeps it in campaignIni and
// deletes it itself.
IniFile* openIni(const std::string& path) {
    if (!fileExists(path.c_str(), 0)) return nullptr;
    return new IniFile(path.c_str(), 0, 0, kIniReadReserve);
}

}  // namespace

// Rebuilds the campaign list from the folders of the campaign directory. A folder counts only when
// it holds an INI of its own name with a non-empty CampaignName, and the others are passed over
// silently. The open campaignIni is not touched, so a selection outlives a rescan.
int CampaignEngine::cmpGetCampaignList() {
    campaigns.clear();
    const std::string root = campaignDirectory(mmg);
    const std::string pattern = joined(root, "*.*");
    plat::os::FindData data;
    plat::os::FindHandle h = plat::os::findFirst(pattern.c_str(), data);
    if (h == -1) return 0;
    // The folder names are gathered first and the search is closed before any INI is opened.
    std::vector<std::string> folders;
    do {
        // In a do-while loop, continue jumps to the condition, so findNext still advances past a
        // skipped entry.
        if ((data.attributes & plat::os::kAttrSubdir) == 0 || data.name == "." || data.name == "..") continue;
        folders.push_back(data.name);
    } while (plat::os::findNext(h, data));
    plat::os::findClose(h);
    for (const std::string& folder : folders) {
        const std::string iniName = folder + ".INI";
        std::unique_ptr<IniFile> ini(openIni(joined(joined(root, folder), iniName)));
        if (ini == nullptr) continue;
        char name[260];
        ini->iniGetString("CampaignData", "CampaignName", "", name, sizeof name);
        if (name[0] == 0) continue;
        // Only the stored folder name is put in upper case; the INI name keeps the case found on
        // disk. A folder "Korea" gives the folder "KOREA" and the INI file "Korea.INI".
        std::string upper = folder;
        for (char& c : upper) c = strUpperCase(c);
        campaigns.push_back(CampaignListEntry{name, upper, iniName});
    }
    return static_cast<int>(campaigns.size());
}

// Appends in the order of the campaigns list and does not clear the receiving list first.
void CampaignEngine::cmpCopyCampaignNames(PackedStringBuffer* list) {
    if (list == nullptr) return;
    for (const CampaignListEntry& e : campaigns) list->strbufAppend(e.name.c_str());
}

// Makes campaignIni, campaignFolder and selectedName agree with one campaign name; a null name
// counts as an empty one. Choosing the same name again returns early only while its INI is open,
// so a selection that failed before is tried again.
void CampaignEngine::cmpSelectCampaign(const char* name) {
    if (name == nullptr) name = "";
    if (campaignIni != nullptr && strEqual(name, selectedName, 0)) return;
    // The engine owns this INI. Both it and the folder are cleared before the search, so a name
    // without a match leaves no trace of the previous campaign.
    delete campaignIni;
    campaignIni = nullptr;
    campaignFolder[0] = 0;
    // With several campaigns of one name the last one is taken; only its INI is opened.
    const CampaignListEntry* match = nullptr;
    for (const CampaignListEntry& e : campaigns)
        if (strEqual(e.name.c_str(), name, 0)) match = &e;
    if (match != nullptr) {
        const std::string folder = joined(campaignDirectory(mmg), match->folder);
        campaignIni = openIni(joined(folder, match->iniFile));
        // The folder is set as soon as a match is found, even when its INI could not be opened, so
        // code that needs the INI must test campaignIni and not the folder.
        strCopy(campaignFolder, match->folder.c_str(), sizeof campaignFolder);
    }
    strCopy(selectedName, name, sizeof selectedName);
}

int CampaignEngine::cmpGetServiceCount() {
    if (campaignIni == nullptr) return 0;
    return campaignIni->iniCountKeys("CampaignData", "Service%03d");
}

// Returns the number of Service keys, not the number of names appended. With three keys, one of
// which names an unknown nation, it returns 3 and appends two names.
int CampaignEngine::cmpGetServiceNames(PackedStringBuffer* list) {
    const int n = cmpGetServiceCount();
    if (n < 1) return 0;
    for (int i = 1; i <= n; ++i) {
        char key[32], value[260];
        std::snprintf(key, sizeof key, "Service%03d", i);
        campaignIni->iniGetString("CampaignData", key, "", value, sizeof value);
        if (value[0] == 0) continue;
        NationRecord* nation = nations.nationListFind(value);
        if (nation == nullptr || list == nullptr) continue;
        // The name appended is the nation record's own, not the text read from the INI.
        list->strbufAppend(nation->name);
    }
    return n;
}

namespace {

// The unit sections of a nation are its name followed by "Unit%03d" ("" when the id names no nation).
std::string unitPrefix(NationList& nations, int nationId) {
    // Callers take the empty string to mean "no such nation" and must test for it before they
    // build a section name.
    NationRecord* nation = nations.nationListGetById(nationId);
    if (nation == nullptr || nation->name == nullptr || nation->name[0] == 0) return "";
    return std::string(nation->name) + "Unit";
}

// The index is padded to three digits and starts at 1 for the callers that count: prefix
// "USAFUnit" with index 3 gives "USAFUnit003".
std::string unitSection(const std::string& prefix, int index) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", index);
    return prefix + number;
}

// The number of unit sections 1, 2, ... of a prefix.
int countUnits(IniFile& ini, const std::string& prefix) {
    // Counting stops at the first gap: with sections 001, 002 and 004 the result is 2, and unit 4
    // is not reached by the loops that run up to this count. The bound of 100000 guarantees an
    // end.
    int n = 0;
    while (n < 100000 && ini.iniSectionExists(unitSection(prefix, n + 1).c_str())) ++n;
    return n;
}

}  // namespace

int CampaignEngine::cmpGetUnitCount(int nationId) {
    const std::string prefix = unitPrefix(nations, nationId);
    if (prefix.empty() || campaignIni == nullptr) return 0;
    return countUnits(*campaignIni, prefix);
}

// With no INI or an unknown nation the count is 0, so the loop below never touches campaignIni
// when it is null. Units without a UnitName are left out, so a position in the list can differ
// from the unit's index.
void CampaignEngine::cmpGetUnitNames(int nationId, PackedStringBuffer* list) {
    const int n = cmpGetUnitCount(nationId);
    const std::string prefix = unitPrefix(nations, nationId);
    for (int i = 1; i <= n && list != nullptr; ++i) {
        char value[260];
        campaignIni->iniGetString(unitSection(prefix, i).c_str(), "UnitName", "", value, sizeof value);
        if (value[0] != 0) list->strbufAppend(value);
    }
}

// An unknown nation gives -1, while a missing INI or a missing StartDate gives 0.
int CampaignEngine::cmpGetUnitStartDate(int nationId, int unitIndex) {
    const std::string prefix = unitPrefix(nations, nationId);
    if (prefix.empty()) return -1;
    if (campaignIni == nullptr) return 0;
    return campaignIni->iniGetInt(unitSection(prefix, unitIndex).c_str(), "StartDate", 0);
}

// For an unknown nation the buffer is left as it was, so a caller should set it beforehand.
// Otherwise it receives the campaign folder joined with DescFile, without the campaign directory
// in front.
void CampaignEngine::cmpGetUnitDescriptionFile(int nationId, int unitIndex, char* buffer, int size) {
    const std::string prefix = unitPrefix(nations, nationId);
    if (prefix.empty() || buffer == nullptr || size < 1) return;
    char file[260] = {};
    if (campaignIni != nullptr)
        campaignIni->iniGetString(unitSection(prefix, unitIndex).c_str(), "DescFile", "", file, sizeof file);
    pathJoin(campaignFolder, file, buffer, size);
}

// Finds the section by comparing each unit's UnitName in turn; the first match wins. An empty
// result stands for no INI, an unknown service or no unit of that name.
std::string CampaignEngine::playerUnitSection(const char* service, const char* unitName) {
    if (campaignIni == nullptr) return "";
    const int32_t id = nations.nationListFindId(service);
    const std::string prefix = unitPrefix(nations, id);
    if (prefix.empty()) return "";
    const int n = countUnits(*campaignIni, prefix);
    for (int i = 1; i <= n; ++i) {
        const std::string section = unitSection(prefix, i);
        char value[260];
        campaignIni->iniGetString(section.c_str(), "UnitName", "", value, sizeof value);
        if (strEqual(value, unitName, 0)) return section;
    }
    return "";
}

// Replaces the running campaign by the definitions of the named one. The order matters: the old
// campaign and definitions go first, then the selection supplies the INI, the INI supplies the map
// and data file names, and the definitions are read last, after the theatre.
void CampaignEngine::loadCampaignData(const char* campaignName) {
    freeRunningCampaign();
    definitions.clear();
    // The folders are scanned only when the list is empty, so later calls work with the list as it
    // stands.
    if (campaigns.empty()) cmpGetCampaignList();
    cmpSelectCampaign(campaignName);
    // Both names are blanked first, so a failed selection does not go on with the previous
    // campaign's map and data file.
    dataFileName[0] = 0;
    campaignMapName[0] = 0;
    if (campaignIni != nullptr) {
        campaignIni->iniGetString("CampaignData", "DataFile", "", dataFileName, sizeof dataFileName);
        campaignIni->iniGetString("CampaignData", "CampaignMap", "", campaignMapName, sizeof campaignMapName);
    }
    if (campaignMapName[0] != 0) {
        // A theatre that fails to load is only reported; loading goes on with the formations and
        // the data file.
        if (!targetModel.tamLoadTheater(campaignMapName))
            dbgPrint("Campaign: no theatre %s, the campaign has no target areas", campaignMapName);
        nations.readTheaterData(ter, &formations);
    }
    // From here on, each early return leaves the definitions empty, as they were cleared above.
    if (dataFileName[0] == 0) return;
    const std::string path = joined(joined(campaignDirectory(mmg), campaignFolder), dataFileName);
    std::unique_ptr<IniFile> data(openIni(path));
    if (data == nullptr) {
        dbgPrint("Campaign: no data file %s", path.c_str());
        return;
    }
    readCampaignDefinitions(*data, *this, definitions);
}
