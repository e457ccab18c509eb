// airhost_modelgen GAME_FOLDER: writes the sample models' mesh files and textures into Models/ of the
// game folder (the definition INIs are hand-written in data/game/Models).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/interfaces/mem.h"
#include "support/module_globals.h"
#include "tools/modelgen/sample_models.h"

namespace {

// The pictures allocate through the module globals' MEM: here it is the C library.
class LibcMem final : public MemInterface {
public:
    void* memAllocate(size_t size, int, int, const char*) override { return std::malloc(size); }
    void memFree(void* block) override { std::free(block); }
    void memFreeOwner(const char*) override {}
    void memCompactMemory() override {}
    void memReport(const char*) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER\n", argv[0]);
        return 2;
    }
    LibcMem mem;
    moduleGlobals().mem = &mem;
    std::string error;
    const bool written = modelgen::writeSampleModels(argv[1], error);
    moduleGlobals().mem = nullptr;
    if (!written) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
