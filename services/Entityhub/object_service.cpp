/*
 * Keeps the registries of object types, object groups and status flags, and turns names and
 * handles into their entries. A flight starts with objInitObjectTypes, which loads the types and
 * then fills the static groups from them, and ends with objReleaseObjectTypes, which destroys the
 * objects before it unloads the types. Handle lookups go through slotsOf, under the same reentrant
 * lock that guards the flight's set-up and release.
 */
#include "services/Entityhub/object_service.h"

#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kPartSize = 260;  // one name of a "+" list: at most 259 characters

}  // namespace

void ObjectService::start() {
    lock.init(5);
    strCopy(objectFolder, ".\\", sizeof objectFolder);
    playerControlEnabled = 1;
    playerObject = kNoObject;
    playerControl = nullptr;
    removalCount = 0;
    statusFlagCount = 0;
    statusFlags.blockArrayAlloc(kMaxStatusFlags);
}

// Groups go before the modules because destroyObject runs code of the type libraries. The flag
// names are reached through their records, so they are freed before the array.
void ObjectService::stop() {
    destroyGroups();
    unloadTypeModules();
    for (int i = 0; i < statusFlagCount; ++i) strFree(&statusFlags.record(i)->name);
    statusFlags.blockArrayFree();
    statusFlagCount = 0;
}

void ObjectService::objSetObjectDLLDirectory(const char* path) {
    strCopy(objectFolder, strIsEmpty(path) ? ".\\" : path, sizeof objectFolder);
}

// The search leaves the array's position on the match, which is where currentIndex takes the group
// number from. An empty name gives -1, so unnamed groups can't be found.
int32_t ObjectService::objFindObjectGroup(const char* name) {
    if (strIsEmpty(name)) return -1;
    ObjectGroup* group = groups.findIf<const char*>(
        [](const ObjectGroup& g, const char* const& n) { return strEqual(g.name, n, 0) != 0; }, name);
    return group != nullptr ? groups.currentIndex() : -1;
}

int32_t ObjectService::objFindObjectType(const char* name) {
    for (int32_t i = 0; i < types.count(); ++i)
        if (strEqual(types.record(i)->name, name, 0)) return i;
    return -1;
}

// A result of 1 means only that the type was asked; 0 means that the index names no entry or the
// entry has no type.
int ObjectService::objTypeCommand(int32_t type, void* value) {
    ObjectTypeEntry* entry = types.record(type);
    if (entry == nullptr || entry->type == nullptr) return 0;
    entry->type->getTypeList(value);
    return 1;
}

ObjectFlags ObjectService::objRegisterStatusFlag(const char* name) {
    StatusFlag* flag = statusFlags.record(statusFlagCount);
    if (flag == nullptr || statusFlagCount >= kMaxStatusFlags || name == nullptr) return 0;
    flag->name = strDuplicate(name);
    // The bit follows the order of registration: the first flag gets 1, the second 2, the third 4.
    // A failed registration returns 0 and uses up no bit.
    flag->bit = ObjectFlags{1} << statusFlagCount;
    ++statusFlagCount;
    return flag->bit;
}

// Unknown names add nothing. With AIR registered first and GROUND second, "AIR + GROUND" gives 1 |
// 2 = 3.
ObjectFlags ObjectService::objGetStatusFlags(const char* names) {
    if (strIsEmpty(names)) return 0;
    ObjectFlags result = 0;
    // The caller's text stays as it is: each part is copied out before it is trimmed.
    for (const char* part = names;; ++part) {
        const char* end = part;
        while (*end != 0 && *end != '+') ++end;
        char name[kPartSize];
        // A part of 300 characters is cut to 259, leaving room for the terminator.
        const int length = end - part < kPartSize - 1 ? static_cast<int>(end - part) : kPartSize - 1;
        for (int i = 0; i < length; ++i) name[i] = part[i];
        name[length] = 0;
        strTrim(name);
        for (int i = 0; i < statusFlagCount; ++i) {
            const StatusFlag* flag = statusFlags.record(i);
            if (strEqual(flag->name, name, 0)) result |= flag->bit;
        }
        if (*end == 0) break;
        // Leaves part on the "+", which the loop's increment then skips.
        part = end;
    }
    return result;
}

void ObjectService::objInitObjectTypes() {
    LockScope scope(lock);
    // The folder change lasts only until dirPop, so every path out of the loops below must reach
    // it.
    dirPush();
    if (!strIsEmpty(objectFolder)) pathChangeDirectory(objectFolder);
    for (ObjectTypeEntry* e = types.begin(); e != types.end(); ++e)
        if (e->type != nullptr) e->type->load();
    for (int32_t g = 0; g < groups.count(); ++g) {
        ObjectGroup* group = groups.record(g);
        if (!group->isStatic || group->staticType == -1) continue;
        const ObjectTypeEntry* entry = types.record(group->staticType);
        ObjectType* type = entry != nullptr ? entry->type : nullptr;
        for (int32_t i = 0; i < group->size; ++i) {
            GameObject* object = type != nullptr ? type->createObject(nullptr) : nullptr;
            // The handle is given before the object is placed, so it is right only if the append
            // lands in slot i. That is why a failed creation still appends a null object.
            if (object != nullptr) object->setObjectID(objectHandleMake(g, i));
            if (slotsAppend(group->slots, object, kSlotFree) == 0) {
                dbgPrint("...unable to add object %d to Object Group %s, the group list is full!", i,
                         logText(group->name));
                // The object never got a slot, so emptyGroups would not find it; it is destroyed
                // here.
                if (object != nullptr) object->destroyObject();
                break;
            }
        }
    }
    dirPop();
}

void ObjectService::objReleaseObjectTypes() {
    LockScope scope(lock);
    emptyGroups();
    // In the reverse order of their load: a type may hold what an earlier type set up for the flight
    // (the missiles hold the avionics interface of the module the aircraft type loaded), and gives it
    // back before that type frees it.
    for (int32_t i = types.count() - 1; i >= 0; --i) {
        ObjectTypeEntry* e = types.record(i);
        if (e != nullptr && e->type != nullptr) e->type->unload();
    }
}

void ObjectService::emptyGroups() {
    // Every object goes: the player's control part with them.
    clearPlayer();
    for (ObjectGroup* group = groups.begin(); group != groups.end(); ++group) {
        for (int32_t i = 0; i < group->slots.count; ++i) {
            GameObject* object = group->slots.objects[i];
            // The slot is cleared first, so a lookup of this handle made during destroyObject
            // finds nothing.
            slotsPlace(group->slots, i, nullptr);
            if (object != nullptr) object->destroyObject();
        }
        slotsFree(group->slots);
        group->nextFree = 0;
    }
}

void ObjectService::destroyGroups() {
    emptyGroups();
    for (ObjectGroup* group = groups.begin(); group != groups.end(); ++group) strFree(&group->name);
    groups.blockArrayFree();
}

// Callers hold the lock and may use index only when the result is not null.
GroupSlots* ObjectService::slotsOf(ObjectHandle handle, int32_t* index) {
    if (handle == kNoObject) return nullptr;
    ObjectGroup* group = groups.record(objectHandleGroup(handle));
    if (group == nullptr) return nullptr;
    *index = objectHandleIndex(handle);
    if (*index >= group->slots.count || group->slots.objects[*index] == nullptr) return nullptr;
    return &group->slots;
}

GameObject* ObjectService::objGetObject(ObjectHandle handle) {
    LockScope scope(lock);
    int32_t index = 0;
    GroupSlots* slots = slotsOf(handle, &index);
    return slots != nullptr ? slots->objects[index] : nullptr;
}

void ObjectService::objGetObjectInterface(ObjectHandle handle, int32_t kind, void** out) {
    if (out == nullptr) return;
    *out = nullptr;
    LockScope scope(lock);
    int32_t index = 0;
    GroupSlots* slots = slotsOf(handle, &index);
    if (slots != nullptr) slots->objects[index]->getInterface(kind, out);
}
