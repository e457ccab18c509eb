// The Netlink module: one static network layer, registered as NET.
#include "network/Netlink/network_layer.h"
#include "network/Netlink/player_names.h"
#include "support/module_entry.h"

namespace {

NetworkLayer g_network;

const ServiceModule kModule{"Netlink",
                            "NET",
                            static_cast<NetInterface*>(&g_network),
                            nullptr,
                            nullptr,
                            nullptr,
                            [] {
                                // The layer stops first, because its stop still closes the session
                                // and walks and clears the player list; the name tables are
                                // released after that. stop() returns at once when start() never
                                // ran.
                                g_network.stop();
                                releasePlayerNameTables();
                            },
                            [] { return g_network.start(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
