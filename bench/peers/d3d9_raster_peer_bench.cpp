// Mesa's llvmpipe (through OSMesa) drawing the rasterizer benchmark's scenes (raster_cases.h) with
// OpenGL's fixed-function pipeline, beside our rows of d3d9_raster_bench.cpp: four textured
// depth-tested layers at 1024 x 768 (bilinear and point sampling), four alpha-blended layers, the
// 100k-triangle lit mesh. llvmpipe reads its thread count once per process, so each thread count
// runs in a program of its own (llvmpipe_peer.cpp, started on first use and kept for the run) that
// times each frame it draws; these rows report those times. threads:1 is llvmpipe drawing on the
// calling thread alone (LP_NUM_THREADS=0), threads:N its N drawing threads. Without OSMesa one row
// says so and is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/graphics/raster_cases.h"

#if AIRHOST_PEER_OSMESA
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

extern char** environ;
#endif

namespace {

#if AIRHOST_PEER_OSMESA

// One peer program with its pipes.
class PeerProgram {
public:
    explicit PeerProgram(int threads) {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0) return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]), close(toChild[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env.emplace_back(*e);
        env.push_back("LP_NUM_THREADS=" + std::to_string(threads <= 1 ? 0 : threads));
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        char program[] = AIRHOST_LLVMPIPE_PEER;
        char* argv[] = {program, nullptr};
        const bool spawned = posix_spawn(&pid_, program, &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]), close(fromChild[1]);
        if (!spawned) {
            close(toChild[1]), close(fromChild[0]);
            pid_ = -1;
            why_ = std::string("cannot start ") + program;
            return;
        }
        to_ = fdopen(toChild[1], "w");
        from_ = fdopen(fromChild[0], "r");
        const std::string hello = readLine();
        if (hello.rfind("ready ", 0) == 0)
            renderer_ = hello.substr(6);
        else
            why_ = hello.empty() ? "the llvmpipe program ended" : hello;
    }
    ~PeerProgram() {
        if (to_ != nullptr) std::fclose(to_);  // the program ends at the end of its input
        if (from_ != nullptr) std::fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return !renderer_.empty(); }
    const std::string& why() const { return why_; }
    const std::string& renderer() const { return renderer_; }

    // One frame of a scene: its seconds, or a negative value when the program failed; the
    // program's processor time for the frame (all its threads) goes to *cpuSeconds.
    double frame(int scene, double* cpuSeconds = nullptr) {
        std::fprintf(to_, "%d\n", scene);
        std::fflush(to_);
        const std::string answer = readLine();
        char* end = nullptr;
        const double seconds = std::strtod(answer.c_str(), &end);
        if (answer.empty() || end == answer.c_str()) {
            why_ = answer.empty() ? "the llvmpipe program ended" : answer;
            return -1;
        }
        if (cpuSeconds != nullptr) *cpuSeconds = std::strtod(end, nullptr);
        return seconds;
    }

private:
    std::string readLine() {
        char line[256];
        if (from_ == nullptr || std::fgets(line, sizeof line, from_) == nullptr) return "";
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }

    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
    std::string renderer_, why_;
};

// The programs of the run by thread count, ended when the benchmark program ends.
PeerProgram& peerProgram(int threads) {
    static std::map<int, std::unique_ptr<PeerProgram>> programs;
    std::unique_ptr<PeerProgram>& p = programs[threads];
    if (!p) p = std::make_unique<PeerProgram>(threads);
    return *p;
}

void peerScene(benchmark::State& state, int scene) {
    signal(SIGPIPE, SIG_IGN);  // a program that died makes its row fail, not the run
    PeerProgram& peer = peerProgram(static_cast<int>(state.range(0)));
    if (!peer.ready() || peer.frame(scene) < 0) {  // the first frame makes the scene's data
        state.SkipWithError(("llvmpipe: " + peer.why()).c_str());
        return;
    }
    double cpuSeconds = 0;
    for (auto _ : state) {
        double cpu = 0;
        const double seconds = peer.frame(scene, &cpu);
        if (seconds < 0) {
            state.SkipWithError(("llvmpipe: " + peer.why()).c_str());
            break;
        }
        state.SetIterationTime(seconds);
        cpuSeconds += cpu;
    }
    // The CPU column is this process's, which only waits: llvmpipe's own processor time a frame
    // (all its threads) is the counter, to compare with the CPU column of our rows.
    state.counters["peer_cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
    using namespace rastercases;
    if (scene == kLitMesh) {
        const double triangles = 2.0 * kGrid * kGrid;
        state.counters["Mtri/s"] =
            benchmark::Counter(triangles * state.iterations() / 1e6, benchmark::Counter::kIsRate);
    } else {
        const double pixels = double(kWidth) * kHeight * kLayers * state.iterations();
        state.counters["Mpixel/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
    }
    state.counters["threads"] = static_cast<double>(state.range(0));
    state.SetLabel(peer.renderer());
}

void BM_PeerLlvmpipeFillTexturedDepthTested(benchmark::State& state) {
    peerScene(state, rastercases::kFillBilinear);
}
void BM_PeerLlvmpipeFillTexturedDepthTestedPoint(benchmark::State& state) {
    peerScene(state, rastercases::kFillPoint);
}
void BM_PeerLlvmpipeFillAlphaBlended(benchmark::State& state) { peerScene(state, rastercases::kFillBlended); }
void BM_PeerLlvmpipeLitMesh100k(benchmark::State& state) { peerScene(state, rastercases::kLitMesh); }

void peerArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("threads");
    for (int threads : {1, 2, 4, 8}) b->Arg(threads);
    b->Unit(benchmark::kMillisecond)->UseManualTime();
    b->ComputeStatistics("min",
                         [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
BENCHMARK(BM_PeerLlvmpipeFillTexturedDepthTested)->Apply(peerArgs);
BENCHMARK(BM_PeerLlvmpipeFillTexturedDepthTestedPoint)->Apply(peerArgs);
BENCHMARK(BM_PeerLlvmpipeFillAlphaBlended)->Apply(peerArgs);
BENCHMARK(BM_PeerLlvmpipeLitMesh100k)->Apply(peerArgs);

#else

void BM_PeerLlvmpipe(benchmark::State& state) {
    state.SkipWithError("Mesa's llvmpipe (OSMesa) is not installed: scripts/deps installs libosmesa6-dev");
    for (auto _ : state) {
    }
}
BENCHMARK(BM_PeerLlvmpipe);

#endif

}  // namespace
