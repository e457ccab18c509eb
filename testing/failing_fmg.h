// A file manager that forwards to another and refuses one chosen write: the writes are counted from
// 1, and the one numbered failWrite (0: none) returns -1 without reaching the real file manager.
// Swap it into moduleGlobals().fmg to show that a writer notices a failed write.
#pragma once

#include <cstdint>

#include "support/interfaces/fmg.h"

namespace testkit {

// Each override passes its arguments and result through unchanged, apart from the counted write. A
// test keeps the real pointer, puts this object in its place and puts the real pointer back before
// this object is destroyed.
class FailingFmg final : public FmgInterface {
public:
    explicit FailingFmg(FmgInterface* real) : real_(real) {}

    // Compared with the running count, so it can be set midway: after three writes, 4 refuses the
    // next one, while 3 or less no longer matches.
    int32_t failWrite = 0;
    int32_t writes = 0;

    int fmgDirectoryExists(const char* p) override { return real_->fmgDirectoryExists(p); }
    void fmgCloseAllCatalogs() override { real_->fmgCloseAllCatalogs(); }
    int fmgOpenCatalog(const char* f) override { return real_->fmgOpenCatalog(f); }
    void fmgCloseCatalog(const char* f) override { real_->fmgCloseCatalog(f); }
    int32_t fmgOpenFile(const char* n, int raw) override { return real_->fmgOpenFile(n, raw); }
    void fmgCloseFile(int32_t h) override { real_->fmgCloseFile(h); }
    int32_t fmgReadFile(int32_t h, void* b, int32_t s) override { return real_->fmgReadFile(h, b, s); }
    int32_t fmgSeekFile(int32_t h, int32_t o, int origin) override {
        return real_->fmgSeekFile(h, o, origin);
    }
    int32_t fmgCreateFile(const char* n) override { return real_->fmgCreateFile(n); }
    int32_t fmgWriteFile(int32_t h, const void* b, int32_t s) override {
        // The count goes up before the comparison, and a refused write counts too. With failWrite
        // 2 the first call makes writes 1 and is forwarded, the second makes it 2 and returns -1,
        // the third is forwarded again.
        if (++writes == failWrite) return -1;
        return real_->fmgWriteFile(h, b, s);
    }
    int fmgFileExists(const char* n, int l) override { return real_->fmgFileExists(n, l); }
    int32_t fmgGetFileSize(const char* n) override { return real_->fmgGetFileSize(n); }
    void fmgSetRootDirectory(const char* p) override { real_->fmgSetRootDirectory(p); }
    void fmgGetRootDirectory(char* b, int s) override { real_->fmgGetRootDirectory(b, s); }
    int fmgPushDirectory() override { return real_->fmgPushDirectory(); }
    void fmgPopDirectory() override { real_->fmgPopDirectory(); }
    void fmgSetCacheFolder(const char* p) override { real_->fmgSetCacheFolder(p); }
    void fmgGetCacheFolder(char* b, int s) override { real_->fmgGetCacheFolder(b, s); }
    void fmgEnableCache(int e) override { real_->fmgEnableCache(e); }
    // Leaves writes alone: only fmgWriteFile calls made on this object are counted.
    int fmgCacheFile(const char* n, const void* d, int32_t s) override {
        return real_->fmgCacheFile(n, d, s);
    }
    void fmgClearCache() override { real_->fmgClearCache(); }
    int fmgValidateFile(const char* n, int32_t s, uint32_t c) override {
        return real_->fmgValidateFile(n, s, c);
    }
    uint32_t fmgGetCheckSum(const char* n) override { return real_->fmgGetCheckSum(n); }

private:
    // Borrowed and never checked for null or deleted here, so it must be valid and outlive this
    // object.
    FmgInterface* real_;
};

}  // namespace testkit
