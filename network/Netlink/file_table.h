// The host's side of the file transfer: the files other players asked about, each with an id, its
// path, size and CRC-32, and the check of every name a peer gives.
//
// A peer's name is a file of the game folder, relative to it: at most 259 characters, no drive, no
// ".." component, not absolute (one leading "\" means the game folder itself, as a requester that
// stripped the folder from its path sends it). A name that exists on disk must lie inside the game
// folder once every symbolic link is followed. Anything else is refused with a log line.
#pragma once

#include <cstdint>
#include <vector>

#include "support/reentrant_lock.h"

class FmgInterface;

inline constexpr int kFilePathSize = 260;

// The path of a peer's file name under the game folder (the folder, "\" and the name); false
// (logged) when the name is refused.
bool netPeerFilePath(const char* gameFolder, const char* name, char* out, int size);

struct FileTableEntry {
    int32_t fileId = 0;
    char path[kFilePathSize] = {};
    int32_t size = 0;
    uint32_t crc = 0;
};

class FileTable {
public:
    FileTable();
    ~FileTable() { clear(); }
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    // The entry of a peer's name in the game folder, added (with the next id, its size and CRC-32)
    // when the file exists; null when the name is refused or there is no such file.
    const FileTableEntry* findOrAdd(FmgInterface* fmg, const char* gameFolder, const char* name);
    const FileTableEntry* find(int32_t fileId);
    void clear();
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }

private:
    ReentrantLock lock_;
    std::vector<FileTableEntry*> entries_;
    int32_t nextId_ = 1;
};
