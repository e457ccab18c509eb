// The Camerahub module: one static view manager, registered as VMG.
#include "support/module_entry.h"
#include "world/Camerahub/view_manager.h"

namespace {

// Registers the view manager with the host under its VmgInterface pointer; captureless lambdas
// fetch the same instance for start and stop.
const ServiceModule kModule{"Camerahub",
                            "VMG",
                            static_cast<VmgInterface*>(&viewManager()),
                            nullptr,
                            nullptr,
                            [] { viewManager().start(); },
                            [] { viewManager().stop(); }};

}  // namespace

ViewManager& viewManager() {
    // Built on the first call, which the initialiser of kModule may already make.
    static ViewManager manager;
    return manager;
}

AIRHOST_SERVICE_MODULE(kModule)
