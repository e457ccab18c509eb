// Standinmission: the stand-in mission control (standin_mission_control.h) as the module of a lone
// flight, a test double outside the game folder (testkit::withMissionControlDouble puts it into a test's
// copy of the game).
#include "testing/standins/standin_mission_control.h"

namespace {

standin::StandinMission g_control;

const ServiceModule kModule{
    "Standinmission", "MSN",   static_cast<MsnInterface*>(&g_control), nullptr,
    nullptr,          nullptr, [] { g_control.msnShutdown(); },        [] { return g_control.msnInit(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
