// Folder listings with "*" and "?" patterns (find-first / find-next).
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/os_types.h"

namespace plat::os {

struct FindData {
    std::string name;  // file name without folder
    int64_t size = 0;
    int64_t modifiedTime = 0;
    uint32_t attributes = 0;
};

using FindHandle = intptr_t;  // -1 when nothing was found

// Starts a listing of the files matching the pattern's last component ("*.ini", "Mission??.msn")
// in the pattern's folder. Names are matched case-insensitively and come back sorted
// case-insensitively, "." and ".." included for folders as the C runtime lists them.
// Returns -1 when nothing matches (data unchanged).
FindHandle findFirst(const char* pattern, FindData& data);
// Next entry; false at the end.
bool findNext(FindHandle handle, FindData& data);
void findClose(FindHandle handle);

// Case-insensitive "*"/"?" match of a whole name.
bool wildcardMatch(const char* pattern, const char* name);

}  // namespace plat::os
