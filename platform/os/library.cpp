#include "platform/os/library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/path_resolver.h"

namespace plat::os {
namespace {

// The text of the last refused open. Not thread_local: a thread_local string registers its
// destructor with the thread, and the loader then keeps the module that holds it loaded (with all
// its state) until the thread ends, which for the game thread is never. Modules are loaded on the
// game thread only. Made on first use, since a module's static constructors may open libraries
// before this file's globals would be constructed.
struct LastError {
    std::mutex mutex;
    std::string text;
};

LastError& lastError() {
    static LastError error;
    return error;
}

void setLastError(std::string text) {
    LastError& e = lastError();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.text = std::move(text);
}

bool readAt(int fd, uint64_t offset, void* buffer, size_t size) {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The dynamic loader maps a module's segments straight from the file: a segment that reaches past
// the end of a file cut short maps pages without data, and the first touch of one kills the process
// (a bus error) instead of failing the load. So the program headers are checked against the file's
// size first. Returns an empty text for a module that may be handed to the loader.
std::string checkModuleFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    struct stat st;
    std::string why;
    Elf64_Ehdr header;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) < sizeof header || !readAt(fd, 0, &header, sizeof header)) {
        why = "file too short (" + std::to_string(st.st_size) + " bytes)";
    } else if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        why = "not a module (no ELF header)";
    } else if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        why = "not a 64-bit little-endian module";
    } else {
        const auto size = static_cast<uint64_t>(st.st_size);
        const uint64_t tableBytes = static_cast<uint64_t>(header.e_phnum) * sizeof(Elf64_Phdr);
        std::vector<Elf64_Phdr> segments(header.e_phnum);
        if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phoff > size ||
            tableBytes > size - header.e_phoff || !readAt(fd, header.e_phoff, segments.data(), tableBytes)) {
            why = "cut short: the program headers are not all in the file";
        }
        for (const Elf64_Phdr& segment : segments) {
            if (!why.empty()) break;
            if (segment.p_filesz > size || segment.p_offset > size - segment.p_filesz)
                why = "cut short: a segment needs " + std::to_string(segment.p_offset + segment.p_filesz) +
                      " bytes, the file has " + std::to_string(size);
        }
    }
    ::close(fd);
    return why.empty() ? why : path + ": " + why;
}

bool endsWithDll(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    return tail == ".DLL";
}

}  // namespace

LibraryHandle libraryOpen(const char* path) {
    if (path == nullptr || *path == 0) {
        setLastError("empty library name");
        return nullptr;
    }
    std::string name(path);
    if (endsWithDll(name)) name = name.substr(0, name.size() - 4) + ".so";
    std::string real;
    if (!resolvePath(name.c_str(), real)) {
        setLastError(name + ": not found");
        return nullptr;
    }
    // A path without a folder would make the system search its own library folders.
    if (real.find('/') == std::string::npos) real = "./" + real;
    std::string refused = checkModuleFile(real);
    if (!refused.empty()) {
        setLastError(refused);
        return nullptr;
    }
    void* handle = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* err = ::dlerror();
        setLastError(err ? err : "dlopen failed");
    }
    return handle;
}

void* librarySymbol(LibraryHandle handle, const char* name) {
    if (handle == nullptr || name == nullptr) return nullptr;
    return ::dlsym(handle, name);
}

bool libraryClose(LibraryHandle handle) { return handle != nullptr && ::dlclose(handle) == 0; }

const char* libraryError() {
    LastError& e = lastError();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.text.c_str();
}

}  // namespace plat::os
