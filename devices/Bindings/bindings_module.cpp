// The Bindings module: one static control map, registered as CTL.
#include "devices/Bindings/bindings_manager.h"
#include "support/module_entry.h"

namespace {

BindingsManager g_bindings;

const ServiceModule kModule{"Bindings",
                            "CTL",
                            static_cast<CtlInterface*>(&g_bindings),
                            nullptr,
                            nullptr,
                            [] { g_bindings.start(); },
                            [] { g_bindings.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
