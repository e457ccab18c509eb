#include "platform/d3d9/raster/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/d3d9/adapter_profile.h"
#include "platform/os/sync.h"

namespace plat::d3d9 {

ThreadPool::ThreadPool(int threads) : ranges_(new Range[static_cast<size_t>(std::max(threads, 1))]) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { workerLoop(i); });
}

ThreadPool::~ThreadPool() {
    stop_.store(true, std::memory_order_relaxed);
    published_.fetch_add(1, std::memory_order_release);
    published_.notify_all();
    for (std::thread& t : workers_) t.join();
}

namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Watches `word` for a short while; true once `done` says yes of a value it read (with acquire).
template <class T, class Done>
bool watch(const std::atomic<T>& word, Done done, int microseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done(word.load(std::memory_order_acquire))) return true;
            pause();
        }
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

}  // namespace

void ThreadPool::run(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    std::lock_guard<std::mutex> runLock(runMutex_);
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    const uint32_t generation = published_.load(std::memory_order_relaxed) + 1;
    job_.store(&job, std::memory_order_relaxed);
    count_.store(count, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    const uint64_t tag = uint64_t(generation) << 32;
    const int ranges = threadCount();
    for (int r = 0; r < ranges; ++r) {
        ranges_[r].end.store(tag | uint32_t(rangeBegin(count, ranges, r + 1)), std::memory_order_relaxed);
        ranges_[r].claim.store(tag | uint32_t(rangeBegin(count, ranges, r)), std::memory_order_relaxed);
    }
    published_.store(generation, std::memory_order_release);
    published_.notify_all();
    work(generation, 0, count, job);
    // The others finish their last indices soon after the caller: watch before going to sleep.
    auto allDone = [count](int finished) { return finished == count; };
    if (watch(finished_, allDone, kWatchMicroseconds)) return;
    for (int finished = finished_.load(std::memory_order_acquire); finished != count;
         finished = finished_.load(std::memory_order_acquire))
        finished_.wait(finished, std::memory_order_acquire);
}

void ThreadPool::work(uint32_t generation, int self, int count, const std::function<void(int)>& job) {
    const uint64_t tag = uint64_t(generation) << 32, tagMask = ~uint64_t(0xFFFFFFFF);
    const int ranges = threadCount();
    for (int k = 0; k < ranges; ++k) {
        Range& range = ranges_[(self + k) % ranges];
        // An end of this generation proves which indices the range holds in this run; a claim of
        // this generation below it proves that the run is still going on, so its job is alive.
        const uint64_t end = range.end.load(std::memory_order_acquire);
        if ((end & tagMask) != tag) return;  // a later run began: this one is over
        uint64_t seen = range.claim.load(std::memory_order_acquire);
        for (;;) {
            if ((seen & tagMask) != tag || (seen & 0xFFFFFFFF) >= (end & 0xFFFFFFFF)) break;
            if (!range.claim.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel,
                                                   std::memory_order_acquire))
                continue;
            job(static_cast<int>(seen & 0xFFFFFFFF));
            if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
                finished_.notify_all();  // the caller may be asleep
                return;
            }
            seen = range.claim.load(std::memory_order_acquire);
        }
    }
}

void ThreadPool::workerLoop(int self) {
    uint32_t seen = 0;
    for (;;) {
        const uint32_t now = published_.load(std::memory_order_acquire);
        if (now == seen) {
            // The runs of one draw, and the draws of a frame, follow each other closely: a worker
            // that watches for a little while starts at once instead of waiting to be woken.
            if (!watch(
                    published_, [seen](uint32_t g) { return g != seen; }, kWatchMicroseconds))
                published_.wait(seen, std::memory_order_acquire);
            continue;
        }
        if (stop_.load(std::memory_order_relaxed)) return;
        seen = now;
        const std::function<void(int)>* job = job_.load(std::memory_order_relaxed);
        const int count = count_.load(std::memory_order_relaxed);
        // A claimed index proves that this run is still going on, so its job is still alive.
        work(seen, self, count, *job);
    }
}

namespace {
std::mutex gPoolMutex;
std::shared_ptr<ThreadPool> gPool;
int gRequestedThreads = 0;

int threadCountLocked() {
    int n = gRequestedThreads;
    if (n <= 0) {
        const char* env = std::getenv("AIRHOST_RASTER_THREADS");
        if (env) n = std::atoi(env);
    }
    if (n <= 0) n = static_cast<int>(plat::os::processorCount());
    if (n < 1) n = 1;
    if (n > 64) n = 64;
    return n;
}
}  // namespace

void setRasterThreadCount(int count) {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    gRequestedThreads = count < 0 ? 0 : count;
}

int rasterThreadCount() {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    return threadCountLocked();
}

std::shared_ptr<ThreadPool> sharedThreadPool() {
    std::shared_ptr<ThreadPool> previous;  // released after the lock: its workers are joined then
    std::lock_guard<std::mutex> lock(gPoolMutex);
    const int n = threadCountLocked();
    if (!gPool || gPool->threadCount() != n) {
        previous = std::move(gPool);
        gPool = std::make_shared<ThreadPool>(n);
    }
    return gPool;
}

}  // namespace plat::d3d9
