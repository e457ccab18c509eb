/*
 * Resolves game file names to open handles and keeps the lists behind them: file records,
 * reference-counted catalogs and saved working directories. Opening, existence checks and size
 * queries share locate, which yields either an open descriptor or a catalog with the entry already
 * selected, so the caller must use or close that result before giving up the lock. Read, seek,
 * write and close look the record up by handle, which also makes it the list's current item. The
 * fmg operations hold one reentrant lock, since several of them call one another, and start must
 * initialise it before they are used.
 */
#include "host/core/file_manager.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/core/catalog_file.h"
#include "host/core/crc32.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file.h"
#include "platform/os/find.h"
#include "platform/os/path_resolver.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

FileManager g_fileManager;
// The same size as cacheFolder and rootDirectory in the class. A folder joined with a name can
// still be too long, so each join's result is checked.
constexpr int kPathSize = 260;

// Callback for listFind: the node's data comes first and the wanted name second, and a nonzero
// result means a match.
int matchCatalogName(const void* data, const void* key) {
    return strEqual(static_cast<const CatalogFile*>(data)->path(), static_cast<const char*>(key), 0);
}

std::string currentDirectory() { return plat::os::getCurrentDir(); }

// The real, absolute form of a game path, for comparing folders; empty when it does not exist.
std::string realFolder(const char* path) {
    std::string resolved;
    if (!plat::os::resolvePath(path, resolved)) return std::string();
    // realpath is not told the buffer's length, so the buffer must hold PATH_MAX bytes, which is
    // 4096 on Linux.
    char buffer[4096];
    if (::realpath(resolved.c_str(), buffer) == nullptr) return std::string();
    return buffer;
}

}  // namespace

FileManager& fileManager() { return g_fileManager; }

// A successful id search leaves the list positioned on the match, which is why currentData returns
// the record here and why removeCurrentRecord can follow directly. The handle -1 is turned away
// first because it is the failure value of the open calls.
FileRecord* FileManager::findRecord(int32_t handle) {
    if (handle == -1 || !files.listContainsId(handle)) return nullptr;
    return static_cast<FileRecord*>(files.currentData());
}

// Takes ownership of fd or stream only on success. When it returns -1 the caller still has to
// close or free what it passed in.
int32_t FileManager::addRecord(int fd, CatalogEntryStream* stream) {
    auto* record = static_cast<FileRecord*>(modAlloc(sizeof(FileRecord)));
    if (record == nullptr) {
        dbgPrint("Unable to allocate memory for file handle!");
        return -1;
    }
    record->fd = fd;
    record->stream = stream;
    record->written = nullptr;
    // Catalog streams are known by their stream id and local files by their descriptor, so both
    // kinds share one number space in the list.
    record->handle = stream ? stream->streamId : fd;
    if (!files.listAppend(record)) {
        modFree(record);
        dbgPrint("Unable to add file handle list!");
        return -1;
    }
    return record->handle;
}

// Works on the list's current item, so it must come right after a successful findRecord. What gets
// released depends on the record: a stream goes back to its catalog and is then freed, a created
// file is committed, and a plain local file has its descriptor closed.
void FileManager::removeCurrentRecord() {
    auto* record = static_cast<FileRecord*>(files.currentData());
    if (record == nullptr) return;
    if (record->stream) {
        if (record->stream->catalog)
            record->stream->catalog->catalogCloseEntry(record->stream);
        else
            catalogForgetStream(record->stream);
        modFree(record->stream);
    } else if (record->written) {
        // Only a file whose every write succeeded replaces the one it is named after.
        if (!record->written->commit())
            dbgPrint("Unable to write file: %s", record->written->error().c_str());
        // The descriptor in the record came from this AtomicFile, so it is left to that object and
        // not passed to fileClose as well.
        delete record->written;
    } else {
        plat::os::fileClose(record->fd);
    }
    modFree(record);
    files.listRemoveCurrent();
}

// The order decides which copy wins: cache folder, then root directory, then catalogs. A cached
// file therefore hides one of the same name in the root or in a catalog.
FileManager::Source FileManager::locate(const char* name, bool searchCatalogs, int* fd,
                                        CatalogFile** catalog) {
    *fd = -1;
    *catalog = nullptr;
    if (name == nullptr || *name == 0) return Source::kNone;
    char bare[kPathSize];
    pathGetFileName(name, bare, sizeof bare);
    char path[kPathSize];
    // The cache is flat: it is searched by file name without folders, matching how fmgCacheFile
    // stores files. The root directory below gets the name with its folders.
    if (cacheEnabled && pathJoinPlain(cacheFolder, bare, path, sizeof path)) {
        int f = plat::os::fileOpen(path, plat::os::kOpenRead);
        if (f >= 0) {
            dbgPrint("_OpenLocalFile: %s found in cache directory!", path);
            *fd = f;
            return Source::kLocal;
        }
    }
    if (pathJoinPlain(rootDirectory, name, path, sizeof path)) {
        int f = plat::os::fileOpen(path, plat::os::kOpenRead);
        if (f >= 0) {
            *fd = f;
            return Source::kLocal;
        }
    }
    if (!searchCatalogs) return Source::kNone;
    // Catalogs are asked for the upper-case name without folders, so data\Map.bin is looked up as
    // MAP.BIN. This happens after the local searches, which need the name's original case.
    strToUpper(bare);
    char ext[kPathSize];
    pathGetExtension(bare, ext, sizeof ext);
    for (ListNode* n = catalogs.first(); n; n = n->next) {
        auto* cat = static_cast<CatalogFile*>(n->data);
        // A hit leaves the entry selected inside the catalog. catalogOpenEntry and
        // catalogGetSelectedSize take no name and work on that selection, so no other search may
        // come in between.
        if (cat && cat->catalogFind(bare, ext)) {
            *catalog = cat;
            return Source::kCatalog;
        }
    }
    return Source::kNone;
}

// Tests the folder by trying to enter it, then returns to the saved one. The working directory
// belongs to the whole process, so it changes briefly for other threads too. A failed push also
// gives 0.
int FileManager::fmgDirectoryExists(const char* path) {
    LockScope scope(lock);
    if (!fmgPushDirectory()) return 0;
    int ok = plat::os::setCurrentDir(path) ? 1 : 0;
    fmgPopDirectory();
    return ok;
}

// Deletes the catalogs whatever their reference counts are, unlike fmgCloseCatalog.
void FileManager::fmgCloseAllCatalogs() {
    LockScope scope(lock);
    for (ListNode* n = catalogs.first(); n; n = n->next) delete static_cast<CatalogFile*>(n->data);
    catalogs.listClear();
}

int FileManager::fmgOpenCatalog(const char* fileName) {
    LockScope scope(lock);
    const char* name = logText(fileName);
    // Opening the same catalog again only raises its count, so each successful open needs its own
    // fmgCloseCatalog. A null or empty name skips the search and is left to catalogOpen.
    if (fileName && *fileName && catalogs.listFind(matchCatalogName, fileName)) {
        dbgPrint("Catalog file %s already opened...", name);
        ++static_cast<CatalogFile*>(catalogs.currentData())->openReferenceCount;
        return 1;
    }
    auto* cat = new (std::nothrow) CatalogFile;
    if (cat == nullptr) {
        dbgPrint("Unable to allocate memory for catalog file %s!", name);
        return 0;
    }
    if (!cat->catalogOpen(fileName)) {
        dbgPrint("Error opening catalog file %s!", name);
        delete cat;
        return 0;
    }
    if (!catalogs.listAppend(cat)) {
        dbgPrint("Unable to append catalog %s to the catalog list!", name);
        delete cat;
        return 0;
    }
    cat->openReferenceCount = 1;
    dbgPrint("Catalog file %s opened successfully.", name);
    return 1;
}

void FileManager::fmgCloseCatalog(const char* fileName) {
    LockScope scope(lock);
    if (fileName == nullptr || !catalogs.listFind(matchCatalogName, fileName)) return;
    auto* cat = static_cast<CatalogFile*>(catalogs.currentData());
    // With two opens the first close takes the count from 2 to 1 and stops here; the second
    // reaches 0 and deletes the catalog.
    if (--cat->openReferenceCount > 0) {
        dbgPrint("Catalog file %s still in use...", fileName);
        return;
    }
    delete cat;
    catalogs.listRemoveCurrent();
}

int32_t FileManager::fmgOpenFile(const char* name, int raw) {
    LockScope scope(lock);
    if (name == nullptr || *name == 0) return -1;
    int fd;
    CatalogFile* cat;
    switch (locate(name, true, &fd, &cat)) {
    case Source::kLocal: {
        int32_t handle = addRecord(fd, nullptr);
        if (handle == -1) plat::os::fileClose(fd);
        return handle;
    }
    case Source::kCatalog: {
        // A raw request returns the catalog's own descriptor. No record is added, so the result is
        // not one of this manager's handles. For a local file the raw flag changes nothing.
        if (raw) return cat->rawDescriptor();
        CatalogEntryStream* stream = cat->catalogOpenEntry();
        if (stream != nullptr) {
            int32_t handle = addRecord(-1, stream);
            if (handle != -1) return handle;
            // addRecord failed, so the stream is still owned here and is closed and freed as
            // removeCurrentRecord would do it. The call then ends in the not found message and -1.
            cat->catalogCloseEntry(stream);
            modFree(stream);
        }
        break;
    }
    case Source::kNone: break;
    }
    dbgPrint("File %s not found!", name);
    return -1;
}

void FileManager::fmgCloseFile(int32_t handle) {
    LockScope scope(lock);
    if (findRecord(handle)) removeCurrentRecord();
}

// Returns the number of bytes read, 0 for an unknown handle or unusable arguments, and -1 when
// reading a local file fails.
int32_t FileManager::fmgReadFile(int32_t handle, void* buffer, int32_t size) {
    LockScope scope(lock);
    FileRecord* r = findRecord(handle);
    if (r == nullptr || buffer == nullptr || size <= 0) return 0;
    // A stream can outlive its link to a catalog; with a null catalog it reads as 0 bytes.
    if (r->stream)
        return r->stream->catalog ? r->stream->catalog->catalogReadEntry(r->stream, buffer, size) : 0;
    int64_t got = plat::os::fileRead(r->fd, buffer, static_cast<uint64_t>(size));
    return got < 0 ? -1 : static_cast<int32_t>(got);
}

// An unknown handle gives 0, which a caller cannot tell from a position at the start of the file.
int32_t FileManager::fmgSeekFile(int32_t handle, int32_t offset, int origin) {
    LockScope scope(lock);
    FileRecord* r = findRecord(handle);
    if (r == nullptr) return 0;
    if (r->stream)
        return r->stream->catalog ? r->stream->catalog->catalogSeekEntry(r->stream, offset, origin) : 0;
    return static_cast<int32_t>(plat::os::fileSeek(r->fd, offset, origin));
}

int32_t FileManager::fmgCreateFile(const char* name) {
    LockScope scope(lock);
    if (name == nullptr || *name == 0) return -1;
    char path[kPathSize];
    auto* file = new (std::nothrow) plat::os::AtomicFile;
    bool joined = pathJoinPlain(rootDirectory, name, path, sizeof path);
    if (file == nullptr || !joined || !file->open(path)) {
        // path is filled in only if the join succeeded, so the message falls back to the name as
        // given.
        dbgPrint("Unable to create file %s!", joined ? path : name);
        if (file && joined) dbgPrint("...%s", file->error().c_str());
        delete file;
        return -1;
    }
    int32_t handle = addRecord(file->descriptor(), nullptr);
    if (handle == -1) {
        delete file;  // abandons the new file
        return -1;
    }
    // Set after addRecord, which knows only descriptors and streams. From here the record owns the
    // AtomicFile, and closing the handle commits and deletes it.
    findRecord(handle)->written = file;
    return handle;
}

// Catalog entries cannot be written and give 0. A created file reports either the full size or -1,
// while a plain descriptor may report fewer bytes than asked.
int32_t FileManager::fmgWriteFile(int32_t handle, const void* buffer, int32_t size) {
    LockScope scope(lock);
    FileRecord* r = findRecord(handle);
    if (r == nullptr || r->stream != nullptr || buffer == nullptr || size <= 0) return 0;
    if (r->written) {
        if (r->written->write(buffer, static_cast<uint64_t>(size))) return size;
        dbgPrint("Unable to write file: %s", r->written->error().c_str());
        return -1;
    }
    int64_t n = plat::os::fileWrite(r->fd, buffer, static_cast<uint64_t>(size));
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

int FileManager::fmgFileExists(const char* name, int localOnly) {
    LockScope scope(lock);
    int fd;
    CatalogFile* cat;
    Source s = locate(name, localOnly == 0, &fd, &cat);
    // locate hands a local file over already open, so it must be closed even though only its
    // existence was wanted.
    if (s == Source::kLocal) plat::os::fileClose(fd);
    return s == Source::kNone ? 0 : 1;
}

// Gives 0 for a missing file and for a failed size query as well as for an empty file. Callers
// that must tell these apart need fmgFileExists too.
int32_t FileManager::fmgGetFileSize(const char* name) {
    LockScope scope(lock);
    int fd;
    CatalogFile* cat;
    switch (locate(name, true, &fd, &cat)) {
    case Source::kLocal: {
        int64_t size = plat::os::fileSize(fd);
        plat::os::fileClose(fd);
        // Sizes beyond the signed 32-bit range are capped, so a local file of 3 GB reports
        // 2147483647 instead of a negative number.
        return size < 0 ? 0 : static_cast<int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
    }
    case Source::kCatalog: return cat->catalogGetSelectedSize();
    case Source::kNone: break;
    }
    return 0;
}

void FileManager::fmgSetRootDirectory(const char* path) {
    LockScope scope(lock);
    strCopy(rootDirectory, path && *path ? path : ".\\", sizeof rootDirectory);
}

void FileManager::fmgGetRootDirectory(char* buffer, int size) {
    LockScope scope(lock);
    strCopy(buffer, rootDirectory, size);
}

// Pushes a heap copy of the working directory, owned by the stack until fmgPopDirectory or stop
// frees it. Callers must check the result: popping after a failed push would take an entry that
// belongs to someone else.
int FileManager::fmgPushDirectory() {
    LockScope scope(lock);
    std::string cwd = currentDirectory();
    auto* copy = static_cast<char*>(modAlloc(cwd.size() + 1));
    if (copy == nullptr) {
        dbgPrint("Error PushDirectory - unable to allocate memory for %s", cwd.c_str());
        return 0;
    }
    std::memcpy(copy, cwd.c_str(), cwd.size() + 1);
    if (!directories.arrPush(copy)) {
        dbgPrint("Error PushDirectory - unable to push directory %s", cwd.c_str());
        modFree(copy);
        return 0;
    }
    return 1;
}

void FileManager::fmgPopDirectory() {
    LockScope scope(lock);
    auto* dir = static_cast<char*>(directories.arrPop());
    if (dir == nullptr) return;
    plat::os::setCurrentDir(dir);
    modFree(dir);
}

// Creates the folder if it does not exist, but does not switch the cache on; that takes
// fmgEnableCache.
void FileManager::fmgSetCacheFolder(const char* path) {
    LockScope scope(lock);
    // No text means no cache folder (never the working folder, whose files fmgClearCache would delete).
    strCopy(cacheFolder, path && *path ? path : "", sizeof cacheFolder);
    if (cacheFolder[0] != 0 && !plat::os::dirExists(cacheFolder)) plat::os::makeDir(cacheFolder);
    dbgPrint("fmgSetCacheFolder: local cache directory set to %s", cacheFolder);
}

void FileManager::fmgGetCacheFolder(char* buffer, int size) {
    LockScope scope(lock);
    strCopy(buffer, cacheFolder, size);
}

void FileManager::fmgEnableCache(int enable) {
    LockScope scope(lock);
    cacheEnabled = enable ? 1 : 0;
}

int FileManager::fmgCacheFile(const char* name, const void* data, int32_t size) {
    LockScope scope(lock);
    dbgPrint("fmgCacheFile %s, size %d...", logText(name), size);
    // Without a cache folder there is nowhere to cache to: the game folder is never written here.
    if (!cacheEnabled || size <= 0 || data == nullptr || name == nullptr || *name == 0 || cacheFolder[0] == 0)
        return 0;
    char bare[kPathSize];
    char path[kPathSize];
    // Folders are dropped from the name, so two files with the same name from different folders
    // share one cache file and the later one replaces the earlier.
    pathGetFileName(name, bare, sizeof bare);
    if (!pathJoinPlain(cacheFolder, bare, path, sizeof path)) {
        dbgPrint("Unable to create cache file %s!", bare);
        return 0;
    }
    std::string why;
    if (!plat::os::writeWholeFile(path, data, static_cast<uint64_t>(size), &why)) {
        dbgPrint("Unable to create cache file %s!", path);
        dbgPrint("...%s", why.c_str());
        return 0;
    }
    dbgPrint("...file cached as %s...", path);
    return 1;
}

void FileManager::fmgClearCache() {
    LockScope scope(lock);
    // Refuse a folder that is unset or is the working or root folder: clearing deletes every file.
    if (cacheFolder[0] == 0) return;
    // Comparing resolved paths catches different spellings of one folder, such as a relative and
    // an absolute one. A cache folder that cannot be resolved gives an empty string and nothing is
    // deleted.
    std::string cache = realFolder(cacheFolder);
    if (cache.empty() || cache == realFolder(".") || cache == realFolder(rootDirectory)) return;
    if (!fmgPushDirectory()) return;
    if (plat::os::setCurrentDir(cacheFolder)) {
        std::vector<std::string> names;
        plat::os::FindData data;
        plat::os::FindHandle h = plat::os::findFirst("*.*", data);
        if (h != -1) {
            do {
                // Names are collected first and deleted after the search is closed, so the folder
                // does not change while it is being listed. Subfolders are left alone.
                if (!(data.attributes & plat::os::kAttrSubdir)) names.push_back(data.name);
            } while (plat::os::findNext(h, data));
            plat::os::findClose(h);
        }
        // The names carry no folder and are resolved against the working directory, so this must
        // stay inside the block where setCurrentDir succeeded.
        for (const std::string& n : names) plat::os::removeFile(n.c_str());
    }
    fmgPopDirectory();
}

// Loads the whole file into memory and runs crc32 over it. The value 0xFFFFFFFF stands for a
// missing, empty or unreadable file.
uint32_t FileManager::fmgGetCheckSum(const char* name) {
    LockScope scope(lock);
    int32_t size = fmgGetFileSize(name);
    if (size <= 0) return 0xFFFFFFFFu;
    int32_t handle = fmgOpenFile(name, 0);
    if (handle == -1) {
        dbgPrint("fmgGetCheckSum: unable to open %s!", logText(name));
        return 0xFFFFFFFFu;
    }
    std::vector<unsigned char> block;
    // The size comes from the file, so the allocation may throw; catching it here lets the handle
    // be closed and keeps the exception from the caller.
    try {
        block.resize(static_cast<size_t>(size));
    } catch (...) {
        fmgCloseFile(handle);
        return 0xFFFFFFFFu;
    }
    int32_t got = fmgReadFile(handle, block.data(), size);
    fmgCloseFile(handle);
    // Only the bytes actually read are counted, so a short read gives the checksum of that shorter
    // part.
    uint32_t crc = crc32(block.data(), got > 0 ? static_cast<size_t>(got) : 0);
    if (got <= 0) crc = 0xFFFFFFFFu;
    dbgPrint("fmgGetCheckSum for %s, CRC-32: %08lX", name, static_cast<unsigned long>(crc));
    return crc;
}

int FileManager::fmgValidateFile(const char* name, int32_t size, uint32_t crc) {
    LockScope scope(lock);
    dbgPrint("fmgValidateFile %s, Size: %d, CRC-32: %08lX", logText(name), size,
             static_cast<unsigned long>(crc));
    // Needed because fmgGetFileSize also returns 0 for a missing file: without this test, an
    // absent file would pass when called with size 0 and crc 0xFFFFFFFF.
    if (!fmgFileExists(name, 0)) {
        dbgPrint("...local file does not exist!");
        return 0;
    }
    if (fmgGetFileSize(name) != size) {
        dbgPrint("...local file is wrong size!");
        return 0;
    }
    // An empty file has no computed checksum, so it validates only against 0xFFFFFFFF, the value
    // fmgGetCheckSum gives for it.
    uint32_t sum = size == 0 ? 0xFFFFFFFFu : fmgGetCheckSum(name);
    if (sum != crc) {
        dbgPrint("...local file fails CRC-32 check!");
        return 0;
    }
    return 1;
}

void FileManager::start() {
    // Must come first, since the scope below and fmgSetRootDirectory both take this lock.
    lock.init();
    {
        LockScope scope(lock);
        for (ListNode* n = files.first(); n; n = n->next) modFree(n->data);
        files.listClear();
        catalogs.listClear();
        cacheEnabled = 0;
        cacheFolder[0] = 0;
    }
    fmgSetRootDirectory(".\\");
}

void FileManager::stop() {
    dbgPrint("File Manager deinitialized...");
    LockScope scope(lock);
    while (files.count() > 0) {  // files first, while their catalogs still exist
        // Each close removes a record and moves the list's position, so the loop rewinds and takes
        // the first one again until the count reaches 0.
        files.listRewind();
        fmgCloseFile(static_cast<FileRecord*>(files.currentData())->handle);
    }
    fmgCloseAllCatalogs();
    while (void* dir = directories.arrPop()) modFree(dir);
    directories.arrClear();
}

void fileManagerStart() { g_fileManager.start(); }

void fileManagerStop() { g_fileManager.stop(); }
