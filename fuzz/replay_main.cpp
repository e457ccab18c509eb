// The replay runner of a fuzz target, built in every build (no fuzzing engine needed):
//   <name>_replay                 runs the target's seeds and its saved inputs (fuzz/regressions/<name>/)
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
    FuzzSeeds seeds;
    fuzzSeeds(seeds);
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) {
        fs::create_directories(argv[2]);
        for (const auto& [name, bytes] : seeds) {
            std::ofstream out(fs::path(argv[2]) / name, std::ios::binary);
            out << bytes;
        }
        return 0;
    }
    int count = 0;
    if (argc > 1) {
        // Absolute first: a target may change the working folder.
        std::vector<fs::path> paths;
        for (int i = 1; i < argc; ++i) paths.push_back(fs::absolute(argv[i]));
        for (const fs::path& path : paths) count += runPath(path);
    } else {
        for (const auto& seed : seeds) count += runOne(seed.second);
        std::error_code ec;
        if (fs::exists(AIRHOST_FUZZ_REGRESSIONS, ec)) count += runPath(AIRHOST_FUZZ_REGRESSIONS);
    }
    std::printf("%d inputs passed\n", count);
    return 0;
}
