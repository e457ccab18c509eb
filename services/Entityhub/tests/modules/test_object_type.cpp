// A small object-type module, built several times under different names, on the object framework's
// root class: its objects move as rigid bodies (pushed forward every step), answer their motion state
// and, unless built with TEST_TYPE_NO_CONTROL, player control. Every call is noted in the test's
// recorder ("REC") when one is registered. Records named "sticky" make objects that never become
// removable, "nomotion" objects without a motion state. TEST_TYPE_LIST hands out a type list;
// TEST_TYPE_NO_INIT and TEST_TYPE_NO_EXIT leave out one of the two exports.
#include <cstdio>

#include "objects/rigid_body.h"
#include "services/Entityhub/tests/modules/test_object_type_api.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/object_parts.h"
#include "support/module_entry.h"
#include "support/strings.h"

namespace {

// Supplies a plug-in that the object manager can load and that reports what is asked of it.
// InitObjectDLL hands out the one TestType, whose createObject makes TestObjects; both pass their
// events through note to the recorder held here. The recorder is taken at init and given back at
// exit, or straight after the init note in the build without an exit function. While it is null
// the events are dropped and the objects work as usual.
TypeRecorder* g_recorder = nullptr;

// The build's own name goes with each event, so modules made from the same source can be told
// apart in one common event list.
void note(const char* event) {
    if (g_recorder) g_recorder->recNote(TEST_TYPE_NAME, event);
}

// Writes the handle as eight hex digits, so the second slot of group 1 reads "update 01000001" and
// a handle of -1 reads "init FFFFFFFF". The tests compare these texts literally, so the format
// must not change.
void noteHandle(const char* what, ObjectHandle handle) {
    if (g_recorder == nullptr) return;
    char text[64];
    std::snprintf(text, sizeof text, "%s %08X", what, static_cast<unsigned>(handle));
    note(text);
}

// Declared ahead because TestObject answers with the type object, while TestType, defined further
// down, creates TestObjects.
ObjectType* typeObject();

class TestObject final : public GameObject, public MotionState, public PlayerControlPart {
public:
    // Each part is cast to its own base class before it is stored as a void pointer, since the
    // bases lie at different addresses inside the object. The caller must cast back to exactly
    // that class. Kinds not handled here go on to GameObject.
    int getInterface(int32_t kind, void** out) override {
        switch (kind) {
        case kInterfaceObject: *out = this; return 1;
        case kInterfaceObjectType: *out = typeObject(); return 1;
        // A "nomotion" object stores null here, and the return at the end turns that into 0, so
        // callers see both a null part and a failure result.
        case kInterfaceMotionState: *out = motionless_ ? nullptr : static_cast<MotionState*>(this); break;
#ifndef TEST_TYPE_NO_CONTROL
        case kInterfacePlayerControl: *out = static_cast<PlayerControlPart*>(this); break;
#endif
        default: return GameObject::getInterface(kind, out);
        }
        return *out != nullptr ? 1 : 0;
    }
    void setObjectID(ObjectHandle handle) override {
        GameObject::setObjectID(handle);
        noteHandle("id", handle);
    }
    // The force is added before the integration so that it counts in this step. The note comes
    // last, so a recorder callback that reacts to it runs when this object has already moved.
    void update(float dt) override {
        body_.addForce(Vec3{0.0f, 1.0f, 0.0f});
        body_.integrate(dt);
        noteHandle("update", objectId_);
    }
    void render(float) override { noteHandle("render", objectId_); }
    void renderSecond() override { noteHandle("second", objectId_); }
    // Answering 0 keeps a "sticky" object out of the removal passes even after it was destroyed;
    // the others follow the base class rule.
    int isRemovable() override { return sticky_ ? 0 : GameObject::isRemovable(); }
    int setRemoved(int removed) override {
        noteHandle("removed", objectId_);
        return GameObject::setRemoved(removed);
    }
    // Runs again on the same object when a static slot is reused, so the name, both name flags and
    // the body are set anew and do not carry over from the earlier use.
    void onInit(const ObjectCreateParams* params) override {
        strCopy(name_, params->name, sizeof name_);
        sticky_ = strEqual(name_, "sticky", 0) != 0;
        motionless_ = strEqual(name_, "nomotion", 0) != 0;
        // Starting from a fresh body drops the motion of an earlier use before the record's
        // position, heading and speed are put in. The speed goes along y, the same axis that
        // update pushes along.
        body_ = RigidBody();
        body_.position = params->position;
        body_.setAngles(Vec3{0.0f, params->heading, 0.0f});
        body_.setBodyVelocity(Vec3{0.0f, params->speed, 0.0f});
        // Added with OR, so bits the object already has are kept.
        objectFlags_ |= params->flags;
        active_ = 1;
        // In a dynamic group the object has no handle yet at this point and notes FFFFFFFF; in a
        // static group it already has its slot's handle.
        noteHandle("init", objectId_);
    }
    void onRelease() override { noteHandle("destroy", objectId_); }

    // MotionState.
    void getPosition(DVec3* out) override { *out = body_.position; }
    void getVelocity(Vec3* out) override { *out = body_.worldVelocity; }
    void getOrientation(Matrix3* out) override { *out = body_.orientation; }
    void getForwardVector(Vec3* out) override { *out = body_.orientation.forward; }
    void getAngles(Vec3* out) override { *out = body_.angles; }
    void setPosition(const DVec3* position) override { body_.position = *position; }
    void setVelocity(const Vec3* velocity) override { body_.worldVelocity = *velocity; }
    void setOrientationMatrix(const Matrix3* orientation) override {
        body_.setOrientationMatrix(*orientation);
    }
    void setAngles(const Vec3* angles) override { body_.setAngles(*angles); }

    // PlayerControlPart.
    void setPlayerControl(int on) override { noteHandle(on ? "control on" : "control off", objectId_); }
    // Two int32 values need at most 31 characters with the word "control", which fits the 48 bytes
    // here and, with a space and the handle added, the 64 in noteHandle.
    void onControl(int32_t controlId, int32_t value) override {
        char text[48];
        std::snprintf(text, sizeof text, "control %d %d", controlId, value);
        noteHandle(text, objectId_);
    }
    // Only indices 0 to 3 have storage; others read as 0, and setControlValue ignores them.
    float getControlValue(int32_t index) override { return index >= 0 && index < 4 ? values_[index] : 0.0f; }
    void setControlValue(int32_t index, float value) override {
        if (index >= 0 && index < 4) values_[index] = value;
    }

private:
    RigidBody body_;
    char name_[128] = {};
    bool sticky_ = false;
    bool motionless_ = false;
    float values_[4] = {};
};

// A list of one type.
class TestTypeList final : public ObjectTypeList {
public:
    int32_t getTypeCount() override { return 1; }
    const char* getTypeFullName(int32_t index) override { return index == 0 ? "Test aircraft" : nullptr; }
    const char* getTypeName(int32_t index) override { return index == 0 ? "Testplane" : nullptr; }
    int32_t findType(const char*) override { return 0; }
    // There are no type records behind the list, so the caller's pointer is cleared and the result
    // is 0, even for index 0.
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
    // The value is really the address of a caller's ObjectTypeList pointer. It is written only in
    // builds with TEST_TYPE_LIST, so a caller must set its pointer to null beforehand to see
    // whether a list came back. The event is noted in both cases.
    void* getTypeList(void* value) override {
        note("list");
#ifdef TEST_TYPE_LIST
        *static_cast<ObjectTypeList**>(value) = &g_list;
#endif
        return value;
    }
    // The note precedes initObject, which gives the order "create", "init" that the tests expect.
    // Without a record the object is returned uninitialised.
    GameObject* createObject(const void* params) override {
        note("create");
        auto* object = new TestObject;
        if (object != nullptr && params != nullptr)
            object->initObject(static_cast<const ObjectCreateParams*>(params));
        return object;
    }
    // The caller's pointer is cleared so that the object cannot be used through it afterwards.
    int deleteObject(GameObject** object) override {
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    // These three hooks belong to the type, not to an object, so their events carry no handle.
    void preRender() override { note("prerender"); }
    void postRender() override { note("postrender"); }
    void postRenderSecond() override { note("postsecond"); }
};

TestType g_type;

ObjectType* typeObject() { return &g_type; }

}  // namespace

#if defined(TEST_TYPE_NO_EXIT)
// Nothing would release what the entry glue acquires: this one only notes its start.
AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    // Uses the interface passed in, because this variant does not run modInitGlue and so does not
    // rely on moduleGlobals.
    imGet(im, "REC", &g_recorder);
    note("init");
    imRelease(im, "REC", &g_recorder);
    *typeObject = &g_type;
}
#elif !defined(TEST_TYPE_NO_INIT)
// The entry glue has to run first, since the next line reads the interface pointer from
// moduleGlobals.
AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(TEST_TYPE_TAG, im);
    imGet(moduleGlobals().im, "REC", &g_recorder);
    note("init");
    *typeObject = &g_type;
}
#endif

#ifndef TEST_TYPE_NO_EXIT
// The exit is noted while the recorder is still held, and the recorder is released before
// modExitGlue ends the module's use of the interface. In a build without InitObjectDLL the
// recorder was not fetched, so the note does nothing and the release is skipped.
AIRHOST_EXPORT int ExitObjectDLL() {
    note("exit");
    if (g_recorder != nullptr) imRelease(moduleGlobals().im, "REC", &g_recorder);
    return modExitGlue(TEST_TYPE_TAG);
}
#endif
