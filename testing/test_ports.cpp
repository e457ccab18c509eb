#include "testing/test_ports.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testkit {

namespace {

constexpr int kFirstPort = 20000, kPortsEach = 8;

// The lowest port the system gives a socket bound to port 0 (32768 when it cannot be read).
int lowestAnyPort() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    return range >> low && low > 0 ? low : 32768;
}

bool portsFree(int base) {
    for (int port = base; port < base + kPortsEach; ++port) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
        close(fd);
        if (!bound) return false;
    }
    return true;
}

}  // namespace

int claimTestPorts() {
    int slots = (std::min(lowestAnyPort(), 65536) - kFirstPort) / kPortsEach;
    if (slots < 16) slots = (65536 - kFirstPort) / kPortsEach;  // a system that hands out nearly every port
    const int start =
        static_cast<int>((static_cast<unsigned>(getpid()) * 7919u) % static_cast<unsigned>(slots));
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ignored) / "airhost-test-ports";
    std::filesystem::create_directories(folder, ignored);
    for (int i = 0; i < slots; ++i) {
        const int slot = (start + i) % slots;
        const std::string lock = (folder / ("block-" + std::to_string(slot))).string();
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        const int base = kFirstPort + slot * kPortsEach;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && portsFree(base))
            return base;  // the lock lives with the process
        close(fd);
    }
    return kFirstPort + start * kPortsEach;  // no lock could be had: the block of this process's number
}

int testPortBase() {
    static const int base = claimTestPorts();
    return base;
}

}  // namespace testkit
