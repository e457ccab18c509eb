// Landfixture: the object-type module of the static ground units (owner tag GRND). Its type object
// owns the ground type list of every ground, ship and vehicle type, read once when the module is
// attached from "Landfixture.ini" in the object-module folder; the list is handed out through
// objTypeCommand (getTypeList). Per flight it loads the framework's services and clears the types'
// flight marks; a creation request loads the requested type's resources. The units themselves are
// not made yet: createObject answers null after the request.
#include "objects/game_object_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_type_list.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kTag = "GRND";

GroundTypes g_types;

class StaticGroundUnitType final : public ObjectType {
public:
    int attach() override {
        IniFile ini(kGroundModuleFile, 0, 0, kIniReadReserve);
        readWeaponAITables(ini);
        const int32_t n = readGroundTypeList(g_types);
        dbgPrint("Landfixture: %d ground types from %s", n, g_types.getDataFileName());
        return 1;
    }
    void detach() override {
        g_types.freeAll();
        releaseGameObjectData();
    }
    int load() override {
        groundModuleLoad();
        clearUsedTypes(g_types);
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        objectModuleUnload();
        groundModule().typeList = nullptr;
        groundModule().camera = nullptr;
        loaded_ = false;
        return 1;
    }
    void* getTypeList(void* value) override {
        if (value != nullptr) *static_cast<GroundTypeList**>(value) = &g_types;
        return value;
    }
    // The record's type is requested (loaded when needed); the unit comes with the ground units.
    GameObject* createObject(const void* params) override {
        if (params == nullptr) {
            dbgPrint("...Landfixture: an object without a creation record is refused!");
            return nullptr;
        }
        g_types.requestType(static_cast<GroundUnitCreateParams*>(const_cast<void*>(params)));
        return nullptr;
    }
    int deleteObject(GameObject** object) override {
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override { groundPreRender(); }
    void postRender() override {}
    void postRenderSecond() override {}

private:
    bool loaded_ = false;
};

StaticGroundUnitType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Landfixture DLL Initialized...");
    g_type.attach();
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    g_type.detach();
    dbgPrint("Landfixture DLL Deinitialized...");
    return modExitGlue(kTag);
}
