/*
 * Holds the one set of services an avionics module works with, and the helpers that use them.
 * avionicsModuleStart() fills the set and copies the object manager and group ids into the object
 * framework's state; avionicsModuleStop() empties both. In between, the message helpers take a
 * text by index, fill in its argument and post it, while avionicsMarkDetected() and
 * avionicsObjectPose() work on single game objects. A service that could not be had stays null,
 * and the helpers check for that before using it.
 */
#include "avionics/shared/avionics_services.h"

#include <cmath>

#include "objects/module_state.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"

namespace {

AvionicsServices g_services;
constexpr int32_t kDetectionEvent = 14;

// The pointer is cleared first, so a service that cannot be had leaves null rather than an old
// value.
template <typename T>
void acquire(const char* code, T** out) {
    *out = nullptr;
    imGet(moduleGlobals().im, code, out);
}

// Does nothing for a service that was not acquired, which lets the stop release TER in the
// simplified module too.
template <typename T>
void release(const char* code, T** held) {
    if (*held != nullptr) imRelease(moduleGlobals().im, code, held);
    *held = nullptr;
}

// OPT is held only for this read. Without OPT, the options or the entry, the result is 0.
int32_t readAvionicsOption() {
    OptInterface* opt = nullptr;
    acquire("OPT", &opt);
    if (opt == nullptr) return 0;
    IniFile* options = nullptr;
    int32_t value = 0;
    if (opt->optGetOptions(&options) && options != nullptr)
        value = options->iniGetInt("GameplayOptions", "Avionics", 0);
    // Tests the pointer and not the call's result, so options handed out are given back either
    // way.
    if (options != nullptr) opt->optReleaseOptions(&options);
    release("OPT", &opt);
    return value;
}

void postText(const char* text) {
    MsgInterface* msg = g_services.msg;
    if (msg == nullptr || text == nullptr || *text == '\0') return;
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // is.
    msg->msgAddMessage("%s", text);
}

}  // namespace

AvionicsServices& avionicsServices() { return g_services; }

const ObjectStatusBits& avionicsStatusBits() { return objectModuleState().status; }

void avionicsModuleStart(bool fullModule) {
    AvionicsServices& s = g_services;
    acquire("GFX", &s.gfx);
    if (fullModule) acquire("TER", &s.ter);
    acquire("MSN", &s.msn);
    acquire("OBJ", &s.obj);
    acquire("TXT", &s.txt);
    acquire("WLD", &s.wld);
    acquire("MSG", &s.msg);
    acquire("SND", &s.snd);
    // -1 stands for no group when there is no object manager to ask.
    s.aircraftGroup = s.obj != nullptr ? s.obj->objFindObjectGroup("AircraftGroup") : -1;
    s.landfixtureGroup = s.obj != nullptr ? s.obj->objFindObjectGroup("LandfixtureGroup") : -1;
    // The framework's state holds the bits its radar routines test (radarLowAltitudeFactor).
    ObjectModuleState& framework = objectModuleState();
    // statusFlagsInit() takes no argument, so the object manager is put into the shared state
    // before it is called.
    framework.obj = s.obj;
    framework.aircraftGroup = s.aircraftGroup;
    framework.landfixtureGroup = s.landfixtureGroup;
    statusFlagsInit();
    if (s.txt != nullptr) s.txt->txtLoadTextFile(kAvionicsTextFile);
    s.avionicsOption = fullModule ? readAvionicsOption() : 0;
}

void avionicsModuleStop() {
    AvionicsServices& s = g_services;
    // Unloading needs TXT, so it comes before the releases. The framework's copy of the OBJ
    // pointer is likewise cleared before OBJ is released, so it does not outlast the reference.
    if (s.txt != nullptr) s.txt->txtUnloadTextFile(kAvionicsTextFile);
    ObjectModuleState& framework = objectModuleState();
    framework.obj = nullptr;
    framework.status = ObjectStatusBits{};
    framework.aircraftGroup = framework.landfixtureGroup = -1;
    release("SND", &s.snd);
    release("MSG", &s.msg);
    release("WLD", &s.wld);
    release("TXT", &s.txt);
    release("OBJ", &s.obj);
    release("MSN", &s.msn);
    release("TER", &s.ter);
    release("GFX", &s.gfx);
    s.aircraftGroup = s.landfixtureGroup = -1;
    s.avionicsOption = 0;
}

const char* avionicsText(int textIndex) {
    TxtInterface* txt = g_services.txt;
    return txt != nullptr ? txt->txtGetTextByIndex(kAvionicsTextFile, textIndex) : nullptr;
}

void avionicsPostMessage(int textIndex) { postText(avionicsText(textIndex)); }

void avionicsPostMessageWithText(int textIndex, const char* argument) {
    const char* pattern = avionicsText(textIndex);
    if (pattern == nullptr || *pattern == '\0') return;
    char text[256];
    // The "s" names the one argument kind the pattern may use. "Radar mode %s" with "MAP" posts
    // "Radar mode MAP"; a null argument is filled in as an empty text.
    postText(formatChecked(text, sizeof text, pattern, "s", argument != nullptr ? argument : ""));
}

void avionicsPostMessageWithNumber(int textIndex, int32_t argument) {
    const char* pattern = avionicsText(textIndex);
    if (pattern == nullptr || *pattern == '\0') return;
    char text[256];
    postText(formatChecked(text, sizeof text, pattern, "d", static_cast<int>(argument)));
}

// The DETECTED flag is the only memory of an earlier detection, so it is tested before logging and
// set afterwards. Without MSN the flag is still set, and the object will not be logged later
// either.
void avionicsMarkDetected(GameObject* object, int32_t ownerId) {
    const ObjectFlags detected = avionicsStatusBits().detected;
    if (object == nullptr || detected == 0) return;
    const ObjectFlags flags = object->getObjectFlags();
    if ((flags & detected) != 0) return;
    if (MsnInterface* msn = g_services.msn) {
        MissionEvent event{};
        event.kind = kDetectionEvent;
        event.count = 1;
        event.object = ownerId;
        event.other = object->getObjectID();
        event.mergeFlag = 0;
        msn->msnLogEvent(&event);
    }
    // Or-ing the bit in keeps the object's other flags.
    object->setObjectFlags(flags | detected);
}

bool avionicsObjectPose(GameObject* object, double position[3], float attitude[3]) {
    void* part = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceMotionState, &part);
    auto* motion = static_cast<MotionState*>(part);
    if (motion == nullptr) return false;
    DVec3 p{};
    Matrix3 m{};
    motion->getPosition(&p);
    motion->getOrientation(&m);
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
    // A caller that wants only the position passes null and skips the angles.
    if (attitude == nullptr) return true;
    // Rounding can leave forward.z just outside -1 to 1, for example 1.0000001, where asin would
    // return NaN.
    const float up = m.forward.z < -1.0f ? -1.0f : (m.forward.z > 1.0f ? 1.0f : m.forward.z);
    attitude[0] = std::asin(up);
    // x comes first so that the angle runs clockwise from north: forward (1, 0, 0) gives pi/2,
    // east.
    attitude[1] = std::atan2(m.forward.x, m.forward.y);
    // The minus makes roll positive when the right side points down: a negative right.z with up.z
    // above 0 gives a positive angle.
    attitude[2] = -std::atan2(m.right.z, m.up.z);
    return true;
}
