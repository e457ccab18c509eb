// The shared main of the sample-data generators: `program FOLDER` writes its files into FOLDER with
// the C library behind the module globals' MEM, and says on standard error why it could not.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/interfaces/mem.h"
#include "support/module_globals.h"

namespace toolmain {

// The codecs and pictures allocate through the module globals' MEM: here it is the C library.
class LibcMem final : public MemInterface {
public:
    void* memAllocate(size_t size, int, int, const char*) override { return std::malloc(size); }
    void memFree(void* block) override { std::free(block); }
    void memFreeOwner(const char*) override {}
    void memCompactMemory() override {}
    void memReport(const char*) override {}
};

// Exit codes: 0 written, 1 a write failed (its reason on standard error), 2 bad arguments.
template <typename Write>
int runGenerator(int argc, char** argv, const char* folderName, Write write) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], folderName);
        return 2;
    }
    LibcMem mem;
    moduleGlobals().mem = &mem;
    std::string error;
    const bool written = write(argv[1], error);
    moduleGlobals().mem = nullptr;
    if (!written) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace toolmain
