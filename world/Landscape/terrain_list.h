// The terrain list: one TerrainEntry per subfolder of the terrain folder that holds a description
// INI of its own name with a TerrainFullName, in the order of the folder scan; the current (selected)
// entry; and the catalog archive opened for it, so that the terrain's files are found through the
// file manager.
#pragma once

#include <cstdint>

#include "support/interfaces/ter.h"
#include "support/pointer_array.h"

inline constexpr int32_t kTerrainPathSize = 260;

class TerrainList {
public:
    TerrainList();
    ~TerrainList() { freeList(); }
    TerrainList(const TerrainList&) = delete;
    TerrainList& operator=(const TerrainList&) = delete;

    // A path of 260 bytes or more is refused (the folder stays); empty or null gives ".\".
    void setFolder(const char* path);
    const char* folder() const { return folder_; }
    // Scans the terrain folder and appends an entry per terrain.
    void load();
    // Frees every entry; the current entry is cleared (its catalog stays open until another
    // terrain is selected or closeCatalog runs).
    void freeList();
    int32_t count() const { return entries_.count(); }
    TerrainEntry* entry(int32_t index) const { return static_cast<TerrainEntry*>(entries_.item(index)); }
    int32_t find(const char* name) const;
    // 1 when found: it becomes current, and when it was not current the catalog is switched.
    int32_t select(const char* name);
    TerrainEntry* current() const { return current_; }
    int32_t filePath(char* buffer, int32_t size) const;
    // Closes the catalog opened for the current terrain, if any.
    void closeCatalog();
    const char* catalogPath() const { return catalogPath_; }

private:
    TerrainEntry* readEntry(const char* subfolder);
    void switchCatalog();

    PointerArray entries_;
    TerrainEntry* current_ = nullptr;
    char folder_[kTerrainPathSize];
    char catalogPath_[kTerrainPathSize] = {};
};

// Changes into the terrain folder and then into the terrain's subfolder (the file-name part of the
// name); logs "terrain path %s not found!" and stays in the terrain folder when the subfolder does
// not exist. The caller pushes and pops the working folder around it.
void terrainEnterFolder(const char* terrainFolder, const char* name);
