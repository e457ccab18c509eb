// Landfixture: the object-type module of the static ground units (owner tag GRND). Its type object
// owns the ground type list of every ground, ship and vehicle type, read once when the module is
// attached from "Landfixture.ini" in the object-module folder; the list is handed out through
// objTypeCommand (getTypeList). Per flight it loads the framework's services and clears the types'
// flight marks; a creation loads the requested type's resources and makes the unit.
#include "objects/Landfixture/static_ground_unit.h"
#include "objects/game_object_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_type_list.h"
#include "objects/module_state.h"
#include "objects/object_type_base.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kTag = "GRND";

GroundTypes g_types;

class StaticGroundUnitType final : public ObjectTypeBase {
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
        made_ = 0;
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        dbgPrint("Landfixture: %d ground units made in the flight", made_);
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
    // The record's type is requested (loaded when needed), then the unit is made from the record.
    GameObject* createObject(const void* params) override {
        if (params == nullptr) {
            dbgPrint("...Landfixture: an object without a creation record is refused!");
            return nullptr;
        }
        auto* record = static_cast<GroundUnitCreateParams*>(const_cast<void*>(params));
        g_types.requestType(record);
        auto* unit = new StaticGroundUnit(&record->head, this);
        if (unit == nullptr)
            dbgPrint("...Landfixture: no memory for a ground unit!");
        else
            ++made_;
        return unit;
    }
    void preRender() override { groundPreRender(); }
    void postRender() override {}

private:
    bool loaded_ = false;
    int32_t made_ = 0;  // units made in the current flight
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
