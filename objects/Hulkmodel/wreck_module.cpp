// Hulkmodel: the object-type module of wrecks and craters (owner tag WRCK). Its type reads the
// wreck types of "Hulkmodel.ini" at each flight's load and loads their models.
#include "objects/Hulkmodel/wreck.h"
#include "objects/module_state.h"
#include "objects/object_type_base.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

// Offers the wreck type to the host through two exported functions and one static type object. The
// init call hands that object out; its load fills the shared table of wreck models, createObject
// makes wrecks that choose from it, and unload empties it. The exit call unloads the type before
// it closes the module glue.
constexpr const char* kTag = "WRCK";

class WreckType final : public ObjectTypeBase {
public:
    int load() override {
        objectModuleLoad();
        readWreckTypes(objectModuleState().gfx);
        loaded_ = true;
        return 1;
    }
    int unload() override {
        // The exit call unloads as well, so an unload without a load before it must do nothing.
        if (!loaded_) return 1;
        wreckTypes().models.clear();
        wreckTypes().models.shrink_to_fit();
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    GameObject* createObject(const void* params) override {
        // Returned even without params; the wreck then has no model and draws nothing.
        auto* wreck = new Wreck(this);
        if (params != nullptr) wreck->initObject(static_cast<const ObjectCreateParams*>(params));
        return wreck;
    }
    void preRender() override { objectModulePreRender(); }
    void postRender() override {}

private:
    bool loaded_ = false;
};

WreckType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Hulkmodel DLL Initialized...");
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    dbgPrint("Hulkmodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
