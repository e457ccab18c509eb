#include "objects/Planemodel/cockpit/cockpit_resources.h"

#include "objects/Planemodel/cockpit/instrument_nodes.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/module_state.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/record_array.h"
#include "support/strings.h"

namespace {

constexpr int32_t kReflectionInstrument = 75;

void loadSightImages(GfxInterface* gfx, GunsightData* sight) {
    if (sight->present == 0) return;
    const char* names[4] = {sight->gunsightName, sight->computedName, sight->rollTabsName,
                            sight->rangeBarName};
    for (int i = 0; i < 4; ++i)
        if (sight->textures[i] == -1 && !strIsEmpty(names[i]))
            sight->textures[i] = gfx->gfxLoadTexture(names[i], 1, 1);
}

}  // namespace

void loadCockpitResources(CockpitData* cockpit, const char* typeName, int reflections) {
    GfxInterface* gfx = objectModuleState().gfx;
    if (cockpit == nullptr || gfx == nullptr) return;
    dirPush();
    if (!strIsEmpty(cockpit->directory)) pathChangeDirectory(cockpit->directory);
    for (int32_t s = 0; s < cockpit->seats.count(); ++s) {
        CockpitSeatData* seat = *cockpit->seats.record(s);
        if (seat == nullptr) continue;
        seat->modelIndex = -1;
        if (!strIsEmpty(seat->modelName)) seat->modelIndex = gfx->gfxLoadModel(typeName, seat->modelName, 0);
        if (seat->modelIndex == -1) continue;
        ModelObject* model = gfx->gfxGetModel(seat->modelIndex);
        for (int32_t i = 0; i < seat->instruments.count(); ++i) {
            InstrumentData* d = seat->instruments.record(i);
            resolveInstrumentNodes(gfx, seat->modelIndex, d);
            if (d->type == kReflectionInstrument && model != nullptr && d->nodes[0] != -1)
                model->modelSetNodeVisible(d->nodes[0], reflections != 0 ? 1 : 0);
        }
    }
    for (int32_t s = 0; s < cockpit->gunsights.count(); ++s)
        loadSightImages(gfx, cockpit->gunsights.record(s));
    cockpit->resourcesLoaded = 1;
    dirPop();
}

void releaseCockpitResources(CockpitData* cockpit) {
    if (cockpit == nullptr) return;
    GfxInterface* gfx = objectModuleState().gfx;
    for (int32_t s = 0; s < cockpit->seats.count(); ++s) {
        CockpitSeatData* seat = *cockpit->seats.record(s);
        if (seat == nullptr) continue;
        if (seat->modelIndex != -1 && gfx != nullptr) gfx->gfxUnloadModel(seat->modelIndex);
        seat->modelIndex = -1;
    }
    for (int32_t s = 0; s < cockpit->gunsights.count(); ++s) {
        GunsightData* sight = cockpit->gunsights.record(s);
        for (int32_t& texture : sight->textures) {
            if (texture != -1 && gfx != nullptr) gfx->gfxReleaseTexture(texture);
            texture = -1;
        }
    }
    cockpit->resourcesLoaded = 0;
}
