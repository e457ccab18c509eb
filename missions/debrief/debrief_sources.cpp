/*
 * Answers the debriefing's questions about weapons, ranks, aircraft types, decoys and the theatre
 * from the running mission-control core. The one class here keeps no data: its lookups of module
 * data go through missionModule() again at each call, so they follow the mission control and type
 * lists set at that moment. A missing piece gives null, 0 or an empty text instead of a failure.
 * Callers reach the single shared instance through coreDebriefSources().
 */
#include "missions/debrief/debrief_sources.h"

#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/pilot_names.h"
#include "missions/core/target_area_model.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_handle.h"
#include "support/interfaces/weapon_types.h"
#include "support/pilot_records.h"

namespace {

// Returns one of its two arguments, not a copy, so the result lasts only as long as the text
// passed in. fullName is read at once, which is why both callers rule out a null record first.
const char* displayName(const char* fullName, const char* name) { return fullName[0] != 0 ? fullName : name; }

class CoreDebriefSources final : public DebriefSources {
public:
    // gunRound must fit the index, since each of the two lists counts its own records. A missing
    // list, a refused index and a record left null all end in a null name.
    const char* weaponName(int gunRound, int32_t index) override {
        MissionModuleValues& values = missionModule();
        if (gunRound) {
            auto* guns = static_cast<GunTypeList*>(values.gunTypes);
            GunRecord* record = nullptr;
            if (guns == nullptr || !guns->getType(index, &record) || record == nullptr) return nullptr;
            return displayName(record->fullName, record->name);
        }
        auto* stores = static_cast<WeaponTypeList*>(values.missileTypes);
        WeaponRecord* record = nullptr;
        if (stores == nullptr || !stores->getType(index, &record) || record == nullptr) return nullptr;
        return displayName(record->fullName, record->name);
    }
    NationRecord* playerNation() override {
        MissionControlBase* control = missionModule().current;
        return control != nullptr ? static_cast<NationRecord*>(control->playerNation) : nullptr;
    }
    // The list functions report success as 0, which is turned round into 1 here. A rank found with
    // an empty name still counts as not found.
    int rankName(NationRecord& nation, int full, int32_t rank, char* out, int32_t size) override {
        if (out == nullptr || size <= 0) return 0;
        out[0] = 0;
        const int found = full ? rankListGetFullName(nation, rank, out, size)
                               : rankListGetShortName(nation, rank, out, size);
        return found == 0 && out[0] != 0 ? 1 : 0;
    }
    int loadPilot(PilotProfile* out) override { return pilotLoadCurrent(out); }
    int32_t aircraftTypeCount() override {
        ObjectTypeList* types = missionModule().aircraftTypes;
        return types != nullptr ? types->getTypeCount() : 0;
    }
    const char* aircraftTypeShortName(int32_t type) override {
        ObjectTypeList* types = missionModule().aircraftTypes;
        return types != nullptr ? types->getTypeName(type) : nullptr;
    }
    const char* aircraftHangarPicture(int32_t type) override {
        ObjectTypeList* types = missionModule().aircraftTypes;
        return types != nullptr && type >= 0 ? types->getTypePathA(type) : nullptr;
    }
    int32_t areaAirDefenceCount(int32_t area) override {
        TargetAreaModel* model = missionModule().targetModel;
        return model != nullptr ? model->tamGetAreaAirDefenceCount(area) : 0;
    }
    void restoreTargetModel() override {
        if (MissionControlBase* control = missionModule().current) msnRestoreTargetModel(*control);
    }
    void pilotDirectory(char* out, int32_t size) override {
        if (out == nullptr || size <= 0) return;
        out[0] = 0;
        MissionControlBase* control = missionModule().current;
        if (control != nullptr && control->mmg != nullptr) control->mmg->mmgGetPilotDirectory(out, size);
    }
    // Compares the group part of the handle with the group looked up by name; the test for group
    // >= 0 keeps a negative lookup result from matching a handle.
    int objectIsDecoy(int32_t object) override {
        MissionControlBase* control = missionModule().current;
        if (object == kNoObject || control == nullptr || control->obj == nullptr) return 0;
        const int32_t group = control->obj->objFindObjectGroup("CounterMeasureGroup");
        return group >= 0 && objectHandleGroup(object) == group ? 1 : 0;
    }
};

}  // namespace

DebriefSources& coreDebriefSources() {
    static CoreDebriefSources sources;
    return sources;
}
