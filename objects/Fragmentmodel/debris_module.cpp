// Fragmentmodel: the object-type module of debris pieces and shrapnel (owner tag DBRS). Its type
// reads "Fragmentmodel.ini" at each flight's load: the shrapnel mesh and shape, the type, group and
// record of thrown-off shrapnel, and the ground collision values.
#include "objects/Fragmentmodel/debris_object.h"
#include "objects/module_state.h"
#include "objects/object_type_base.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kTag = "DBRS";

class DebrisType final : public ObjectTypeBase {
public:
    int load() override {
        objectModuleLoad();
        ObjectModuleState& s = objectModuleState();
        debrisReadSettings();
        debrisSettings().gravity = s.gravityVector;
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        debrisSettings().mesh.release(objectModuleState().gfx);
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    // A piece refused or without a record stays inactive; the creator's model is deleted by the
    // creator when the object list refuses it.
    GameObject* createObject(const void* params) override {
        auto* piece = new DebrisPiece(this);
        if (params != nullptr) piece->initObject(static_cast<const ObjectCreateParams*>(params));
        return piece;
    }
    void preRender() override {
        objectModulePreRender();
        debrisSettings().mesh.clear();
    }
    void postRender() override { debrisSettings().mesh.draw(); }

private:
    bool loaded_ = false;
};

DebrisType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Fragmentmodel DLL Initialized...");
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    dbgPrint("Fragmentmodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
