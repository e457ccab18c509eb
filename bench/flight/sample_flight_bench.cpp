// The sample flight's whole frame as a player gets it: the host runs `--headless --flight` on the
// sample game in-process (terrain, sky, the aircraft and the rest of the flight's modules, the
// picture drawn by the software rasterizer and presented headless), with the option file's display
// size set to 1024 x 768. The time of a frame runs from one message pump of the flight's frame loop
// to the next (simulation, drawing, presentation); the frames of the loading screen and the first
// ones of the flight are not timed. Arguments: the rasterizer's threads (1, or 8: the target) and the
// processors the run may use (0: every one the process has; 2: the first two of them, as a two-core
// player's machine gives, with as many rasterizer threads). CPU time is the process's (every thread's). The
// pixel loops are the widest the processor has; AIRHOST_RASTER_ISA=avx2 holds them to AVX2 for the whole run.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Pumps before the first timed frame: the loading screen's and the flight's first frames.
constexpr int64_t kWarmUpFrames = 40;

// The sample game as links, with the option file's display size replaced.
bool makeGame(const testkit::TempDir& dir, int width, int height) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Options.ini" || name == "Screenshots") continue;
        testkit::linkGameEntry(entry.path(), dir.path());
    }
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Options.ini", std::ios::binary);
    if (!in) return false;
    std::ostringstream options;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("DisplayWidth=", 0) == 0)
            line = "DisplayWidth=" + std::to_string(width) + "\r";
        else if (line.rfind("DisplayHeight=", 0) == 0)
            line = "DisplayHeight=" + std::to_string(height) + "\r";
        options << line << '\n';
    }
    dir.write("Options.ini", options.str());
    return true;
}

struct FrameTiming {
    benchmark::State* state;
    HostOptions* options;
    bool done = false;
    int64_t timed = 0;
};

// Called at every pump: the benchmark's iterations are the frames after the warm-up; when they are
// done, the next pump ends the run.
void onFrame(void* context, ImInterface*, int64_t frame) {
    auto& t = *static_cast<FrameTiming*>(context);
    if (t.done || frame < kWarmUpFrames) return;
    if (t.state->KeepRunning()) {
        ++t.timed;
        return;
    }
    t.done = true;
    t.options->frames = frame + 1;
}

// Holds the calling thread, and every thread it starts while held, to the first `cores` processors
// it may use (0: leaves it alone); puts back what it had at the end.
class CoreLimit {
public:
    explicit CoreLimit(int cores) {
        CPU_ZERO(&kept_);
        if (cores <= 0 || sched_getaffinity(0, sizeof(kept_), &kept_) != 0) return;
        cpu_set_t limited;
        CPU_ZERO(&limited);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (!CPU_ISSET(cpu, &kept_)) continue;
            CPU_SET(cpu, &limited);
            ++taken;
        }
        held_ = sched_setaffinity(0, sizeof(limited), &limited) == 0;
    }
    ~CoreLimit() {
        if (held_) sched_setaffinity(0, sizeof(kept_), &kept_);
    }
    CoreLimit(const CoreLimit&) = delete;
    CoreLimit& operator=(const CoreLimit&) = delete;

private:
    cpu_set_t kept_;
    bool held_ = false;
};

void BM_SampleFlightFrame(benchmark::State& state) {
    const CoreLimit limit(static_cast<int>(state.range(1)));
    const std::string threads = std::to_string(state.range(0));
    const char* previous = std::getenv("AIRHOST_RASTER_THREADS");
    const std::string kept = previous != nullptr ? previous : "";
    setenv("AIRHOST_RASTER_THREADS", threads.c_str(), 1);
    const std::string workingDir = fs::current_path().string();
    {
        testkit::TempDir dir;
        if (!makeGame(dir, 1024, 768)) {
            state.SkipWithError("the sample game's option file cannot be read");
        } else {
            HostOptions options;
            options.gameDir = dir.path();
            options.headless = true;
            options.flight = true;
            options.frames = int64_t{1} << 40;  // until the timing is done
            FrameTiming timing{&state, &options};
            HostHooks hooks;
            hooks.frame = &onFrame;
            hooks.context = &timing;
            const int code = runHost(options, hooks);
            if (!timing.done) {
                state.SkipWithError(("the flight ended after " + std::to_string(timing.timed) +
                                     " timed frames, exit code " + std::to_string(code))
                                        .c_str());
                // The state's loop must be finished even so.
                while (state.KeepRunning()) {
                }
            }
        }
    }
    fs::current_path(workingDir);  // the host made the game folder the working folder
    if (previous != nullptr)
        setenv("AIRHOST_RASTER_THREADS", kept.c_str(), 1);
    else
        unsetenv("AIRHOST_RASTER_THREADS");
}
BENCHMARK(BM_SampleFlightFrame)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({2, 2})
    ->ArgNames({"threads", "cores"})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    // On a shared machine the fastest repetition is the steadiest figure.
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
