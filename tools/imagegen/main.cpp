// airhost_imagegen FOLDER: writes the sample game's front-end, menu and scene pictures into the folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/interfaces/mem.h"
#include "support/module_globals.h"
#include "tools/imagegen/item_art.h"
#include "tools/imagegen/menu_art.h"
#include "tools/imagegen/sample_art.h"
#include "tools/imagegen/scene_art.h"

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
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    LibcMem mem;
    moduleGlobals().mem = &mem;
    std::string error;
    const bool written = writeSampleArt(argv[1], error) && writeSceneArt(argv[1], error) &&
                         writeMenuArt(argv[1], error) && writeItemArt(argv[1], error);
    moduleGlobals().mem = nullptr;
    if (!written) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
