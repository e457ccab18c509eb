// The Rendercore module: one static graphics engine, registered as GFX with the module and its
// device list as MLT without an owner.
#include "graphics/engine/gfx_engine.h"
#include "graphics/engine_entry/engine_module.h"
#include "support/module_entry.h"

namespace {

GfxEngine g_engine;

const EngineModule kModule{static_cast<GfxInterface*>(&g_engine), static_cast<MltInterface*>(&g_engine.mlt),
                           [] { g_engine.engineModuleStart(); }, [] { g_engine.engineModuleStop(); }};

}  // namespace

AIRHOST_EXPORT int InitDLL(ModuleHandle handle, ImInterface* im) {
    return gfxModuleInit(kModule, handle, im);
}
AIRHOST_EXPORT int ExitDLL() { return gfxModuleExit(kModule); }
