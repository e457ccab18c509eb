#include "testing/fake_obj.h"

#include <algorithm>

#include "support/interfaces/game_object.h"

namespace testkit {

namespace {
std::string text(const char* s) { return s != nullptr ? s : "(null)"; }
}  // namespace

int FakeObj::objLoadObjectList(const char* iniName) {
    note("objLoadObjectList " + text(iniName));
    return 1;
}
void FakeObj::objUnloadAll() { note("objUnloadAll"); }
void FakeObj::objSetObjectDLLDirectory(const char* path) { note("objSetObjectDLLDirectory " + text(path)); }
void FakeObj::objInitObjectTypes() { note("objInitObjectTypes"); }
void FakeObj::objReleaseObjectTypes() { note("objReleaseObjectTypes"); }

int32_t FakeObj::objFindObjectGroup(const char* name) {
    note("objFindObjectGroup " + text(name));
    const auto it = groups.find(text(name));
    return it != groups.end() ? it->second : -1;
}

int32_t FakeObj::objFindObjectType(const char* name) {
    note("objFindObjectType " + text(name));
    const auto it = types.find(text(name));
    return it != types.end() ? it->second : -1;
}

int FakeObj::objTypeCommand(int32_t type, void*) {
    note("objTypeCommand " + std::to_string(type));
    return 0;
}

ObjectFlags FakeObj::objRegisterStatusFlag(const char* name) {
    const std::string key = text(name);
    const auto it = statusFlags.find(key);
    if (it != statusFlags.end()) return it->second;
    if (statusFlags.size() >= 32) return 0;
    const ObjectFlags bit = 1u << statusFlags.size();
    statusFlags[key] = bit;
    return bit;
}

ObjectFlags FakeObj::objGetStatusFlags(const char* names) {
    ObjectFlags bits = 0;
    const std::string all = text(names);
    size_t start = 0;
    while (start <= all.size()) {
        const size_t plus = all.find('+', start);
        const std::string one =
            all.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const auto it = statusFlags.find(one);
        if (it != statusFlags.end()) bits |= it->second;
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return bits;
}

ObjectHandle FakeObj::objCreateObject(int32_t type, int32_t group, const void* params) {
    note("objCreateObject " + std::to_string(type) + " " + std::to_string(group));
    return onCreate ? onCreate(type, group, params) : kNoObject;
}

ObjectHandle FakeObj::objCreateObjectDefaultGroup(int32_t type, const void* params) {
    return objCreateObject(type, -1, params);
}

void FakeObj::objDestroyObject(ObjectHandle handle) {
    note("objDestroyObject " + std::to_string(handle));
    if (GameObject* object = objGetObject(handle)) object->setActive(0);
}

GameObject* FakeObj::objGetObject(ObjectHandle handle) {
    const auto it = objects.find(handle);
    return it != objects.end() ? it->second : nullptr;
}

void FakeObj::objGetObjectInterface(ObjectHandle handle, int32_t kind, void** out) {
    if (out == nullptr) return;
    *out = nullptr;
    if (GameObject* object = objGetObject(handle)) object->getInterface(kind, out);
}

ObjectHandle FakeObj::objFindObject(ObjectHandle, int32_t, const ObjectQuery*) { return kNoObject; }
ObjectHandle FakeObj::objGetPlayerObject() { return playerObject; }

int FakeObj::objSetPlayerObject(ObjectHandle handle) {
    note("objSetPlayerObject " + std::to_string(handle));
    playerObject = handle;
    return 1;
}

int32_t FakeObj::objBindControl(const char* controlName) {
    const std::string name = controlName != nullptr ? controlName : "";
    note("objBindControl " + name);
    auto it = controls.find(name);
    return it != controls.end() ? it->second : -1;
}
int32_t FakeObj::objFindControl(const char* controlName) {
    const std::string name = controlName != nullptr ? controlName : "";
    note("objFindControl " + name);
    auto it = controls.find(name);
    return it != controls.end() ? it->second : -1;
}
void FakeObj::objSendPlayerControl(int32_t, int32_t) {}
void FakeObj::objEnablePlayerControl(int flag) {
    playerControl = flag;
    if (recordLoops) note("objEnablePlayerControl " + std::to_string(flag));
}
int FakeObj::objIsPlayerControlEnabled() { return 1; }
void FakeObj::objSetGroupUpdate(int32_t, int) {}
void FakeObj::objSetGroupRender(int32_t, int) {}
void FakeObj::objUpdateObjects(float dt) {
    updates.push_back(dt);
    if (recordLoops) note("objUpdateObjects");
}
void FakeObj::objRenderObjects(float) {
    if (recordLoops) note("objRenderObjects");
}
void FakeObj::objPostRenderObjects() {
    if (recordLoops) note("objPostRenderObjects");
}
void FakeObj::objRemoveDeadObjects() {
    if (recordLoops) note("objRemoveDeadObjects");
}
int32_t FakeObj::objGetStateValue() { return 0; }

void FakeObj::add(ObjectHandle handle, GameObject* object) {
    if (object == nullptr) {
        objects.erase(handle);
        return;
    }
    objects[handle] = object;
    object->setObjectID(handle);
}

int FakeObj::countOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c == operation || c.rfind(operation + " ", 0) == 0;
    }));
}

int OrderedObject::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    if (kind == kInterfaceAIOrder && hasOrderPart)
        *out = static_cast<AIOrderPart*>(this);
    else if (kind == kInterfaceMotionState && hasMotionState)
        *out = static_cast<MotionState*>(this);
    else
        return GameObject::getInterface(kind, out);
    return 1;
}

int32_t OrderedObject::executeCommand(int32_t code, int32_t objectId, void* argument) {
    orders.push_back(
        Order{code, objectId, argument != nullptr ? *static_cast<const int32_t*>(argument) : -1});
    const auto it = answers.find(code);
    return it != answers.end() ? it->second : 0;
}

std::vector<int32_t> OrderedObject::orderCodes(const std::vector<int32_t>& quiet) const {
    std::vector<int32_t> codes;
    for (const Order& o : orders)
        if (std::find(quiet.begin(), quiet.end(), o.code) == quiet.end()) codes.push_back(o.code);
    return codes;
}

}  // namespace testkit
