// The object manager's service object, registered as OBJ: the object list (status flags, object-type
// modules, object groups), the per-flight set-up and release of the types and static groups, and
// the objects of a flight in the slots of their groups.
#pragma once

#include <cstdint>

#include "services/Entityhub/group_slots.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/record_array.h"
#include "support/reentrant_lock.h"

class IniFile;

// One Object%03d section with a module name. The index of an entry is the type index.
struct ObjectTypeEntry {
    ObjectType* type;  // written by the module's InitObjectDLL; null without one
    void* module;      // the loaded library, null when it could not be loaded
    char* name;        // the ObjectDLLName as written (the type's name); null once loading failed
};

// One ObjectGroup%03d section; its number is the section number - 1.
struct ObjectGroup {
    char* name;  // null when GroupName is empty or missing
    int32_t isStatic;
    int32_t staticType;  // the type whose objects fill a static group; -1 otherwise
    int32_t size;
    int32_t searchable;  // kept with the group; nothing here consults it
    ObjectFlags flags;   // OR-ed into every object placed in the group
    int32_t updateFlag;
    int32_t renderFlag;
    int32_t nextFree;  // no free slot of a static group lies below it
    GroupSlots slots;
};

struct StatusFlag {
    ObjectFlags bit;
    char* name;
};

inline constexpr int kMaxStatusFlags = 32;
inline constexpr int kObjectPathSize = 260;

class ObjectService final : public ObjInterface {
public:
    int objLoadObjectList(const char* iniName) override;
    void objUnloadAll() override;
    void objSetObjectDLLDirectory(const char* path) override;
    void objInitObjectTypes() override;
    void objReleaseObjectTypes() override;
    int32_t objFindObjectGroup(const char* name) override;
    int32_t objFindObjectType(const char* name) override;
    int objTypeCommand(int32_t type, void* value) override;
    ObjectFlags objRegisterStatusFlag(const char* name) override;
    ObjectFlags objGetStatusFlags(const char* names) override;

    ObjectHandle objCreateObject(int32_t type, int32_t group, const void* params) override;
    ObjectHandle objCreateObjectDefaultGroup(int32_t type, const void* params) override;
    void objDestroyObject(ObjectHandle handle) override;
    GameObject* objGetObject(ObjectHandle handle) override;
    void objGetObjectInterface(ObjectHandle handle, int32_t kind, void** out) override;
    ObjectHandle objFindObject(ObjectHandle start, int32_t step, const ObjectQuery* query) override;
    ObjectHandle objGetPlayerObject() override { return playerObject; }
    int objSetPlayerObject(ObjectHandle handle) override;
    int32_t objBindControl(const char* controlName) override;
    int32_t objFindControl(const char* controlName) override;
    void objSendPlayerControl(int32_t control, int32_t value) override;
    void objEnablePlayerControl(int flag) override { playerControlEnabled = flag; }
    int objIsPlayerControlEnabled() override { return playerControlEnabled; }
    void objSetGroupUpdate(int32_t group, int flag) override;
    void objSetGroupRender(int32_t group, int flag) override;
    void objUpdateObjects(float dt) override;
    void objRenderObjects(float time) override;
    void objPostRenderObjects() override;
    void objRemoveDeadObjects() override;
    int32_t objGetStateValue() override { return removalCount; }

    // Module start: lock, folder ".\", control enabled, no player, room for 32 status flags.
    void start();
    // Module exit: the groups and type modules go, then the status flags.
    void stop();

    RecordArray<ObjectTypeEntry> types;
    RecordArray<ObjectGroup> groups;
    RecordArray<StatusFlag> statusFlags;
    char objectFolder[kObjectPathSize] = {};
    int32_t playerControlEnabled = 1;
    ObjectHandle playerObject = kNoObject;
    int32_t statusFlagCount = 0;
    PlayerControlPart* playerControl = nullptr;
    int32_t removalCount = 0;
    // The number of the update pass under way (counted from 1), 0 between the passes, and of the
    // last pass begun.
    uint32_t updatePass = 0;
    uint32_t lastUpdatePass = 0;
    ReentrantLock lock;

private:
    // The list reader's steps.
    void readStatusFlags(IniFile& ini);
    void readTypes(IniFile& ini);
    void readGroups(IniFile& ini);
    void loadTypeModules(const char* base);
    // Destroys every object of every group and frees the groups' slots (names and settings stay).
    void emptyGroups();
    // emptyGroups, then the names and the group list.
    void destroyGroups();
    // ExitObjectDLL of every loaded module, the libraries and names, then the type list.
    void unloadTypeModules();
    // The slot a handle names, null when it names none.
    GroupSlots* slotsOf(ObjectHandle handle, int32_t* index);
    // No player object and no control part (without switching the part off).
    void clearPlayer() {
        playerObject = kNoObject;
        playerControl = nullptr;
    }
    // Destroys the object of a slot that is about to be reused or emptied; the player goes with it.
    void destroySlotObject(GroupSlots& slots, int32_t group, int32_t index);
    // The creation steps of a static and of a dynamic group; the slot index or -1.
    int32_t createInStaticGroup(ObjectGroup& group, int32_t type, const void* params);
    int32_t createInDynamicGroup(ObjectGroup& group, int32_t groupNumber, int32_t type, const void* params);
    // The search kinds of objFindObject over the n slots of a group.
    int32_t findNext(const GroupSlots& slots, int32_t n, ObjectHandle start, int32_t step,
                     const ObjectQuery& q);
    int32_t findNearest(const GroupSlots& slots, int32_t n, const ObjectQuery& q);
    int32_t findBestDirection(const GroupSlots& slots, int32_t n, const ObjectQuery& q);
    // Marks slot i of the group as made now (in the update pass under way, or outside the passes).
    void markMade(GroupSlots& slots, int32_t i) const { slots.madeInPass[i] = updatePass; }
    // Calls visit(object) for every active object of the groups whose flag is set, in group and slot
    // order, leaving out the objects made in the update pass skipPass (0 leaves none out).
    template <typename Visit>
    void forEachActive(int32_t ObjectGroup::*flag, Visit visit, uint32_t skipPass = 0);
};
