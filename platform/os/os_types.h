// Small shared types of the operating-system layer.
#pragma once

#include <cstdint>

namespace plat::os {

// Origins of fileSeek, as the C runtime numbers them.
enum SeekOrigin : int { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

// Open flags of fileOpen (combine with |).
enum OpenFlags : int {
    kOpenRead = 0x0,
    kOpenWrite = 0x1,
    kOpenReadWrite = 0x2,
    kOpenAppend = 0x8,
    kOpenCreate = 0x100,
    kOpenTruncate = 0x200,
    kOpenExclusive = 0x400,
};

// File attributes reported by stat and the folder listing.
enum FileAttributes : uint32_t {
    kAttrNormal = 0x00,
    kAttrReadOnly = 0x01,
    kAttrSubdir = 0x10,
};

struct FileStatus {
    int64_t size = 0;
    int64_t modifiedTime = 0;  // seconds since 1970
    uint32_t attributes = 0;
};

}  // namespace plat::os
