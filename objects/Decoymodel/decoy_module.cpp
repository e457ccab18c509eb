// Decoymodel: the object-type module of flares and chaff (owner tag CMSR). Its type reads both kind
// records from "Decoymodel.ini" at each flight's load ([FlareData], [ChaffData]) with their meshes
// and effect types.
#include "objects/Decoymodel/countermeasure.h"
#include "objects/module_state.h"
#include "objects/object_type_base.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kTag = "CMSR";

class CountermeasureType final : public ObjectTypeBase {
public:
    int load() override {
        // Comes first because reading the kinds and copying the gravity both draw on the module
        // state.
        objectModuleLoad();
        countermeasureReadKinds();
        countermeasureSettings().gravity = objectModuleState().gravityVector;
        loaded_ = true;
        return 1;
    }
    int unload() override {
        // Unloading twice does nothing the second time, which ExitObjectDLL relies on when the
        // flight has already been unloaded.
        if (!loaded_) return 1;
        // The meshes are released through the module state's graphics interface, so this has to
        // precede objectModuleUnload.
        for (CountermeasureKindRecord& k : countermeasureSettings().kinds)
            k.mesh.release(objectModuleState().gfx);
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    GameObject* createObject(const void* params) override {
        auto* c = new Countermeasure(this);
        // Without parameters the object is returned uninitialised and must be given them before it
        // can fly.
        if (params != nullptr) c->initObject(static_cast<const ObjectCreateParams*>(params));
        return c;
    }
    void preRender() override {
        objectModulePreRender();
        // The meshes belong to the kinds, not to single countermeasures, so they are emptied once
        // per frame and drawn once in postRender.
        for (CountermeasureKindRecord& k : countermeasureSettings().kinds) k.mesh.clear();
    }
    void postRender() override {
        for (CountermeasureKindRecord& k : countermeasureSettings().kinds) k.mesh.draw();
    }

private:
    bool loaded_ = false;
};

CountermeasureType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Decoymodel DLL Initialized...");
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    // Covers a module closed while still loaded; it runs before the glue is taken down.
    g_type.unload();
    dbgPrint("Decoymodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
