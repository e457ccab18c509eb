// The Shellui module: the menu manager registered as MNU on the entry template.
#include "menus/Shellui/menu_manager.h"
#include "support/module_entry.h"

namespace {

MenuManager g_menus;

void start() { g_menus.Initialize(); }
void stop() { g_menus.Shutdown(); }

const ServiceModule kModule{"Shellui", "MNU", static_cast<MnuInterface*>(&g_menus), nullptr, nullptr,
                            start,     stop};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
