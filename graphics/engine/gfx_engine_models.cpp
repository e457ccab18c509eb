// The engine's model operations: the model list does the work; the engine gives it its detail
// level, its data path and its draw list.
#include "graphics/engine/gfx_engine.h"
#include "graphics/model/gfx_model.h"
#include "graphics/rasterizer/gfx_module_state.h"

namespace {

int addDrawModel(void* engine, GfxModel* model) {
    return static_cast<GfxEngine*>(engine)->engineAddDrawModel(model);
}

}  // namespace

void GfxEngine::modelListStart(int32_t size) {
    models_.modelListInit(size);
    models_.setDetailLevel(gfxModuleState().objectDetailLevel);
    models_.setDataPath(dataPath_);
    models_.setDrawHook(addDrawModel, this);
}

void GfxEngine::modelListShutdown() { models_.modelListClear(); }

int GfxEngine::modelListLoad(const char* name, const char* lodFile, int mipMaps) {
    return models_.modelListLoad(name, lodFile, mipMaps);
}

void GfxEngine::modelListUnload(int model) { models_.modelListUnload(model); }
int GfxEngine::modelListFindNode(int model, const char* nodeName) {
    return models_.modelListFindNode(model, nodeName);
}
ModelObject* GfxEngine::modelListGet(int model) { return models_.modelListGet(model); }
ModelObject* GfxEngine::modelListCreateInstance(int model) { return models_.modelListCreateInstance(model); }

ModelObject* GfxEngine::modelListCreateInstanceEx(int model, int textureSet, const int16_t decals[4]) {
    return models_.modelListCreateInstanceEx(model, textureSet, decals);
}

// Every model object of this module is a GfxModel.
void GfxEngine::modelListDeleteInstance(ModelObject** instance) {
    if (instance == nullptr) return;
    auto* model = static_cast<GfxModel*>(*instance);
    models_.modelListDeleteInstance(&model);
    *instance = nullptr;
}
