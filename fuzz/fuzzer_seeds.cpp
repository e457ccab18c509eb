// In the libFuzzer program of a target: AIRHOST_FUZZ_WRITE_SEEDS=FOLDER makes it write its seeds
// into FOLDER and stop, so a fuzzing run starts from them (scripts/fuzz does this).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("AIRHOST_FUZZ_WRITE_SEEDS");
    if (folder == nullptr || *folder == 0) return 0;
    FuzzSeeds seeds;
    fuzzSeeds(seeds);
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
        out << bytes;
    }
    std::exit(0);
}
