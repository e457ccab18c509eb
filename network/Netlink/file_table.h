// The host's side of the file transfer: the files other players asked about, each with an id, its
// path, size and CRC-32, and the check of every name a peer gives.
//
// A peer's name is a file of the game folder, relative to it: at most 259 characters, no drive, no
// ".." component, not absolute (one leading "\" means the game folder itself, as a requester that
// stripped the folder from its path sends it). A name that exists on disk must lie inside the game
// folder once every symbolic link is followed. Anything else is refused with a log line.
//
// And a host hands out only what the multiplayer set-up compares with the host's or fetches from it:
// the data files of the aircraft, missile and gun type lists, each aircraft type's data and loadout
// file, the aircraft list in the cache folder ("AircraftList.dat") and the three files of the current
// terrain (its description, data and target files). The rest of the game folder (the host's settings
// with the reporting key, the option file, pilots, high scores, control maps, saves) is refused with
// a log line, whether a peer asks to compare or to download.
//
// The refusals are lines a peer causes, as often as it asks: given a limiter (the host's table has
// one), they go through it (log_limiter.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "network/Netlink/log_limiter.h"
#include "support/reentrant_lock.h"

class FmgInterface;
class ObjInterface;
class TerInterface;

inline constexpr int kFilePathSize = 260;

// The path of a peer's file name under the game folder (the folder, "\" and the name); false
// (logged) when the name is refused.
bool netPeerFilePath(const char* gameFolder, const char* name, char* out, int size,
                     LogLimiter* refusals = nullptr);

// Where the files a host offers are found: the object types' lists (OBJ), the current terrain (TER)
// and the cache folder (FMG); a missing source offers nothing.
struct FileOfferSources {
    ObjInterface* obj = nullptr;
    TerInterface* ter = nullptr;
    FmgInterface* fmg = nullptr;
};

// The files a host offers, as this machine names them (relative to the game folder or absolute).
std::vector<std::string> netOfferedFiles(const FileOfferSources& sources);
// A file of the game folder as one text for both sides: relative to the folder, "\" between the
// folders, "." left out, letters folded to lower case. A peer's name is relative to the folder even
// with one leading "\"; this machine's absolute paths are taken when they start with the game folder.
// Empty for a path outside the folder or one that climbs ("..").
std::string netGameFileKey(const char* gameFolder, const char* path, bool peerName);
// True when the peer's name is a file the host offers; false (logged) otherwise.
bool netHostOffersFile(const FileOfferSources& sources, const char* gameFolder, const char* name,
                       LogLimiter* refusals = nullptr);

// A peer's name in its plain form: "\" between the folders, no empty or "." component ("./a\\.\b"
// is "a\b"); letters as they were. Empty when nothing is left.
std::string netPeerFileName(const char* name);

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
    // when the file exists; null when the name is refused or there is no such file. Names that spell
    // one file differently (separators, "." components, letter case) share its entry.
    const FileTableEntry* findOrAdd(FmgInterface* fmg, const char* gameFolder, const char* name);
    const FileTableEntry* find(int32_t fileId);
    void clear();
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    // The limiter of the lines of the names refused to peers.
    LogLimiter& refusals() { return refusals_; }

private:
    ReentrantLock lock_;
    LogLimiter refusals_{"File names from peers refused"};
    std::vector<FileTableEntry*> entries_;
    int32_t nextId_ = 1;
};
