// The replay runner of a fuzz target, built in every build (no fuzzing engine needed):
//   <name>_replay                 runs the target's seeds and its saved inputs (fuzz/regressions/<name>/,
//                                 <name> read from the program's own file name)
//   <name>_replay FILE|FOLDER...  runs those inputs (a finding of a long fuzzing run, for instance)
//   <name>_replay --write-seeds FOLDER   writes the seeds as files (the corpus a fuzzing run starts from)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

int runOne(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 1;
}

// The folder of the target's saved inputs: the program is "<name>_replay".
fs::path regressionsOf(const char* program) {
    std::string name = fs::path(program).filename().string();
    const std::string suffix = "_replay";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return fs::path(AIRHOST_FUZZ_REGRESSIONS_ROOT) / name;
}

int runPath(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        int count = 0;
        for (const fs::path& f : files) count += runPath(f);
        return count;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::fprintf(stderr, "input %s\n", path.c_str());
    return runOne(ss.str());
}

}  // namespace

int main(int argc, char** argv) {
    // The paths of the command line are made whole before anything runs: a target's seeds and inputs
    // run in a scratch folder of their own, which becomes the working folder.
    const bool writeSeeds = argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0;
    std::vector<fs::path> paths;
    for (int i = writeSeeds ? 2 : 1; i < argc; ++i) paths.push_back(fs::absolute(argv[i]));
    FuzzSeeds seeds;
    fuzzSeeds(seeds);
    if (writeSeeds) {
        fs::create_directories(paths[0]);
        for (const auto& [name, bytes] : seeds) {
            std::ofstream out(paths[0] / name, std::ios::binary);
            out << bytes;
        }
        return 0;
    }
    int count = 0;
    if (!paths.empty()) {
        for (const fs::path& path : paths) count += runPath(path);
    } else {
        for (const auto& seed : seeds) count += runOne(seed.second);
        std::error_code ec;
        const fs::path regressions = regressionsOf(argv[0]);
        if (fs::exists(regressions, ec)) count += runPath(regressions);
    }
    std::printf("%d inputs passed\n", count);
    return 0;
}
