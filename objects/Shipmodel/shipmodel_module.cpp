// Shipmodel: the object-type module of the ships (owner tag NAVO). It reads the gunners' tables, the
// framework sections and [Shipmodel] of "Landfixture.ini" when it is attached, and borrows the
// ground type list of the Landfixture module for each flight; a creation loads the requested type's
// resources and makes the ship.
#include <cmath>

#include "objects/Shipmodel/naval_unit.h"
#include "objects/game_object_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_type_list.h"
#include "objects/module_state.h"
#include "objects/object_type_base.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kTag = "NAVO";

ShipSettings g_settings;

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

class NavalUnitType final : public ObjectTypeBase {
public:
    int attach() override {
        IniFile ini(kGroundModuleFile, 0, 0, kIniReadReserve);
        readWeaponAITables(ini);
        const float d = finiteOrZero(ini.iniGetFloat("Shipmodel", "DetailMovementDist", 0.0f));
        g_settings.detailMovementDist2 = d * d;
        g_settings.waterRoughness = finiteOrZero(ini.iniGetFloat("Shipmodel", "WaterRoughness", 0.0f));
        return 1;
    }
    void detach() override { releaseGameObjectData(); }
    int load() override {
        groundModuleLoad();
        made_ = 0;
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        dbgPrint("Shipmodel: %d ships made in the flight", made_);
        objectModuleUnload();
        groundModule().typeList = nullptr;
        groundModule().camera = nullptr;
        loaded_ = false;
        return 1;
    }
    void* getTypeList(void* value) override {
        if (value != nullptr) *static_cast<GroundTypeList**>(value) = groundModule().typeList;
        return value;
    }
    // The record's type is requested (loaded when needed), then the ship is made from the record.
    GameObject* createObject(const void* params) override {
        if (params == nullptr) {
            dbgPrint("...Shipmodel: an object without a creation record is refused!");
            return nullptr;
        }
        auto* record = static_cast<GroundUnitCreateParams*>(const_cast<void*>(params));
        if (GroundTypeList* list = groundModule().typeList) list->requestType(record);
        auto* unit = new NavalUnit(&record->head, this, &g_settings);
        if (unit == nullptr)
            dbgPrint("...Shipmodel: no memory for a ship!");
        else
            ++made_;
        return unit;
    }
    void preRender() override { groundPreRender(); }
    void postRender() override {}

private:
    bool loaded_ = false;
    int32_t made_ = 0;
};

NavalUnitType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Shipmodel DLL Initialized...");
    g_type.attach();
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    g_type.detach();
    dbgPrint("Shipmodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
