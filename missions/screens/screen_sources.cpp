/*
 * Answers the briefing and roster screens from the running module's own state. The mission control
 * or type list is looked up afresh through missionModule() inside a call and no pointer is kept,
 * so a replaced mission control shows at the next question. Where that object is null, the answer
 * is null or 0.
 */
#include "missions/screens/screen_sources.h"

#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/pilot_names.h"
#include "missions/core/squadron_list.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ter.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

class CoreScreenSources final : public MissionScreenSources {
public:
    int briefingFile(char* path, int32_t size) override {
        if (path == nullptr || size <= 0) return 0;
        path[0] = 0;
        MissionControlBase* control = missionModule().current;
        TerrainEntry* entry = nullptr;
        if (control != nullptr && control->ter != nullptr) control->ter->terGetCurrentTerrain(&entry);
        if (entry == nullptr) return 0;
        // A null folder or text is joined as an empty string. The result is 1 all the same: it
        // tells that there is a terrain, not that its file exists.
        pathJoin(entry->folder != nullptr ? entry->folder : "",
                 entry->BriefingText != nullptr ? entry->BriefingText : "", path, size);
        return 1;
    }
    const char* squadronName(int32_t number) override {
        MissionControlBase* control = missionModule().current;
        return control != nullptr ? stringListGetByIndex(control->squadrons, number) : nullptr;
    }
    const char* aircraftTypeFullName(int32_t type) override {
        ObjectTypeList* types = missionModule().aircraftTypes;
        // Negative types stop here; larger ones go on to the list.
        return types != nullptr && type >= 0 ? types->getTypeFullName(type) : nullptr;
    }
    NationRecord* playerNation() override {
        MissionControlBase* control = missionModule().current;
        return control != nullptr ? static_cast<NationRecord*>(control->playerNation) : nullptr;
    }
    void currentPilotRecord(SquadronPilotRecord* out) override { pilotGetCurrentRecord(out); }
    SquadronRoster* roster() override {
        MissionControlBase* control = missionModule().current;
        return control != nullptr ? &control->roster : nullptr;
    }
};

}  // namespace

MissionScreenSources& coreScreenSources() {
    // Built at the first call and kept until the program ends.
    static CoreScreenSources sources;
    return sources;
}
