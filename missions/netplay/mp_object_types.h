// The object types a client takes from a host: the aircraft, missile and gun data files that a
// session's host sends replace the local ones in the cache folder; these routines make sure a type's
// files are the host's, and go back to the local files when the player leaves the session.
#pragma once

#include <cstdint>

class ObjectTypeList;
class WeaponTypeList;
class GunTypeList;

// The type lists of "Planemodel", "Rocketmodel" and "Roundmodel" (null for a type the object list
// lacks).
struct MpTypeLists {
    ObjectTypeList* aircraft = nullptr;
    WeaponTypeList* missiles = nullptr;
    GunTypeList* guns = nullptr;
};
// Through OBJ (acquired and released); all null without it.
MpTypeLists mpFindTypeLists();

// The cache is no longer searched; every aircraft type, the missile list and the gun list are read
// again from the local files.
void mpResetObjectTypes();
void mpResetObjectTypesOf(const MpTypeLists& lists);
// The aircraft type's data file and loadout file made the same as the host's; the type's data read
// again when its data file now comes from the host. Nothing for an index without a record.
void mpCheckAircraftTypeFiles(int32_t typeIndex);
void mpCheckAircraftTypeFilesOf(ObjectTypeList* aircraft, int32_t typeIndex);
