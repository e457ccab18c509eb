// FMG: the file manager. Data files are searched in the cache folder (when enabled), the root
// directory and the open catalogs; readers get one kind of handle whatever the source. It also
// creates and writes local files, keeps a stack of working directories, caches files and validates
// local files by size and CRC-32.
#pragma once

#include <cstdint>

#include "support/interfaces/fmg.h"
#include "support/list.h"
#include "support/pointer_array.h"
#include "support/reentrant_lock.h"

class CatalogFile;
struct CatalogEntryStream;
namespace plat::os {
class AtomicFile;
}

// One open handle: a local descriptor (stream null) or a catalog entry stream. A created file is
// written under a temporary name (written) and replaces the named file only when it is closed
// after every write succeeded.
struct FileRecord {
    int32_t handle;  // first, so that the list's id search finds records by handle
    int fd;
    CatalogEntryStream* stream;
    plat::os::AtomicFile* written;
};

class FileManager final : public FmgInterface {
public:
    int fmgDirectoryExists(const char* path) override;
    void fmgCloseAllCatalogs() override;
    int fmgOpenCatalog(const char* fileName) override;
    void fmgCloseCatalog(const char* fileName) override;
    int32_t fmgOpenFile(const char* name, int raw) override;
    void fmgCloseFile(int32_t handle) override;
    int32_t fmgReadFile(int32_t handle, void* buffer, int32_t size) override;
    int32_t fmgSeekFile(int32_t handle, int32_t offset, int origin) override;
    int32_t fmgCreateFile(const char* name) override;
    int32_t fmgWriteFile(int32_t handle, const void* buffer, int32_t size) override;
    int fmgFileExists(const char* name, int localOnly) override;
    int32_t fmgGetFileSize(const char* name) override;
    void fmgSetRootDirectory(const char* path) override;
    void fmgGetRootDirectory(char* buffer, int size) override;
    int fmgPushDirectory() override;
    void fmgPopDirectory() override;
    void fmgSetCacheFolder(const char* path) override;
    void fmgGetCacheFolder(char* buffer, int size) override;
    void fmgEnableCache(int enable) override;
    int fmgCacheFile(const char* name, const void* data, int32_t size) override;
    void fmgClearCache() override;
    int fmgValidateFile(const char* name, int32_t size, uint32_t crc) override;
    uint32_t fmgGetCheckSum(const char* name) override;

    int32_t openFileCount() const { return files.count(); }
    int32_t catalogCount() const { return catalogs.count(); }
    int32_t directoryDepth() const { return directories.count(); }

    // Host-side start and stop (fileManagerStart, fileManagerStop).
    void start();
    void stop();

private:
    enum class Source { kNone, kLocal, kCatalog };
    // Finds a file as fmgOpenFile does; a local file is left open in *fd, a catalog in *catalog.
    Source locate(const char* name, bool searchCatalogs, int* fd, CatalogFile** catalog);
    FileRecord* findRecord(int32_t handle);
    int32_t addRecord(int fd, CatalogEntryStream* stream);
    void removeCurrentRecord();

    int32_t cacheEnabled = 0;
    char cacheFolder[260] = {};
    char rootDirectory[260] = {};
    List catalogs;
    List files;
    PointerArray directories{0x7FFF};
    ReentrantLock lock;
};

FileManager& fileManager();
// Host-side start: lock, empty lists, cache off and unset, root ".\".
void fileManagerStart();
// Host-side stop: "File Manager deinitialized..."; closes every file and catalog, frees the
// directory stack without changing the working directory.
void fileManagerStop();
