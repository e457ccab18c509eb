#include "network/Netlink/file_table.h"

#include <cstring>
#include <string>

#include "platform/os/file.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/strings.h"

namespace {

bool refuse(const char* why, const char* name) {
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
            if (p - start == 2 && start[0] == '.' && start[1] == '.') return true;
            if (*p == 0) return false;
            start = p + 1;
        }
    }
}

}  // namespace

bool netPeerFilePath(const char* folder, const char* name, char* out, int size) {
    if (out == nullptr || size <= 0) return false;
    out[0] = 0;
    if (name == nullptr || name[0] == 0) return refuse("empty", name);
    if (strnlen(name, kFilePathSize) >= static_cast<size_t>(kFilePathSize))
        return refuse("longer than 259 characters", name);
    if (name[0] == '/') return refuse("absolute", name);
    const char* relative = name[0] == '\\' ? name + 1 : name;
    if (relative[0] == 0 || isSeparator(relative[0])) return refuse("absolute", name);
    if (std::strchr(relative, ':') != nullptr) return refuse("a drive", name);
    if (climbs(relative)) return refuse("\"..\"", name);
    if (folder == nullptr || folder[0] == 0) return refuse("no game folder", name);
    std::string path = folder;
    if (!isSeparator(path.back())) path += '\\';
    path += relative;
    if (path.size() >= static_cast<size_t>(size)) return refuse("too long with the game folder", name);
    // A name that exists on disk must be inside the game folder once its links are followed.
    std::string real;
    if (plat::os::realPath(path.c_str(), real)) {
        std::string base;
        if (!plat::os::realPath(folder, base)) return refuse("no game folder", name);
        if (base.back() != '/') base += '/';
        if (real.compare(0, base.size(), base) != 0) return refuse("leaves the game folder", name);
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

FileTable::FileTable() { lock_.init(5); }

const FileTableEntry* FileTable::findOrAdd(FmgInterface* fmg, const char* folder, const char* name) {
    char path[kFilePathSize];
    if (fmg == nullptr || !netPeerFilePath(folder, name, path, sizeof path)) return nullptr;
    LockScope scope(lock_);
    for (const FileTableEntry* e : entries_)
        if (strEqual(e->path, path, 0)) return e;
    if (!fmg->fmgFileExists(path, 0)) return nullptr;
    auto* e = modNew<FileTableEntry>();
    if (e == nullptr) return nullptr;
    e->fileId = nextId_;
    nextId_ = nextId_ < 0x7FFFFFFF ? nextId_ + 1 : 1;
    strCopy(e->path, path, sizeof e->path);
    e->size = fmg->fmgGetFileSize(path);
    e->crc = fmg->fmgGetCheckSum(path);
    try {
        entries_.push_back(e);
    } catch (...) {
        modDelete(e);
        return nullptr;
    }
    return e;
}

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
