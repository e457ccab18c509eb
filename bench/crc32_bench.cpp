// Throughput of the file manager's CRC-32: slicing by eight against the plain table loop.
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/crc32.h"

namespace {

void BM_Crc32Sliced(benchmark::State& state) {
    std::string data(static_cast<size_t>(state.range(0)), 'x');
    // As 131 is odd, the low byte runs through all 256 values before it repeats; i = 2 gives 262,
    // stored as 6.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131);
    // DoNotOptimize keeps the unused checksum from being compiled away.
    for (auto _ : state) benchmark::DoNotOptimize(crc32(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32Sliced)->Arg(4096)->Arg(1 << 20);

void BM_Crc32Bytewise(benchmark::State& state) {
    std::string data(static_cast<size_t>(state.range(0)), 'x');
    // The same bytes and sizes as in the sliced case, filled before the timed loop, so the two
    // throughputs compare directly.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131);
    for (auto _ : state) benchmark::DoNotOptimize(crc32Bytewise(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32Bytewise)->Arg(4096)->Arg(1 << 20);

}  // namespace
