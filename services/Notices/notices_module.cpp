// The Notices module: one static message system, registered as MSG.
#include "services/Notices/message_system.h"
#include "support/module_entry.h"

namespace {

MessageSystem g_messages;

const ServiceModule kModule{"Notices",
                            "MSG",
                            static_cast<MsgInterface*>(&g_messages),
                            nullptr,
                            nullptr,
                            [] { g_messages.start(); },
                            [] { g_messages.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
