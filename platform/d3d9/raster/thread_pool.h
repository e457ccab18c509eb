// Worker threads of the rasterizer. run() hands indices 0..count-1 to the workers and the calling
// thread, and returns when all are done. Which thread handles which index does not affect results:
// every index owns its own output.
//
// The indices are split into one range per thread (rangeBegin), and each thread takes the indices
// of its own range first, then those left in the others. The tile flush numbers its tiles so that a
// range is a block of the target: from frame to frame a thread then finds its tiles in its own
// caches, and threads work on parts of memory far from each other.
//
// Each range is claimed from an atomic word that also holds the run's generation, beside a word
// holding the generation and the range's end, so a worker that wakes late (or is still finishing
// the previous run) can never take an index of a run it has not seen. run() waits only for the
// indices to be done, not for every worker to wake: on a busy machine a worker that is not
// scheduled costs nothing but its share of the work. Between runs a worker watches for the next
// run for a few tens of microseconds before it sleeps; the caller, done with its share, likewise
// watches for the others to finish before it sleeps. Sleeping and waking go through waits on the
// atomic words themselves: one system call wakes every sleeping worker, and no lock is shared.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat::d3d9 {

class ThreadPool {
public:
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int threadCount() const { return static_cast<int>(workers_.size()) + 1; }
    void run(int count, const std::function<void(int index)>& job);
    // The first index of range `range` of a run of `count` indices over `ranges` threads.
    static int rangeBegin(int count, int ranges, int range) {
        return static_cast<int>(int64_t(count) * range / ranges);
    }

private:
    void workerLoop(int self);

    std::vector<std::thread> workers_;
    std::mutex runMutex_;  // one run at a time, whatever thread calls
    static constexpr int kWatchMicroseconds = 50;
    // Claims and runs indices of the run `generation` until none is left, starting with the range
    // of thread `self` (0 the caller, 1.. the workers).
    void work(uint32_t generation, int self, int count, const std::function<void(int)>& job);

    // The current run, for the workers that see its generation published. A worker reads them
    // after it saw the generation; it uses them only once it claimed an index of that generation,
    // which proves the run still goes on (so they are still that run's).
    std::atomic<const std::function<void(int)>*> job_{nullptr};
    std::atomic<int> count_{0};
    std::atomic<bool> stop_{false};
    // The generation of the latest run, published once its ranges are set (and moved on once more
    // to stop the workers). Sleeping workers wait on it.
    alignas(64) std::atomic<uint32_t> published_{0};
    // Per thread's range: (generation << 32) | next index to hand out, and (generation << 32) | end.
    struct alignas(64) Range {
        std::atomic<uint64_t> claim{0};
        std::atomic<uint64_t> end{0};
    };
    std::unique_ptr<Range[]> ranges_;
    // Indices of the current run that are done; a caller that sleeps waits on it.
    alignas(64) std::atomic<int> finished_{0};
};

// The shared pool, sized by rasterThreadCount(); a new one is made when that count changes. The
// caller holds it for as long as it draws with it: a pool replaced meanwhile by another thread is
// destroyed only after its last holder let go.
std::shared_ptr<ThreadPool> sharedThreadPool();

}  // namespace plat::d3d9
