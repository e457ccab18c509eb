// Decoding a 1024 x 1024 image from memory: TGA (24 and 32 bits, top-down and bottom-up rows) and
// BMP (24 bits and 8-bit paletted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/imagefile/image.h"
#include "host/core/memory_manager.h"

namespace {

constexpr int kSide = 1024;

std::vector<uint8_t> encoded(Image* image) {
    for (int i = 0; i < image->dataSize(); ++i) image->pixels()[i] = static_cast<uint8_t>(i * 31 + 7);
    std::vector<uint8_t> bytes;
    imageEncode(*image, bytes);
    image->release();
    return bytes;
}

// A TGA of the given depth; descriptor 0x20 is written top-down in one write, 0 row by row bottom-up.
std::vector<uint8_t> tgaFile(int bits, bool bottomUp) {
    std::vector<uint8_t> bytes = encoded(tgaImageCreate(kSide, kSide, bits));
    if (bottomUp) {  // turn the top-down file into a bottom-up one
        bytes[17] = 0;
        const size_t pitch = static_cast<size_t>(kSide) * bits / 8;
        for (size_t a = 0, b = kSide - 1; a < b; ++a, --b)
            std::swap_ranges(bytes.begin() + 18 + a * pitch, bytes.begin() + 18 + (a + 1) * pitch,
                             bytes.begin() + 18 + b * pitch);
    }
    return bytes;
}

void BM_DecodeTga(benchmark::State& state) {
    memoryManagerStart();
    const std::vector<uint8_t> file = tgaFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        Image* image = tgaImageDecode(file);
        benchmark::DoNotOptimize(image->pixels());
        image->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
    memoryManagerStop();
}
BENCHMARK(BM_DecodeTga)->Args({24, 0})->Args({24, 1})->Args({32, 1})->ArgNames({"bits", "bottomUp"});

void BM_DecodeBmp(benchmark::State& state) {
    memoryManagerStart();
    const std::vector<uint8_t> file = encoded(bmpImageCreate(kSide, kSide, static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Image* image = bmpImageDecode(file);
        benchmark::DoNotOptimize(image->pixels());
        image->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
    memoryManagerStop();
}
BENCHMARK(BM_DecodeBmp)->Arg(24)->Arg(8)->ArgNames({"bits"});

}  // namespace
