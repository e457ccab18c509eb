// Loading a 2048 x 2048 image file through the file manager and converting it to a 32-bit texture
// buffer, as the texture list does, beside stb_image's load (to RGBA) of the same file when it is
// installed. Files: a 24-bit TGA stored top-down and bottom-up, and a 24-bit BMP (bottom-up).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/imagefile/fmg_image_files.h"
#include "graphics/imagefile/image.h"
#include "host/core/file_manager.h"
#include "host/core/memory_manager.h"
#include "support/module_globals.h"
#include "testing/temp_dir.h"

#if AIRHOST_PEER_STB
#include <stb_image.h>
#endif

namespace {

constexpr int kSide = 2048;
const char* const kFiles[] = {"Top.tga", "Bottom.tga", "Bottom.bmp"};

// The three files, made once.
struct ImageFolder {
    testkit::TempDir dir;
    ImageFolder() {
        memoryManagerStart();
        Image* tga = tgaImageCreate(kSide, kSide, 24);
        for (int i = 0; i < tga->dataSize(); ++i) tga->pixels()[i] = static_cast<uint8_t>(i * 31 + (i >> 13));
        std::vector<uint8_t> bytes;
        imageEncode(*tga, bytes);
        dir.write(kFiles[0], std::string(bytes.begin(), bytes.end()));
        // The same picture bottom-up: descriptor 0 and the rows in reverse order.
        std::vector<uint8_t> flipped(bytes.begin(), bytes.begin() + 18);
        flipped[17] = 0;
        const size_t pitch = size_t{kSide} * 3;
        for (int y = kSide - 1; y >= 0; --y)
            flipped.insert(flipped.end(), bytes.begin() + 18 + y * pitch,
                           bytes.begin() + 18 + (y + 1) * pitch);
        dir.write(kFiles[1], std::string(flipped.begin(), flipped.end()));
        Image* bmp = bmpImageCreate(kSide, kSide, 24);
        std::memcpy(bmp->pixels(), tga->pixels(), static_cast<size_t>(tga->dataSize()));
        imageEncode(*bmp, bytes);
        dir.write(kFiles[2], std::string(bytes.begin(), bytes.end()));
        tga->release();
        bmp->release();
        memoryManagerStop();
    }
};

const ImageFolder& folder() {
    static const ImageFolder instance;
    return instance;
}

// The game's set-up: memory and file managers, the folder as the game folder.
struct GameFiles {
    testkit::ScopedWorkingDir cwd{folder().dir.path()};
    GameFiles() {
        memoryManagerStart();
        fileManagerStart();
        moduleGlobals().fmg = &fileManager();
    }
    ~GameFiles() {
        moduleGlobals().fmg = nullptr;
        fileManagerStop();
        memoryManagerStop();
    }
};

// Argument: the file; convert: also to A8R8G8B8 into a texture buffer made once.
void loadImage(benchmark::State& state, bool convert) {
    const char* name = kFiles[state.range(0)];
    GameFiles game;
    FmgImageFiles files;
    std::vector<uint32_t> texture(size_t{kSide} * kSide);
    PixelFormatDescriptor argb;
    pixelFormatFromCode(argb, kPixelFormatA8R8G8B8);
    for (auto _ : state) {
        Image* image = imageLoad(files, name);
        if (image == nullptr || !image->isValid()) {
            state.SkipWithError("the image did not load");
            break;
        }
        if (convert) image->copyToBuffer(texture.data(), kSide * 4, argb);
        benchmark::DoNotOptimize(texture.data());
        image->release();
    }
    state.SetLabel(name);
}

void BM_ImageLoadAndConvert(benchmark::State& state) { loadImage(state, true); }
BENCHMARK(BM_ImageLoadAndConvert)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ImageLoad(benchmark::State& state) { loadImage(state, false); }
BENCHMARK(BM_ImageLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#if AIRHOST_PEER_STB
// stb_image's whole load of the file, converted to four bytes a pixel.
void BM_PeerStbLoad(benchmark::State& state) {
    const std::string path = folder().dir.file(kFiles[state.range(0)]);
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (pixels == nullptr) {
            state.SkipWithError("stb_image did not load the image");
            break;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_PeerStbLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
