/*
 * Creates a temporary folder and mounts a size-limited tmpfs on it; the first step that fails
 * stores its errno text and ends the constructor, and the destructor removes what was reached.
 */
#include "testing/small_tmpfs.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace testkit {

SmallTmpfs::SmallTmpfs(int64_t bytes) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/airhost-tmpfs-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        reason_ = std::string("no temporary folder: ") + std::strerror(errno);
        return;
    }
    // Set only once the folder exists, so the destructor removes it even when a later step fails.
    path_ = pattern;
    // A namespace of our own, whose mounts do not travel back to the machine's.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason_ = std::string("no private mount namespace: ") + std::strerror(errno);
        return;
    }
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        reason_ = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
    // Unmounting comes first because rmdir fails on a mount point; MNT_DETACH succeeds even while
    // files are open.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
}

}  // namespace testkit
