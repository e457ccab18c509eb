// The squadron list: the squadrons of "SquadronList.ini" in the pilot folder (sections
// "Squadron%03d" counted from 1 without a gap), in file order. Aircraft missions name a squadron by
// its position in the list, counted from 1.
#pragma once

#include <cstdint>

#include "support/list.h"

class MmgInterface;

struct SquadronListEntry {
    char* name;  // heap texts, none when empty
    char* displayName;
};

// Appends the squadrons of the pilot folder's list (the mission manager names the folder; the
// working folder is kept); the last one read becomes current. A missing list adds nothing; so does a
// missing mission manager. Returns the number added.
int32_t readSquadronList(List& list, MmgInterface* mmg);
// Frees both texts of every entry and every node.
void freeSquadronList(List& list);
// The entry at a 1-based position; null outside the list.
SquadronListEntry* squadronListGet(List& list, int32_t number);
// The 1-based position of the entry whose Name matches (without regard to case), searching from the
// entry found last to the end and on from the first; -1 for none or an empty name.
int32_t stringListFindIndex(List& list, const char* name);
// The DisplayName at a 1-based position; none out of range.
const char* stringListGetByIndex(List& list, int32_t number);
