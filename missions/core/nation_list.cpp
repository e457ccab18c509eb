/*
 * Fills two arrays of nation records from ini files, one for the whole game and one for the
 * current theatre, and answers look-ups by name or id over both. Each reader frees what it held
 * before, then hands its sections to the same record reader, which turns alignment and formation
 * names into numbers and pulls in the nation's medals. The formation list must therefore be filled
 * before either reader runs. Look-ups by name or id try the game's array first and the theatre's
 * second. The records own their texts, medals and list files, so these are released record by
 * record before an array goes.
 */
#include "missions/core/nation_list.h"

#include <cstdio>
#include <cstring>

#include "missions/core/formation_list.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/list_file.h"
#include "support/ini_file.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

namespace {

// The order must follow NationFormation, because one index picks both the key text here and the
// slot in formations[]. The texts are part of the ini keys: index 5 is read from
// Formation.MovileAD, and another spelling would no longer match the files.
const char* const kFormationRoles[kNationFormationCount] = {"Fighter",   "Attack", "Bomber",
                                                            "Transport", "Tank",   "MovileAD"};

// Sets every field without freeing old texts, so the record must not own any when it comes in. A
// missing number or flag becomes 0.
void readMedal(MedalRecord& medal, IniFile& ini, const char* section) {
    medal.numMissions = ini.iniGetInt(section, "NumMissions", 0);
    medal.numMissionsSuccess = ini.iniGetInt(section, "NumMissionsSuccess", 0);
    medal.missionScore = ini.iniGetInt(section, "MissionScore", 0);
    medal.missionKills = ini.iniGetInt(section, "MissionKills", 0);
    medal.missionRating = ini.iniGetInt(section, "MissionRating", 0);
    medal.pilotStatus = ini.iniGetInt(section, "PilotStatus", 0);
    medal.serviceScore = ini.iniGetInt(section, "ServiceScore", 0);
    medal.canBeCombined = ini.iniGetBool(section, "CanBeCombined", 0);
    medal.canBeMultiple = ini.iniGetBool(section, "CanBeMultiple", 0);
    medal.name = ini.iniGetStringDup(section, "Name");
    medal.displayName = nullptr;
    medal.citation = ini.iniGetStringDup(section, "Citation");
    medal.awardImage = ini.iniGetStringDup(section, "AwardImage");
}

// On each early return medals and medalCount keep the values they came in with. The record
// therefore has to arrive with null and 0, or nationFree would walk an array that is not there.
void readMedals(NationRecord& nation, const char* fileName) {
    if (strIsEmpty(fileName) || !fileExists(fileName, 0)) return;
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    int32_t count = ini.iniCountSections("Medal%03d");
    // A count of 40 becomes 32, so Medal001 to Medal032 are read. A 33rd medal would have no bit
    // in the mask of awarded medals.
    if (count > kMaxMedals) {
        dbgPrint("...%s has %d medals, the first %d are read", fileName, count, kMaxMedals);
        count = kMaxMedals;
    }
    if (count < 1) return;
    auto* medals = static_cast<MedalRecord*>(modAlloc(sizeof(MedalRecord) * static_cast<size_t>(count)));
    if (medals == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", count);
        return;
    }
    std::memset(medals, 0, sizeof(MedalRecord) * static_cast<size_t>(count));
    char section[32];
    for (int32_t i = 0; i < count; ++i) {
        // Sections count from 1 and the array from 0: medals[0] comes from Medal001.
        std::snprintf(section, sizeof section, "Medal%03d", i + 1);
        readMedal(medals[i], ini, section);
    }
    // Set together and only after the block is filled, since nationFree takes medalCount as the
    // length of medals.
    nation.medals = medals;
    nation.medalCount = count;
}

// Record 0 comes from Nation001, record 1 from Nation002. With no such section the array stays as
// it came in, which is why both callers free it beforehand.
void readNations(RecordArray<NationRecord>& out, IniFile& ini, FormationList* formations) {
    const int32_t count = ini.iniCountSections("Nation%03d");
    if (count < 1 || !out.blockArrayAlloc(count)) return;
    char section[32];
    for (int32_t i = 0; i < out.count(); ++i) {
        std::snprintf(section, sizeof section, "Nation%03d", i + 1);
        readNation(*out.record(i), ini, section, formations);
    }
}

// NationRecord has no destructor, so what each record owns must be freed before the block that
// holds the pointers.
void freeNations(RecordArray<NationRecord>& nations) {
    for (NationRecord* n = nations.begin(); n != nations.end(); ++n) nationFree(*n);
    nations.blockArrayFree();
}

// An empty name ends here with null, without a search, and the callers go on to their own
// fallback.
NationRecord* findByName(RecordArray<NationRecord>& nations, const char* name) {
    if (strIsEmpty(name)) return nullptr;
    return nations.findIf<const char*>(
        [](const NationRecord& n, const char* const& key) { return strEqual(n.name, key, 0) != 0; }, name);
}

}  // namespace

// Replaces the text pointers without freeing them, so a record that was read before must go
// through nationFree first.
void readNation(NationRecord& nation, IniFile& ini, const char* section, FormationList* formations) {
    // Only theatre nations keep this value; readNationList overwrites it with the place in the
    // list.
    nation.id = ini.iniGetInt(section, "NationID", -1);
    nation.playerFlyable = static_cast<int16_t>(ini.iniGetBool(section, "PlayerFlyable", 0));
    nation.mercenary = static_cast<int16_t>(ini.iniGetBool(section, "Mercenary", 0));
    nation.name = ini.iniGetStringDup(section, "Name");
    nation.displayName = ini.iniGetStringDup(section, "DisplayName");
    nation.pilotNameList = ini.iniGetStringDup(section, "PilotNameList");
    nation.rankList = ini.iniGetStringDup(section, "RankList");
    nation.callsignList = ini.iniGetStringDup(section, "CallsignList");
    nation.campaignStartMusic = ini.iniGetStringDup(section, "CampaignStartMusic");
    nation.campaignWinMusic = ini.iniGetStringDup(section, "CampaignWinMusic");
    nation.campaignLoseMusic = ini.iniGetStringDup(section, "CampaignLoseMusic");
    nation.debriefSuccessMusic = ini.iniGetStringDup(section, "DebriefSuccessMusic");
    nation.debriefFailMusic = ini.iniGetStringDup(section, "DebriefFailMusic");
    nation.debriefKilledMusic = ini.iniGetStringDup(section, "DebriefKilledMusic");
    nation.speechFile = ini.iniGetStringDup(section, "SpeechFile");
    nation.speechTextFile = ini.iniGetStringDup(section, "SpeechTextFile");
    nation.medalTextFile = ini.iniGetStringDup(section, "MedalTextFile");
    nation.pilotNames = nullptr;
    nation.ranks = nullptr;
    nation.callsigns = nullptr;
    nation.callsignSetCount = 0;
    char text[260];
    ini.iniGetString(section, "Alignment", "", text, sizeof text);
    ObjInterface* obj = moduleObjectManager();
    // The object manager turns the text into status flags. Without a manager the alignment is 0.
    nation.alignment = obj != nullptr ? static_cast<int32_t>(obj->objGetStatusFlags(text)) : 0;
    char key[64];
    for (int32_t role = 0; role < kNationFormationCount; ++role) {
        // Role 0 gives the key "Formation.Fighter". The text buffer is reused for each value, so
        // it must be looked up before the next read.
        std::snprintf(key, sizeof key, "%s.%s", "Formation", kFormationRoles[role]);
        ini.iniGetString(section, key, "", text, sizeof text);
        nation.formations[role] = formations != nullptr ? formations->formationListFindIndex(text) : -1;
    }
    nation.pilotTrainingStandard = static_cast<int16_t>(iniGetSkill(&ini, section, "PilotTrainingStandard"));
    nation.genderRatio = static_cast<int16_t>(ini.iniGetInt(section, "GenderRatio", 0));
    // The medals file name is used as written; no terrain folder is joined to it, unlike the path
    // of the nations file itself.
    ini.iniGetString(section, "Medals", "", text, sizeof text);
    readMedals(nation, text);
}

void nationFree(NationRecord& nation) {
    // The texts of each medal go first, because their pointers live in the block freed after the
    // loop.
    for (int32_t i = 0; i < nation.medalCount; ++i) {
        MedalRecord& medal = nation.medals[i];
        strFree(&medal.name);
        strFree(&medal.displayName);
        strFree(&medal.citation);
        strFree(&medal.awardImage);
    }
    modFree(nation.medals);
    nation.medals = nullptr;
    nation.medalCount = 0;
    // Every char* text of NationRecord has to be listed here; a new field left out would leak with
    // each reload.
    char** texts[] = {&nation.name,
                      &nation.displayName,
                      &nation.pilotNameList,
                      &nation.rankList,
                      &nation.callsignList,
                      &nation.campaignStartMusic,
                      &nation.campaignWinMusic,
                      &nation.campaignLoseMusic,
                      &nation.debriefSuccessMusic,
                      &nation.debriefFailMusic,
                      &nation.debriefKilledMusic,
                      &nation.speechFile,
                      &nation.speechTextFile,
                      &nation.medalTextFile};
    for (char** text : texts) strFree(text);
    listFileDestroy(&nation.pilotNames);
    listFileDestroy(&nation.ranks);
    listFileDestroy(&nation.callsigns);
    nation.callsignSetCount = 0;
}

// The numbering at the end has to follow readNations, which stores NationID. nationListGetById
// depends on it to reach id 3 as record 2 without a search.
void NationList::readNationList(const char* fileName, FormationList* formations) {
    nationListFree();
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    genericNationName = ini.iniGetStringDup("NationData", "GenericNationName");
    readNations(nations, ini, formations);
    // In the game's list a nation is known by its place: NationID does not count there.
    for (int32_t i = 0; i < nations.count(); ++i) nations.record(i)->id = i + 1;
}

void NationList::readTheaterData(TerInterface* terrain, FormationList* formations) {
    theaterDataFree();
    TerrainEntry* entry = nullptr;
    if (terrain != nullptr) terrain->terGetCurrentTerrain(&entry);
    if (entry == nullptr) {
        dbgPrint("...no current terrain: no theatre nations read");
        return;
    }
    char path[260];
    pathJoin(entry->folder, entry->NationsFile, path, sizeof path);
    IniFile ini(path, 0, 0, kIniReadReserve);
    readNations(theatreNations, ini, formations);
    theatreName = ini.iniGetStringDup("Theater", "TheaterName");
    const int32_t count = ini.iniCountKeys("Theater", "Location%03d");
    if (count < 1) return;
    char key[32];
    for (int32_t i = 1; i <= count; ++i) {
        std::snprintf(key, sizeof key, "Location%03d", i);
        char* name = ini.iniGetStringDup("Theater", key);
        // An empty value is pushed as null, so Location003 still lands at index 2. When the push
        // fails the array has not taken the text, so it is freed here, and stopping keeps later
        // names from sliding to a wrong index.
        if (!locations.arrPush(name)) {
            strFree(&name);
            break;
        }
    }
}

void NationList::nationListFree() {
    freeNations(nations);
    strFree(&genericNationName);
}

// The location array holds untyped pointers, so its strings are freed one by one before it is
// cleared.
void NationList::theaterDataFree() {
    freeNations(theatreNations);
    strFree(&theatreName);
    for (int32_t i = 0; i < locations.count(); ++i) {
        char* name = static_cast<char*>(locations.item(i));
        strFree(&name);
    }
    locations.arrClear();
}

int32_t NationList::nationListFindId(const char* name) {
    if (const NationRecord* n = findByName(nations, name)) return n->id;
    if (const NationRecord* n = findByName(theatreNations, name)) return n->id;
    return -1;
}

// A result does not prove a match, since an unknown name gives the first nation. A caller that
// must know asks nationListFindId and tests for -1.
NationRecord* NationList::nationListFind(const char* name) {
    if (NationRecord* n = findByName(nations, name)) return n;
    if (NationRecord* n = findByName(theatreNations, name)) return n;
    return nations.begin();
}

// With 5 nations in the game's list, id 3 is record 2 and id 9 is searched among the theatre
// nations by NationID. The game's list wins for ids 1 to 5.
NationRecord* NationList::nationListGetById(int32_t id) {
    if (id >= 1 && id <= nations.count()) return nations.record(id - 1);
    return theatreNations.findIf<int32_t>(
        [](const NationRecord& n, const int32_t& key) { return n.id == key; }, id);
}

void NationList::nationListGetName(int32_t id, char* buffer, int32_t size) {
    const NationRecord* n = nationListGetById(id);
    strCopy(buffer, n != nullptr ? n->name : "", size);
}

// The text belongs to the record, so the pointer ends with the next free or reload of its list.
const char* NationList::nationListGetDisplayName(int32_t id) {
    const NationRecord* n = nationListGetById(id);
    return n != nullptr ? n->displayName : nullptr;
}

int32_t NationList::nationListGetPlayerFlyable(int32_t id) {
    const NationRecord* n = nationListGetById(id);
    return n != nullptr ? n->playerFlyable : 0;
}

int32_t NationList::nationListGetMercenary(int32_t id) {
    const NationRecord* n = nationListGetById(id);
    return n != nullptr ? n->mercenary : 0;
}

int NationList::nationListIsGenericName(const char* name) const {
    return strEqual(name, genericNationName, 0) ? 1 : 0;
}

void NationList::nationListGetTheaterName(char* buffer, int32_t size) const {
    strCopy(buffer, theatreName, size);
}

// The index counts from 0: location 0 is the value of Location001.
void NationList::nationListGetLocationName(int32_t location, char* buffer, int32_t size) const {
    strCopy(buffer, static_cast<const char*>(locations.item(location)), size);
}

// Compares the NationID from the theatre's file, as those records are not renumbered. Without a
// match the current index stays where it was.
int NationList::nationListSelectTheaterNation(int32_t id) {
    for (int32_t i = 0; i < theatreNations.count(); ++i) {
        if (theatreNations.record(i)->id == id) {
            theatreNations.setCurrentIndex(i);
            return 1;
        }
    }
    return 0;
}
