#include "graphics/engine_entry/engine_module.h"

#include "support/module_entry.h"

namespace {

// The engine as a service module: owner tag and first code "GFX", "MLT" without an owner.
ServiceModule asServiceModule(const EngineModule& module) {
    ServiceModule service{"Rendercore",     "GFX",        module.gfxObject, "MLT",
                          module.mltObject, module.start, module.stop};
    service.secondWithoutOwner = true;
    return service;
}

}  // namespace

int gfxModuleInit(const EngineModule& module, ModuleHandle handle, ImInterface* im) {
    return modServiceInit(asServiceModule(module), handle, im);
}

int gfxModuleExit(const EngineModule& module) { return modServiceExit(asServiceModule(module)); }
