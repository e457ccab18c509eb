// The HUD module: the head-up display, one static object registered as HUD.
#include "avionics/HUD/hud_system.h"
#include "support/module_entry.h"

namespace {

const ServiceModule kModule{"HUD",
                            "HUD",
                            static_cast<HudInterface*>(&hudSystem()),
                            nullptr,
                            nullptr,
                            [] { hudSystem().moduleInit(); },
                            [] { hudSystem().moduleExit(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
