// Netmelee: the dogfight mission module. Registers MSN (one static NetmeleeControl) when the mission
// manager loads it and its start succeeded; its exit stops the object and unregisters it.
#include "missions/Netmelee/netmelee_control.h"
#include "support/interfaces/msn.h"
#include "support/module_entry.h"

namespace {

NetmeleeControl g_control;

ServiceModule makeModule() {
    ServiceModule module{"Netmelee", "MSN", static_cast<MsnInterface*>(&g_control)};
    module.stop = [] { g_control.msnShutdown(); };
    module.startChecked = [] { return g_control.msnInit(); };
    module.logName = "Netmelee MissionControl DLL";
    return module;
}

const ServiceModule kModule = makeModule();

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
