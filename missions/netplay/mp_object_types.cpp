/*
 * Looks up the aircraft, missile and gun type lists through OBJ and makes them reload their data,
 * either from the local files or from a file the host supplied. The routines ending in Of do the
 * work on lists handed to them; the others find the lists first. A missing list or interface is
 * skipped without an error.
 */
#include "missions/netplay/mp_object_types.h"

#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/scoped_interface.h"

MpTypeLists mpFindTypeLists() {
    MpTypeLists lists;
    ScopedInterface<ObjInterface> obj("OBJ");
    if (!obj) return lists;
    lists.aircraft = objTypeList<ObjectTypeList>(obj.get(), "Planemodel");
    lists.missiles = objTypeList<WeaponTypeList>(obj.get(), "Rocketmodel");
    lists.guns = objTypeList<GunTypeList>(obj.get(), "Roundmodel");
    return lists;
}

void mpResetObjectTypesOf(const MpTypeLists& lists) {
    // The cache must be switched off before the reloads, or they could pick up the host's files
    // again.
    if (FmgInterface* fmg = moduleGlobals().fmg) fmg->fmgEnableCache(0);
    // Index -1 with no path stands for all aircraft types.
    if (lists.aircraft != nullptr) lists.aircraft->reloadTypeData(-1, nullptr);
    if (lists.missiles != nullptr) lists.missiles->reload();
    if (lists.guns != nullptr) lists.guns->reload();
}

void mpResetObjectTypes() { mpResetObjectTypesOf(mpFindTypeLists()); }

void mpCheckAircraftTypeFilesOf(ObjectTypeList* aircraft, int32_t typeIndex) {
    AircraftTypeRecord* record = nullptr;
    if (aircraft == nullptr || !aircraft->getType(typeIndex, &record) || record == nullptr) return;
    ScopedInterface<NetInterface> net("NET");
    if (!net) return;
    char path[260];
    int inCache = 0;
    // The conditions run in order: a file name, a path that fits, a successful sync, and a file
    // that lies in the cache. Only then is the type read again, from that path; otherwise the
    // loaded data stays.
    if (record->dataFile[0] != 0 && pathJoin(record->folder, record->dataFile, path, sizeof path)[0] != 0 &&
        net->netSyncFileFromHost(path, &inCache) == 1 && inCache != 0)
        aircraft->reloadTypeData(typeIndex, path);
    // The loadout file is only synced; nothing is reloaded for it here.
    if (record->loadoutFile[0] != 0 &&
        pathJoin(record->folder, record->loadoutFile, path, sizeof path)[0] != 0)
        net->netSyncFileFromHost(path, &inCache);
}

void mpCheckAircraftTypeFiles(int32_t typeIndex) {
    mpCheckAircraftTypeFilesOf(mpFindTypeLists().aircraft, typeIndex);
}
