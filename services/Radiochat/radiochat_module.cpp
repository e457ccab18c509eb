// The Radiochat module: one static radio command menu, registered as COM.
#include "services/Radiochat/radio_menu.h"
#include "support/module_entry.h"

namespace {

RadioMenuService g_radio;

const ServiceModule kModule{"Radiochat",
                            "COM",
                            static_cast<ComInterface*>(&g_radio),
                            nullptr,
                            nullptr,
                            [] { g_radio.start(); },
                            [] { g_radio.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
