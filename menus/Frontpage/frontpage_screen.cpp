#include "menus/Frontpage/frontpage_screen.h"

#include <string>
#include <vector>

#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/pilot_list.h"
#include "support/pilot_profile.h"
#include "support/pilot_roster.h"
#include "support/player_notice.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"
#include "support/version_overlay.h"

namespace {

constexpr const char* kSection = "MissionControl";
constexpr const char* kNotReadyText = "TXT_MENU_MODE_NOT_READY";

void readName(IniFile* ini, const char* key, char* out) {
    out[0] = 0;
    if (ini != nullptr) ini->iniGetString(kSection, key, "", out, kFrontpageNameSize);
    if (out[0] == 0) dbgPrint("Frontpage: [%s] %s not given", kSection, key);
}

}  // namespace

void FrontpageScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    if (overlay != nullptr && overlay->versionText != nullptr) overlay->versionText->setVisible(1);
    if (mnu != nullptr) mnu->mnuClearMenuHistory();
    IniFile* ini = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr;
    readName(ini, "Quickfight", quickfightModule);
    readName(ini, "Solosortie", solosortieModule);
    readName(ini, "Campaign", campaignModule);
    if (mmg == nullptr) {
        dbgPrint("Frontpage: no mission manager");
        return;
    }
    repairPilotList();
    if (mmg->mmgIsNetworkLayerLoaded()) {
        mmg->mmgUnloadMissionControl();
        mmg->mmgUnloadNetworkLayer();
    }
    if (!mmg->mmgIsMissionControlLoaded() && quickfightModule[0] != 0)
        mmg->mmgLoadMissionControl(quickfightModule);
}

void FrontpageScreen::ExitMenuCode() { MenuScreen::ExitMenuCode(); }

namespace {

// The ".plt" files of the pilot folder (their names as listed there).
std::vector<std::string> pilotFilesIn(const char* folder) {
    std::vector<std::string> files;
    if (!dirPush()) return files;
    if (pathChangeDirectory(folder)) {
        const int count = pathCountFiles("*.plt");
        PackedStringBuffer buffer;
        if (count > 0 && buffer.strbufAllocate(count * 261 + 1) && pathListFiles(&buffer, "*.plt", 0) > 0)
            for (buffer.strbufRewind(); buffer.strbufHasMore(); buffer.strbufNext())
                files.emplace_back(buffer.strbufCurrent());
    }
    dirPop();
    return files;
}

// Why a pilot list could not be read whole, from what its reader could not make sense of.
std::string faultText(const IniReadFaults& faults) {
    if (faults.binary) return "it holds bytes that are no text";
    return "line " + std::to_string(faults.firstLine) + " is not understood";
}

}  // namespace

namespace {

// A pilot the list keeps: its file's name in the pilot folder, its DisplayName and PilotID, and when
// its file was last written (0 without one).
struct KeptPilot {
    std::string fileName;
    std::string displayName;
    int32_t id = -1;
    int64_t written = 0;
};

// A section of the pilot list as it was read.
struct ListedSection {
    std::string section;
    KeptPilot pilot;
    std::string fileName;  // the file its Filename names in the pilot folder (empty: none)
    bool hasName = false, hasFile = false, hasId = false;
    bool fileExists = false;
    // A section that names no pilot file and lacks a key (a list cut short, or written by hand) is no
    // pilot: it would show an empty record and make PilotID -1 current. The list leaves it out.
    bool incomplete() const { return !fileExists && !(hasName && hasFile && hasId); }
    // What it lacks, for the player.
    std::string lacks() const {
        std::string what;
        auto add = [&what](const std::string& part) { what += (what.empty() ? "" : ", ") + part; };
        if (!hasName) add("no DisplayName");
        if (!hasFile) add("no Filename");
        if (!hasId) add("no PilotID");
        if (hasFile) add(fileName + " is not in the pilot folder");
        return "[" + section + "]" + (pilot.displayName.empty() ? "" : " " + pilot.displayName) + " (" +
               what + ")";
    }
};

// Appends a section for the pilot after the list's count sections.
void appendPilot(IniFile* ini, int32_t number, const KeptPilot& pilot) {
    char section[32];
    formatChecked(section, sizeof section, kPilotSectionPattern, "d", number);
    ini->iniSetString(section, "DisplayName", pilot.displayName.c_str());
    ini->iniSetString(section, "Filename", pilot.fileName.c_str());
    ini->iniSetInt(section, "PilotID", pilot.id);
}

bool sameFile(const std::string& a, const std::string& b) { return strEqual(a.c_str(), b.c_str(), 0) != 0; }

// The current pilot after a repair: the list's own when a pilot of the new list with a file holds its
// id (a pilot taken again from its file gets the id it had when the list gave its pilots their ids in
// order); else the pilot taken again under the name of the section that held the id. Where the id is
// lost (a list cut down to its [CurrentPilot] line), the pilot whose file was written last: the one
// the player flew last, not the first of the folder.
int32_t currentAfterRepair(int32_t current, const std::vector<ListedSection>& sections,
                           const std::vector<KeptPilot>& kept, const std::vector<KeptPilot>& restored) {
    for (const ListedSection& listed : sections)
        if (listed.fileExists && listed.pilot.id == current) return current;
    for (const KeptPilot& pilot : restored)
        if (pilot.id == current) return current;
    for (const ListedSection& listed : sections) {
        if (!listed.hasId || listed.pilot.id != current || listed.pilot.displayName.empty()) continue;
        for (const KeptPilot& pilot : restored)
            if (pilot.displayName == listed.pilot.displayName) return pilot.id;
    }
    const KeptPilot* latest = nullptr;
    for (const std::vector<KeptPilot>* pilots : {&kept, &restored})
        for (const KeptPilot& pilot : *pilots)
            if (pilot.written > 0 && (latest == nullptr || pilot.written > latest->written)) latest = &pilot;
    return latest != nullptr ? latest->id : current;
}

}  // namespace

int FrontpageScreen::repairPilotList() {
    char folder[kPilotPathSize] = {};
    mmg->mmgGetPilotDirectory(folder, sizeof folder);
    FmgInterface* fmg = moduleGlobals().fmg;
    ScopedInterface<TxtInterface> txt("TXT");
    int found = 0;
    std::string listName;
    std::string unreadable;
    std::vector<std::string> named;
    std::vector<KeptPilot> restored;     // pilots the list named no more, taken from their files
    std::vector<ListedSection> dropped;  // sections left out: they named no pilot file and lacked a key
    std::string notRestored;             // pilot files that could not be read for that
    std::string currentName;             // the current pilot's DisplayName after a repair
    int withoutFile = 0;                 // whole pilots the list keeps whose files are gone
    {
        PilotList list(mmg);
        IniFile* ini = list.ini();
        if (ini == nullptr) {
            dbgPrint("Frontpage: the pilot list cannot be opened");
        } else {
            listName = ini->path();
            if (ini->readFaults().any()) unreadable = faultText(ini->readFaults());
            int32_t nextId = pilotNextFreeId(ini);
            int changed = 0;
            const int32_t count = ini->iniCountSections(kPilotSectionPattern);
            std::vector<ListedSection> sections;
            for (int32_t i = 1; i <= count; ++i) {
                char section[32];
                formatChecked(section, sizeof section, kPilotSectionPattern, "d", i);
                ListedSection listed;
                listed.section = section;
                char text[2 * kPilotTextSize] = {};
                ini->iniGetString(section, "DisplayName", "", text, sizeof text);
                listed.pilot.displayName = text;
                listed.hasName = text[0] != 0;
                char listedFile[kPilotPathSize] = {};
                ini->iniGetString(section, "Filename", "", listedFile, sizeof listedFile);
                listed.pilot.fileName = listedFile;
                listed.hasFile = listedFile[0] != 0;
                char path[kPilotPathSize] = {};
                list.sectionFile(section, path);
                char fileName[kPilotPathSize] = {};
                if (path[0] != 0) listed.fileName = pathGetFileName(path, fileName, sizeof fileName);
                // Only a file counts: a section without a Filename names no file.
                listed.fileExists = path[0] != 0 && fileExists(path, 0);
                if (listed.fileExists) {
                    ++found;
                    listed.pilot.written = pilotFileWrittenAt(fmg, path);
                    named.push_back(listed.fileName);
                    if (!ini->iniKeyExists(section, "PilotID")) {
                        ini->iniSetInt(section, "PilotID", nextId++);
                        changed = 1;
                    }
                }
                char id[32] = {};
                ini->iniGetString(section, "PilotID", "", id, sizeof id);
                listed.hasId = id[0] != 0;
                listed.pilot.id = ini->iniGetInt(section, "PilotID", -1);
                if (listed.incomplete()) dropped.push_back(listed);
                // A whole pilot whose file is gone stays listed: a new record is started in its file
                // when it is next read (pilotLoadCurrent).
                if (!listed.incomplete() && !listed.fileExists) ++withoutFile;
                sections.push_back(listed);
            }
            // The pilot files the list does not name are listed again, each under the name its record
            // holds, in the order of their names (the order in which the list gave its pilots their
            // files and ids): a list cut short, damaged or naming none of the files loses no pilot.
            for (const std::string& file : pilotFilesIn(folder)) {
                bool isListed = false;
                for (const std::string& name : named) isListed = isListed || sameFile(name, file);
                if (isListed) continue;
                char path[kPilotPathSize];
                pathMakeFileName(folder, file.c_str(), "plt", path, sizeof path);
                auto* record = static_cast<PilotProfile*>(modAlloc(sizeof(PilotProfile)));
                std::string why;
                if (record != nullptr && fmg != nullptr && pilotReadFile(fmg, path, *record, &why)) {
                    char displayName[2 * kPilotTextSize];
                    pilotDisplayName(txt.get(), *record, displayName, sizeof displayName);
                    restored.push_back(KeptPilot{file, displayName, 0, pilotFileWrittenAt(fmg, path)});
                } else {
                    notRestored += (notRestored.empty() ? "" : ", ") + file + " (" +
                                   (why.empty() ? std::string("it cannot be read") : why) + ")";
                }
                modFree(record);
            }
            // A damaged list is written anew from the pilots it still names whose files exist; a list
            // with sections that are no pilots, without them; then the pilots taken again follow.
            if (!restored.empty() || !dropped.empty() || (!unreadable.empty() && found > 0)) {
                const int32_t current = ini->iniGetInt("CurrentPilot", "PilotID", -1);
                std::vector<KeptPilot> kept;
                for (const ListedSection& listed : sections)
                    if (unreadable.empty() ? !listed.incomplete() : listed.fileExists)
                        kept.push_back(listed.pilot);
                int32_t number = count;
                if (!unreadable.empty()) {
                    ini->iniClear();
                    number = 0;
                    withoutFile = 0;
                } else if (!dropped.empty()) {
                    for (const ListedSection& listed : sections)
                        ini->iniRemoveSection(listed.section.c_str());
                    number = 0;
                }
                if (number == 0)
                    for (const KeptPilot& pilot : kept) appendPilot(ini, ++number, pilot);
                for (KeptPilot& pilot : restored) {
                    pilot.id = nextId++;
                    appendPilot(ini, ++number, pilot);
                }
                const int32_t now = currentAfterRepair(current, sections, kept, restored);
                ini->iniSetInt("CurrentPilot", "PilotID", now);
                for (const std::vector<KeptPilot>* pilots : {&kept, &restored})
                    for (const KeptPilot& pilot : *pilots)
                        if (pilot.id == now && currentName.empty()) currentName = pilot.displayName;
                changed = 1;
                found += static_cast<int>(restored.size());
            }
            // An unchanged list is not written again (several runs may share a game folder).
            if (changed && !ini->iniWriteFile(nullptr))
                dbgPrint("Frontpage: the pilot list cannot be written");
        }
    }
    // The pilot files that could not be listed again stay in the folder as they are.
    std::string unlisted;
    for (const std::string& file : pilotFilesIn(folder)) {
        bool listed = false;
        for (const std::string& name : named) listed = listed || sameFile(name, file);
        for (const KeptPilot& pilot : restored) listed = listed || sameFile(pilot.fileName, file);
        if (!listed) unlisted += (unlisted.empty() ? "" : ", ") + file;
    }
    const bool noneNamed = found == static_cast<int>(restored.size());  // no section named a pilot file
    // The default pilot is made for a list without pilots: one whose pilots' files are all gone keeps
    // them, each to start a new record in its own file.
    const bool madeDefault = found == 0 && withoutFile == 0;
    if (madeDefault) {
        dbgPrint("Frontpage: no pilot file found; creating the default pilot");
        pilotCreateDefault();
    }
    if (!unreadable.empty() || !restored.empty() || !dropped.empty() || (found == 0 && !unlisted.empty())) {
        std::string droppedText;
        for (const ListedSection& listed : dropped)
            droppedText += (droppedText.empty() ? "" : ", ") + listed.lacks();
        std::string text = "the pilot list " + listName;
        char listFile[kPilotPathSize] = {};
        pathGetFileName(listName.c_str(), listFile, sizeof listFile);
        std::string box = "the pilot list " + std::string(listFile);
        if (!unreadable.empty()) {
            text += " could not be read (" + unreadable + ")";
            box += " could not be read";
        } else if (noneNamed) {
            text += " names none of the pilot files";
            box += " named none of the pilots";
        } else if (!dropped.empty()) {
            text += " holds sections that are no pilots: " + droppedText;
            box += " was incomplete";
        } else {
            text += " does not name every pilot file";
            box += " did not name every pilot";
        }
        std::string done;  // what was done, for the box
        auto did = [&done](const std::string& what) { done += (done.empty() ? ": " : ", ") + what; };
        if (!restored.empty()) {
            std::string pilots;
            for (const KeptPilot& pilot : restored)
                pilots += (pilots.empty() ? "" : ", ") + pilot.displayName + " (" + pilot.fileName + ")";
            text += "; it lists again the pilots of the pilot files found in the folder: " + pilots;
            did("it was made again from the pilot files");
        } else if (!dropped.empty()) {
            did("the sections that are no pilots were left out");
        }
        if (!dropped.empty() && (!unreadable.empty() || noneNamed))
            text += "; the sections that are no pilots are left out: " + droppedText;
        if (!currentName.empty()) text += "; the current pilot is " + currentName;
        if (madeDefault) {
            text += "; a new pilot was made";
            did("a new pilot was made");
        }
        if (!notRestored.empty()) text += "; pilot files that could not be read: " + notRestored;
        if (!unlisted.empty()) text += "; the pilot files found in the folder are kept: " + unlisted;
        if (restored.empty() && dropped.empty()) did("the pilot files are kept");
        box += done;
        tellPlayer(PlayerNotice::kNotice, text, box);
    }
    return found;
}

void FrontpageScreen::refuse(const char* mode) {
    dbgPrint("Frontpage: %s cannot be started; staying on the main menu", mode);
    if (mnu == nullptr) return;
    char text[260] = {};
    mnu->mnuGetMenuString(kNotReadyText, text, sizeof text);
    mnu->mnuMessageBox(text, 2);
}

int FrontpageScreen::loadMissionControl(const char* name, const char* mode) {
    if (mmg == nullptr || strIsEmpty(name)) {
        refuse(mode);
        return 0;
    }
    mmg->mmgLoadMissionControl(name);
    if (!mmg->mmgIsMissionControlLoaded()) {
        dbgPrint("Frontpage: mission control %s did not load", name);
        refuse(mode);
        return 0;
    }
    return 1;
}

int FrontpageScreen::instantMissionReady() {
    MsnInterface* msn = nullptr;
    ImInterface* im = moduleGlobals().im;
    if (!imGet(im, "MSN", &msn) || msn == nullptr) return 0;
    // The instant-action module makes its own mission.
    msn->msnCreateMission(nullptr);
    void* data = nullptr;
    msn->msnGetMissionData(&data);
    const auto* mission = static_cast<const MissionData*>(data);
    const int ready = mission != nullptr && mission->aircraftMissions.count() > 0;
    imRelease(im, "MSN", &msn);
    return ready;
}

namespace {

// Why the aircraft type of that name is not among the types read, whole and in the box's short form:
// its folder's main file or the data file that file names, as the aircraft data folder (the type
// list's settings file, [AircraftData] DataDirectory) holds them.
FrontpageScreen::Refusal whyTypeIsMissing(ObjectTypeList* types, const std::string& name) {
    if (types == nullptr || types->getDataFileName() == nullptr)
        return {"it is not among the aircraft types read", "the aircraft type " + name + " is not installed"};
    char folder[kFrontpageNameSize] = {};
    {
        IniFile settings(types->getDataFileName(), 0, 0, kIniReadReserve);
        settings.iniGetString("AircraftData", "DataDirectory", "", folder, sizeof folder);
    }
    char typeFolder[kFrontpageNameSize];
    pathJoin(folder, name.c_str(), typeFolder, sizeof typeFolder);
    char mainFile[kFrontpageNameSize];
    pathMakeFileName(typeFolder, name.c_str(), "INI", mainFile, sizeof mainFile);
    if (!fileExists(mainFile, 0))
        return {"its file " + std::string(mainFile) + " is missing", std::string(mainFile) + " is missing"};
    char dataName[kFrontpageNameSize] = {};
    {
        IniFile main(mainFile, 0, 0, kIniReadReserve);
        main.iniGetString("AircraftData", "AircraftDataFile", "", dataName, sizeof dataName);
    }
    if (dataName[0] == 0)
        return {"its file " + std::string(mainFile) + " names no AircraftDataFile",
                std::string(mainFile) + " names no data file"};
    char dataFile[kFrontpageNameSize];
    pathJoin(typeFolder, dataName, dataFile, sizeof dataFile);
    if (!fileExists(dataFile, 0))
        return {"its data file " + std::string(dataFile) + " is missing",
                std::string(dataFile) + " is missing"};
    return {"its data file " + std::string(dataFile) + " could not be read",
            std::string(dataFile) + " could not be read"};
}

}  // namespace

FrontpageScreen::Refusal FrontpageScreen::instantActionFault(bool missionMade) {
    std::string typeName, mapName, optionFile = "the option file";
    {
        ScopedInterface<OptInterface> opt("OPT");
        IniFile* options = nullptr;
        if (opt && opt->optGetOptions(&options) && options != nullptr) {
            char text[kFrontpageNameSize] = {};
            options->iniGetString("Quickfight", "AircraftType", "", text, sizeof text);
            typeName = text;
            options->iniGetString("Quickfight", "MissionMap", "", text, sizeof text);
            mapName = text;
            char fileName[kFrontpageNameSize];
            optionFile = pathGetFileName(options->path(), fileName, sizeof fileName);
            opt->optReleaseOptions(&options);
        }
    }
    if (!missionMade) {
        const std::string key = "[Quickfight] AircraftType=" + typeName + " of " + optionFile;
        if (typeName.empty())
            return {key + " names no aircraft type", optionFile + " names no aircraft type"};
        ObjectTypeList* types = getAircraftTypeList();
        if (types != nullptr && types->findType(typeName.c_str()) >= 0) return {};
        const Refusal why = whyTypeIsMissing(types, typeName);
        return {"the aircraft type " + typeName + " (" + key + ") cannot be flown: " + why.text, why.box};
    }
    // A mission over a theatre the terrain list does not hold could not be loaded.
    ScopedInterface<TerInterface> ter("TER");
    if (!ter || (!mapName.empty() && ter->terFindTerrain(mapName.c_str()) >= 0)) return {};
    const std::string shown = mapName.empty() ? "(none)" : mapName;
    return {"the theatre " + shown + " ([Quickfight] MissionMap=" + mapName + " of " + optionFile +
                ") is not in the terrain list",
            "no theatre " + shown + " in the terrain list"};
}

void FrontpageScreen::refuseInstantAction(const Refusal& why) {
    if (why.text.empty()) {
        refuse("instant action");
        return;
    }
    // Said on standard error (the host repeats notices) and in the box each time the button is pressed.
    dbgPrint("Frontpage: instant action cannot be started; staying on the main menu");
    dbgPrint("%sinstant action cannot be started: %s", kNoticePrefix, why.text.c_str());
    if (mnu != nullptr) mnu->mnuMessageBox(("Instant action cannot be started: " + why.box + ".").c_str(), 2);
}

int FrontpageScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr) return 0;
    const int item = GetClickedDestinationItem(message);
    switch (item) {
    case kQuickItem: mnu->mnuPostMessage(MENU_OPEN, kQuickItem); break;
    case kInstantItem:
        if (!loadMissionControl(quickfightModule, "instant action")) break;
        if (!instantMissionReady()) {
            dbgPrint("Frontpage: instant action made no mission to fly");
            refuseInstantAction(instantActionFault(false));
            break;
        }
        if (const Refusal why = instantActionFault(true); !why.text.empty()) {
            refuseInstantAction(why);
            break;
        }
        mnu->mnuPostMessage(MENU_EXIT, 1);
        break;
    case kSingleItem:
        if (loadMissionControl(solosortieModule, "the single mission"))
            mnu->mnuPostMessage(MENU_SWITCH, item);
        break;
    case kCampaignItem:
        if (loadMissionControl(campaignModule, "the campaign")) mnu->mnuPostMessage(MENU_SWITCH, item);
        break;
    case kMultiplayerItem:
        if (mmg != nullptr && mmg->mmgLoadNetworkLayer() && mmg->mmgIsNetworkLayerLoaded())
            mnu->mnuPostMessage(MENU_SWITCH, item);
        else
            refuse("multiplayer");
        break;
    case kQuitItem: mnu->mnuPostMessage(MENU_EXIT, 2); break;
    default:
        if (item > 0) mnu->mnuPostMessage(MENU_SWITCH, item);
        break;
    }
    return item;
}
