// Cannonround: the object-type module of spent shells (owner tag SHLL). Its type reads
// "Cannonround.ini" at each flight's load, keeps one batched tube mesh for every shell and draws it
// once a frame.
#include "objects/Cannonround/shell.h"
#include "objects/module_state.h"
#include "objects/object_type_base.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kTag = "SHLL";

class ShellType final : public ObjectTypeBase {
public:
    int load() override {
        objectModuleLoad();
        ObjectModuleState& s = objectModuleState();
        shellReadSettings(s.gfx);
        shellSettings().gravity = s.gravityVector;
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        shellSettings().mesh.release(objectModuleState().gfx);
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    // A shell without a creation record stays inactive (the object list removes it).
    GameObject* createObject(const void* params) override {
        auto* shell = new Shell(this);
        if (params != nullptr) shell->initObject(static_cast<const ObjectCreateParams*>(params));
        return shell;
    }
    void preRender() override {
        objectModulePreRender();
        shellSettings().mesh.clear();
    }
    void postRender() override { shellSettings().mesh.draw(); }

private:
    bool loaded_ = false;
};

ShellType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Cannonround DLL Initialized...");
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    dbgPrint("Cannonround DLL Deinitialized...");
    return modExitGlue(kTag);
}
