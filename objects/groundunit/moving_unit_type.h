// The object type of a module of moving ground units (vehicles, ships): it reads the gunners' tables,
// the framework sections and the module's own section of "Landfixture.ini" when it is attached,
// borrows the ground type list of the Landfixture module for each flight, and makes its units from
// their creation records. Each module names its section, its words for the log and its unit class.
#pragma once

#include <cmath>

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

// The names a module's type uses: its name in the log, its section, the roughness key, and its
// units in the plural.
struct MovingUnitNames {
    const char* module;
    const char* section;
    const char* roughnessKey;
    const char* units;
};

// `Settings` has detailMovementDist2 and a roughness field, named by `Roughness`; `Unit` is made as
// Unit(head, type, settings).
template <class Unit, class Settings, float Settings::*Roughness>
class MovingUnitType final : public ObjectTypeBase {
public:
    MovingUnitType(const MovingUnitNames& names, Settings* settings) : names_(names), settings_(settings) {}

    int attach() override {
        IniFile ini(kGroundModuleFile, 0, 0, kIniReadReserve);
        readWeaponAITables(ini);
        const float d = finiteOrZero(ini.iniGetFloat(names_.section, "DetailMovementDist", 0.0f));
        settings_->detailMovementDist2 = d * d;
        settings_->*Roughness = finiteOrZero(ini.iniGetFloat(names_.section, names_.roughnessKey, 0.0f));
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
        dbgPrint("%s: %d %s made in the flight", names_.module, made_, names_.units);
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
    // The record's type is requested (loaded when needed), then the unit is made from the record.
    GameObject* createObject(const void* params) override {
        if (params == nullptr) {
            dbgPrint("...%s: an object without a creation record is refused!", names_.module);
            return nullptr;
        }
        auto* record = static_cast<GroundUnitCreateParams*>(const_cast<void*>(params));
        if (GroundTypeList* list = groundModule().typeList) list->requestType(record);
        auto* unit = new Unit(&record->head, this, settings_);
        ++made_;
        return unit;
    }
    void preRender() override { groundPreRender(); }
    void postRender() override {}

private:
    static float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

    MovingUnitNames names_;
    Settings* settings_;
    bool loaded_ = false;
    int32_t made_ = 0;
};
