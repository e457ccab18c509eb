#include "objects/module_state.h"

#include "support/interfaces/obj.h"

namespace {

ObjectModuleState g_state{};

}  // namespace

ObjectModuleState& objectModuleState() { return g_state; }

void statusFlagsInit() {
    struct Name {
        const char* name;
        ObjectFlags ObjectStatusBits::*bit;
    };
    static const Name kNames[] = {
        {"AIR", &ObjectStatusBits::air},
        {"GROUND", &ObjectStatusBits::ground},
        {"MISSILE", &ObjectStatusBits::missile},
        {"DETECTED", &ObjectStatusBits::detected},
        {"IDENTIFIED", &ObjectStatusBits::identified},
        {"AWAKE", &ObjectStatusBits::awake},
        {"ASLEEP", &ObjectStatusBits::asleep},
        {"LEAD", &ObjectStatusBits::lead},
        {"FORMATION", &ObjectStatusBits::formation},
        {"NETOBJECT", &ObjectStatusBits::netObject},
        {"REMOTEOBJECT", &ObjectStatusBits::remoteObject},
        {"TARGETABLE", &ObjectStatusBits::targetable},
        {"PLAYERLAUNCHED", &ObjectStatusBits::playerLaunched},
        {"PLAYERTARGET", &ObjectStatusBits::playerTarget},
        {"PLAYEROBJECT", &ObjectStatusBits::playerObject},
        {"NOT_RENDERED", &ObjectStatusBits::notRendered},
    };
    for (const Name& n : kNames)
        g_state.status.*n.bit = g_state.obj != nullptr ? g_state.obj->objGetStatusFlags(n.name) : 0;
}
