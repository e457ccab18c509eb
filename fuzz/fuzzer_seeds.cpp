// In the libFuzzer program of a target: AIRHOST_FUZZ_WRITE_SEEDS=FOLDER makes it write its seeds
// into FOLDER and stop, so a fuzzing run starts from them (scripts/fuzz does this). The folders and
// files of the command line are made whole first: the target works in a scratch folder of its own,
// which becomes the working folder, and libFuzzer reads and writes its corpus, its saved inputs and
// its artifacts while that is so.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

// A path of the command line made whole; the text stays alive for the rest of the process.
char* wholePath(const std::string& prefix, const char* path) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    // absolute() keeps a final "/" (a prefix naming a folder).
    const std::string text = prefix + (ec ? std::string(path) : whole.string());
    return strdup(text.c_str());
}

void makeArgumentsWhole(int* argc, char*** argv) {
    // libFuzzer's flags that name files or folders (-flag=PATH).
    static const char* const kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                             "-seed_inputs=",     "-merge_control_file=",  "-features_dir=",
                                             "-data_flow_trace=", "-load_coverage=",       "-save_coverage="};
    for (int i = 1; i < *argc; ++i) {
        char* arg = (*argv)[i];
        if (arg[0] != '-') {
            (*argv)[i] = wholePath("", arg);
            continue;
        }
        for (const char* flag : kPathFlags) {
            const size_t n = std::strlen(flag);
            // A list of inputs (commas) or a file of names ("@") is left as it is.
            if (std::strncmp(arg, flag, n) == 0 && arg[n] != 0 && arg[n] != '/' && arg[n] != '@' &&
                std::strchr(arg + n, ',') == nullptr) {
                (*argv)[i] = wholePath(flag, arg + n);
                break;
            }
        }
    }
}

}  // namespace

// Leaks of the system's libraries, not ours: fontconfig loses a few blocks of its own while it parses
// the system's configuration (in its XML callbacks), once per process, whatever the caller does.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (argc != nullptr && argv != nullptr) makeArgumentsWhole(argc, argv);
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
