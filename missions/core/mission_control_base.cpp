/*
 * Brings the mission-control object up and down and answers the simple questions about its state.
 * msnInit acquires the engine services, uses OBJ to fill the module-wide values with type lists
 * and status flags, registers this object as the current one and reads the settings last.
 * msnShutdown ends a session and gives the services back, while releaseMembers frees the loaded
 * data for the destructor and msnDestroy. Most other methods pass a call on to OBJ, a menu screen
 * or the theatre model, so they depend on what msnInit has set up.
 */
#include "missions/core/mission_control_base.h"

#include <iterator>
#include <new>

#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/core/squadron_list.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/weapon_types.h"
#include "support/menu_screen.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"
#include "support/target_damage.h"

namespace {

// Loadout weapon names through the missile type's list.
int32_t findWeaponInList(void* context, const char* name) {
    // The context is the missile type list that msnInit stores beside this function; the cast
    // holds only while the two are bound together.
    return static_cast<WeaponTypeList*>(context)->findType(name);
}

// One set of values for the whole module, reached from elsewhere through missionModule().
MissionModuleValues g_values;

// The services the object cannot work without, in the order they are acquired.
struct Required {
    const char* code;
    // False lets the start go on with a logged message when the service is missing.
    bool needed;
};
// The order has to match the held array in msnInit, which is paired with this table by index.
constexpr Required kServices[] = {{"OBJ", true}, {"TER", true}, {"MMG", true}, {"TXT", true}, {"SND", false}};

// Null for a negative type, without asking OBJ, and also when the command leaves the pointer
// unwritten.
void* typeListOf(ObjInterface* obj, int32_t type) {
    void* list = nullptr;
    if (type >= 0) obj->objTypeCommand(type, &list);
    return list;
}

}  // namespace

MissionModuleValues& missionModule() { return g_values; }

// Being noexcept, it may return null, and a new expression then yields null instead of running the
// constructor on no memory.
void* MissionControlBase::operator new(size_t size) noexcept { return modAlloc(size); }

void MissionControlBase::operator delete(void* block) { modFree(block); }

MissionControlBase::MissionControlBase() = default;

// Frees the loaded data but does not release the services; that is left to msnShutdown. The
// module's pointer is cleared only if it still names this object, so destroying another one leaves
// the current one registered.
MissionControlBase::~MissionControlBase() {
    releaseMembers();
    if (g_values.current == this) g_values.current = nullptr;
}

// Returns 1 when the object is ready and 0 when a needed service is missing. In the second case
// the services already acquired are given back.
int MissionControlBase::msnInit() {
    ImInterface* im = moduleGlobals().im;
    // 1. The services, each in turn; a missing one stays null (the interface manager logs it).
    imGet(im, "OBJ", &obj);
    imGet(im, "TER", &ter);
    imGet(im, "MMG", &mmg);
    imGet(im, "TXT", &txt);
    imGet(im, "SND", &snd);
    const void* held[] = {obj, ter, mmg, txt, snd};
    bool usable = true;
    // Goes through all the services instead of stopping at the first gap, so the log names each
    // one that is missing.
    for (size_t i = 0; i < std::size(kServices); ++i) {
        if (held[i] != nullptr) continue;
        if (kServices[i].needed) {
            dbgPrint("...mission control cannot start without %s!", kServices[i].code);
            usable = false;
        } else {
            dbgPrint("...mission control starts without %s: no sounds.", kServices[i].code);
        }
    }
    // This return comes before the module values are filled in below, so a failed start does not
    // register the object as current.
    if (!usable) {
        releaseServices();
        return 0;
    }

    // 2. The standard object type and group ids.
    moduleObjectManager() = obj;
    msnResolveObjectTypeIds();
    // Read after the ids have been resolved, because the ground and missile type lists are fetched
    // by them.
    const StandardObjectIds& ids = standardObjectIds();
    g_values.gunType = obj->objFindObjectType("Roundmodel");

    // 3. The type lists of the aircraft, ground-object, missile and gun types.
    g_values.aircraftTypes = getAircraftTypeList();
    g_values.groundTypes = static_cast<GroundTypeList*>(typeListOf(obj, ids.groundUnitType));
    g_values.missileTypes = typeListOf(obj, ids.missileType);
    g_values.gunTypes = typeListOf(obj, g_values.gunType);
    // The loadouts' weapon names, unless another lookup is bound.
    MissionTypeLookups& lookups = missionTypeLookups();
    // Binds when nothing is bound or when an earlier start bound this same function. The second
    // case matters on a restart, where the context must move to the newly fetched list; a lookup
    // set by someone else is left alone.
    if (g_values.missileTypes != nullptr &&
        (lookups.weaponFind == nullptr || lookups.weaponFind == findWeaponInList)) {
        lookups.weaponFind = findWeaponInList;
        lookups.weaponContext = g_values.missileTypes;
    }

    // 4. The sides.
    g_values.friendly = obj->objGetStatusFlags("FRIENDLY");
    g_values.enemy = obj->objGetStatusFlags("ENEMY");
    g_values.neutral = obj->objGetStatusFlags("NEUTRAL");
    // The three side flags in one mask, so a single test covers all of them.
    g_values.allSides = g_values.friendly | g_values.enemy | g_values.neutral;

    // 5. The status flags and the object parameter table.
    MissionStatusFlags& f = g_values.flags;
    f.ground = obj->objGetStatusFlags("GROUND");
    f.air = obj->objGetStatusFlags("AIR");
    f.missile = obj->objGetStatusFlags("MISSILE");
    f.detected = obj->objGetStatusFlags("DETECTED");
    f.identified = obj->objGetStatusFlags("IDENTIFIED");
    f.awake = obj->objGetStatusFlags("AWAKE");
    f.asleep = obj->objGetStatusFlags("ASLEEP");
    f.lead = obj->objGetStatusFlags("LEAD");
    f.formation = obj->objGetStatusFlags("FORMATION");
    f.netObject = obj->objGetStatusFlags("NETOBJECT");
    f.remoteObject = obj->objGetStatusFlags("REMOTEOBJECT");
    f.targetable = obj->objGetStatusFlags("TARGETABLE");
    f.playerLaunched = obj->objGetStatusFlags("PLAYERLAUNCHED");
    f.playerTarget = obj->objGetStatusFlags("PLAYERTARGET");
    f.playerObject = obj->objGetStatusFlags("PLAYEROBJECT");
    f.notRendered = obj->objGetStatusFlags("NOT_RENDERED");
    objectParamsSetDefaults();

    // 6. Radio chatter on.
    radio.enabled = 1;

    // 7. This object is the module's mission control.
    g_values.targetModel = &targetModel;
    targetModel.terrain = ter;
    g_values.savedTargetModel = &savedTargetModel;
    g_values.current = this;
    ambientSoundType = -1;
    ambientSoundChannel = -1;
    strFree(&ambientSoundName);

    // 8. The settings file, which also sizes the event log.
    readMissionControlSettings();
    return 1;
}

// The settings, missions, screens and speech concepts go first and the services last, so they are
// still held while the rest is taken down.
void MissionControlBase::msnShutdown() {
    freeMissionControlSettings();
    ambientSoundType = -1;
    ambientSoundChannel = -1;
    strFree(&ambientSoundName);
    msnClearMissions();
    if (modeIni != nullptr) {
        // The object was built by placement new in a modAlloc block, so it is destroyed by hand
        // and its block given to modFree; a plain delete would not match.
        modeIni->~IniFile();
        modFree(modeIni);
        modeIni = nullptr;
    }
    // Taken by reference so that the place itself becomes null, which openScreen and closeScreen
    // test for.
    for (MenuScreen*& screen : screens) {
        delete screen;
        screen = nullptr;
    }
    speechConceptsFree(speechConcepts);
    releaseServices();
    if (g_values.current == this) {
        g_values.current = nullptr;
        g_values.targetModel = nullptr;
        g_values.savedTargetModel = nullptr;
    }
}

// Releases in the reverse of the order msnInit acquires in, after the flight services. It also
// runs after a failed start, when some of the pointers are still null.
void MissionControlBase::releaseServices() {
    ImInterface* im = moduleGlobals().im;
    releaseFlightServices();
    imRelease(im, "SND", &snd);
    imRelease(im, "TXT", &txt);
    imRelease(im, "MMG", &mmg);
    imRelease(im, "TER", &ter);
    imRelease(im, "OBJ", &obj);
    if (moduleObjectManager() != nullptr) moduleObjectManager() = nullptr;
    targetModel.terrain = nullptr;
}

// Can run more than once on the same object: msnDestroy calls it and then deletes the object,
// whose destructor calls it again. Anything added here must therefore leave its member in a state
// that can be freed a second time.
void MissionControlBase::releaseMembers() {
    speechConceptsFree(speechConcepts);
    freeSquadronList(squadrons);
    freeSummaryTemplates(summaryTemplates);
    freeMapSettings(map);
    msnClearMissions();
    targetModel.tamReleaseTheater();
    nations.nationListFree();
    nations.theaterDataFree();
    formations.formationListFree();
    status.events.blockArrayFree();
    strFree(&ambientSoundName);
}

// Bit 0 of the flags asks for the object's memory as well. With 0 only the members are freed and
// the object stays; with 1 it is deleted, unless it was not made on the heap, which is logged.
void MissionControlBase::msnDestroy(int32_t flags) {
    releaseMembers();
    if ((flags & 1) == 0) return;
    if (!heapObject_) {
        dbgPrint("...the module's own mission-control object is not freed.");
        return;
    }
    delete this;
}

AircraftMissionRecord* MissionControlBase::msnGetAircraftMission(int32_t index) {
    return missionListGetAircraft(missionData.aircraftMissions, index);
}

// Only one settings file is held at a time. The old one goes before the new block is requested, so
// a pointer from an earlier call or from msnGetModeIni is no longer valid, and a failed allocation
// leaves none.
IniFile* MissionControlBase::openModeIni(const char* fileName) {
    if (modeIni != nullptr) {
        modeIni->~IniFile();
        modFree(modeIni);
        modeIni = nullptr;
    }
    void* block = modAlloc(sizeof(IniFile));
    if (block == nullptr) {
        dbgPrint("Unable to open the mode settings %s!", logText(fileName));
        return nullptr;
    }
    modeIni = new (block) IniFile(fileName, 0, 0, kIniReadReserve);
    return modeIni;
}

void MissionControlBase::msnLoadSpeechConcepts(const char* fileName) {
    // The speech system is held during a flight; a call outside one asks for it just for the read.
    SpcInterface* speech = spc;
    if (speech == nullptr) imGet(moduleGlobals().im, "SPC", &speech);
    speechConceptsLoad(speechConcepts, speech, fileName);
    // The two pointers differ only if the service was acquired just above, so one held for a
    // flight is not released here. If the request found nothing both are null and there is nothing
    // to give back.
    if (speech != spc) imRelease(moduleGlobals().im, "SPC", &speech);
}

void MissionControlBase::msnFreeSpeechConcepts() { speechConceptsFree(speechConcepts); }

void MissionControlBase::msnNoOp3(int32_t) {}
void MissionControlBase::msnNoOp9(int32_t) {}
void MissionControlBase::msnNoOp11() {}

IniFile* MissionControlBase::msnGetModeIni() { return modeIni; }

// Hands out the address of the live record, not a copy, so what the caller changes there changes
// the mission.
void MissionControlBase::msnGetMissionData(void** out) {
    if (out != nullptr) *out = &missionData;
}

void MissionControlBase::msnGetMissionStatus(void** out) {
    if (out != nullptr) *out = &status;
}

int32_t MissionControlBase::msnGetMissionState() { return missionState; }
void MissionControlBase::msnSetMissionState(int32_t state) { missionState = state; }
float MissionControlBase::msnGetMissionTime() { return missionTime; }
void MissionControlBase::msnSetMissionTime(float time) { missionTime = time; }
ObjectHandle MissionControlBase::msnGetPlayerObject() { return playerObject; }

int MissionControlBase::msnIsMultiplayer() { return 0; }
int MissionControlBase::msnCanPause() { return 1; }
int MissionControlBase::msnCanChangeTimeCompression() { return 1; }
int MissionControlBase::msnCanChangeTimeOfDay() { return 1; }

// Gives -1 while no object manager is held, as before msnInit or after msnShutdown.
ObjectHandle MissionControlBase::msnCreateObject(int32_t type, int32_t group, void* params) {
    return obj != nullptr ? obj->objCreateObject(type, group, params) : -1;
}

ObjectHandle MissionControlBase::msnCreateObjectDefault(int32_t type, void* params) {
    return obj != nullptr ? obj->objCreateObjectDefaultGroup(type, params) : -1;
}

void MissionControlBase::msnDestroyObject(ObjectHandle handle) {
    if (obj != nullptr) obj->objDestroyObject(handle);
}

// Screens: an empty place hands out none and calls nothing.
int MissionControlBase::openScreen(int32_t place, void** out) {
    // The place is used as an index without a range check, so it must be one of the screen
    // constants, as the methods below pass. The caller's pointer is written even for an empty
    // place, so it gets null and not a stale screen.
    MenuScreen* screen = screens[place];
    if (out != nullptr) *out = screen;
    if (screen == nullptr) return 0;
    screen->InitMenuCode();
    return 1;
}

// The screen object is kept after closing and can be opened again; msnShutdown deletes it.
void MissionControlBase::closeScreen(int32_t place) {
    if (MenuScreen* screen = screens[place]) screen->ExitMenuCode();
}

int MissionControlBase::msnOpenDebriefScreen(void** out) { return openScreen(kDebriefingScreen, out); }
void MissionControlBase::msnCloseDebriefScreen() { closeScreen(kDebriefingScreen); }
int MissionControlBase::msnOpenBriefingScreen(void** out) { return openScreen(kBriefingScreen, out); }
void MissionControlBase::msnCloseBriefingScreen() { closeScreen(kBriefingScreen); }
int MissionControlBase::msnOpenRosterScreen(void** out) { return openScreen(kRosterScreen, out); }
void MissionControlBase::msnCloseRosterScreen() { closeScreen(kRosterScreen); }
int MissionControlBase::msnOpenPlanningMapScreen(void** out) { return openScreen(kPlanningMapScreen, out); }
void MissionControlBase::msnClosePlanningMapScreen() { closeScreen(kPlanningMapScreen); }
int MissionControlBase::msnOpenLoadoutScreen(void** out) { return openScreen(kLoadoutScreen, out); }
void MissionControlBase::msnCloseLoadoutScreen() { closeScreen(kLoadoutScreen); }

// The name is copied into a fixed buffer, with its size as the limit.
void MissionControlBase::msnSetNextScreenName(const char* name) {
    strCopy(nextScreenName, name, sizeof nextScreenName);
}

void MissionControlBase::msnGetNextScreenName(char* buffer, int32_t size) {
    strCopy(buffer, nextScreenName, size);
}

// The theatre model's own answers.
int32_t MissionControlBase::msnGetTargetAreaAlignment(int32_t area) {
    return targetModel.tamGetAreaAlignment(area);
}

// Areas have a position in the plane only, so the height is given as 0. When the area has no
// position the result is 0 and the output is left as it was.
int MissionControlBase::msnGetTargetAreaPosition(int32_t area, double out[3]) {
    double centre[2];
    if (out == nullptr || !targetModel.tamGetAreaPosition(area, centre)) return 0;
    out[0] = centre[0];
    out[1] = centre[1];
    out[2] = 0.0;
    return 1;
}

int32_t MissionControlBase::msnGetTargetTypeCount() { return targetModel.tamGetTargetTypeCount(); }
TargetTypeRecord* MissionControlBase::msnGetTargetType(int32_t index) {
    return targetModel.tamGetTargetType(index);
}
int32_t MissionControlBase::msnGetTargetTypeIndex(TargetHandle target) {
    return targetModel.tamGetTargetTypeIndex(target);
}
int32_t MissionControlBase::msnGetTargetAreaCount() { return targetModel.tamGetAreaCount(); }
