// INI files: loading a 10 MB file of 10,000 sections with 40 keys each, and 10,000 random look-ups of
// a key in it; inih (its INIReader, and its bare parser with a handler that does nothing) beside ours
// when it is installed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host/core/memory_manager.h"
#include "support/ini_file.h"
#include "testing/temp_dir.h"

#if AIRHOST_PEER_INIREADER
#include <INIReader.h>
#endif
#if AIRHOST_PEER_INIH
#include <ini.h>
#endif

namespace {

// Generates one INI file in a temporary folder on first use and keeps it, so each parser reads the
// same text. The load benchmarks parse the whole file in every iteration and report bytes per
// second. The look-up benchmarks parse it once before timing, then ask for the same list of
// section and key pairs in each iteration.
constexpr int kSections = 10000;
constexpr int kKeys = 40;

std::string sectionName(int s) { return "Section" + std::to_string(s); }
// BenchFile spells the keys with its own "Key%d" formats, so the two must stay in step or the
// look-ups would miss.
std::string keyName(int k) { return "Key" + std::to_string(k); }

// About 10 MB: numbers, pairs and texts as the game's data files hold them.
struct BenchFile {
    testkit::TempDir dir;
    std::string path;
    size_t bytes = 0;
    BenchFile() {
        std::string text;
        // The longest line, the text of key 39, takes 58 characters with its line end, well within
        // the buffer.
        char line[128];
        for (int s = 0; s < kSections; ++s) {
            text += "[" + sectionName(s) + "]\r\n";
            for (int k = 0; k < kKeys; ++k) {
                // The four line shapes take turns, ten of each in a section. Section 5 has
                // "Key2=5,-2,7" and section 2 has "Key4=18".
                switch (k % 4) {
                case 0: std::snprintf(line, sizeof line, "Key%d=%d\r\n", k, s * 7 + k); break;
                case 1:
                    // Spaces around the sign and after the value give the parser something to
                    // trim. Section 100, key 5 gives 3.065, from 100 % 97 and 5 * 13; the largest
                    // such key, 37, gives 481, so three digits are enough.
                    std::snprintf(line, sizeof line, "Key%d = %d.%03d      \r\n", k, s % 97, k * 13);
                    break;
                case 2: std::snprintf(line, sizeof line, "Key%d=%d,%d,%d\r\n", k, s, -k, s + k); break;
                default:
                    std::snprintf(line, sizeof line,
                                  "Key%d = Text of key %d in section %05d of the test file\r\n", k, k, s);
                    break;
                }
                text += line;
            }
            text += "\r\n";
        }
        dir.write("Bench.ini", text);
        path = dir.file("Bench.ini");
        bytes = text.size();
    }
};

const BenchFile& benchFile() {
    // Built on the first call and shared afterwards. The benchmarks call this before their loops,
    // so writing the file is not timed.
    static const BenchFile file;
    return file;
}

struct Lookup {
    std::string section, key;
};

std::vector<Lookup> randomLookups() {
    // The fixed seed yields the same pairs on every call, so both readers answer identical
    // questions. Pairs may repeat.
    std::mt19937 rng(1);
    std::vector<Lookup> out;
    for (int i = 0; i < 10000; ++i)
        out.push_back(
            {sectionName(static_cast<int>(rng() % kSections)), keyName(static_cast<int>(rng() % kKeys))});
    return out;
}

// The INI reader takes names relative to the working folder, as the game's files are named.
void BM_IniLoad(benchmark::State& state) {
    memoryManagerStart();
    const BenchFile& file = benchFile();
    testkit::ScopedWorkingDir cwd(file.dir.path());
    for (auto _ : state) {
        // The object is built and destroyed in each iteration, so the time includes freeing the
        // parsed data.
        IniFile ini("Bench.ini", 0, 0, kIniReadReserve);
        benchmark::DoNotOptimize(ini.sections().count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
    memoryManagerStop();
}
BENCHMARK(BM_IniLoad)->Unit(benchmark::kMillisecond);

void BM_IniRandomLookups(benchmark::State& state) {
    memoryManagerStart();
    {
        // The inner block destroys the IniFile before memoryManagerStop runs.
        testkit::ScopedWorkingDir cwd(benchFile().dir.path());
        IniFile ini("Bench.ini", 0, 0, kIniReadReserve);
        const std::vector<Lookup> lookups = randomLookups();
        // The longest value in the file has 48 characters, so it fits with its terminator.
        char buffer[64];
        for (auto _ : state)
            for (const Lookup& l : lookups)
                benchmark::DoNotOptimize(
                    ini.iniGetString(l.section.c_str(), l.key.c_str(), "", buffer, sizeof buffer));
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lookups.size()));
    }
    memoryManagerStop();
}
BENCHMARK(BM_IniRandomLookups)->Unit(benchmark::kMillisecond);

#if AIRHOST_PEER_INIREADER
void BM_PeerIniReaderLoad(benchmark::State& state) {
    const BenchFile& file = benchFile();
    for (auto _ : state) {
        INIReader reader(file.path);
        benchmark::DoNotOptimize(reader.ParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_PeerIniReaderLoad)->Unit(benchmark::kMillisecond);

void BM_PeerIniReaderRandomLookups(benchmark::State& state) {
    INIReader reader(benchFile().path);
    const std::vector<Lookup> lookups = randomLookups();
    for (auto _ : state)
        for (const Lookup& l : lookups) benchmark::DoNotOptimize(reader.Get(l.section, l.key, ""));
    // Get returns a std::string, so making that string is part of the time, where iniGetString is
    // given a caller's buffer.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lookups.size()));
}
BENCHMARK(BM_PeerIniReaderRandomLookups)->Unit(benchmark::kMillisecond);
#endif

#if AIRHOST_PEER_INIH
// inih takes a nonzero return as success; 0 would be reported as an error on that line.
int ignoreEntry(void*, const char*, const char*, const char*) { return 1; }

void BM_PeerInihBareParse(benchmark::State& state) {
    const BenchFile& file = benchFile();
    for (auto _ : state) benchmark::DoNotOptimize(ini_parse(file.path.c_str(), ignoreEntry, nullptr));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_PeerInihBareParse)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
