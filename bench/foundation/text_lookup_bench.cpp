// Text lookups by name (the text manager's cursor search over a table of 400 texts) and the
// control text codec's reading of a key name (a scan of the 256-row key table).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/controltext/control_text.h"
#include "host/core/file_manager.h"
#include "platform/os/file.h"
#include "services/Lexicon/str_writer.h"
#include "services/Lexicon/text_manager.h"
#include "support/module_globals.h"

namespace {

constexpr int kTexts = 400;

void BM_TextByName(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "airhost_text_bench";
    fs::create_directories(folder);
    std::vector<StrTableEntry> entries;
    for (int i = 0; i < kTexts; ++i)
        entries.push_back({"TXT_TEXT_" + std::to_string(i), "Text " + std::to_string(i)});
    strTableWriteFile((folder / "Bench.str").string().c_str(), entries);
    const std::string previous = plat::os::getCurrentDir();
    plat::os::setCurrentDir(folder.string().c_str());
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    TextManager manager;
    manager.start(Language::kBritish);
    manager.txtLoadTextFile("Bench");
    // Alternate between two names half the table apart: every search walks ~200 entries.
    const std::string names[2] = {"txt_text_10", "txt_text_210"};
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(manager.txtGetText("Bench", names[i++ & 1].c_str()));
    manager.stop();
    fileManagerStop();
    moduleGlobals().fmg = nullptr;
    plat::os::setCurrentDir(previous.c_str());
    fs::remove_all(folder);
}
BENCHMARK(BM_TextByName);

void BM_ControlTextToDescriptor(benchmark::State& state) {
    ControlDescriptor c{};
    for (auto _ : state) benchmark::DoNotOptimize(textToControl(&c, "ALT+SHIFT+DELETE"));
}
BENCHMARK(BM_ControlTextToDescriptor);

}  // namespace
