// FMG: the file manager. Files are searched in the cache folder, the root directory and the open
// catalog archives; a handle is a 32-bit integer, -1 for none.
#pragma once

#include <cstdint>

// Operations in slot order.
class FmgInterface {
public:
    virtual int fmgDirectoryExists(const char* path) = 0;
    virtual void fmgCloseAllCatalogs() = 0;
    virtual int fmgOpenCatalog(const char* fileName) = 0;
    virtual void fmgCloseCatalog(const char* fileName) = 0;
    // raw: for a catalog entry, hand out the catalog's own descriptor.
    virtual int32_t fmgOpenFile(const char* name, int raw) = 0;
    virtual void fmgCloseFile(int32_t handle) = 0;
    virtual int32_t fmgReadFile(int32_t handle, void* buffer, int32_t size) = 0;
    virtual int32_t fmgSeekFile(int32_t handle, int32_t offset, int origin) = 0;
    virtual int32_t fmgCreateFile(const char* name) = 0;
    virtual int32_t fmgWriteFile(int32_t handle, const void* buffer, int32_t size) = 0;
    virtual int fmgFileExists(const char* name, int localOnly) = 0;
    virtual int32_t fmgGetFileSize(const char* name) = 0;
    virtual void fmgSetRootDirectory(const char* path) = 0;
    virtual void fmgGetRootDirectory(char* buffer, int size) = 0;
    virtual int fmgPushDirectory() = 0;
    virtual void fmgPopDirectory() = 0;
    virtual void fmgSetCacheFolder(const char* path) = 0;
    virtual void fmgGetCacheFolder(char* buffer, int size) = 0;
    virtual void fmgEnableCache(int enable) = 0;
    virtual int fmgCacheFile(const char* name, const void* data, int32_t size) = 0;
    virtual void fmgClearCache() = 0;
    virtual int fmgValidateFile(const char* name, int32_t size, uint32_t crc) = 0;
    virtual uint32_t fmgGetCheckSum(const char* name) = 0;

protected:
    ~FmgInterface() = default;
};
