// A small window check for a real display: opens the window the factory chooses, shows moving
// colour bars for a number of pump rounds and prints the input messages it gets.
//   plat_win_smoke [--rounds N] [--expect-sdl] [--bmp FILE]
// Exit status 0 when it ran (and, with --expect-sdl, the SDL2 window was used).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/sync.h"
#include "platform/win/frame_image.h"
#include "platform/win/window_factory.h"

using namespace plat::win;

int main(int argc, char** argv) {
    int rounds = 60;
    bool expectSdl = false;
    const char* bmp = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--expect-sdl") == 0)
            expectSdl = true;
        else if (std::strcmp(argv[i], "--bmp") == 0 && i + 1 < argc)
            bmp = argv[++i];
    }
    WindowOptions options;
    options.title = "Window check";
    options.width = 320;
    options.height = 240;
    auto window = createWindow(options);
    const bool sdl = window->backend() == BackendWindow::Backend::kSdl;
    std::printf("backend: %s\n", sdl ? "sdl" : "headless");
    window->showWindow(kShowNormal);
    window->setForeground();
    std::vector<uint32_t> pixels(160 * 120);
    const uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    bool quit = false;
    for (int r = 0; r < rounds && !quit; ++r) {
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x)
                pixels[static_cast<size_t>(y * 160 + x)] = bars[(x / 20 + r / 10) % 8];
        }
        window->presentFrame(Frame{pixels.data(), 160, 120, 160 * 4});
        Message m;
        while (window->peekMessage(&m, true)) {
            if (m.id == kMsgQuit) quit = true;
            if (m.id == kMsgKeyDown || m.id == kMsgButtonDown || m.id == kMsgActivate || m.id == kMsgClose)
                std::printf("round %d: message %u (%lu, %ld)\n", r, m.id,
                            static_cast<unsigned long>(m.wParam), static_cast<long>(m.lParam));
            window->dispatchMessage(m);
        }
        if (sdl) plat::os::sleepMs(16);
    }
    if (bmp != nullptr && !writeFrameBmp(window->lastFrame(), bmp)) {
        std::printf("cannot write %s\n", bmp);
        return 1;
    }
    std::printf("foreground: %s, screen %dx%d\n", window->isForeground() ? "yes" : "no",
                window->systemMetric(kMetricScreenWidth), window->systemMetric(kMetricScreenHeight));
    return expectSdl && !sdl ? 1 : 0;
}
