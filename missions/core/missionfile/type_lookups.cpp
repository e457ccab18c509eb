/*
 * Answers questions about aircraft, weapon and ground types, partly through the shared function
 * pointers in g_lookups. A bound pointer is called with its own context; without one, aircraft
 * facts come from the type's record and ground names from the module's list, while weapon names
 * give -1.
 */
#include "missions/core/missionfile/type_lookups.h"

#include <cstring>

#include "missions/core/aircraft_type_facts.h"
#include "missions/core/module_values.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/weapon_types.h"
#include "support/strings.h"

namespace {

MissionTypeLookups g_lookups;

}  // namespace

MissionTypeLookups& missionTypeLookups() { return g_lookups; }

int32_t aircraftTypeFind(const char* name) {
    ObjectTypeList* list = missionModule().aircraftTypes;
    if (list == nullptr || strIsEmpty(name)) return -1;
    return list->findType(name);
}

int aircraftTypeFacts(int32_t type, AircraftTypeFacts* out) {
    std::memset(out, 0, sizeof *out);
    if (type < 0) return 0;
    const int found = g_lookups.aircraftFacts != nullptr
                          ? g_lookups.aircraftFacts(g_lookups.aircraftContext, type, out)
                          : aircraftTypeFactsFromRecord(nullptr, type, out);
    if (!found) {
        // Cleared again, since a look-up may have filled part of the block before it failed.
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    // A look-up may fill the whole array, so the last character is forced to zero to keep the name
    // a terminated string.
    out->nationName[sizeof out->nationName - 1] = 0;
    return 1;
}

bool weaponTypeListAvailable() { return g_lookups.weaponFind != nullptr; }

bool weaponTypeListHoldsWeapons() {
    void* list = missionModule().missileTypes;
    // The cast below is valid only when the bound context is the module's own list; otherwise the
    // list is not asked and the answer is true.
    if (list == nullptr || g_lookups.weaponContext != list) return true;
    return static_cast<WeaponTypeList*>(list)->count() > 0;
}

int32_t weaponTypeFind(const char* name) {
    if (g_lookups.weaponFind == nullptr || strIsEmpty(name)) return -1;
    return g_lookups.weaponFind(g_lookups.weaponContext, name);
}

int32_t groundTypeFind(const char* name) {
    if (strIsEmpty(name)) return -1;
    if (g_lookups.groundFind != nullptr) return g_lookups.groundFind(g_lookups.groundContext, name);
    // Unbound: the ground type list the module holds (the static ground type's).
    GroundTypeList* list = missionModule().groundTypes;
    return list != nullptr ? list->findType(name) : -1;
}
