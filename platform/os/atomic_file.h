// Safe replacement of a file: the new contents go to a temporary file beside the target, which is
// flushed to the disk and then renamed over the target in one step. A write that fails (a full
// disk, an interrupted program) leaves the previous file exactly as it was, and no temporary file.
#pragma once

#include <cstdint>
#include <string>

namespace plat::os {

class AtomicFile {
public:
    AtomicFile() = default;
    // An open file that was not committed is abandoned.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts a new file for the game path (its folder must exist). False with error() set.
    bool open(const char* path);
    bool isOpen() const { return fd_ >= 0; }
    // The descriptor of the temporary file (for seeks), -1 when not open.
    int descriptor() const { return fd_; }
    // Appends bytes at the current position. A failure is remembered: commit() then refuses.
    bool write(const void* data, uint64_t size);
    // Flushes the temporary file and renames it over the target. False (the target untouched,
    // the temporary file removed, error() set) when any write failed or the flush or rename did.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void abandon();
    // Why the last step failed: "cannot write Options.ini: No space left on device".
    const std::string& error() const { return error_; }
    // The target's real path once opened.
    const std::string& target() const { return target_; }
    // The temporary file's real path while open (for reading back what was written before commit).
    const std::string& temporary() const { return temporary_; }

private:
    void fail(const char* what, int error);

    int fd_ = -1;
    bool failed_ = false;
    std::string path_;  // the game path, for messages
    std::string target_;
    std::string temporary_;
    std::string error_;
};

}  // namespace plat::os
