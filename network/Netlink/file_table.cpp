/*
 * Decides which files a host hands out and turns the names peers send into paths and table
 * entries. An offered file and a peer's name are both reduced to the same folded key by
 * netGameFileKey, and netHostOffersFile compares the two. FileTable::findOrAdd checks only that a
 * name stays inside the game folder, so the offer check has to come before it. Entries then live
 * under the table's lock until clear(), and later questions refer to them by id alone.
 */
#include "network/Netlink/file_table.h"

#include <cstring>
#include <string>

#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "platform/os/file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// Returns false in every case, so a check can end with "return refuse(...)". The limiter holds
// back only the log line; the name is refused either way.
bool refuse(const char* why, const char* name, LogLimiter* refusals) {
    if (refusals != nullptr && !refusals->allow()) return false;
    char shown[81];
    strEscapeControls(shown, name, sizeof shown);
    dbgPrint("A file name from a peer refused (%s): %s", why, shown);
    return false;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// True when a component of the name is "..".
bool climbs(const char* name) {
    const char* start = name;
    for (const char* p = name;; ++p) {
        if (*p == 0 || isSeparator(*p)) {
            // Only a whole component counts: "a\..\b" climbs, "a..b" and "..." do not. The end of
            // the text closes a component too, which catches a name ending in "..".
            if (p - start == 2 && start[0] == '.' && start[1] == '.') return true;
            if (*p == 0) return false;
            start = p + 1;
        }
    }
}

// The host's aircraft list, which every client fetches into its own cache folder.
constexpr const char* kAircraftListFile = "AircraftList.dat";

void addFile(std::vector<std::string>& out, const char* path) {
    if (path != nullptr && path[0] != 0) out.emplace_back(path);
}

// A missing folder or an empty name adds nothing, so a type without a loadout file leaves no entry
// that is just its folder.
void addJoined(std::vector<std::string>& out, const char* folder, const char* name) {
    char path[kFilePathSize];
    if (folder != nullptr && name != nullptr && name[0] != 0)
        addFile(out, pathJoin(folder, name, path, sizeof path));
}

}  // namespace

// The list is built anew on each call, so a change of terrain or type list counts from the next
// question on. It may hold relative and absolute paths side by side; netGameFileKey evens them
// out.
std::vector<std::string> netOfferedFiles(const FileOfferSources& sources) {
    std::vector<std::string> files;
    if (ObjInterface* obj = sources.obj) {
        if (auto* aircraft = objTypeList<ObjectTypeList>(obj, "Planemodel")) {
            addFile(files, aircraft->getDataFileName());
            for (int32_t i = 0; i < aircraft->getTypeCount(); ++i) {
                AircraftTypeRecord* r = nullptr;
                if (!aircraft->getType(i, &r) || r == nullptr) continue;
                addJoined(files, r->folder, r->dataFile);
                addJoined(files, r->folder, r->loadoutFile);
            }
        }
        if (auto* missiles = objTypeList<WeaponTypeList>(obj, "Rocketmodel"))
            addFile(files, missiles->getDataFileName());
        if (auto* guns = objTypeList<GunTypeList>(obj, "Roundmodel")) addFile(files, guns->getDataFileName());
    }
    if (sources.fmg != nullptr) {
        // Starts empty, so a call that writes no folder offers no list file.
        char cache[kFilePathSize] = {};
        sources.fmg->fmgGetCacheFolder(cache, sizeof cache);
        if (cache[0] != 0) addJoined(files, cache, kAircraftListFile);
    }
    TerrainEntry* terrain = nullptr;
    if (sources.ter != nullptr && sources.ter->terGetCurrentTerrain(&terrain) && terrain != nullptr &&
        terrain->folder != nullptr) {
        char path[kFilePathSize];
        addFile(files, pathMakeFileName(terrain->folder, terrain->name, "INI", path, sizeof path));
        addJoined(files, terrain->folder, terrain->DataFile);
        addJoined(files, terrain->folder, terrain->TargetFile);
    }
    return files;
}

// With folder "/opt/game", this machine's "/opt/game/Objects/List.dat" first becomes
// "\opt\game\Objects\List.dat"; the scan starts at 9, behind the folder, and gives
// "objects\list.dat". A peer's "\Objects\.\LIST.DAT" gives the same key.
std::string netGameFileKey(const char* folder, const char* path, bool peerName) {
    if (path == nullptr) return {};
    std::string text = path;
    for (char& c : text)
        if (c == '/') c = '\\';
    std::string base = folder != nullptr ? folder : "";
    for (char& c : base)
        if (c == '/') c = '\\';
    while (!base.empty() && base.back() == '\\') base.pop_back();
    size_t start = 0;
    if (peerName) {
        // A peer's text is never matched against the folder's own path, only freed of one leading
        // "\".
        start = !text.empty() && text[0] == '\\' ? 1 : 0;
    } else if (!base.empty() && text.size() >= base.size() &&
               strEqualN(text.c_str(), base.c_str(), static_cast<int>(base.size()), 0) &&
               (text.size() == base.size() || text[base.size()] == '\\')) {
        start = base.size();
    } else if (!text.empty() && text[0] == '\\') {
        return {};  // absolute, elsewhere
    }
    if (text.find(':') != std::string::npos) return {};
    std::string key;
    size_t from = start;
    // "<=" lets an empty last part through once, which is dropped below; after the last part, from
    // is size + 1 and the loop ends.
    while (from <= text.size()) {
        size_t end = text.find('\\', from);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(from, end - from);
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!key.empty()) key += '\\';
            for (char c : part) key += strFoldCase(c);
        }
        from = end + 1;
    }
    return key;
}

bool netHostOffersFile(const FileOfferSources& sources, const char* folder, const char* name,
                       LogLimiter* refusals) {
    // An empty key must not be compared: an offered file outside the folder has an empty key as
    // well, and a climbing name would match it.
    const std::string wanted = netGameFileKey(folder, name, true);
    if (!wanted.empty())
        for (const std::string& file : netOfferedFiles(sources))
            if (netGameFileKey(folder, file.c_str(), false) == wanted) return true;
    return refuse("not a file the host offers to peers", name, refusals);
}

bool netPeerFilePath(const char* folder, const char* name, char* out, int size, LogLimiter* refusals) {
    if (out == nullptr || size <= 0) return false;
    // Emptied before the first check, so a refused name leaves "" and no half-made path.
    out[0] = 0;
    if (name == nullptr || name[0] == 0) return refuse("empty", name, refusals);
    // strnlen stops at 260, so an unended or huge text is not scanned further.
    if (strnlen(name, kFilePathSize) >= static_cast<size_t>(kFilePathSize))
        return refuse("longer than 259 characters", name, refusals);
    if (name[0] == '/') return refuse("absolute", name, refusals);
    const char* relative = name[0] == '\\' ? name + 1 : name;
    // Only one leading "\" is dropped; a second separator after it is refused as absolute.
    if (relative[0] == 0 || isSeparator(relative[0])) return refuse("absolute", name, refusals);
    if (std::strchr(relative, ':') != nullptr) return refuse("a drive", name, refusals);
    if (climbs(relative)) return refuse("\"..\"", name, refusals);
    if (folder == nullptr || folder[0] == 0) return refuse("no game folder", name, refusals);
    std::string path = folder;
    if (!isSeparator(path.back())) path += '\\';
    path += relative;
    // ">=" keeps room for the closing zero: a buffer of 260 takes a path of 259 characters.
    if (path.size() >= static_cast<size_t>(size))
        return refuse("too long with the game folder", name, refusals);
    // A name that exists on disk must be inside the game folder once its links are followed.
    std::string real;
    // A name that does not exist skips the link check and is accepted here; findOrAdd then drops
    // it because the file is missing.
    if (plat::os::realPath(path.c_str(), real)) {
        std::string base;
        if (!plat::os::realPath(folder, base)) return refuse("no game folder", name, refusals);
        // The closing "/" keeps a neighbour such as "/opt/game2" from counting as inside
        // "/opt/game".
        if (base.back() != '/') base += '/';
        if (real.compare(0, base.size(), base) != 0) return refuse("leaves the game folder", name, refusals);
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

// A ".." component is kept as it is, so the result still has to go through netPeerFilePath.
std::string netPeerFileName(const char* name) {
    std::string out;
    if (name == nullptr) return out;
    const char* start = name;
    for (const char* p = name;; ++p) {
        if (*p != 0 && !isSeparator(*p)) continue;
        const size_t n = static_cast<size_t>(p - start);
        if (n > 0 && !(n == 1 && start[0] == '.')) {
            if (!out.empty()) out += '\\';
            out.append(start, n);
        }
        if (*p == 0) return out;
        start = p + 1;
    }
}

FileTable::FileTable() { lock_.init(5); }

const FileTableEntry* FileTable::findOrAdd(FmgInterface* fmg, const char* folder, const char* name) {
    char path[kFilePathSize];
    // The raw name is checked first because the plain form hides what is refused: "/a" would turn
    // into "a" and pass.
    if (fmg == nullptr || !netPeerFilePath(folder, name, path, sizeof path, &refusals_)) return nullptr;
    // One entry per file, however the peer spells its name: the path is made of the name's plain
    // form and compared letter case aside.
    const std::string plain = netPeerFileName(name);
    if (plain.empty() || !netPeerFilePath(folder, plain.c_str(), path, sizeof path, &refusals_))
        return nullptr;
    // Held from the search to the push, so two callers cannot both add the same file.
    LockScope scope(lock_);
    for (const FileTableEntry* e : entries_)
        if (strEqual(e->path, path, 0)) return e;
    if (!fmg->fmgFileExists(path, 0)) return nullptr;
    auto* e = modNew<FileTableEntry>();
    if (e == nullptr) return nullptr;
    e->fileId = nextId_;
    // Ids run from 1 to 0x7FFFFFFF and start over at 1, so neither 0 nor the -1 that means "no
    // file" is given out.
    nextId_ = nextId_ < 0x7FFFFFFF ? nextId_ + 1 : 1;
    strCopy(e->path, path, sizeof e->path);
    // Size and checksum are taken once, when the entry is made, and stay with it until clear().
    e->size = fmg->fmgGetFileSize(path);
    e->crc = fmg->fmgGetCheckSum(path);
    try {
        entries_.push_back(e);
    } catch (...) {
        // The list did not take the entry, so it is freed here; its id stays used up.
        modDelete(e);
        return nullptr;
    }
    return e;
}

// The pointer outlives the lock: entries are allocated one by one, so growth of the list does not
// move them. It ends with clear().
const FileTableEntry* FileTable::find(int32_t fileId) {
    LockScope scope(lock_);
    for (const FileTableEntry* e : entries_)
        if (e->fileId == fileId) return e;
    return nullptr;
}

void FileTable::clear() {
    LockScope scope(lock_);
    for (FileTableEntry* e : entries_) modDelete(e);
    entries_.clear();
    nextId_ = 1;
}
