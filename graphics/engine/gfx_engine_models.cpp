// The engine's model operations. Until the model list is part of the module there are no models:
// loads fail with the model list's message, and every other operation answers "no model".
#include "graphics/engine/gfx_engine.h"
#include "support/module_globals.h"

void GfxEngine::modelListStart(int32_t) {}
void GfxEngine::modelListShutdown() {}

int GfxEngine::modelListLoad(const char* name, const char*, int) {
    if (name == nullptr || name[0] == 0) return -1;
    dbgPrint("Unable to load new model %s!", name);
    return -1;
}

void GfxEngine::modelListUnload(int) {}
int GfxEngine::modelListFindNode(int, const char*) { return -1; }
ModelObject* GfxEngine::modelListGet(int) { return nullptr; }
ModelObject* GfxEngine::modelListCreateInstance(int) { return nullptr; }
ModelObject* GfxEngine::modelListCreateInstanceEx(int, int, const int16_t*) { return nullptr; }

void GfxEngine::modelListDeleteInstance(ModelObject** instance) {
    if (instance != nullptr) *instance = nullptr;
}
