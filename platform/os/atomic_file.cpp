/*
 * Writes new contents under a temporary name and renames that file into place, so open(), write()
 * and commit() have to run in that order. The first failure sets a flag that later writes and
 * commit() heed, and its message is the one kept. A non-empty temporary_ marks a file still to be
 * deleted, which tells the destructor's abandon() what is left to clean up.
 */
#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/file.h"
#include "platform/os/path_resolver.h"

namespace plat::os {
namespace {

std::atomic<uint32_t> g_temporaryCounter{0};

}  // namespace

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::fail(const char* what, int error) {
    failed_ = true;
    error_ = std::string(what) + " " + path_ + ": " + std::strerror(error);
}

bool AtomicFile::open(const char* path) {
    abandon();
    failed_ = false;
    error_.clear();
    path_ = path ? path : "";
    if (!resolvePath(path_.c_str(), target_, ResolveMode::kCreate) || path_.empty()) {
        fail("cannot create", ENOENT);
        return false;
    }
    // A link stays a link: the file it points to is the one replaced.
    struct stat st;
    char real[PATH_MAX];
    if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(target_.c_str(), real))
        target_ = real;
    // Refills st with the final target's own data, since the permission copy below must not use a
    // link's mode.
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        fail("cannot create", EISDIR);
        return false;
    }
    const size_t slash = target_.rfind('/');
    // The temporary file sits in the target's folder because rename() cannot cross file systems.
    // For /a/Options.ini, process 123 and counter 0 it is /a/.Options.ini.123.0.tmp.
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()),
                      g_temporaryCounter.fetch_add(1));
        temporary_ = folder + "." + base + suffix;
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes a taken name fail with EEXIST, the one error that another counter value can
        // cure.
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        fail("cannot create", errno);
        temporary_.clear();
        return false;
    }
    // The new file keeps the permissions of the one it replaces.
    if (exists) ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool AtomicFile::write(const void* data, uint64_t size) {
    if (fd_ < 0 || failed_) return false;
    if (size == 0) return true;
    // fileWrite() can return -1 without setting errno, as for a null buffer, so a stale value is
    // cleared and EIO stands in.
    errno = 0;
    if (fileWrite(fd_, data, size) != static_cast<int64_t>(size)) {
        fail("cannot write", errno ? errno : EIO);
        return false;
    }
    return true;
}

bool AtomicFile::commit() {
    // A second commit() also ends here and returns false, even when the first succeeded.
    if (fd_ < 0) {
        if (!failed_) fail("cannot write", EBADF);
        return false;
    }
    if (!failed_ && ::fsync(fd_) != 0) fail("cannot write", errno);
    const int fd = fd_;
    // Cleared before close() so that abandon() cannot close the same number again.
    fd_ = -1;
    if (::close(fd) != 0 && !failed_) fail("cannot write", errno);
    if (!failed_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) fail("cannot replace", errno);
    if (failed_) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    // The folder itself is not flushed: after a crash the rename may be lost, and the previous
    // file is then still there whole, which is all a reader needs.
    temporary_.clear();
    return true;
}

void AtomicFile::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace plat::os
