/*
 * Builds the list of aircraft types from the module settings and the subfolders of the data
 * folder, and carries the types through each flight. Reading the settings drops the old list, then
 * adds a record for each subfolder that proves to be a type. For a flight, the reset clears models
 * and use marks, the load calls fetch resources for types whose modelIndex is still -1, and the
 * release gives models and avionics back while the records stay. Files are found through the
 * working folder, so methods that change it pair dirPush with dirPop, on early returns too.
 */
#include "objects/Planemodel/typedata/aircraft_type_list.h"

#include <cstring>

#include "objects/Planemodel/typedata/aircraft_data_reader.h"
#include "objects/Planemodel/typedata/input_object.h"
#include "objects/Planemodel/typedata/read_state.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "objects/Planemodel/typedata/system_resources.h"
#include "objects/Planemodel/typedata/texture_sets.h"
#include "objects/Planemodel/typedata/type_resources.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/snd.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kPathSize = 260;
// What a join of a 260-character folder and a 64-character name may need before it is checked.
constexpr int kJoinSize = kPathSize + 64 + 2;

// The comparison is strict to leave room for the terminating zero: 259 characters fit into 260
// bytes, 260 do not.
bool fits(const char* text, int size) { return std::strlen(text) < static_cast<size_t>(size); }

// The working folder into out (kPathSize bytes); false when it does not fit.
bool currentFolder(char* out) {
    // Far larger than the result, so that an overlong path is seen at its real length and refused
    // instead of being cut to a different folder.
    char full[4096];
    pathGetCurrentDirectory(full, sizeof full);
    if (!fits(full, kPathSize)) return false;
    strCopy(out, full, kPathSize);
    return true;
}

}  // namespace

AircraftTypeList::~AircraftTypeList() { releaseTypeList(); }

// The list stores untyped pointers, so this is where they get their type back. Methods that take
// an index from a caller test the result for null; the loops over count() do not need to.
AircraftTypeRecord* AircraftTypeList::record(int32_t index) const {
    return static_cast<AircraftTypeRecord*>(types_.item(index));
}

int32_t AircraftTypeList::getTypeCount() { return types_.count(); }

const char* AircraftTypeList::getTypeFullName(int32_t index) {
    AircraftTypeRecord* r = record(index);
    return r != nullptr ? r->fullName : nullptr;
}

const char* AircraftTypeList::getTypeName(int32_t index) {
    AircraftTypeRecord* r = record(index);
    return r != nullptr ? r->name : nullptr;
}

// The search moves the list's current index along with it: after a hit it rests on the type found,
// after a miss on the last type.
int32_t AircraftTypeList::findType(const char* name) {
    for (int32_t i = 0; i < types_.count(); ++i) {
        types_.setCurrentIndex(i);
        if (strEqual(record(i)->name, name, 0)) return i;
    }
    return -1;
}

// The current index moves only when the type exists, and *out is set to null when it does not.
int AircraftTypeList::getType(int32_t index, AircraftTypeRecord** out) {
    AircraftTypeRecord* r = record(index);
    if (r != nullptr) types_.setCurrentIndex(index);
    if (out != nullptr) *out = r;
    return r != nullptr ? 1 : 0;
}

// Unlike getType, this leaves *out untouched when the name is unknown, so the result has to be
// checked before *out is used.
int AircraftTypeList::findTypeRecord(const char* name, AircraftTypeRecord** out) {
    const int32_t index = findType(name);
    if (index == -1) return 0;
    if (out != nullptr) *out = record(index);
    return 1;
}

const char* AircraftTypeList::getDataFileName() { return kModuleSettingsFile; }

// Tells whether the type has a cockpit of its own; a type on the default cockpit gives 0, as does
// a bad index. Going through getType also makes the type current.
int AircraftTypeList::getTypeValue(int32_t index) {
    AircraftTypeRecord* r = nullptr;
    return getType(index, &r) ? r->hasOwnCockpit : 0;
}

// roleBit is a bit number, not a mask, and the result is the matching bit rather than 1: bit 3
// gives 8 when set. The number is cut to 0 to 31 because a wider shift is undefined, so 33 tests
// bit 1.
uint32_t AircraftTypeList::hasRole(int32_t index, int32_t roleBit, int primaryOnly) {
    AircraftTypeRecord* r = nullptr;
    if (!getType(index, &r)) return 0;
    const AircraftMissionData& m = r->missionData;
    const uint32_t roles = primaryOnly != 0 ? m.primaryRoles : (m.primaryRoles | m.secondaryRoles);
    return (1u << (static_cast<uint32_t>(roleBit) & 31u)) & roles;
}

// Tells whether the type can be used at the given hour. Day types have hours 5 to 16 and night
// types those outside 6 to 15, so at 5 and at 16 both are allowed. A null hour gives 0 even for a
// type without such a limit.
int AircraftTypeList::checkTypeValue(int32_t index, const int32_t* hour) {
    AircraftTypeRecord* r = nullptr;
    if (!getType(index, &r) || hour == nullptr) return 0;
    switch (r->missionData.capability) {
    case kDayOnly: return *hour >= 5 && *hour <= 16 ? 1 : 0;
    case kNightOnly: return *hour >= 6 && *hour <= 15 ? 0 : 1;
    default: return 1;
    }
}

// The result points into the list's one path buffer, which the three path getters below share. The
// next successful call overwrites it, so a caller that needs two paths must copy the first.
const char* AircraftTypeList::typePath(int32_t index, const char* name) {
    AircraftTypeRecord* r = record(index);
    if (r == nullptr) return nullptr;
    char joined[kJoinSize];
    pathJoin(r->folder, name, joined, sizeof joined);
    if (!fits(joined, kPathSize)) {
        dbgPrint("...the path of %s in %s is longer than %d characters!", name, r->name, kPathSize - 1);
        return nullptr;
    }
    strCopy(pathBuffer_, joined, sizeof pathBuffer_);
    return pathBuffer_;
}

const char* AircraftTypeList::getTypePathA(int32_t index) {
    AircraftTypeRecord* r = record(index);
    return r != nullptr ? typePath(index, r->hangarImage) : nullptr;
}

const char* AircraftTypeList::getTypePathB(int32_t index) {
    AircraftTypeRecord* r = record(index);
    return r != nullptr ? typePath(index, r->loadoutFile) : nullptr;
}

const char* AircraftTypeList::getTypePathC(int32_t index) {
    AircraftTypeRecord* r = record(index);
    return r != nullptr ? typePath(index, r->loadingScreen) : nullptr;
}

// Only sets the mark; the resources follow when loadTypes runs. The index comes back unchanged
// even if there is no such type.
int32_t AircraftTypeList::markTypeUsed(int32_t index) {
    if (AircraftTypeRecord* r = record(index)) r->usedInFlight = 1;
    return index;
}

void AircraftTypeList::loadTypes() {
    dirPush();
    pathChangeDirectory(dataFolder_);
    for (int32_t i = 0; i < types_.count(); ++i) {
        AircraftTypeRecord* r = record(i);
        // A type that already has a model is passed over, which makes repeated calls cheap. One
        // whose model failed to load stays at -1 and is tried again by the next call.
        if (r->usedInFlight && r->modelIndex == -1)
            loadTypeResources(r, settings_.baseSounds, &settings_.effects.afterburnerMaterial,
                              pilotHeadNode_);
    }
    dirPop();
}

// The parameters are taken to be an AircraftRecord without a check, so the caller must pass one.
// The name is cut off at its last byte before it is searched for as a string, and an index found
// by name is written back into the record.
int AircraftTypeList::loadType(ObjectCreateParams* params) {
    if (params == nullptr) return 0;
    auto* aircraft = reinterpret_cast<AircraftRecord*>(params);
    aircraft->typeName[sizeof aircraft->typeName - 1] = 0;
    return loadTypeRequest(&aircraft->aircraftType, aircraft->typeByName, aircraft->typeName);
}

int AircraftTypeList::loadTypeRequest(int32_t* typeIndex, int byName, const char* typeName) {
    if (typeIndex == nullptr) return 0;
    // An index already given wins over the name. An unknown name leaves the index at -1, and that
    // is how a caller can tell, since the result reports only whether there is a graphics
    // interface.
    if (byName != 0 && *typeIndex == -1) *typeIndex = findType(typeName);
    AircraftTypeRecord* r = record(*typeIndex);
    // The first aircraft of a type pays for the loading; later ones find modelIndex set and go
    // straight on.
    if (r != nullptr && r->modelIndex == -1) {
        dirPush();
        pathChangeDirectory(dataFolder_);
        r->usedInFlight = 1;
        loadTypeResources(r, settings_.baseSounds, &settings_.effects.afterburnerMaterial, pilotHeadNode_);
        dirPop();
    }
    GfxInterface* gfx = objectModuleState().gfx;
    if (gfx == nullptr) return 0;
    gfx->gfxSetDataPath(dataFolder_);
    return 1;
}

// Null is accepted because a reload that could not get memory for its new record passes it here.
// The components and the cockpit are freed before the record that holds them.
void AircraftTypeList::deleteType(AircraftTypeRecord* r) {
    if (r == nullptr) return;
    freeAircraftComponents(r);
    freeCockpitData(&r->cockpit);
    modDelete(r);
}

void AircraftTypeList::releaseTypeList() {
    releaseAvionics(avionicsTypeIndex_);  // a list released inside a flight gives its avionics back too
    // The list holds bare pointers, so the records are deleted before it is cleared; the other way
    // round they would be lost.
    for (int32_t i = 0; i < types_.count(); ++i) deleteType(record(i));
    types_.arrClear();
    types_.setCurrentIndex(-1);
    freeModuleSettingsNames(&settings_);
    freeInputObjectData();
}

int AircraftTypeList::readModuleSettings() {
    // The old list goes before anything is checked, so each failure below leaves no types rather
    // than the previous ones.
    releaseTypeList();
    dataFolder_[0] = 0;
    dirPush();
    // Remembered so that reloadTypeData can come back for the settings file later, whatever the
    // working folder is by then.
    if (!currentFolder(startFolder_)) startFolder_[0] = 0;
    if (!fileExists(kModuleSettingsFile, 0)) {
        dbgPrint("...%s not found: no aircraft types!", kModuleSettingsFile);
        dirPop();
        return 0;
    }
    {
        IniFile ini(kModuleSettingsFile, 0, 0, kTypeFileReserve);
        readModuleSettingsFile(ini, &settings_);
    }
    if (strIsEmpty(settings_.dataDirectory) || !pathChangeDirectory(settings_.dataDirectory)) {
        dbgPrint("...aircraft data folder %s not found: no aircraft types!",
                 strIsEmpty(settings_.dataDirectory) ? "(none)" : settings_.dataDirectory);
        dirPop();
        return 0;
    }
    // Taken from the working folder after the change, not from the setting, so a relative setting
    // still leads to the right place when a later call starts from another folder.
    if (!currentFolder(dataFolder_)) {
        dbgPrint("...aircraft data folder %s: its path is longer than %d characters!",
                 settings_.dataDirectory, kPathSize - 1);
        dataFolder_[0] = 0;
        dirPop();
        return 0;
    }
    const int folders = dirCountSubdirectories();
    if (folders > 0) {
        PackedStringBuffer names;
        // Each folder is allowed a full path's length, so three folders reserve 780 bytes. If
        // there is no room the list stays empty, yet the settings count as read and the result is
        // 1.
        if (types_.arrReserve(folders) == 0 || names.strbufAllocate(folders * kPathSize) == 0) {
            dbgPrint("...no room for %d aircraft types!", folders);
        } else {
            dirListSubdirectories(&names);
            for (names.strbufRewind(); names.strbufHasMore(); names.strbufNext())
                readType(names.strbufCurrent());
        }
    }
    dirPop();
    return 1;
}

void AircraftTypeList::readType(const char* folderName) {
    // A shortened name would no longer match the folder or its main file, and reloadTypeData
    // builds the main file's name from the record's name. So a long one is refused whole.
    if (std::strlen(folderName) >= sizeof(AircraftTypeRecord::name)) {
        dbgPrint("...aircraft folder %s: the name is longer than %d characters, not a type!", folderName,
                 static_cast<int>(sizeof(AircraftTypeRecord::name)) - 1);
        return;
    }
    dirPush();
    char mainName[kPathSize];
    // The main file bears the folder's name: a folder Jet has to hold Jet.INI, otherwise it is
    // passed over without a message.
    pathMakeFileName(nullptr, folderName, "INI", mainName, sizeof mainName);
    char folder[kPathSize];
    if (!pathChangeDirectory(folderName) || !fileExists(mainName, 0)) {
        dirPop();
        return;
    }
    if (!currentFolder(folder)) {
        dbgPrint("...aircraft folder %s: its path is longer than %d characters!", folderName, kPathSize - 1);
        dirPop();
        return;
    }
    IniFile mainFile(mainName, 0, 0, kTypeFileReserve);
    char dataFile[64];
    mainFile.iniGetString("AircraftData", "AircraftDataFile", "", dataFile, sizeof dataFile);
    // A folder whose main file names no data file (a model of another object) is not a type; its
    // main file is left untouched.
    if (dataFile[0] == 0 || !fileExists(dataFile, 0)) {
        if (dataFile[0] != 0)
            dbgPrint("...aircraft type %s is left out: its data file %s cannot be read", folderName,
                     dataFile);
        dirPop();
        return;
    }
    IniFile data(dataFile, 0, 0, kTypeFileReserve);
    AircraftTypeRecord* r = modNew<AircraftTypeRecord>();
    if (r == nullptr) {
        dbgPrint("...aircraft type %s: out of memory!", folderName);
        dirPop();
        return;
    }
    // Comes after the tests above, which is what keeps the main file of a folder that is no type
    // as it was.
    syncTextureSets(mainFile);
    AircraftReadState state;
    state.controls = moduleControlTable();
    state.defaultPilotHeadNode = settings_.defaultPilotHeadNode;
    if (readAircraftData(data, r, state) == 0) {
        dbgPrint("...aircraft type %s: its data file %s gives no main component!", folderName, dataFile);
        deleteType(r);
        dirPop();
        return;
    }
    strCopy(r->name, folderName, sizeof r->name);  // before the cockpit, whose lines name the type
    readCockpit(r, mainFile, state);
    mainFile.iniGetString("AircraftData", "AircraftFullName", "", r->fullName, sizeof r->fullName);
    strCopy(r->folder, folder, sizeof r->folder);
    strCopy(r->dataFile, dataFile, sizeof r->dataFile);
    mainFile.iniGetString("AircraftData", "Baypage", "", r->hangarImage, sizeof r->hangarImage);
    mainFile.iniGetString("AircraftData", "LoadoutFile", "", r->loadoutFile, sizeof r->loadoutFile);
    mainFile.iniGetString("AircraftData", "LoadingScreen", "", r->loadingScreen, sizeof r->loadingScreen);
    // readCockpit has decided this flag, so the block cannot move above that call. A type on the
    // default cockpit takes no avionics names from its main file.
    if (r->hasOwnCockpit) {
        mainFile.iniGetString("AircraftData", "AvionicsDLL", "", r->avionicsModule, sizeof r->avionicsModule);
        mainFile.iniGetString("AircraftData", "AvionicsDataFilename", "", r->avionicsDataFile,
                              sizeof r->avionicsDataFile);
    }
    // The count before the push is the slot the record is about to get, so index and list position
    // agree.
    r->index = types_.count();
    r->modelIndex = -1;
    if (types_.arrPush(r) == 0) {
        dbgPrint("...aircraft type %s: the type list is full!", folderName);
        // The list did not take the record, so it is still owned here and has to be freed.
        deleteType(r);
    }
    dirPop();
}

// Tries the type's own cockpit file first and then the module's default. hasOwnCockpit stays 0
// when the default is used, so the flag does not tell whether there is a cockpit at all.
void AircraftTypeList::readCockpit(AircraftTypeRecord* r, IniFile& mainFile, const AircraftReadState& state) {
    r->hasOwnCockpit = 0;
    char cockpitFile[kPathSize];
    mainFile.iniGetString("AircraftData", "CockpitDataFile", "", cockpitFile, sizeof cockpitFile);
    if (cockpitFile[0] != 0 && fileExists(cockpitFile, 0)) {
        IniFile cockpit(cockpitFile, 0, 0, kTypeFileReserve);
        r->hasOwnCockpit = readCockpitData(cockpit, &r->cockpit);
    } else if (cockpitFile[0] != 0) {
        dbgPrint(
            "...aircraft type %s: its cockpit file %s cannot be read, the default cockpit takes its place",
            r->name, cockpitFile);
    }
    if (r->hasOwnCockpit) return;
    // A failed read may have left part of a cockpit behind; it is cleared before the default is
    // read into the same place.
    freeCockpitData(&r->cockpit);
    const char* fallback = settings_.views.defaultCockpit;
    if (!strIsEmpty(fallback) && !fileExists(fallback, 0))
        dbgPrint("...aircraft type %s: the default cockpit file %s cannot be read, the type has no cockpit",
                 r->name, fallback);
    if (strIsEmpty(fallback) || !fileExists(fallback, 0)) return;
    IniFile cockpit(fallback, 0, 0, kTypeFileReserve);
    if (readCockpitData(cockpit, &r->cockpit) != 0) {
        // The default cockpit is shared between types, so its first seat is moved to the position
        // gathered from this aircraft's data, or to the centre of gravity if there was none. That
        // is why the aircraft data must be read before the cockpit.
        CockpitSeatData* first = *r->cockpit.seats.record(0);
        first->position = state.cockpitPositionSet ? state.cockpitPosition : Vec3{0.0f, 0.0f, 0.0f};
    }
}

// An index of -1 reads the settings and all types again. Any other index builds a new record
// beside the old one and swaps them only on success, so a bad file leaves the type as it was.
int AircraftTypeList::reloadTypeData(int32_t index, const char* dataFilePath) {
    dirPush();
    if (index == -1) {
        pathChangeDirectory(startFolder_);
        const int result = readModuleSettings();
        dirPop();
        return result;
    }
    AircraftTypeRecord* old = record(index);
    int result = 0;
    if (old != nullptr && pathChangeDirectory(dataFolder_) && pathChangeDirectory(old->folder) &&
        !strIsEmpty(dataFilePath) && fileExists(dataFilePath, 0)) {
        char mainName[kPathSize];
        pathMakeFileName(nullptr, old->name, "INI", mainName, sizeof mainName);
        IniFile mainFile(mainName, 0, 0, kTypeFileReserve);
        IniFile data(dataFilePath, 0, 0, kTypeFileReserve);
        AircraftTypeRecord* fresh = modNew<AircraftTypeRecord>();
        AircraftReadState state;
        state.controls = moduleControlTable();
        state.defaultPilotHeadNode = settings_.defaultPilotHeadNode;
        if (fresh != nullptr && readAircraftData(data, fresh, state) != 0) {
            readCockpit(fresh, mainFile, state);
            // The flight's state moves to the new record. modelIndex matters most: without it the
            // type would load its model a second time, and releaseFlightData would not unload the
            // first.
            fresh->index = old->index;
            fresh->usedInFlight = old->usedInFlight;
            fresh->modelIndex = old->modelIndex;
            // Loaded in this flight already: the new record's tanks get their strength now, as the
            // next load would give it.
            if (fresh->modelIndex != -1)
                for (AircraftComponentData* c = fresh->components.begin(); c != fresh->components.end(); ++c)
                    for (int32_t s = 0; s < c->systems.count(); ++s)
                        scaleTankStrength(static_cast<SystemData*>(c->systems.item(s)));
            // These texts are not read again, so they come from the old record. The loop needs
            // members of one type, which means arrays of equal length; fullName and folder are
            // therefore copied on their own.
            for (auto field :
                 {&AircraftTypeRecord::name, &AircraftTypeRecord::dataFile, &AircraftTypeRecord::loadoutFile,
                  &AircraftTypeRecord::hangarImage, &AircraftTypeRecord::avionicsModule,
                  &AircraftTypeRecord::avionicsDataFile, &AircraftTypeRecord::loadingScreen})
                std::memcpy(fresh->*field, old->*field, sizeof(fresh->*field));
            std::memcpy(fresh->fullName, old->fullName, sizeof fresh->fullName);
            std::memcpy(fresh->folder, old->folder, sizeof fresh->folder);
            // The new record is in the list before the old one is freed. Pointers to the old
            // record obtained earlier are invalid from here on, so callers must fetch the type
            // again.
            types_.setItem(index, fresh);
            deleteType(old);
            result = 1;
        } else {
            dbgPrint("...aircraft type %s: %s not read, the type keeps its data!", old->name, dataFilePath);
            deleteType(fresh);
        }
    }
    dirPop();
    return result;
}

// Must run before the types are loaded, since loading uses the sound ids and the pilot head node
// found here. It forgets model indices without unloading anything; giving models back is the part
// of releaseFlightData.
void AircraftTypeList::resetTypesForFlight() {
    dirPush();
    pathChangeDirectory(dataFolder_);
    inputObjectFlightStart();
    avionicsTypeIndex_ = -1;
    for (int32_t i = 0; i < types_.count(); ++i) {
        record(i)->usedInFlight = 0;
        record(i)->modelIndex = -1;
    }
    pilotModel_ = pilotHeadNode_ = -1;
    SndInterface* snd = objectModuleState().snd;
    for (AircraftSound& sound : settings_.baseSounds.sounds)
        sound.id = snd != nullptr && !strIsEmpty(sound.name) ? snd->sndFindSoundType(sound.name) : -1;
    GfxInterface* gfx = objectModuleState().gfx;
    if (gfx != nullptr && !strIsEmpty(settings_.defaultPilotModel)) {
        pilotModel_ = gfx->gfxLoadModel(settings_.defaultPilotModel, nullptr, 1);
        // The head node is looked up only in a model that loaded; otherwise both indices stay at
        // -1.
        if (pilotModel_ >= 0)
            pilotHeadNode_ = gfx->gfxFindModelNode(pilotModel_, settings_.defaultPilotHeadNode);
    }
    dirPop();
}

void AircraftTypeList::releaseFlightData() {
    GfxInterface* gfx = objectModuleState().gfx;
    for (int32_t i = 0; i < types_.count(); ++i) {
        AircraftTypeRecord* r = record(i);
        // The index is set to -1 right after the unload, so a second call does not unload the same
        // model again. Without a graphics interface the indices are still reset.
        if (gfx != nullptr && r->modelIndex >= 0) gfx->gfxUnloadModel(r->modelIndex);
        r->modelIndex = -1;
        releaseCrewModels(r, gfx);
    }
    if (gfx != nullptr && pilotModel_ >= 0) gfx->gfxUnloadModel(pilotModel_);
    pilotModel_ = pilotHeadNode_ = -1;
    releaseAllAvionics();
}
