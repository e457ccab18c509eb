/*
 * Holds the one state object of the module and the look-ups that work through it.
 * objectModuleState hands out a reference to it, so a change made by one caller is seen by the
 * others. The name look-ups need the services already stored there and fall back to 0 for status
 * bits and -1 for type numbers.
 */
#include "objects/module_state.h"

#include "support/interfaces/obj.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"

namespace {

ObjectModuleState g_state;

}  // namespace

ObjectModuleState& objectModuleState() { return g_state; }

void statusFlagsInit() {
    // Pairs a flag's name with a pointer to its member, so a new flag needs only a field in
    // ObjectStatusBits and a row in this table.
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
    // Each bit is written on each call, with 0 when OBJ is absent, so no old value stays behind.
    for (const Name& n : kNames)
        g_state.status.*n.bit = g_state.obj != nullptr ? g_state.obj->objGetStatusFlags(n.name) : 0;
}

// Both arguments of the search are tested first, so -1 comes back without a call when the service
// or the name is missing.
int32_t moduleEffectTypeId(const char* name) {
    PtsInterface* pts = objectModuleState().pts;
    return pts != nullptr && name != nullptr ? pts->ptsFindEffectType(name) : -1;
}

int32_t moduleSoundTypeId(const char* name) {
    SndInterface* snd = objectModuleState().snd;
    return snd != nullptr && name != nullptr ? snd->sndFindSoundType(name) : -1;
}
