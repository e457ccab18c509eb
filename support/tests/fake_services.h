// A small stand-in of the host's FMG service for the support library's tests (APP: testing/fake_app.h).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/interfaces/fmg.h"

namespace fakes {

// An FMG with one in-memory file behind every handle; reads may be cut short. Calls are logged.
class FakeFmg final : public FmgInterface {
public:
    // Operations that neither log nor touch the data give fixed answers: 0 or nothing for most, -1
    // where a file would be opened or created.
    int fmgDirectoryExists(const char*) override { return 0; }
    void fmgCloseAllCatalogs() override {}
    int fmgOpenCatalog(const char*) override { return 0; }
    void fmgCloseCatalog(const char*) override {}
    int32_t fmgOpenFile(const char*, int) override { return -1; }
    void fmgCloseFile(int32_t) override {}
    // Gives the least of what was asked, what is left and readLimit, whatever the handle. With 10
    // bytes of data and a limit of 4, requests for 8 return 4, 4, 2 and then 0 at the end. The
    // casts give std::min one common type.
    int32_t fmgReadFile(int32_t, void* buffer, int32_t size) override {
        size_t n = std::min({static_cast<size_t>(size), data.size() - readPos, readLimit});
        std::memcpy(buffer, data.data() + readPos, n);
        readPos += n;
        return static_cast<int32_t>(n);
    }
    int32_t fmgSeekFile(int32_t, int32_t, int) override { return 0; }
    int32_t fmgCreateFile(const char*) override { return -1; }
    // Appends without moving readPos, so a test can read back what was written from where reading
    // stood.
    int32_t fmgWriteFile(int32_t, const void* buffer, int32_t size) override {
        data.append(static_cast<const char*>(buffer), static_cast<size_t>(size));
        return size;
    }
    // Logs the name and the flag, as in "exists a.ini 1", and answers yes for any name.
    int fmgFileExists(const char* name, int localOnly) override {
        calls.push_back("exists " + std::string(name) + " " + std::to_string(localOnly));
        return 1;
    }
    // A fixed size, unrelated to the length of data.
    int32_t fmgGetFileSize(const char* name) override {
        calls.push_back("size " + std::string(name));
        return 1234;
    }
    void fmgSetRootDirectory(const char*) override {}
    void fmgGetRootDirectory(char*, int) override {}
    int fmgPushDirectory() override {
        calls.push_back("push");
        return 1;
    }
    void fmgPopDirectory() override { calls.push_back("pop"); }
    void fmgSetCacheFolder(const char*) override {}
    void fmgGetCacheFolder(char*, int) override {}
    void fmgEnableCache(int) override {}
    int fmgCacheFile(const char*, const void*, int32_t) override { return 0; }
    void fmgClearCache() override {}
    int fmgValidateFile(const char*, int32_t, uint32_t) override { return 0; }
    uint32_t fmgGetCheckSum(const char*) override { return 0xFFFFFFFFu; }

    std::string data;
    size_t readPos = 0;
    // The largest size_t, so reads are not cut short until a test lowers it.
    size_t readLimit = static_cast<size_t>(-1);
    // In order of arrival; only the exists, size, push and pop operations add to it.
    std::vector<std::string> calls;
};

}  // namespace fakes
