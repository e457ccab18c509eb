// The catalog patch tool on a 64 MiB catalog of 2,000 entries of 32 KiB, half of them unchanged in
// the new version: createPatch (both catalogs read whole, the changed half written into the patch)
// and applyPatch (the rebuilt catalog written, read back and put in place; the installed copy is
// restored outside the timing). Beside them, when Debian's xdelta3 is installed, the same two jobs
// by its command-line program (a binary delta of the two files; its process start included).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/core/catalog_writer.h"
#include "platform/os/file.h"
#include "testing/core_bringup.h"
#include "tools/Archdiff/catalog_patch.h"

extern char** environ;

namespace {

constexpr int kEntries = 2000;
constexpr size_t kEntrySize = 32 * 1024;

// Old.cat and New.cat in the bring-up's game folder (the working folder).
struct PatchCatalogs {
    testkit::CoreBringup core;
    std::string old;
    PatchCatalogs() {
        std::vector<CatalogWriterEntry> before, after;
        uint32_t seed = 12345;
        for (int i = 0; i < kEntries; ++i) {
            std::string data(kEntrySize, '\0');
            for (char& c : data) {
                seed = seed * 1664525u + 1013904223u;
                c = static_cast<char>(seed >> 24);
            }
            const std::string name = "Entry" + std::to_string(i) + (i % 3 == 0 ? ".tga" : ".bin");
            before.push_back({name, data});
            if (i % 2 == 1) data[kEntrySize / 2] ^= 0x5A;  // every other entry changes one byte
            after.push_back({name, data});
        }
        catalogBuild(before, old);
        std::string changed;
        catalogBuild(after, changed);
        plat::os::writeWholeFile("Old.cat", old.data(), old.size());
        plat::os::writeWholeFile("New.cat", changed.data(), changed.size());
        plat::os::makeDir("Install");
    }
};

void BM_CatalogCreatePatch(benchmark::State& state) {
    PatchCatalogs catalogs;
    for (auto _ : state) {
        PatchResult result;
        if (!createPatch("Old.cat", "New.cat", "Install\\Update.pat", &result))
            state.SkipWithError(result.error.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kEntries *
                            static_cast<int64_t>(kEntrySize));
}
BENCHMARK(BM_CatalogCreatePatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogApplyPatch(benchmark::State& state) {
    PatchCatalogs catalogs;
    PatchResult result;
    if (!createPatch("Old.cat", "New.cat", "Install\\Update.pat", &result))
        state.SkipWithError(result.error.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        plat::os::writeWholeFile("Install/Old.cat", catalogs.old.data(), catalogs.old.size());
        state.ResumeTiming();
        if (!applyPatch("Install\\Update.pat", &result)) state.SkipWithError(result.error.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntries *
                            static_cast<int64_t>(kEntrySize));
}
BENCHMARK(BM_CatalogApplyPatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: xdelta3 as a program, when installed.
bool runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr const char* kXdelta = "/usr/bin/xdelta3";

void BM_PeerXdelta3Encode(benchmark::State& state) {
    if (access(kXdelta, X_OK) != 0) {
        state.SkipWithError("xdelta3 is not installed");
        return;
    }
    PatchCatalogs catalogs;
    for (auto _ : state)
        if (!runProgram({kXdelta, "-e", "-f", "-s", "Old.cat", "New.cat", "Update.xd3"}))
            state.SkipWithError("xdelta3 -e failed");
}
BENCHMARK(BM_PeerXdelta3Encode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerXdelta3Decode(benchmark::State& state) {
    if (access(kXdelta, X_OK) != 0) {
        state.SkipWithError("xdelta3 is not installed");
        return;
    }
    PatchCatalogs catalogs;
    if (!runProgram({kXdelta, "-e", "-f", "-s", "Old.cat", "New.cat", "Update.xd3"}))
        state.SkipWithError("xdelta3 -e failed");
    for (auto _ : state)
        if (!runProgram({kXdelta, "-d", "-f", "-s", "Old.cat", "Update.xd3", "Rebuilt.cat"}))
            state.SkipWithError("xdelta3 -d failed");
}
BENCHMARK(BM_PeerXdelta3Decode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
