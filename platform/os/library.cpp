#include "platform/os/library.h"

#include <dlfcn.h>

#include <string>

#include "platform/os/path_resolver.h"

namespace plat::os {
namespace {

thread_local std::string t_lastError;

bool endsWithDll(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    return tail == ".DLL";
}

}  // namespace

LibraryHandle libraryOpen(const char* path) {
    if (path == nullptr || *path == 0) {
        t_lastError = "empty library name";
        return nullptr;
    }
    std::string name(path);
    if (endsWithDll(name)) name = name.substr(0, name.size() - 4) + ".so";
    std::string real;
    if (!resolvePath(name.c_str(), real)) {
        t_lastError = "library not found: " + name;
        return nullptr;
    }
    // A path without a folder would make the system search its own library folders.
    if (real.find('/') == std::string::npos) real = "./" + real;
    void* handle = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* err = ::dlerror();
        t_lastError = err ? err : "dlopen failed";
    }
    return handle;
}

void* librarySymbol(LibraryHandle handle, const char* name) {
    if (handle == nullptr || name == nullptr) return nullptr;
    return ::dlsym(handle, name);
}

bool libraryClose(LibraryHandle handle) { return handle != nullptr && ::dlclose(handle) == 0; }

const char* libraryError() { return t_lastError.c_str(); }

}  // namespace plat::os
