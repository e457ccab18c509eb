// imGetInterface / imReleaseInterface on a registry of 40 codes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "host/core/memory_manager.h"

namespace {

// Registers forty three-character codes before timing, then gets and releases one interface per
// iteration, so every get is paired with a release. Argument 0 repeats one code; argument 1
// spreads the calls over the registry.
void BM_GetRelease(benchmark::State& state) {
    memoryManagerStart();
    InterfaceManager* im = interfaceManagerStart();
    std::vector<std::string> codes;
    static int objects[40];
    for (int i = 0; i < 40; ++i) {
        codes.push_back(std::string("C") + static_cast<char>('A' + i / 10) + static_cast<char>('0' + i % 10));
        im->imRegisterInterface(codes.back().c_str(), &objects[i], nullptr);
    }
    const bool sameCode = state.range(0) == 0;
    size_t i = 0;
    for (auto _ : state) {
        // 7 and 40 share no factor, so the walk 0, 7, 14, 21, 28, 35, 2 visits every code before
        // repeating.
        const std::string& code = sameCode ? codes[20] : codes[(i * 7) % 40];
        void* p = nullptr;
        im->imGetInterface(code.c_str(), &p);
        benchmark::DoNotOptimize(p);
        im->imReleaseInterface(code.c_str(), &p);
        ++i;
    }
    interfaceManagerStop();
    memoryManagerStop();
}
BENCHMARK(BM_GetRelease)->Arg(0)->Arg(1)->ArgNames({"spread"});

}  // namespace
