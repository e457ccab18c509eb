/*
 * Maps the C runtime's file calls onto POSIX ones. Functions that take a path first pass it
 * through resolvePath(), in create mode where the last component may not exist yet, and then work
 * on the native path it returns. Functions that take a descriptor go straight to the system.
 * fileWrite() also draws on a process-wide byte budget that can simulate a full disk, and since
 * AtomicFile writes through it, writeWholeFile() is subject to the same budget.
 */
#include "platform/os/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/os/atomic_file.h"
#include "platform/os/path_resolver.h"

namespace plat::os {
namespace {

// The bytes writes may still pass before the injected failure (-1: no failure injected).
std::atomic<int64_t> g_writeBudget{-1};
// The errno reported by a write that the budget cuts short.
std::atomic<int> g_writeError{ENOSPC};

// How much of a write of size bytes the injected failure lets through.
uint64_t writeAllowance(uint64_t size) {
    // Takes the bytes from the budget atomically; when another thread got in first, the exchange
    // reloads budget and the loop tries again. With a budget of 10, a write of 4 passes whole and
    // leaves 6, a write of 8 is then allowed 6, and later ones get 0. A negative budget skips the
    // loop and allows the full size.
    int64_t budget = g_writeBudget.load();
    while (budget >= 0) {
        const uint64_t pass = size < static_cast<uint64_t>(budget) ? size : static_cast<uint64_t>(budget);
        if (g_writeBudget.compare_exchange_weak(budget, budget - static_cast<int64_t>(pass))) return pass;
    }
    return size;
}

int nativeFlags(int flags) {
    int native = 0;
    // Read-write wins when both access flags are set, and read-only is what remains when neither
    // is.
    if (flags & kOpenReadWrite)
        native = O_RDWR;
    else if (flags & kOpenWrite)
        native = O_WRONLY;
    else
        native = O_RDONLY;
    if (flags & kOpenAppend) native |= O_APPEND;
    if (flags & kOpenCreate) native |= O_CREAT;
    if (flags & kOpenTruncate) native |= O_TRUNC;
    if (flags & kOpenExclusive) native |= O_EXCL;
    // O_CLOEXEC keeps descriptors from being inherited by programs started through exec.
    return native | O_CLOEXEC;
}

}  // namespace

int fileOpen(const char* path, int flags) {
    std::string real;
    ResolveMode mode = (flags & kOpenCreate) ? ResolveMode::kCreate : ResolveMode::kExisting;
    if (!resolvePath(path, real, mode)) return -1;
    int fd = ::open(real.c_str(), nativeFlags(flags), 0666);
    if (fd < 0) return -1;
    // POSIX lets a folder be opened read-only, so the type has to be checked after open() has
    // succeeded.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // folders are not files
        ::close(fd);
        return -1;
    }
    return fd;
}

int64_t fileRead(int fd, void* buffer, uint64_t size) {
    if (fd < 0 || (buffer == nullptr && size > 0)) return -1;
    uint64_t total = 0;
    auto* out = static_cast<char*>(buffer);
    // read() may return fewer bytes than asked for, so the loop goes on until size is reached or
    // the file ends. Requests are capped at 1 GiB, as one system call has a limit of its own.
    while (total < size) {
        uint64_t chunk = size - total;
        if (chunk > (1u << 30)) chunk = 1u << 30;
        ssize_t n = ::read(fd, out + total, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Bytes already read are reported rather than lost; the caller sees a short count
            // here, and -1 only if a later call fails at once.
            return total > 0 ? static_cast<int64_t>(total) : -1;
        }
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
    }
    return static_cast<int64_t>(total);
}

int64_t fileWrite(int fd, const void* buffer, uint64_t size) {
    if (fd < 0 || (buffer == nullptr && size > 0)) return -1;
    uint64_t total = 0;
    const auto* in = static_cast<const char*>(buffer);
    // Taken once for the whole call. When it is less than size, the allowed bytes really are
    // written before the call fails, as on a disk that fills up midway, so -1 does not mean that
    // the file is unchanged.
    const uint64_t allowed = writeAllowance(size);
    while (total < size) {
        if (total >= allowed) {
            errno = g_writeError.load();
            return -1;
        }
        ssize_t n = ::write(fd, in + total, allowed - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        total += static_cast<uint64_t>(n);
    }
    return static_cast<int64_t>(total);
}

int64_t fileSeek(int fd, int64_t offset, int origin) {
    int whence = origin == kSeekCur ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
    // An unknown origin was mapped to SEEK_SET above, so it must be refused before lseek() runs.
    if (origin < 0 || origin > 2) return -1;
    off_t r = ::lseek(fd, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t fileTell(int fd) { return fileSeek(fd, 0, kSeekCur); }

int64_t fileSize(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

int fileClose(int fd) { return fd >= 0 && ::close(fd) == 0 ? 0 : -1; }

bool fileStat(const char* path, FileStatus& status) {
    std::string real;
    if (!resolvePath(path, real)) return false;
    struct stat st;
    // Follows links, so a link reports the size, time and type of what it points to. status is
    // left untouched on failure.
    if (::stat(real.c_str(), &st) != 0) return false;
    status.size = static_cast<int64_t>(st.st_size);
    status.modifiedTime = static_cast<int64_t>(st.st_mtime);
    status.attributes = S_ISDIR(st.st_mode) ? kAttrSubdir : kAttrNormal;
    // Read-only means that this process may not write there, whichever permission bits cause it;
    // the flag is added for folders as well.
    if (::access(real.c_str(), W_OK) != 0) status.attributes |= kAttrReadOnly;
    return true;
}

bool fileExists(const char* path) {
    FileStatus st;
    // Anything that is not a folder counts as a file.
    return fileStat(path, st) && !(st.attributes & kAttrSubdir);
}

bool dirExists(const char* path) {
    FileStatus st;
    return fileStat(path, st) && (st.attributes & kAttrSubdir);
}

bool makeDir(const char* path) {
    std::string real;
    if (!resolvePath(path, real, ResolveMode::kCreate)) return false;
    return ::mkdir(real.c_str(), 0777) == 0;
}

bool removeFile(const char* path) {
    std::string real;
    if (!resolvePath(path, real)) return false;
    return ::unlink(real.c_str()) == 0;
}

bool removeDir(const char* path) {
    std::string real;
    if (!resolvePath(path, real)) return false;
    return ::rmdir(real.c_str()) == 0;
}

bool renameFile(const char* from, const char* to) {
    std::string realFrom, realTo;
    if (!resolvePath(from, realFrom)) return false;
    if (!resolvePath(to, realTo, ResolveMode::kCreate)) return false;
    struct stat st;
    // POSIX rename() would silently replace an existing file, hence the explicit test.
    if (::stat(realTo.c_str(), &st) == 0) return false;  // the target must not exist
    return ::rename(realFrom.c_str(), realTo.c_str()) == 0;
}

bool replaceFile(const char* from, const char* to) {
    std::string realFrom, realTo;
    if (!resolvePath(from, realFrom)) return false;
    if (!resolvePath(to, realTo, ResolveMode::kCreate)) return false;
    // Fails across file systems, as there is no fallback to copying.
    return ::rename(realFrom.c_str(), realTo.c_str()) == 0;
}

std::string getCurrentDir() {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return std::string();
    return buffer;
}

bool realPath(const char* path, std::string& out) {
    std::string resolved;
    if (!resolvePath(path, resolved)) return false;
    char buffer[PATH_MAX];
    // out is assigned only after this succeeds, so a failure leaves the caller's string alone.
    if (::realpath(resolved.c_str(), buffer) == nullptr) return false;
    out = buffer;
    return true;
}

bool setCurrentDir(const char* path) {
    std::string real;
    if (!resolvePath(path, real)) return false;
    return ::chdir(real.c_str()) == 0;
}

bool readWholeFile(const char* path, std::string& out) {
    int fd = fileOpen(path, kOpenRead);
    if (fd < 0) return false;
    int64_t size = fileSize(fd);
    bool ok = size >= 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        // A file that shrinks after its size was taken gives a short count and fails. By then out
        // has already been resized, so its contents mean nothing after a false return. An empty
        // file succeeds with an empty string.
        ok = fileRead(fd, out.data(), out.size()) == size;
    }
    fileClose(fd);
    return ok;
}

bool writeWholeFile(const char* path, const void* data, uint64_t size, std::string* error) {
    AtomicFile file;
    // The chain stops at the first failing step, and the AtomicFile destructor then removes any
    // temporary file still open.
    if (file.open(path) && file.write(data, size) && file.commit()) return true;
    if (error) *error = file.error();
    return false;
}

void fileInjectWriteFailure(int64_t bytes, int error) {
    // The error is stored before the budget that activates it, so a write cut short by the new
    // budget finds the matching code.
    g_writeError.store(error);
    g_writeBudget.store(bytes < 0 ? -1 : bytes);
}

}  // namespace plat::os
