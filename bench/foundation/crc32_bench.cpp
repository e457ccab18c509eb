// Throughput of the file manager's CRC-32: each method (tables, folding over 16-byte and 64-byte
// registers) and the plain table loop, beside zlib's crc32 and libdeflate's when they are installed.
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/crc32.h"

#if AIRHOST_PEER_ZLIB
#include <zlib.h>
#endif
#if AIRHOST_PEER_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace {

// Runs each checksum routine over the same repeatable bytes in the same timed loop, so their
// figures compare directly. A benchmark wraps its routine as a callable taking a pointer and a
// length and passes it to timeCrc, which builds the buffer before timing starts. Argument 0 is the
// buffer size throughout.
std::string sample(int64_t size) {
    std::string data(static_cast<size_t>(size), 'x');
    // 131 is odd, so the bytes run through all 256 values before repeating: index 1 gives 131,
    // index 2 gives 262, kept as 6.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131);
    return data;
}

template <class F>
void timeCrc(benchmark::State& state, F crc) {
    const std::string data = sample(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(crc(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// What the file manager runs: the best method of this processor.
void BM_Crc32(benchmark::State& state) {
    timeCrc(state, [](const char* p, size_t n) { return crc32(p, n); });
}
BENCHMARK(BM_Crc32)->Arg(4096)->Arg(1 << 20);

void BM_Crc32Method(benchmark::State& state) {
    const auto method = static_cast<Crc32Method>(state.range(1));
    if (!crc32MethodAvailable(method)) {
        // SkipWithError only marks the run as failed; the return is what keeps the unavailable
        // method from being called.
        state.SkipWithError("not available on this processor");
        return;
    }
    timeCrc(state, [method](const char* p, size_t n) { return crc32UpdateWith(method, 0, p, n); });
}
// Six runs: both sizes with each of the three methods, size in range(0) and method in range(1).
BENCHMARK(BM_Crc32Method)
    ->ArgsProduct({{4096, 1 << 20},
                   {static_cast<int>(Crc32Method::kTable), static_cast<int>(Crc32Method::kFold128),
                    static_cast<int>(Crc32Method::kFold512)}})
    ->ArgNames({"bytes", "method"});

void BM_Crc32Bytewise(benchmark::State& state) { timeCrc(state, crc32Bytewise); }
BENCHMARK(BM_Crc32Bytewise)->Arg(4096)->Arg(1 << 20);

#if AIRHOST_PEER_ZLIB
void BM_PeerZlibCrc32(benchmark::State& state) {
    timeCrc(state, [](const char* p, size_t n) {
        return ::crc32(0, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(n));
    });
}
BENCHMARK(BM_PeerZlibCrc32)->Arg(4096)->Arg(1 << 20);
#endif

#if AIRHOST_PEER_LIBDEFLATE
void BM_PeerLibdeflateCrc32(benchmark::State& state) {
    timeCrc(state, [](const char* p, size_t n) { return libdeflate_crc32(0, p, n); });
}
BENCHMARK(BM_PeerLibdeflateCrc32)->Arg(4096)->Arg(1 << 20);
#endif

}  // namespace
