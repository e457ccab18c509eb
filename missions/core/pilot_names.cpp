/*
 * Draws names, ranks and callsigns from list files cached on the nation record, and copies the
 * current player's profile into roster form. Each lookup first makes sure its list is loaded, so
 * callers need no setup call. Callsigns have a loader of their own because the number of sets must
 * be taken together with the list. The profile functions share no state with the lists and read
 * the profile anew on each call.
 */
#include "missions/core/pilot_names.h"

#include <cstdio>
#include <cstring>

#include "missions/core/list_file.h"
#include "missions/core/nation_list.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/strings.h"

namespace {

// Loads one of the nation's list files into its reference, from the mission-control folder.
int loadList(ListFile*& list, const char* fileName) {
    if (list != nullptr) return 1;
    // The push and pop bracket the change of directory, so a return added between them would leave
    // the caller in the wrong folder.
    dirPush();
    enterMissionControlDirectory();
    list = listFileLoad(fileName);
    dirPop();
    // A failed load leaves the reference null, so the next request tries the file again.
    return list != nullptr ? 1 : 0;
}

int32_t pickFrom(NationRecord& nation, const char* section, char* buffer, int32_t size) {
    if (!callsignListLoad(nation)) return -1;
    return nation.callsigns->listFileRandomLine(section, buffer, size);
}

int rankLine(NationRecord& nation, const char* section, int32_t rank, char* buffer, int32_t size) {
    if (!nationLoadRankList(nation)) return -1;
    // The result of the line lookup is not passed on: 0 only says that the list is there. A caller
    // that must notice a missing rank has to preset the buffer.
    nation.ranks->listFileGetLine(rank, section, buffer, size);
    return 0;
}

// The index of the first line of the section equal to the name, -1 when none.
int32_t findLine(ListFile& list, const char* section, const char* name) {
    ListSection* s = list.findSection(section);
    if (s == nullptr) return -1;
    int32_t index = 0;
    for (ListNode* n = s->lines.first(); n != nullptr; n = n->next, ++index)
        if (strEqual(static_cast<const char*>(n->data), name, 0)) return index;
    return -1;
}

// The current pilot's profile; 1 when it was read.
int readCurrentProfile(PilotProfile& profile) {
    // Zeroed first so that no field holds stack garbage, whatever the read fills in.
    std::memset(&profile, 0, sizeof profile);
    return pilotLoadCurrent(&profile);
}

void copyText(char* out, const char* text, size_t size) {
    // Clearing the whole field keeps stale bytes out of the space behind a short text; size is
    // that of the destination.
    std::memset(out, 0, size);
    strCopy(out, text, static_cast<int>(size));
}

}  // namespace

int nationLoadPilotNames(NationRecord& nation) { return loadList(nation.pilotNames, nation.pilotNameList); }

int nationLoadRankList(NationRecord& nation) { return loadList(nation.ranks, nation.rankList); }

int callsignListLoad(NationRecord& nation) {
    if (nation.callsigns != nullptr) return 1;
    if (!loadList(nation.callsigns, nation.callsignList)) return 0;
    // Counted once, with the load; a list loaded by another path would leave the count unset and
    // send every set number to the default section.
    nation.callsignSetCount = nation.callsigns->listFileCountSections("CallsignSet%03d");
    return 1;
}

int nationPickPilotName(NationRecord& nation, int female, char* firstName, char* lastName, int32_t size) {
    if (!nationLoadPilotNames(nation)) return -1;
    ListFile& names = *nation.pilotNames;
    names.listFileRandomLine(female ? "FemaleFirstNames" : "MaleFirstNames", firstName, size);
    char drawn[260];
    char kept[260] = "";
    for (int draw = 0; draw < kMaxLastNameDraws; ++draw) {
        drawn[0] = 0;
        if (names.listFileRandomLine("LastNames", drawn, sizeof drawn) < 0) break;
        // Kept before the test, so a rejected name is still there if the draws run out. With the
        // first name "Leslie", a drawn "leslie" is rejected and another draw follows, up to 16 in
        // all.
        strCopy(kept, drawn, sizeof kept);
        if (!strEqual(drawn, firstName, 0) && drawn[0] != 0) break;
    }
    // After the last allowed draw the name drawn last stands, even if it equals the first name.
    strCopy(lastName, kept, size);
    return 0;
}

int rankListGetFullName(NationRecord& nation, int32_t rank, char* buffer, int32_t size) {
    return rankLine(nation, "FullName", rank, buffer, size);
}

int rankListGetShortName(NationRecord& nation, int32_t rank, char* buffer, int32_t size) {
    return rankLine(nation, "ShortName", rank, buffer, size);
}

int32_t callsignSetGetName(NationRecord& nation, int32_t set, char* buffer, int32_t size) {
    if (!callsignListLoad(nation)) return -1;
    if (set >= 0 && set < nation.callsignSetCount) {
        char section[32];
        // Set numbers count from 0 and sections from 1: set 0 reads CallsignSet001. With three
        // sets, -1 and 3 both fall through to the default section.
        std::snprintf(section, sizeof section, "CallsignSet%03d", static_cast<int>(set + 1));
        return nation.callsigns->listFileRandomLine(section, buffer, size);
    }
    return nation.callsigns->listFileRandomLine("DefaultCallsign", buffer, size);
}

void callsignFind(NationRecord& nation, const char* name, int32_t* entry, int32_t* set) {
    *entry = 0;
    *set = -1;
    if (!callsignListLoad(nation)) return;
    ListFile& list = *nation.callsigns;
    // The default section is searched first, so a name that also stands in a numbered set is
    // reported with set -1.
    int32_t line = findLine(list, "DefaultCallsign", name);
    if (line >= 0) {
        *entry = line;
        return;
    }
    char section[32];
    for (int32_t s = 1; s <= nation.callsignSetCount; ++s) {
        std::snprintf(section, sizeof section, "CallsignSet%03d", static_cast<int>(s));
        line = findLine(list, section, name);
        if (line >= 0) {
            *entry = line;
            *set = s - 1;
            return;
        }
    }
}

int32_t callsignPickTACC(NationRecord& nation, char* buffer, int32_t size) {
    return pickFrom(nation, "TACCCallsign", buffer, size);
}

int32_t callsignPickFAC(NationRecord& nation, char* buffer, int32_t size) {
    return pickFrom(nation, "FACCallsign", buffer, size);
}

int32_t callsignPickGround(NationRecord& nation, char* buffer, int32_t size) {
    return pickFrom(nation, "GroundCallsign", buffer, size);
}

void pilotGetCurrentRecord(SquadronPilotRecord* out) {
    if (out == nullptr) return;
    // Cleared before the profile is read, so a failed read hands back an all-zero record.
    std::memset(out, 0, sizeof *out);
    PilotProfile profile;
    if (!readCurrentProfile(profile)) return;
    out->rank = profile.rank;
    out->female = 0;
    out->missionsFlown = profile.statistics.flights;
    out->flightHours = profile.statistics.flightHours;
    out->airKills = profile.statistics.airKills;
    out->groundKills = profile.statistics.groundKills;
    out->status = 0;
    copyText(out->nationName, profile.service, sizeof out->nationName);
    copyText(out->lastName, profile.lastName, sizeof out->lastName);
    copyText(out->firstName, profile.firstName, sizeof out->firstName);
}

void pilotGetCurrentName(char* firstName, char* lastName, int32_t* rank, int32_t size) {
    PilotProfile profile;
    // Returning before any write lets the caller preset fallback names. The one size bounds both
    // text buffers, and only rank may be null.
    if (!readCurrentProfile(profile)) return;
    strCopy(firstName, profile.firstName, size);
    strCopy(lastName, profile.lastName, size);
    if (rank != nullptr) *rank = profile.rank;
}
