/*
 * Collects the terrains found in the subfolders of one folder and keeps the selected one's file
 * catalogue open. load enters each subfolder and readEntry turns its INI file into an entry;
 * select finds an entry by name and switches the catalogue. The current directory is shared state,
 * so load and switchCatalog restore it with dirPush and dirPop. load appends to the list, so a
 * reload needs freeList first.
 */
#include "world/Landscape/terrain_list.h"

#include <cmath>
#include <cstring>

#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr const char* kDefaultFolder = ".\\";

// Frees the thirteen strings and the record.
void freeEntry(TerrainEntry* e) {
    // A string added to TerrainEntry must be added here too, or it leaks.
    char** strings[] = {&e->name,          &e->TerrainFullName, &e->folder,         &e->CatFile,
                        &e->DataFile,      &e->TargetFile,      &e->TargetTypeFile, &e->MovementFile,
                        &e->NationsFile,   &e->BriefingText,    &e->DogfightFile,   &e->EnvironmentFile,
                        &e->FilenameFormat};
    for (char** text : strings) strFree(text);
    modFree(e);
}

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

int16_t gridTypeOf(IniFile& ini) {
    char word[64];
    ini.iniGetString("Map", "GridType", "", word, sizeof word);
    // Any word but NONE counts as a grid, and so does a missing key, which reads as empty.
    return strEqual(word, "NONE", 0) ? 0 : 1;
}

int16_t toInt16(int32_t v) {
    // Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : (v > INT16_MAX ? INT16_MAX : v));
}

}  // namespace

// Leaves the current directory changed, so the caller must save and restore it around the call.
void terrainEnterFolder(const char* terrainFolder, const char* name) {
    pathChangeDirectory(terrainFolder);
    char sub[kTerrainPathSize];
    pathGetFileName(name, sub, sizeof sub);
    if (!pathChangeDirectory(sub)) dbgPrint("terrain path %s not found!", sub);
}

TerrainList::TerrainList() { strCopy(folder_, kDefaultFolder, sizeof folder_); }

void TerrainList::setFolder(const char* path) {
    if (strIsEmpty(path)) {
        strCopy(folder_, kDefaultFolder, sizeof folder_);
        return;
    }
    // A path that fills the buffer leaves no room for the terminator; the folder set before then
    // stays in use.
    if (std::strlen(path) >= sizeof folder_) {
        dbgPrint("Terrain folder %.32s... is too long!", path);
        return;
    }
    strCopy(folder_, path, sizeof folder_);
}

// Expects the current directory to be the subfolder already, because the INI name carries no
// folder of its own. The caller owns the returned entry.
TerrainEntry* TerrainList::readEntry(const char* subfolder) {
    char iniName[kTerrainPathSize];
    pathReplaceExtension(subfolder, "INI", iniName, sizeof iniName);
    // A folder without its description gives no terrain: said, since a flight on it fails later.
    if (!fileExists(iniName, 0)) {
        dbgPrint("...terrain description %s of the terrain folder %s not found, no terrain listed for it!",
                 iniName, subfolder);
        return nullptr;
    }
    char here[kTerrainPathSize];
    pathGetCurrentDirectory(here, sizeof here);
    IniFile ini(iniName, 0, 0, kIniReadReserve);
    char fullName[kTerrainPathSize];
    ini.iniGetString("Terrain", "TerrainFullName", "", fullName, sizeof fullName);
    if (fullName[0] == 0) {
        dbgPrint("...terrain description %s has no [Terrain] TerrainFullName, no terrain listed for it!",
                 iniName);
        return nullptr;
    }

    auto* e = static_cast<TerrainEntry*>(modAlloc(sizeof(TerrainEntry)));
    if (e == nullptr) return nullptr;
    std::memset(e, 0, sizeof *e);
    e->name = strToUpper(strDuplicate(subfolder));
    e->TerrainFullName = strDuplicate(fullName);
    // The directory is stored because it is no longer current when switchCatalog builds file names
    // from it.
    e->folder = strDuplicate(here);
    // Keys and targets are paired by position, so both arrays must keep the same order and length.
    const char* terrainKeys[] = {"CatFile",        "DataFile",     "TargetFile",
                                 "TargetTypeFile", "MovementFile", "NationsFile",
                                 "BriefingText",   "DogfightFile", "EnvironmentFile"};
    char** strings[] = {&e->CatFile,        &e->DataFile,     &e->TargetFile,
                        &e->TargetTypeFile, &e->MovementFile, &e->NationsFile,
                        &e->BriefingText,   &e->DogfightFile, &e->EnvironmentFile};
    for (size_t i = 0; i < sizeof strings / sizeof strings[0]; ++i)
        *strings[i] = ini.iniGetStringDup("Terrain", terrainKeys[i]);
    e->FilenameFormat = ini.iniGetStringDup("Map", "FilenameFormat");
    // Infinite or NaN values in the file fall back to the default, so they never enter the entry.
    e->Width = finiteOr(ini.iniGetFloat("Map", "Width", 0.0f), 0.0f);
    e->Height = finiteOr(ini.iniGetFloat("Map", "Height", 0.0f), 0.0f);
    e->NumZoomLevels = toInt16(ini.iniGetInt("Map", "NumZoomLevels", 0));
    e->GridType = gridTypeOf(ini);
    e->GridScale = finiteOr(ini.iniGetFloat("Map", "GridScale", 10000.0f), 10000.0f);
    e->DogfightOnly = ini.iniGetBool("Terrain", "DogfightOnly", 0);
    e->reserved = 0;
    e->Longitude = finiteOr(ini.iniGetFloat("Terrain", "Longitude", -96.8f), -96.8f);
    e->Latitude = finiteOr(ini.iniGetFloat("Terrain", "Latitude", 30.2f), 30.2f);
    return e;
}

void TerrainList::load() {
    if (!dirPush()) return;
    if (!pathChangeDirectory(folder_)) {
        dbgPrint("terrain path %s not found!", folder_);
        dirPop();
        return;
    }
    // The count comes first because it sizes the name buffer, at kTerrainPathSize for each
    // subfolder.
    const int32_t subfolders = dirCountSubdirectories();
    PackedStringBuffer names;
    if (subfolders > 0 && names.strbufAllocate(subfolders * kTerrainPathSize) &&
        dirListSubdirectories(&names) > 0) {
        entries_.arrReserve(entries_.count() + subfolders);
        for (names.strbufRewind(); names.strbufHasMore(); names.strbufNext()) {
            const char* sub = names.strbufCurrent();
            // The names are relative to the terrain folder, so each round must return there before
            // the next one is entered.
            if (!dirPush()) break;
            if (pathChangeDirectory(sub)) {
                if (TerrainEntry* e = readEntry(sub)) {
                    // An entry the list could not take has no other owner and is freed at once.
                    if (!entries_.arrPush(e)) freeEntry(e);
                }
            }
            dirPop();
        }
    }
    dirPop();
}

void TerrainList::freeList() {
    for (int32_t i = 0; i < entries_.count(); ++i) freeEntry(entry(i));
    entries_.arrClear();
    // The selection points at one of the freed entries. The open catalogue is unaffected:
    // closeCatalog uses its own copy of the path.
    current_ = nullptr;
}

int32_t TerrainList::find(const char* name) const {
    for (int32_t i = 0; i < entries_.count(); ++i)
        if (strEqual(entry(i)->name, name, 0)) return i;
    return -1;
}

int32_t TerrainList::select(const char* name) {
    const int32_t index = find(name);
    if (index < 0) return 0;
    TerrainEntry* e = entry(index);
    // Selecting the current terrain again does not reopen its catalogue. The result tells only
    // that the name was found, not that a catalogue opened.
    if (e != current_) {
        current_ = e;
        switchCatalog();
    }
    return 1;
}

void TerrainList::closeCatalog() {
    // An empty path means that no catalogue is open, so repeated calls do nothing.
    if (catalogPath_[0] && moduleGlobals().fmg) moduleGlobals().fmg->fmgCloseCatalog(catalogPath_);
    catalogPath_[0] = 0;
}

void TerrainList::switchCatalog() {
    closeCatalog();
    if (!dirPush()) return;
    terrainEnterFolder(folder_, current_->name);
    char path[kTerrainPathSize];
    // A catalogue named after the terrain wins; the CatFile entry is tried only when that one does
    // not exist.
    pathMakeFileName(current_->folder, current_->name, "CAT", path, sizeof path);
    bool found = fileExists(path, 1) != 0;
    if (!found && !strIsEmpty(current_->CatFile)) {
        pathMakeFileName(current_->folder, current_->CatFile, "CAT", path, sizeof path);
        found = fileExists(path, 1) != 0;
    }
    // The path is recorded only after a successful open, so closeCatalog closes just what was
    // opened here.
    if (found && moduleGlobals().fmg && moduleGlobals().fmg->fmgOpenCatalog(path))
        strCopy(catalogPath_, path, sizeof catalogPath_);
    dirPop();
}

int32_t TerrainList::filePath(char* buffer, int32_t size) const {
    if (current_ == nullptr || buffer == nullptr || size <= 0) return 0;
    char sub[kTerrainPathSize];
    pathGetFileName(current_->name, sub, sizeof sub);
    char path[kTerrainPathSize * 2];
    pathJoin(folder_, sub, path, sizeof path);
    if (!pathDirectoryExists(path)) return 0;
    // The terminator needs a place too: a path of 20 characters takes a size of 21. On failure the
    // buffer stays untouched.
    if (static_cast<int32_t>(std::strlen(path)) >= size) return 0;
    strCopy(buffer, path, size);
    return 1;
}
