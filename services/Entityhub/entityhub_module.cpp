// The Entityhub module: one static object manager, registered as OBJ.
#include "services/Entityhub/object_service.h"
#include "support/module_entry.h"

namespace {

ObjectService g_objectService;

const ServiceModule kModule{"Entityhub",
                            "OBJ",
                            static_cast<ObjInterface*>(&g_objectService),
                            nullptr,
                            nullptr,
                            [] { g_objectService.start(); },
                            [] { g_objectService.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
