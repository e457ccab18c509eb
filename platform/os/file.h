// Files and folders of the C runtime's low-level interface, on game paths.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/os_types.h"

namespace plat::os {

// Opens a file on a game path. Returns a descriptor >= 0 or -1.
int fileOpen(const char* path, int flags);
// Reads up to size bytes; returns the count read, 0 at end of file, -1 on error.
int64_t fileRead(int fd, void* buffer, uint64_t size);
// Writes size bytes; returns the count written or -1.
int64_t fileWrite(int fd, const void* buffer, uint64_t size);
// Moves the file position; returns the new position or -1.
int64_t fileSeek(int fd, int64_t offset, int origin);
// Current position or -1.
int64_t fileTell(int fd);
// Length of an open file or -1.
int64_t fileSize(int fd);
// Closes a descriptor; 0 on success, -1 on error.
int fileClose(int fd);

// Status of a file or folder; false when it does not exist.
bool fileStat(const char* path, FileStatus& status);
bool fileExists(const char* path);
bool dirExists(const char* path);

// Creates a folder; false when it exists or cannot be made.
bool makeDir(const char* path);
// Removes a file; false when it does not exist or cannot be removed.
bool removeFile(const char* path);
// Removes an empty folder.
bool removeDir(const char* path);
// Renames a file; fails when the target exists.
bool renameFile(const char* from, const char* to);
// Renames a file over the target in one step (the target, when it exists, is replaced); a reader
// sees either the old or the new file, never a part of one.
bool replaceFile(const char* from, const char* to);

// The working folder as an absolute native path ("/" separators).
std::string getCurrentDir();
// Changes the working folder; false when the path is not a folder.
bool setCurrentDir(const char* path);
// The real, absolute form of an existing game path: every symbolic link followed, "/" separators.
// False when the path does not exist (or is refused by the resolver).
bool realPath(const char* path, std::string& out);

// Reads a whole file into out; false when it cannot be opened or read.
bool readWholeFile(const char* path, std::string& out);
// Writes a whole file safely (AtomicFile): the previous file stays as it was unless every byte
// reached the disk. False on failure, with the reason in *error when given
// ("cannot write Options.ini: No space left on device").
bool writeWholeFile(const char* path, const void* data, uint64_t size, std::string* error = nullptr);

// Test hook for full disks: the next `bytes` bytes that fileWrite is given go through, every
// write after them fails with `error` (ENOSPC for a full disk). A negative count turns it off.
void fileInjectWriteFailure(int64_t bytes, int error);

}  // namespace plat::os
