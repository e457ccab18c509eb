// Standinmission: the stand-in mission control (standin_mission_control.h) as the module of a lone
// flight.
#include "testing/standins/standin_mission_control.h"

namespace {

standin::StandinMission g_control;

const ServiceModule kModule{
    "Standinmission", "MSN",   static_cast<MsnInterface*>(&g_control), nullptr,
    nullptr,          nullptr, [] { g_control.msnShutdown(); },        [] { return g_control.msnInit(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
