// The window's per-frame work: a pump round that delivers input to a keyboard device, and keeping a
// presented frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/id8/input.h"
#include "platform/win/headless_window.h"

namespace {

// Times a headless window in two ways. In the first, key events are queued on the window with the
// clock stopped; the timed part then drains its messages and, only after that, reads the records
// the keyboard device has buffered. The second hands the window the same full frame again and
// again.
void BM_PumpRoundWithKeys(benchmark::State& state) {
    plat::win::HeadlessWindow window;
    window.showWindow(plat::win::kShowNormal);
    plat::id8::Input* input = nullptr;
    plat::id8::createInput(&window, plat::id8::kVersion, &input);
    plat::id8::Device* kb = nullptr;
    input->createDevice(plat::id8::kSysKeyboard, &kb);
    kb->setDataFormat(plat::id8::kFormatKeyboard);
    kb->setCooperativeLevel(&window, plat::id8::kCoopNonExclusive | plat::id8::kCoopForeground);
    kb->setProperty(plat::id8::kPropBufferSize, plat::id8::kHowDevice, 0, 256);
    kb->acquire();
    const int keys = static_cast<int>(state.range(0));
    std::vector<plat::id8::DeviceObjectData> records(256);
    plat::win::Message m;
    uint32_t frame = 1;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (int i = 0; i < keys; ++i) {
            plat::win::ScriptEvent e;
            e.frame = frame;
            e.raw.kind = plat::win::RawInputEvent::kKey;
            e.raw.code = 0x10 + (i % 26);
            // Codes repeat after 26 keys and each group flips between press and release: events 0
            // to 25 press 0x10 to 0x29, 26 to 51 release them, 52 to 63 press 0x10 to 0x1B.
            e.raw.value = (i / 26) % 2 == 0 ? 1 : 0;
            window.addEvent(e);
        }
        state.ResumeTiming();
        while (window.peekMessage(&m, true)) benchmark::DoNotOptimize(m);
        // Passed by address, so it is set back to the capacity of the records before each read.
        uint32_t count = 256;
        kb->getDeviceData(records.data(), &count, 0);
        benchmark::DoNotOptimize(count);
    }
    kb->release();
    input->release();
}
BENCHMARK(BM_PumpRoundWithKeys)->Arg(4)->Arg(64);

void BM_PresentFrame(benchmark::State& state) {
    plat::win::HeadlessWindow window;
    std::vector<uint32_t> pixels(1024 * 768, 0x00336699);
    plat::win::Frame frame{pixels.data(), 1024, 768, 1024 * 4};
    for (auto _ : state) window.presentFrame(frame);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(BM_PresentFrame);

}  // namespace
