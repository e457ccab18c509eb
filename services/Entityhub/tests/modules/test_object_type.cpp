// A small object-type module, built several times under different names: its type object notes every
// call in the test's recorder, creates plain objects and, when built with TEST_TYPE_LIST, hands out a
// type list. TEST_TYPE_NO_INIT and TEST_TYPE_NO_EXIT leave out one of the two exports.
#include <cstdio>

#include "services/Entityhub/tests/modules/test_object_type_api.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"

namespace {

TypeRecorder* g_recorder = nullptr;

void note(const char* event) {
    if (g_recorder) g_recorder->recNote(TEST_TYPE_NAME, event);
}

void noteHandle(const char* what, ObjectHandle handle) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %08X", what, static_cast<unsigned>(handle));
    note(text);
}

class TestObject final : public GameObject {
public:
    int getInterface(int32_t kind, void** out) override {
        *out = kind == kInterfaceGameObject ? static_cast<GameObject*>(this) : nullptr;
        return *out != nullptr ? 1 : 0;
    }
    void setObjectID(ObjectHandle handle) override {
        id_ = handle;
        noteHandle("id", handle);
    }
    ObjectHandle getObjectID() override { return id_; }
    void initObject(const ObjectCreateParams* params) override { onInit(params); }
    void destroyObject() override {
        noteHandle("destroy", id_);
        onRelease();
        delete this;
    }
    int isActive() override { return active_; }
    void setActive(int active) override { active_ = active; }
    ObjectFlags getObjectFlags() override { return flags_; }
    void setObjectFlags(ObjectFlags flags) override { flags_ = flags; }
    void update(float) override {}
    void render(float) override {}
    void renderSecond() override {}
    int isRemovable() override { return active_ == 0 ? 1 : 0; }
    int setRemoved(int removed) override { return active_ = removed == 0 ? 1 : 0; }
    void onInit(const ObjectCreateParams*) override {}
    void onRelease() override {}

private:
    int active_ = 0;
    ObjectHandle id_ = kNoObject;
    ObjectFlags flags_ = 0;
};

// A list of one type.
class TestTypeList final : public ObjectTypeList {
public:
    int32_t getTypeCount() override { return 1; }
    const char* getTypeFullName(int32_t index) override { return index == 0 ? "Test aircraft" : nullptr; }
    const char* getTypeName(int32_t index) override { return index == 0 ? "Testplane" : nullptr; }
    int32_t findType(const char*) override { return 0; }
    int getType(int32_t, AircraftTypeRecord** out) override {
        *out = nullptr;
        return 0;
    }
    int findTypeRecord(const char*, AircraftTypeRecord**) override { return 0; }
    const char* getDataFileName() override { return "Testtype.ini"; }
    int reloadTypeData(int32_t, const char*) override { return 0; }
    int getTypeValue(int32_t) override { return 0; }
    uint32_t hasRole(int32_t, int32_t, int) override { return 0; }
    int checkTypeValue(int32_t, const int32_t*) override { return 0; }
    const char* getTypePathA(int32_t) override { return nullptr; }
    const char* getTypePathB(int32_t) override { return nullptr; }
    const char* getTypePathC(int32_t) override { return nullptr; }
    int32_t markTypeUsed(int32_t index) override { return index; }
    void loadTypes() override {}
    int loadType(ObjectCreateParams*) override { return 0; }
};

TestTypeList g_list;

class TestType final : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    int load() override {
        note("load");
        return 1;
    }
    int unload() override {
        note("unload");
        return 1;
    }
    void* getTypeList(void* value) override {
        note("list");
#ifdef TEST_TYPE_LIST
        *static_cast<ObjectTypeList**>(value) = &g_list;
#endif
        return value;
    }
    GameObject* createObject(const void*) override {
        note("create");
        return new TestObject;
    }
    int deleteObject(GameObject** object) override {
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {}
    void postRender() override {}
    void postRenderSecond() override {}
};

TestType g_type;

}  // namespace

#if defined(TEST_TYPE_NO_EXIT)
// Nothing would release what the entry glue acquires: this one only notes its start.
AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    imGet(im, "REC", &g_recorder);
    note("init");
    imRelease(im, "REC", &g_recorder);
    *typeObject = &g_type;
}
#elif !defined(TEST_TYPE_NO_INIT)
AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(TEST_TYPE_TAG, im);
    imGet(moduleGlobals().im, "REC", &g_recorder);
    note("init");
    *typeObject = &g_type;
}
#endif

#ifndef TEST_TYPE_NO_EXIT
AIRHOST_EXPORT int ExitObjectDLL() {
    note("exit");
    imRelease(moduleGlobals().im, "REC", &g_recorder);
    return modExitGlue(TEST_TYPE_TAG);
}
#endif
