// A double of the object manager OBJ for the tests of object code: objects a test adds under their
// handles (objGetObject, objGetObjectInterface), status flags by name (each new name gets the next
// bit; "A+B" gives the union), groups and types by name from tables a test fills, creations handed
// to a hook a test sets, the player object and the calls written down. No object types are loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/interfaces/obj.h"

namespace testkit {

class FakeObj final : public ObjInterface {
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
    ObjectHandle objGetPlayerObject() override;
    int objSetPlayerObject(ObjectHandle handle) override;
    int32_t objBindControl(const char* controlName) override;
    int32_t objFindControl(const char* controlName) override;
    void objSendPlayerControl(int32_t control, int32_t value) override;
    void objEnablePlayerControl(int flag) override;
    int objIsPlayerControlEnabled() override;
    void objSetGroupUpdate(int32_t group, int flag) override;
    void objSetGroupRender(int32_t group, int flag) override;
    void objUpdateObjects(float dt) override;
    void objRenderObjects(float time) override;
    void objPostRenderObjects() override;
    void objRemoveDeadObjects() override;
    int32_t objGetStateValue() override;

    // Puts the object under the handle (also setObjectID); null takes it out.
    void add(ObjectHandle handle, GameObject* object);
    int countOf(const std::string& operation) const;

    // Creation hook: (type, group, record) -> handle, or -1 for a refusal (the default).
    std::function<ObjectHandle(int32_t, int32_t, const void*)> onCreate;
    std::map<ObjectHandle, GameObject*> objects;
    std::map<std::string, ObjectFlags> statusFlags;  // registered names and their bits
    std::map<std::string, int32_t> groups;           // objFindObjectGroup answers; -1 otherwise
    std::map<std::string, int32_t> types;            // objFindObjectType answers; -1 otherwise
    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    ObjectHandle playerObject = kNoObject;
    // The per-frame loops (objUpdateObjects and the render and removal loops) and the player
    // control switch are written down only when set.
    bool recordLoops = false;
    std::vector<float> updates;  // the time of every objUpdateObjects, in order
    int playerControl = 1;       // the last objEnablePlayerControl

private:
    void note(const std::string& call) {
        if (journal != nullptr) journal->push_back(call);
        calls.push_back(call);
    }
};

}  // namespace testkit
