// OBJ: the object manager (module Entityhub). It reads the object list (status flag names, object-type
// modules, object groups), loads the object-type modules as plug-ins, sets up and releases the types
// and the static groups per flight, and keeps every object of a flight in its group: creation,
// destruction, look-up by handle, searches, the player object and its controls, and the per-frame
// update, render and removal loops.
//
// Names of types (the module names as the object list writes them) and of groups are compared
// without regard to case.
#pragma once

#include <cstdint>

#include "support/interfaces/game_object.h"
#include "support/interfaces/im.h"
#include "support/interfaces/object_handle.h"

// Operations in slot order. The object-type modules hand the object manager one of these through
// InitObjectDLL; the module owns it.
class ObjectType {
public:
    // Makes this the module's current type object; the reader's result.
    virtual int attach() = 0;
    virtual void detach() = 0;
    // Per flight, in type order, with the working folder set to the object-module folder: acquire
    // what the type needs and read its data. The result is not used.
    virtual int load() = 0;
    // Per flight, after every object of every group was destroyed.
    virtual int unload() = 0;
    // A type with a list interface stores its address through value (the address of a pointer);
    // others do nothing.
    virtual void* getTypeList(void* value) = 0;
    // A new object: initialised from the record when there is one; with null (pre-creation of a
    // static group) an inactive object that is not initialised.
    virtual GameObject* createObject(const void* params) = 0;
    // Destroys the object and clears the caller's pointer.
    virtual int deleteObject(GameObject** object) = 0;
    virtual void preRender() = 0;
    virtual void postRender() = 0;
    virtual void postRenderSecond() = 0;

protected:
    ~ObjectType() = default;
};

// The exports of an object-type module (extern "C" InitObjectDLL and ExitObjectDLL): the entry
// set-up with the module's own owner tag, storing its type object through the second argument; and
// the release of what that set-up acquired.
using InitObjectDllFunction = void (*)(ImInterface* im, ObjectType** typeObject);
using ExitObjectDllFunction = int (*)();

// A candidate filter of objFindObject: non-zero accepts. The user value is pointer-sized: callers
// hand in the address of a record of their own.
using ObjectQueryFilter = int (*)(GameObject* object, intptr_t userValue);

// Kinds of ObjectQuery.
enum ObjectQueryKind : int32_t {
    kQueryNextMatch = 0,
    kQueryNearest = 1,
    kQueryBestDirection = 2,
};

// The search record of objFindObject.
struct ObjectQuery {
    int32_t kind;
    int32_t group;
    ObjectFlags statusMask;  // a candidate has every bit of it
    double maxDistance;      // above 0 limits the distance from the position
    float minDot;            // best direction only
    double position[3];
    float direction[3];        // best direction only; a unit vector
    ObjectQueryFilter filter;  // null accepts every candidate
    intptr_t userValue;
};

class ObjInterface {
public:
    // 0-9: the object list, types, groups and status flags.
    // 1 when the file was found and read (whatever became of single modules), 0 when not found.
    virtual int objLoadObjectList(const char* iniName) = 0;
    virtual void objUnloadAll() = 0;
    // An empty path sets ".\".
    virtual void objSetObjectDLLDirectory(const char* path) = 0;
    virtual void objInitObjectTypes() = 0;
    virtual void objReleaseObjectTypes() = 0;
    // Group number or -1.
    virtual int32_t objFindObjectGroup(const char* name) = 0;
    // Type index or -1.
    virtual int32_t objFindObjectType(const char* name) = 0;
    // Calls the type's getTypeList(value): 1 when the type exists, else 0.
    virtual int objTypeCommand(int32_t type, void* value) = 0;
    // The new flag's bit, 0 when 32 are registered.
    virtual ObjectFlags objRegisterStatusFlag(const char* name) = 0;
    // The union of the bits of names joined by "+" (the text is not changed).
    virtual ObjectFlags objGetStatusFlags(const char* names) = 0;

    // 10-29: objects. The creation record is an ObjectCreateParams, or the type's own record.
    virtual ObjectHandle objCreateObject(int32_t type, int32_t group, const void* params) = 0;
    virtual ObjectHandle objCreateObjectDefaultGroup(int32_t type, const void* params) = 0;
    virtual void objDestroyObject(ObjectHandle handle) = 0;
    virtual GameObject* objGetObject(ObjectHandle handle) = 0;
    // *out null first, then the object's getInterface(kind, out).
    virtual void objGetObjectInterface(ObjectHandle handle, int32_t kind, void** out) = 0;
    virtual ObjectHandle objFindObject(ObjectHandle start, int32_t step, const ObjectQuery* query) = 0;
    virtual ObjectHandle objGetPlayerObject() = 0;
    virtual int objSetPlayerObject(ObjectHandle handle) = 0;
    // Control id or -1.
    virtual int32_t objBindControl(const char* controlName) = 0;
    virtual int32_t objFindControl(const char* controlName) = 0;
    virtual void objSendPlayerControl(int32_t control, int32_t value) = 0;
    virtual void objEnablePlayerControl(int flag) = 0;
    virtual int objIsPlayerControlEnabled() = 0;
    virtual void objSetGroupUpdate(int32_t group, int flag) = 0;
    virtual void objSetGroupRender(int32_t group, int flag) = 0;
    virtual void objUpdateObjects(float dt) = 0;
    virtual void objRenderObjects(float time) = 0;
    virtual void objPostRenderObjects() = 0;
    virtual void objRemoveDeadObjects() = 0;
    // The removal count of the last objRemoveDeadObjects.
    virtual int32_t objGetStateValue() = 0;

protected:
    ~ObjInterface() = default;
};

// The type list that the object type of that name hands out (objTypeCommand), as the list's own
// interface; null when no such type is loaded or it hands out none.
template <typename T>
T* objTypeList(ObjInterface* obj, const char* typeName) {
    T* list = nullptr;
    const int32_t type = obj != nullptr ? obj->objFindObjectType(typeName) : -1;
    if (type < 0 || !obj->objTypeCommand(type, &list)) return nullptr;
    return list;
}
