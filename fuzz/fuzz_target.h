// What every fuzz target of fuzz/ provides and may use. A target is one source file that defines
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)  the reader under test
//   void fuzzSeeds(FuzzSeeds& seeds)                                          its seed corpus
// and is built twice: as a libFuzzer program when clang is there (scripts/fuzz), and in every build
// as "<name>_replay", which runs the seeds and the saved inputs of fuzz/regressions/<name>/ as a
// test. A target reports a broken property with fuzzCheck (an abort, which both builds catch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Named seed inputs (the file names the seeds get on disk).
using FuzzSeeds = std::vector<std::pair<std::string, std::string>>;

namespace plat::win {
class HeadlessWindow;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
void fuzzSeeds(FuzzSeeds& seeds);

namespace fuzz {

// Aborts with the message when the condition does not hold.
void fuzzCheck(bool condition, const char* what);

// Adds every file of a source-tree folder (relative to the project root) whose name ends with the
// suffix, as a seed named after the file; files above maxBytes are skipped.
void addSourceFiles(FuzzSeeds& seeds, const char* folder, const char* suffix, size_t maxBytes = 64 * 1024);
// The bytes of a source-tree file (empty when it cannot be read).
std::string sourceFile(const char* relative);

// Starts the host's core services once per process (memory, log, file manager, ...), makes a
// private scratch folder the working folder and the file manager's root; readers then find their
// files through FMG as they do in the game. Returns the scratch folder ("/" separators). Every
// target calls it first: without the memory service the support library never frees.
const std::string& fuzzCoreFolder();
// Writes a file of the scratch folder (a plain name).
void writeScratchFile(const char* name, std::string_view bytes);

// A headless window of 320 x 240 attached to the application service, active and windowed, with the
// frame clock on a virtual time of 16 ms a frame; onPump (when given) is called at each message pump,
// where a target ends a run (postQuitMessage) or acts between frames. Made once per process.
plat::win::HeadlessWindow& fuzzHeadlessWindow(void (*onPump)(void* context) = nullptr,
                                              void* context = nullptr);
// Loads a module of the built game folder (copied beside the scratch files, where the loader looks).
void fuzzLoadGameModule(const char* name);

// A record of the message targets' inputs: a type byte, a size byte, a sender byte, the payload.
std::string messageRecord(int8_t type, uint8_t sender, const void* payload, size_t size);

// The input cut into parts at a separator line ("\n--8<--\n"): several files from one input.
std::vector<std::string_view> splitParts(std::string_view input, size_t maxParts);
constexpr std::string_view kPartSeparator = "\n--8<--\n";

}  // namespace fuzz
