/*
 * Builds the table of ground unit types from the list file, answers lookups in it by index or
 * name, and loads the models, effects and sounds of the types that are needed. Reading the list
 * comes first and frees the old records, so indices and record pointers taken earlier do not
 * survive it. Loading then goes by mark and batch, or for a single type when a unit is requested;
 * both take a modelId of -1 as not yet loaded, the value that clearing puts back. File names are
 * resolved against the current folder, so code that changes it brackets the work with dirPush and
 * dirPop.
 */
#include "objects/groundunit/ground_type_list.h"

#include <cstdio>

#include "objects/component_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_systems.h"
#include "objects/groundunit/ground_type_data.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// The squared range of a sound type, kept when it is the largest so far.
void soundRange(SndInterface* snd, const char* name, int32_t& id, float& largest) {
    // The id is overwritten on each call, so a sound without a name or without a sound interface
    // ends as -1 and adds nothing to the range.
    id = snd != nullptr && !strIsEmpty(name) ? snd->sndFindSoundType(name) : -1;
    if (id == -1) return;
    const float range = snd->sndGetSoundTypeRange(id);
    const float squared = range * range;
    // With ranges of 300 and 500 the kept value goes from 90000 to 250000.
    if (squared > largest) largest = squared;
}

int32_t loadModel(GfxInterface* gfx, const char* name) {
    return gfx != nullptr && !strIsEmpty(name) ? gfx->gfxLoadModel(name, nullptr, 1) : -1;
}

// The present components by descending height of their centre; equal heights keep their order.
void sortComponents(GroundTypeRecord& type) {
    // Insertion sort over indices: n entries of componentOrder are in order so far. The strict
    // comparison puts an equal height behind the earlier one: heights 2, 5, 5 give the orders 0,
    // then 1 0, then 1 2 0.
    int32_t n = 0;
    const GroundComponentList& list = type.components;
    for (int32_t i = 0; i < list.count && i < kGroundMaxComponents; ++i) {
        const ComponentData* c = list.items[i];
        if (c == nullptr || c->ownIndex == -1) continue;
        int32_t at = n;
        for (int32_t k = 0; k < n; ++k)
            if (c->centre.z > list.items[type.componentOrder[k]]->centre.z) {
                at = k;
                break;
            }
        // Shifts from the back, so that no entry is overwritten before it has been copied.
        for (int32_t k = n; k > at; --k) type.componentOrder[k] = type.componentOrder[k - 1];
        type.componentOrder[at] = i;
        ++n;
    }
    // Fills the tail with -1, which also removes what an earlier, longer order left there.
    for (int32_t k = n; k < kGroundMaxComponents; ++k) type.componentOrder[k] = -1;
}

}  // namespace

// The returned text lies inside the record, so it is gone once the list is freed or reloaded.
const char* GroundTypes::getTypeFullName(int32_t index) {
    const GroundTypeRecord* r = at(index);
    return r != nullptr ? r->fullName : nullptr;
}

const char* GroundTypes::getTypeName(int32_t index) {
    const GroundTypeRecord* r = at(index);
    return r != nullptr ? r->name : nullptr;
}

// Linear search in list order: of two types with the same name the first is found.
int32_t GroundTypes::findType(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < records.count(); ++i)
        if (strEqual(at(i)->name, name, 0)) return i;
    return -1;
}

GroundTypeRecord* GroundTypes::getType(int32_t index, GroundTypeRecord** out) {
    GroundTypeRecord* r = at(index);
    if (out != nullptr) *out = r;
    return r;
}

// An unknown name travels as index -1 into at(); out is written in that case too.
int GroundTypes::findTypeRecord(const char* name, GroundTypeRecord** out) {
    GroundTypeRecord* r = at(findType(name));
    if (out != nullptr) *out = r;
    return r != nullptr ? 1 : 0;
}

void GroundTypes::reload() {
    dirPush();
    const GroundModuleValues& m = groundModule();
    // Reading the list records the current folder as the working folder, so the stored one must be
    // current again before the call.
    if (!strIsEmpty(m.workingFolder)) pathChangeDirectory(m.workingFolder);
    readGroundTypeList(*this);
    dirPop();
}

void GroundTypes::markTypeUsed(int32_t index) {
    if (GroundTypeRecord* r = at(index)) r->used = 1;
}

void GroundTypes::loadMarkedTypes() {
    dirPush();
    pathChangeDirectory(groundModule().dataFolder);
    for (int32_t i = 0; i < records.count(); ++i) {
        GroundTypeRecord* r = at(i);
        // A type whose model failed keeps -1 and is tried again on the next call.
        if (r->used && r->modelId == -1) loadGroundTypeResources(*r);
    }
    dirPop();
}

void GroundTypes::requestType(GroundUnitCreateParams* params) {
    if (params == nullptr) return;
    // An index already set wins over the name; one found by name is written back into the caller's
    // parameters.
    if (params->groundType == -1 && !strIsEmpty(params->typeName))
        params->groundType = findType(params->typeName);
    GroundTypeRecord* r = at(params->groundType);
    if (r == nullptr || r->modelId != -1) return;
    r->used = 1;
    dirPush();
    pathChangeDirectory(groundModule().dataFolder);
    loadGroundTypeResources(*r);
    dirPop();
}

void GroundTypes::freeAll() {
    for (int32_t i = 0; i < records.count(); ++i) freeGroundTypeRecord(at(i));
    records.arrClear();
}

int32_t readGroundTypeList(GroundTypes& list) {
    // Freed before anything can fail, so the early return below leaves an empty list, not an old
    // one.
    list.freeAll();
    GroundModuleValues& m = groundModule();
    dirPush();
    pathGetCurrentDirectory(m.workingFolder, sizeof m.workingFolder);
    {
        // Opened before the folder changes, because the module file's name is relative to the
        // working folder.
        IniFile module(kGroundModuleFile, 0, 0, kIniReadReserve);
        char dataDirectory[260], listName[260];
        module.iniGetString("LandfixtureData", "DataDirectory", "", dataDirectory, sizeof dataDirectory);
        module.iniGetString("LandfixtureData", "LandfixtureTypeList", "", listName, sizeof listName);
        if (!strIsEmpty(dataDirectory) && !pathChangeDirectory(dataDirectory))
            dbgPrint("...ground type folder %s not found!", dataDirectory);
        // Read back after the change: without a DataDirectory entry the data folder is the working
        // folder itself.
        pathGetCurrentDirectory(m.dataFolder, sizeof m.dataFolder);
        if (strIsEmpty(listName)) {
            dbgPrint("...%s names no ground type list!", kGroundModuleFile);
            list.dataFileName[0] = 0;
            // This return needs its own dirPop to balance the dirPush above.
            dirPop();
            return 0;
        }
        pathJoin(m.dataFolder, listName, list.dataFileName, sizeof list.dataFileName);
    }
    if (!fileExists(list.dataFileName, 0))
        dbgPrint(
            "...the flight goes on without ground types (%s cannot be read): no ground unit or target is "
            "made",
            list.dataFileName);
    IniFile types(list.dataFileName, 0, 0, kIniReadReserve);
    const int32_t sections = types.iniCountSections("Object%03d");
    if (sections > 0) list.records.arrReserve(sections);
    char section[32], file[260];
    // Section numbers start at 1: a count of 3 reads Object001, Object002 and Object003.
    for (int32_t i = 1; i <= sections; ++i) {
        std::snprintf(section, sizeof section, "Object%03d", i);
        types.iniGetString(section, "ObjectDataFile", "", file, sizeof file);
        if (strIsEmpty(file) || !fileExists(file, 0)) {
            if (!strIsEmpty(file))
                dbgPrint("...the ground type of %s is left out: its data file %s cannot be read", section,
                         file);
            continue;
        }
        IniFile data(file, 0, 0, kIniReadReserve);
        GroundTypeRecord* r = groundTypeRecordCreate();
        // Leaving the loop, not the function, keeps the types read so far and still reaches
        // dirPop.
        if (r == nullptr) {
            dbgPrint("Unable to allocate the ground type %s!", file);
            break;
        }
        // The names come from the list file, not the type's data file; the name also serves later
        // as the name of the model to load.
        types.iniGetString(section, "ObjectName", "", r->name, 64);
        types.iniGetString(section, "ObjectFullName", "", r->fullName, 128);
        if (!readGroundTypeData(data, *r)) {
            freeGroundTypeRecord(r);
            continue;
        }
        // The count before the push is the position the record will get. If Object002 is skipped,
        // Object003 gets index 1.
        r->index = list.records.count();
        if (!list.records.arrPush(r)) {
            dbgPrint("...the ground type list keeps no more than %d types!", list.records.count());
            // The array did not take the record, so it must be freed here.
            freeGroundTypeRecord(r);
            break;
        }
    }
    dirPop();
    return list.records.count();
}

void clearUsedTypes(GroundTypes& list) {
    for (int32_t i = 0; i < list.records.count(); ++i) {
        GroundTypeRecord* r = list.at(i);
        r->used = 0;
        // Nothing is released here; the other ids keep their old values until the next load
        // overwrites them.
        r->modelId = -1;
    }
}

int loadGroundTypeResources(GroundTypeRecord& type) {
    ObjectModuleState& s = objectModuleState();
    float largest = 0.0f;
    soundRange(s.snd, type.engineSound, type.engineSoundId, largest);
    soundRange(s.snd, type.movementSound, type.movementSoundId, largest);
    // A failed model returns below with the two sound ids already set, but with the component
    // order and maxSoundRange2 untouched.
    type.modelId = loadModel(s.gfx, type.name);
    if (type.modelId == -1) {
        dbgPrint("...ground type %s: model not loaded!", type.name);
        return 0;
    }
    type.damagedModelId = loadModel(s.gfx, type.damagedModel);
    type.destroyedModelId = loadModel(s.gfx, type.destroyedModel);
    type.destroyedEffectId = s.pts != nullptr ? s.pts->ptsFindEffectType(type.destroyedEffect) : -1;
    // The graphics interface needs no test from here on: without it loadModel gives -1 and the
    // function has already returned. Both nodes must be known before the systems load, as they are
    // passed to them.
    type.pitchNode = s.gfx->gfxFindModelNode(type.modelId, type.weapon.pitchNodeName);
    type.yawNode = s.gfx->gfxFindModelNode(type.modelId, type.weapon.yawNodeName);
    GroundMovementData& m = type.movement;
    // The same name is looked up among effects or among emitters, depending on the flag.
    if (s.pts == nullptr)
        m.emitterId = -1;
    else if (m.flags & kMovementEmitterIsEffect)
        m.emitterId = s.pts->ptsFindEffectType(m.emitterName);
    else
        m.emitterId = s.pts->ptsFindEmitterType(m.emitterName);
    // The systems' own resources (gun and weapon records, turret geometry, radar nodes, animations,
    // catapult effects) and their sound ranges.
    const GroundComponentList& list = type.components;
    for (int32_t i = 0; i < list.count && i < kGroundMaxComponents; ++i) {
        ComponentData* c = list.items[i];
        if (c == nullptr) continue;
        // The component's own node (its damaged look, what falls off) and its detach and remove nodes.
        c->modelNodeIndex =
            strIsEmpty(c->modelNodeName) ? -1 : s.gfx->gfxFindModelNode(type.modelId, c->modelNodeName);
        resolveComponentNodes(c, type.modelId);
        for (int32_t k = 0; k < c->systems.count(); ++k)
            if (auto* system = static_cast<SystemData*>(c->systems.item(k)))
                loadGroundSystemResources(system, type.modelId, type.pitchNode, type.yawNode,
                                          type.detect.searchTime, &largest);
    }
    sortComponents(type);
    // Stored only after the loop, since each system may still raise the value through the pointer
    // it was given.
    type.maxSoundRange2 = largest;
    return 1;
}
