// A small memory file system for tests of full disks: mounted in a mount namespace of this test
// process only, so that nothing outside sees it and it goes away with the process. Needs the
// rights to mount; where the machine refuses, available() is false and the test skips.
#pragma once

#include <cstdint>
#include <string>

namespace testkit {

class SmallTmpfs {
public:
    explicit SmallTmpfs(int64_t bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool available() const { return mounted_; }
    // Why it could not be mounted (for the skip message).
    const std::string& reason() const { return reason_; }
    // The folder of the file system ("/" separators).
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string reason_;
    bool mounted_ = false;
};

}  // namespace testkit
