// The Aerodyn module: the flight engine's one service object, registered as FLT.
#include "flight/Aerodyn/flight_service.h"
#include "support/module_entry.h"

namespace {

const ServiceModule kModule{"Aerodyn",
                            "FLT",
                            static_cast<FltInterface*>(&aerodyn::flightService()),
                            nullptr,
                            nullptr,
                            [] { aerodyn::flightService().start(); },
                            [] { aerodyn::flightService().stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
