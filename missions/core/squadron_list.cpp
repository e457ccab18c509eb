/*
 * Builds a list of heap-allocated entries from an ini file and answers lookups by position or
 * name. The lookups translate between the list's index from 0 and the callers' numbers from 1. The
 * pointers they return belong to the entries, so they must not be used after freeSquadronList.
 */
#include "missions/core/squadron_list.h"

#include <cstdio>

#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"

int32_t readSquadronList(List& list, MmgInterface* mmg) {
    if (mmg == nullptr) return 0;
    char folder[260] = {};
    mmg->mmgGetPilotDirectory(folder, sizeof folder);
    // The ini name below is relative, so the pilot folder is made current first. Both breaks in
    // the loop still reach dirPop, which restores the old folder.
    dirPush();
    pathChangeDirectory(folder);
    int32_t added = 0;
    {
        IniFile ini("SquadronList.ini", 0, 0, kIniReadReserve);
        const int32_t count = ini.iniCountSections("Squadron%03d");
        char section[32];
        for (int32_t n = 1; n <= count; ++n) {
            auto* entry = static_cast<SquadronListEntry*>(modAlloc(sizeof(SquadronListEntry)));
            if (entry == nullptr) break;
            std::snprintf(section, sizeof section, "Squadron%03d", n);
            entry->name = ini.iniGetStringDup(section, "Name");
            entry->displayName = ini.iniGetStringDup(section, "DisplayName");
            // An entry the list did not take has no other owner, so its texts and memory are
            // released here.
            if (!list.listAppend(entry)) {
                strFree(&entry->name);
                strFree(&entry->displayName);
                modFree(entry);
                break;
            }
            ++added;
        }
    }
    dirPop();
    return added;
}

void freeSquadronList(List& list) {
    for (ListNode* n = list.first(); n != nullptr; n = n->next) {
        auto* entry = static_cast<SquadronListEntry*>(n->data);
        strFree(&entry->name);
        strFree(&entry->displayName);
        modFree(entry);
    }
    list.listClear();
}

SquadronListEntry* squadronListGet(List& list, int32_t number) {
    ListNode* node = list.listSeek(number - 1);
    return node != nullptr ? static_cast<SquadronListEntry*>(node->data) : nullptr;
}

int32_t stringListFindIndex(List& list, const char* name) {
    return list.listFindByName(name) ? list.currentIndex() + 1 : -1;
}

// Null can also mean an entry without a DisplayName.
const char* stringListGetByIndex(List& list, int32_t number) {
    const SquadronListEntry* entry = squadronListGet(list, number);
    return entry != nullptr ? entry->displayName : nullptr;
}
